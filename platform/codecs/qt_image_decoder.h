#pragma once
// PNG, GIF (its first frame) and WebP pictures, decoded by Qt's image reader once their
// declared size has passed CheckPictureSize. Each refuses a broken file, also a truncated
// one, with its own EInvalidGraphic ("PNG image is not valid", "GIF image is not valid",
// "WebP image is not valid") and an oversized one with EPictureTooLarge before any pixel
// exists.

#include <cstdint>
#include <mutex>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Pixels come with straight alpha; hasAlpha tells whether the file has an alpha channel
// or a transparent colour (without it every pixel is opaque).
DecodedImage DecodePng(std::span<const uint8_t> bytes);
DecodedImage DecodeGif(std::span<const uint8_t> bytes);
DecodedImage DecodeWebp(std::span<const uint8_t> bytes);

// The allocation limit, in MiB, that our reads through Qt's image reader run under: the
// largest picture the size check lets through at 8 bytes a pixel (Qt's widest format).
inline constexpr int kQtReaderAllocationLimitMiB = 2048;

// While it lives, Qt's image readers run under kQtReaderAllocationLimitMiB; the program's
// own limit is back when it goes, also on an error. Qt 6.4 has the limit only for the whole
// process, so it is ours for the length of one read (or one SVG parse), and a lock keeps our
// reads on other threads from taking the program's setting for ours.
class ScopedQtReaderLimit {
public:
    ScopedQtReaderLimit();
    ~ScopedQtReaderLimit();
    ScopedQtReaderLimit(const ScopedQtReaderLimit&) = delete;
    ScopedQtReaderLimit& operator=(const ScopedQtReaderLimit&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    int programLimitMiB_;
};

} // namespace swivex
