/*
 * Draws a one-line caption straight onto the parent and keeps the control's size in step with it.
 * Each setter stores its value and asks for a repaint; those that change how much room the text
 * needs call AdjustSize first. CanAutoSize measures the text and Paint draws it, so both must read
 * the caption, the font and the accelerator flag in matching ways.
 */
#include "platform/widgets/label.h"

#include <QFontMetrics>

#include "platform/graphics/canvas.h"
#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/font_properties.h"

namespace swivex {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TLabel::SetCaption(std::string caption) {
    // An equal caption stops here, so it causes no repaint and no accessibility notice.
    if (caption == caption_) return;
    caption_ = std::move(caption);
    AdjustSize();
    Invalidate();
    // Comes last, when caption_ already holds the new text.
    NotifyAccessibleNameChanged(*this);
}

void TLabel::SetAlignment(TAlignment alignment) {
    // Alignment moves the text within the width but not its measured size, so AdjustSize is not
    // needed.
    alignment_ = alignment;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool on) {
    showAccelChar_ = on;
    AdjustSize();
    Invalidate();
}

void TLabel::SetTransparent(bool on) {
    transparent_ = on;
    Invalidate();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustSize();
}

void TLabel::FontChanged() {
    AdjustSize();
    Invalidate();
}

bool TLabel::CanAutoSize(int32_t& newWidth, int32_t& newHeight) {
    QString text = QString::fromStdString(caption_);
    // The accelerator mark takes no width of its own: "&Open" is measured as "Open".
    if (showAccelChar_) text.remove(u'&');
    const QFontMetrics metrics(DisplayQFont(Font()));
    newWidth = metrics.horizontalAdvance(text);
    // The height depends on the font alone, so an empty caption gets width 0 but still one line's
    // height.
    newHeight = metrics.height();
    return true;
}

void TLabel::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Font() = DisplayFont(Font());
    // A transparent label skips the fill, so what lies under it stays visible around the letters.
    if (!transparent_) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(ClientRect());
    }
    DrawLabelText(canvas, ClientRect(), QString::fromStdString(caption_), alignment_,
                  showAccelChar_ ? Ampersands::MarkAccelerator : Ampersands::Literal);
}

namespace {
constexpr const char* kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
}

const TClassInfo& TLabelClassInfo() {
    static const TClassInfo info = [] {
        using C = TLabel;
        TClassInfo i;
        i.name = "TLabel";
        i.parent = &TGraphicControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TLabel(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Align", "Anchors", "AutoSize", "Color", "Constraints", "DragCursor",
                                        "DragKind", "DragMode", "Enabled", "ParentColor", "ParentShowHint",
                                        "PopupMenu", "ShowHint", "Visible", "OnClick", "OnDblClick",
                                        "OnMouseDown", "OnMouseMove", "OnMouseUp"});
        // A label sizes itself to its caption unless told otherwise.
        RedeclareDefault(p, BooleanProperty<TControl>("AutoSize", &TControl::AutoSize,
                                                      &TControl::SetAutoSize, true));
        // The defaults from here on repeat the field initialisers in the class; change both
        // together.
        p.push_back(EnumProperty<C, TAlignment>("Alignment", "TAlignment", kAlignmentNames, &C::Alignment,
                                                &C::SetAlignment, taLeftJustify));
        p.push_back(StringProperty<C>("Caption", &C::Caption, &C::SetCaption, "TCaption"));
        AddFontProperties<C>(p);
        p.push_back(BooleanProperty<C>("ShowAccelChar", &C::ShowAccelChar, &C::SetShowAccelChar, true));
        p.push_back(BooleanProperty<C>("Transparent", &C::Transparent, &C::SetTransparent, false));
        return i;
    }();
    return info;
}

const TClassInfo& TLabel::ClassInfo() const { return TLabelClassInfo(); }

} // namespace swivex
