/*
 * Backs two controls for component tests: painting that can be made to fail on demand, class
 * descriptions the reader creates components from, and a shared event log. Each description is
 * built on its first request and kept for the rest of the run, and one call registers both.
 */
#include "tests/platform/components/test_controls.h"

#include <stdexcept>

#include "platform/components/control_properties.h"
#include "platform/components/property_builders.h"
#include "platform/graphics/canvas.h"

namespace swivex::test {

// The list is created on first use and keeps growing until a caller clears it, so entries from an
// earlier test can still be there.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Counts the call, records the origin and fills before throwing, so a failed paint still leaves
// its traces.
void TestBox::Paint() {
    ++paints;
    originSeen = Canvas().WindowOrigin();
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect({0, 0, Width(), Height()});
    if (throwInPaint) {
        throw std::runtime_error("paint failed");
    }
}

const TClassInfo& TestPanel::ClassInfo() const {
    static const TClassInfo info = [] {
        TClassInfo i;
        i.name = "TTestPanel";
        i.parent = &TWinControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TestPanel(owner); };
        i.properties = ControlBaseProperties();
        for (auto& p : ControlProperties({"Align", "Anchors", "Color", "Enabled", "ShowHint", "Visible", "OnClick"})) {
            i.properties.push_back(std::move(p));
        }
        i.properties.push_back(BooleanProperty<TControl>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false));
        return i;
    }();
    return info;
}

const TClassInfo& TestBox::ClassInfo() const {
    static const TClassInfo info = [] {
        TClassInfo i;
        i.name = "TTestBox";
        i.parent = &TGraphicControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TestBox(owner); };
        i.properties = ControlBaseProperties();
        for (auto& p : ControlProperties({"Align", "Anchors"})) {
            i.properties.push_back(std::move(p));
        }
        // Angle and Caption go in between two calls for standard properties, which keeps the list
        // in the order Anchors, Angle, Caption, Color.
        i.properties.push_back(FloatProperty<TestBox>("Angle", &TestBox::Angle, &TestBox::SetAngle, std::nullopt));
        i.properties.push_back(StringProperty<TestBox>("Caption", &TestBox::Caption, &TestBox::SetCaption, "TCaption"));
        for (auto& p : ControlProperties({"Color", "Constraints", "Enabled", "ParentColor", "ParentShowHint", "ShowHint",
                                          "Visible", "OnClick", "OnMouseDown", "OnResize"})) {
            i.properties.push_back(std::move(p));
        }
        return i;
    }();
    return info;
}

// ClassInfo needs an instance, so two ownerless controls are made for the first call. The box's
// destructor then adds a "destroy" entry to the log.
void RegisterTestClasses() {
    static const bool once = [] {
        TestPanel panel(nullptr);
        TestBox box(nullptr);
        RegisterClass(panel.ClassInfo());
        RegisterClass(box.ClassInfo());
        return true;
    }();
    (void)once;
}

} // namespace swivex::test
