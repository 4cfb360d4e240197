#include "core/smooth_turn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/rotation.h"
#include "core/rotation_kernel_p.h"
#include "core/smooth_turn_p.h"

namespace swivex {

namespace {

struct SrgbTables {
    std::array<uint16_t, 256> decode{};
    std::array<uint8_t, 4096> encode{};
};

double LinearOf(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double EncodedOf(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

SrgbTables MakeTables() {
    SrgbTables t;
    for (int c = 0; c < 256; ++c) {
        t.decode[static_cast<std::size_t>(c)] = static_cast<uint16_t>(std::lround(LinearOf(c / 255.0) * 65535.0));
    }
    for (int i = 0; i < 4096; ++i) {
        const double linear = (i * 16 + 8) / 65535.0;
        t.encode[static_cast<std::size_t>(i)] = static_cast<uint8_t>(std::lround(std::min(1.0, EncodedOf(linear)) * 255.0));
    }
    // Every code's own bucket gives the code back, so a pixel that is only itself (angle 0,
    // one to one, inside the picture) keeps its exact value. The dark codes lie more than a
    // bucket apart, so no two codes share one.
    for (int c = 0; c < 256; ++c) {
        t.encode[t.decode[static_cast<std::size_t>(c)] >> 4] = static_cast<uint8_t>(c);
    }
    return t;
}

const SrgbTables& Tables() {
    static const SrgbTables tables = MakeTables();
    return tables;
}

} // namespace

uint16_t DecodeSrgb(uint8_t code) { return Tables().decode[code]; }
uint8_t EncodeSrgb(uint16_t linear) { return Tables().encode[linear >> 4]; }

namespace smooth {

const uint16_t* DecodeTable() { return Tables().decode.data(); }
const uint8_t* EncodeTable() { return Tables().encode.data(); }

} // namespace smooth

// ---- the pyramid ------------------------------------------------------------------------

namespace {

// One level from the one below: each pixel the premultiplied linear average of its 2 x 2
// block (rounded), the last column and row taking the odd one left over as well.
// The same for an opaque picture, 2 x 2 blocks inside the level: the sum of four decodes,
// rounded to the average (as the general case gives it when every alpha is 255).
void HalveOpaqueRow(const PixelBuffer32& below, int32_t y, int32_t count, uint32_t* out) {
    const uint16_t* dec = smooth::DecodeTable();
    const uint8_t* enc = smooth::EncodeTable();
    const auto* top = reinterpret_cast<const uint8_t*>(below.pixels.data() + std::size_t(2 * y) * below.width);
    const uint8_t* bottom = top + std::size_t(below.width) * 4;
    for (int32_t x = 0; x < count; ++x, top += 8, bottom += 8) {
        uint32_t channel[3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t sum = uint32_t{dec[top[c]]} + dec[top[c + 4]] + dec[bottom[c]] + dec[bottom[c + 4]];
            channel[c] = enc[((sum + 2) / 4) >> 4];
        }
        out[x] = 0xFF000000u | channel[2] << 16 | channel[1] << 8 | channel[0];
    }
}

PixelBuffer32 Halve(const PixelBuffer32& below, PictureAlpha alpha, uint32_t key) {
    const uint16_t* dec = smooth::DecodeTable();
    PixelBuffer32 level;
    level.width = below.width / 2;
    level.height = below.height / 2;
    level.pixels = AllocatePixels(level.width, level.height);
    for (int32_t y = 0; y < level.height; ++y) {
        if (alpha == PictureAlpha::Opaque && y + 1 < level.height) {
            // All but the last column and row, which may fold in an odd one.
            HalveOpaqueRow(below, y, level.width - 1, level.pixels.data() + std::size_t(y) * level.width);
        }
        const int32_t plain = alpha == PictureAlpha::Opaque && y + 1 < level.height ? level.width - 1 : 0;
        const int32_t y0 = 2 * y, y1 = y + 1 == level.height ? below.height : y0 + 2;
        for (int32_t x = plain; x < level.width; ++x) {
            const int32_t x0 = 2 * x, x1 = x + 1 == level.width ? below.width : x0 + 2;
            uint64_t sr = 0, sg = 0, sb = 0, sa = 0;
            uint32_t count = 0;
            for (int32_t yy = y0; yy < y1; ++yy) {
                const uint32_t* row = below.pixels.data() + static_cast<std::size_t>(yy) * below.width;
                for (int32_t xx = x0; xx < x1; ++xx) {
                    const uint32_t p = row[xx];
                    const uint32_t a = smooth::AlphaOf(p, alpha, key);
                    sr += uint64_t{dec[(p >> 16) & 0xFF]} * a;
                    sg += uint64_t{dec[(p >> 8) & 0xFF]} * a;
                    sb += uint64_t{dec[p & 0xFF]} * a;
                    sa += a;
                    ++count;
                }
            }
            const uint32_t outAlpha = static_cast<uint32_t>((sa + count / 2) / count);
            uint32_t out = 0;
            if (sa != 0) {
                out = uint32_t{EncodeSrgb(static_cast<uint16_t>((sr + sa / 2) / sa))} << 16 |
                      uint32_t{EncodeSrgb(static_cast<uint16_t>((sg + sa / 2) / sa))} << 8 |
                      uint32_t{EncodeSrgb(static_cast<uint16_t>((sb + sa / 2) / sa))};
            }
            level.pixels[static_cast<std::size_t>(y) * level.width + x] = outAlpha << 24 | out;
        }
    }
    return level;
}

} // namespace

SmoothPyramid::SmoothPyramid(const SmoothPicture& picture) {
    if (!picture.pixels) {
        return;
    }
    CheckRotationSource(*picture.pixels);
    const PixelBuffer32* below = picture.pixels;
    PictureAlpha alpha = picture.alpha;
    while (below->width >= 2 && below->height >= 2) {
        levels_.push_back(Halve(*below, alpha, picture.key));
        below = &levels_.back();
        alpha = PictureAlpha::Straight;
    }
}

std::size_t SmoothPyramid::Bytes() const {
    std::size_t bytes = 0;
    for (const PixelBuffer32& level : levels_) {
        bytes += level.pixels.size() * sizeof(uint32_t);
    }
    return bytes;
}

// ---- choosing the level -----------------------------------------------------------------

SmoothLevel ChooseSmoothLevel(int64_t sourcePerPixel16, int32_t levels) {
    SmoothLevel chosen;
    while (chosen.level < levels && (sourcePerPixel16 >> (chosen.level + 1)) >= smooth::kLevelBox16) {
        ++chosen.level;
    }
    // Down to half size the picture itself is sampled bilinearly (in linear light): a box there
    // would cost more than twice the taps for a difference the eye does not see. Beyond, the
    // level's box; a picture with no smaller level left takes the whole footprint.
    chosen.box16 = chosen.level == 0 && sourcePerPixel16 < 2 * smooth::kOne
                       ? smooth::kOne
                       : std::max<int64_t>(sourcePerPixel16 >> chosen.level, smooth::kOne);
    return chosen;
}

// ---- the turn ---------------------------------------------------------------------------

namespace smooth {

TurnGeometry PlanGeometry(const PixelBuffer32& picture, long double angleDegrees, const StretchTarget& target,
                          int32_t levels) {
    TurnGeometry g;
    if (!std::isfinite(angleDegrees) || target.destWidth <= 0 || target.destHeight <= 0) {
        return g;
    }
    // The nearest turn's own plan: turned size, factors and the sums of its first pixel.
    const kernel::SamplingPlan plan = kernel::PlanTurn(picture, ComputeFixedRotation(angleDegrees), 0);
    if (plan.outWidth == 0 || plan.outHeight == 0) {
        return g;
    }
    g.width = picture.width;
    g.height = picture.height;
    g.turnedWidth = plan.outWidth;
    g.turnedHeight = plan.outHeight;
    g.destWidth = target.destWidth;
    g.destHeight = target.destHeight;
    g.firstX = plan.firstX;
    g.firstY = plan.firstY;
    g.sin16 = plan.sin16;
    g.cos16 = plan.cos16;
    // Picture pixels per screen pixel: the larger of the two stretches, so neither direction
    // aliases.
    const int64_t perX = (int64_t{plan.outWidth} << 16) / target.destWidth;
    const int64_t perY = (int64_t{plan.outHeight} << 16) / target.destHeight;
    g.perPixel16 = std::max<int64_t>({perX, perY, 1});
    g.chosen = ChooseSmoothLevel(g.perPixel16, levels);
    // The rim: a distance in picture pixels times this (16.16) is one in screen pixels.
    g.screenPerPicture16 = (int64_t{1} << 32) / g.perPixel16;
    return g;
}

int64_t TurnedX16(const TurnGeometry& g, int32_t column) {
    const int64_t tx = ((2 * int64_t{column} + 1) * g.turnedWidth << 16) / (2 * int64_t{g.destWidth});
    return tx - kHalf + (int64_t{g.firstX} << 16);
}

int64_t TurnedY16(const TurnGeometry& g, int32_t row) {
    const int64_t tyTop = ((2 * int64_t{row} + 1) * g.turnedHeight << 16) / (2 * int64_t{g.destHeight});
    return (int64_t{g.turnedHeight} << 16) - tyTop - kHalf + (int64_t{g.firstY} << 16);
}

} // namespace smooth

struct SmoothTurn::Impl {
    SmoothPicture picture;
    const SmoothPyramid* pyramid = nullptr;
    smooth::TurnGeometry g;
    smooth::LevelView level;
    int32_t left = 0;                // the first column of the tables
    std::vector<int64_t> columnU;    // X * C per column (32.32)
    std::vector<int64_t> columnV;    // X * S
    bool avx2 = false;
};

SmoothTurn::SmoothTurn(const SmoothPicture& picture, const SmoothPyramid& pyramid, long double angleDegrees,
                       const StretchTarget& target, SamplingInstructions instructions) {
    CheckRotationSource(*picture.pixels);
    const smooth::TurnGeometry g = smooth::PlanGeometry(*picture.pixels, angleDegrees, target, pyramid.Count());
    if (g.turnedWidth == 0) {
        return;
    }
    const TRect window = target.window.Intersected({0, 0, target.destWidth, target.destHeight});
    if (window.Empty()) {
        return;
    }
    auto impl = std::make_unique<Impl>();
    impl->picture = picture;
    impl->pyramid = &pyramid;
    impl->g = g;
    impl->level = smooth::ViewOf(picture, pyramid, g.chosen.level);
    impl->avx2 = instructions != SamplingInstructions::Portable && kernel::HasAvx2();
    impl->left = window.Left;
    impl->columnU.resize(static_cast<std::size_t>(window.Width()));
    impl->columnV.resize(static_cast<std::size_t>(window.Width()));
    for (int32_t i = window.Left; i < window.Right; ++i) {
        const int64_t x = smooth::TurnedX16(g, i);
        impl->columnU[static_cast<std::size_t>(i - window.Left)] = x * g.cos16;
        impl->columnV[static_cast<std::size_t>(i - window.Left)] = x * g.sin16;
    }
    impl_ = std::move(impl);
    columns_ = {window.Left, 0, window.Right, target.destHeight};
}

SmoothTurn::~SmoothTurn() = default;

void SmoothTurn::WriteRun(int32_t row, int32_t begin, int32_t end, uint32_t* out) const {
    if (!impl_ || begin >= end) {
        return;
    }
    const Impl& m = *impl_;
    const int64_t y = smooth::TurnedY16(m.g, row);
    const int64_t rowU = -y * m.g.sin16, rowV = y * m.g.cos16;
    const int64_t* cu = m.columnU.data() + (begin - m.left);
    const int64_t* cv = m.columnV.data() + (begin - m.left);
    smooth::SampleRun(m.g, m.level, rowU, rowV, cu, cv, end - begin, out, m.avx2);
}

std::pair<int32_t, int32_t> SmoothTurn::CoveredColumns(int32_t row) const {
    if (!impl_) {
        return {0, 0};
    }
    const smooth::TurnGeometry& g = impl_->g;
    // Where the picture, widened by half a screen pixel and a margin, meets the row: a
    // superset of the columns with any coverage, worked out in floating point (it only
    // limits the work; the pixels come from the integer arithmetic).
    const double c = g.cos16 / 65536.0, s = g.sin16 / 65536.0;
    const double y = smooth::TurnedY16(g, row) / 65536.0;
    const double reach = g.perPixel16 / 65536.0 + 2.0;
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    // sx = W/2 + 0.5 + X*c - y*s and sy = H/2 + 0.5 + X*s + y*c, both within [-reach, side + reach].
    auto limit = [&](double base, double slope, double side) {
        const double from = -reach - base, to = side + reach - base;
        if (slope == 0) {
            if (from > 0 || to < 0) {
                lo = 1, hi = 0;
            }
            return;
        }
        const double a = from / slope, b = to / slope;
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    };
    limit(g.width / 2 + 0.5 - y * s, c, g.width);
    limit(g.height / 2 + 0.5 + y * c, s, g.height);
    if (!(lo <= hi)) {
        return {0, 0};
    }
    // X = (i + 0.5) * NW / destWidth - 0.5 + firstX, solved for i, one column of margin.
    const double perColumn = static_cast<double>(g.turnedWidth) / g.destWidth;
    const double first = (lo + 0.5 - g.firstX) / perColumn - 0.5 - 1;
    const double last = (hi + 0.5 - g.firstX) / perColumn - 0.5 + 2;
    const double left = std::max<double>(columns_.Left, std::floor(first));
    const double right = std::min<double>(columns_.Right, std::ceil(last));
    if (!(left < right)) {
        return {0, 0};
    }
    return {static_cast<int32_t>(left), static_cast<int32_t>(right)};
}

PixelBuffer32 RotateStretchedSmooth(const SmoothPicture& picture, const SmoothPyramid& pyramid,
                                    long double angleDegrees, const StretchTarget& target,
                                    SamplingInstructions instructions) {
    const SmoothTurn turn(picture, pyramid, angleDegrees, target, instructions);
    PixelBuffer32 out;
    if (turn.Empty()) {
        return out;
    }
    const TRect window = target.window.Intersected({0, 0, target.destWidth, target.destHeight});
    out.width = window.Width();
    out.height = window.Height();
    out.pixels = AllocatePixels(out.width, out.height, 0);
    for (int32_t row = window.Top; row < window.Bottom; ++row) {
        uint32_t* line = out.pixels.data() + static_cast<std::size_t>(window.Bottom - 1 - row) * out.width;
        const auto [first, second] = turn.CoveredColumns(row);
        const int32_t a = std::max(first, window.Left), b = std::min(second, window.Right);
        if (a < b) {
            turn.WriteRun(row, a, b, line + (a - window.Left));
        }
    }
    return out;
}

} // namespace swivex
