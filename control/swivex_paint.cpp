// How TSwivex paints its picture: nearest (keyed, or only the pixels that show the picture),
// nearest with the picture's own alpha, or smooth; on its parent or at full size for export.
#include <atomic>
#include <new>
#include <optional>
#include <system_error>

#include "control/swivex.h"
#include "core/rotation_stretch.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/smooth_picture.h"

namespace swivex {

namespace {

// Where the nearest turn of the destination rectangle dest shows the part `shown` (both in
// device pixels). At a device pixel ratio other than 1 each device pixel takes the picture
// pixel nearest its own centre, so rims and pixel edges step in single device pixels; at 1 the
// turned picture's pixels, as ever. A crop keeps them too: its edges are exact by that rule,
// and device centres beside them may fall just beyond the picture.
StretchTarget NearestTarget(const TCanvas& canvas, const TRect& dest, const TRect& shown, const TRect& part) {
    const bool deviceCentres = canvas.DeviceScale() != 1.0 && part.Empty();
    return {dest.Width(), dest.Height(), shown.Moved(-dest.Left, -dest.Top), part,
            deviceCentres ? StretchSampling::DeviceCentres : StretchSampling::TurnedPixels};
}

} // namespace

TSize TSwivex::PreferredSize() const {
    if (diagonalSize_ == 0) {
        return {kStartSizePixels, kStartSizePixels};
    }
    if (uniqueSize_) {
        return {diagonalSize_, diagonalSize_};
    }
    // The size settled with the turn: a layout asks on every turn, and must never wait for
    // (or fail on) the whole turned bitmap.
    return {turn_.shown.Width(), turn_.shown.Height()};
}

void TSwivex::Paint() {
    if (frameWaitsForPaint_) {
        // Seen again: the animation goes on from the frame shown.
        frameWaitsForPaint_ = false;
        ScheduleFrame();
    }
    TCanvas& canvas = Canvas();
    if (!TurnEmpty() && sourceBitmap_) {
        // Computed at the destination rectangle's size in device pixels, straight onto the
        // surface. The platform clips a control to its bounds, so nothing outside them is
        // computed.
        const TRect dest = canvas.ToDevice(GetDestRect());
        PaintPicture(canvas, dest, dest.Intersected(canvas.ToDevice({0, 0, Width(), Height()})));
    }
    if (InState(csDesigning)) {
        const TPenStyle pen = canvas.Pen().Style();
        const TBrushStyle brush = canvas.Brush().Style();
        canvas.Pen().SetStyle(psDash);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(0, 0, Width(), Height());
        canvas.Pen().SetStyle(pen);
        canvas.Brush().SetStyle(brush);
    }
}

void TSwivex::PaintTurned(TCanvas& canvas) {
    if (TurnEmpty() || !sourceBitmap_) {
        return;
    }
    const TRect dest{0, 0, turn_.shown.Width(), turn_.shown.Height()};
    PaintPicture(canvas, dest, dest);
}

void TSwivex::PaintPicture(TCanvas& canvas, const TRect& dest, const TRect& shown) {
    if (smooth_ && !smoothFailed_ && PaintSmooth(canvas, dest, shown)) {
        return;
    }
    if (sourceBitmap_->HasAlpha()) {
        PaintNearestWithAlpha(canvas, dest, shown);
    } else {
        PaintNearest(canvas, dest, shown);
    }
}

void TSwivex::PaintNearest(TCanvas& canvas, const TRect& dest, const TRect& shown) {
    // The same pixels as stretching the whole turned bitmap (or its crop) into the destination
    // rectangle.
    const StretchedTurn turned(sourceBitmap_->Pixels(), turn_.angle, turn_.fillPixel,
                               NearestTarget(canvas, dest, shown, SampledPart()));
    StretchedRunWriter writer(turned);
    const TCanvas::RunMaker make = [&](int32_t y, int32_t begin, int32_t end, uint32_t* out) {
        writer.Write(y - dest.Top, begin - dest.Left, end - dest.Left, out);
    };
    // Only the columns that show the picture's own pixels are made: exactly the pixels whose
    // nearest-pixel sample falls inside the picture, so nothing of it is lost and the fill
    // never shows. A transparent picture's fill is also its key: its own keyed pixels show
    // through as well.
    const TCanvas::SeeThrough shownPart{
        turn_.transparent ? std::optional<uint32_t>(SeeThroughKey(turn_.fill)) : std::nullopt,
        TCanvas::LimitsAt(TPoint{dest.Left, dest.Top}, [&](int32_t row) { return turned.PictureColumns(row); })};
    canvas.DrawDeviceRuns(shown, make, &shownPart);
}

// Halvings of a source up to this many pixels take a few milliseconds: made at once, in the
// paint that needs them.
constexpr int64_t kHalvingsInPaintPixels = int64_t{1} << 20;

bool TSwivex::HalvingsInBackground(const SmoothPicture& picture) const {
    // A playing animation's frame is shown for a moment only: its halvings are made in the
    // paint that needs them, or the smooth turn would never catch up with the frames.
    return ownsSourceBitmap_ && int64_t{picture.pixels->width} * picture.pixels->height > kHalvingsInPaintPixels &&
           TBackgroundWork::Available() && !Playing();
}

void TSwivex::StartHalvings(const SmoothPicture& picture) {
    struct Result {
        std::unique_ptr<SmoothPyramid> pyramid;
        bool outOfMemory = false;
    };
    auto result = std::make_shared<Result>();
    // The source is the control's own and stays until the work has stopped (BuildSourceBitmap
    // and the destructor stop it first).
    halvingsWork_ = std::make_unique<TBackgroundWork>(
        [picture, result](const std::atomic<bool>& stop) {
            try {
                result->pyramid = std::make_unique<SmoothPyramid>(picture, &stop);
            } catch (...) { // nothing may leave the thread; memory is what can run out
                result->outOfMemory = true;
            }
        },
        [this, result] { HalvingsDone(std::move(result->pyramid), result->outOfMemory); });
}

void TSwivex::HalvingsDone(std::unique_ptr<SmoothPyramid> pyramid, bool outOfMemory) {
    halvingsWork_.reset();
    if (outOfMemory || !pyramid) {
        SmoothFailed();
        return;
    }
    pyramid_ = std::move(pyramid);
    Invalidate();
}

void TSwivex::SmoothFailed() {
    pyramid_.reset();
    smoothFailed_ = true;
    if (OnSmoothFailed) {
        OnSmoothFailed(this);
    }
}

bool TSwivex::PaintSmooth(TCanvas& canvas, const TRect& dest, const TRect& shown) {
    const SmoothPicture picture = SmoothPictureOf(*sourceBitmap_);
    try {
        // Every change of the source or of what is see-through in it (the Transparent flag
        // and the key notify as picture changes) makes the source again, which drops the
        // halvings.
        if (!pyramid_) {
            if (halvingsWork_) {
                return false; // still being made: the nearest turn shows meanwhile
            }
            if (HalvingsInBackground(picture)) {
                StartHalvings(picture);
                return false;
            }
            pyramid_ = std::make_unique<SmoothPyramid>(picture);
        }
        // Laid over what lies beneath: the rim blends by coverage and see-through pixels keep
        // it, so no outline clip is needed.
        const SmoothTurn turned(picture, *pyramid_, turn_.angle,
                                {dest.Width(), dest.Height(), shown.Moved(-dest.Left, -dest.Top), SampledPart()});
        canvas.BlendDeviceRuns(
            shown,
            [&](int32_t y, int32_t begin, int32_t end, uint32_t* out) {
                turned.WriteRun(y - dest.Top, begin - dest.Left, end - dest.Left, out);
            },
            TCanvas::LimitsAt(TPoint{dest.Left, dest.Top}, [&](int32_t row) { return turned.CoveredColumns(row); }),
            TCanvas::Runs::Alongside); // each row stands alone: a second processor may take half
        return true;
    } catch (const std::bad_alloc&) {
        // Nothing was laid yet: every allocation comes before the first run. A paint must
        // neither throw nor try again on every repaint; the owner hears of it once.
        SmoothFailed();
        return false;
    } catch (const std::system_error&) {
        // No thread for the halvings: made here after all, on the next paint.
        halvingsWork_.reset();
        pyramid_ = std::make_unique<SmoothPyramid>(picture);
        Invalidate();
        return false;
    }
}

void TSwivex::PaintNearestWithAlpha(TCanvas& canvas, const TRect& dest, const TRect& shown) {
    // The exact nearest-pixel turn, its uncovered corners fully see-through, each pixel laid
    // over what lies beneath by its own alpha.
    const StretchedTurn turned(sourceBitmap_->Pixels(), turn_.angle, 0, NearestTarget(canvas, dest, shown, SampledPart()));
    canvas.BlendDeviceRuns(
        shown,
        [&](int32_t y, int32_t begin, int32_t end, uint32_t* out) {
            turned.WriteRun(y - dest.Top, begin - dest.Left, end - dest.Left, out);
            PremultiplyPixels(out, static_cast<std::size_t>(end - begin));
        },
        TCanvas::LimitsAt(TPoint{dest.Left, dest.Top}, [&](int32_t row) { return turned.PictureColumns(row); }));
}

} // namespace swivex
