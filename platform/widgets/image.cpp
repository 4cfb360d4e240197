#include "platform/widgets/image.h"

#include "platform/components/picture_property.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/published.h"

namespace swivex {

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    picture_->OnChange = [this](TObject*) {
        scaled_.reset();
        Invalidate();
    };
}

TImage::~TImage() { picture_->OnChange = nullptr; }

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
    Invalidate();
}

TRect TImage::DestRect() const {
    const int64_t pw = picture_->Width(), ph = picture_->Height();
    int64_t w = pw, h = ph;
    const int64_t cw = Width(), ch = Height();
    const bool fit = stretch_ || (proportional_ && (pw > cw || ph > ch));
    if (fit && pw > 0 && ph > 0) {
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

const TBitmap* TImage::ScaledPicture(int32_t width, int32_t height) {
    constexpr int64_t kMaxKeptPixels = int64_t{1} << 24; // 64 MiB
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
