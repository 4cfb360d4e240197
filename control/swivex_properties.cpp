// The published properties of TSwivex, in the order a stored description lists them.

#include "control/swivex.h"
#include "platform/components/class_info.h"
#include "platform/components/control_properties.h"
#include "platform/components/picture_property.h"

namespace swivex {

// Describes TSwivex to the component platform: a name, a parent, a factory and an ordered property
// list. The list starts from the shared control base, then alternates properties picked by name
// from the platform with ones bound to the class's own members. It is built inside a
// function-local static, so the first call does the work and later calls, including those from
// ClassInfo and RegisterSwivexClass, return the same object.
const TClassInfo& TSwivexClassInfo() {
    static const TClassInfo info = [] {
        using S = TSwivex;
        TClassInfo i;
        i.name = "TSwivex";
        // Only the address is kept, so the parent's description must outlive this one.
        i.parent = &TGraphicControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TSwivex(owner); };
        i.properties = ControlBaseProperties();
        // Appends at the end, so the order of the calls below is the order of the list. The vector
        // is taken by value so its elements can be moved out.
        auto add = [&i](std::vector<PropertyInfo> list) {
            for (PropertyInfo& p : list) {
                i.properties.push_back(std::move(p));
            }
        };
        add(ControlProperties({"Align", "Anchors"}));
        i.properties.push_back(FloatProperty<S>("Angle", &S::Angle, &S::SetAngle, std::nullopt));
        i.properties.push_back(BooleanProperty<S>("Animate", &S::Animate, &S::SetAnimate, true));
        // A call of its own for one name, because AutoSize has to land between Animate and Center.
        add(ControlProperties({"AutoSize"}));
        i.properties.push_back(BooleanProperty<S>("Center", &S::Center, &S::SetCenter, false));
        add(ControlProperties({"Color", "Constraints"}));
        i.properties.push_back(BooleanProperty<S>("CropCorners", &S::CropCorners, &S::SetCropCorners, false));
        add(ControlProperties({"DragCursor", "DragKind", "DragMode", "Enabled", "ParentColor",
                               "ParentShowHint"}));
        // Bound through a single accessor, with no setter passed, unlike Angle and the Boolean
        // properties.
        i.properties.push_back(PictureProperty<S>("Picture", &S::Picture));
        add(ControlProperties({"PopupMenu"}));
        i.properties.push_back(BooleanProperty<S>("Proportional", &S::Proportional, &S::SetProportional, false));
        add(ControlProperties({"ShowHint"}));
        i.properties.push_back(BooleanProperty<S>("Smooth", &S::Smooth, &S::SetSmooth, false));
        i.properties.push_back(BooleanProperty<S>("Stretch", &S::Stretch, &S::SetStretch, false));
        i.properties.push_back(BooleanProperty<S>("Transparent", &S::Transparent, &S::SetTransparent, false));
        i.properties.push_back(BooleanProperty<S>("UniqueSize", &S::UniqueSize, &S::SetUniqueSize, true));
        add(ControlProperties({"Visible", "OnCanResize", "OnClick", "OnConstrainedResize", "OnDblClick", "OnDragDrop",
                               "OnDragOver", "OnEndDock", "OnEndDrag", "OnMouseDown", "OnMouseMove", "OnMouseUp",
                               "OnResize"}));
        i.properties.push_back(EventProperty<S>("OnRotation", "TNotifyEvent", &S::OnRotation));
        add(ControlProperties({"OnStartDock", "OnStartDrag"}));
        return i;
    }();
    return info;
}

const TClassInfo& TSwivex::ClassInfo() const { return TSwivexClassInfo(); }

void RegisterSwivexClass() { RegisterClass(TSwivexClassInfo()); }

} // namespace swivex
