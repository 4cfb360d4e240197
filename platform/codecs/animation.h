#pragma once
// Animated pictures read one frame at a time: GIF, WebP and JPEG XL animations. Opening
// reads only what the frames' count and timing need; each frame is decoded when it is asked
// for, composed onto the canvas as the format says (disposal, blending), where no frame has
// drawn the canvas is see-through. The decoder holds at most the format's own state (for a
// GIF frame with "restore previous" disposal, what it covers); the caller owns the canvas.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/pixels.h"

namespace swivex {

// Delays as browsers play them: a frame that asks for less than kShortestDelayMs is shown
// for kShortDelayReplacementMs (a delay of 0 or 10 ms meant "as fast as you can" to the
// programs that wrote such files, and browsers slow them down).
inline constexpr int kShortestDelayMs = 20;
inline constexpr int kShortDelayReplacementMs = 100;
int PlayedDelayMs(int64_t fileDelayMs);

class FrameDecoder {
public:
    virtual ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // The canvas, upright, in pixels; checked against the picture limits at opening.
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The frames found whole when the file was opened, at least 1; fewer once a frame turned
    // out broken when it was decoded (see Compose).
    int FrameCount() const { return static_cast<int>(delaysMs_.size()); }
    // How many times the whole animation plays; 0 for ever.
    int Plays() const { return plays_; }
    // Whether some frame may leave part of the canvas see-through (the first frame not
    // covering it, transparent pixels or alpha where nothing lies beneath, a frame cleared
    // away); false when every frame is known to be opaque.
    bool SeeThrough() const { return seeThrough_; }
    // How long frame index shows, in milliseconds, as played (PlayedDelayMs).
    int DelayMs(int index) const { return delaysMs_.at(static_cast<std::size_t>(index)); }

    // Composes frame index (0 <= index < FrameCount()) onto canvas, straight alpha, bottom
    // row first. The canvas must be Width() x Height() and hold what the last call left in
    // it (anything before the first call): frames are decoded in order from the one
    // composed last, or from the first for an earlier index. False when a frame on the way
    // is broken: FrameCount() then ends before it, and canvas holds the last good frame
    // before it (or index's predecessor); the animation stops there. Throws EOutOfMemory.
    bool Compose(int index, PixelBuffer32& canvas);

protected:
    FrameDecoder() = default;
    // Called by the opener, once; frame delays as the file gives them, in milliseconds.
    void SetFrames(int32_t width, int32_t height, int plays, const std::vector<int64_t>& fileDelaysMs,
                   bool seeThrough);
    // Back to before the first frame.
    virtual void Restart() = 0;
    // Composes the next frame (the first after Restart) onto canvas, which holds the frame
    // before it; throws MalformedData (codecs' own) or EInvalidGraphic when it is broken.
    virtual void ComposeNext(PixelBuffer32& canvas) = 0;

private:
    bool ComposeFromStart(int index, PixelBuffer32& canvas);

    int32_t width_ = 0, height_ = 0;
    int plays_ = 0;
    bool seeThrough_ = true;
    std::vector<int> delaysMs_;
    int composed_ = -1; // the frame the canvas holds, -1 before the first
};

// Each opens an animation of its kind over bytes, which must stay as they are while the
// decoder lives; null when the file holds a single frame or cannot be read as an animation
// (the still decoder then decides). Throws EPictureTooLarge for a canvas beyond the limits.
std::unique_ptr<FrameDecoder> OpenGifFrames(std::span<const uint8_t> bytes);
std::unique_ptr<FrameDecoder> OpenWebpFrames(std::span<const uint8_t> bytes);
std::unique_ptr<FrameDecoder> OpenJxlFrames(std::span<const uint8_t> bytes);

} // namespace swivex
