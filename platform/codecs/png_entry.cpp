#include "platform/codecs/png_entry_p.h"

#include <cstring>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/qt_reader_p.h"

namespace swivex::codec_detail {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t ReadBigEndian32(std::span<const uint8_t> data, uint64_t offset) {
    const auto b = Slice(data, offset, 4);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

int Channels(uint8_t colourType) {
    switch (colourType) {
    case 0: return 1; // grey
    case 2: return 3; // RGB
    case 3: return 1; // palette
    case 4: return 2; // grey and alpha
    case 6: return 4; // RGBA
    default: return 0;
    }
}

} // namespace

// Every chunk's length must fit in the bytes that follow it, and the image must end with
// IEND. libpng trusts a length until its read fails, which for a length of gigabytes in a
// small file can take seconds of work first; a valid file never has such a chunk.
void CheckPngChunkLengths(std::span<const uint8_t> data) {
    uint64_t at = sizeof kSignature;
    for (;;) {
        const uint64_t length = ReadBigEndian32(data, at);
        Require(length <= 0x7FFFFFFF && FitsIn(data.size(), at, 12 + length));
        const auto type = Slice(data, at + 4, 4);
        if (std::memcmp(type.data(), "IEND", 4) == 0) {
            return;
        }
        at += 12 + length;
    }
}

bool IsPng(std::span<const uint8_t> data) {
    return data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

PngHeader ReadPngHeader(std::span<const uint8_t> data) {
    Require(IsPng(data));
    Require(ReadBigEndian32(data, 8) == 13);
    const auto type = Slice(data, 12, 4);
    Require(std::memcmp(type.data(), "IHDR", 4) == 0);
    PngHeader h;
    h.width = ReadBigEndian32(data, 16);
    h.height = ReadBigEndian32(data, 20);
    const auto depthAndType = Slice(data, 24, 2);
    const int channels = Channels(depthAndType[1]);
    // The format's own bound (2^31 - 1) keeps width x height within 64 bits.
    Require(h.width > 0 && h.height > 0 && h.width <= 0x7FFFFFFF && h.height <= 0x7FFFFFFF && channels > 0);
    h.bitsPerPixel = depthAndType[0] * channels;
    return h;
}

PngHeader CheckPngStructure(std::span<const uint8_t> data) {
    const PngHeader header = ReadPngHeader(data);
    CheckPictureSize(header.width, header.height);
    CheckPngChunkLengths(data);
    return header;
}

namespace {

// Calls visit(offset, type, chunkBytes) for each chunk up to IEND, lengths already checked.
template <class Visit>
void ForEachChunk(std::span<const uint8_t> data, Visit visit) {
    uint64_t at = sizeof kSignature;
    for (;;) {
        const uint64_t length = ReadBigEndian32(data, at);
        const auto type = Slice(data, at + 4, 4);
        visit(at, type, 12 + length);
        if (std::memcmp(type.data(), "IEND", 4) == 0) {
            return;
        }
        at += 12 + length;
    }
}

bool IsType(std::span<const uint8_t> type, const char* name) { return std::memcmp(type.data(), name, 4) == 0; }

} // namespace

std::vector<uint8_t> PngForDecoder(std::span<const uint8_t> data) {
    struct Range {
        uint64_t at, bytes;
    };
    std::vector<Range> kept;
    uint64_t keptBytes = sizeof kSignature;
    int profiles = 0;
    bool any = false;
    ForEachChunk(data, [&](uint64_t at, std::span<const uint8_t> type, uint64_t bytes) {
        const bool out = IsType(type, "tEXt") || IsType(type, "zTXt") || IsType(type, "iTXt") ||
                         (IsType(type, "iCCP") && ++profiles > 1);
        any = any || out;
        if (!out) {
            kept.push_back({at, bytes});
            keptBytes += bytes;
        }
    });
    if (!any) {
        return {};
    }
    std::vector<uint8_t> file(data.begin(), data.begin() + sizeof kSignature);
    file.reserve(keptBytes);
    for (const Range& r : kept) {
        file.insert(file.end(), data.begin() + r.at, data.begin() + r.at + r.bytes);
    }
    return file;
}

DecodedImage ReadPngWithQt(std::span<const uint8_t> data) {
    const std::vector<uint8_t> shorter = PngForDecoder(data);
    return ReadWithQt(shorter.empty() ? data : std::span<const uint8_t>(shorter), "png");
}

DecodedImage DecodePngEntry(std::span<const uint8_t> data) {
    const PngHeader header = CheckPngStructure(data);
    DecodedImage image = ReadPngWithQt(data);
    Require(image.pixels.width == header.width && image.pixels.height == header.height);
    image.hasAlpha = true;
    image.sourceBitsPerPixel = header.bitsPerPixel;
    return image;
}

} // namespace swivex::codec_detail
