#pragma once
// Fixtures for the widget tests: a picture made in code in both forms (a QImage for the
// widget, a bitmap for the control, built independently), and what each one paints.

#include <QImage>
#include <QString>

#include <memory>
#include <string>

#include "control/swivex.h"
#include "tests/control/swivex_fixtures.h"
#include "tests/core/reference_rotation.h"
#include "widget/swivex_widget.h"

namespace swivex::test {

// A pattern in which every pixel differs from its neighbours, so a pixel taken from the
// wrong place shows; its bottom-left pixel, the bitmap's transparent colour, is repeated
// inside the picture.
inline uint32_t PatternPixel(int32_t x, int32_t y, int32_t h) {
    if ((x == 0 && y == h - 1) || (x % 7 == 3 && y % 5 == 2)) {
        return 0x203040u;
    }
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 | static_cast<uint32_t>((x * 5 + y * 29) & 0xFF) << 8 |
           static_cast<uint32_t>((x * y + 91) & 0xFF);
}

inline QImage PatternImage(int32_t w, int32_t h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            image.setPixel(x, y, 0xFF000000u | PatternPixel(x, y, h));
        }
    }
    return image;
}

inline std::unique_ptr<TBitmap> PatternBitmap(int32_t w, int32_t h) {
    PixelBuffer32 px;
    px.width = w;
    px.height = h;
    px.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            px.at(x, h - 1 - y) = PatternPixel(x, y, h);
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

struct Look {
    long double angle = 0;
    bool stretch = false, proportional = false, center = false, uniqueSize = true, transparent = false;
    bool smooth = false;
    bool cropCorners = false;
};

inline void Apply(SwivexWidget& w, const Look& look) {
    w.setStretch(look.stretch);
    w.setProportional(look.proportional);
    w.setCenter(look.center);
    w.setUniqueSize(look.uniqueSize);
    w.setTransparent(look.transparent);
    w.setSmooth(look.smooth);
    w.setCropCorners(look.cropCorners);
    w.setExactAngle(look.angle);
}

inline void Apply(TSwivex& s, const Look& look) {
    s.SetStretch(look.stretch);
    s.SetProportional(look.proportional);
    s.SetCenter(look.center);
    s.SetUniqueSize(look.uniqueSize);
    s.SetTransparent(look.transparent);
    s.SetSmooth(look.smooth);
    s.SetCropCorners(look.cropCorners);
    s.SetAngle(look.angle);
}

// What the widget shows over a white background, at its size.
inline QImage ShownPixels(SwivexWidget& w) {
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// What a TSwivex paints on a white parent of the given size, covering it.
template <class Setup>
QImage ControlPixels(int32_t width, int32_t height, Setup&& setup) {
    Surface parent(width, height);
    TSwivex s(nullptr);
    s.SetParent(&parent);
    s.SetBounds(0, 0, width, height);
    setup(s);
    const QImage image = parent.Paint()->ToQImage();
    s.SetParent(nullptr);
    return image;
}

// The first pixel where two pictures differ ("x,y: a vs b"), or "" when they are equal.
inline std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y) & 0xFFFFFFu, pb = b.pixel(x, y) & 0xFFFFFFu;
            if (pa != pb) {
                return QString("%1,%2: %3 vs %4").arg(x).arg(y).arg(pa, 6, 16, QChar('0')).arg(pb, 6, 16, QChar('0')).toStdString();
            }
        }
    }
    return "";
}

// The same with alpha compared too, both taken as straight ARGB32.
inline std::string FirstArgbDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    const QImage sa = a.convertToFormat(QImage::Format_ARGB32), sb = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (sa.pixel(x, y) != sb.pixel(x, y)) {
                return QString("%1,%2: %3 vs %4").arg(x).arg(y).arg(sa.pixel(x, y), 8, 16, QChar('0')).arg(sb.pixel(x, y), 8, 16, QChar('0')).toStdString();
            }
        }
    }
    return "";
}

// The pattern picture of w x h turned by angle at full size as the nearest turn shows it:
// opaque where a pixel samples the picture, see-through elsewhere.
inline QImage TurnedPattern(int32_t w, int32_t h, long double angle) {
    const PixelBuffer32 turned = reference::RotatePixels(PatternBitmap(w, h)->Pixels(), angle, 0);
    const PixelBuffer32 inside = reference::TurnedInside(w, h, angle);
    QImage image(turned.width, turned.height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < turned.height; ++y) {
        for (int32_t x = 0; x < turned.width; ++x) {
            const int32_t row = turned.height - 1 - y;
            image.setPixel(x, y, inside.at(x, row) ? 0xFF000000u | turned.at(x, row) : 0u);
        }
    }
    return image;
}

inline QString FixturePath(const char* relative) {
    return QStringLiteral(SWIVEX_SOURCE_DIR "/") + QString::fromUtf8(relative);
}

} // namespace swivex::test
