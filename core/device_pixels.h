#pragma once
// From logical coordinates to device pixels on a screen of device pixel ratio d: every edge
// goes to floor(x * d + 0.5), the same rule on every side, so rectangles that share an edge
// in logical coordinates share it in device pixels too and tile without seams or overlap.
// At d = 1 every coordinate stays as it is. Standard library only.

#include <cmath>
#include <cstdint>

namespace swivex {

// The device edge of logical edge x; results beyond the 32-bit range saturate there.
inline int64_t DeviceEdge(int64_t logical, double ratio) {
    if (ratio == 1.0) {
        return logical;
    }
    const double scaled = std::floor(static_cast<double>(logical) * ratio + 0.5);
    constexpr double kLimit = 2147483647.0;
    return static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, scaled)));
}

// A length of n logical pixels (a pen width, a dash) in whole device pixels, at least one.
inline int32_t DeviceLength(int32_t logical, double ratio) {
    if (ratio == 1.0 || logical <= 0) {
        return logical;
    }
    const double scaled = std::floor(static_cast<double>(logical) * ratio + 0.5);
    return scaled < 1 ? 1 : scaled > 1e6 ? 1000000 : static_cast<int32_t>(scaled);
}

} // namespace swivex
