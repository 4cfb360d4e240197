#pragma once
// The one way metafile bytes are read: a borrowed byte span and a position. Every read and
// every offset is checked against the span in 64-bit arithmetic before it is used; a read
// past the end throws EInvalidGraphic("Metafile is not valid").

#include <cstdint>
#include <cstring>
#include <span>

namespace swivex::metafile {

// Throws EInvalidGraphic with the metafile's message.
[[noreturn]] void ThrowInvalid();

class RecordReader {
public:
    explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint64_t Size() const { return bytes_.size(); }
    uint64_t Position() const { return position_; }
    uint64_t Remaining() const { return bytes_.size() - position_; }

    void Seek(uint64_t position) {
        if (position > bytes_.size()) ThrowInvalid();
        position_ = position;
    }
    void Skip(uint64_t count) { Seek(Take(count)); }

    uint8_t U8() { return static_cast<uint8_t>(Little(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Little(2)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() { return static_cast<uint32_t>(Little(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The next count bytes, borrowed.
    std::span<const uint8_t> Bytes(uint64_t count) {
        const uint64_t begin = position_;
        position_ = Take(count);
        return bytes_.subspan(begin, count);
    }
    // count bytes at offset from the start of the span, borrowed; the position is unchanged.
    std::span<const uint8_t> At(uint64_t offset, uint64_t count) const {
        if (!Fits(offset, count, bytes_.size())) ThrowInvalid();
        return bytes_.subspan(offset, count);
    }
    // Whether count items of itemBytes each fit in what is left.
    bool HasItems(uint64_t count, uint64_t itemBytes) const {
        return itemBytes == 0 || count <= Remaining() / itemBytes;
    }
    // Throws unless count items of itemBytes each fit in what is left.
    void NeedItems(uint64_t count, uint64_t itemBytes) const {
        if (!HasItems(count, itemBytes)) ThrowInvalid();
    }

    static bool Fits(uint64_t offset, uint64_t count, uint64_t size) {
        return offset <= size && count <= size - offset;
    }

private:
    // The position after count more bytes; throws when they are not there.
    uint64_t Take(uint64_t count) const {
        if (count > Remaining()) ThrowInvalid();
        return position_ + count;
    }
    uint64_t Little(int count) {
        const uint64_t begin = position_;
        position_ = Take(static_cast<uint64_t>(count));
        uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes_[begin + static_cast<uint64_t>(i)];
        return value;
    }

    std::span<const uint8_t> bytes_;
    uint64_t position_ = 0;
};

} // namespace swivex::metafile
