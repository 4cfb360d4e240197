#include "control/swivex.h"

#include <cmath>
#include <limits>

#include "core/crop.h"
#include "core/placement.h"
#include "core/rotation_stretch.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/rotate_bitmap.h"
#include "platform/pictures/picture.h"

namespace swivex {

namespace {

// sqrt(w * w + h * h) to the nearest integer (no tie is possible). Formed in 64 bits, so
// pictures beyond 32767 pixels get a true diagonal instead of an overflow.
int32_t Diagonal(int32_t w, int32_t h) {
    const int64_t s = int64_t{w} * w + int64_t{h} * h;
    const long double d = std::nearbyint(std::sqrt(static_cast<long double>(s)));
    return d > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(d);
}

// The part of a turn of source by angle (turned size `turned`) that shows: the crop or all of it.
TRect ShownPartOf(const TBitmap& source, const RotatedSize& turned, long double angle, bool crop) {
    if (turned.width == 0 || turned.height == 0) {
        return {};
    }
    return crop ? CropRect(source.Width(), source.Height(), angle) : TRect{0, 0, turned.width, turned.height};
}

} // namespace

TSwivex::TSwivex(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    picture_ = std::make_unique<TPicture>();
    picture_->OnChange = [this](TObject* sender) { PictureChanged(sender); };
    uniqueSize_ = true;
    SetHeight(kStartSizePixels);
    SetWidth(kStartSizePixels);
}

TSwivex::~TSwivex() {
    frameTimer_.Stop();
    picture_->OnChange = nullptr; // nothing may rebuild while the parts go
    halvingsWork_.reset();        // it reads the source
    DeleteObject(outlineRegion_);
    if (sourceBitmap_ && ownsSourceBitmap_) {
        delete sourceBitmap_;
    }
    sourceBitmap_ = nullptr;
    ownsSourceBitmap_ = false;
    rotatedBitmap_.reset();
    picture_.reset();
}

void TSwivex::SetAngle(long double angleDegrees) {
    // An unordered comparison counts as equal, and an infinity is treated like a NaN: such
    // a value is never stored, since no turn can be made of it.
    if (!(angleDegrees != angle_) || !std::isfinite(angleDegrees)) {
        return;
    }
    angle_ = angleDegrees;
    if (!picture_->Graphic() || InState(csLoading)) {
        return;
    }
    // Nothing outside the destination rectangle depends on the angle, so only the old and
    // the new rectangle are repainted: a turn in a large control stays cheap.
    const TRect before = PaintedArea();
    SettleTurn();
    DropCaches();
    if (AutoSize() && !uniqueSize_) {
        AdjustSize();
    }
    InvalidateArea(before.United(PaintedArea()));
    DoRotation();
}

TRect TSwivex::PaintedArea() const {
    // Not through the cache: a turn leaves the caches dropped until the next paint.
    return TurnEmpty() ? TRect{} : FreshDestRect();
}

void TSwivex::SetCenter(bool value) {
    if (value == center_) {
        return;
    }
    center_ = value;
    DropCaches();
    Invalidate();
}

void TSwivex::SetStretch(bool value) {
    if (value == stretch_) {
        return;
    }
    stretch_ = value;
    DropCaches();
    Invalidate();
}

void TSwivex::SetProportional(bool value) {
    if (value == proportional_) {
        return;
    }
    proportional_ = value;
    DropCaches();
    Invalidate();
}

void TSwivex::SetUniqueSize(bool value) {
    if (value == uniqueSize_) {
        return;
    }
    uniqueSize_ = value;
    DropCaches();
    if (AutoSize()) {
        AdjustSize();
    }
    Invalidate();
}

void TSwivex::SetSmooth(bool value) {
    if (value == smooth_) {
        return;
    }
    smooth_ = value;
    smoothFailed_ = false; // ticked again: worth another try
    Invalidate();
}

void TSwivex::SetCropCorners(bool value) {
    if (value == cropCorners_) {
        return;
    }
    const TRect before = PaintedArea();
    cropCorners_ = value;
    if (turn_.fromSource && sourceBitmap_) {
        turn_.shown = ShownPartOf(*sourceBitmap_, {turn_.width, turn_.height}, turn_.angle, cropCorners_);
    }
    DropCaches();
    if (AutoSize() && !uniqueSize_) {
        AdjustSize();
    }
    InvalidateArea(before.United(PaintedArea()));
}

void TSwivex::SetTransparent(bool value) {
    if (value == transparent_) {
        return;
    }
    transparent_ = value;
    if (TGraphic* g = picture_->Graphic()) {
        // The graphic decides: a kind that is transparent at all times ignores the flag, and
        // one whose flag changes notifies, so PictureChanged rebuilds everything before the
        // next lines run.
        g->SetTransparent(value);
        if (sourceBitmap_) {
            sourceBitmap_->SetTransparent(g->Transparent());
        }
        turn_.transparent = g->Transparent();
        if (rotatedBitmap_) {
            rotatedBitmap_->SetTransparent(turn_.transparent);
        }
    }
    Invalidate();
}

void TSwivex::SetPicture(const TPicture* value) {
    picture_->Assign(value);
}

void TSwivex::PictureChanged(TObject*) {
    if (InState(csLoading)) {
        // The graphic may have been replaced: a borrowed source may be released already, and
        // with it what the turn would be made from.
        if (sourceBitmap_ && !ownsSourceBitmap_) {
            ForgetTurn();
        }
        DropBorrowedSource();
        return;
    }
    if (inPictureChange_) {
        return;
    }
    inPictureChange_ = true;
    try {
        TGraphic* g = picture_->Graphic();
        if (g) {
            g->SetTransparent(transparent_); // ignored by a kind that keeps its own
        }
        diagonalSize_ = g ? Diagonal(g->Width(), g->Height()) : 0;
        BuildSourceBitmap();
        SettleTurn();
        DropCaches();
        if (AutoSize() && diagonalSize_ != 0) {
            if (uniqueSize_) {
                SetBounds(Left(), Top(), diagonalSize_, diagonalSize_);
            } else {
                SetBounds(Left(), Top(), turn_.shown.Width(), turn_.shown.Height());
            }
        }
    } catch (...) {
        inPictureChange_ = false;
        throw;
    }
    inPictureChange_ = false;
    Invalidate();
    RestartAnimation();
    DoRotation();
}

void TSwivex::DropBorrowedSource() {
    if (!ownsSourceBitmap_) {
        sourceBitmap_ = nullptr;
    }
}

void TSwivex::BuildSourceBitmap() {
    // A borrowed source is never used here: when the picture replaced its graphic, that
    // bitmap is released already. Forgetting it first means a failure below cannot leave a
    // pointer to it behind.
    const bool hadBorrowed = sourceBitmap_ && !ownsSourceBitmap_;
    DropBorrowedSource();
    TGraphic* g = picture_->Graphic();
    TBitmap* next = nullptr;
    std::unique_ptr<TBitmap> copy;
    if (g && !g->Empty()) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(g)) {
            next = bitmap;
        } else {
            const TColor background = Color(); // kept as given: a system colour stays one
            try {
                if (g->HasAlpha()) {
                    // Kept with its own alpha: it is laid over what lies beneath when painted.
                    copy = TBitmap::FromPixels(g->AlphaPixels());
                    copy->SetAlphaFormat(afDefined);
                } else {
                    copy = std::make_unique<TBitmap>();
                    copy->Canvas().Brush().SetColor(background);
                    copy->SetWidth(g->Width());
                    copy->SetHeight(g->Height());
                    copy->SetPixelFormat(pf32bit);
                    copy->Canvas().Draw(0, 0, *g);
                }
                // The turned bitmap's corners take the control's colour (for a copy with alpha
                // see-through by it).
                copy->SetTransparentColor(background);
                copy->SetTransparent(g->Transparent());
            } catch (...) {
                if (hadBorrowed) {
                    // Nothing left to turn: show nothing rather than a picture that is gone.
                    ForgetTurn();
                }
                throw;
            }
            next = copy.get();
        }
    }
    halvingsWork_.reset(); // it reads the source that goes now
    if (sourceBitmap_ && ownsSourceBitmap_) {
        delete sourceBitmap_;
    }
    pyramid_.reset();
    smoothFailed_ = false;
    sourceBitmap_ = copy ? copy.release() : next;
    ownsSourceBitmap_ = sourceBitmap_ != nullptr && sourceBitmap_ != g;
}

void TSwivex::SettleTurn() {
    if (!sourceBitmap_) {
        ForgetTurn();
        return;
    }
    // Only the turn's size and fill are settled here; its pixels are computed at the size they
    // are shown, when painted, and the whole turned bitmap when RotatedBitmap is asked for.
    // The fill is the source's transparent colour as a plain colour, not palette-relative.
    const TColor fill = sourceBitmap_->TransparentColor() & ~kPaletteRelative;
    const RotatedSize size = RotatedBitmapSize(*sourceBitmap_, angle_); // throws as RotateBitmap does
    Turn next;
    next.angle = angle_;
    next.fill = fill;
    next.fillPixel = FillPixelOf(fill);
    next.width = size.width;
    next.height = size.height;
    next.transparent = sourceBitmap_->Transparent();
    next.fromSource = true;
    next.shown = ShownPartOf(*sourceBitmap_, size, angle_, cropCorners_);
    turn_ = next;
    rotatedBitmap_.reset();
}

void TSwivex::ForgetTurn() {
    turn_.width = 0;
    turn_.height = 0;
    turn_.fromSource = false;
    turn_.shown = {};
    rotatedBitmap_.reset();
}

const TBitmap& TSwivex::RotatedBitmap() const {
    if (!rotatedBitmap_) {
        std::unique_ptr<TBitmap> made;
        if (turn_.fromSource && sourceBitmap_) {
            made = RotateBitmap(*sourceBitmap_, turn_.fill, turn_.angle);
            made->SetTransparentColor(turn_.fill);
        } else {
            made = std::make_unique<TBitmap>();
        }
        made->SetTransparent(turn_.transparent);
        rotatedBitmap_ = std::move(made);
    }
    return *rotatedBitmap_;
}

bool TSwivex::CanAutoSize(int32_t& newWidth, int32_t& newHeight) {
    if (InState(csDesigning) && diagonalSize_ == 0) {
        return true;
    }
    const TAlign align = Align();
    if (align == alNone || align == alLeft || align == alRight) {
        newWidth = uniqueSize_ ? diagonalSize_ : turn_.shown.Width();
    }
    if (align == alNone || align == alTop || align == alBottom) {
        newHeight = uniqueSize_ ? diagonalSize_ : turn_.shown.Height();
    }
    return true;
}

void TSwivex::Resize() {
    DropCaches();
    TGraphicControl::Resize();
}

void TSwivex::Loaded() {
    TGraphicControl::Loaded();
    PictureChanged(this);
}

void TSwivex::DoRotation() {
    if (OnRotation) {
        OnRotation(this);
    }
}

TRect TSwivex::GetDestRect() {
    if (!(cacheValid_ & kDestRectValid)) {
        destRect_ = FreshDestRect();
        cacheValid_ |= kDestRectValid;
    }
    return destRect_;
}

const TRegion* TSwivex::GetOutlineRegion() { return OutlineRegionFor(GetDestRect().Moved(Left(), Top())); }

const TRegion* TSwivex::OutlineRegionFor(const TRect& deviceDest) {
    if (!(cacheValid_ & kOutlineRegionValid) || outlineDest_ != deviceDest) {
        CalcOutlineRegion(deviceDest);
        outlineDest_ = deviceDest;
        cacheValid_ |= kOutlineRegionValid;
    }
    return outlineRegion_.get();
}

TRect TSwivex::FreshDestRect() const {
    DestRectInput in;
    in.flags = {stretch_, proportional_, center_, uniqueSize_};
    in.diagonalSize = diagonalSize_;
    // Cropped, the crop takes the turned picture's place: it is placed as the whole turn is.
    in.turnedWidth = turn_.shown.Width();
    in.turnedHeight = turn_.shown.Height();
    in.clientWidth = ClientWidth();
    in.clientHeight = ClientHeight();
    return ComputeDestRect(in);
}

void TSwivex::CalcOutlineRegion(const TRect& deviceDest) {
    DeleteObject(outlineRegion_);
    if (!sourceBitmap_ || TurnEmpty()) {
        return; // the scale factors divide by the turned size
    }
    if (cropCorners_) {
        // The crop fills its destination rectangle.
        const TPoint corners[] = {{deviceDest.Left, deviceDest.Top},
                                  {deviceDest.Right, deviceDest.Top},
                                  {deviceDest.Right, deviceDest.Bottom},
                                  {deviceDest.Left, deviceDest.Bottom}};
        outlineRegion_ = CreatePolygonRgn(corners, 4, ALTERNATE);
        return;
    }
    const TGraphic* g = picture_->Graphic();
    OutlineInput in;
    in.frame.angleDegrees = angle_;
    in.frame.turnedWidth = turn_.width;
    in.frame.turnedHeight = turn_.height;
    in.frame.pictureWidth = g ? g->Width() : 0;
    in.frame.pictureHeight = g ? g->Height() : 0;
    in.sourceWidth = sourceBitmap_->Width();
    in.sourceHeight = sourceBitmap_->Height();
    // Already on the parent's surface: the offset by the control's position is in it (the
    // placement adds left and destRect.Left as integers, so this is the same sum).
    in.destRect = deviceDest;
    in.left = 0;
    in.top = 0;
    const auto points = OutlinePoints(in);
    outlineRegion_ = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
}

} // namespace swivex
