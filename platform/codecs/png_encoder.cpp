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

#include "platform/codecs/png_image_data_p.h"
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

// The image data is made by png_image_data (filtered and deflated on two threads, which
// libpng's own row writing cannot do) and written as IDAT chunks; IEND closes the file.
bool WriteChunk(Writer* w, const char* name, std::span<const uint8_t> bytes) {
    if (setjmp(png_jmpbuf(w->png))) {
        return false;
    }
    png_write_chunk(w->png, reinterpret_cast<png_const_bytep>(name), bytes.data(), bytes.size());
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
    const int channels = alpha ? 4 : 3;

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
    try {
        png_detail::DeflateImageData(
            picture, channels, png_detail::ChooseCompression(picture, channels),
            [&w](std::span<const uint8_t> bytes) {
                if (!WriteChunk(&w, "IDAT", bytes)) {
                    Failed(w);
                }
            },
            [&options](double done) { codec_detail::ReportProgress(options.progress, done); });
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    if (!WriteChunk(&w, "IEND", {})) {
        Failed(w);
    }
    codec_detail::ReportProgress(options.progress, 1);
}

} // namespace swivex
