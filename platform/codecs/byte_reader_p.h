#pragma once
// Bounds-checked byte reads for the decoders: raw slices (Slice), little-endian
// fields (ReadU16, ReadU32, ReadI32) and TIFF fields in the byte order the TIFF header names
// (TiffBytes). Every read checks its offset and length against the bytes really there
// (64-bit arithmetic) and throws MalformedData instead of reading past the end; each
// decoder turns that into its own message.

#include <cstdint>
#include <cstring>
#include <span>

namespace swivex::codec_detail {

struct MalformedData {};

[[noreturn]] inline void Malformed() { throw MalformedData{}; }

inline void Require(bool condition) {
    if (!condition) {
        Malformed();
    }
}

// True when [offset, offset + length) lies inside a buffer of `size` bytes.
inline bool FitsIn(uint64_t size, uint64_t offset, uint64_t length) {
    return offset <= size && length <= size - offset;
}

inline std::span<const uint8_t> Slice(std::span<const uint8_t> bytes, uint64_t offset,
                                      uint64_t length) {
    Require(FitsIn(bytes.size(), offset, length));
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// Little-endian fields.

inline uint16_t ReadU16(std::span<const uint8_t> bytes, uint64_t offset) {
    const auto b = Slice(bytes, offset, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t ReadU32(std::span<const uint8_t> bytes, uint64_t offset) {
    const auto b = Slice(bytes, offset, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline int32_t ReadI32(std::span<const uint8_t> bytes, uint64_t offset) {
    return static_cast<int32_t>(ReadU32(bytes, offset));
}

// Bounds-checked reads of TIFF data (a TIFF file, or the TIFF block inside an Exif segment),
// in the byte order its header names ("MM" big-endian, "II" little-endian).
struct TiffBytes {
    std::span<const uint8_t> bytes;
    bool bigEndian;
    uint32_t U16(uint64_t at) const {
        const auto b = Slice(bytes, at, 2);
        return bigEndian ? (b[0] << 8) | b[1] : b[0] | (b[1] << 8);
    }
    uint32_t U32(uint64_t at) const {
        return bigEndian ? (U16(at) << 16) | U16(at + 2) : U16(at) | (U16(at + 2) << 16);
    }
};

} // namespace swivex::codec_detail
