#include "core/straighten.h"

#include <cmath>
#include <numbers>

#include "core/rotation.h"

namespace swivex {

namespace {

constexpr long double kDegreesPerRadian = 180.0L / std::numbers::pi_v<long double>;

// The turn's factors and the two centres it turns about, as MapToRotated has them.
struct TurnAbout {
    FixedRotation f;
    PointF turned;  // the turning point in the turned picture
    PointF picture; // the turning point in the picture
};

std::optional<TurnAbout> TurnOf(const ShownTurn& view) {
    if (view.dest.Empty() || view.shown.Empty() || !std::isfinite(view.frame.angleDegrees)) {
        return std::nullopt;
    }
    TurnAbout t;
    t.f = ComputeFixedRotation(view.frame.angleDegrees);
    const CentreOffsets centre =
        RotatedCentre(view.frame.turnedWidth, view.frame.turnedHeight, t.f.normalizedDegrees);
    t.turned = {static_cast<long double>(centre.hx), static_cast<long double>(centre.hy)};
    t.picture = {static_cast<long double>(view.frame.pictureWidth / 2),
                 static_cast<long double>(view.frame.pictureHeight / 2)};
    return t;
}

} // namespace

std::optional<PointF> PicturePointOf(const ShownTurn& view, PointF control) {
    const std::optional<TurnAbout> t = TurnOf(view);
    if (!t) {
        return std::nullopt;
    }
    // The stretch: dest's width shows shown's width (nearest-pixel stretch, RotateStretched).
    const long double tx =
        view.shown.Left + (control.x - view.dest.Left) * view.shown.Width() / view.dest.Width();
    const long double ty =
        view.shown.Top + (control.y - view.dest.Top) * view.shown.Height() / view.dest.Height();
    // MapToRotated's rotation [c -s; s c] undone by its transpose.
    const long double dx = tx - t->turned.x;
    const long double dy = ty - t->turned.y;
    return PointF{t->picture.x + dx * t->f.cosTheta + dy * t->f.sinTheta,
                  t->picture.y - dx * t->f.sinTheta + dy * t->f.cosTheta};
}

std::optional<PointF> ControlPointOf(const ShownTurn& view, PointF picture) {
    const std::optional<TurnAbout> t = TurnOf(view);
    if (!t) {
        return std::nullopt;
    }
    const long double dx = picture.x - t->picture.x;
    const long double dy = picture.y - t->picture.y;
    const long double tx = t->turned.x + dx * t->f.cosTheta - dy * t->f.sinTheta;
    const long double ty = t->turned.y + dx * t->f.sinTheta + dy * t->f.cosTheta;
    return PointF{view.dest.Left + (tx - view.shown.Left) * view.dest.Width() / view.shown.Width(),
                  view.dest.Top + (ty - view.shown.Top) * view.dest.Height() / view.shown.Height()};
}

std::optional<Straightening> StraightenedAngle(PointF a, PointF b, long double currentDegrees) {
    const long double dx = b.x - a.x;
    const long double dy = b.y - a.y;
    if ((dx == 0 && dy == 0) || !std::isfinite(currentDegrees)) {
        return std::nullopt;
    }
    // The line's direction as shown, counter-clockwise from the right (y grows downwards),
    // taken into (-90, 90]: a line has no way along it.
    long double shown =
        std::remainder(std::atan2(-dy, dx) * kDegreesPerRadian + currentDegrees, 180.0L);
    if (shown <= -90) {
        shown += 180;
    }
    if (std::fabs(shown) <= 45) {
        return Straightening{currentDegrees - shown, StraightLine::Level};
    }
    return Straightening{currentDegrees + (shown > 0 ? 90 - shown : -90 - shown),
                         StraightLine::Upright};
}

} // namespace swivex
