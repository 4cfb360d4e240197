#include "core/fine_turn.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "core/rotation.h"
#include "core/rotation_kernel_p.h"
#include "core/smooth_turn.h"
#include "core/smooth_turn_p.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace swivex {

namespace {

// Four floats in one register (SSE on x86-64), element by element: red, green, blue and
// alpha of a pixel in linear light, premultiplied.
typedef float Float4 __attribute__((vector_size(16)));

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

const LanczosTable& Lanczos() {
    static const LanczosTable table;
    return table;
}

// sRGB levels as linear light, from the smooth turn's own 16-bit tables; back through its
// encoding, which takes every level's light back to that level exactly.
struct LinearLight {
    std::array<float, 256> fromLevel;
    const uint8_t* encode = smooth::EncodeTable();

    LinearLight() {
        const uint16_t* decode = smooth::DecodeTable();
        for (int v = 0; v < 256; ++v) {
            fromLevel[v] = decode[v] * (1.0f / 65535.0f);
        }
    }

    // Straight red, green and blue in linear light as a pixel's sRGB levels (bytes 2, 1, 0);
    // the fourth lane is not read.
    uint32_t Levels(Float4 linear) const {
        typedef int32_t Int4 __attribute__((vector_size(16)));
        const Float4 clamped = linear < 0.0f ? 0.0f : (1.0f < linear ? 1.0f : linear);
        const Int4 index = __builtin_convertvector(clamped * 65535.0f + 0.5f, Int4) >> 4;
        return uint32_t{encode[index[0]]} << 16 | uint32_t{encode[index[1]]} << 8 | encode[index[2]];
    }

    Float4 Premultiplied(uint32_t p, bool hasAlpha) const {
        const float a = hasAlpha ? static_cast<float>(p >> 24) * (1 / 255.0f) : 1.0f;
        return Float4{fromLevel[p >> 16 & 0xFF], fromLevel[p >> 8 & 0xFF], fromLevel[p & 0xFF], 1.0f} * a;
    }
};

const LinearLight& Light() {
    static const LinearLight light;
    return light;
}

// The output is made in tiles, and each tile first turns the picture pixels its taps reach
// into linear light once (a few more than the tile has pixels) rather than at every tap.
constexpr int32_t kTileWidth = 128, kTileHeight = 64;

// The picture pixels under a tile's taps, in linear light and premultiplied, rows from the
// top; a position beyond the picture holds the edge pixel, as the filter takes it there.
class LinearTile {
public:
    // Room for any reach of at most `pixels`, taken now: the threads that fill it allocate
    // nothing.
    explicit LinearTile(std::size_t pixels) { pixels_.reserve(pixels); }

    void Fill(const PixelBuffer32& picture, bool hasAlpha, TRect reach) {
        reach_ = reach;
        pixels_.resize(static_cast<std::size_t>(reach.Width()) * reach.Height());
        const LinearLight& light = Light();
        Float4* out = pixels_.data();
        for (int32_t y = reach.Top; y < reach.Bottom; ++y) {
            const int32_t row = picture.height - 1 - std::clamp(y, 0, picture.height - 1);
            const uint32_t* line = &picture.pixels[static_cast<std::size_t>(row) * picture.width];
            for (int32_t x = reach.Left; x < reach.Right; ++x) {
                *out++ = light.Premultiplied(line[std::clamp(x, 0, picture.width - 1)], hasAlpha);
            }
        }
    }

    // The first tap's pixel, (left, top) on the picture, and the distance between rows.
    const Float4* Pixel(int32_t left, int32_t top) const {
        return &pixels_[static_cast<std::size_t>((top - reach_.Top) * Stride() + (left - reach_.Left))];
    }
    std::ptrdiff_t Stride() const { return reach_.Width(); }

private:
    TRect reach_;
    std::vector<Float4> pixels_;
};

// The 6 x 6 taps from the first at p, rows stride apart: across each row the even taps and the
// odd ones summed apart, then the row weighted. The AVX2 filter holds two taps in a register
// and sums in that order, so both give the same pixels.
struct PortableTaps {
    static Float4 Filter(const Float4* p, std::ptrdiff_t stride, const Weights& wx, const Weights& wy) {
        Float4 sum{};
        for (int j = 0; j < kTaps; ++j, p += stride) {
            const Float4 even = (p[0] * wx[0] + p[2] * wx[2]) + p[4] * wx[4];
            const Float4 odd = (p[1] * wx[1] + p[3] * wx[3]) + p[5] * wx[5];
            sum += (even + odd) * wy[j];
        }
        return sum;
    }
};

#if defined(__x86_64__)
struct Avx2Taps {
    __attribute__((target("avx2"))) static Float4 Filter(const Float4* p, std::ptrdiff_t stride, const Weights& wx,
                                                         const Weights& wy) {
        const __m256 w01 = _mm256_set_m128(_mm_set1_ps(wx[1]), _mm_set1_ps(wx[0]));
        const __m256 w23 = _mm256_set_m128(_mm_set1_ps(wx[3]), _mm_set1_ps(wx[2]));
        const __m256 w45 = _mm256_set_m128(_mm_set1_ps(wx[5]), _mm_set1_ps(wx[4]));
        __m128 sum = _mm_setzero_ps();
        for (int j = 0; j < kTaps; ++j, p += stride) {
            const auto* f = reinterpret_cast<const float*>(p);
            const __m256 across = _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(f), w01), _mm256_mul_ps(_mm256_loadu_ps(f + 8), w23)),
                _mm256_mul_ps(_mm256_loadu_ps(f + 16), w45));
            const __m128 row = _mm_add_ps(_mm256_castps256_ps128(across), _mm256_extractf128_ps(across, 1));
            sum = _mm_add_ps(sum, _mm_mul_ps(row, _mm_set1_ps(wy[j])));
        }
        return reinterpret_cast<const Float4&>(sum);
    }
};
#endif

// The turn of one output pixel centre onto the picture: picture pixels from its top-left
// corner, pixel centres at halves.
struct PictureMap {
    double originX, originY; // where the output's pixel (0, 0) centre lands
    double c, s;

    double X(int32_t x, int32_t y) const { return originX + x * c - y * s; }
    double Y(int32_t x, int32_t y) const { return originY + x * s + y * c; }
};

class Sampler {
public:
    Sampler(const PixelBuffer32& picture, bool hasAlpha, bool rim, const PictureMap& map)
        : picture_(picture), hasAlpha_(hasAlpha), rim_(rim), map_(map), light_(Light()), lanczos_(Lanczos()) {}

    // Output pixels [x0, x1) x [y0, y1) (columns, rows from the top), written at out, the
    // first row's first pixel, rows stride pixels apart downwards in memory (bottom row first).
    void Tile(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t* out, std::ptrdiff_t stride,
              LinearTile& tile, bool avx2) const {
        tile.Fill(picture_, hasAlpha_, Reach(x0, y0, x1, y1));
#if defined(__x86_64__)
        if (avx2) {
            return TileAvx2(x0, y0, x1, y1, out, stride, tile);
        }
#endif
        (void)avx2;
        Run<PortableTaps>(x0, y0, x1, y1, out, stride, tile);
    }

private:
#if defined(__x86_64__)
    __attribute__((target("avx2"))) void TileAvx2(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t* out,
                                                  std::ptrdiff_t stride, const LinearTile& tile) const {
        Run<Avx2Taps>(x0, y0, x1, y1, out, stride, tile);
    }
#endif

    template <class Taps>
    [[gnu::always_inline]] inline void Run(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t* out,
                                           std::ptrdiff_t stride, const LinearTile& tile) const {
        for (int32_t y = y0; y < y1; ++y, out -= stride) {
            for (int32_t x = x0; x < x1; ++x) {
                out[x - x0] = At<Taps>(map_.X(x, y), map_.Y(x, y), tile);
            }
        }
    }

    // The first tap at a point (px, py), pixel centres at whole numbers: the one two before
    // the tap at or left of (above) the point; beyond a few pixels off the picture every tap
    // is the edge pixel, so the position is held there.
    static int32_t FirstTap(double floorOfPoint, int32_t size) {
        return static_cast<int32_t>(std::clamp(floorOfPoint, -3.0, size + 1.0)) - kBefore;
    }

    // The picture pixels the taps of the tile's pixels reach: the bounding box of its corners'
    // taps, with a pixel to spare for rounding.
    TRect Reach(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const int32_t x : {x0, x1 - 1}) {
            for (const int32_t y : {y0, y1 - 1}) {
                minX = std::min(minX, map_.X(x, y)), maxX = std::max(maxX, map_.X(x, y));
                minY = std::min(minY, map_.Y(x, y)), maxY = std::max(maxY, map_.Y(x, y));
            }
        }
        return TRect{FirstTap(std::floor(minX - 0.5) - 1, picture_.width),
                     FirstTap(std::floor(minY - 0.5) - 1, picture_.height),
                     FirstTap(std::floor(maxX - 0.5) + 1, picture_.width) + kTaps,
                     FirstTap(std::floor(maxY - 0.5) + 1, picture_.height) + kTaps};
    }

    template <class Taps>
    [[gnu::always_inline]] inline uint32_t At(double x, double y, const LinearTile& tile) const {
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
        const Weights& wx = lanczos_.weights[static_cast<std::size_t>((px - fx) * kSteps + 0.5)];
        const Weights& wy = lanczos_.weights[static_cast<std::size_t>((py - fy) * kSteps + 0.5)];
        const Float4 sum =
            Taps::Filter(tile.Pixel(FirstTap(fx, picture_.width), FirstTap(fy, picture_.height)), tile.Stride(), wx, wy);
        if (!hasAlpha_ && coverage == 1) {
            // An opaque picture's weights sum to one: no division, alpha whole.
            return 0xFF000000u | light_.Levels(sum);
        }
        return Straight(sum, coverage);
    }

    // Straight colour of the filtered sum, its opacity scaled by the pixel's coverage.
    uint32_t Straight(const Float4& s, float coverage) const {
        const float a = std::clamp(s[3], 0.0f, 1.0f) * coverage;
        const auto alpha = static_cast<uint32_t>(a * 255 + 0.5f);
        if (alpha == 0 || s[3] <= 0) {
            return 0;
        }
        return alpha << 24 | light_.Levels(s * (1 / s[3]));
    }

    const PixelBuffer32& picture_;
    bool hasAlpha_;
    bool rim_;
    PictureMap map_;
    const LinearLight& light_;
    const LanczosTable& lanczos_;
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
    // A pixel's centre, relative to the turned picture's centre, turned back onto the picture.
    const double dx = area.Left + 0.5 - size.Width / 2.0, dy = area.Top + 0.5 - size.Height / 2.0;
    const PictureMap map{picture.width / 2.0 + dx * c - dy * s, picture.height / 2.0 + dx * s + dy * c, c, s};
    const Sampler sampler(picture, options.hasAlpha, options.rim, map);
    const bool avx2 = options.instructions != SamplingInstructions::Portable && kernel::HasAvx2();

    // Each thread takes the next band of tiles until none is left; a band's pixels do not
    // depend on which thread makes them or in what order.
    const int32_t bands = (out.height + kTileHeight - 1) / kTileHeight;
    const int threads = std::clamp(options.threads, 1, bands);
    // A tile's reach: its turned width and height, the taps and the spare pixels.
    const auto reachSide = [&](double along, double across) {
        return static_cast<std::size_t>(kTileWidth * along + kTileHeight * across) + kTaps + 5;
    };
    std::vector<LinearTile> tiles(static_cast<std::size_t>(threads),
                                  LinearTile(reachSide(std::abs(c), std::abs(s)) * reachSide(std::abs(s), std::abs(c))));
    std::atomic<int32_t> next{0};
    const auto work = [&](LinearTile& tile) {
        for (int32_t band = next++; band < bands; band = next++) {
            const int32_t y0 = band * kTileHeight, y1 = std::min(y0 + kTileHeight, out.height);
            uint32_t* row = &out.pixels[static_cast<std::size_t>(out.height - 1 - y0) * out.width];
            for (int32_t x0 = 0; x0 < out.width; x0 += kTileWidth) {
                sampler.Tile(x0, y0, std::min(x0 + kTileWidth, out.width), y1, row + x0, out.width, tile, avx2);
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work, std::ref(tiles[static_cast<std::size_t>(i)]));
        } catch (const std::system_error&) {
            break; // no thread to be had: the others share its bands
        }
    }
    work(tiles[0]);
    for (std::thread& t : helpers) {
        t.join();
    }
    return out;
}

} // namespace swivex
