#pragma once
// The block structure of a GIF file up to the end of its first image, checked before Qt's
// reader sees the file: that reader shows whatever part of a frame arrived, so a truncated
// file would otherwise load as a partly drawn picture.

#include <cstdint>
#include <span>

namespace swivex::codec_detail {

struct GifSize {
    int64_t width = 0;  // the larger of the logical screen and the first frame's right edge
    int64_t height = 0; // the same for the bottom edge
    // The first frame on that screen, pixels from the top left corner.
    int64_t frameLeft = 0, frameTop = 0, frameWidth = 0, frameHeight = 0;
};

// Walks the header, the colour tables, the extensions before the first image and that
// image's data sub-blocks to their terminator; throws MalformedData when any of them is
// missing or runs past the end, when the file ends before an image, or when that image's
// compressed data yields fewer pixels than its size needs.
GifSize CheckGifFirstFrame(std::span<const uint8_t> data);

} // namespace swivex::codec_detail
