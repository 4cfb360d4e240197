#pragma once
// The turned picture on a screen of device pixel ratio d, worked out plainly, in the
// destination rectangle scaled to device pixels (each edge to floor(x * d + 0.5)): at ratio 1
// the reference turn stretched by nearest pixel; at any other ratio each device pixel takes
// the picture pixel under its own centre by the turn's 16.16 rule (reference::
// DeviceCentresWindow), so rims and pixel edges step in single device pixels. An opaque
// picture shows only the pixels whose sample falls inside it, a transparent one loses its
// fill-coloured pixels.

#include <QImage>

#include <cmath>
#include <utility>

#include "control/swivex.h"
#include "core/placement.h"
#include "platform/components/win_control.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"
#include "platform/graphics/rotate_bitmap.h"
#include "platform/pictures/picture.h"
#include "tests/core/reference_rotation.h"

namespace swivex::test {

inline int32_t RatioEdge(int32_t logical, double d) { return static_cast<int32_t>(std::floor(logical * d + 0.5)); }
inline TRect RatioRect(const TRect& r, double d) {
    return {RatioEdge(r.Left, d), RatioEdge(r.Top, d), RatioEdge(r.Right, d), RatioEdge(r.Bottom, d)};
}

// The nearest turn of source by angle (its part, or all of it) in the window of a destination
// rectangle of dest pixels, at ratio d, by the rule above.
inline PixelBuffer32 NearestWindowAtRatio(const PixelBuffer32& source, long double angle, uint32_t fill, TSize dest,
                                          const TRect& window, double d, const TRect& part = {}) {
    if (d != 1.0) {
        return reference::DeviceCentresWindow(source, angle, fill, dest.Width, dest.Height, window, part);
    }
    PixelBuffer32 turned = reference::RotatePixels(source, angle, fill);
    if (!part.Empty()) {
        PixelBuffer32 cropped{part.Width(), part.Height(), AllocatePixels(part.Width(), part.Height())};
        for (int32_t y = 0; y < part.Height(); ++y) {
            for (int32_t x = 0; x < part.Width(); ++x) {
                cropped.at(x, part.Height() - 1 - y) = turned.at(part.Left + x, turned.height - 1 - (part.Top + y));
            }
        }
        turned = std::move(cropped);
    }
    return reference::StretchWindow(turned, dest.Width, dest.Height, window);
}

// What s shows at ratio d on its parent's surface of deviceSize pixels: the picture's
// pixels opaque, everything else see-through (0).
inline QImage ExpectedDevicePixels(TSwivex& s, double d, QSize deviceSize) {
    QImage image(deviceSize, QImage::Format_ARGB32);
    image.fill(0u);
    const TBitmap* source = s.SourceBitmap();
    if (!source || source->Empty()) return image;
    const uint32_t fill = FillPixelOf(source->TransparentColor() & ~kPaletteRelative);
    const TRect dest = RatioRect(s.GetDestRect().Moved(s.Left(), s.Top()), d);
    const TRect bounds = RatioRect({s.Left(), s.Top(), s.Left() + s.Width(), s.Top() + s.Height()}, d);
    const TRect window = dest.Intersected(bounds).Moved(-dest.Left, -dest.Top);
    const TSize size{dest.Width(), dest.Height()};
    const PixelBuffer32 shown = NearestWindowAtRatio(source->Pixels(), s.Angle(), fill, size, window, d);

    // An opaque picture shows exactly the pixels whose sample falls inside it.
    PixelBuffer32 ones{source->Width(), source->Height(), AllocatePixels(source->Width(), source->Height(), 1u)};
    const PixelBuffer32 inside = NearestWindowAtRatio(ones, s.Angle(), 0u, size, window, d);

    for (int32_t j = 0; j < shown.height; ++j) {
        for (int32_t i = 0; i < shown.width; ++i) {
            const int32_t x = dest.Left + window.Left + i, y = dest.Top + window.Top + j;
            const uint32_t p = shown.at(i, shown.height - 1 - j);
            const bool visible = s.Transparent() ? p != fill : inside.at(i, shown.height - 1 - j) != 0;
            if (visible && image.rect().contains(x, y)) image.setPixel(x, y, 0xFF000000u | p);
        }
    }
    return image;
}

// The same for a control at (0, 0) covering its parent, over white.
inline QImage ExpectedDevicePixels(TSwivex& s, double d) {
    const QImage picture = ExpectedDevicePixels(s, d, QSize(RatioEdge(s.Width(), d), RatioEdge(s.Height(), d)));
    QImage image(picture.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0) image.setPixel(x, y, picture.pixel(x, y));
        }
    }
    return image;
}

// Paints parent's children as a surface of ratio d does: onto a white image of the
// parent's size in device pixels.
inline QImage PaintAtRatio(TWinControl& parent, double d) {
    QImage image(RatioEdge(parent.Width(), d), RatioEdge(parent.Height(), d), QImage::Format_RGB32);
    image.setDevicePixelRatio(d);
    image.fill(Qt::white);
    TCanvas canvas(image);
    parent.PaintControls(canvas, parent.ClientRect());
    return image;
}

} // namespace swivex::test
