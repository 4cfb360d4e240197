#pragma once
// How far a photo leans: the angle that makes its horizon level and its walls upright,
// suggested from the picture itself. Standard library only.

#include <optional>

#include "core/pixels.h"

namespace swivex {

// The largest lean LevelAngle looks for, either way, in degrees.
inline constexpr double kMaxLevelDegrees = 20;

// The angle (degrees, counter-clockwise positive, as the control turns) that levels the
// picture: its strongest straight edges within kMaxLevelDegrees of horizontal or vertical
// become horizontal or vertical. Edges are found on a copy at most 1024 pixels across: each
// pixel's brightness gradient votes for the direction of the edge through it, weighed by the
// gradient's strength, and the best-supported lean wins. Nothing when the picture shows no
// edge that stands out (a plain or noisy picture). Colour as sRGB, the fourth byte ignored.
std::optional<double> LevelAngle(const PixelBuffer32& picture);

} // namespace swivex
