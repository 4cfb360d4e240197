/*
 * Finds the Exif block in a JPEG, PNG or WebP file by walking its segments or chunks, and
 * separately rewrites the orientation in a TIFF block. ExifOfFile picks the walker from the
 * leading signature and returns a copy of the bytes. UprightExif locates the tag through
 * OrientationValueAt and patches its own copy. The helpers report a broken structure by throwing
 * MalformedData, which both public functions catch, so callers get an empty or unaltered block
 * instead.
 */
#include "platform/codecs/exif.h"

#include <cstring>

#include "platform/codecs/byte_reader_p.h"

namespace swivex {

namespace {

using codec_detail::FitsIn;
using codec_detail::MalformedData;
using codec_detail::Require;
using codec_detail::Slice;
using codec_detail::TiffBytes;

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool StartsWith(std::span<const uint8_t> bytes, const void* prefix, std::size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), prefix, size) == 0;
}

uint32_t BigEndian16(std::span<const uint8_t> b, uint64_t at) {
    const auto s = Slice(b, at, 2);
    return (uint32_t{s[0]} << 8) | s[1];
}

uint32_t BigEndian32(std::span<const uint8_t> b, uint64_t at) {
    return (BigEndian16(b, at) << 16) | BigEndian16(b, at + 2);
}

// A PNG eXIf or WebP EXIF chunk should hold the TIFF structure alone; some writers put the
// "Exif\0\0" header in front of it.
std::vector<uint8_t> TiffOfChunk(std::span<const uint8_t> chunk) {
    if (StartsWith(chunk, kExifHeader, sizeof kExifHeader)) {
        chunk = chunk.subspan(sizeof kExifHeader);
    }
    return {chunk.begin(), chunk.end()};
}

// Segments up to the first scan; the Exif one is APP1 starting "Exif\0\0".
std::vector<uint8_t> ExifOfJpeg(std::span<const uint8_t> file) {
    // Starts after the two-byte signature that ExifOfFile has already matched.
    uint64_t at = 2;
    for (;;) {
        Require(Slice(file, at, 1)[0] == 0xFF);
        const uint32_t marker = Slice(file, at + 1, 1)[0];
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, so that the second 0xFF is read again as the possible start of
            // the marker.
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2; // no length
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            return {}; // the pixels begin: no Exif before them
        }
        const uint32_t length = BigEndian16(file, at + 2);
        // The length counts its own two bytes; a smaller value would make the unsigned length - 2
        // wrap round.
        Require(length >= 2);
        const auto body = Slice(file, at + 4, length - 2);
        // APP1 is also used for other data such as XMP, so the prefix decides and the walk goes on
        // past a segment without it.
        if (marker == 0xE1 && StartsWith(body, kExifHeader, sizeof kExifHeader)) {
            const auto tiff = body.subspan(sizeof kExifHeader);
            return {tiff.begin(), tiff.end()};
        }
        at += 2 + length;
    }
}

std::vector<uint8_t> ExifOfPng(std::span<const uint8_t> file) {
    uint64_t at = sizeof kPngSignature;
    // 12 bytes is the smallest chunk: length, type and checksum of 4 each. The checksum is stepped
    // over without being compared.
    while (FitsIn(file.size(), at, 12)) {
        const uint64_t length = BigEndian32(file, at);
        const auto type = Slice(file, at + 4, 4);
        if (std::memcmp(type.data(), "eXIf", 4) == 0) {
            return TiffOfChunk(Slice(file, at + 8, length));
        }
        if (std::memcmp(type.data(), "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    return {};
}

std::vector<uint8_t> ExifOfWebp(std::span<const uint8_t> file) {
    // Skips "RIFF", the 4-byte size and "WEBP".
    uint64_t at = 12;
    while (FitsIn(file.size(), at, 8)) {
        const uint64_t length = codec_detail::ReadU32(file, at + 4);
        if (std::memcmp(file.data() + at, "EXIF", 4) == 0) {
            return TiffOfChunk(Slice(file, at + 8, length));
        }
        // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1); // chunks are padded to even sizes
    }
    return {};
}

// Where the first directory's orientation value lies, when it is one SHORT; 0 otherwise.
uint64_t OrientationValueAt(const TiffBytes& r) {
    Require(r.U16(2) == 42);
    const uint64_t directory = r.U32(4);
    const uint32_t entries = r.U16(directory);
    for (uint32_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow a 2-byte count: tag at 0, type at 2, count at 4, value at 8.
        // The third entry therefore starts at directory + 26.
        const uint64_t entry = directory + 2 + uint64_t{12} * i;
        if (r.U16(entry) == 0x0112) {
            // Type 3 is SHORT, and a single one is stored in the entry itself rather than at an
            // offset. The search ends at the first orientation tag, even if its form is not the
            // expected one.
            return r.U16(entry + 2) == 3 && r.U32(entry + 4) == 1 ? entry + 8 : 0;
        }
    }
    return 0;
}

} // namespace

std::vector<uint8_t> ExifOfFile(std::span<const uint8_t> file) {
    try {
        if (StartsWith(file, "\xFF\xD8", 2)) {
            return ExifOfJpeg(file);
        }
        if (StartsWith(file, kPngSignature, sizeof kPngSignature)) {
            return ExifOfPng(file);
        }
        // The size test comes first because the second comparison reads bytes 8 to 11.
        if (file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 && std::memcmp(file.data() + 8, "WEBP", 4) == 0) {
            return ExifOfWebp(file);
        }
    } catch (const MalformedData&) {
    }
    return {};
}

std::vector<uint8_t> UprightExif(std::span<const uint8_t> tiff) {
    std::vector<uint8_t> copy(tiff.begin(), tiff.end());
    if (!StartsWith(tiff, "II", 2) && !StartsWith(tiff, "MM", 2)) {
        return copy;
    }
    const bool bigEndian = tiff[0] == 'M';
    try {
        if (const uint64_t at = OrientationValueAt(TiffBytes{tiff, bigEndian})) {
            copy[at] = bigEndian ? 0 : 1;
            copy[at + 1] = bigEndian ? 1 : 0;
        }
    } catch (const MalformedData&) {
    }
    // When reading the directory throws, nothing has been written yet, so the copy still equals
    // the input.
    return copy;
}

} // namespace swivex
