// A GIF animation through giflib, frame by frame: opening walks the file once without
// decoding (giflib keeps the frames' descriptors, a few dozen bytes each), and each frame is
// decoded when it is composed. The canvas is the logical screen, grown to the first frame
// as the still picture is; a later frame that reaches beyond it, or whose data is broken,
// ends the animation before it.
#include <algorithm>
#include <optional>

#include "platform/codecs/animation.h"
#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/gif_reader_p.h"
#include "platform/codecs/picture_size.h"

namespace swivex {

namespace {

using codec_detail::GifFrame;
using codec_detail::GifReader;
using codec_detail::Require;

// GIF's disposal methods, as the graphic control extension numbers them.
enum Disposal { kUnspecified = 0, kKeep = 1, kToBackground = 2, kToPrevious = 3 };

class GifFrames final : public FrameDecoder {
public:
    explicit GifFrames(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Walks the frames; false when there is only one.
    bool Open() {
        GifReader reader(bytes_);
        CheckPictureSize(reader.ScreenWidth(), reader.ScreenHeight());
        GifFrame frame;
        Require(reader.NextFrame(frame));
        const int64_t width = std::max(reader.ScreenWidth(), frame.left + frame.width);
        const int64_t height = std::max(reader.ScreenHeight(), frame.top + frame.height);
        CheckPictureSize(width, height);
        std::vector<int64_t> delays;
        // The canvas starts see-through: it stays opaque when the first frame covers it with
        // opaque pixels and no frame is cleared away. (A later frame's transparent pixels
        // show the opaque frame before it, and "restore previous" an opaque canvas.)
        bool seeThrough = frame.transparentIndex >= 0 || frame.left != 0 || frame.top != 0 ||
                          frame.width != width || frame.height != height;
        try {
            for (;;) {
                if (frame.left + frame.width > width || frame.top + frame.height > height) {
                    break;
                }
                reader.SkipFrame();
                seeThrough = seeThrough || frame.disposal == kToBackground;
                delays.push_back(int64_t{frame.delayCentiseconds} * 10);
                if (!reader.NextFrame(frame)) {
                    break;
                }
            }
        } catch (const codec_detail::MalformedData&) {
            // The frames before the broken one play.
        }
        if (delays.size() < 2) {
            return false;
        }
        // The block counts repetitions after the first play; 0 is for ever, and a file
        // without one plays once.
        const int repetitions = reader.Repetitions();
        const int plays = repetitions < 0 ? 1 : repetitions == 0 ? 0 : repetitions + 1;
        SetFrames(static_cast<int32_t>(width), static_cast<int32_t>(height), plays, delays, seeThrough);
        return true;
    }

private:
    void Restart() override {
        reader_.emplace(bytes_);
        drawn_.reset();
    }

    void ComposeNext(PixelBuffer32& canvas) override {
        GifFrame frame;
        Require(reader_->NextFrame(frame));
        Require(frame.left + frame.width <= canvas.width && frame.top + frame.height <= canvas.height);
        if (!drawn_) {
            std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0u);
        } else if (drawn_->disposal == kToBackground) {
            // Browsers clear to see-through rather than to the background colour.
            Copy(*drawn_, canvas, nullptr, Direction::kToCanvas);
        } else if (drawn_->disposal == kToPrevious) {
            Copy(*drawn_, canvas, previous_.data(), Direction::kToCanvas);
        }
        if (frame.disposal == kToPrevious) {
            // Only what the frame covers is undone, so only that much is kept.
            previous_.resize(static_cast<std::size_t>(frame.width * frame.height));
            Copy(frame, canvas, previous_.data(), Direction::kFromCanvas);
        }
        drawn_ = frame; // a frame broken half way is disposed of as drawn
        reader_->DrawFrame(frame, canvas);
    }

    enum class Direction { kToCanvas, kFromCanvas };
    // The frame's rectangle of the canvas from or to kept pixels (rows top first), or
    // cleared to see-through when there are none.
    static void Copy(const GifFrame& frame, PixelBuffer32& canvas, uint32_t* kept, Direction direction) {
        for (int64_t y = 0; y < frame.height; ++y) {
            uint32_t* row = &canvas.at(static_cast<int32_t>(frame.left),
                                       static_cast<int32_t>(canvas.height - 1 - (frame.top + y)));
            uint32_t* keptRow = kept ? kept + y * frame.width : nullptr;
            if (!keptRow) {
                std::fill(row, row + frame.width, 0u);
            } else if (direction == Direction::kToCanvas) {
                std::copy(keptRow, keptRow + frame.width, row);
            } else {
                std::copy(row, row + frame.width, keptRow);
            }
        }
    }

    std::span<const uint8_t> bytes_;
    std::optional<GifReader> reader_;
    std::optional<GifFrame> drawn_; // the frame composed last, to be disposed of
    PixelVector previous_; // what a "restore previous" frame covers, as it was before it
};

} // namespace

std::unique_ptr<FrameDecoder> OpenGifFrames(std::span<const uint8_t> bytes) {
    auto frames = std::make_unique<GifFrames>(bytes);
    try {
        if (!frames->Open()) {
            return nullptr;
        }
    } catch (const codec_detail::MalformedData&) {
        return nullptr;
    }
    return frames;
}

} // namespace swivex
