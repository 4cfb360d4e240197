#include "platform/widgets/image.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/rotation.h"
#include "core/smooth_turn.h"
#include "platform/components/picture_property.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/smooth_picture.h"
#include "platform/pictures/jpeg_image.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/raster_image.h"
#include "platform/widgets/published.h"

namespace swivex {
namespace {

// Kept pictures stop at this many pixels (64 MiB); larger ones are made again at each paint.
constexpr int64_t kMaxKeptPixels = int64_t{1} << 24;

// The pixels a graphic draws from and how they say what is see-through, as its Draw uses
// them; no pixels for a graphic drawn by lines and shapes.
SmoothPicture SmoothPictureOfGraphic(const TGraphic& graphic) {
    const TBitmap* bitmap = dynamic_cast<const TBitmap*>(&graphic);
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&graphic)) {
        bitmap = &jpeg->Bitmap();
    }
    if (const auto* raster = dynamic_cast<const TRasterImage*>(&graphic)) {
        bitmap = &raster->Bitmap();
    }
    if (bitmap == nullptr || bitmap->Empty()) {
        return {};
    }
    return SmoothPictureOf(*bitmap, graphic.HasAlpha());
}

bool SamePicture(const SmoothPicture& a, const SmoothPicture& b) {
    return a.pixels == b.pixels && a.alpha == b.alpha && a.key == b.key;
}

} // namespace

struct TImage::SmoothSource {
    SmoothPicture picture;
    SmoothPyramid pyramid;
};

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    picture_->OnChange = [this](TObject*) {
        DropKeptPictures();
        Invalidate();
    };
}

TImage::~TImage() { picture_->OnChange = nullptr; }

void TImage::DropKeptPictures() {
    scaled_.reset();
    smoothScaled_.reset();
    smoothSource_.reset();
}

void TImage::SetStretch(bool on) {
    stretch_ = on;
    Invalidate();
}

void TImage::SetCenter(bool on) {
    center_ = on;
    Invalidate();
}

void TImage::SetProportional(bool on) {
    proportional_ = on;
    Invalidate();
}

void TImage::SetSmooth(bool on) {
    if (on == smooth_) return;
    smooth_ = on;
    if (!on) { // what only the smooth stretch needs goes with it
        smoothScaled_.reset();
        smoothSource_.reset();
    }
    Invalidate();
}

bool TImage::Fitted() const {
    const int64_t pw = picture_->Width(), ph = picture_->Height();
    return stretch_ || (proportional_ && (pw > Width() || ph > Height()));
}

TRect TImage::DestRect() const {
    const int64_t pw = picture_->Width(), ph = picture_->Height();
    int64_t w = pw, h = ph;
    const int64_t cw = Width(), ch = Height();
    if (Fitted() && pw > 0 && ph > 0) {
        if (proportional_) {
            // The larger of the two ratios decides; integer arithmetic keeps it exact.
            if (cw * ph > ch * pw) {
                h = ch;
                w = ch * pw / ph;
            } else {
                w = cw;
                h = cw * ph / pw;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int64_t x = 0, y = 0;
    if (center_) {
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w), static_cast<int32_t>(y + h)};
}

TRect TImage::OpaqueArea() const {
    const TGraphic* graphic = picture_->Graphic();
    return graphic != nullptr && graphic->Opaque() ? DestRect() : TRect{};
}

void TImage::Paint() {
    const TGraphic* graphic = picture_->Graphic();
    if (graphic == nullptr || graphic->Empty()) return;
    const TRect dest = DestRect();
    // Scaled by nearest pixel straight to the device pixels it covers.
    const TRect device = Canvas().ToDevice(dest);
    const bool scaled = device.Width() != graphic->Width() || device.Height() != graphic->Height();
    if (scaled && smooth_ && Fitted() && PaintSmooth(device)) {
        return;
    }
    // A stretched background is repainted behind every step of a turning picture; copying
    // a kept scaled copy gives the same pixels as scaling again (same nearest-pixel rule).
    if (scaled && graphic->Opaque()) {
        if (const TBitmap* copy = ScaledPicture(device.Width(), device.Height())) {
            Canvas().StretchDrawDevice(device, *copy);
            return;
        }
    }
    Canvas().StretchDraw(dest, *graphic);
}

bool TImage::PaintSmooth(const TRect& device) {
    if (device.Empty()) {
        return true;
    }
    try {
        const SmoothSource* source = SmoothSourceOf();
        if (source == nullptr) {
            return false;
        }
        TCanvas& canvas = Canvas();
        const int32_t width = device.Width(), height = device.Height();
        // A stretched background is repainted behind every step of a turning picture: the
        // kept stretch is only laid again.
        if (const PixelBuffer32* kept = SmoothScaledPicture(*source, width, height)) {
            if (kept->empty()) {
                return true; // nothing of the picture reaches a pixel
            }
            canvas.BlendDeviceRuns(
                device,
                [&](int32_t y, int32_t begin, int32_t end, uint32_t* out) {
                    // Bottom row first.
                    const uint32_t* row = kept->pixels.data() + static_cast<std::size_t>(device.Bottom - 1 - y) * width;
                    std::memcpy(out, row + (begin - device.Left), static_cast<std::size_t>(end - begin) * 4);
                },
                [&](int32_t) { return std::pair<int32_t, int32_t>{device.Left, device.Right}; });
            return true;
        }
        // Too large to keep: only the part the control shows, made as it is laid.
        const TRect shown = device.Intersected(canvas.ToDevice({0, 0, Width(), Height()}));
        const SmoothTurn turn(source->picture, source->pyramid, 0, {width, height, shown.Moved(-device.Left, -device.Top)});
        if (turn.Empty()) {
            return true;
        }
        canvas.BlendDeviceRuns(
            shown,
            [&](int32_t y, int32_t begin, int32_t end, uint32_t* out) {
                turn.WriteRun(y - device.Top, begin - device.Left, end - device.Left, out);
            },
            TCanvas::LimitsAt(TPoint{device.Left, device.Top}, [&](int32_t row) { return turn.CoveredColumns(row); }));
        return true;
    } catch (const std::bad_alloc&) {
        DropKeptPictures();
        return false; // drawn by nearest pixel instead
    }
}

const TImage::SmoothSource* TImage::SmoothSourceOf() {
    const TGraphic* graphic = picture_->Graphic();
    const SmoothPicture picture = graphic ? SmoothPictureOfGraphic(*graphic) : SmoothPicture{};
    if (picture.pixels == nullptr || !SourceFitsRotation(picture.pixels->width, picture.pixels->height)) {
        smoothSource_.reset();
        return nullptr;
    }
    // Compared at every paint (a pointer and two words), so the kept halvings are always of
    // the pixels and transparency the picture's Draw would use now.
    if (!smoothSource_ || !SamePicture(smoothSource_->picture, picture)) {
        smoothScaled_.reset();
        smoothSource_.reset();
        auto source = std::make_unique<SmoothSource>();
        source->picture = picture;
        source->pyramid = SmoothPyramid(picture);
        smoothSource_ = std::move(source);
    }
    return smoothSource_.get();
}

const PixelBuffer32* TImage::SmoothScaledPicture(const SmoothSource& source, int32_t width, int32_t height) {
    if (int64_t{width} * height > kMaxKeptPixels) {
        smoothScaled_.reset();
        return nullptr;
    }
    if (smoothScaled_ && smoothScaled_->width == width && smoothScaled_->height == height) {
        return smoothScaled_.get();
    }
    smoothScaled_.reset();
    smoothScaled_ = std::make_unique<PixelBuffer32>(
        RotateStretchedSmooth(source.picture, source.pyramid, 0, {width, height, {0, 0, width, height}}));
    return smoothScaled_.get();
}

const TBitmap* TImage::ScaledPicture(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxKeptPixels) {
        scaled_.reset();
        return nullptr;
    }
    if (scaled_ && scaled_->Width() == width && scaled_->Height() == height) {
        return scaled_.get();
    }
    scaled_.reset();
    try {
        auto copy = std::make_unique<TBitmap>();
        copy->SetSize(width, height);
        copy->Canvas().StretchDraw({0, 0, width, height}, *picture_->Graphic());
        scaled_ = std::move(copy);
    } catch (const EOutOfMemory&) {
        return nullptr; // drawn directly instead
    }
    return scaled_.get();
}

const TClassInfo& TImageClassInfo() {
    static const TClassInfo info = [] {
        using C = TImage;
        TClassInfo i;
        i.name = "TImage";
        i.parent = &TGraphicControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TImage(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Align", "Anchors", "AutoSize", "Constraints", "DragCursor", "DragKind",
                                        "DragMode", "Enabled", "ParentShowHint", "PopupMenu", "ShowHint",
                                        "Visible", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove",
                                        "OnMouseUp"});
        p.push_back(BooleanProperty<C>("Center", &C::Center, &C::SetCenter, false));
        p.push_back(PictureProperty<C>("Picture", &C::Picture));
        p.push_back(BooleanProperty<C>("Proportional", &C::Proportional, &C::SetProportional, false));
        p.push_back(BooleanProperty<C>("Smooth", &C::Smooth, &C::SetSmooth, false));
        p.push_back(BooleanProperty<C>("Stretch", &C::Stretch, &C::SetStretch, false));
        return i;
    }();
    return info;
}

const TClassInfo& TImage::ClassInfo() const { return TImageClassInfo(); }

} // namespace swivex
