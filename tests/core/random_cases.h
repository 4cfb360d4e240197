#pragma once
// What the seeded randomised tests share: the seed (SWIVEX_SEED replays a failure), random
// numbers in a range and random pictures (tests only).

#include <cstdint>
#include <cstdlib>
#include <random>

#include "core/pixels.h"

namespace swivex::test {

inline uint64_t TestSeed() {
    if (const char* fixed = std::getenv("SWIVEX_SEED")) {
        return std::strtoull(fixed, nullptr, 10);
    }
    return std::random_device{}();
}

inline int32_t Between(std::mt19937_64& rng, int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
}

// width x height pixels of random bits, the fourth byte included.
inline PixelBuffer32 RandomPicture(std::mt19937_64& rng, int32_t width, int32_t height) {
    PixelBuffer32 p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint32_t& px : p.pixels) {
        px = static_cast<uint32_t>(rng());
    }
    return p;
}

} // namespace swivex::test
