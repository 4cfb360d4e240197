#pragma once
// The export turn written out pixel by pixel from its rule, with none of the fast path's
// tiles, vectors or threads: each output pixel on its own, every tap read from the picture
// and turned into linear light where it is read (tests only). The arithmetic is the fast
// path's, operation for operation, so the two agree exactly.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/fine_turn.h"
#include "core/smooth_turn_p.h"

namespace swivex::test {

namespace fine_reference {

struct Light4 {
    float r = 0, g = 0, b = 0, a = 0;
};

// Lanczos-3 at the six taps around a point t (in 1/1024 steps) of the way from the third to
// the fourth, normalised to sum to one.
inline std::array<float, 6> Lanczos3(int step) {
    const auto sinc = [](double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); };
    const double t = double(step) / 1024;
    std::array<float, 6> w{};
    double sum = 0;
    for (int i = 0; i < 6; ++i) {
        const double x = i - 2 - t;
        const double v = std::abs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0;
        w[i] = static_cast<float>(v);
        sum += v;
    }
    for (float& v : w) {
        v = static_cast<float>(v / sum);
    }
    return w;
}

// The picture pixel in column x of row y from the top, held at the nearest edge pixel beyond
// the picture, in linear light and premultiplied.
inline Light4 Tap(const PixelBuffer32& picture, bool hasAlpha, int64_t x, int64_t y) {
    const uint32_t p = picture.at(static_cast<int32_t>(std::clamp<int64_t>(x, 0, picture.width - 1)),
                                  picture.height - 1 - static_cast<int32_t>(std::clamp<int64_t>(y, 0, picture.height - 1)));
    const uint16_t* decode = smooth::DecodeTable();
    const auto linear = [&](int shift) { return decode[p >> shift & 0xFF] * (1.0f / 65535.0f); };
    const float a = hasAlpha ? static_cast<float>(p >> 24) * (1 / 255.0f) : 1.0f;
    return {linear(16) * a, linear(8) * a, linear(0) * a, 1.0f * a};
}

inline uint32_t Level(float linear) {
    return smooth::EncodeTable()[static_cast<int32_t>(std::clamp(linear, 0.0f, 1.0f) * 65535.0f + 0.5f) >> 4];
}

// The filter at (x, y), picture pixels from its top-left corner, centres at halves.
inline uint32_t Sample(const PixelBuffer32& picture, const FineTurnOptions& options, double x, double y) {
    float coverage = 1;
    if (options.rim) {
        const auto share = [](double inside) { return static_cast<float>(std::clamp(inside + 0.5, 0.0, 1.0)); };
        coverage = share(x) * share(picture.width - x) * share(y) * share(picture.height - y);
        if (coverage == 0) {
            return 0;
        }
    }
    const double px = x - 0.5, py = y - 0.5;
    const double fx = std::floor(px), fy = std::floor(py);
    const std::array<float, 6> wx = Lanczos3(static_cast<int>((px - fx) * 1024 + 0.5));
    const std::array<float, 6> wy = Lanczos3(static_cast<int>((py - fy) * 1024 + 0.5));
    // Far beyond the picture every tap is the edge pixel, which the clamp keeps.
    const auto first = [](double f, int32_t size) { return static_cast<int64_t>(std::clamp(f, -3.0, size + 1.0)) - 2; };
    const int64_t ix = first(fx, picture.width), iy = first(fy, picture.height);
    Light4 sum;
    for (int j = 0; j < 6; ++j) {
        Light4 t[6];
        for (int i = 0; i < 6; ++i) {
            t[i] = Tap(picture, options.hasAlpha, ix + i, iy + j);
        }
        // Even and odd taps summed apart, then the row weighted.
        const auto row = [&](float Light4::*c) {
            const float even = (t[0].*c * wx[0] + t[2].*c * wx[2]) + t[4].*c * wx[4];
            const float odd = (t[1].*c * wx[1] + t[3].*c * wx[3]) + t[5].*c * wx[5];
            return (even + odd) * wy[j];
        };
        sum.r += row(&Light4::r), sum.g += row(&Light4::g), sum.b += row(&Light4::b), sum.a += row(&Light4::a);
    }
    if (!options.hasAlpha && coverage == 1) {
        return 0xFF000000u | Level(sum.r) << 16 | Level(sum.g) << 8 | Level(sum.b);
    }
    const auto alpha = static_cast<uint32_t>(std::clamp(sum.a, 0.0f, 1.0f) * coverage * 255 + 0.5f);
    if (alpha == 0 || sum.a <= 0) {
        return 0;
    }
    const float over = 1 / sum.a;
    return alpha << 24 | Level(sum.r * over) << 16 | Level(sum.g * over) << 8 | Level(sum.b * over);
}

} // namespace fine_reference

// FineTurn by its rule: the output pixel (x, y) (rows from the top) centred at
// (area.Left + x + 0.5, area.Top + y + 0.5) of the turned picture, turned back about the
// centres onto the picture.
inline PixelBuffer32 ReferenceFineTurn(const PixelBuffer32& picture, long double angleDegrees,
                                       const FineTurnOptions& options) {
    const TSize size = options.canvas.value_or(FineTurnSize(picture.width, picture.height, angleDegrees));
    const TRect area = options.area.value_or(TRect{0, 0, size.Width, size.Height});
    PixelBuffer32 out{area.Width(), area.Height(), AllocatePixels(area.Width(), area.Height())};
    const long double a = NormalizeAngle(angleDegrees) * 3.141592653589793238462643383279502884L / 180;
    double s = static_cast<double>(sinl(a)), c = static_cast<double>(cosl(a));
    if (std::fmod(NormalizeAngle(angleDegrees), 90.0L) == 0) {
        s = std::round(s), c = std::round(c);
    }
    const double dx = area.Left + 0.5 - size.Width / 2.0, dy = area.Top + 0.5 - size.Height / 2.0;
    const double originX = picture.width / 2.0 + dx * c - dy * s, originY = picture.height / 2.0 + dx * s + dy * c;
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            out.at(x, out.height - 1 - y) =
                fine_reference::Sample(picture, options, originX + x * c - y * s, originY + x * s + y * c);
        }
    }
    return out;
}

} // namespace swivex::test
