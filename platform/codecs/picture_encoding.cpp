/*
 * Presents a bottom-up buffer as top-down rows for an encoder, refuses pictures that cannot be
 * written, and turns a false from the progress callback into EAbort.
 */
#include "platform/codecs/picture_encoding.h"

#include "platform/codecs/picture_size.h"
#include "platform/errors.h"

namespace swivex {

PictureRows RowsOf(const PixelBuffer32& pixels) {
    if (pixels.empty()) {
        return {nullptr, pixels.width, pixels.height, pixels.width};
    }
    // The top row is stored last: 4 x 3 pixels start at index 8 with stride -4, so Row(2) lands on
    // index 0.
    return {pixels.pixels.data() + std::size_t(pixels.height - 1) * std::size_t(pixels.width), pixels.width,
            pixels.height, -std::ptrdiff_t{pixels.width}};
}

namespace codec_detail {

void CheckEncodable(const PictureRows& picture) {
    CheckBitmapSize(picture.width, picture.height);
    if (picture.width == 0 || picture.height == 0 || picture.top == nullptr) {
        throw EInvalidGraphic("There is no picture to write");
    }
}

void ReportProgress(const EncodeProgress& progress, double fractionDone) {
    if (progress && !progress(fractionDone)) {
        throw EAbort();
    }
}

} // namespace codec_detail

} // namespace swivex
