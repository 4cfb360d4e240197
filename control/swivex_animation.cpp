// How TSwivex plays an animated picture: a one-shot clock per frame, each new frame taken in
// as the new source and turned at its next paint as a new angle is.
#include <algorithm>
#include <new>

#include "control/swivex.h"
#include "platform/components/win_control.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/raster_image.h"

namespace swivex {

int TSwivex::FrameCount() const {
    const TGraphic* g = picture_->Graphic();
    return g ? g->FrameCount() : 0;
}

int TSwivex::CurrentFrame() const {
    const TGraphic* g = picture_->Graphic();
    return g ? g->CurrentFrame() : 0;
}

void TSwivex::SetAnimate(bool value) {
    if (value == animate_) {
        return;
    }
    animate_ = value;
    // Switched on again, an animation that had played out plays once more.
    playsDone_ = 0;
    animationEnded_ = false;
    ScheduleFrame();
}

void TSwivex::SetOnScreen(bool value) {
    if (value == onScreen_) {
        return;
    }
    onScreen_ = value;
    ScheduleFrame();
}

void TSwivex::SetCurrentFrame(int index) {
    if (index < 0 || index >= FrameCount() || index == CurrentFrame()) {
        return;
    }
    ShowFrame(index);
    ScheduleFrame(); // the new frame shows for its own delay
}

bool TSwivex::Playing() const {
    return animate_ && !animationEnded_ && FrameCount() > 1 && !InState(csLoading);
}

bool TSwivex::Seen() const {
    return Visible() && onScreen_ && (!Parent() || Parent()->CanBeSeen());
}

void TSwivex::RestartAnimation() {
    playsDone_ = 0;
    animationEnded_ = false;
    ScheduleFrame();
}

void TSwivex::ScheduleFrame(bool onTime) {
    frameTimer_.Stop();
    frameWaitsForPaint_ = false;
    if (!Playing()) {
        return;
    }
    if (!Seen()) {
        frameWaitsForPaint_ = onScreen_; // a shown control is painted; SetOnScreen says when a host is
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    const std::chrono::milliseconds delay(picture_->Graphic()->FrameDelayMs(CurrentFrame()));
    // A frame more than its own delay late (a busy or sleeping program) starts the count again.
    if (!onTime || now - frameDueAt_ > delay) {
        frameDueAt_ = now;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(frameDueAt_ + delay - now);
    frameDueAt_ += delay;
    frameTimer_.Start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

void TSwivex::FrameDue() {
    if (!Playing()) {
        return;
    }
    if (!Seen()) {
        frameWaitsForPaint_ = onScreen_;
        return;
    }
    int next = CurrentFrame() + 1;
    if (next >= FrameCount()) {
        const int plays = picture_->Graphic()->FramePlays();
        if (plays > 0 && ++playsDone_ >= plays) {
            animationEnded_ = true; // the last frame stays
            return;
        }
        next = 0;
    }
    // From the event loop: nothing may escape into it. A frame that cannot be had ends the
    // animation on the frame shown.
    try {
        ShowFrame(next);
    } catch (const EPlatformError&) {
        animationEnded_ = true;
    } catch (const std::bad_alloc&) {
        animationEnded_ = true;
    }
    ScheduleFrame(true);
}

void TSwivex::ShowFrame(int index) {
    TGraphic* g = picture_->Graphic();
    if (!g->ShowFrame(index)) {
        animationEnded_ = true; // broken on the way: the last good frame shows
    }
    FrameChanged();
}

void TSwivex::FrameChanged() {
    // The halvings of the old frame are of no use, and those being made read the source that
    // is written now: stopped first.
    halvingsWork_.reset();
    pyramid_.reset();
    smoothFailed_ = false;
    const TGraphic* g = picture_->Graphic();
    TBitmap* source = ownsSourceBitmap_ ? sourceBitmap_ : nullptr;
    if (!g || !source || source->Width() != g->Width() || source->Height() != g->Height()) {
        BuildSourceBitmap();
        DropCaches();
    } else if (g->HasAlpha()) {
        // Into the copy's own pixels: a frame adds no picture to memory.
        const auto* raster = dynamic_cast<const TRasterImage*>(g);
        PixelBuffer32& to = source->Pixels();
        if (raster) {
            const PixelBuffer32& from = raster->Bitmap().Pixels();
            std::copy(from.pixels.begin(), from.pixels.end(), to.pixels.begin());
        } else {
            to = g->AlphaPixels();
        }
    } else {
        source->Canvas().Draw(0, 0, *g); // opaque: it covers the copy
    }
    // Frames share the picture's size, so the turn's size, the placement and the outline stay.
    SettleTurn();
    InvalidateArea(PaintedArea());
    if (OnFrame) {
        OnFrame(this);
    }
}

} // namespace swivex
