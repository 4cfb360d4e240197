#pragma once
// TCheckBox on a QCheckBox. Setting Checked to a new value fires OnClick, as a click does.

#include <string>

#include "platform/widgets/widget_control.h"

class QCheckBox;

namespace swivex {

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWidgetControl {
public:
    explicit TCheckBox(TComponent* owner);

    const TClassInfo& ClassInfo() const override;

    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    // A new state shows and fires OnClick (not while the description is read).
    void SetState(TCheckBoxState state);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Breaks the caption into lines at blanks to fit the width.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);

    bool TakesFocus() const override { return true; }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

    QCheckBox* Box() const;

protected:
    void FontChanged() override;

private:
    void ShowCaption();
    void ShowState();

    TCheckBoxState state_ = cbUnchecked;
    std::string caption_;
    bool wordWrap_ = false;
};

const TClassInfo& TCheckBoxClassInfo();

} // namespace swivex
