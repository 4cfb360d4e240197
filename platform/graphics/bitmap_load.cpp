// Reading a bitmap file with the BMP decoder of the codecs library.
#include <array>

#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/codecs/bmp_decoder.h"

namespace swivex {

namespace {

// A 16-bit picture is labelled 555 or 565 only when the label's rule keeps every pixel, so
// the label never alters what the file holds; other bit fields stay 32-bit.
bool KeepsPixels(const PixelBuffer32& pixels, int redBits, int greenBits, int blueBits) {
    auto keeps = [](uint32_t channel, int bits) {
        const uint32_t v = channel >> (8 - bits);
        return ((v << (8 - bits)) | (v >> (2 * bits - 8))) == channel;
    };
    for (uint32_t p : pixels.pixels) {
        if (!keeps((p >> 16) & 0xFF, redBits) || !keeps((p >> 8) & 0xFF, greenBits) || !keeps(p & 0xFF, blueBits)) {
            return false;
        }
    }
    return true;
}

bool BlackAndWhite(const PixelBuffer32& pixels) {
    for (uint32_t p : pixels.pixels) {
        const uint32_t rgb = p & 0xFFFFFF;
        if (rgb != 0 && rgb != 0xFFFFFF) {
            return false;
        }
    }
    return true;
}

TPixelFormat FormatOf(const DecodedImage& image) {
    switch (image.sourceBitsPerPixel) {
    case 1:
        // A two-colour table other than black and white keeps its colours (pf1bit would
        // turn them into black and white).
        return image.monochrome && BlackAndWhite(image.pixels) ? pf1bit : pf4bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
        // The file's own layout names the format, so a 565 picture that happens to hold only
        // 555 colours stays 565; other bit fields are labelled by what their pixels need.
        if (image.sourceChannelBits == std::array<uint8_t, 3>{5, 5, 5}) {
            return pf15bit;
        }
        if (image.sourceChannelBits == std::array<uint8_t, 3>{5, 6, 5}) {
            return pf16bit;
        }
        if (KeepsPixels(image.pixels, 5, 5, 5)) {
            return pf15bit;
        }
        return KeepsPixels(image.pixels, 5, 6, 5) ? pf16bit : pf32bit;
    case 24: return pf24bit;
    default: return pf32bit;
    }
}

} // namespace

void TBitmap::LoadFromStream(std::span<const uint8_t> bytes) {
    DecodedImage image = DecodeBmp(bytes);
    const TPixelFormat format = FormatOf(image);
    if (image.sourceBitsPerPixel != 32 && !image.hasAlpha) {
        // The file stores no fourth byte; a bitmap's fourth byte is then 0, whatever its format.
        for (uint32_t& p : image.pixels.pixels) {
            p &= 0xFFFFFFu;
        }
    }
    // Nothing below can fail: the bitmap changes all at once.
    pixels_ = std::move(image.pixels);
    format_ = format;
    transparentMode_ = tmAuto; // a loaded bitmap takes its transparent colour from its pixels
    transparentColor_ = clDefault;
    ApplyFormatRule();
    DropMask();
    Changed();
}

} // namespace swivex
