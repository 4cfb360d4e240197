#pragma once
// Placement of a turned picture in its control: destination rectangle and clip outline.
// Pure arithmetic, standard library only; the control's GetDestRect and
// CalcOutlineRegion feed it their state.

#include <array>
#include <cstdint>
#include <span>

#include "core/geometry.h"

namespace swivex {

// a * b / c with a 64-bit product, rounded to nearest with exact halves away from zero.
// Returns -1 when c is 0 or the quotient does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

void OffsetRect(TRect& r, int32_t dx, int32_t dy);

struct DisplayFlags {
    bool stretch = false;
    bool proportional = false;
    bool center = false;
    bool uniqueSize = true;
};

struct DestRectInput {
    DisplayFlags flags;
    int32_t diagonalSize = 0; // the picture's diagonal in whole pixels, 0 without a picture
    int32_t turnedWidth = 0;
    int32_t turnedHeight = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
};

// Where the turned bitmap is drawn, in control coordinates; may reach beyond the control.
TRect ComputeDestRect(const DestRectInput& in);

// Single-precision world transform record; the cross terms are 0 in every use and ignored.
struct TPointTransform {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

struct RotationFrame {
    long double angleDegrees = 0; // the control's Angle, not normalised
    int32_t turnedWidth = 0;
    int32_t turnedHeight = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
};

// Moves points from picture coordinates into turned-bitmap coordinates (screen axes),
// rounding to nearest with ties to even.
void MapToRotated(std::span<TPoint> points, const RotationFrame& frame);

// x' = nearest(x * M11 + Dx), y' = nearest(y * M22 + Dy), evaluated in extended precision.
void ScaleAndOffset(std::span<TPoint> points, const TPointTransform& t);

// The transform that follows the stretch of the turned bitmap into destRect, offset to the
// parent's device coordinates by the control's position (left, top).
TPointTransform OutlineTransform(const TRect& destRect, int32_t turnedWidth, int32_t turnedHeight,
                                 int32_t left, int32_t top);

struct OutlineInput {
    RotationFrame frame;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    TRect destRect;
    int32_t left = 0;
    int32_t top = 0;
};

// The four corners of the source (top-left, top-right, bottom-right, bottom-left), turned and
// placed on the parent's surface: the polygon the clip region is made from.
// Needs turnedWidth and turnedHeight of at least 1.
std::array<TPoint, 4> OutlinePoints(const OutlineInput& in);

} // namespace swivex
