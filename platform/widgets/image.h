#pragma once
// TImage: a windowless control that shows a picture, at its own size or stretched.

#include <memory>

#include "core/pixels.h"
#include "platform/components/graphic_control.h"

namespace swivex {

class TBitmap;
class TPicture;

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    const TClassInfo& ClassInfo() const override;

    // The picture shown; a change of it repaints the control.
    TPicture& Picture() const { return *picture_; }
    // Scales the picture to the whole control (keeping its aspect with Proportional).
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool on);
    // A picture fitted to the control (Stretch, or Proportional and larger than it) is
    // averaged into the pixels it covers, in linear light, instead of scaled by nearest
    // pixel; a bitmap's transparent colour and a picture's alpha blend at the edges. A
    // picture at its own size, and one drawn by lines and shapes (metafile, SVG, icon), is
    // drawn as without it.
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool on);

    // Where the picture is drawn, in control coordinates.
    TRect DestRect() const;
    TRect OpaqueArea() const override;

protected:
    void Paint() override;

private:
    struct SmoothSource;
    bool Fitted() const;
    // Lays the smooth stretch of the picture into device; false when the picture is not one
    // the smooth stretch reads (or memory runs out), so the nearest-pixel path draws it.
    bool PaintSmooth(const TRect& device);
    // The picture's pixels and halvings, made on first use and kept while the picture stays;
    // null for a picture without pixels of its own.
    const SmoothSource* SmoothSourceOf();
    // The smooth stretch at width x height device pixels (premultiplied, bottom row first),
    // kept like ScaledPicture.
    const PixelBuffer32* SmoothScaledPicture(const SmoothSource& source, int32_t width, int32_t height);
    void DropKeptPictures();

    // The opaque picture scaled to width x height, made on first use and kept until the
    // picture or the size changes; null when too large to keep.
    const TBitmap* ScaledPicture(int32_t width, int32_t height);

    std::unique_ptr<TPicture> picture_;
    std::unique_ptr<TBitmap> scaled_;
    std::unique_ptr<SmoothSource> smoothSource_;
    std::unique_ptr<PixelBuffer32> smoothScaled_;
    bool stretch_ = false;
    bool center_ = false;
    bool proportional_ = false;
    bool smooth_ = false;
};

const TClassInfo& TImageClassInfo();

} // namespace swivex
