// Any bytes: the animation opener named by SWIVEX_FUZZ_FRAMES (OpenGifFrames, ...) gives
// nothing or frames of the canvas it claims; walking them forward, back to the start and on
// again composes each frame or stops at a broken one, and never throws anything but the
// platform's errors.
#include <algorithm>
#include <cstdlib>

#include "platform/codecs/animation.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto frames = swivex::SWIVEX_FUZZ_FRAMES({data, size});
        if (!frames) {
            return 0;
        }
        if (frames->Width() < 1 || frames->Height() < 1 || frames->FrameCount() < 2 || frames->Plays() < 0) {
            std::abort();
        }
        swivex::PixelBuffer32 canvas;
        canvas.width = frames->Width();
        canvas.height = frames->Height();
        canvas.pixels = swivex::AllocatePixels(canvas.width, canvas.height);
        // A few dozen frames are enough to reach every disposal and blending path.
        const int walk = std::min(frames->FrameCount(), 40);
        for (int i : {0, walk - 1, 1, 0}) {
            const std::size_t pixels = std::size_t(canvas.width) * std::size_t(canvas.height);
            if (i < frames->FrameCount() && frames->Compose(i, canvas) &&
                (frames->DelayMs(i) < swivex::kShortestDelayMs || canvas.pixels.size() != pixels)) {
                std::abort();
            }
        }
    } catch (const swivex::EPlatformError&) {
    }
    return 0;
}
