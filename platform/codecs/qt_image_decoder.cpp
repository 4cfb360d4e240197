#include "platform/codecs/qt_image_decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/gif_structure_p.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/png_entry_p.h"
#include "platform/codecs/qt_reader_p.h"
#include "platform/errors.h"

namespace swivex {

namespace {

using codec_detail::MalformedData;
using codec_detail::ReadWithQt;
using codec_detail::Require;

// Our reads take Qt's process-wide limit in turn.
std::recursive_mutex& ReaderLimitLock() {
    static std::recursive_mutex lock;
    return lock;
}

// WebP: a RIFF file whose length field must fit in the bytes there; libwebp refuses a
// truncated bitstream itself.
void CheckWebpContainer(std::span<const uint8_t> data) {
    Require(data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
            std::memcmp(data.data() + 8, "WEBP", 4) == 0);
    Require(uint64_t{codec_detail::ReadU32(data, 4)} + 8 <= data.size());
}

// The extended header (VP8X), when the file has one, comes first: its flags byte says
// whether the file has alpha and whether it is an animation.
constexpr std::size_t kVp8xFlagsAt = 20;
constexpr uint8_t kVp8xAlpha = 0x10, kVp8xAnimation = 0x02;

bool AnimatedWithoutAlphaFlag(std::span<const uint8_t> data) {
    if (data.size() <= kVp8xFlagsAt || std::memcmp(data.data() + 12, "VP8X", 4) != 0) {
        return false;
    }
    const uint8_t flags = data[kVp8xFlagsAt];
    return (flags & kVp8xAnimation) != 0 && (flags & kVp8xAlpha) == 0;
}

template <class Check>
DecodedImage Decode(std::span<const uint8_t> bytes, const char* format, const char* invalid, Check check) {
    try {
        check(bytes);
        return ReadWithQt(bytes, format);
    } catch (const MalformedData&) {
        throw EInvalidGraphic(invalid);
    }
}

// Qt's reader fills the logical screen around a smaller first frame with the background
// colour; browsers and viewers leave it see-through, and so do we.
void ClearOutsideFrame(DecodedImage& image, const codec_detail::GifSize& size) {
    PixelBuffer32& p = image.pixels;
    const int64_t left = std::min<int64_t>(size.frameLeft, p.width);
    const int64_t right = std::min<int64_t>(size.frameLeft + size.frameWidth, p.width);
    const int64_t top = std::min<int64_t>(size.frameTop, p.height);
    const int64_t bottom = std::min<int64_t>(size.frameTop + size.frameHeight, p.height);
    if (left == 0 && top == 0 && right == p.width && bottom == p.height) {
        return;
    }
    for (int32_t row = 0; row < p.height; ++row) {
        const int64_t y = p.height - 1 - row; // from the top
        uint32_t* line = &p.at(0, row);
        if (y < top || y >= bottom) {
            std::fill_n(line, p.width, 0u);
        } else {
            std::fill(line, line + left, 0u);
            std::fill(line + right, line + p.width, 0u);
        }
    }
    image.hasAlpha = true;
}

} // namespace

ScopedQtReaderLimit::ScopedQtReaderLimit() : lock_(ReaderLimitLock()), programLimitMiB_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(kQtReaderAllocationLimitMiB);
}

ScopedQtReaderLimit::~ScopedQtReaderLimit() { QImageReader::setAllocationLimit(programLimitMiB_); }

namespace codec_detail {

DecodedImage ReadWithQt(std::span<const uint8_t> data, const char* format) {
    Require(data.size() <= 0x7FFFFFFF);
    QImage decoded;
    {
        const QByteArray encoded = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                           static_cast<qsizetype>(data.size()));
        QBuffer buffer;
        buffer.setData(encoded);
        buffer.open(QIODevice::ReadOnly);
        // Our limit from the first question on: to answer size(), the WebP reader already
        // makes an animation's canvas, which Qt's own limit would refuse above 256 MiB.
        const ScopedQtReaderLimit limit;
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(true);
        Require(reader.canRead());
        const QSize declared = reader.size();
        Require(declared.isValid() && !declared.isEmpty());
        CheckPictureSize(declared.width(), declared.height());
        decoded = reader.read();
    } // The reader goes first: its handler may keep a copy (an animation's composed frame),
      // which would make the conversion below copy instead of working in place.
    Require(!decoded.isNull());
    const int32_t width = decoded.width(), height = decoded.height();
    const bool hasAlpha = decoded.hasAlphaChannel();
    if (decoded.format() != QImage::Format_ARGB32) {
        decoded = std::move(decoded).convertToFormat(QImage::Format_ARGB32); // in place where Qt can
        if (decoded.isNull()) {
            throw EOutOfMemory(width, height);
        }
    }
    DecodedImage image;
    image.pixels.pixels = AllocatePicturePixels(width, height); // every pixel is written below
    image.pixels.width = width;
    image.pixels.height = height;
    for (int32_t y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(decoded.constScanLine(height - 1 - y));
        uint32_t* out = &image.pixels.at(0, y);
        if (hasAlpha) {
            std::copy_n(src, width, out);
        } else {
            std::transform(src, src + width, out, [](uint32_t p) { return p | 0xFF000000u; });
        }
    }
    image.hasAlpha = hasAlpha;
    image.sourceBitsPerPixel = decoded.depth();
    return image;
}

} // namespace codec_detail

DecodedImage DecodePng(std::span<const uint8_t> bytes) {
    try {
        codec_detail::CheckPngStructure(bytes);
        return codec_detail::ReadPngWithQt(bytes);
    } catch (const MalformedData&) {
        throw EInvalidGraphic("PNG image is not valid");
    }
}

DecodedImage DecodeGif(std::span<const uint8_t> bytes) {
    codec_detail::GifSize size;
    DecodedImage image = Decode(bytes, "gif", "GIF image is not valid", [&](std::span<const uint8_t> data) {
        size = codec_detail::CheckGifFirstFrame(data);
        CheckPictureSize(size.width, size.height);
    });
    ClearOutsideFrame(image, size);
    return image;
}

DecodedImage DecodeWebp(std::span<const uint8_t> bytes) {
    try {
        CheckWebpContainer(bytes);
        if (!AnimatedWithoutAlphaFlag(bytes)) {
            return ReadWithQt(bytes, "webp");
        }
        // Qt's reader composes an animation's first frame on a canvas that it clears only
        // when the header announces alpha; elsewhere the canvas keeps whatever the memory
        // held. Told so, it clears the canvas to see-through, as viewers show an uncovered
        // canvas; the picture has alpha only if some pixel is not opaque after all.
        std::vector<uint8_t> announced(bytes.begin(), bytes.end());
        announced[kVp8xFlagsAt] |= kVp8xAlpha;
        DecodedImage image = ReadWithQt(announced, "webp");
        image.hasAlpha = std::any_of(image.pixels.pixels.begin(), image.pixels.pixels.end(),
                                     [](uint32_t p) { return (p >> 24) != 0xFF; });
        return image;
    } catch (const MalformedData&) {
        throw EInvalidGraphic("WebP image is not valid");
    }
}

} // namespace swivex
