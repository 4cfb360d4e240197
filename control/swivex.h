#pragma once
// TSwivex: a windowless control that shows its picture turned by any angle, fitted into its
// area, with the corners the turn adds either see-through (Transparent) or clipped away.
//
// The picture is turned only at the size it is shown: painting computes the pixels of the
// destination rectangle that the surface's clip lets through straight from the picture's
// pixels onto the surface, with no bitmap in between (this costs about what copying a kept
// result would, and spares its memory and the second pass). The destination rectangle and
// the clip outline are kept until the turn, the rectangle or the control's size changes.
// The whole turned bitmap is made only when something asks for it.
//
// On a surface of device pixel ratio d the destination rectangle (logical, control
// coordinates) is taken to device pixels by the canvas's rule, and the turned picture and its
// clip outline are computed straight at that device size with the same exact rule; at d = 1
// these are the control's own pixels.

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "core/rotation.h"
#include "core/smooth_turn.h"
#include "platform/components/background_work.h"
#include "platform/components/delay_timer.h"
#include "platform/components/graphic_control.h"
#include "platform/graphics/region.h"

namespace swivex {

class TBitmap;
class TGraphic;
class TPicture;

class TSwivex : public TGraphicControl {
public:
    // The side of a new control in pixels; also the widget's size hint without a picture.
    static constexpr int32_t kStartSizePixels = 105;

    // kStartSizePixels square, UniqueSize on, replicatable; builds no bitmap.
    explicit TSwivex(TComponent* owner);
    ~TSwivex() override;

    const TClassInfo& ClassInfo() const override;

    // Degrees, counter-clockwise on screen, kept exactly as assigned (725 stays 725). An
    // equal value, a NaN or an infinity is ignored: nothing is stored, rebuilt or fired.
    long double Angle() const { return angle_; }
    void SetAngle(long double angleDegrees);

    bool Center() const { return center_; }
    void SetCenter(bool value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool UniqueSize() const { return uniqueSize_; }
    void SetUniqueSize(bool value);
    // Smooth turning: each screen pixel the average of the picture under it (bilinear when
    // enlarged), the rim blended by coverage. Off, every pixel is the exact nearest-pixel
    // turn's. Switching keeps the picture. When the smooth turn cannot get its memory the
    // exact nearest turn is painted instead, until the picture or this flag changes.
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);
    // Shows only the largest upright rectangle inside the turned picture with the picture's own
    // proportions (CropRect), placed by the other flags as the whole turn would be: the corners
    // the turn adds never show. A picture too thin to hold a whole pixel of it shows nothing.
    bool CropCorners() const { return cropCorners_; }
    void SetCropCorners(bool value);

    // An animated picture (a file of several frames) plays while Animate is on (the
    // default): each frame for its delay, as often as the file says, turned and painted as a
    // new angle is, with every option. The clock waits while the control is hidden or its
    // host says it cannot be seen (SetOnScreen), and goes on at its next paint. A frame that
    // turns out broken ends the animation at the last good one. Off, the frame shown stays.
    bool Animate() const { return animate_; }
    void SetAnimate(bool value);
    // The picture's frames (1 for a still picture, 0 without a picture) and the one shown,
    // counted from 0.
    int FrameCount() const;
    int CurrentFrame() const;
    // Shows frame index (nothing for one outside 0 .. FrameCount() - 1, or the one shown);
    // a playing animation goes on from it. Throws EOutOfMemory, keeping the frame shown.
    void SetCurrentFrame(int index);
    // What the host knows of the screen: false while its window is hidden or minimised, when
    // no frame is worth decoding.
    void SetOnScreen(bool value);
    // Fired after a new frame is shown (by the clock or SetCurrentFrame).
    TNotifyEvent OnFrame;

    // The control's own picture container; it is never replaced.
    TPicture& Picture() const { return *picture_; }
    // Copies value's graphic (none when null) into Picture().
    void SetPicture(const TPicture* value);

    // The picture's diagonal in whole pixels; 0 without a graphic.
    int32_t DiagonalSize() const { return diagonalSize_; }
    // The bitmap form of the picture: the picture's own bitmap or a 32-bit copy; null when
    // the picture has no graphic or an empty one.
    const TBitmap* SourceBitmap() const { return sourceBitmap_; }
    bool OwnsSourceBitmap() const { return ownsSourceBitmap_; }
    // The turned picture; empty (0 x 0) when there is nothing to show. Made on first use after
    // a change (painting never needs it) and then kept.
    const TBitmap& RotatedBitmap() const;
    // The size RotatedBitmap has or will have, settled with the turn: makes no pixels.
    RotatedSize TurnedSize() const { return {turn_.width, turn_.height}; }
    // The part of the turned picture (pixels from its top-left corner) that the control shows:
    // all of it, or the crop with CropCorners; empty when nothing shows.
    TRect ShownPart() const { return turn_.shown; }
    // The size a layout should give the control: the DiagonalSize square with UniqueSize on,
    // else the shown part's size; kStartSizePixels square without a picture.
    TSize PreferredSize() const;
    // The shown part of the turned picture (ShownPart) at its full size as the control paints
    // it, nearest or smooth, laid over canvas's surface from its top-left device pixel: onto
    // see-through pixels it gives the picture with its alpha, the uncovered corners left
    // see-through.
    void PaintTurned(TCanvas& canvas);

    // Cached placement: the destination rectangle (control coordinates) and the clip outline
    // (device coordinates of the parent's surface at a ratio of 1, still owned by the control;
    // null when no region could be made). Each is computed on first use after a change.
    TRect GetDestRect();
    const TRegion* GetOutlineRegion();
    enum CacheBit : uint8_t { kDestRectValid = 1, kOutlineRegionValid = 2 };
    uint8_t CacheValid() const { return cacheValid_; }

    TPublishedEvent<TNotifyEvent> OnRotation;
    // Fired from inside a paint that could not get the smooth turn's memory and painted the
    // exact nearest turn instead: once until the picture or Smooth changes. A handler only
    // queues its report; it must not paint, wait for input or throw.
    TNotifyEvent OnSmoothFailed;
    // What a host tells its users of it.
    static constexpr const char* kSmoothFailedMessage = "Out of memory: the picture is shown without smoothing";

protected:
    void Loaded() override;
    bool CanAutoSize(int32_t& newWidth, int32_t& newHeight) override;
    void Paint() override;
    // Fires OnRotation with this control as sender.
    virtual void DoRotation();
    void Resize() override;

private:
    void PictureChanged(TObject* sender);
    void BuildSourceBitmap();
    // Settles the turn in force (angle, turned size, fill) from the source bitmap; makes no
    // pixels.
    void SettleTurn();
    // The outline for the destination rectangle in device coordinates; kept while the
    // cache bit holds and the rectangle is the same.
    const TRegion* OutlineRegionFor(const TRect& deviceDest);
    bool TurnEmpty() const { return turn_.shown.Empty(); }
    // What the samplers are told to stretch: nothing (all of it) unless cropped.
    TRect SampledPart() const { return cropCorners_ ? turn_.shown : TRect{}; }
    void ForgetTurn();
    void CalcOutlineRegion(const TRect& deviceDest);
    // Where Paint can change pixels: the destination rectangle, or nothing without a picture.
    TRect PaintedArea() const;
    TRect FreshDestRect() const;
    void DropCaches() { cacheValid_ = 0; }
    void DropBorrowedSource();
    // Painting of the destination rectangle `dest` (device pixels) where it meets `shown`:
    // smooth, or else nearest (keyed, or limited to the pixels that show the picture), or
    // nearest with the source's alpha. PaintSmooth is false when it painted nothing: it could
    // not get its memory, or the halvings are still being made.
    void PaintPicture(TCanvas& canvas, const TRect& dest, const TRect& shown);
    void PaintNearest(TCanvas& canvas, const TRect& dest, const TRect& shown);
    bool PaintSmooth(TCanvas& canvas, const TRect& dest, const TRect& shown);
    // Whether the halvings of `picture` are made on another thread: for a large source of the
    // control's own (a borrowed one may go before the control hears of it), with an
    // application to hear of the end, and not while an animation plays.
    bool HalvingsInBackground(const SmoothPicture& picture) const;
    void StartHalvings(const SmoothPicture& picture);
    // The halvings are ready (or memory ran out): installed, then one repaint.
    void HalvingsDone(std::unique_ptr<SmoothPyramid> pyramid, bool outOfMemory);
    void SmoothFailed();
    void PaintNearestWithAlpha(TCanvas& canvas, const TRect& dest, const TRect& shown);
    // Animation: whether frames are to come, the clock for the frame shown (or waiting for a
    // paint when nothing can be seen), the clock's end, and a new frame taken in as the new
    // source, rebuilt as a new picture is but for the size, which frames share.
    bool Playing() const;
    // Shown, and its host and window can be seen.
    bool Seen() const;
    // Starts the clock for the frame shown: its delay from now, or, when onTime, from when
    // that frame was due, so that the time drawing takes does not add up from frame to frame.
    void ScheduleFrame(bool onTime = false);
    void FrameDue();
    void ShowFrame(int index);
    void FrameChanged();
    void RestartAnimation();

    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool proportional_ = false;
    bool smooth_ = false;
    bool cropCorners_ = false;
    long double angle_ = 0;
    bool uniqueSize_ = true;
    int32_t diagonalSize_ = 0;
    TBitmap* sourceBitmap_ = nullptr; // borrowed from the picture, or owned when ownsSourceBitmap_
    // The turn in force: what RotatedBitmap shows, settled by SettleTurn.
    struct Turn {
        long double angle = 0;
        TColor fill = 0;         // the turned bitmap's transparent colour
        uint32_t fillPixel = 0;  // the pixel its uncovered corners hold
        int32_t width = 0;       // the turned size; 0 x 0 when there is nothing to show
        int32_t height = 0;
        bool transparent = false; // the turned bitmap's flag
        bool fromSource = false;  // settled from a source bitmap, even if the turn is empty
        TRect shown;              // ShownPart
    };
    Turn turn_;
    mutable std::unique_ptr<TBitmap> rotatedBitmap_; // made from turn_ when asked for
    // The smooth turn's halvings of the source, made on the first smooth paint and kept while
    // the source and what is see-through in it stay (a new source drops them).
    std::unique_ptr<SmoothPyramid> pyramid_;
    // The halvings of a large source made on another thread; the nearest turn shows meanwhile.
    std::unique_ptr<TBackgroundWork> halvingsWork_;
    bool smoothFailed_ = false; // the halvings could not be made for this source and flag
    bool ownsSourceBitmap_ = false;
    TRect destRect_;
    HRGN outlineRegion_;
    TRect outlineDest_; // the device destination rectangle the outline was made for
    uint8_t cacheValid_ = 0;
    bool inPictureChange_ = false;
    bool animate_ = true;
    bool onScreen_ = true;
    bool animationEnded_ = false; // played as often as the file says, or a broken frame
    bool frameWaitsForPaint_ = false;
    int playsDone_ = 0;
    std::chrono::steady_clock::time_point frameDueAt_; // when the frame shown was due
    TDelayTimer frameTimer_{[this] { FrameDue(); }};
};

const TClassInfo& TSwivexClassInfo();
// Makes TSwivex known to the stored-description reader.
void RegisterSwivexClass();

} // namespace swivex
