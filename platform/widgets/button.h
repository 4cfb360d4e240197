#pragma once
// TButton on a QPushButton; a click fires OnClick.

#include <string>

#include "platform/widgets/widget_control.h"

class QPushButton;

namespace swivex {

class TButton : public TWidgetControl {
public:
    explicit TButton(TComponent* owner);

    const TClassInfo& ClassInfo() const override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Breaks the caption into lines at blanks to fit the width.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);

    bool TakesFocus() const override { return true; }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

    QPushButton* Button() const;
    // What a user's click does: OnClick.
    void Click() override;

protected:
    void FontChanged() override;

private:
    void ShowCaption();

    std::string caption_;
    bool wordWrap_ = false;
};

const TClassInfo& TButtonClassInfo();

} // namespace swivex
