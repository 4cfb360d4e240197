#include "control/image_picture.h"

#include <algorithm>

#include <QPainter>

#include "platform/codecs/picture_size.h"
#include "platform/errors.h"
#include "platform/graphics/color.h"

namespace swivex {

namespace {

// Qt's fourth byte (0xFF) is not carried over: a bitmap's fourth byte is no alpha.
constexpr uint32_t kColourBytes = 0x00FFFFFFu;

// Qt reports a failed allocation with a null image; here it becomes the platform's error.
void RequireImage(const QImage& image, const PixelBuffer32& px) {
    if (image.isNull()) {
        throw EOutOfMemory(px.width, px.height);
    }
}

// Qt's rows are top first, a bitmap's bottom first.
void SwapRowsInPlace(PixelBuffer32& px) {
    for (int32_t top = 0, bottom = px.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(&px.at(0, top), &px.at(0, top) + px.width, &px.at(0, bottom));
    }
}

} // namespace

std::unique_ptr<TBitmap> BitmapOfImage(const QImage& image, const QColor& background) {
    if (image.isNull()) {
        return nullptr;
    }
    // The control's own limit: a picture it cannot turn is refused before any copy is made.
    PixelBuffer32 px;
    px.pixels = AllocatePicturePixels(image.width(), image.height());
    px.width = image.width();
    px.height = image.height();
    if (image.hasAlphaChannel()) {
        // Laid on the background straight in the bitmap's memory, then turned bottom row first.
        QImage onBackground(reinterpret_cast<uchar*>(px.pixels.data()), px.width, px.height,
                            qsizetype{px.width} * 4, QImage::Format_RGB32);
        RequireImage(onBackground, px);
        onBackground.fill(background.rgb());
        QPainter(&onBackground).drawImage(0, 0, image);
        SwapRowsInPlace(px);
        for (uint32_t& pixel : px.pixels) {
            pixel &= kColourBytes;
        }
    } else {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        RequireImage(rgb, px);
        for (int32_t y = 0; y < px.height; ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(rgb.constScanLine(px.height - 1 - y));
            std::transform(from, from + px.width, &px.at(0, y), [](uint32_t pixel) { return pixel & kColourBytes; });
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

// QRgb is 0xAARRGGBB, the layout of a stored pixel.
TColor ColorOfQColor(const QColor& color) { return ColorFromPixel(color.rgb()); }

QColor QColorOfColor(TColor color) { return QColor::fromRgb(0xFF000000u | PixelFromColor(color)); }

} // namespace swivex
