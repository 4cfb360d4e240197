/*
 * Translates logical coordinates into pixels of a drawing surface, which is either an image's
 * memory or a bitmap's bottom-up buffer, and keeps the clipping that limits what is visible.
 * Coordinates pass through the origin, the device scale and the surface's offset, in that order. A
 * bitmap's surface is worked out again at each use because resizing replaces its buffer. The
 * caller's clip and the system's clip are merged into one visible region, held in surface pixels.
 */
#include "platform/graphics/canvas.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "core/device_pixels.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace swivex {

PixelSurface SurfaceOfImage(const QImage& image, uint8_t* pixels) {
    // Both formats take an opaque pixel as 0xFF in the fourth byte, which the canvas writes.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) {
        throw EPlatformError("A canvas needs a 32-bit RGB image");
    }
    PixelSurface s;
    s.width = image.width();
    s.height = image.height();
    s.strideBytes = image.bytesPerLine();
    s.topRow = s.height > 0 ? pixels : nullptr;
    s.fourthByte = 0xFF000000u;
    s.keepsAlpha = image.format() == QImage::Format_ARGB32_Premultiplied;
    s.deviceOffset = {image.offset().x(), image.offset().y()};
    return s;
}

// bits() first gives a shared image its own copy of the pixels, so drawing does not reach other
// QImage copies. The surface keeps the raw pointer, so the image's pixels must stay in place for
// as long as the canvas is used.
TCanvas::TCanvas(QImage& image) : surface_(SurfaceOfImage(image, image.bits())) { SetDeviceScale(image.devicePixelRatio()); }
TCanvas::TCanvas(const PixelSurface& surface) : surface_(surface) {}
TCanvas::TCanvas(TBitmap& owner) : owner_(&owner) {}
TCanvas::~TCanvas() = default;

PixelSurface TCanvas::Surface() const {
    if (!owner_) {
        return surface_;
    }
    // Bottom-up storage: the top row on screen is the last row in memory.
    PixelBuffer32& px = owner_->pixels_;
    PixelSurface s;
    if (px.empty()) {
        return s;
    }
    s.width = px.width;
    s.height = px.height;
    // The negative stride moves down the screen by going back in memory: a bitmap 100 pixels wide
    // steps -400 bytes per row, starting from its last stored row.
    s.strideBytes = -static_cast<ptrdiff_t>(px.width) * 4;
    s.topRow = reinterpret_cast<uint8_t*>(px.pixels.data() + static_cast<std::size_t>(px.height - 1) * px.width);
    return s;
}

// Lets an owning bitmap refit its pixels to its format, drop its mask and notify; a canvas on an
// image has nothing to tell.
void TCanvas::Touched() {
    if (owner_) {
        owner_->PixelsChanged();
    }
}

void TCanvas::SetDeviceScale(double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0) {
        throw EPlatformError("A device pixel ratio must be a positive number");
    }
    scale_ = ratio;
}

// The origin is taken off in logical units before scaling, the surface offset in device pixels
// after it. At ratio 1, x = 10 with origin 4 and offset 2 gives 4.
int64_t TCanvas::SurfaceX(int64_t x) const { return DeviceEdge(x - origin_.X, scale_) - surface_.deviceOffset.X; }
int64_t TCanvas::SurfaceY(int64_t y) const { return DeviceEdge(y - origin_.Y, scale_) - surface_.deviceOffset.Y; }

int32_t TCanvas::DeviceLength(int32_t logical) const { return swivex::DeviceLength(logical, scale_); }

// With both edges kept within 2^30 - 1 of zero, a rectangle's width is at most 2^31 - 2 and still
// fits in 32 bits.
int32_t TCanvas::ClampFar(int64_t v) {
    constexpr int64_t kFar = (int64_t{1} << 30) - 1;
    return static_cast<int32_t>(std::clamp(v, -kFar, kFar));
}

TRect TCanvas::DeviceRect(int32_t l, int32_t t, int32_t r, int32_t b) const {
    return {ClampFar(SurfaceX(l)), ClampFar(SurfaceY(t)), ClampFar(SurfaceX(r)), ClampFar(SurfaceY(b))};
}

TRect TCanvas::ToDevice(const TRect& logical) const {
    const TRect d = DeviceRect(logical.Left, logical.Top, logical.Right, logical.Bottom);
    return d.Moved(surface_.deviceOffset.X, surface_.deviceOffset.Y);
}

// The clip may date from when a bitmap was larger, so it is cut to the present surface again.
// Where the two do not overlap, the result has a right or bottom edge that does not exceed the
// opposite one.
TRect TCanvas::VisibleBounds(const PixelSurface& s) const {
    TRect v = s.Bounds();
    if (visible_) {
        const TRect c = visible_->Bounds();
        v = {std::max(v.Left, c.Left), std::max(v.Top, c.Top), std::min(v.Right, c.Right),
             std::min(v.Bottom, c.Bottom)};
    }
    return v;
}

int TCanvas::SaveDC() {
    saved_.push_back({clip_, origin_});
    return static_cast<int>(saved_.size());
}

// Levels count from 1, and negative numbers count back from the newest: with three saved, -1 means
// 3 and -3 means 1, while 0 fails. Restoring level 1 also discards levels 2 and 3.
bool TCanvas::RestoreDC(int saved) {
    const int levels = static_cast<int>(saved_.size());
    const int level = saved < 0 ? levels + 1 + saved : saved;
    if (level < 1 || level > levels) {
        return false;
    }
    SavedState& state = saved_[static_cast<std::size_t>(level - 1)];
    clip_ = std::move(state.clip);
    origin_ = state.origin;
    saved_.resize(static_cast<std::size_t>(level - 1));
    UpdateVisible();
    return true;
}

void TCanvas::SelectClipRgn(const TRegion* region) {
    if (region == nullptr) {
        clip_.reset();
        UpdateVisible();
        return;
    }
    // Held in surface pixels; only the surface's pixels can ever be drawn, so the copy
    // keeps just those rows.
    const PixelSurface s = Surface();
    TRect device = s.Bounds();
    device = {device.Left + s.deviceOffset.X, device.Top + s.deviceOffset.Y, device.Right + s.deviceOffset.X,
              device.Bottom + s.deviceOffset.Y};
    clip_ = region->Intersected(device);
    clip_->Offset(-s.deviceOffset.X, -s.deviceOffset.Y);
    UpdateVisible();
}

// Kept apart from clip_, so neither SelectClipRgn(nullptr) nor RestoreDC lifts it.
void TCanvas::SetSystemClip(const TRegion* region) {
    if (region == nullptr) {
        systemClip_.reset();
    } else {
        const PixelSurface s = Surface();
        systemClip_ = *region;
        systemClip_->Offset(-s.deviceOffset.X, -s.deviceOffset.Y);
        systemClip_ = systemClip_->Intersected(s.Bounds());
    }
    UpdateVisible();
}

// Must follow every change of clip_ or systemClip_, as visible_ points at one of them or at their
// intersection. A null visible_ means no clip at all, whereas an empty region leaves nothing
// visible.
void TCanvas::UpdateVisible() {
    combined_.reset();
    if (clip_ && systemClip_) {
        combined_ = clip_->Intersected(*systemClip_);
        visible_ = &*combined_;
    } else if (clip_) {
        visible_ = &*clip_;
    } else if (systemClip_) {
        visible_ = &*systemClip_;
    } else {
        visible_ = nullptr;
    }
}

void TCanvas::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const TRect device = DeviceRect(left, top, right, bottom);
    if (clip_) {
        clip_ = clip_->Intersected(device);
    } else {
        const TRect s = Surface().Bounds();
        clip_ = TRegion::FromRect({std::max(device.Left, s.Left), std::max(device.Top, s.Top),
                                   std::min(device.Right, s.Right), std::min(device.Bottom, s.Bottom)});
    }
    UpdateVisible();
}

void TCanvas::Draw(int32_t x, int32_t y, const TGraphic& graphic) {
    if (graphic.Empty()) {
        return;
    }
    // Summed in 64 bits, since x = 2147483000 plus a width of 1000 would overflow 32.
    const int64_t right = int64_t{x} + graphic.Width(), bottom = int64_t{y} + graphic.Height();
    if (right > INT32_MAX || bottom > INT32_MAX) {
        return; // nothing of it can land on a surface
    }
    graphic.Draw(*this, {x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    if (graphic.Empty() || rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    graphic.Draw(*this, rect);
}

TColor TCanvas::Pixel(int32_t x, int32_t y) const {
    const PixelSurface s = Surface();
    // The device pixel under the logical pixel's top-left corner.
    const int64_t dx = SurfaceX(x), dy = SurfaceY(y);
    if (dx < 0 || dy < 0 || dx >= s.width || dy >= s.height) {
        return clNone;
    }
    return ColorFromPixel(s.Row(dy)[dx]);
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    const PixelSurface s = Surface();
    // A logical pixel covers a block of device pixels (one at ratio 1).
    const int64_t l = SurfaceX(x), t = SurfaceY(y);
    // The block's size is the distance to the next logical pixel's edge, so neighbouring blocks
    // meet without gap or overlap when the ratio is fractional.
    PlotBlock(s, l, t, PixelFromColor(color) | s.fourthByte, static_cast<int32_t>(SurfaceX(int64_t{x} + 1) - l),
              static_cast<int32_t>(SurfaceY(int64_t{y} + 1) - t));
    Touched();
}

} // namespace swivex
