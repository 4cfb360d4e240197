#pragma once
// What the smooth turn's parts share: its fixed-point geometry and the sampling of a run.
// Standard library only.

#include <cstdint>

#include "core/smooth_turn.h"

namespace swivex::smooth {

inline constexpr int64_t kOne = 65536;  // 1.0 in 16.16
inline constexpr int64_t kHalf = 32768; // 0.5
// A level is left for the next smaller one once the box there would still be this wide
// (16.16 level pixels): the box spans 1.5 to 3 pixels of the level it uses. Narrower boxes
// on coarser levels blur a turned footprint visibly (the halvings' grid does not turn with
// it): a span of 1.25 to 2.5 measured about 10 dB further from the reference between the
// halvings.
inline constexpr int64_t kLevelBox16 = kOne * 3 / 2;
// Axis weights are counted in 1/4096.
inline constexpr int kWeightBits = 12;

const uint16_t* DecodeTable();
const uint8_t* EncodeTable();

// How far one screen pixel reaches across a pair of opposite edges of the picture: in
// picture pixels (16.16, rounded up, at least one unit) and its inverse, screen pixels per
// picture pixel (32.32, at most 2^16). A distance d16 from such an edge, in picture pixels,
// is (d16 * screenPer32) >> 32 screen pixels (16.16) measured along the edge's normal.
struct EdgeScale {
    int64_t near16 = kOne;
    int64_t screenPer32 = int64_t{1} << 32;
};

// The scale across the edges whose picture coordinate changes by along16 * NW / destWidth per
// screen column and across16 * NH / destHeight per screen row (along16, across16: the turn's
// factors, 16.16), from integers alone.
EdgeScale ScaleAcrossEdges(int64_t along16, int64_t across16, int32_t turnedWidth, int32_t turnedHeight,
                           int32_t destWidth, int32_t destHeight);

// The placement of one smooth turn: the nearest-pixel turn's frame and factors, the
// footprint and the rim's scales.
struct TurnGeometry {
    int32_t width = 0, height = 0;             // the picture
    int32_t turnedWidth = 0, turnedHeight = 0; // NW x NH; 0 for an empty turn
    TRect part;                                // the part of NW x NH stretched into the destination
    bool wholeCoverage = false;                // a part within the picture: no rim, every pixel opaque
    int32_t destWidth = 0, destHeight = 0;
    int32_t sin16 = 0, cos16 = 0;
    int64_t perPixel16 = kOne; // picture pixels per screen pixel, the larger of the two stretches
    EdgeScale acrossX;         // across the edges x = 0 and x = w
    EdgeScale acrossY;         // across y = 0 and y = h
    SmoothLevel chosen;
};
TurnGeometry PlanGeometry(const PixelBuffer32& picture, long double angleDegrees, const StretchTarget& target,
                          int32_t levels);

// The turned position of destination column i (X, relative to the frame's centre, pixel i
// covering [i, i + 1) of the destination) and of row j from the top (Y, upwards), 16.16: the
// centre of the destination pixel taken through the stretch of the part. The picture's centre
// lies at 0.
int64_t TurnedX16(const TurnGeometry& g, int32_t column);
int64_t TurnedY16(const TurnGeometry& g, int32_t row);

// The pixels the box is averaged from: the picture itself or one of its halvings.
struct LevelView {
    const uint32_t* pixels = nullptr; // bottom row first
    int32_t width = 0, height = 0;
    int32_t shift = 0; // the level: picture coordinates >> shift are the level's
    PictureAlpha alpha = PictureAlpha::Opaque;
    uint32_t key = 0;
};
LevelView ViewOf(const SmoothPicture& picture, const SmoothPyramid& pyramid, int32_t level);

// What every pixel of a run shares: the tables, the box and the picture's centre, where the
// turned position 0 lands (16.16 picture pixels, pixel k covering [k, k + 1)).
struct RunSetup {
    explicit RunSetup(const TurnGeometry& g)
        : box(g.chosen.box16), inverse((uint64_t{1} << 32) / static_cast<uint64_t>(box)),
          originX(int64_t{g.width} * kHalf), originY(int64_t{g.height} * kHalf) {}
    const uint16_t* dec = DecodeTable();
    const uint8_t* enc = EncodeTable();
    int64_t box;
    uint64_t inverse;
    int64_t originX, originY;
};

// Writes count pixels of one destination row: pixel i at the turned sums
// (columnU[i] + rowU) >> 16 and (columnV[i] + rowV) >> 16. avx2: the processor has AVX2 and
// the caller lets it be used.
void SampleRun(const TurnGeometry& g, const LevelView& level, int64_t rowU, int64_t rowV, const int64_t* columnU,
               const int64_t* columnV, int32_t count, uint32_t* out, bool avx2);

// A pixel of a level whose pixels say what is see-through as kAlpha does (its LevelView's
// alpha), the general way: the box clamped at the level's edges, the rim's coverage.
template <PictureAlpha kAlpha>
uint32_t GeneralPixelOf(const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t sx, int64_t sy);

// The run of a picture whose box is `taps` pixels a side (2, 3 or 4), at least two screen
// pixels across and `taps` pixels of the level each way: whole groups of eight pixels from
// the first, with AVX2, the same pixels as the portable loop, for every kind of level
// (v.alpha). Returns how many it wrote (a multiple of eight; 0 when the run's sums leave the
// range it works in).
int32_t SampleGroupsAvx2(int taps, const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t rowU,
                         int64_t rowV, const int64_t* columnU, const int64_t* columnV, int32_t count, uint32_t* out);

} // namespace swivex::smooth
