/*
 * Connects a SurfaceWidget to a control that has windowless children. Paint requests arrive from
 * the widget as an image and a dirty rectangle, and are turned into a canvas on which the
 * background and then the children are drawn. Mouse events arrive in client coordinates and go to
 * one receiver: the capturing child, else the child under the pointer, else this control. The
 * widget calls back through functions that hold a pointer to the control, so they have to be
 * removed before the control goes.
 */
#include "platform/widgets/surface_control.h"

#include "platform/components/graphic_control.h"
#include "platform/graphics/canvas.h"
#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/handled_call.h"
#include "platform/widgets/published.h"

namespace swivex {
namespace {

// The buttons are those held after the event: pressing left with Ctrl down gives ssCtrl and
// ssLeft, while releasing it gives ssCtrl alone.
TShiftState ShiftOf(const SurfaceMouseEvent& e) {
    TShiftState shift = 0;
    if (e.modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (e.modifiers & Qt::AltModifier) shift |= ssAlt;
    if (e.modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (e.buttons & Qt::LeftButton) shift |= ssLeft;
    if (e.buttons & Qt::RightButton) shift |= ssRight;
    if (e.buttons & Qt::MiddleButton) shift |= ssMiddle;
    if (e.action == MouseAction::DoubleClick) shift |= ssDouble;
    return shift;
}

// False means a button with no counterpart here, such as a side button; button is then left as it
// was and the caller drops the event.
bool ButtonOf(Qt::MouseButton qt, TMouseButton& button) {
    switch (qt) {
    case Qt::LeftButton: button = mbLeft; return true;
    case Qt::RightButton: button = mbRight; return true;
    case Qt::MiddleButton: button = mbMiddle; return true;
    default: return false;
    }
}

} // namespace

Qt::CursorShape QtCursorShape(TCursor cursor) {
    switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

TSurfaceControl::TSurfaceControl(TComponent* owner) : TWidgetControl(owner) {
    auto* surface = new SurfaceWidget;
    surface->SetPaint([this](QImage& image, const QRect& dirty) { PaintSurface(image, dirty); });
    surface->SetMouse([this](const SurfaceMouseEvent& e) { RouteMouse(e); });
    surface->SetOwner(this);
    InstallSurfaceAccessibility();
    SetWidget(surface);
}

// The callbacks capture this, and the widget can still exist while the base classes are being
// destroyed. Clearing them first keeps a late paint or mouse event from reaching a half-destroyed
// control.
TSurfaceControl::~TSurfaceControl() {
    if (Surface()) {
        Surface()->SetPaint({});
        Surface()->SetMouse({});
        Surface()->SetKeys({});
        Surface()->SetOwner(nullptr);
    }
}

void TSurfaceControl::SetDoubleBuffered(bool on) {
    doubleBuffered_ = on;
    if (Surface()) Surface()->SetBuffering(on ? Buffering::OffScreen : Buffering::Direct);
}

void TSurfaceControl::InvalidateRect(const TRect& r) {
    if (Surface()) Surface()->InvalidateRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TSurfaceControl::PaintBackground(TCanvas& canvas, const TRect& dirty) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(dirty);
}

void TSurfaceControl::PaintSurface(QImage& image, const QRect& dirty) {
    CallHandled([&] {
        TCanvas canvas(image);
        // QRect's right() and bottom() name the last pixel inside, while TRect's edges lie one
        // past it: a QRect at 10, 20 of size 30 by 40 has right() 39 and bottom() 59, and becomes
        // 10, 20, 40, 60.
        const TRect clip{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
        // The dirty rectangle bounds every clip a child selects: an opaque picture that
        // clips itself to its outline must not paint over an upper layer left unpainted.
        const TRegion dirtyRegion = TRegion::FromRect(canvas.ToDevice(clip));
        canvas.SetSystemClip(&dirtyRegion);
        canvas.Font() = DisplayFont(Font());
        // Under a picture that covers the whole dirty part, the background would only be
        // painted over again.
        if (!ChildCovers(clip)) PaintBackground(canvas, clip);
        PaintControls(canvas, clip);
    });
}

void TSurfaceControl::ShowCursorOf(const TControl* control) {
    TCursor cursor = control ? control->Cursor() : crDefault;
    if (cursor == crDefault) cursor = OwnCursor();
    if (Surface()) Surface()->setCursor(QtCursorShape(cursor));
}

// Compares addresses only and never looks into control, so it may be asked about a pointer whose
// object is already gone.
bool TSurfaceControl::IsChild(const TControl* control) const {
    for (int i = 0; i < ControlCount(); ++i) {
        if (Controls(i) == control) return true;
    }
    return false;
}

void TSurfaceControl::RouteMouse(const SurfaceMouseEvent& e) {
    const TPoint at{e.position.x(), e.position.y()};
    // This has to come before captured_ is used below, because a handler may have removed the
    // child since the last event.
    if (captured_ && !IsChild(captured_)) captured_ = nullptr; // taken away meanwhile
    TControl* target = captured_ ? captured_ : ControlAtPos(at, false);
    if (!captured_) ShowCursorOf(target);
    TControl* receiver = target ? target : this;
    // Receivers get coordinates relative to themselves. During a capture these can lie outside the
    // child: with Left at 40 and the pointer at 30, x is -10.
    const int32_t x = target ? at.X - target->Left() : at.X;
    const int32_t y = target ? at.Y - target->Top() : at.Y;
    const TShiftState shift = ShiftOf(e);
    TMouseButton button = mbLeft;

    CallHandled([&] {
        switch (e.action) {
        case MouseAction::Down:
        case MouseAction::DoubleClick:
            // This return leaves only the lambda; the cursor update after it still runs.
            if (!ButtonOf(e.button, button)) return;
            if (button == mbLeft && target && (target->ControlStyle() & csCaptureMouse)) {
                captured_ = target;
            }
            receiver->HandleMouseDown(button, shift, x, y);
            break;
        case MouseAction::Move:
            receiver->HandleMouseMove(shift, x, y);
            break;
        case MouseAction::Up:
            if (!ButtonOf(e.button, button)) return;
            // The capture ends before the handler runs, so the handler already sees none, but
            // receiver was chosen earlier and the captured child still gets its release.
            if (button == mbLeft) captured_ = nullptr;
            receiver->HandleMouseUp(button, shift, x, y);
            break;
        }
    });
    // The cursor stood still during the capture and now has to match what lies under the pointer.
    // The child is looked up again because the handler may have moved or removed target.
    if (e.action == MouseAction::Up && !captured_) {
        ShowCursorOf(ControlAtPos(at, false));
    }
}

} // namespace swivex
