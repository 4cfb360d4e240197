#pragma once
// TLabel: one line of text painted on its parent, in its font, aligned within its width.

#include <string>

#include "platform/components/graphic_control.h"
#include "platform/widgets/control_paint.h"
#include "platform/widgets/font_owner.h"

namespace swivex {

class TLabel : public TGraphicControl, public FontOwner {
public:
    explicit TLabel(TComponent* owner);

    const TClassInfo& ClassInfo() const override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // With it on, "&" marks an accelerator ("&&" shows one "&"); off, text shows as written.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    // With it off, the label's colour fills its rectangle under the text.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    void Loaded() override;

protected:
    void Paint() override;
    bool CanAutoSize(int32_t& newWidth, int32_t& newHeight) override;
    const TControl& FontControl() const override { return *this; }
    void FontChanged() override;

private:
    QString ShownCaption() const;

    std::string caption_;
    TAlignment alignment_ = taLeftJustify;
    bool showAccelChar_ = true;
    bool transparent_ = false;
};

const TClassInfo& TLabelClassInfo();

} // namespace swivex
