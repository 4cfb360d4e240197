/*
 * Keeps a QPushButton's text in step with a caption, a wrap setting, a size and a font. Whatever
 * changes one of these stores it first and then calls ShowCaption, which rebuilds the shown text
 * from the unwrapped caption_, so line breaks from an earlier width do not pile up. Clicks travel
 * the other way, from Qt's signal to the virtual Click.
 */
#include "platform/widgets/button.h"

#include <QPushButton>

#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/caption_wrap.h"
#include "platform/widgets/font_properties.h"
#include "platform/widgets/handled_call.h"

namespace swivex {
namespace {
// Room the button's frame takes on either side of its text.
constexpr int kButtonTextMarginPixels = 4;
} // namespace

TButton::TButton(TComponent* owner) : TWidgetControl(owner) {
    auto* button = new QPushButton;
    button->setFocusPolicy(Qt::StrongFocus);
    // In a dialog, an auto-default button would be pressed by Enter when it has the focus; this
    // turns that off.
    button->setAutoDefault(false);
    // The handler runs inside Qt's signal delivery, so Click goes through CallHandled to keep its
    // errors from passing through Qt.
    QObject::connect(button, &QPushButton::clicked, [this] { CallHandled([this] { Click(); }); });
    SetWidget(button);
    SetBounds(0, 0, 75, 25);
}

QPushButton* TButton::Button() const { return static_cast<QPushButton*>(Widget()); }

void TButton::Click() { TWidgetControl::Click(); }

void TButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    ShowCaption();
}

void TButton::SetWordWrap(bool on) {
    wordWrap_ = on;
    ShowCaption();
}

void TButton::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // The base class goes first, because ShowCaption wraps to the new Width().
    TWidgetControl::SetBounds(left, top, width, height);
    ShowCaption();
}

void TButton::FontChanged() {
    TWidgetControl::FontChanged();
    ShowCaption();
}

void TButton::ShowCaption() {
    if (!Button()) return;
    // Qt reads "&" as the accelerator mark, as the caption means it.
    QString text = QString::fromStdString(caption_);
    if (wordWrap_) {
        // The frame takes its margin on both sides: at the initial width of 75 the text has 75 - 2
        // * 4 = 67 pixels.
        text = WrapCaption(text, QFontMetrics(Button()->font()), Width() - 2 * kButtonTextMarginPixels);
    }
    Button()->setText(text);
    // Said as the caption reads, not as wrapped, and without its accelerator mark.
    Button()->setAccessibleName(AccessibleCaption(QString::fromStdString(caption_)));
}

const TClassInfo& TButtonClassInfo() {
    // Built on the first call and shared afterwards, so its address can serve as the class's
    // identity, as the accessibility table does with other classes.
    static const TClassInfo info = [] {
        using C = TButton;
        TClassInfo i;
        i.name = "TButton";
        i.parent = &TWidgetControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TButton(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Anchors", "Constraints", "Enabled", "ParentShowHint", "PopupMenu",
                                        "ShowHint", "Visible", "OnClick", "OnMouseDown", "OnMouseMove",
                                        "OnMouseUp"});
        p.push_back(StringProperty<C>("Caption", &C::Caption, &C::SetCaption, "TCaption"));
        AddFontProperties<C>(p);
        AddTabOrderProperty(p);
        p.push_back(BooleanProperty<C>("WordWrap", &C::WordWrap, &C::SetWordWrap, false));
        return i;
    }();
    return info;
}

const TClassInfo& TButton::ClassInfo() const { return TButtonClassInfo(); }

} // namespace swivex
