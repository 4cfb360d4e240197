// JPEG decoding through libjpeg's version-62 interface. libjpeg reports failures by calling
// error_exit, which must not return: ours longjmps back into the small C-style functions
// below, which hold nothing that needs destroying. The decompressor itself belongs to a
// RAII holder in the caller, so every way out releases it.
#include "platform/codecs/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <cstddef>
#include <vector>
#include <cstdio> // jpeglib.h uses FILE without including it

#include <jerror.h>
#include <jpeglib.h>

#include "platform/errors.h"
#include "platform/codecs/colour_profile.h"
#include "platform/codecs/orientation.h"
#include "platform/codecs/picture_size.h"

namespace swivex {

namespace {

// libjpeg's own working memory (a progressive file's coefficients are held whole): beyond
// this it fails with its "Backing store not supported" error instead of allocating.
constexpr long kMaxJpegWorkingBytes = 512L << 20;
// More scans than any real progressive file has; a hostile file could repeat scans to make
// decoding take unbounded time.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub; // first: libjpeg sees only this part
    std::jmp_buf jump;
};

[[noreturn]] void OnErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Truncated files are refused like any other broken file, where libjpeg would pad them
// with grey and warn: entropy data that ends inside a scan, or a progressive file that
// ends before its last scan (which also refuses one that lacks only its end marker). A
// sequential file without its end marker and other warnings (stray bytes between
// markers) are tolerated as libjpeg does.
void OnEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) {
        return;
    }
    const int code = cinfo->err->msg_code;
    const bool progressive = reinterpret_cast<j_decompress_ptr>(cinfo)->progressive_mode;
    if (code == JWRN_HIT_MARKER || (code == JWRN_JPEG_EOF && progressive)) {
        OnErrorExit(cinfo);
    }
}

void OnOutputMessage(j_common_ptr) {} // never print

void OnProgress(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        cinfo->err->msg_code = JERR_BAD_PROGRESSION;
        OnErrorExit(cinfo);
    }
}

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    ~Decompressor() {
        if (created) {
            jpeg_destroy_decompress(&cinfo);
        }
    }
};

enum class Pixels { Bgra, Cmyk, AdobeCmyk };

// The C-style phases: each sets its own jump target before calling libjpeg.
bool ReadHeader(Decompressor* d, const uint8_t* data, unsigned long size, Pixels* kind) {
    d->cinfo.err = jpeg_std_error(&d->errors.pub);
    d->errors.pub.error_exit = OnErrorExit;
    d->errors.pub.emit_message = OnEmitMessage;
    d->errors.pub.output_message = OnOutputMessage;
    if (setjmp(d->errors.jump)) {
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->cinfo.mem->max_memory_to_use = kMaxJpegWorkingBytes;
    d->progress.progress_monitor = OnProgress;
    d->cinfo.progress = &d->progress;
    jpeg_mem_src(&d->cinfo, data, size);
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 1, 0xFFFF); // Exif, for the orientation
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 2, 0xFFFF); // the colour profile
    jpeg_read_header(&d->cinfo, TRUE);
    if (d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK) {
        d->cinfo.out_color_space = JCS_CMYK;
        // Adobe's applications write CMYK inverted and mark the file with their segment.
        *kind = d->cinfo.saw_Adobe_marker ? Pixels::AdobeCmyk : Pixels::Cmyk;
    } else {
        d->cinfo.out_color_space = JCS_EXT_BGRA;
        *kind = Pixels::Bgra;
    }
    jpeg_calc_output_dimensions(&d->cinfo);
    return true;
}

uint32_t Multiply255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

void CmykRowToBgra(const uint8_t* cmyk, uint32_t* out, JDIMENSION width, Pixels kind) {
    for (JDIMENSION x = 0; x < width; ++x) {
        const uint8_t* p = cmyk + 4 * x;
        uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
        if (kind == Pixels::Cmyk) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        // Now each value is the amount of light left: (1 - ink).
        out[x] = 0xFF000000u | (Multiply255(c, k) << 16) | (Multiply255(m, k) << 8) | Multiply255(y, k);
    }
}

// For a progressive file this reads every scan into libjpeg's coefficient buffer.
bool StartDecompress(Decompressor* d) {
    if (setjmp(d->errors.jump)) {
        return false;
    }
    jpeg_start_decompress(&d->cinfo);
    return true;
}

// Rows arrive top first and go into the bottom-up buffer from its last row down. A CMYK
// picture with its press profile goes through the profile; without one, the plain formula.
// An RGB or grey profile's conversion follows the rows as they come.
bool ReadPixels(Decompressor* d, uint32_t* pixels, uint8_t* cmykRow, Pixels kind, const SrgbConversion* cmyk,
                ConversionFollowingRows* follower) {
    if (setjmp(d->errors.jump)) {
        return false;
    }
    const JDIMENSION width = d->cinfo.output_width, height = d->cinfo.output_height;
    while (d->cinfo.output_scanline < height) {
        uint32_t* out = pixels + std::size_t{height - 1 - d->cinfo.output_scanline} * width;
        JSAMPROW row = kind == Pixels::Bgra ? reinterpret_cast<JSAMPROW>(out) : cmykRow;
        if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) {
            return false; // the memory source never suspends; be safe anyway
        }
        if (kind == Pixels::Bgra) {
            if (d->cinfo.output_scanline % 16 == 0) {
                follower->RowsDone(static_cast<int32_t>(d->cinfo.output_scanline));
            }
            continue;
        }
        if (cmyk) {
            if (kind == Pixels::AdobeCmyk) {
                std::for_each(cmykRow, cmykRow + 4 * std::size_t{width}, [](uint8_t& v) { v = 255 - v; });
            }
            cmyk->ConvertCmyk(cmykRow, out, width);
        } else {
            CmykRowToBgra(cmykRow, out, width, kind);
        }
    }
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

// The first Exif segment's orientation tag; 1 without one.
int Orientation(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            return ExifOrientation({m->data, m->data_length});
        }
    }
    return 1;
}

// The ICC profile, which may be split over several APP2 segments ("ICC_PROFILE\0", the
// chunk's number from 1 and the count); empty when a chunk is missing or repeated.
std::vector<uint8_t> IccProfile(const jpeg_decompress_struct& cinfo) {
    constexpr std::size_t kHeader = 14;
    std::vector<std::span<const uint8_t>> chunks;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 2 || m->data_length <= kHeader || std::memcmp(m->data, "ICC_PROFILE\0", 12) != 0) {
            continue;
        }
        const unsigned number = m->data[12], count = m->data[13];
        if (number == 0 || number > count || (!chunks.empty() && chunks.size() != count)) {
            return {};
        }
        chunks.resize(count);
        if (!chunks[number - 1].empty()) {
            return {};
        }
        chunks[number - 1] = {m->data + kHeader, m->data_length - kHeader};
    }
    std::vector<uint8_t> profile;
    for (const auto& chunk : chunks) {
        if (chunk.empty()) {
            return {};
        }
        profile.insert(profile.end(), chunk.begin(), chunk.end());
    }
    return profile;
}

[[noreturn]] void ThrowJpegError(const Decompressor& d) {
    throw EJPEG("JPEG error #" + std::to_string(d.errors.pub.msg_code));
}

} // namespace

DecodedImage DecodeJpeg(std::span<const uint8_t> bytes) {
    Decompressor d;
    Pixels kind = Pixels::Bgra;
    if (bytes.size() > 0xFFFFFFFFu) {
        throw EJPEG("JPEG error #" + std::to_string(JERR_INPUT_EOF));
    }
    if (!ReadHeader(&d, bytes.data(), static_cast<unsigned long>(bytes.size()), &kind)) {
        ThrowJpegError(d);
    }
    const int64_t width = d.cinfo.output_width, height = d.cinfo.output_height;
    CheckPictureSize(width, height);
    const int orientation = Orientation(d.cinfo); // the saved segments go when decoding ends
    const SrgbConversion colour = [&] {
        const std::vector<uint8_t> profile = IccProfile(d.cinfo);
        if (profile.empty()) {
            return SrgbConversion();
        }
        const bool grey = d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
        return SrgbConversion::FromIcc(profile, kind != Pixels::Bgra ? ProfilePixels::Cmyk
                                                : grey                ? ProfilePixels::Grey
                                                                      : ProfilePixels::Rgb);
    }();
    if (!StartDecompress(&d)) {
        ThrowJpegError(d);
    }
    DecodedImage image;
    image.pixels.pixels = AllocatePicturePixels(width, height, 0xFF000000u);
    image.pixels.width = static_cast<int32_t>(width);
    image.pixels.height = static_cast<int32_t>(height);
    std::vector<uint8_t> cmykRow(kind == Pixels::Bgra ? 0 : static_cast<std::size_t>(width) * 4);
    ConversionFollowingRows follower(colour, image.pixels); // CMYK is converted as it is read
    if (!ReadPixels(&d, image.pixels.pixels.data(), cmykRow.data(), kind,
                    colour.Pixels() == ProfilePixels::Cmyk ? &colour : nullptr, &follower)) {
        ThrowJpegError(d);
    }
    follower.Finish();
    image.sourceBitsPerPixel = 8 * d.cinfo.num_components;
    image.pixels = Orient(std::move(image.pixels), orientation);
    return image;
}

} // namespace swivex
