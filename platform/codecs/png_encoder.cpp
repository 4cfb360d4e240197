// PNG encoding through libpng's write interface. libpng reports failures by calling our
// error function, which longjmps back into the small C-style functions below; they hold
// nothing that needs destroying. An error of the sink is kept aside while libpng unwinds and
// thrown once it has.
#include "platform/codecs/png_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <exception>
#include <vector>

#include <png.h>

#include "platform/errors.h"

namespace swivex {

namespace {

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const ByteSink* sink = nullptr;
    std::exception_ptr sinkError;
    ~Writer() {
        if (png) {
            png_destroy_write_struct(&png, info ? &info : nullptr);
        }
    }
};

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {} // never print

void WriteBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* w = static_cast<Writer*>(png_get_io_ptr(png));
    try {
        (*w->sink)(std::span<const uint8_t>(data, count));
    } catch (...) {
        w->sinkError = std::current_exception();
        png_error(png, "write failed");
    }
}

void Flush(png_structp) {}

// The C-style phases: each sets its own jump target before calling libpng.

bool WriteHeader(Writer* w, png_uint_32 width, png_uint_32 height, bool alpha, std::span<const uint8_t> exif) {
    if (setjmp(png_jmpbuf(w->png))) {
        return false;
    }
    png_set_write_fn(w->png, w, WriteBytes, Flush);
    // Level 2 over the Up filter: within a few percent of the default's size on photos at a
    // sixth of its time (bench/codecs/encode_bench); adaptive filtering would try all five
    // filters on every row.
    png_set_compression_level(w->png, 2);
    png_set_filter(w->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_buffer_size(w->png, 1u << 16); // fewer, larger IDAT chunks
    png_set_IHDR(w->png, w->info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The sRGB chunk alone: gAMA and cHRM beside it would only approximate the same space.
    png_set_sRGB(w->png, w->info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (!exif.empty()) {
        png_set_eXIf_1(w->png, w->info, static_cast<png_uint_32>(exif.size()), const_cast<png_bytep>(exif.data()));
    }
    png_write_info(w->png, w->info);
    return true;
}

bool WriteRows(Writer* w, png_bytepp rows, png_uint_32 count) {
    if (setjmp(png_jmpbuf(w->png))) {
        return false;
    }
    png_write_rows(w->png, rows, count);
    return true;
}

bool WriteEnd(Writer* w) {
    if (setjmp(png_jmpbuf(w->png))) {
        return false;
    }
    png_write_end(w->png, nullptr);
    return true;
}

bool AnyTranslucent(const PictureRows& picture) {
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.Row(y);
        uint32_t all = 0xFF000000;
        for (int32_t x = 0; x < picture.width; ++x) {
            all &= row[x];
        }
        if (all < 0xFF000000) {
            return true;
        }
    }
    return false;
}

// 0xAARRGGBB into the file's byte order: R, G, B and, with alpha, A.
void ToRgba(const uint32_t* in, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x, out += 4) {
        const uint32_t p = in[x];
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        out[3] = static_cast<uint8_t>(p >> 24);
    }
}

void ToRgb(const uint32_t* in, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x, out += 3) {
        const uint32_t p = in[x];
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
    }
}

[[noreturn]] void Failed(const Writer& w) {
    if (w.sinkError) {
        std::rethrow_exception(w.sinkError);
    }
    throw EInvalidGraphic("PNG image could not be written");
}

} // namespace

void EncodePng(const PictureRows& picture, const ByteSink& sink, const PngOptions& options) {
    codec_detail::CheckEncodable(picture);
    codec_detail::ReportProgress(options.progress, 0);
    const bool alpha = AnyTranslucent(picture);
    const std::size_t channels = alpha ? 4 : 3;
    const int32_t bandRows = std::min(codec_detail::kEncodeBandRows, picture.height);
    std::vector<uint8_t> band;
    std::vector<png_bytep> rows(static_cast<std::size_t>(bandRows));
    try {
        band.resize(std::size_t(bandRows) * std::size_t(picture.width) * channels);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (int32_t i = 0; i < bandRows; ++i) {
        rows[std::size_t(i)] = band.data() + std::size_t(i) * std::size_t(picture.width) * channels;
    }

    Writer w;
    w.sink = &sink;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (w.png) {
        w.info = png_create_info_struct(w.png);
    }
    if (!w.png || !w.info) {
        throw EOutOfMemory();
    }
    if (!WriteHeader(&w, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), alpha,
                     options.exif)) {
        Failed(w);
    }
    for (int32_t top = 0; top < picture.height; top += bandRows) {
        const int32_t count = std::min(bandRows, picture.height - top);
        for (int32_t i = 0; i < count; ++i) {
            (alpha ? ToRgba : ToRgb)(picture.Row(top + i), picture.width, rows[std::size_t(i)]);
        }
        if (!WriteRows(&w, rows.data(), static_cast<png_uint_32>(count))) {
            Failed(w);
        }
        if (top + count < picture.height) {
            codec_detail::ReportProgress(options.progress, double(top + count) / picture.height);
        }
    }
    if (!WriteEnd(&w)) {
        Failed(w);
    }
    codec_detail::ReportProgress(options.progress, 1);
}

} // namespace swivex
