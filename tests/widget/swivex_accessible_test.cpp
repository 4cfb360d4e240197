// SwivexWidget as assistive technology finds it through Qt's accessibility API: its role,
// name, description and angle value, a reader's new value, and its tooltip.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>

#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

// Each test reads the widget back through the accessibility interface Qt returns for it, as a
// screen reader would, and compares that with what was set on the widget directly. Changes go both
// ways: the widget's setters must show up in the interface's texts, state and value, and a value
// written through the interface must reach the widget's angle. The fixture holds one widget with a
// 30 x 20 picture and one interface pointer, fetched once and used after every later change, so
// answers must follow the widget's current state.
class WidgetAccessible : public ::testing::Test {
protected:
    void SetUp() override {
        w.resize(100, 100);
        w.setPicture(PatternImage(30, 20));
        iface = QAccessible::queryAccessibleInterface(&w);
        ASSERT_NE(iface, nullptr);
    }
    SwivexWidget w;
    // Qt's accessibility cache owns the interface, so the fixture must not delete it.
    QAccessibleInterface* iface = nullptr;
};

TEST_F(WidgetAccessible, IsAGraphicDescribedByItsPictureAndAngle) {
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), QString()); // a picture set in code has no file
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("30 × 20 pixels, turned by 0.0°"));
    w.setAngle(-30.5);
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("30 × 20 pixels, turned by -30.5°"));
    ASSERT_NE(iface->valueInterface(), nullptr);
    EXPECT_EQ(iface->valueInterface()->currentValue().toDouble(), -30.5);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("-30.5"));
    // A null image removes the picture, so the size and angle give way to a fixed text.
    w.setPicture(QImage());
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("No picture"));
}

TEST_F(WidgetAccessible, IsNamedByItsFileUnlessTheProgramNamesIt) {
    ASSERT_TRUE(w.loadPicture(FixturePath("tests/platform/codecs/fixtures/png-rgb.png")));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("png-rgb.png"));
    w.setAccessibleName(QStringLiteral("Compass"));
    w.setAccessibleDescription(QStringLiteral("Points north"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Compass"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Points north"));
    // Clearing the program's name brings the file name back, which the checks below rely on.
    w.setAccessibleName(QString());
    // A failed load keeps the picture and its name; an image set in code has none.
    EXPECT_FALSE(w.loadPicture(FixturePath("no-such-file.png")));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("png-rgb.png"));
    w.setPicture(PatternImage(4, 4));
    EXPECT_EQ(iface->text(QAccessible::Name), QString());
}

TEST_F(WidgetAccessible, AReaderTurnsThePictureWhileTheUserMay) {
    QSignalSpy angles(&w, &SwivexWidget::angleChanged);
    EXPECT_TRUE(iface->state().readOnly);
    // The widget is not interactive yet, so the write must be dropped: the angle stays 0.
    iface->valueInterface()->setCurrentValue(45.0);
    EXPECT_EQ(w.angle(), 0.0);

    w.setInteractive(true);
    EXPECT_FALSE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().focusable);
    iface->valueInterface()->setCurrentValue(725.5); // kept as given, as setAngle keeps it
    EXPECT_EQ(w.angle(), 725.5);
    // One signal in all: the refused 45 sent none.
    ASSERT_EQ(angles.count(), 1);
    EXPECT_EQ(angles.at(0).at(0).toDouble(), 725.5);
}

TEST_F(WidgetAccessible, AnInteractiveWidgetExplainsItselfUnlessGivenATooltip) {
    EXPECT_TRUE(w.toolTip().isEmpty());
    w.setInteractive(true);
    EXPECT_FALSE(w.toolTip().isEmpty());
    // The widget's own explanation goes away with interactivity, while a tooltip the program set,
    // below, must survive it.
    w.setInteractive(false);
    EXPECT_TRUE(w.toolTip().isEmpty());
    w.setToolTip(QStringLiteral("The compass"));
    w.setInteractive(true);
    EXPECT_EQ(w.toolTip(), QStringLiteral("The compass"));
}

} // namespace
} // namespace swivex::test
