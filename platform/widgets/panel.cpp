/*
 * Paints a coloured surface with up to two nested bevels and a caption centred in what they leave
 * free. The setters for bevels and caption only store and invalidate; PaintBackground reads the
 * stored values at the next paint. The class info publishes the properties, with defaults that
 * must agree with the constructor and the field initialisers.
 */
#include "platform/widgets/panel.h"

#include "platform/graphics/canvas.h"
#include "platform/widgets/control_paint.h"
#include "platform/widgets/font_properties.h"

namespace swivex {

TPanel::TPanel(TComponent* owner) : TSurfaceControl(owner) {
    // These two values return as the redeclared ParentColor and Color defaults in TPanelClassInfo,
    // so change them in both places.
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    bevelOuter_ = bevel;
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    bevelInner_ = bevel;
    Invalidate();
}

void TPanel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Invalidate();
}

void TPanel::SetTabStop(bool on) {
    tabStop_ = on;
    // With no widget only the flag is kept, and TakesFocus reports it. StrongFocus accepts focus
    // by Tab and by click.
    if (Widget()) Widget()->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void TPanel::PaintBackground(TCanvas& canvas, const TRect& dirty) {
    // The base paints first; bevels and caption go on top of it.
    TSurfaceControl::PaintBackground(canvas, dirty);
    TRect edge = ClientRect();
    // The outer bevel comes first because each one shrinks edge for the next. With a client area
    // of 185 by 41, bvRaised outside and bvNone inside, the frame is drawn at 0, 0, 185, 41 and
    // the caption is centred in 1, 1, 184, 40.
    for (TPanelBevel bevel : {bevelOuter_, bevelInner_}) {
        if (bevel == bvLowered || bevel == bvRaised) {
            DrawBevelFrame(canvas, edge, bevel == bvLowered ? BevelCut::Lowered : BevelCut::Raised);
        }
        // bvSpace draws nothing yet still takes its one pixel; bvNone takes none.
        if (bevel != bvNone) edge = {edge.Left + 1, edge.Top + 1, edge.Right - 1, edge.Bottom - 1};
    }
    DrawCentredCaption(canvas, edge, QString::fromStdString(caption_));
}

namespace {
// Listed in the order of TPanelBevel, from bvNone (0) to bvSpace (3); keep the two in step.
constexpr const char* kBevelNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
}

const TClassInfo& TPanelClassInfo() {
    static const TClassInfo info = [] {
        using C = TPanel;
        TClassInfo i;
        i.name = "TPanel";
        i.parent = &TWidgetControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TPanel(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Align", "Anchors", "AutoSize", "Color", "Constraints", "Enabled",
                                        "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "Visible",
                                        "OnCanResize", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove",
                                        "OnMouseUp", "OnResize"});
        // A panel starts with its own colour, clBtnFace, instead of its parent's.
        RedeclareDefault(p, BooleanProperty<TControl>("ParentColor", &TControl::ParentColor,
                                                      &TControl::SetParentColor, false));
        // Color counts as stored only while ParentColor is off, since otherwise the parent decides
        // it.
        RedeclareDefault(
            p, StoredWhen<TControl>(ColorProperty<TControl>("Color", &TControl::Color,
                                                            &TControl::SetColor, clBtnFace),
                                    [](const TControl& c) { return !c.ParentColor(); }));
        p.push_back(EnumProperty<C, TPanelBevel>("BevelInner", "TPanelBevel", kBevelNames, &C::BevelInner,
                                                 &C::SetBevelInner, bvNone));
        p.push_back(EnumProperty<C, TPanelBevel>("BevelOuter", "TPanelBevel", kBevelNames, &C::BevelOuter,
                                                 &C::SetBevelOuter, bvRaised));
        p.push_back(StringProperty<C>("Caption", &C::Caption, &C::SetCaption, "TCaption"));
        p.push_back(BooleanProperty<C>("DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered, false));
        AddFontProperties<C>(p);
        p.push_back(BooleanProperty<C>("FullRepaint", &C::FullRepaint, &C::SetFullRepaint, true));
        AddTabOrderProperty(p);
        p.push_back(BooleanProperty<C>("TabStop", &C::TabStop, &C::SetTabStop, false));
        return i;
    }();
    return info;
}

const TClassInfo& TPanel::ClassInfo() const { return TPanelClassInfo(); }

} // namespace swivex
