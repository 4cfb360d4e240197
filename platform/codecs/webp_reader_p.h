#pragma once
// A WebP file's container read with libwebp's demuxer (canvas, flags, colour profile, Exif),
// and an animation's frames decoded one at a time, each composed on the canvas by
// libwebp's animation decoder.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <webp/demux.h>

#include "core/pixels.h"

namespace swivex::codec_detail {

class WebpContainer {
public:
    // Throws MalformedData for a file the demuxer cannot read whole (also a truncated one),
    // but for an animation cut short: that is read as the chunks that arrived whole.
    explicit WebpContainer(std::span<const uint8_t> bytes);
    WebpContainer(const WebpContainer&) = delete;
    WebpContainer& operator=(const WebpContainer&) = delete;

    // The file as read: the caller's bytes, or the whole chunks of an animation cut short.
    std::span<const uint8_t> Bytes() const { return bytes_; }

    int64_t CanvasWidth() const;
    int64_t CanvasHeight() const;
    bool Animated() const;
    // The first chunk of the kind ("ICCP", "EXIF"), empty without one; the bytes stay in the
    // file.
    std::span<const uint8_t> Chunk(const char fourcc[4]) const;
    const WebPDemuxer* Demuxer() const { return demux_.get(); }

private:
    struct Delete {
        void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
    };
    std::span<const uint8_t> bytes_;
    std::vector<uint8_t> whole_;
    std::unique_ptr<WebPDemuxer, Delete> demux_;
};

class WebpAnimation {
public:
    // The canvas must have passed CheckPictureSize: libwebp's decoder makes two canvases
    // of its own at once. Throws MalformedData.
    explicit WebpAnimation(std::span<const uint8_t> bytes);

    // The next frame composed on the canvas, B, G, R, A bytes with straight alpha, top row
    // first, as long as the decoder lives or until the next call; throws MalformedData when
    // the frame is broken, or when there is none left.
    const uint8_t* NextFrame(int* timestampMs);

private:
    struct Delete {
        void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
    };
    std::unique_ptr<WebPAnimDecoder, Delete> decoder_;
};

} // namespace swivex::codec_detail
