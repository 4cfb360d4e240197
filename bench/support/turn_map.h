#pragma once
// The continuous map of a stretched turn, for measuring against it: a point of the destination
// rectangle (x right, y down from its top-left corner; pixel i covers [i, i + 1)) to the point
// of the picture it shows (x right, y up from the picture's bottom edge, as PixelBuffer32 holds
// rows): the nearest-pixel turn's frame (its turned size stretched over the destination) with
// the picture's centre at its centre. The smooth turn averages this map, so a peer given the
// same map draws the same turn; the nearest-pixel turn samples it moved by less than a
// picture pixel (see smooth_quality.cpp).

#include <QTransform>

#include <cstdint>

#include "core/rotation.h"

namespace swivex {

// sx = ax * xd + bx * yd + cx, syFromBottom = ay * xd + by * yd + cy.
struct TurnMap {
    double ax = 1, bx = 0, cx = 0;
    double ay = 0, by = -1, cy = 0;
    RotatedSize turned;
};

// The map of a width x height picture turned by angleDegrees and its turned size stretched
// into destWidth x destHeight.
inline TurnMap MakeTurnMap(int32_t width, int32_t height, long double angleDegrees, int32_t destWidth,
                           int32_t destHeight) {
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    const RotatedSize n = ComputeRotatedSize(width, height, f.sin16, f.cos16);
    const double cosA = f.cos16 / 65536.0, sinA = f.sin16 / 65536.0;
    const double perX = double(n.width) / destWidth, perY = double(n.height) / destHeight;
    // Turned X = perX * xd + x0 and Y = -perY * yd + y0, from the frame's centre.
    const double x0 = -n.width / 2.0, y0 = n.height / 2.0;
    TurnMap m;
    m.ax = cosA * perX;
    m.bx = sinA * perY;
    m.cx = width / 2.0 + cosA * x0 - sinA * y0;
    m.ay = sinA * perX;
    m.by = -cosA * perY;
    m.cy = height / 2.0 + sinA * x0 + cosA * y0;
    m.turned = n;
    return m;
}

// The painter transform that draws the picture as a top-down QImage (height rows) so that
// destination point (xd, yd) lands on device point (xd + left, yd + top).
inline QTransform PictureToDevice(const TurnMap& m, int32_t height, double left, double top) {
    // Device to image, then inverted: image y = height - syFromBottom.
    const QTransform deviceToImage(m.ax, -m.ay, m.bx, -m.by, m.cx - m.ax * left - m.bx * top,
                                   height - m.cy + m.ay * left + m.by * top);
    return deviceToImage.inverted();
}

} // namespace swivex
