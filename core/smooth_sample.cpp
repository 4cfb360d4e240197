// The smooth turn's inner loop: per destination pixel a box of one screen pixel's footprint,
// averaged over the level's pixels it overlaps (weights by overlap), in linear light with
// alpha premultiplied, then the rim's coverage.

#include <algorithm>
#include <cstddef>

#include "core/smooth_turn_p.h"

namespace swivex::smooth {

LevelView ViewOf(const SmoothPicture& picture, const SmoothPyramid& pyramid, int32_t level) {
    LevelView view;
    const PixelBuffer32& px = level == 0 ? *picture.pixels : pyramid.Level(level);
    view.pixels = px.pixels.data();
    view.width = px.width;
    view.height = px.height;
    view.shift = level;
    view.alpha = LevelAlpha(picture.alpha, level);
    view.key = picture.key;
    return view;
}

namespace {

// A box below three pixels wide overlaps at most four: their weights, the last ones possibly 0.
struct Taps {
    int64_t first;
    uint32_t w[4];
};
// The weights (1/4096) of the first kTaps pixels the box [p0, p0 + box) (16.16) overlaps, for
// a box that reaches at most kTaps pixels: each its overlap with the pixel, floored, but the
// second's what the others leave, so they sum to 4096 exactly. The box always reaches past
// its first pixel (it is at least a pixel wide), and into pixel t only beyond t pixels from
// the first one's start.
template <int kTaps>
inline Taps TapsOf(int64_t p0, int64_t box, uint64_t inverse) {
    Taps t;
    t.first = p0 >> 16;
    const int64_t fraction = p0 & 0xFFFF;
    t.w[0] = static_cast<uint32_t>((static_cast<uint64_t>(kOne - fraction) * inverse) >> 20);
    uint32_t others = t.w[0];
    for (int k = 2; k < kTaps; ++k) {
        const int64_t overlap = std::clamp<int64_t>(fraction + box - k * kOne, 0, kOne);
        t.w[k] = static_cast<uint32_t>((static_cast<uint64_t>(overlap) * inverse) >> 20);
        others += t.w[k];
    }
    t.w[1] = (1u << kWeightBits) - others;
    return t;
}

// The share (16.16) of a screen pixel on the inner side of one edge, by the distance of its
// centre from the edge (16.16 picture pixels, positive inside): the distance in screen pixels
// plus one half, clamped to [0, 1]. A whole screen pixel or more needs no arithmetic.
inline int64_t EdgeShare(int64_t distance16, const EdgeScale& e) {
    if (distance16 >= e.near16) {
        return kOne;
    }
    if (distance16 <= -e.near16) {
        return 0;
    }
    return std::clamp<int64_t>(((distance16 * e.screenPer32) >> 32) + kHalf, 0, kOne);
}

// The share (16.16) of a screen pixel between two opposite edges, 0 and side16 apart: the
// length of its span across them that lies between, so a strip thinner than a pixel covers
// its own width.
inline int64_t BandShare(int64_t s16, int64_t side16, const EdgeScale& e) {
    return std::max<int64_t>(EdgeShare(s16, e) + EdgeShare(side16 - s16, e) - kOne, 0);
}

// Coverage (0 .. 65536) of the destination pixel by the turned picture: the product of its
// shares between the two pairs of edges.
inline __attribute__((always_inline)) int64_t Coverage(const TurnGeometry& g, int64_t sx16, int64_t sy16) {
    if (g.wholeCoverage) {
        return kOne;
    }
    const int64_t w16 = int64_t{g.width} << 16, h16 = int64_t{g.height} << 16;
    const int64_t nearX = g.acrossX.near16, nearY = g.acrossY.near16;
    if (sx16 >= nearX && w16 - sx16 >= nearX && sy16 >= nearY && h16 - sy16 >= nearY) {
        return kOne;
    }
    return (BandShare(sx16, w16, g.acrossX) * BandShare(sy16, h16, g.acrossY) + kHalf) >> 16;
}

// Sums of one pixel: weights in 1/2^24 overall.
struct Sums {
    uint64_t r = 0, g = 0, b = 0, a = 0;
};

template <PictureAlpha kAlpha>
inline void AddPixel(Sums& s, uint32_t p, uint64_t w, uint32_t key, const uint16_t* dec) {
    if constexpr (kAlpha == PictureAlpha::Opaque) {
        s.r += w * dec[(p >> 16) & 0xFF];
        s.g += w * dec[(p >> 8) & 0xFF];
        s.b += w * dec[p & 0xFF];
    } else {
        const uint64_t a = AlphaOf(p, kAlpha, key);
        const uint64_t wa = w * a;
        s.r += wa * dec[(p >> 16) & 0xFF];
        s.g += wa * dec[(p >> 8) & 0xFF];
        s.b += wa * dec[p & 0xFF];
        s.a += wa;
    }
}

// One row of an opaque box inside the level: the weighted decodes of each channel (they fit
// 32 bits), read byte by byte (blue, green, red in that order).
template <int kTaps>
inline void AddRowInside(Sums& s, const uint8_t* q, const Taps& tx, uint32_t wy, const uint16_t* dec) {
    uint32_t b = tx.w[0] * dec[q[0]] + tx.w[1] * dec[q[4]];
    uint32_t g = tx.w[0] * dec[q[1]] + tx.w[1] * dec[q[5]];
    uint32_t r = tx.w[0] * dec[q[2]] + tx.w[1] * dec[q[6]];
    if constexpr (kTaps >= 3) {
        b += tx.w[2] * dec[q[8]];
        g += tx.w[2] * dec[q[9]];
        r += tx.w[2] * dec[q[10]];
    }
    if constexpr (kTaps == 4) {
        b += tx.w[3] * dec[q[12]];
        g += tx.w[3] * dec[q[13]];
        r += tx.w[3] * dec[q[14]];
    }
    s.b += uint64_t{wy} * b;
    s.g += uint64_t{wy} * g;
    s.r += uint64_t{wy} * r;
}

// The sums of an opaque box whose pixels all lie inside the level: no clamping, one pointer.
template <int kTaps>
inline Sums SumInside(const LevelView& v, const Taps& tx, const Taps& ty, const uint16_t* dec) {
    const std::ptrdiff_t stride = std::ptrdiff_t{v.width} * 4;
    const auto* q = reinterpret_cast<const uint8_t*>(v.pixels) + ty.first * stride + tx.first * 4;
    Sums s;
    AddRowInside<kTaps>(s, q, tx, ty.w[0], dec);
    AddRowInside<kTaps>(s, q + stride, tx, ty.w[1], dec);
    if constexpr (kTaps >= 3) {
        AddRowInside<kTaps>(s, q + 2 * stride, tx, ty.w[2], dec);
    }
    if constexpr (kTaps == 4) {
        AddRowInside<kTaps>(s, q + 3 * stride, tx, ty.w[3], dec);
    }
    return s;
}

// The sums over kTaps x kTaps pixels from (tx.first, ty.first), with the weights given,
// clamped into the level near its edges; 2 when the box is one pixel wide.
template <int kTaps, PictureAlpha kAlpha>
inline Sums SumTaps(const LevelView& v, const Taps& tx, const Taps& ty, const uint16_t* dec) {
    int64_t xs[kTaps], ys[kTaps];
    for (int t = 0; t < kTaps; ++t) {
        xs[t] = tx.first + t;
        ys[t] = ty.first + t;
    }
    if (tx.first < 0 || tx.first + kTaps > v.width || ty.first < 0 || ty.first + kTaps > v.height) {
        // Beyond the picture the edge pixel stands in (its coverage is the rim's business).
        for (int t = 0; t < kTaps; ++t) {
            xs[t] = std::clamp<int64_t>(xs[t], 0, v.width - 1);
            ys[t] = std::clamp<int64_t>(ys[t], 0, v.height - 1);
        }
    }
    Sums s;
    for (int j = 0; j < kTaps; ++j) {
        const uint32_t* row = v.pixels + ys[j] * int64_t{v.width};
        for (int i = 0; i < kTaps; ++i) {
            AddPixel<kAlpha>(s, row[xs[i]], uint64_t{tx.w[i]} * ty.w[j], v.key, dec);
        }
    }
    return s;
}

// The taps a box of this side needs: 2 for one pixel (bilinear), else 3 or 4 (ChooseSmoothLevel
// keeps it below three).
constexpr int TapsFor(int64_t box) { return box == kOne ? 2 : box < 2 * kOne ? 3 : 4; }

template <PictureAlpha kAlpha>
Sums BoxSums(const LevelView& v, int64_t cx16, int64_t cy16, int64_t box, uint64_t inverse, const uint16_t* dec) {
    const int64_t px = cx16 - box / 2, py = cy16 - box / 2;
    switch (TapsFor(box)) {
    case 2: return SumTaps<2, kAlpha>(v, TapsOf<2>(px, box, inverse), TapsOf<2>(py, box, inverse), dec);
    case 3: return SumTaps<3, kAlpha>(v, TapsOf<3>(px, box, inverse), TapsOf<3>(py, box, inverse), dec);
    default: return SumTaps<4, kAlpha>(v, TapsOf<4>(px, box, inverse), TapsOf<4>(py, box, inverse), dec);
    }
}

// The premultiplied pixel of the sums and the coverage.
template <PictureAlpha kAlpha>
inline uint32_t PixelOf(const Sums& s, int64_t coverage, const uint8_t* enc) {
    constexpr int kTotal = 2 * kWeightBits;
    uint32_t alpha = 255, r, g, b;
    if constexpr (kAlpha == PictureAlpha::Opaque) {
        constexpr uint64_t kRound = uint64_t{1} << (kTotal - 1);
        r = enc[((s.r + kRound) >> kTotal) >> 4];
        g = enc[((s.g + kRound) >> kTotal) >> 4];
        b = enc[((s.b + kRound) >> kTotal) >> 4];
    } else {
        if (s.a == 0) {
            return 0;
        }
        alpha = static_cast<uint32_t>((s.a + (uint64_t{1} << (kTotal - 1))) >> kTotal);
        r = enc[((s.r + s.a / 2) / s.a) >> 4];
        g = enc[((s.g + s.a / 2) / s.a) >> 4];
        b = enc[((s.b + s.a / 2) / s.a) >> 4];
    }
    if (coverage != kOne) {
        alpha = static_cast<uint32_t>((alpha * coverage + kHalf) >> 16);
    }
    if (alpha == 255) {
        return 0xFF000000u | r << 16 | g << 8 | b;
    }
    if (alpha == 0) {
        return 0;
    }
    return alpha << 24 | Div255(r * alpha) << 16 | Div255(g * alpha) << 8 | Div255(b * alpha);
}

// One pixel by the general way: clamped at the level's edges, with the rim's coverage.
template <PictureAlpha kAlpha>
inline uint32_t GeneralPixel(const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t sx, int64_t sy) {
    const int64_t coverage = Coverage(g, sx, sy);
    if (coverage == 0) {
        return 0;
    }
    return PixelOf<kAlpha>(BoxSums<kAlpha>(v, sx >> v.shift, sy >> v.shift, r.box, r.inverse, r.dec), coverage, r.enc);
}

template <PictureAlpha kAlpha>
void SampleRunAs(const TurnGeometry& g, const LevelView& v, int64_t rowU, int64_t rowV, const int64_t* columnU,
                 const int64_t* columnV, int32_t count, uint32_t* out) {
    const RunSetup r(g);
    for (int32_t i = 0; i < count; ++i) {
        out[i] = GeneralPixel<kAlpha>(g, v, r, r.originX + ((columnU[i] + rowU) >> 16),
                                      r.originY + ((columnV[i] + rowV) >> 16));
    }
}

} // namespace

template <PictureAlpha kAlpha>
uint32_t GeneralPixelOf(const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t sx, int64_t sy) {
    return GeneralPixel<kAlpha>(g, v, r, sx, sy);
}
template uint32_t GeneralPixelOf<PictureAlpha::Opaque>(const TurnGeometry&, const LevelView&, const RunSetup&, int64_t,
                                                       int64_t);
template uint32_t GeneralPixelOf<PictureAlpha::ColourKey>(const TurnGeometry&, const LevelView&, const RunSetup&,
                                                          int64_t, int64_t);
template uint32_t GeneralPixelOf<PictureAlpha::Straight>(const TurnGeometry&, const LevelView&, const RunSetup&,
                                                         int64_t, int64_t);

namespace {

// The run of an opaque picture with a box of kTaps pixels a side (2: bilinear): pixels whose
// box lies inside the level and whose coverage is whole take the short way, straight through
// one pointer, the others the general one. The same arithmetic either way.
template <int kTaps>
void SampleOpaqueRun(const TurnGeometry& g, const LevelView& v, int64_t rowU, int64_t rowV, const int64_t* columnU,
                     const int64_t* columnV, int32_t count, uint32_t* out, bool avx2) {
    // Whole coverage: at least one screen pixel from every edge. A picture less than two
    // screen pixels across has none anywhere, nor a box inside a level narrower than it.
    const int64_t nearX = g.acrossX.near16, nearY = g.acrossY.near16;
    const int64_t spanX = (int64_t{g.width} << 16) - 2 * nearX, spanY = (int64_t{g.height} << 16) - 2 * nearY;
    if (spanX < 0 || spanY < 0 || v.width < kTaps || v.height < kTaps) {
        return SampleRunAs<PictureAlpha::Opaque>(g, v, rowU, rowV, columnU, columnV, count, out);
    }
    const RunSetup r(g);
    // Eight at a time where the processor can; the rest here, the same pixels either way.
    const int32_t done = avx2 ? SampleGroupsAvx2(kTaps, g, v, r, rowU, rowV, columnU, columnV, count, out) : 0;
    const uint64_t lastX = static_cast<uint64_t>(v.width - kTaps), lastY = static_cast<uint64_t>(v.height - kTaps);
    constexpr uint64_t kRound = uint64_t{1} << (2 * kWeightBits - 1);
    for (int32_t i = done; i < count; ++i) {
        const int64_t sx = r.originX + ((columnU[i] + rowU) >> 16);
        const int64_t sy = r.originY + ((columnV[i] + rowV) >> 16);
        const int64_t px = (sx >> v.shift) - r.box / 2, py = (sy >> v.shift) - r.box / 2;
        // Unsigned, so one comparison rejects both sides.
        if (static_cast<uint64_t>(sx - nearX) > static_cast<uint64_t>(spanX) ||
            static_cast<uint64_t>(sy - nearY) > static_cast<uint64_t>(spanY) ||
            static_cast<uint64_t>(px >> 16) > lastX || static_cast<uint64_t>(py >> 16) > lastY) {
            out[i] = GeneralPixel<PictureAlpha::Opaque>(g, v, r, sx, sy);
            continue;
        }
        const Sums s = SumInside<kTaps>(v, TapsOf<kTaps>(px, r.box, r.inverse), TapsOf<kTaps>(py, r.box, r.inverse), r.dec);
        out[i] = 0xFF000000u | uint32_t{r.enc[(s.r + kRound) >> (2 * kWeightBits + 4)]} << 16 |
                 uint32_t{r.enc[(s.g + kRound) >> (2 * kWeightBits + 4)]} << 8 |
                 r.enc[(s.b + kRound) >> (2 * kWeightBits + 4)];
    }
}

// The run of a keyed or straight-alpha level: eight at a time where the processor can, the
// rest by the portable loop, the same pixels either way.
template <int kTaps, PictureAlpha kAlpha>
void SampleSeeThroughRun(const TurnGeometry& g, const LevelView& v, int64_t rowU, int64_t rowV,
                         const int64_t* columnU, const int64_t* columnV, int32_t count, uint32_t* out, bool avx2) {
    // As for an opaque run: the groups need pixels of whole coverage and boxes inside.
    const int64_t spanX = (int64_t{g.width} << 16) - 2 * g.acrossX.near16;
    const int64_t spanY = (int64_t{g.height} << 16) - 2 * g.acrossY.near16;
    int32_t done = 0;
    if (avx2 && spanX >= 0 && spanY >= 0 && v.width >= kTaps && v.height >= kTaps) {
        done = SampleGroupsAvx2(kTaps, g, v, RunSetup(g), rowU, rowV, columnU, columnV, count, out);
    }
    SampleRunAs<kAlpha>(g, v, rowU, rowV, columnU + done, columnV + done, count - done, out + done);
}

template <PictureAlpha kAlpha>
void SampleSeeThroughRun(const TurnGeometry& g, const LevelView& v, int64_t rowU, int64_t rowV,
                         const int64_t* columnU, const int64_t* columnV, int32_t count, uint32_t* out, bool avx2) {
    switch (TapsFor(g.chosen.box16)) {
    case 2: return SampleSeeThroughRun<2, kAlpha>(g, v, rowU, rowV, columnU, columnV, count, out, avx2);
    case 3: return SampleSeeThroughRun<3, kAlpha>(g, v, rowU, rowV, columnU, columnV, count, out, avx2);
    default: return SampleSeeThroughRun<4, kAlpha>(g, v, rowU, rowV, columnU, columnV, count, out, avx2);
    }
}

} // namespace

void SampleRun(const TurnGeometry& g, const LevelView& level, int64_t rowU, int64_t rowV, const int64_t* columnU,
               const int64_t* columnV, int32_t count, uint32_t* out, bool avx2) {
    switch (level.alpha) {
    case PictureAlpha::Opaque:
        switch (TapsFor(g.chosen.box16)) {
        case 2: return SampleOpaqueRun<2>(g, level, rowU, rowV, columnU, columnV, count, out, avx2);
        case 3: return SampleOpaqueRun<3>(g, level, rowU, rowV, columnU, columnV, count, out, avx2);
        default: return SampleOpaqueRun<4>(g, level, rowU, rowV, columnU, columnV, count, out, avx2);
        }
    case PictureAlpha::ColourKey:
        return SampleSeeThroughRun<PictureAlpha::ColourKey>(g, level, rowU, rowV, columnU, columnV, count, out, avx2);
    case PictureAlpha::Straight:
        return SampleSeeThroughRun<PictureAlpha::Straight>(g, level, rowU, rowV, columnU, columnV, count, out, avx2);
    }
}

} // namespace swivex::smooth
