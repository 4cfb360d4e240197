/*
 * Turns the header, colour table and bits of a device-independent bitmap into a premultiplied
 * QImage. ReadLayout parses the info block for both ways in: ReadDibHeader calls it without a
 * palette to learn the sizes, DecodeDib calls it with one to collect the colours too. The
 * infoBytes it works out is where SplitPackedDib cuts a packed bitmap. DecodeDib checks the size
 * limits before it allocates, clears the image, then lets DecodeRle or DecodeRows fill in what the
 * bits supply.
 */
#include "platform/metafile/dib.h"

#include <algorithm>
#include <bit>

#include "platform/metafile/limits.h"
#include "platform/metafile/record_reader.h"

namespace swivex::metafile {

namespace {

constexpr uint32_t kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// One channel of a bit-field mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // Scales with rounding to nearest: for mask 0x7C00 a field value of 16 gives (16 * 255 + 15) /
    // 31 = 132, and 31 gives 255.
    uint32_t Of(uint32_t pixel) const {
        if (mask == 0) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        return max == 0 ? 0 : (v * 255u + max / 2) / max;
    }
    // Mask 0x7C00 gives shift 10 and max 31. A zero mask skips this, since its 32 trailing zeros
    // would make an undefined shift.
    static Channel From(uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask != 0) {
            c.shift = std::countr_zero(mask);
            c.max = mask >> c.shift; // gaps inside a mask are read as if contiguous
        }
        return c;
    }
};

struct Masks {
    Channel r, g, b, a;
};

struct Layout {
    DibHeader header;
    Masks masks;
    std::vector<uint32_t> colors; // 0xAARRGGBB, alpha 255
};

// A null palette asks for the header alone: the colour table must still be there, but its entries
// are not collected.
Layout ReadLayout(std::span<const uint8_t> info, DibColorUsage usage, const std::vector<uint32_t>* palette) {
    RecordReader r(info);
    Layout out;
    DibHeader& h = out.header;
    const uint32_t size = r.U32();
    bool core = false;
    // The 12-byte core header has unsigned 16-bit sides, so it cannot be top-down, and its colours
    // take three bytes instead of four.
    if (size == 12) {
        core = true;
        h.width = r.U16();
        h.height = r.U16();
        if (r.U16() != 1) ThrowInvalid();
        h.bitCount = r.U16();
    } else if (size >= 40 && size <= 124) {
        h.width = r.I32();
        const int32_t height = r.I32();
        h.topDown = height < 0;
        // Widened before the sign changes, because -2147483648 has no positive counterpart in 32
        // bits.
        h.height = height < 0 ? -static_cast<int64_t>(height) : height;
        r.U16(); // planes: some producers write 0
        h.bitCount = r.U16();
        h.compression = r.U32();
        r.Skip(12); // image size, resolution
        h.colorCount = r.U32();
        r.U32(); // important colours
        if (size >= 52) {
            out.masks.r = Channel::From(r.U32());
            out.masks.g = Channel::From(r.U32());
            out.masks.b = Channel::From(r.U32());
            if (size >= 56) out.masks.a = Channel::From(r.U32());
        }
        // Passes over the header fields not read here, so that the colour table is next whatever
        // the header's size.
        r.Seek(size);
    } else {
        ThrowInvalid();
    }
    switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    // Depth 0 is accepted just with compression 4 or 5; DecodeDib later answers it with a null
    // image.
    case 0: if (h.compression == 4 || h.compression == 5) break; [[fallthrough]];
    default: ThrowInvalid();
    }
    // Positive sides also keep the stride above zero, which DecodeRows divides by.
    if (h.width <= 0 || h.height <= 0) ThrowInvalid();
    if (h.compression == kBiRle8 && h.bitCount != 8) ThrowInvalid();
    if (h.compression == kBiRle4 && h.bitCount != 4) ThrowInvalid();
    if ((h.compression == kBiRle8 || h.compression == kBiRle4) && h.topDown) ThrowInvalid();
    if (h.compression > 6) ThrowInvalid();
    // With a 40-byte header the masks come after it, so reading them here also moves the position
    // on to the colour table.
    if ((h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) && !core && size == 40) {
        out.masks.r = Channel::From(r.U32());
        out.masks.g = Channel::From(r.U32());
        out.masks.b = Channel::From(r.U32());
        if (h.compression == kBiAlphaBitfields) out.masks.a = Channel::From(r.U32());
    }
    // A zero count means the full table for the depth, 16 colours at 4 bits; above 8 bits it stays
    // zero.
    if (h.colorCount == 0 && h.bitCount <= 8 && h.bitCount > 0) h.colorCount = 1u << h.bitCount;
    // A table longer than the depth can index is read only as far as it is needed.
    const uint64_t entryBytes = usage == DibColorUsage::PaletteIndexes ? 2 : (core ? 3 : 4);
    r.NeedItems(h.colorCount, entryBytes);
    const uint64_t used = h.bitCount <= 8 ? std::min<uint64_t>(h.colorCount, 256) : 0;
    if (palette != nullptr) {
        out.colors.reserve(static_cast<size_t>(used));
        for (uint64_t i = 0; i < used; ++i) {
            if (usage == DibColorUsage::PaletteIndexes) {
                const uint16_t index = r.U16();
                // An index beyond the logical palette gives black instead of failing.
                const uint32_t c = index < palette->size() ? (*palette)[index] : 0;
                out.colors.push_back(0xFF000000u | c);
            } else {
                const uint32_t b = r.U8(), g = r.U8(), rr = r.U8();
                if (!core) r.U8();
                out.colors.push_back(0xFF000000u | (rr << 16) | (g << 8) | b);
            }
        }
    }
    // The position is already past the used entries, so just the unread ones are added. With a
    // 40-byte header and 300 quads at 8 bits: 1064 + 44 * 4 = 1240, the same as 40 + 300 * 4 on
    // the header-only path below.
    h.infoBytes = r.Position() + (h.colorCount - used) * entryBytes;
    if (palette == nullptr) h.infoBytes = r.Position() + h.colorCount * entryBytes;
    return out;
}

// Rounds each channel, so 200 at alpha 128 becomes (25600 + 127) / 255 = 100. No channel can end
// above its alpha, as the premultiplied format requires.
uint32_t Premultiplied(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

void DecodeRows(const Layout& l, std::span<const uint8_t> bits, DibAlpha alpha, QImage& image) {
    const DibHeader& h = l.header;
    const uint64_t stride = h.StrideBytes();
    // Counts whole rows only: a last row that is cut short is not read at all.
    const uint64_t rows = std::min<uint64_t>(static_cast<uint64_t>(h.height), bits.size() / stride);
    const bool fields = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
    Masks m = l.masks;
    // Without bit fields the layout is fixed, 5-5-5 at 16 bits and 8-8-8 at 32, and masks from a
    // longer header are dropped.
    if (!fields) {
        if (h.bitCount == 16) m = {Channel::From(0x7C00), Channel::From(0x03E0), Channel::From(0x001F), {}};
        if (h.bitCount == 32) m = {Channel::From(0xFF0000), Channel::From(0xFF00), Channel::From(0xFF), {}};
    }
    if (h.bitCount == 32 && alpha == DibAlpha::Use && m.a.mask == 0) m.a = Channel::From(0xFF000000u);
    // Drops an alpha mask the header declares as well, which makes these pixels opaque.
    if (alpha == DibAlpha::Ignore) m.a = {};
    for (uint64_t row = 0; row < rows; ++row) {
        const uint8_t* src = bits.data() + row * stride;
        const int64_t y = h.topDown ? static_cast<int64_t>(row) : h.height - 1 - static_cast<int64_t>(row);
        auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(y)));
        for (int64_t x = 0; x < h.width; ++x) {
            uint32_t pixel = 0;
            switch (h.bitCount) {
            case 1: case 4: case 8: {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12,
                // so it is byte 1 shifted by 0, the low half.
                const uint64_t bit = static_cast<uint64_t>(x) * h.bitCount;
                const uint32_t index = (src[bit / 8] >> (8 - h.bitCount - bit % 8)) & ((1u << h.bitCount) - 1);
                pixel = index < l.colors.size() ? l.colors[index] : 0xFF000000u;
                break;
            }
            case 24:
                pixel = 0xFF000000u | (uint32_t{src[x * 3 + 2]} << 16) | (uint32_t{src[x * 3 + 1]} << 8) | src[x * 3];
                break;
            default: {
                uint32_t raw = 0;
                if (h.bitCount == 16) raw = src[x * 2] | (uint32_t{src[x * 2 + 1]} << 8);
                else raw = src[x * 4] | (uint32_t{src[x * 4 + 1]} << 8) | (uint32_t{src[x * 4 + 2]} << 16) | (uint32_t{src[x * 4 + 3]} << 24);
                const uint32_t a = m.a.mask ? m.a.Of(raw) : 255;
                pixel = Premultiplied((a << 24) | (m.r.Of(raw) << 16) | (m.g.Of(raw) << 8) | m.b.Of(raw));
            }
            }
            dst[x] = pixel;
        }
    }
}

// RLE streams run bottom-up; anything malformed ends the picture where it is.
void DecodeRle(const Layout& l, std::span<const uint8_t> bits, QImage& image) {
    const DibHeader& h = l.header;
    const bool four = h.compression == kBiRle4;
    int64_t x = 0, y = 0; // y counts rows from the bottom
    uint64_t i = 0;
    // Pixels outside the picture are dropped but x still advances, so a run that is too long does
    // not wrap into the next row.
    auto put = [&](uint32_t index) {
        if (x < h.width && y < h.height) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(h.height - 1 - y)));
            row[x] = index < l.colors.size() ? l.colors[index] : 0xFF000000u;
        }
        ++x;
    };
    while (i + 1 < bits.size() && y < h.height) {
        const uint8_t count = bits[i], value = bits[i + 1];
        i += 2;
        if (count > 0) {
            // In RLE4 one byte holds two alternating colours: value 0x5A with count 3 paints 5, A,
            // 5.
            for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= bits.size()) return;
            // A jump to the right and up; the pixels passed over keep the cleared value.
            x += bits[i];
            y += bits[i + 1];
            i += 2;
        } else {
            // Literal pixels: five of them in RLE4 take 3 bytes, and the step below moves on by 4
            // because such runs are padded to an even length.
            const uint64_t bytes = four ? (value + 1u) / 2 : value;
            if (bytes > bits.size() - i) return;
            for (int k = 0; k < value; ++k) {
                const uint8_t b = bits[i + (four ? k / 2 : k)];
                put(four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            i += (bytes + 1) & ~uint64_t{1};
        }
    }
}

} // namespace

DibHeader ReadDibHeader(std::span<const uint8_t> info, DibColorUsage usage) {
    return ReadLayout(info, usage, nullptr).header;
}

// A 100 by 80 bitmap costs 1 + 8000 / 16 = 501 units.
uint64_t DibWorkUnits(const DibHeader& h) {
    if (h.width > kMaxBitmapSidePixels || h.height > kMaxBitmapSidePixels || h.width * h.height > kMaxBitmapPixels) return 1;
    return 1 + static_cast<uint64_t>(h.width * h.height) / 16;
}

// Both halves are views into packed, so its bytes must outlive them.
PackedDib SplitPackedDib(std::span<const uint8_t> packed, DibColorUsage usage) {
    const DibHeader h = ReadDibHeader(packed, usage);
    return {packed.first(h.infoBytes), packed.subspan(h.infoBytes)};
}

QImage DecodeDib(std::span<const uint8_t> info, std::span<const uint8_t> bits, DibColorUsage usage,
                 const std::vector<uint32_t>& palette, DibAlpha alpha) {
    const Layout l = ReadLayout(info, usage, &palette);
    const DibHeader& h = l.header;
    if (h.width > kMaxBitmapSidePixels || h.height > kMaxBitmapSidePixels ||
        h.width * h.height > kMaxBitmapPixels || h.bitCount == 0) {
        return {};
    }
    QImage image(static_cast<int>(h.width), static_cast<int>(h.height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    // A new QImage holds undefined pixels, and neither decoder writes the ones its data leaves
    // out.
    image.fill(0);
    if (h.compression == kBiRle8 || h.compression == kBiRle4) DecodeRle(l, bits, image);
    else DecodeRows(l, bits, alpha, image);
    return image;
}

} // namespace swivex::metafile
