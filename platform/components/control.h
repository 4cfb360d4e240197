#pragma once
// TControl: a component with a place on its parent: bounds, alignment, automatic sizing,
// colour, visibility, cursor, hints and mouse events.

#include <cstdint>
#include <string>

#include "core/geometry.h"
#include "platform/components/component.h"
#include "platform/components/control_types.h"
#include "platform/graphics/color.h"

namespace swivex {

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    const TClassInfo& ClassInfo() const override;

    TWinControl* Parent() const { return parent_; }
    // Moves the control to the top of parent's stacking order (or takes it off its parent).
    virtual void SetParent(TWinControl* parent);

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetLeft(int32_t v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int32_t v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int32_t v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int32_t v) { SetBounds(left_, top_, width_, v); }
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    TRect ClientRect() const { return {0, 0, width_, height_}; }
    int32_t ClientWidth() const { return width_; }
    int32_t ClientHeight() const { return height_; }

    // With AutoSize on (and Align not alClient) the size becomes what CanAutoSize gives;
    // then the constraints apply and OnCanResize may refuse the new size (the position still
    // changes). When anything changed: stored, Resize outside loading, the parent realigned
    // and both the old and the new rectangle repainted.
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize); // switching it on runs AdjustSize
    // Outside loading: SetBounds with the current bounds, so automatic sizing applies.
    virtual void AdjustSize();

    const TSizeConstraints& Constraints() const { return constraints_; }
    void SetConstraints(const TSizeConstraints& constraints); // applies them to the size

    // Colour; a control with ParentColor on follows its parent's colour (assigning Color
    // turns ParentColor off).
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor) { cursor_ = cursor; }

    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }
    // With ParentShowHint on, ShowHint follows the parent's.
    bool ShowHint() const;
    void SetShowHint(bool showHint);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool parentShowHint) { parentShowHint_ = parentShowHint; }

    // Stored and read back only.
    THelpType HelpType() const { return helpType_; }
    void SetHelpType(THelpType v) { helpType_ = v; }
    const std::string& HelpKeyword() const { return helpKeyword_; }
    void SetHelpKeyword(std::string v) { helpKeyword_ = std::move(v); }
    int32_t HelpContext() const { return helpContext_; }
    void SetHelpContext(int32_t v) { helpContext_ = v; }
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor v) { dragCursor_ = v; }
    TDragKind DragKind() const { return dragKind_; }
    void SetDragKind(TDragKind v) { dragKind_ = v; }
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode v) { dragMode_ = v; }
    const std::string& PopupMenu() const { return popupMenu_; } // the menu's component name
    void SetPopupMenu(std::string v) { popupMenu_ = std::move(v); }

    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle style) { controlStyle_ = style; }

    // Asks the parent to repaint this control's rectangle later.
    virtual void Invalidate();
    // A rectangle (control coordinates) whose every pixel inside the control its painting
    // sets; empty when that is not known. The parent skips painting what it hides.
    virtual TRect OpaqueArea() const { return {}; }
    // Asks the parent to repaint only part of this control, in control coordinates; the
    // part is clipped to the control.
    void InvalidateArea(const TRect& area);
    void BringToFront();
    void SendToBack();

    // Mouse input from the host, in control coordinates. A press with ssDouble in shift is
    // the second press of a double click: it fires OnDblClick, then OnMouseDown. A left
    // release after a left press fires OnClick when it lies inside the control, then
    // OnMouseUp.
    void HandleMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void HandleMouseMove(TShiftState shift, int32_t x, int32_t y);
    void HandleMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);

    TPublishedEvent<TCanResizeEvent> OnCanResize;
    TPublishedEvent<TNotifyEvent> OnClick;
    TPublishedEvent<TConstrainedResizeEvent> OnConstrainedResize;
    TPublishedEvent<TNotifyEvent> OnDblClick;
    TPublishedEvent<TDragDropEvent> OnDragDrop;
    TPublishedEvent<TDragOverEvent> OnDragOver;
    TPublishedEvent<TEndDragEvent> OnEndDock;
    TPublishedEvent<TEndDragEvent> OnEndDrag;
    TPublishedEvent<TMouseEvent> OnMouseDown;
    TPublishedEvent<TMouseMoveEvent> OnMouseMove;
    TPublishedEvent<TMouseEvent> OnMouseUp;
    TPublishedEvent<TNotifyEvent> OnResize;
    TPublishedEvent<TStartDockEvent> OnStartDock;
    TPublishedEvent<TStartDragEvent> OnStartDrag;

    // Takes the parent's colour when ParentColor is on (the reader calls it once the
    // control's stored properties are read).
    void ParentColorChanged();

protected:
    // The size automatic sizing asks for; returns whether to use it. The default keeps it.
    virtual bool CanAutoSize(int32_t& newWidth, int32_t& newHeight);
    // Fires OnCanResize; false refuses the new size.
    virtual bool CanResize(int32_t& newWidth, int32_t& newHeight);
    // Called after the position or size changed outside loading; fires OnResize.
    virtual void Resize();
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    virtual void MouseMove(TShiftState shift, int32_t x, int32_t y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    // The colour changed (by assignment or from the parent).
    virtual void ColorChanged();

private:
    friend class TWinControl;
    void ApplyConstraints(int32_t& width, int32_t& height);
    // Stores new bounds without automatic sizing (used by the parent's alignment too).
    void ApplyBounds(int32_t left, int32_t top, int32_t width, int32_t height);

    TWinControl* parent_ = nullptr;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_ = kDefaultAnchors;
    bool autoSize_ = false;
    TSizeConstraints constraints_;
    TColor color_ = clWindow;
    bool parentColor_ = true;
    bool enabled_ = true;
    bool visible_ = true;
    TCursor cursor_ = crDefault;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    THelpType helpType_ = htContext;
    std::string helpKeyword_;
    int32_t helpContext_ = 0;
    TCursor dragCursor_ = crDrag;
    TDragKind dragKind_ = dkDrag;
    TDragMode dragMode_ = dmManual;
    std::string popupMenu_;
    TControlStyle controlStyle_ = kDefaultControlStyle;
    bool clicked_ = false; // a left press waits for its release
};

} // namespace swivex
