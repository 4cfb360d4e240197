/*
 * Composes animation frames in order onto a canvas the caller keeps, with Restart and ComposeNext
 * doing the format's own work. `composed_` is the index of the last frame drawn, or -1 before the
 * first. Going forward continues from it; going back starts over.
 */
#include "platform/codecs/animation.h"

#include <algorithm>

#include "platform/codecs/byte_reader_p.h"
#include "platform/errors.h"

namespace swivex {

int PlayedDelayMs(int64_t fileDelayMs) {
    // Zero and negative delays are replaced here too.
    if (fileDelayMs < kShortestDelayMs) {
        return kShortDelayReplacementMs;
    }
    return static_cast<int>(std::min<int64_t>(fileDelayMs, INT32_MAX));
}

FrameDecoder::~FrameDecoder() = default;

void FrameDecoder::SetFrames(int32_t width, int32_t height, int plays, const std::vector<int64_t>& fileDelaysMs,
                             bool seeThrough) {
    seeThrough_ = seeThrough;
    width_ = width;
    height_ = height;
    plays_ = plays;
    delaysMs_.clear();
    for (const int64_t d : fileDelaysMs) {
        delaysMs_.push_back(PlayedDelayMs(d));
    }
    if (delaysMs_.empty()) {
        delaysMs_.push_back(kShortDelayReplacementMs);
    }
}

bool FrameDecoder::Compose(int index, PixelBuffer32& canvas) {
    if (index < 0 || index >= FrameCount() || canvas.width != width_ || canvas.height != height_) {
        return false;
    }
    // Nothing is drawn here, so the caller must pass the same canvas, unaltered, between calls.
    if (index == composed_) {
        return true;
    }
    if (index < composed_) {
        // From frame 5 back to 3, this forces a restart that composes 0, 1, 2 and 3.
        composed_ = -1;
    }
    return ComposeFromStart(index, canvas);
}

bool FrameDecoder::ComposeFromStart(int index, PixelBuffer32& canvas) {
    try {
        if (composed_ < 0) {
            Restart();
        }
        while (composed_ < index) {
            ComposeNext(canvas);
            // Counted only after ComposeNext returns, so a throw leaves the last whole frame's
            // index.
            ++composed_;
        }
        return true;
    } catch (const codec_detail::MalformedData&) {
    } catch (const EInvalidGraphic&) {
    }
    // Frame composed_ + 1 is broken: the animation ends before it. Part of it may be drawn
    // already, so the last good frame is composed again (frames before a broken one decoded
    // well, so this goes through).
    const int lastGood = composed_;
    // If frame 4 breaks, `lastGood` is 3 and four delays remain; at least one always stays.
    delaysMs_.resize(static_cast<std::size_t>(std::max(lastGood + 1, 1)));
    composed_ = -1;
    if (lastGood < 0) {
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0u);
    } else {
        try {
            ComposeFromStart(lastGood, canvas);
        } catch (const codec_detail::MalformedData&) {
        } catch (const EInvalidGraphic&) {
        }
    }
    return false;
}

} // namespace swivex
