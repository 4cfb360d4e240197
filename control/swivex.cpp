#include "control/swivex.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/placement.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/rotate_bitmap.h"
#include "platform/pictures/picture.h"

namespace swivex {

namespace {

// Metafiles and icons are transparent at all times and ignore assignments to the flag.
bool KeepsOwnTransparency(const TGraphic& g) {
    return std::strcmp(g.ClassName(), "TMetafile") == 0 || std::strcmp(g.ClassName(), "TIcon") == 0;
}

// sqrt(w * w + h * h) to the nearest integer (no tie is possible). Formed in 64 bits, so
// pictures beyond 32767 pixels get a true diagonal instead of an overflow.
int32_t Diagonal(int32_t w, int32_t h) {
    const int64_t s = int64_t{w} * w + int64_t{h} * h;
    const long double d = std::nearbyint(std::sqrt(static_cast<long double>(s)));
    return d > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(d);
}

} // namespace

TSwivex::TSwivex(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    picture_ = std::make_unique<TPicture>();
    picture_->OnChange = [this](TObject* sender) { PictureChanged(sender); };
    rotatedBitmap_ = std::make_unique<TBitmap>();
    uniqueSize_ = true;
    SetHeight(105);
    SetWidth(105);
}

TSwivex::~TSwivex() {
    picture_->OnChange = nullptr; // nothing may rebuild while the parts go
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
    BuildRotatedBitmap();
    DropCaches();
    if (AutoSize() && !uniqueSize_) {
        AdjustSize();
    }
    InvalidateArea(before.United(PaintedArea()));
    DoRotation();
}

TRect TSwivex::PaintedArea() const {
    // Not through the cache: a turn leaves the caches dropped until the next paint.
    return rotatedBitmap_->Empty() ? TRect{} : FreshDestRect();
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

void TSwivex::SetTransparent(bool value) {
    if (value == transparent_) {
        return;
    }
    transparent_ = value;
    if (TGraphic* g = picture_->Graphic()) {
        // For a bitmap or JPEG whose flag changes, the picture notifies and PictureChanged
        // rebuilds everything before the next lines run.
        g->SetTransparent(KeepsOwnTransparency(*g) ? true : value);
        if (sourceBitmap_) {
            sourceBitmap_->SetTransparent(g->Transparent());
        }
        rotatedBitmap_->SetTransparent(g->Transparent());
    }
    Invalidate();
}

void TSwivex::SetPicture(const TPicture* value) {
    picture_->Assign(value);
}

void TSwivex::PictureChanged(TObject*) {
    if (InState(csLoading)) {
        // The graphic may have been replaced: a borrowed source may be released already.
        DropBorrowedSource();
        return;
    }
    if (inPictureChange_) {
        return;
    }
    inPictureChange_ = true;
    try {
        TGraphic* g = picture_->Graphic();
        if (g && !KeepsOwnTransparency(*g)) {
            g->SetTransparent(transparent_);
        }
        diagonalSize_ = g ? Diagonal(g->Width(), g->Height()) : 0;
        BuildSourceBitmap();
        BuildRotatedBitmap();
        DropCaches();
        if (AutoSize() && diagonalSize_ != 0) {
            if (uniqueSize_) {
                SetBounds(Left(), Top(), diagonalSize_, diagonalSize_);
            } else {
                SetBounds(Left(), Top(), rotatedBitmap_->Width(), rotatedBitmap_->Height());
            }
        }
    } catch (...) {
        inPictureChange_ = false;
        throw;
    }
    inPictureChange_ = false;
    Invalidate();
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
                copy = std::make_unique<TBitmap>();
                copy->Canvas().Brush().SetColor(background);
                copy->SetWidth(g->Width());
                copy->SetHeight(g->Height());
                copy->SetPixelFormat(pf32bit);
                copy->Canvas().Draw(0, 0, *g);
                copy->SetTransparentColor(background);
                copy->SetTransparent(g->Transparent());
            } catch (...) {
                if (hadBorrowed) {
                    // Nothing left to turn: show nothing rather than a picture that is gone.
                    rotatedBitmap_->SetWidth(0);
                    rotatedBitmap_->SetHeight(0);
                }
                throw;
            }
            next = copy.get();
        }
    }
    if (sourceBitmap_ && ownsSourceBitmap_) {
        delete sourceBitmap_;
    }
    sourceBitmap_ = copy ? copy.release() : next;
    ownsSourceBitmap_ = sourceBitmap_ != nullptr && sourceBitmap_ != g;
}

void TSwivex::BuildRotatedBitmap() {
    if (!sourceBitmap_) {
        rotatedBitmap_->SetWidth(0);
        rotatedBitmap_->SetHeight(0);
        return;
    }
    const TColor fill = sourceBitmap_->TransparentColor() & static_cast<TColor>(0xFDFFFFFF);
    std::unique_ptr<TBitmap> turned = RotateBitmap(*sourceBitmap_, fill, angle_);
    turned->SetTransparentColor(fill);
    turned->SetTransparent(sourceBitmap_->Transparent());
    rotatedBitmap_ = std::move(turned);
}

bool TSwivex::CanAutoSize(int32_t& newWidth, int32_t& newHeight) {
    if (InState(csDesigning) && diagonalSize_ == 0) {
        return true;
    }
    const TAlign align = Align();
    if (align == alNone || align == alLeft || align == alRight) {
        newWidth = uniqueSize_ ? diagonalSize_ : rotatedBitmap_->Width();
    }
    if (align == alNone || align == alTop || align == alBottom) {
        newHeight = uniqueSize_ ? diagonalSize_ : rotatedBitmap_->Height();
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

const TRegion* TSwivex::GetOutlineRegion() {
    if (!(cacheValid_ & kOutlineRegionValid)) {
        CalcOutlineRegion();
        cacheValid_ |= kOutlineRegionValid;
    }
    return outlineRegion_.get();
}

TRect TSwivex::FreshDestRect() const {
    DestRectInput in;
    in.flags = {stretch_, proportional_, center_, uniqueSize_};
    in.diagonalSize = diagonalSize_;
    in.turnedWidth = rotatedBitmap_->Width();
    in.turnedHeight = rotatedBitmap_->Height();
    in.clientWidth = ClientWidth();
    in.clientHeight = ClientHeight();
    return ComputeDestRect(in);
}

void TSwivex::CalcOutlineRegion() {
    DeleteObject(outlineRegion_);
    if (!sourceBitmap_ || rotatedBitmap_->Empty()) {
        return; // the scale factors divide by the turned size
    }
    const TGraphic* g = picture_->Graphic();
    OutlineInput in;
    in.frame.angleDegrees = angle_;
    in.frame.turnedWidth = rotatedBitmap_->Width();
    in.frame.turnedHeight = rotatedBitmap_->Height();
    in.frame.pictureWidth = g ? g->Width() : 0;
    in.frame.pictureHeight = g ? g->Height() : 0;
    in.sourceWidth = sourceBitmap_->Width();
    in.sourceHeight = sourceBitmap_->Height();
    in.destRect = GetDestRect();
    in.left = Left();
    in.top = Top();
    const auto points = OutlinePoints(in);
    outlineRegion_ = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
}

void TSwivex::Paint() {
    TCanvas& canvas = Canvas();
    if (!rotatedBitmap_->Empty()) {
        if (rotatedBitmap_->Transparent()) {
            canvas.StretchDraw(GetDestRect(), *rotatedBitmap_);
        } else {
            // Restored on every way out, so no other control ever sees the outline.
            TSavedDC saved(canvas);
            canvas.SelectClipRgn(GetOutlineRegion());
            canvas.IntersectClipRect(0, 0, Width(), Height());
            canvas.StretchDraw(GetDestRect(), *rotatedBitmap_);
        }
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

} // namespace swivex
