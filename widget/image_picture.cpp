#include "widget/image_picture.h"

#include <QPainter>

#include "platform/codecs/picture_size.h"
#include "platform/graphics/bitmap_size.h"
#include "platform/graphics/color.h"

namespace swivex {

std::unique_ptr<TBitmap> BitmapOfImage(const QImage& image, const QColor& background) {
    if (image.isNull()) {
        return nullptr;
    }
    // The control's own limit: a picture it cannot turn is refused before any copy is made.
    CheckPictureSize(image.width(), image.height());
    QImage rgb;
    if (image.hasAlphaChannel()) {
        rgb = QImage(image.size(), QImage::Format_RGB32);
        rgb.fill(background.rgb());
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    } else {
        rgb = image.convertToFormat(QImage::Format_RGB32);
    }
    PixelBuffer32 px;
    px.width = rgb.width();
    px.height = rgb.height();
    px.pixels = AllocatePixels(px.width, px.height);
    // Bitmaps keep their bottom row first; Qt's fourth byte (0xFF) is not carried over.
    for (int32_t y = 0; y < px.height; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(rgb.constScanLine(px.height - 1 - y));
        uint32_t* to = &px.at(0, y);
        for (int32_t x = 0; x < px.width; ++x) {
            to[x] = from[x] & 0x00FFFFFFu;
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

// QRgb is 0xAARRGGBB, the layout of a stored pixel.
TColor ColorOfQColor(const QColor& color) { return ColorFromPixel(color.rgb()); }

QColor QColorOfColor(TColor color) { return QColor::fromRgb(0xFF000000u | PixelFromColor(color)); }

} // namespace swivex
