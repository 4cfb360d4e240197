#pragma once
// TWinControl: a control that holds child controls in stacking order, lays out the aligned
// ones, and paints its windowless children. The Qt host derives from it and supplies
// InvalidateRect.

#include <vector>

#include "platform/components/control.h"

namespace swivex {

class TCanvas;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    const TClassInfo& ClassInfo() const override;

    // Children, bottom of the stacking order first.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

    // Marks part of the client area (client coordinates) for repainting.
    virtual void InvalidateRect(const TRect& clientRect) = 0;
    void Invalidate() override;

    // The topmost child whose rectangle holds point (client coordinates), skipping hidden
    // children and, unless allowDisabled, disabled ones; null when none.
    TControl* ControlAtPos(const TPoint& point, bool allowDisabled) const;

    // Paints the windowless children that meet clipRect (logical coordinates of canvas,
    // whose origin is this control's client top-left), bottom first. Each paints with its
    // top-left corner as logical (0, 0) and clipped to its rectangle and to clipRect; the
    // canvas's state is saved before and restored after each, also when painting throws.
    void PaintControls(TCanvas& canvas, const TRect& clipRect);
    // Whether a shown child control paints every pixel of rect (client coordinates), so
    // the background beneath need not be painted.
    bool ChildCovers(const TRect& rect) const;

    // Whether the window this control is in can be seen now (shown, not minimised): a child
    // with nothing to do unseen, such as an animation, waits meanwhile. Without a window of
    // its own, its parent's answer, or true at the top.
    virtual bool CanBeSeen() const;

    // Lays out the aligned children again: top, bottom, left, right, then client.
    void Realign();

    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

protected:
    void ColorChanged() override;
    void Loaded() override; // lays out the aligned children once reading is over

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void MoveControl(TControl* control, bool toFront);
    void AlignControls();
    void ApplyAnchors(int32_t oldWidth, int32_t oldHeight);

    std::vector<TControl*> controls_;
    bool aligning_ = false;
};

} // namespace swivex
