#include "platform/codecs/qt_image_decoder.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/tiff_structure_p.h"
#include "platform/errors.h"

namespace swivex {

namespace {

using codec_detail::MalformedData;
using codec_detail::Require;

// Reads the picture with Qt's TIFF reader alone (no guessing from the content) once the
// reader's declared size has passed CheckPictureSize. Pixels come with straight alpha,
// bottom row first. Throws MalformedData for what Qt cannot read.
DecodedImage ReadWithQt(std::span<const uint8_t> data) {
    Require(data.size() <= 0x7FFFFFFF);
    QImage decoded;
    {
        const QByteArray encoded = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                           static_cast<qsizetype>(data.size()));
        QBuffer buffer;
        buffer.setData(encoded);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "tiff");
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(true);
        Require(reader.canRead());
        const QSize declared = reader.size();
        Require(declared.isValid() && !declared.isEmpty());
        CheckPictureSize(declared.width(), declared.height());
        decoded = reader.read();
    }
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

} // namespace

DecodedImage DecodeTiff(std::span<const uint8_t> bytes) {
    try {
        codec_detail::CheckTiffFirstDirectory(bytes);
        return ReadWithQt(bytes);
    } catch (const MalformedData&) {
        throw EInvalidGraphic("TIFF image is not valid");
    }
}

} // namespace swivex
