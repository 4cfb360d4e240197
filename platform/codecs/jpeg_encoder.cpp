// JPEG encoding through libjpeg. libjpeg reports failures through error_exit, which must not
// return: ours longjmps back into the small C-style functions below, which hold nothing that
// needs destroying. An error of the sink is kept aside while libjpeg unwinds and thrown once
// it has.
#include "platform/codecs/jpeg_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/errors.h"

namespace swivex {

namespace {

constexpr std::size_t kOutputChunk = 1u << 16;
constexpr int32_t kMaxJpegSide = 65500; // JPEG_MAX_DIMENSION
constexpr std::size_t kMaxExifBytes = 0xFFFF - 2 - 6; // one segment, after its length and "Exif\0\0"

struct ErrorManager {
    jpeg_error_mgr pub; // first: libjpeg sees only this part
    std::jmp_buf jump;
};

struct Destination {
    jpeg_destination_mgr pub; // first: libjpeg sees only this part
    const ByteSink* sink = nullptr;
    std::vector<uint8_t> buffer;
    std::exception_ptr sinkError;
};

struct Compressor {
    jpeg_compress_struct cinfo{};
    ErrorManager errors{};
    Destination destination{};
    bool created = false;
    ~Compressor() {
        if (created) {
            jpeg_destroy_compress(&cinfo);
        }
    }
};

[[noreturn]] void OnErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnOutputMessage(j_common_ptr) {} // never print

void InitDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
}

// Hands on `count` bytes from the buffer's start; false when the sink failed.
bool Pass(Destination* d, std::size_t count) {
    try {
        (*d->sink)(std::span<const uint8_t>(d->buffer.data(), count));
        return true;
    } catch (...) {
        d->sinkError = std::current_exception();
        return false;
    }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    if (!Pass(d, d->buffer.size())) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    if (!Pass(d, d->buffer.size() - d->pub.free_in_buffer)) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

// The C-style phases: each sets its own jump target before calling libjpeg.

// exifSegment is the whole APP1 body, "Exif\0\0" first, or empty.
bool Start(Compressor* c, JDIMENSION width, JDIMENSION height, int quality, std::span<const JOCTET> exifSegment) {
    if (setjmp(c->errors.jump)) {
        return false;
    }
    jpeg_create_compress(&c->cinfo);
    c->created = true;
    c->cinfo.dest = &c->destination.pub;
    c->cinfo.image_width = width;
    c->cinfo.image_height = height;
    // The pixels as they lie in memory: libjpeg-turbo's own (SIMD) colour conversion reads
    // them, with no copy into RGB first.
    c->cinfo.input_components = 4;
    c->cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c->cinfo); // YCbCr, 4:2:0, baseline Huffman tables
    jpeg_set_quality(&c->cinfo, quality, TRUE);
    c->cinfo.write_JFIF_header = exifSegment.empty() ? TRUE : FALSE; // the Exif segment leads instead
    jpeg_start_compress(&c->cinfo, TRUE);
    if (!exifSegment.empty()) {
        jpeg_write_marker(&c->cinfo, JPEG_APP0 + 1, exifSegment.data(), static_cast<unsigned>(exifSegment.size()));
    }
    return true;
}

void WriteAllRows(j_compress_ptr cinfo, JSAMPARRAY rows, JDIMENSION count) {
    while (count > 0) {
        const JDIMENSION written = jpeg_write_scanlines(cinfo, rows, count);
        rows += written;
        count -= written;
    }
}

bool WriteRows(Compressor* c, JSAMPARRAY rows, JDIMENSION count) {
    if (setjmp(c->errors.jump)) {
        return false;
    }
    WriteAllRows(&c->cinfo, rows, count);
    return true;
}

bool Finish(Compressor* c) {
    if (setjmp(c->errors.jump)) {
        return false;
    }
    jpeg_finish_compress(&c->cinfo);
    return true;
}

// The row as libjpeg reads it (bytes B, G, R and one ignored, JCS_EXT_BGRX): the picture's own
// row when it is opaque, read in place, else the row laid on white by each pixel's opacity,
// c * a + 255 * (255 - a) over 255, written to `spare`.
JSAMPROW RowOnWhite(const uint32_t* in, int32_t width, uint32_t* spare) {
    uint32_t opaque = 0xFF000000u;
    for (int32_t x = 0; x < width; ++x) {
        opaque &= in[x];
    }
    if (opaque == 0xFF000000u) {
        return reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(in)); // libjpeg only reads it
    }
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = in[x];
        const uint32_t a = p >> 24;
        const uint32_t white = 255 * (255 - a);
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            out |= Div255(((p >> shift) & 0xFF) * a + white) << shift;
        }
        spare[x] = out;
    }
    return reinterpret_cast<JSAMPROW>(spare);
}

[[noreturn]] void Failed(const Compressor& c) {
    if (c.destination.sinkError) {
        std::rethrow_exception(c.destination.sinkError);
    }
    throw EJPEG("JPEG error #" + std::to_string(c.errors.pub.msg_code));
}

} // namespace

void EncodeJpeg(const PictureRows& picture, const ByteSink& sink, const JpegOptions& options) {
    if (options.quality < 0 || options.quality > 100) {
        throw std::invalid_argument("JPEG quality runs from 0 to 100");
    }
    codec_detail::CheckEncodable(picture);
    if (picture.width > kMaxJpegSide || picture.height > kMaxJpegSide) {
        throw EPictureTooLarge("A JPEG picture is at most 65500 pixels a side, not " + std::to_string(picture.width) +
                               " x " + std::to_string(picture.height));
    }
    codec_detail::ReportProgress(options.progress, 0);
    const int32_t bandRows = std::min(codec_detail::kEncodeBandRows, picture.height);
    std::vector<uint32_t> band; // rows laid on white; opaque rows are read in place
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(bandRows));
    Compressor c;
    try {
        band.resize(std::size_t(bandRows) * std::size_t(picture.width));
        c.destination.buffer.resize(kOutputChunk);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    c.cinfo.err = jpeg_std_error(&c.errors.pub);
    c.errors.pub.error_exit = OnErrorExit;
    c.errors.pub.output_message = OnOutputMessage;
    c.destination.sink = &sink;
    c.destination.pub.init_destination = InitDestination;
    c.destination.pub.empty_output_buffer = EmptyOutputBuffer;
    c.destination.pub.term_destination = TermDestination;
    std::vector<JOCTET> exifSegment;
    if (!options.exif.empty() && options.exif.size() <= kMaxExifBytes) {
        exifSegment.resize(6 + options.exif.size());
        std::memcpy(exifSegment.data(), "Exif\0\0", 6);
        std::memcpy(exifSegment.data() + 6, options.exif.data(), options.exif.size());
    }
    if (!Start(&c, static_cast<JDIMENSION>(picture.width), static_cast<JDIMENSION>(picture.height), options.quality,
               exifSegment)) {
        Failed(c);
    }
    for (int32_t top = 0; top < picture.height; top += bandRows) {
        const int32_t count = std::min(bandRows, picture.height - top);
        for (int32_t i = 0; i < count; ++i) {
            rows[std::size_t(i)] = RowOnWhite(picture.Row(top + i), picture.width,
                                              band.data() + std::size_t(i) * std::size_t(picture.width));
        }
        if (!WriteRows(&c, rows.data(), static_cast<JDIMENSION>(count))) {
            Failed(c);
        }
        if (top + count < picture.height) {
            codec_detail::ReportProgress(options.progress, double(top + count) / picture.height);
        }
    }
    if (!Finish(&c)) {
        Failed(c);
    }
    codec_detail::ReportProgress(options.progress, 1);
}

} // namespace swivex
