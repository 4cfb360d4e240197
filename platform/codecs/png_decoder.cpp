// PNG decoding through libpng's full interface. libpng reports failures by calling our
// error function, which must not return: it longjmps back into the small C-style functions
// below, which hold nothing that needs destroying. The read structures belong to a RAII
// holder in the caller, so every way out releases them.
#include "platform/codecs/png_decoder.h"

#include <csetjmp>
#include <cstring>
#include <utility>
#include <vector>

#include <png.h>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/colour_profile.h"
#include "platform/codecs/orientation.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/png_decoder_p.h"
#include "platform/errors.h"

namespace swivex {

namespace codec_detail {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// libpng's own limits. An ancillary chunk (a colour profile, Exif) is held whole, inflated;
// no real one comes near this. The count bounds how many such chunks are kept.
constexpr png_alloc_size_t kMaxChunkBytes = 16u << 20;
constexpr png_uint_32 kMaxKeptChunks = 64;

uint32_t ReadBigEndian32(std::span<const uint8_t> data, uint64_t offset) {
    const auto b = Slice(data, offset, 4);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

int Channels(uint8_t colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
    }
}

struct Source {
    const uint8_t* data;
    std::size_t size;
    std::size_t at;
};

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {} // never print

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at) {
        png_error(png, "file ends early");
    }
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Source source{};
    ~Reader() {
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
    }
};

// What the header chunks say, as far as the decoding needs it.
struct Layout {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool hasAlpha = false;
};

// The C-style phases: each sets its own jump target before calling libpng.

// Reads the chunks before the image data and sets up the rows as B, G, R, A bytes:
// 0xAARRGGBB pixels, straight alpha.
bool ReadInfo(Reader* r, Layout* layout) {
    if (setjmp(png_jmpbuf(r->png))) {
        return false;
    }
    png_set_read_fn(r->png, &r->source, ReadBytes);
    png_set_user_limits(r->png, kMaxDiagonalExclusive - 1, kMaxDiagonalExclusive - 1);
    png_set_chunk_cache_max(r->png, kMaxKeptChunks);
    png_set_chunk_malloc_max(r->png, kMaxChunkBytes);
    // Text is never shown: skipped without being inflated. The Exif chunk is kept as it is,
    // because libpng drops one that carries the "Exif\0\0" header some writers put first;
    // every other chunk libpng does not know is skipped.
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
    static const png_byte kExif[] = "eXIf";
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_ALWAYS, kExif, 1);
    png_read_info(r->png, r->info);

    png_structp png = r->png;
    layout->width = png_get_image_width(png, r->info);
    layout->height = png_get_image_height(png, r->info);
    layout->bitDepth = png_get_bit_depth(png, r->info);
    layout->colourType = png_get_color_type(png, r->info);
    const bool transparentColour = png_get_valid(png, r->info, PNG_INFO_tRNS) != 0;
    layout->hasAlpha = (layout->colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;

    if (layout->colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (layout->colourType == PNG_COLOR_TYPE_GRAY && layout->bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparentColour) {
        png_set_tRNS_to_alpha(png);
    }
    if (layout->bitDepth == 16) {
        png_set_scale_16(png); // rounds, where stripping would cut
    }
    if ((layout->colourType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    if (!layout->hasAlpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, r->info);
    return png_get_rowbytes(png, r->info) == std::size_t{layout->width} * 4;
}

// Every pass of an interlaced file lands in the final rows; then the chunks after the image
// data, up to the end chunk, are read and checked.
bool ReadRows(Reader* r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r->png))) {
        return false;
    }
    png_read_image(r->png, rows);
    png_read_end(r->png, r->info);
    return true;
}

// sRGB pixels from the colour profile, or else from the gamma and primaries; empty when the
// file is sRGB (so said, or by having no colour information at all).
SrgbConversion ColourConversion(const Reader& r, const Layout& layout) {
    png_structp png = r.png;
    png_infop info = r.info;
    if (png_get_valid(png, info, PNG_INFO_iCCP)) {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(png, info, &name, &compression, &profile, &length) != 0 && profile) {
            const bool grey = (layout.colourType & PNG_COLOR_MASK_COLOR) == 0;
            return SrgbConversion::FromIcc({profile, length}, grey ? ProfilePixels::Grey : ProfilePixels::Rgb);
        }
        return {};
    }
    if (png_get_valid(png, info, PNG_INFO_sRGB)) {
        return {};
    }
    const bool hasGamma = png_get_valid(png, info, PNG_INFO_gAMA) != 0;
    const bool hasPrimaries = png_get_valid(png, info, PNG_INFO_cHRM) != 0;
    if (!hasGamma && !hasPrimaries) {
        return {};
    }
    Chromaticities c{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}}; // sRGB's
    if (hasPrimaries) {
        png_get_cHRM(png, info, &c.white[0], &c.white[1], &c.red[0], &c.red[1], &c.green[0], &c.green[1], &c.blue[0],
                     &c.blue[1]);
    }
    double decodingGamma = 0; // sRGB's curve
    png_fixed_point fileGamma = 0;
    // 1/2.2 (45455) is how writers label sRGB's curve in a gAMA chunk; libpng takes it so too.
    if (hasGamma && png_get_gAMA_fixed(png, info, &fileGamma) != 0 && fileGamma > 0 &&
        (fileGamma < 45455 - 100 || fileGamma > 45455 + 100)) {
        decodingGamma = 100000.0 / fileGamma;
    }
    return SrgbConversion::FromPrimaries(c, decodingGamma);
}

// The first Exif chunk's orientation, wherever it was; 1 without one.
int Orientation(const Reader& r) {
    png_unknown_chunkp chunks = nullptr;
    const int count = png_get_unknown_chunks(r.png, r.info, &chunks);
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(chunks[i].name, "eXIf", 4) == 0 && chunks[i].data) {
            return ExifChunkOrientation({chunks[i].data, chunks[i].size});
        }
    }
    return 1;
}

} // namespace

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

DecodedImage ReadPng(std::span<const uint8_t> data) {
    // The size first, so that a header claiming too much says so rather than that the file
    // is broken (libpng, held to the same limits, would only call it invalid).
    const PngHeader header = ReadPngHeader(data);
    CheckPictureSize(header.width, header.height);
    Reader r;
    r.source = {data.data(), data.size(), 0};
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!r.png || !(r.info = png_create_info_struct(r.png))) {
        throw EOutOfMemory();
    }
    Layout layout;
    Require(ReadInfo(&r, &layout));
    const int64_t width = layout.width, height = layout.height;
    DecodedImage image;
    image.pixels.pixels = AllocatePicturePixels(width, height); // every pixel is written below
    image.pixels.width = static_cast<int32_t>(width);
    image.pixels.height = static_cast<int32_t>(height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int64_t y = 0; y < height; ++y) { // the file's top row is the buffer's last
        rows[static_cast<std::size_t>(y)] =
            reinterpret_cast<png_bytep>(image.pixels.pixels.data() + (height - 1 - y) * width);
    }
    Require(ReadRows(&r, rows.data()));
    image.hasAlpha = layout.hasAlpha;
    image.sourceBitsPerPixel = header.bitsPerPixel;
    ColourConversion(r, layout).ConvertPicture(image.pixels);
    image.pixels = Orient(std::move(image.pixels), Orientation(r));
    return image;
}

DecodedImage DecodePngEntry(std::span<const uint8_t> data) {
    DecodedImage image = ReadPng(data);
    image.hasAlpha = true;
    return image;
}

} // namespace codec_detail

DecodedImage DecodePng(std::span<const uint8_t> bytes) {
    try {
        return codec_detail::ReadPng(bytes);
    } catch (const codec_detail::MalformedData&) {
        throw EInvalidGraphic("PNG image is not valid");
    }
}

} // namespace swivex
