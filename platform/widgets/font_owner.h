#pragma once
// The font of our controls: their own, or their parent's while ParentFont is on.

#include "platform/graphics/canvas_tools.h"

class QFont;

namespace swivex {

class TControl;

class FontOwner {
public:
    virtual ~FontOwner() = default;

    // The font the control draws with: its own when ParentFont is off, otherwise its
    // parent's (a parent without a font gives the default font).
    const TFont& Font() const;
    // Changes the control's own font with change(TFont&); ParentFont goes off.
    template <class F>
    void ChangeFont(F&& change) {
        OwnFont();
        change(font_);
        NotifyFontChanged();
    }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    // Tells the control and, for a parent, the children that follow its font.
    void NotifyFontChanged();

protected:
    // The control whose parent the font comes from.
    virtual const TControl& FontControl() const = 0;
    // The font changed (own or parent's): repaint, pass it to Qt.
    virtual void FontChanged() {}

private:
    void OwnFont();

    TFont font_;
    bool parentFont_ = true;
};

// The font as the screen shows it: a family that is not installed ("MS Sans Serif" on
// Linux) becomes DejaVu Sans, a sans-serif face with Cyrillic, at the same pixel height.
TFont DisplayFont(const TFont& font);
QFont DisplayQFont(const TFont& font);

} // namespace swivex
