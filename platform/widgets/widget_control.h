#pragma once
// A windowed control on a Qt widget: the widget follows the control's parent, bounds,
// visibility, enabled state and font. Panels and the form also host windowless children.

#include <QPointer>
#include <QWidget>

#include "platform/components/class_info.h"
#include "platform/components/win_control.h"
#include "platform/widgets/font_owner.h"

namespace swivex {

class TWidgetControl : public TWinControl, public FontOwner {
public:
    explicit TWidgetControl(TComponent* owner);
    ~TWidgetControl() override;

    const TClassInfo& ClassInfo() const override;

    // The control's widget; null only after Qt has destroyed it with its parent.
    QWidget* Widget() const { return widget_; }

    void SetParent(TWinControl* parent) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void InvalidateRect(const TRect& clientRect) override;
    void Loaded() override;

    // The place in the keyboard's order among the siblings (focusable controls only).
    int32_t TabOrder() const { return tabOrder_; }
    void SetTabOrder(int32_t order) { tabOrder_ = order; }
    // Whether the control takes the keyboard focus (check boxes, buttons).
    virtual bool TakesFocus() const { return false; }
    // Its widget shown, and its window not minimised.
    bool CanBeSeen() const override;

    // Pushes enabled and visible state to the widget (the component model's setters of
    // those are not virtual, so the window calls this after loading and on showing).
    virtual void SyncWidget();

protected:
    // Installs the widget; the control deletes it unless Qt did first.
    void SetWidget(QWidget* widget);
    const TControl& FontControl() const override { return *this; }
    void FontChanged() override;

private:
    QPointer<QWidget> widget_;
    int32_t tabOrder_ = -1;
};

const TClassInfo& TWidgetControlClassInfo();
// The TabOrder row of a windowed control's class.
void AddTabOrderProperty(std::vector<PropertyInfo>& properties);

} // namespace swivex
