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

// The placement of one smooth turn: the nearest-pixel turn's sizes and sums, and the footprint.
struct TurnGeometry {
    int32_t width = 0, height = 0;             // the picture
    int32_t turnedWidth = 0, turnedHeight = 0; // NW x NH; 0 for an empty turn
    int32_t destWidth = 0, destHeight = 0;
    int32_t firstX = 0, firstY = 0; // the turned pixel (0, 0) relative to the turning point
    int32_t sin16 = 0, cos16 = 0;
    int64_t perPixel16 = kOne;         // picture pixels per screen pixel
    int64_t screenPerPicture16 = kOne; // its inverse
    SmoothLevel chosen;
};
TurnGeometry PlanGeometry(const PixelBuffer32& picture, long double angleDegrees, const StretchTarget& target,
                          int32_t levels);

// The turned position of destination column i (X, relative to the turning point, pixel
// centres on whole numbers) and of row j from the top (Y, upwards), 16.16: the centre of the
// destination pixel taken through the stretch.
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

inline uint32_t AlphaOf(uint32_t pixel, PictureAlpha alpha, uint32_t key) {
    switch (alpha) {
    case PictureAlpha::Opaque:
        return 255;
    case PictureAlpha::ColourKey:
        return (pixel & 0x00FFFFFFu) == (key & 0x00FFFFFFu) ? 0 : 255;
    case PictureAlpha::Straight:
        break;
    }
    return pixel >> 24;
}

// What every pixel of a run shares: the tables, the box and the picture's turning point.
struct RunSetup {
    explicit RunSetup(const TurnGeometry& g)
        : box(g.chosen.box16), inverse((uint64_t{1} << 32) / static_cast<uint64_t>(box)),
          originX((int64_t{g.width / 2} << 16) + kHalf), originY((int64_t{g.height / 2} << 16) + kHalf) {}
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

// An opaque pixel the general way: the box clamped at the level's edges, the rim's coverage.
uint32_t GeneralOpaquePixel(const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t sx, int64_t sy);

// The run of an opaque picture whose box is `taps` pixels a side (2, 3 or 4), at least two
// screen pixels across and `taps` pixels of the level each way: whole groups of eight pixels
// from the first, with AVX2, the same pixels as the portable loop. Returns how many it wrote
// (a multiple of eight; 0 when the run's sums leave the range it works in).
int32_t SampleOpaqueGroupsAvx2(int taps, const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t rowU,
                               int64_t rowV, const int64_t* columnU, const int64_t* columnV, int32_t count,
                               uint32_t* out);

} // namespace swivex::smooth
