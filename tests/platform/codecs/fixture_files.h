#pragma once
// Reading the committed fixtures and their reference pixels (tests only).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codecs/decoded_image.h"

namespace swivex::test {

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(SWIVEX_PICTURE_FIXTURES) / name;
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Alpha { Ignored, Compared };

// Largest per-channel difference from reference pixels (top row first, R G B A). With the
// alpha compared, colour counts only where the picture is not fully clear; without, the
// fourth byte is not looked at.
inline int LargestDifference(const DecodedImage& image, const std::vector<uint8_t>& reference,
                             Alpha alpha) {
    const auto& p = image.pixels;
    int worst = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            const uint32_t px = p.at(x, p.height - 1 - y);
            const uint8_t* ref = &reference[(std::size_t(y) * p.width + x) * 4];
            if (alpha == Alpha::Compared) {
                const int a = static_cast<int>(px >> 24);
                worst = std::max(worst, std::abs(a - ref[3]));
                if (a == 0) {
                    continue;
                }
            }
            worst = std::max({worst, std::abs(int((px >> 16) & 0xFF) - ref[0]),
                              std::abs(int((px >> 8) & 0xFF) - ref[1]),
                              std::abs(int(px & 0xFF) - ref[2])});
        }
    }
    return worst;
}

} // namespace swivex::test
