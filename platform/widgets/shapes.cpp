/*
 * Draws the simple windowless controls and describes their published properties to the component
 * model. Setters store a value and invalidate, and the drawing itself happens later in Paint,
 * which reads the fields afresh. Each class also has a description built once on first use: its
 * name, its parent, a factory and its property rows, which are how stored values reach the same
 * setters. Defaults stated in those rows have to agree with what the constructors and field
 * initialisers produce, since the two are written down separately.
 */
#include "platform/widgets/shapes.h"

#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/widgets/control_paint.h"
#include "platform/widgets/font_properties.h"

namespace swivex {

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape shape) {
    shape_ = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
    style_ = style;
    Invalidate();
}

// The style picks which way the outer edge is cut; the opposite cut serves only the inner frame of
// bsFrame. Nothing is filled, so whatever lies under the bevel stays visible between its edges.
void TBevel::Paint() {
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    const BevelCut cut = style_ == bsLowered ? BevelCut::Lowered : BevelCut::Raised;
    const BevelCut opposite = style_ == bsLowered ? BevelCut::Raised : BevelCut::Lowered;
    switch (shape_) {
    case bsBox: DrawBevelFrame(canvas, r, cut); break;
    case bsFrame: // two nested frames, cut in and out: an engraved groove
        DrawBevelFrame(canvas, r, cut);
        DrawBevelFrame(canvas, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, opposite);
        break;
    case bsTopLine: DrawBevelFrame(canvas, {r.Left, r.Top, r.Right, r.Top + 2}, cut); break;
    case bsBottomLine: DrawBevelFrame(canvas, {r.Left, r.Bottom - 2, r.Right, r.Bottom}, cut); break;
    case bsLeftLine: DrawBevelFrame(canvas, {r.Left, r.Top, r.Left + 2, r.Bottom}, cut); break;
    case bsRightLine: DrawBevelFrame(canvas, {r.Right - 2, r.Top, r.Right, r.Bottom}, cut); break;
    case bsSpacer: break; // keeps room and draws nothing
    }
}

TShape::TShape(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 65); }

void TShape::SetShape(TShapeType shape) {
    shape_ = shape;
    Invalidate();
}

// Copies the shape's own tools to the canvas, then works out the box from the pen width. At 65 by
// 65, a pen of 1 gives Rectangle(0, 0, 65, 65), and a pen of 3 gives x = 1 and w = 63, hence
// Rectangle(1, 1, 64, 64).
void TShape::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Pen() = pen_;
    canvas.Brush() = brush_;
    // The figure's box keeps a wide pen inside the control.
    const int32_t penWidth = std::max(0, pen_.Width());
    int32_t x = penWidth / 2, y = penWidth / 2;
    int32_t w = Width() - penWidth + 1, h = Height() - penWidth + 1;
    // The + 1 above suits a pen of at least 1. With width 0 it would make the box 66 wide on a
    // control of 65, so it is taken back here.
    if (penWidth == 0) {
        --w;
        --h;
    }
    // The equal-sided figures use the shorter side and are centred along the longer one. With w =
    // 100, h = 60 and x = 0, x becomes 20 and w becomes 60. An odd difference is halved downwards,
    // which leaves the spare unit on the right or at the bottom.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        if (w < h) {
            y += (h - w) / 2;
            h = w;
        } else {
            x += (w - h) / 2;
            w = h;
        }
    }
    if (shape_ == stEllipse || shape_ == stCircle) {
        canvas.Ellipse(x, y, x + w, y + h);
    } else {
        canvas.Rectangle(x, y, x + w, y + h); // rounded corners are drawn square
    }
}

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

// The tools are set on every paint, before the handler runs, so that nothing it changed last time
// carries over in them. The brush is only prepared: without a handler the box draws nothing, not
// even its colour.
void TPaintBox::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Font() = DisplayFont(Font());
    canvas.Pen() = TPen(); // a paint box's own canvas starts with the default pen
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    if (OnPaint) OnPaint(this);
}

namespace {
// Names stand in the order of the enum's values, so that a position in the table is the value
// itself: bsFrame is 1 and its name is entry 1. A new value needs its name at the same place.
constexpr const char* kBevelShapeNames[] = {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine",
                                            "bsLeftLine", "bsRightLine", "bsSpacer"};
constexpr const char* kBevelStyleNames[] = {"bsLowered", "bsRaised"};
constexpr const char* kShapeNames[] = {"stRectangle", "stSquare", "stRoundRect",
                                       "stRoundSquare", "stEllipse", "stCircle"};
// The pen and brush rows below index these two tables with the style when writing and cast the
// position found back to the style when reading, so reordering them would change the meaning of
// stored names.
constexpr const char* kPenStyleNames[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"};
constexpr const char* kBrushStyleNames[] = {"bsSolid", "bsClear"};
} // namespace

// The lambda runs once, at the first call, and later calls return the same object, so its address
// can be kept for the life of the program.
const TClassInfo& TBevelClassInfo() {
    static const TClassInfo info = [] {
        using C = TBevel;
        TClassInfo i;
        i.name = "TBevel";
        i.parent = &TGraphicControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TBevel(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Align", "Anchors", "Constraints", "ParentShowHint", "ShowHint", "Visible"});
        // The last argument repeats the initial value of shape_. If they differed, a row left out
        // as default would come back as another value on loading.
        p.push_back(EnumProperty<C, TBevelShape>("Shape", "TBevelShape", kBevelShapeNames, &C::Shape, &C::SetShape,
                                                 bsBox));
        p.push_back(EnumProperty<C, TBevelStyle>("Style", "TBevelStyle", kBevelStyleNames, &C::Style, &C::SetStyle,
                                                 bsLowered));
        return i;
    }();
    return info;
}

namespace {
// Rows of a drawing tool reached through the shape (Pen.Color, Brush.Style, ...).
template <class T>
PropertyInfo ShapeTool(std::string name, PropertyKind kind, std::string typeName, std::function<T(const TShape&)> get,
                       std::function<void(TShape&, T)> set, std::function<T(const StoredValue&)> to,
                       std::function<StoredValue(const T&)> from, T byDefault) {
    // Wraps the setter so that a change made through a row also repaints the shape: Pen() and
    // Brush() hand out plain references, and the shape would not otherwise learn of it. A default
    // is required here, unlike in LambdaProperty, so these rows can be recognised as unchanged.
    return LambdaProperty<TShape, T>(
        std::move(name), kind, std::move(typeName), get,
        [set](TShape& c, T v) {
            set(c, v);
            c.Invalidate();
        },
        to, from, byDefault);
}
} // namespace

const TClassInfo& TShapeClassInfo() {
    static const TClassInfo info = [] {
        using C = TShape;
        TClassInfo i;
        i.name = "TShape";
        i.parent = &TGraphicControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TShape(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Align", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode",
                                        "Enabled", "ParentShowHint", "ShowHint", "Visible", "OnMouseDown",
                                        "OnMouseMove", "OnMouseUp"});
        const auto toColor = [](const StoredValue& v) { return ToColor(v); };
        const auto fromColor = [](const TColor& v) { return FromColor(v); };
        // The constructor leaves both tools as TPen and TBrush make them, so the defaults of the
        // tool rows must match a freshly made pen and brush.
        p.push_back(ShapeTool<TColor>(
            "Brush.Color", PropertyKind::Color, "TColor", [](const C& c) { return c.Brush().Color(); },
            [](C& c, TColor v) { c.Brush().SetColor(v); }, toColor, fromColor, clWhite));
        p.push_back(ShapeTool<TBrushStyle>(
            "Brush.Style", PropertyKind::Enumeration, "TBrushStyle", [](const C& c) { return c.Brush().Style(); },
            [](C& c, TBrushStyle v) { c.Brush().SetStyle(v); },
            [](const StoredValue& v) { return static_cast<TBrushStyle>(ToEnum(v, kBrushStyleNames, "TBrushStyle")); },
            [](const TBrushStyle& v) { return StoredValue::Ident(kBrushStyleNames[v]); }, bsSolid));
        p.push_back(ShapeTool<TColor>(
            "Pen.Color", PropertyKind::Color, "TColor", [](const C& c) { return c.Pen().Color(); },
            [](C& c, TColor v) { c.Pen().SetColor(v); }, toColor, fromColor, clBlack));
        p.push_back(ShapeTool<TPenStyle>(
            "Pen.Style", PropertyKind::Enumeration, "TPenStyle", [](const C& c) { return c.Pen().Style(); },
            [](C& c, TPenStyle v) { c.Pen().SetStyle(v); },
            [](const StoredValue& v) { return static_cast<TPenStyle>(ToEnum(v, kPenStyleNames, "TPenStyle")); },
            [](const TPenStyle& v) { return StoredValue::Ident(kPenStyleNames[v]); }, psSolid));
        // Reading passes 0 and 1000 as the limits of the width; 0 is a valid width, which Paint
        // treats as a case of its own.
        p.push_back(ShapeTool<int32_t>(
            "Pen.Width", PropertyKind::Integer, "Integer", [](const C& c) { return c.Pen().Width(); },
            [](C& c, int32_t v) { c.Pen().SetWidth(v); },
            [](const StoredValue& v) { return static_cast<int32_t>(ToInteger(v, 0, 1000)); },
            [](const int32_t& v) { return FromInteger(v); }, 1));
        // SetShape invalidates by itself, so this row needs no ShapeTool wrapper.
        p.push_back(EnumProperty<C, TShapeType>("Shape", "TShapeType", kShapeNames, &C::Shape, &C::SetShape,
                                                stRectangle));
        return i;
    }();
    return info;
}

const TClassInfo& TPaintBoxClassInfo() {
    static const TClassInfo info = [] {
        using C = TPaintBox;
        TClassInfo i;
        i.name = "TPaintBox";
        i.parent = &TGraphicControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TPaintBox(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Align", "Anchors", "Color", "Constraints", "DragCursor", "DragKind",
                                        "DragMode", "Enabled", "ParentColor", "ParentShowHint", "PopupMenu",
                                        "ShowHint", "Visible", "OnClick", "OnDblClick", "OnMouseDown",
                                        "OnMouseMove", "OnMouseUp"});
        // The font rows are appended after the control's rows, and the paint event comes last.
        // OnPaint is bound as a member, since it is a public field with no accessor pair.
        AddFontProperties<C>(p);
        p.push_back(EventProperty<C, TNotifyEvent>("OnPaint", "TNotifyEvent", &C::OnPaint));
        return i;
    }();
    return info;
}

// An object reports the very description that RegisterWidgetClasses registers for its class, not a
// copy.
const TClassInfo& TBevel::ClassInfo() const { return TBevelClassInfo(); }
const TClassInfo& TShape::ClassInfo() const { return TShapeClassInfo(); }
const TClassInfo& TPaintBox::ClassInfo() const { return TPaintBoxClassInfo(); }

} // namespace swivex
