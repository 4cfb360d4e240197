#include "core/fine_turn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "core/rotation.h"
#include "core/smooth_turn.h"

namespace swivex {

namespace {

// sRGB levels as linear light, from the smooth turn's own 16-bit table; back through its
// encoding, which takes every level's light back to that level exactly.
struct LinearLight {
    std::array<float, 256> fromLevel;

    LinearLight() {
        for (int v = 0; v < 256; ++v) {
            fromLevel[v] = DecodeSrgb(static_cast<uint8_t>(v)) * (1.0f / 65535.0f);
        }
    }

    uint32_t Level(float linear) const {
        return EncodeSrgb(static_cast<uint16_t>(std::clamp(linear, 0.0f, 1.0f) * 65535.0f + 0.5f));
    }
};

const LinearLight& Light() {
    static const LinearLight light;
    return light;
}

constexpr int kTaps = 6;
constexpr int kBefore = kTaps / 2 - 1; // taps before the one at or left of the point
using Weights = std::array<float, kTaps>;

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); }


// Lanczos-3's weights for the six taps around a point t of the way from the third to the
// fourth, summing to one; for t in steps of 1/kSteps, which keeps sines out of the loop.
constexpr int kSteps = 1024;

struct LanczosTable {
    std::array<Weights, kSteps + 1> weights;
    LanczosTable() {
        for (int step = 0; step <= kSteps; ++step) {
            const double t = double(step) / kSteps;
            double sum = 0;
            for (int i = 0; i < kTaps; ++i) {
                const double x = i - kBefore - t;
                const double v = std::abs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0.0;
                weights[step][i] = static_cast<float>(v);
                sum += v;
            }
            for (float& v : weights[step]) {
                v = static_cast<float>(v / sum);
            }
        }
    }
};

const Weights& TapWeights(double t) {
    static const LanczosTable table;
    return table.weights[static_cast<std::size_t>(t * kSteps + 0.5)];
}

struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

class Sampler {
public:
    Sampler(const PixelBuffer32& picture, bool hasAlpha, bool rim)
        : picture_(picture), hasAlpha_(hasAlpha), rim_(rim), light_(Light()) {}

    // The filter at (x, y), picture pixels from the top-left corner, pixel centres at halves.
    uint32_t At(double x, double y) const {
        float coverage = 1;
        if (rim_) {
            // The share of a pixel centred there that lies on the picture, edge by edge (exact
            // along an edge, close at a corner).
            const auto share = [](double inside) { return static_cast<float>(std::clamp(inside + 0.5, 0.0, 1.0)); };
            coverage = share(x) * share(picture_.width - x) * share(y) * share(picture_.height - y);
            if (coverage == 0) {
                return 0;
            }
        }
        const double px = x - 0.5, py = y - 0.5;
        const double fx = std::floor(px), fy = std::floor(py);
        const auto ix = static_cast<int32_t>(std::clamp(fx, -8.0, picture_.width + 8.0));
        const auto iy = static_cast<int32_t>(std::clamp(fy, -8.0, picture_.height + 8.0));
        const Weights &wx = TapWeights(px - fx), &wy = TapWeights(py - fy);
        const bool inside = ix >= kBefore && iy >= kBefore && ix + kTaps - kBefore <= picture_.width &&
                            iy + kTaps - kBefore <= picture_.height;
        const Premultiplied sum = inside ? (hasAlpha_ ? Inside<true>(ix, iy, wx, wy) : Inside<false>(ix, iy, wx, wy))
                                         : Edge(ix, iy, wx, wy);
        if (!hasAlpha_ && coverage == 1) {
            // An opaque picture's weights sum to one: no division, alpha whole.
            return 0xFF000000u | light_.Level(sum.r) << 16 | light_.Level(sum.g) << 8 | light_.Level(sum.b);
        }
        return Straight(sum, coverage);
    }

private:
    const uint32_t* Row(int32_t fromTop) const {
        return &picture_.pixels[static_cast<std::size_t>(picture_.height - 1 - fromTop) * picture_.width];
    }

    template <bool kAlpha>
    void Add(Premultiplied& sum, uint32_t p, float w) const {
        const float wa = kAlpha ? w * static_cast<float>(p >> 24) * (1 / 255.0f) : w;
        sum.r += wa * light_.fromLevel[p >> 16 & 0xFF];
        sum.g += wa * light_.fromLevel[p >> 8 & 0xFF];
        sum.b += wa * light_.fromLevel[p & 0xFF];
        sum.a += wa;
    }

    static void AddRow(Premultiplied& sum, const Premultiplied& row, float w) {
        sum.r += w * row.r, sum.g += w * row.g, sum.b += w * row.b, sum.a += w * row.a;
    }

    // Every tap on the picture: the common case, without a test per tap.
    template <bool kAlpha>
    Premultiplied Inside(int32_t ix, int32_t iy, const Weights& wx, const Weights& wy) const {
        Premultiplied sum;
        for (int j = 0; j < kTaps; ++j) {
            const uint32_t* line = Row(iy - kBefore + j) + (ix - kBefore);
            Premultiplied across;
            for (int i = 0; i < kTaps; ++i) {
                Add<kAlpha>(across, line[i], wx[i]);
            }
            AddRow(sum, across, wy[j]);
        }
        return sum;
    }

    // Near the edge: a tap beyond the picture takes the edge pixel.
    Premultiplied Edge(int32_t ix, int32_t iy, const Weights& wx, const Weights& wy) const {
        Premultiplied sum;
        for (int j = 0; j < kTaps; ++j) {
            const uint32_t* line = Row(std::clamp(iy - kBefore + j, 0, picture_.height - 1));
            Premultiplied across;
            for (int i = 0; i < kTaps; ++i) {
                const uint32_t p = line[std::clamp(ix - kBefore + i, 0, picture_.width - 1)];
                if (hasAlpha_) {
                    Add<true>(across, p, wx[i]);
                } else {
                    Add<false>(across, p, wx[i]);
                }
            }
            AddRow(sum, across, wy[j]);
        }
        return sum;
    }

    // Straight colour of the filtered sum, its opacity scaled by the pixel's coverage.
    uint32_t Straight(const Premultiplied& s, float coverage) const {
        const float a = std::clamp(s.a, 0.0f, 1.0f) * coverage;
        const auto alpha = static_cast<uint32_t>(a * 255 + 0.5f);
        if (alpha == 0 || s.a <= 0) {
            return 0;
        }
        const float over = 1 / s.a;
        return alpha << 24 | light_.Level(s.r * over) << 16 | light_.Level(s.g * over) << 8 | light_.Level(s.b * over);
    }

    const PixelBuffer32& picture_;
    bool hasAlpha_;
    bool rim_;
    const LinearLight& light_;
};

// sin and cos of a normalised angle, exact at whole quarter turns.
void SinCos(long double degrees, double& s, double& c) {
    const long double radians = degrees * 3.141592653589793238462643383279502884L / 180;
    s = static_cast<double>(sinl(radians));
    c = static_cast<double>(cosl(radians));
    if (std::fmod(degrees, 90.0L) == 0) {
        s = std::round(s), c = std::round(c);
    }
}

} // namespace

TSize FineTurnSize(int32_t width, int32_t height, long double angleDegrees) {
    const FixedRotation r = ComputeFixedRotation(angleDegrees);
    const RotatedSize size = ComputeRotatedSize(width, height, r.sin16, r.cos16);
    return {size.width, size.height};
}

PixelBuffer32 FineTurn(const PixelBuffer32& picture, long double angleDegrees, const FineTurnOptions& options) {
    CheckRotationSource(picture);
    if (!std::isfinite(angleDegrees) || picture.empty()) {
        return {};
    }
    const TSize size = options.canvas.value_or(FineTurnSize(picture.width, picture.height, angleDegrees));
    const TRect whole{0, 0, size.Width, size.Height};
    const TRect area = options.area.value_or(whole);
    PixelBuffer32 out;
    if (area.Empty()) {
        return out;
    }
    out.width = area.Width();
    out.height = area.Height();
    out.pixels = AllocatePixels(out.width, out.height);

    double s = 0, c = 1;
    SinCos(NormalizeAngle(angleDegrees), s, c);
    const Sampler sampler(picture, options.hasAlpha, options.rim);
    // A pixel's centre, relative to the turned picture's centre, turned back onto the picture.
    const double cx = size.Width / 2.0, cy = size.Height / 2.0;
    const double pcx = picture.width / 2.0, pcy = picture.height / 2.0;
    const auto rows = [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            const double dy = area.Top + y + 0.5 - cy;
            uint32_t* line = &out.pixels[static_cast<std::size_t>(out.height - 1 - y) * out.width];
            for (int32_t x = 0; x < out.width; ++x) {
                const double dx = area.Left + x + 0.5 - cx;
                line[x] = sampler.At(pcx + dx * c - dy * s, pcy + dx * s + dy * c);
            }
        }
    };
    const int threads = std::clamp(options.threads, 1, std::max(1, out.height / 16));
    std::vector<std::thread> helpers;
    const auto band = [&](int i) { return static_cast<int32_t>(int64_t{out.height} * i / threads); };
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(rows, band(i), band(i + 1));
        } catch (const std::system_error&) {
            rows(band(i), band(i + 1)); // no thread to be had: this one does the band
        }
    }
    rows(0, band(1));
    for (std::thread& t : helpers) {
        t.join();
    }
    return out;
}

} // namespace swivex
