#pragma once
// A windowed control that hosts windowless ones (the form, panels): it paints its
// background and then its graphic children bottom first onto a 32-bit surface, and routes
// the mouse to the topmost enabled visible child under the pointer, or to the child that a
// left press captured until the left button is released.

#include "platform/widgets/surface_widget.h"
#include "platform/widgets/widget_control.h"

namespace swivex {

class TCanvas;

class TSurfaceControl : public TWidgetControl {
public:
    explicit TSurfaceControl(TComponent* owner);
    ~TSurfaceControl() override;

    SurfaceWidget* Surface() const { return static_cast<SurfaceWidget*>(Widget()); }

    // With it on, paints go through one off-screen image of the client size.
    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool on);

    // The control that holds the mouse since a left press, or null.
    TControl* MouseCapture() const { return captured_; }

    void InvalidateRect(const TRect& clientRect) override;

protected:
    // Paints what lies under the children: by default the control's colour.
    virtual void PaintBackground(TCanvas& canvas, const TRect& dirty);
    // The cursor shown over the control's own area (crDefault: the arrow).
    TCursor OwnCursor() const { return Cursor(); }

private:
    void PaintSurface(QImage& surface, const QRect& dirty);
    void RouteMouse(const SurfaceMouseEvent& event);
    void ShowCursorOf(const TControl* control);
    bool IsChild(const TControl* control) const;

    bool doubleBuffered_ = false;
    TControl* captured_ = nullptr;
};

// Qt's shape for a cursor number (crDefault and unknown ones give the arrow).
Qt::CursorShape QtCursorShape(TCursor cursor);

} // namespace swivex
