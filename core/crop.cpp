#include "core/crop.h"

#include <cmath>

#include "core/rotation.h"

namespace swivex {

namespace {

// Slack for the closed form's own rounding: at the quarter turns the extended cosine is about
// 1e-20, not 0, and a side of exactly h must not come out as h - 1.
constexpr long double kRoundingSlack = 1e-9L;

// The turn's exact rule for one turned position (x, y upwards, from the turning point): whether
// it samples the picture and lies in the turned bitmap.
struct TurnRule {
    int64_t sin16 = 0, cos16 = 0;
    int64_t width = 0, height = 0;
    int64_t firstX = 0, firstY = 0; // (x, y) of turned column 0, row 0 from the bottom
    int64_t turnedWidth = 0, turnedHeight = 0;

    bool Inside(int64_t x, int64_t y) const {
        const int64_t column = x - firstX, row = y - firstY;
        if (column < 0 || column >= turnedWidth || row < 0 || row >= turnedHeight) {
            return false;
        }
        // Arithmetic shifts: the floor, as the sampling pass takes it.
        const int64_t sx = ((x * cos16 - y * sin16) >> 16) + width / 2;
        const int64_t sy = ((x * sin16 + y * cos16) >> 16) + height / 2;
        return sx >= 0 && sx < width && sy >= 0 && sy < height;
    }
    // The in-picture positions form a convex polygon's lattice points (every condition is
    // linear), so a rectangle of them lies inside when its corners do.
    bool Holds(int64_t x0, int64_t y0, int64_t columns, int64_t rows) const {
        const int64_t x1 = x0 + columns - 1, y1 = y0 + rows - 1;
        return Inside(x0, y0) && Inside(x1, y0) && Inside(x0, y1) && Inside(x1, y1);
    }
};

} // namespace

CropExtent CropExtentOf(int32_t width, int32_t height, long double angleDegrees) {
    if (width <= 0 || height <= 0 || !std::isfinite(angleDegrees)) {
        return {};
    }
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    const long double c = std::fabs(f.cosTheta), s = std::fabs(f.sinTheta);
    const long double w = width, h = height;
    const long double k = std::fmin(w / (w * c + h * s), h / (w * s + h * c));
    return {k * w, k * h};
}

TRect CropRect(int32_t width, int32_t height, long double angleDegrees) {
    const CropExtent extent = CropExtentOf(width, height, angleDegrees);
    if (extent.width <= 0 || extent.height <= 0) {
        return {};
    }
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    const RotatedSize turned = ComputeRotatedSize(width, height, f.sin16, f.cos16);
    if (turned.width == 0 || turned.height == 0) {
        return {};
    }
    const CentreOffsets centre = RotatedCentre(turned.width, turned.height, f.normalizedDegrees);
    TurnRule rule;
    rule.sin16 = f.sin16;
    rule.cos16 = f.cos16;
    rule.width = width;
    rule.height = height;
    rule.firstX = -(turned.width - 1 - centre.hx);
    rule.firstY = -(turned.height - 1 - centre.hy);
    rule.turnedWidth = turned.width;
    rule.turnedHeight = turned.height;

    // The picture's middle, (w mod 2) / 2 and (h mod 2) / 2 from the turning point, carried into
    // turned positions by the inverse turn.
    const long double mx = (width % 2) / 2.0L, my = (height % 2) / 2.0L;
    const long double cx = mx * f.cosTheta + my * f.sinTheta;
    const long double cy = -mx * f.sinTheta + my * f.cosTheta;

    // The closed form's whole pixels first; then a pixel less at a time on the side that fills
    // more of its closed-form length, so the proportions stay, until the rule admits the
    // rectangle near the middle.
    int64_t columns = static_cast<int64_t>(std::floor(extent.width + kRoundingSlack));
    int64_t rows = static_cast<int64_t>(std::floor(extent.height + kRoundingSlack));
    while (columns > 0 && rows > 0) {
        const auto x0 = static_cast<int64_t>(std::nearbyint(cx - (columns - 1) / 2.0L));
        const auto y0 = static_cast<int64_t>(std::nearbyint(cy - (rows - 1) / 2.0L));
        for (const int64_t dy : {0, -1, 1}) {
            for (const int64_t dx : {0, -1, 1}) {
                if (rule.Holds(x0 + dx, y0 + dy, columns, rows)) {
                    // Turned column x - firstX; row from the top NH - 1 - (y - firstY).
                    const int64_t left = x0 + dx - rule.firstX;
                    const int64_t top = turned.height - 1 - (y0 + dy + rows - 1 - rule.firstY);
                    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + columns),
                            static_cast<int32_t>(top + rows)};
                }
            }
        }
        if (columns / extent.width >= rows / extent.height) {
            --columns;
        } else {
            --rows;
        }
    }
    return {};
}

} // namespace swivex
