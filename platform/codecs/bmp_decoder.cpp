#include "platform/codecs/bmp_decoder.h"

#include "platform/errors.h"
#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/dib_reader_p.h"

namespace swivex {

using namespace codec_detail;

namespace {

constexpr uint64_t kFileHeaderBytes = 14;

DecodedImage DecodeBmpFile(std::span<const uint8_t> bytes) {
    Require(bytes.size() >= kFileHeaderBytes && bytes[0] == 'B' && bytes[1] == 'M');
    // The file-size field is often wrong in real files; the bytes that are there count.
    const uint64_t pixelsAt = ReadU32(bytes, 10);
    const DibHeader header = ReadDibHeader(bytes, kFileHeaderBytes, DibHeightField::ImageRows);
    Require(pixelsAt >= kFileHeaderBytes + header.headerBytes);
    return DecodeDibPixels(header, bytes, pixelsAt);
}

} // namespace

DecodedImage DecodeBmp(std::span<const uint8_t> bytes) {
    try {
        return DecodeBmpFile(bytes);
    } catch (const MalformedData&) {
        throw EInvalidGraphic("Bitmap image is not valid");
    }
}

} // namespace swivex
