/*
 * Keeps a Qt widget in step with the control that owns it. The overridden setters let the base
 * class store the new state first and then push what the control now holds to the widget, while
 * SyncWidget pushes enabled and visible state down the tree of controls. widget_ is empty before
 * SetWidget and again after Qt destroys the widget, so the pushes test it first.
 */
#include "platform/widgets/widget_control.h"

#include <QWidget>

#include "platform/widgets/published.h"

namespace swivex {

TWidgetControl::TWidgetControl(TComponent* owner) : TWinControl(owner) {}

TWidgetControl::~TWidgetControl() {
    // Owned components go first, while their parent widgets still exist.
    DestroyComponents();
    // If Qt already destroyed the widget with its parent, the QPointer reads null and this delete
    // does nothing.
    delete widget_.data();
}

// The widget must not be null. Bounds and font may have been set before it existed, so both are
// applied here.
void TWidgetControl::SetWidget(QWidget* widget) {
    widget_ = widget;
    widget_->setGeometry(Left(), Top(), Width(), Height());
    FontChanged();
}

void TWidgetControl::SetParent(TWinControl* parent) {
    TWinControl::SetParent(parent);
    if (!widget_) return;
    auto* host = dynamic_cast<TWidgetControl*>(parent);
    // A null parent, or one that is not a TWidgetControl, leaves the widget without a Qt parent.
    // Reparenting also hides the widget and moves it to (0, 0), hence the geometry and show calls
    // that follow.
    widget_->setParent(host ? host->Widget() : nullptr);
    widget_->setGeometry(Left(), Top(), Width(), Height());
    FontChanged();
    if (host && Visible()) widget_->show();
}

void TWidgetControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    TWinControl::SetBounds(left, top, width, height);
    if (widget_) widget_->setGeometry(Left(), Top(), Width(), Height());
}

void TWidgetControl::InvalidateRect(const TRect& r) {
    if (widget_) widget_->update(r.Left, r.Top, r.Width(), r.Height());
}

void TWidgetControl::Loaded() {
    TWinControl::Loaded();
    SyncWidget();
}

bool TWidgetControl::CanBeSeen() const {
    if (!widget_) {
        return TWinControl::CanBeSeen();
    }
    // After a spontaneous hide (the window minimised) a widget still counts as visible.
    return widget_->isVisible() && !widget_->window()->isMinimized();
}

void TWidgetControl::SyncWidget() {
    if (!widget_) return;
    widget_->setEnabled(Enabled());
    // Without a parent the widget would open as a window of its own, so its visibility is left
    // alone.
    if (Parent()) widget_->setVisible(Visible());
    for (int i = 0; i < ControlCount(); ++i) {
        // Windowless children fail the cast and are skipped; they have no widget to update.
        if (auto* child = dynamic_cast<TWidgetControl*>(Controls(i))) child->SyncWidget();
    }
}

void TWidgetControl::FontChanged() {
    if (widget_) widget_->setFont(DisplayQFont(Font()));
    Invalidate();
}

const TClassInfo& TWidgetControlClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i;
        i.name = "TWidgetControl";
        i.parent = &TWinControlClassInfo();
        return i;
    }();
    return info;
}

const TClassInfo& TWidgetControl::ClassInfo() const { return TWidgetControlClassInfo(); }

void AddTabOrderProperty(std::vector<PropertyInfo>& p) {
    // The default of -1 matches the initial tabOrder_.
    p.push_back(IntegerProperty<TWidgetControl>("TabOrder", &TWidgetControl::TabOrder, &TWidgetControl::SetTabOrder,
                                                -1, "TTabOrder"));
}

} // namespace swivex
