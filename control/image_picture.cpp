#include "control/image_picture.h"

#include <algorithm>

#include "platform/codecs/picture_size.h"
#include "platform/errors.h"
#include "platform/graphics/color.h"

namespace swivex {

namespace {

// An opaque image's fourth byte (0xFF) is not carried over: the fourth byte of a bitmap
// without AlphaFormat afDefined is no alpha.
constexpr uint32_t kColourBytes = 0x00FFFFFFu;

// Qt reports a failed allocation with a null image; here it becomes the platform's error.
void RequireImage(const QImage& image, const PixelBuffer32& px) {
    if (image.isNull()) {
        throw EOutOfMemory(px.width, px.height);
    }
}

} // namespace

std::unique_ptr<TBitmap> BitmapOfImage(const QImage& image) {
    if (image.isNull()) {
        return nullptr;
    }
    // The control's own limit: a picture it cannot turn is refused before any copy is made.
    PixelBuffer32 px;
    px.pixels = AllocatePicturePixels(image.width(), image.height());
    px.width = image.width();
    px.height = image.height();
    const bool alpha = image.hasAlphaChannel();
    // QRgb's layout is a stored pixel's; Qt's rows are top first, a bitmap's bottom first.
    const QImage converted = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    RequireImage(converted, px);
    const uint32_t keep = alpha ? 0xFFFFFFFFu : kColourBytes;
    for (int32_t y = 0; y < px.height; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(converted.constScanLine(px.height - 1 - y));
        std::transform(from, from + px.width, &px.at(0, y), [keep](uint32_t pixel) { return pixel & keep; });
    }
    std::unique_ptr<TBitmap> bitmap = TBitmap::FromPixels(std::move(px));
    if (alpha) {
        bitmap->SetAlphaFormat(afDefined);
    }
    return bitmap;
}

// QRgb is 0xAARRGGBB, the layout of a stored pixel.
TColor ColorOfQColor(const QColor& color) { return ColorFromPixel(color.rgb()); }

QColor QColorOfColor(TColor color) { return QColor::fromRgb(0xFF000000u | PixelFromColor(color)); }

} // namespace swivex
