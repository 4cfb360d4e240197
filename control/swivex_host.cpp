#include "control/swivex_host.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/canvas.h"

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

void SwivexHost::InvalidateRect(const TRect& clientRect) {
    if (repaint_) {
        repaint_(clientRect);
    }
}

} // namespace swivex
