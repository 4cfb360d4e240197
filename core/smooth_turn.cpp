#include "core/smooth_turn.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/rotation.h"
#include "core/rotation_kernel_p.h"
#include "core/smooth_turn_p.h"

namespace swivex {

// ---- choosing the level -----------------------------------------------------------------

SmoothLevel ChooseSmoothLevel(int64_t sourcePerPixel16, int32_t levels) {
    SmoothLevel chosen;
    while (chosen.level < levels && (sourcePerPixel16 >> (chosen.level + 1)) >= smooth::kLevelBox16) {
        ++chosen.level;
    }
    // Down to half size the picture itself is sampled bilinearly (in linear light): a box there
    // would cost more than twice the taps for a difference the eye does not see. Beyond, the
    // level's box. The halvings end at 1 x 1 after k = floor(log2(longer side)) levels, and a
    // footprint is at most the turned size, below sqrt(2) times the longer side: under
    // 2 sqrt(2) pixels of the last level.
    chosen.box16 = chosen.level == 0 && sourcePerPixel16 < 2 * smooth::kOne
                       ? smooth::kOne
                       : std::max<int64_t>(sourcePerPixel16 >> chosen.level, smooth::kOne);
    return chosen;
}

// ---- the turn ---------------------------------------------------------------------------

namespace smooth {

namespace {

using Wide = unsigned __int128;

// floor(sqrt(v)), exactly.
uint64_t SquareRoot(Wide v) {
    auto x = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
    while (Wide{x} * x > v) {
        --x;
    }
    while (Wide{x + 1} * (x + 1) <= v) {
        ++x;
    }
    return x;
}

} // namespace

EdgeScale ScaleAcrossEdges(int64_t along16, int64_t across16, int32_t turnedWidth, int32_t turnedHeight,
                           int32_t destWidth, int32_t destHeight) {
    // The change per screen pixel is sqrt(a^2 + b^2) / (65536 destWidth destHeight) picture
    // pixels, each term below 2^63.
    const Wide a = Wide(static_cast<uint64_t>(std::llabs(along16)) * static_cast<uint64_t>(turnedWidth)) *
                   static_cast<uint64_t>(destHeight);
    const Wide b = Wide(static_cast<uint64_t>(std::llabs(across16)) * static_cast<uint64_t>(turnedHeight)) *
                   static_cast<uint64_t>(destWidth);
    const Wide root = std::max<uint64_t>(SquareRoot(a * a + b * b), 1);
    const Wide area = Wide{static_cast<uint64_t>(destWidth)} * static_cast<uint64_t>(destHeight);
    EdgeScale e;
    e.near16 = static_cast<int64_t>(std::max<Wide>((root + area - 1) / area, 1));
    e.screenPer32 = static_cast<int64_t>(std::min<Wide>((area << 48) / root, Wide{1} << 48));
    return e;
}

TurnGeometry PlanGeometry(const PixelBuffer32& picture, long double angleDegrees, const StretchTarget& target,
                          int32_t levels) {
    TurnGeometry g;
    if (!std::isfinite(angleDegrees) || target.destWidth <= 0 || target.destHeight <= 0) {
        return g;
    }
    // The nearest turn's own frame: its turned size and factors.
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    const RotatedSize turned = ComputeRotatedSize(picture.width, picture.height, f.sin16, f.cos16);
    if (turned.width == 0 || turned.height == 0) {
        return g;
    }
    g.width = picture.width;
    g.height = picture.height;
    g.turnedWidth = turned.width;
    g.turnedHeight = turned.height;
    g.destWidth = target.destWidth;
    g.destHeight = target.destHeight;
    g.sin16 = f.sin16;
    g.cos16 = f.cos16;
    const TRect whole{0, 0, turned.width, turned.height};
    g.part = target.part.Empty() ? whole : target.part.Intersected(whole);
    if (g.part.Empty()) {
        return TurnGeometry{};
    }
    // A part lies inside the picture: its edge pixels show the picture's edge, never a rim
    // blended with what lies beneath.
    g.wholeCoverage = !target.part.Empty();
    const int32_t shownWidth = g.part.Width(), shownHeight = g.part.Height();
    // Picture pixels per screen pixel: the larger of the two stretches, so neither direction
    // aliases.
    const int64_t perX = (int64_t{shownWidth} << 16) / target.destWidth;
    const int64_t perY = (int64_t{shownHeight} << 16) / target.destHeight;
    g.perPixel16 = std::max<int64_t>({perX, perY, 1});
    g.chosen = ChooseSmoothLevel(g.perPixel16, levels);
    // x moves by C per turned column and S per turned row, y by S and C.
    g.acrossX = ScaleAcrossEdges(f.cos16, f.sin16, shownWidth, shownHeight, target.destWidth, target.destHeight);
    g.acrossY = ScaleAcrossEdges(f.sin16, f.cos16, shownWidth, shownHeight, target.destWidth, target.destHeight);
    return g;
}

int64_t TurnedX16(const TurnGeometry& g, int32_t column) {
    const int64_t tx = ((2 * int64_t{column} + 1) * g.part.Width() << 16) / (2 * int64_t{g.destWidth});
    return tx + (int64_t{g.part.Left} << 16) - int64_t{g.turnedWidth} * kHalf;
}

int64_t TurnedY16(const TurnGeometry& g, int32_t row) {
    const int64_t tyTop = ((2 * int64_t{row} + 1) * g.part.Height() << 16) / (2 * int64_t{g.destHeight});
    return int64_t{g.turnedHeight} * kHalf - tyTop - (int64_t{g.part.Top} << 16);
}

} // namespace smooth

struct SmoothTurn::Impl {
    smooth::TurnGeometry g;
    smooth::LevelView level;
    int32_t left = 0;             // the first column of the tables
    std::vector<int64_t> columnU; // X * C per column (32.32)
    std::vector<int64_t> columnV; // X * S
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
    if (g.wholeCoverage) {
        return {columns_.Left, columns_.Right}; // a part inside the picture covers every column
    }
    // Where the picture, widened by half a screen pixel and a margin, meets the row: a
    // superset of the columns with any coverage, worked out in floating point (it only
    // limits the work; the pixels come from the integer arithmetic).
    const double c = g.cos16 / 65536.0, s = g.sin16 / 65536.0;
    const double y = smooth::TurnedY16(g, row) / 65536.0;
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    // sx = W/2 + X*c - y*s and sy = H/2 + X*s + y*c, both within [-reach, side + reach].
    auto limit = [&](double base, double slope, double side, const smooth::EdgeScale& across) {
        const double reach = across.near16 / 65536.0 + 2.0;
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
    limit(g.width / 2.0 - y * s, c, g.width, g.acrossX);
    limit(g.height / 2.0 + y * c, s, g.height, g.acrossY);
    if (!(lo <= hi)) {
        return {0, 0};
    }
    // X = (i + 0.5) * NW / destWidth - NW / 2, solved for i, one column of margin.
    const double perColumn = static_cast<double>(g.turnedWidth) / g.destWidth;
    const double first = (lo + g.turnedWidth / 2.0) / perColumn - 0.5 - 1;
    const double last = (hi + g.turnedWidth / 2.0) / perColumn - 0.5 + 2;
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
