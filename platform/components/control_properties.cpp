/*
 * Describes the published properties of controls as PropertyInfo records that tie a name and type
 * to TControl's getters, setters and events. Two sources feed the class descriptions:
 * ControlBaseProperties, which the three class infos here carry directly, and a catalog from which
 * ControlProperties copies the entries a control class asks for by name. The catalog and the class
 * infos are function-local statics, built on first use and shared afterwards. Reading a value ends
 * in the ordinary setters, so their side effects, such as SetColor turning ParentColor off, apply
 * to stored values as well.
 */
#include "platform/components/control_properties.h"

#include <stdexcept>

#include "platform/components/control.h"
#include "platform/components/graphic_control.h"
#include "platform/components/identifier.h"
#include "platform/components/property_builders.h"
#include "platform/components/win_control.h"

namespace swivex {

namespace {

// The names follow the order of the enum's values, from alNone = 0 to alCustom = 6. A value added
// to or moved within TAlign needs the same change here; the same goes for the help and drag names
// below.
constexpr const char* kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
// One name for each bit, lowest first: akRight is at index 2 and has the value 4, which is 1 << 2.
constexpr const char* kAnchorNames[] = {"akLeft", "akTop", "akRight", "akBottom"};
constexpr const char* kHelpTypeNames[] = {"htKeyword", "htContext"};
constexpr const char* kDragKindNames[] = {"dkDrag", "dkDock"};
constexpr const char* kDragModeNames[] = {"dmManual", "dmAutomatic"};

// A followed colour belongs to the parent. Storing it would do harm on reading, since SetColor
// turns ParentColor off and the control would stop following; ShowHint has the same tie to
// ParentShowHint.
bool ColorStored(const TControl& c) { return !c.ParentColor(); }
bool ShowHintStored(const TControl& c) { return !c.ParentShowHint(); }

// One part of Constraints; 0 (no limit) is the default.
PropertyInfo ConstraintProperty(const char* name, int32_t TSizeConstraints::*field) {
    PropertyInfo p;
    p.name = std::string("Constraints.") + name;
    p.kind = PropertyKind::Integer;
    p.typeName = "TConstraintSize";
    p.defaultText = "0";
    // The lambdas capture the member pointer by value because they outlive this call. The
    // reference form of dynamic_cast throws std::bad_cast when the component is not a TControl.
    p.isDefault = [field](const TComponent& c) { return dynamic_cast<const TControl&>(c).Constraints().*field == 0; };
    p.get = [field](const TComponent& c) { return FromInteger(dynamic_cast<const TControl&>(c).Constraints().*field); };
    p.set = [field](TComponent& c, const StoredValue& v, const ReadContext&) {
        auto& control = dynamic_cast<TControl&>(c);
        // Changes one field in a copy of the whole set, so parts read earlier survive: after
        // MaxWidth = 200, reading MinWidth = 50 passes on both. Going through SetConstraints also
        // keeps its event and, outside loading, the resizing.
        TSizeConstraints k = control.Constraints();
        // The lower bound of 0 admits "no limit", and the upper bound of 16777215 fits int32_t, so
        // the cast loses nothing within that range.
        k.*field = static_cast<int32_t>(ToInteger(v, 0, kMaxStoredExtent));
        control.SetConstraints(k);
    };
    return p;
}

std::vector<PropertyInfo> Catalog() {
    using C = TControl;
    std::vector<PropertyInfo> all;
    // The defaults given in this list repeat the initial values of TControl's members, such as
    // alNone, clWindow and crDrag; change both together.
    all.push_back(EnumProperty<C, TAlign>("Align", "TAlign", kAlignNames, &C::Align, &C::SetAlign, alNone));
    all.push_back(SetProperty<C, TAnchors>("Anchors", "TAnchors", kAnchorNames, &C::Anchors, &C::SetAnchors,
                                           kDefaultAnchors));
    all.push_back(BooleanProperty<C>("AutoSize", &C::AutoSize, &C::SetAutoSize, false));
    all.push_back(StoredWhen<C>(ColorProperty<C>("Color", &C::Color, &C::SetColor, clWindow), &ColorStored));
    // A request for "Constraints" yields its parts in the order they have here. For the other
    // entries the position in this list has no effect on the result, which follows the caller's
    // order.
    all.push_back(ConstraintProperty("MaxHeight", &TSizeConstraints::MaxHeight));
    all.push_back(ConstraintProperty("MaxWidth", &TSizeConstraints::MaxWidth));
    all.push_back(ConstraintProperty("MinHeight", &TSizeConstraints::MinHeight));
    all.push_back(ConstraintProperty("MinWidth", &TSizeConstraints::MinWidth));
    all.push_back(CursorProperty<C>("DragCursor", &C::DragCursor, &C::SetDragCursor, crDrag));
    all.push_back(EnumProperty<C, TDragKind>("DragKind", "TDragKind", kDragKindNames, &C::DragKind, &C::SetDragKind, dkDrag));
    all.push_back(EnumProperty<C, TDragMode>("DragMode", "TDragMode", kDragModeNames, &C::DragMode, &C::SetDragMode, dmManual));
    all.push_back(BooleanProperty<C>("Enabled", &C::Enabled, &C::SetEnabled, true));
    all.push_back(BooleanProperty<C>("ParentColor", &C::ParentColor, &C::SetParentColor, true));
    all.push_back(BooleanProperty<C>("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint, true));
    all.push_back(ComponentNameProperty<C>("PopupMenu", "TPopupMenu", &C::PopupMenu, &C::SetPopupMenu));
    // No fixed default is given, because ShowHint may report the parent's value; whether to store
    // it is decided by ShowHintStored.
    all.push_back(StoredWhen<C>(BooleanProperty<C>("ShowHint", &C::ShowHint, &C::SetShowHint, std::nullopt), &ShowHintStored));
    all.push_back(BooleanProperty<C>("Visible", &C::Visible, &C::SetVisible, true));
    all.push_back(EventProperty<C>("OnCanResize", "TCanResizeEvent", &C::OnCanResize));
    all.push_back(EventProperty<C>("OnClick", "TNotifyEvent", &C::OnClick));
    all.push_back(EventProperty<C>("OnConstrainedResize", "TConstrainedResizeEvent", &C::OnConstrainedResize));
    all.push_back(EventProperty<C>("OnDblClick", "TNotifyEvent", &C::OnDblClick));
    all.push_back(EventProperty<C>("OnDragDrop", "TDragDropEvent", &C::OnDragDrop));
    all.push_back(EventProperty<C>("OnDragOver", "TDragOverEvent", &C::OnDragOver));
    all.push_back(EventProperty<C>("OnEndDock", "TEndDragEvent", &C::OnEndDock));
    all.push_back(EventProperty<C>("OnEndDrag", "TEndDragEvent", &C::OnEndDrag));
    all.push_back(EventProperty<C>("OnMouseDown", "TMouseEvent", &C::OnMouseDown));
    all.push_back(EventProperty<C>("OnMouseMove", "TMouseMoveEvent", &C::OnMouseMove));
    all.push_back(EventProperty<C>("OnMouseUp", "TMouseEvent", &C::OnMouseUp));
    all.push_back(EventProperty<C>("OnResize", "TNotifyEvent", &C::OnResize));
    all.push_back(EventProperty<C>("OnStartDock", "TStartDockEvent", &C::OnStartDock));
    all.push_back(EventProperty<C>("OnStartDrag", "TStartDragEvent", &C::OnStartDrag));
    return all;
}

} // namespace

std::vector<PropertyInfo> ControlBaseProperties() {
    using C = TControl;
    std::vector<PropertyInfo> p;
    // Tag belongs to TComponent, hence the different template argument.
    p.push_back(IntegerProperty<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag, 0));
    // Positions may be negative, sizes may not. With both at their limit, left plus width is
    // 16777215 + 16777215 = 33554430, so BoundsRect stays far from overflowing int32_t.
    p.push_back(IntegerProperty<C>("Left", &C::Left, &C::SetLeft, std::nullopt, "Integer",
                                   -kMaxStoredExtent, kMaxStoredExtent));
    p.push_back(IntegerProperty<C>("Top", &C::Top, &C::SetTop, std::nullopt, "Integer",
                                   -kMaxStoredExtent, kMaxStoredExtent));
    p.push_back(IntegerProperty<C>("Width", &C::Width, &C::SetWidth, std::nullopt, "Integer", 0,
                                   kMaxStoredExtent));
    p.push_back(IntegerProperty<C>("Height", &C::Height, &C::SetHeight, std::nullopt, "Integer", 0,
                                   kMaxStoredExtent));
    p.push_back(CursorProperty<C>("Cursor", &C::Cursor, &C::SetCursor, crDefault));
    p.push_back(StringProperty<C>("Hint", &C::Hint, &C::SetHint));
    p.push_back(EnumProperty<C, THelpType>("HelpType", "THelpType", kHelpTypeNames, &C::HelpType, &C::SetHelpType, htContext));
    p.push_back(StringProperty<C>("HelpKeyword", &C::HelpKeyword, &C::SetHelpKeyword));
    p.push_back(IntegerProperty<C>("HelpContext", &C::HelpContext, &C::SetHelpContext, 0, "THelpContext"));
    return p;
}

std::vector<PropertyInfo> ControlProperties(std::initializer_list<std::string_view> names) {
    // Built on the first call and kept; callers receive copies, so they can alter their entries
    // without touching the catalog.
    static const std::vector<PropertyInfo> catalog = Catalog();
    std::vector<PropertyInfo> out;
    for (std::string_view name : names) {
        bool found = false;
        for (const PropertyInfo& p : catalog) {
            const std::string_view pn = p.name;
            // "Constraints" is no entry itself but stands for every entry with that prefix, which
            // is why the inner loop runs on after a match. This group name is compared exactly,
            // while entry names go through SameIdent. A name given twice is also returned twice.
            const bool part = name == "Constraints" && pn.starts_with("Constraints.");
            if (part || SameIdent(pn, name)) {
                out.push_back(p);
                found = true;
            }
        }
        if (!found) {
            // Names come from class declarations in code, so an unknown one is a programming
            // error. Base properties count as unknown here: "Left" throws, because only
            // ControlBaseProperties has it.
            throw std::logic_error("TControl publishes no property " + std::string(name));
        }
    }
    return out;
}

namespace {
TClassInfo AbstractControlInfo(const char* name, const TClassInfo* parent) {
    TClassInfo i;
    i.name = name;
    i.parent = parent;
    // Each class info holds its own full copy of the base properties besides the link to its
    // parent.
    i.properties = ControlBaseProperties();
    return i;
}
} // namespace

const TClassInfo& TControlClassInfo() {
    static const TClassInfo info = AbstractControlInfo("TControl", &TComponentClassInfo());
    return info;
}
const TClassInfo& TWinControlClassInfo() {
    // The parent's info is completed first, as an argument of this initialisation, and being
    // static it keeps its address, so the stored pointer stays valid. Building on first use also
    // makes the order in which source files are initialised irrelevant.
    static const TClassInfo info = AbstractControlInfo("TWinControl", &TControlClassInfo());
    return info;
}
const TClassInfo& TGraphicControlClassInfo() {
    static const TClassInfo info = AbstractControlInfo("TGraphicControl", &TControlClassInfo());
    return info;
}

// These virtual overrides lead from an object to its description. A descendant that does not
// override ClassInfo reports its nearest ancestor's name and properties.
const TClassInfo& TControl::ClassInfo() const { return TControlClassInfo(); }
const TClassInfo& TWinControl::ClassInfo() const { return TWinControlClassInfo(); }
const TClassInfo& TGraphicControl::ClassInfo() const { return TGraphicControlClassInfo(); }

} // namespace swivex
