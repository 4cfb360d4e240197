// A WebP animation through libwebp: the demuxer gives the frames' count, durations and loop
// count without decoding, and libwebp's animation decoder composes the frames in order
// (disposal and blending as the file says). Each frame then takes the file's colour profile
// and orientation as the still picture does.
#include <cstring>
#include <utility>

#include "platform/codecs/animation.h"
#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/colour_profile.h"
#include "platform/codecs/orientation.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/webp_reader_p.h"

namespace swivex {

namespace {

using codec_detail::Require;

class WebpFrames final : public FrameDecoder {
public:
    explicit WebpFrames(std::span<const uint8_t> bytes) : container_(bytes) {}

    bool Open() {
        if (!container_.Animated()) {
            return false;
        }
        const int64_t width = container_.CanvasWidth(), height = container_.CanvasHeight();
        CheckPictureSize(width, height);
        Require(width > 0 && height > 0);
        const WebPDemuxer* demux = container_.Demuxer();
        const int count = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT));
        if (count < 2) {
            return false;
        }
        std::vector<int64_t> delays;
        // See-through unless no frame has alpha, the first covers the canvas and none is
        // cleared away.
        bool seeThrough = false;
        for (int i = 1; i <= count; ++i) {
            WebPIterator frame;
            if (!WebPDemuxGetFrame(demux, i, &frame)) {
                break;
            }
            delays.push_back(frame.duration);
            seeThrough = seeThrough || frame.has_alpha || frame.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND ||
                         (i == 1 && (frame.x_offset != 0 || frame.y_offset != 0 || frame.width != width ||
                                     frame.height != height));
            WebPDemuxReleaseIterator(&frame);
        }
        colour_ = SrgbConversion::FromIcc(container_.Chunk("ICCP"), ProfilePixels::Rgb);
        orientation_ = ExifChunkOrientation(container_.Chunk("EXIF"));
        // Orientations 5 to 8 swap the sides.
        const bool swaps = orientation_ >= 5 && orientation_ <= 8;
        canvasWidth_ = width;
        SetFrames(static_cast<int32_t>(swaps ? height : width), static_cast<int32_t>(swaps ? width : height),
                  static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT)), delays, seeThrough);
        return delays.size() >= 2;
    }

private:
    void Restart() override {
        // The decoder is made on the first frame: it holds two canvases of its own.
        animation_.reset();
        animation_ = std::make_unique<codec_detail::WebpAnimation>(container_.Bytes());
    }

    void ComposeNext(PixelBuffer32& canvas) override {
        int timestamp = 0;
        const uint8_t* composed = animation_->NextFrame(&timestamp);
        const int64_t width = canvasWidth_, height = static_cast<int64_t>(canvas.pixels.size()) / width;
        PixelBuffer32 upright;
        PixelBuffer32& out = orientation_ > 1 ? upright : canvas;
        if (orientation_ > 1) {
            upright.pixels = AllocatePicturePixels(width, height);
            upright.width = static_cast<int32_t>(width);
            upright.height = static_cast<int32_t>(height);
        }
        for (int64_t y = 0; y < height; ++y) {
            std::memcpy(&out.at(0, static_cast<int32_t>(height - 1 - y)), composed + y * width * 4,
                        static_cast<std::size_t>(width) * 4);
        }
        colour_.ConvertPicture(out);
        if (orientation_ > 1) {
            canvas = Orient(std::move(upright), orientation_);
        }
    }

    codec_detail::WebpContainer container_;
    std::unique_ptr<codec_detail::WebpAnimation> animation_;
    SrgbConversion colour_;
    int orientation_ = 1;
    int64_t canvasWidth_ = 0;
};

} // namespace

std::unique_ptr<FrameDecoder> OpenWebpFrames(std::span<const uint8_t> bytes) {
    try {
        auto frames = std::make_unique<WebpFrames>(bytes);
        if (!frames->Open()) {
            return nullptr;
        }
        return frames;
    } catch (const codec_detail::MalformedData&) {
        return nullptr;
    }
}

} // namespace swivex
