/*
 * Carries a control's changes of place, size, look and mouse state through to its parent and its
 * event handlers. A requested size is settled in SetBounds by automatic sizing, constraints and
 * OnCanResize, then ApplyBounds stores it, asks for repainting and has an aligned control's parent
 * lay out again. Repaint requests go through the parent and depend on the parent link, visibility
 * and bounds of that moment, so callers place them before or after a change on purpose. While
 * csLoading is set, automatic sizing and OnResize are held back.
 */
#include "platform/components/control.h"

#include <algorithm>

#include "platform/components/win_control.h"

namespace swivex {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    if (parent_) {
        parent_->RemoveControl(this);
    }
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) {
        return;
    }
    if (parent_) {
        // The old area must be reported while parent_ still points to the old parent. This method
        // never assigns parent_ itself; that is left to RemoveControl and InsertControl, so the
        // steps after InsertControl already work with the new parent.
        Invalidate();
        parent_->RemoveControl(this);
    }
    if (parent) {
        parent->InsertControl(this);
        ParentColorChanged();
        if (align_ != alNone) {
            parent->Realign();
        }
        Invalidate();
    }
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (autoSize_ && align_ != alClient && !InState(csLoading)) {
        int32_t w = width, h = height;
        if (CanAutoSize(w, h)) {
            width = w;
            height = h;
        }
    }
    ApplyConstraints(width, height);
    if (width != width_ || height != height_) {
        // The handler works on copies, so whatever it wrote is dropped when it refuses. An
        // accepted size is constrained again: with MaxWidth 200, a request for 300 is offered as
        // 200, and a handler's answer of 250 ends at 200 too.
        int32_t w = width, h = height;
        if (CanResize(w, h)) {
            width = w;
            height = h;
            ApplyConstraints(width, height);
        } else {
            width = width_;
            height = height_;
        }
    }
    ApplyBounds(left, top, width, height);
}

void TControl::ApplyBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Unchanged bounds stop here, which also ends the round trip with the parent's Realign once
    // the layout has settled.
    if (left == left_ && top == top_ && width == width_ && height == height_) {
        return;
    }
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
    if (!InState(csLoading)) {
        Resize();
    }
    if (parent_ && align_ != alNone) {
        parent_->Realign();
    }
}

void TControl::ApplyConstraints(int32_t& width, int32_t& height) {
    const TSizeConstraints& c = constraints_;
    // The maximum is applied before the minimum, so the minimum wins a conflict: with MaxWidth 100
    // and MinWidth 120, a width of 110 first becomes 100, then 120.
    if (c.MaxWidth > 0 && width > c.MaxWidth) {
        width = c.MaxWidth;
    }
    if (c.MinWidth > 0 && width < c.MinWidth) {
        width = c.MinWidth;
    }
    if (c.MaxHeight > 0 && height > c.MaxHeight) {
        height = c.MaxHeight;
    }
    if (c.MinHeight > 0 && height < c.MinHeight) {
        height = c.MinHeight;
    }
}

void TControl::SetConstraints(const TSizeConstraints& constraints) {
    if (constraints == constraints_) {
        return;
    }
    constraints_ = constraints;
    if (OnConstrainedResize) {
        // The handler receives references to the stored limits, so what it changes is already in
        // force when SetBounds runs below. It is called during loading too.
        OnConstrainedResize(this, constraints_.MinWidth, constraints_.MinHeight, constraints_.MaxWidth,
                            constraints_.MaxHeight);
    }
    if (!InState(csLoading)) {
        SetBounds(left_, top_, width_, height_);
    }
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) {
        return;
    }
    align_ = align;
    if (parent_) {
        parent_->Realign();
    }
}

void TControl::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) {
        return;
    }
    autoSize_ = autoSize;
    if (autoSize_) {
        AdjustSize();
    }
}

void TControl::AdjustSize() {
    if (!InState(csLoading)) {
        SetBounds(left_, top_, width_, height_);
    }
}

bool TControl::CanAutoSize(int32_t&, int32_t&) { return true; }

bool TControl::CanResize(int32_t& newWidth, int32_t& newHeight) {
    bool resize = true;
    if (OnCanResize) {
        OnCanResize(this, newWidth, newHeight, resize);
    }
    return resize;
}

void TControl::Resize() {
    if (OnResize) {
        OnResize(this);
    }
}

void TControl::SetColor(TColor color) {
    const bool changed = color != color_;
    // Cleared even when the colour stays the same: assigning the parent's current colour still
    // detaches the control from later changes.
    parentColor_ = false;
    if (changed) {
        color_ = color;
        ColorChanged();
    }
}

void TControl::SetParentColor(bool parentColor) {
    if (parentColor == parentColor_) {
        return;
    }
    parentColor_ = parentColor;
    ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (parentColor_ && parent_ && parent_->Color() != color_) {
        // Written directly because SetColor would turn ParentColor off and end the following.
        color_ = parent_->Color();
        ColorChanged();
    }
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        Invalidate();
    }
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    if (!visible) {
        Invalidate(); // the area it leaves
    }
    visible_ = visible;
    if (parent_ && align_ != alNone) {
        parent_->Realign();
    }
    Invalidate();
}

bool TControl::ShowHint() const {
    // The question climbs the parents as long as ParentShowHint is on; without a parent the
    // control's own value counts.
    if (parentShowHint_ && parent_) {
        return parent_->ShowHint();
    }
    return showHint_;
}

void TControl::SetShowHint(bool showHint) {
    showHint_ = showHint;
    parentShowHint_ = false;
}

void TControl::Invalidate() {
    if (parent_ && visible_) {
        parent_->InvalidateRect(BoundsRect());
    }
}

void TControl::InvalidateArea(const TRect& area) {
    if (!parent_ || !visible_) return;
    // Clipped in control coordinates first, then moved to the parent's. For a control of 100 by 50
    // at (10, 20), the area (90, 40, 120, 60) is cut to (90, 40, 100, 50) and reported as (100,
    // 60, 110, 70).
    const TRect r = area.Intersected(ClientRect());
    if (!r.Empty()) parent_->InvalidateRect(r.Moved(left_, top_));
}

void TControl::BringToFront() {
    if (parent_) {
        parent_->MoveControl(this, true);
    }
}

void TControl::SendToBack() {
    if (parent_) {
        parent_->MoveControl(this, false);
    }
}

void TControl::HandleMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    if (button == mbLeft && (controlStyle_ & csClickEvents)) {
        // The second press of a double click leaves clicked_ unset, so its release fires no
        // further OnClick.
        if (shift & ssDouble) {
            DblClick();
        } else {
            clicked_ = true;
        }
    }
    MouseDown(button, shift, x, y);
}

void TControl::HandleMouseMove(TShiftState shift, int32_t x, int32_t y) { MouseMove(shift, x, y); }

void TControl::HandleMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    if (button == mbLeft && clicked_) {
        // Cleared wherever the release falls, so one press yields at most one click. The right and
        // bottom edges are outside: at width 80, x = 79 clicks and x = 80 does not. MouseUp still
        // runs on this object after Click, so an OnClick handler must leave the control alive.
        clicked_ = false;
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            Click();
        }
    }
    MouseUp(button, shift, x, y);
}

void TControl::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void TControl::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TControl::MouseMove(TShiftState shift, int32_t x, int32_t y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

} // namespace swivex
