#include "control/swivex_host.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "control/image_picture.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {

SwivexHost::SwivexHost(RepaintRequest repaint) : TWinControl(nullptr), repaint_(std::move(repaint)) {
    swivex_ = new TSwivex(this); // owned: the host's destructor destroys it
    swivex_->SetParent(this);
}

SwivexHost::~SwivexHost() = default;

void SwivexHost::SetClientSize(int32_t width, int32_t height) {
    SetBounds(0, 0, width, height);
    swivex_->SetBounds(0, 0, width, height);
}

void SwivexHost::PaintOn(QImage& image, const TRect& area) {
    const TRect clip = area.Intersected(ClientRect());
    if (clip.Empty() || image.format() != QImage::Format_ARGB32_Premultiplied) {
        return;
    }
    // The canvas writes 0xFF into the fourth byte of every pixel it sets, so what the
    // control paints is opaque and the rest stays see-through.
    TCanvas canvas(image);
    const TRect device = canvas.ToDevice(clip).Intersected({0, 0, image.width(), image.height()});
    for (int32_t y = device.Top; y < device.Bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::fill(row + device.Left, row + device.Right, 0u);
    }
    PaintControls(canvas, clip);
}

bool SwivexHost::SetColor(const QColor& color) {
    const TColor value = ColorOfQColor(color);
    if (!color.isValid() || (!swivex_->ParentColor() && value == swivex_->Color())) {
        return false;
    }
    swivex_->SetColor(value);
    return true;
}

void SwivexHost::LayPictureAgain() {
    // The control lays a copied picture on its colour only when the picture changes.
    const TGraphic* g = swivex_->Picture().Graphic();
    if (g && !dynamic_cast<const TBitmap*>(g)) {
        const std::unique_ptr<TGraphic> same = g->Clone();
        swivex_->Picture().SetGraphic(same.get());
    }
}

void SwivexHost::InvalidateRect(const TRect& clientRect) {
    if (repaint_) {
        repaint_(clientRect);
    }
}

} // namespace swivex
