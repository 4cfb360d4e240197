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

TColor ColorOfQColor(const QColor& color) {
    const QRgb rgb = color.rgb();
    return static_cast<TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

QColor QColorOfColor(TColor color) {
    const auto rgb = static_cast<uint32_t>(ColorToRGB(color));
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

} // namespace swivex
