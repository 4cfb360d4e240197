#pragma once
// Pixel buffers in tests: how GoogleTest prints them, and small pictures to build.

#include <cstdio>
#include <ostream>

#include "core/pixels.h"

namespace swivex {

// A buffer that differs prints as its size and its pixels in hex, bottom row first,
// instead of the bytes of the struct.
inline void PrintTo(const PixelBuffer32& buffer, std::ostream* os) {
    *os << buffer.width << " x " << buffer.height << " {";
    for (std::size_t i = 0; i < buffer.pixels.size(); ++i) {
        char hex[12];
        std::snprintf(hex, sizeof hex, "%s%08X", i == 0 ? "" : " ", buffer.pixels[i]);
        *os << hex;
    }
    *os << "}";
}

namespace test {

// One row of `count` different plain colours (fourth byte 0), for counts up to 40,000.
inline PixelBuffer32 DistinctColours(int count) {
    PixelBuffer32 p{count, 1, PixelVector(static_cast<std::size_t>(count))};
    for (int i = 0; i < count; ++i) {
        p.pixels[static_cast<std::size_t>(i)] = static_cast<uint32_t>(i) * 0x0101u + 0x400000u;
    }
    return p;
}

} // namespace test

} // namespace swivex
