// The demonstration window as a screen reader and a keyboard user find it, through Qt's
// accessibility API on the offscreen platform: what each part of the column, the dial and
// the picture area is called and holds, values set by a reader, the picture area's keys
// and the tab order.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "control/swivex.h"
#include "demo/main_window.h"
#include "platform/application/format_settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/check_box.h"
#include "platform/widgets/handled_call.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"

namespace swivex {
namespace {

class WindowAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C", 1);
        RereadFormatSettings();
        RegisterDemoClasses();
        SetExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        SetExceptionHandler({});
        form.reset();
        EXPECT_TRUE(errors.empty());
    }

    static QAccessibleInterface* Of(const TWidgetControl* control) {
        return QAccessible::queryAccessibleInterface(control->Widget());
    }
    // The host's children as a reader lists them: "role|name|value".
    static std::vector<std::string> Walk(QAccessibleInterface* host) {
        std::vector<std::string> lines;
        for (int i = 0; i < host->childCount(); ++i) lines.push_back(Describe(host->child(i)));
        return lines;
    }
    static std::string Describe(QAccessibleInterface* iface) {
        std::string line = std::to_string(iface->role()) + "|" + iface->text(QAccessible::Name).toStdString();
        if (QAccessibleValueInterface* value = iface->valueInterface()) {
            line += "|" + QString::number(value->currentValue().toDouble()).toStdString();
        }
        return line;
    }
    QAccessibleInterface* Picture(const char* name) const {
        QAccessibleInterface* area = Of(form->Panel2);
        for (int i = 0; i < area->childCount(); ++i) {
            if (area->child(i)->text(QAccessible::Name) == QLatin1String(name)) return area->child(i);
        }
        return nullptr;
    }
    QAccessibleInterface* Dial() const { return Of(form->Panel3)->child(0); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(form->Panel2->Widget(), &press);
    }

    std::unique_ptr<TForm1> form;
    std::vector<std::string> errors;
};

std::string Row(QAccessible::Role role, const char* name) { return std::to_string(role) + "|" + name; }
std::string Row(QAccessible::Role role, const char* name, double value) {
    return Row(role, name) + "|" + QString::number(value).toStdString();
}

TEST_F(WindowAccessibilityTest, AReaderFindsEveryPartOfTheWindowByRoleNameAndValue) {
    QAccessibleInterface* window = Of(form.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("TSwivex Demo"));
    const std::vector<std::string> column = {
        Row(QAccessible::CheckBox, "Transparent"),
        Row(QAccessible::CheckBox, "Unique Size"),
        Row(QAccessible::CheckBox, "Proportional"),
        Row(QAccessible::CheckBox, "Stretch"),
        Row(QAccessible::CheckBox, "Center"),
        Row(QAccessible::Separator, ""),
        Row(QAccessible::Button, "Open..."),
        Row(QAccessible::CheckBox, "Auto Rotate"),
        Row(QAccessible::Separator, ""),
        Row(QAccessible::Pane, "Rotation dial"),
        Row(QAccessible::CheckBox, "Smooth"),
        Row(QAccessible::Button, "Фоновая картинка"),
        Row(QAccessible::StaticText, "Активность"),
        Row(QAccessible::CheckBox, "Первая картинка"),
        Row(QAccessible::Button, "Вторая картинка"),
        Row(QAccessible::CheckBox, "Прозрачн. 2 картинка"),
        Row(QAccessible::CheckBox, "Вверх/Вниз"),
    };
    EXPECT_EQ(Walk(Of(form->Panel1)), column);
    const std::vector<std::string> dial = {
        Row(QAccessible::Slider, "Rotation dial", 0),
        Row(QAccessible::Graphic, "Dial face"),
        Row(QAccessible::StaticText, "0.0\u00B0"),
    };
    EXPECT_EQ(Walk(Of(form->Panel3)), dial);
    // The front picture first; the bevel between dial and read-out is only a spacer.
    const std::vector<std::string> pictures = {
        Row(QAccessible::Graphic, "rocket.bmp", 0),
        Row(QAccessible::Graphic, "balloon.jpg", 0),
        Row(QAccessible::Graphic, "background.jpg"),
    };
    EXPECT_EQ(Walk(Of(form->Panel2)), pictures);
    EXPECT_EQ(Of(form->Panel2)->text(QAccessible::Name), QStringLiteral("Pictures"));
    EXPECT_EQ(Picture("rocket.bmp")->text(QAccessible::Description),
              QStringLiteral("246 × 294 pixels, turned by 0.0\u00B0"));
    EXPECT_TRUE(Picture("rocket.bmp")->state().disabled); // the first picture takes no input at start
    EXPECT_FALSE(Picture("balloon.jpg")->state().disabled);
}

TEST_F(WindowAccessibilityTest, AReaderSetsAPicturesAngleAndTheReadoutAndNeedleFollow) {
    Picture("balloon.jpg")->valueInterface()->setCurrentValue(30.5);
    EXPECT_EQ(form->Swivex2->Angle(), 30.5L);
    EXPECT_EQ(form->Label1->Caption(), "30.5\u00B0");
    EXPECT_EQ(Of(form->Panel3)->child(2)->text(QAccessible::Name), QStringLiteral("30.5\u00B0"));
    EXPECT_EQ(Dial()->valueInterface()->currentValue().toDouble(), 30.5); // the needle shows Swivex2
    EXPECT_EQ(Picture("balloon.jpg")->text(QAccessible::Description),
              QStringLiteral("655 × 649 pixels, turned by 30.5\u00B0"));
    // Beyond a turn the value is the angle as kept, the needle's direction within one.
    Picture("balloon.jpg")->valueInterface()->setCurrentValue(-400.0);
    EXPECT_EQ(Picture("balloon.jpg")->valueInterface()->currentValue().toDouble(), -400.0);
    EXPECT_EQ(Dial()->valueInterface()->currentValue().toDouble(), 320.0);
}

TEST_F(WindowAccessibilityTest, SettingTheDialTurnsTheFirstPictureAsADragFromTheNeedle) {
    const struct {
        bool firstEnabled;
        double start;  // Swivex1's angle before
        double target; // the dial's new value
        long double expected;
    } cases[] = {
        {false, 0, 90, 90},    // the needle shows Swivex2 at 0: the drag turns Swivex1 by 90
        {true, 10, 350, -10},  // the short way round, below zero, unnormalised
        {true, 400, 90, 450},  // from the needle at 40 on: a drag keeps the turns made
        {true, 170, 190, -170},// across the left of the centre the angle jumps by 360, as a drag's
    };
    for (const auto& c : cases) {
        form->CheckBox7->SetChecked(c.firstEnabled);
        form->Swivex1->SetAngle(c.start);
        Dial()->valueInterface()->setCurrentValue(c.target);
        EXPECT_NEAR(static_cast<double>(form->Swivex1->Angle()), static_cast<double>(c.expected), 1e-9) << c.target;
        EXPECT_EQ(form->Swivex2->Angle(), 0.0L);
        if (c.firstEnabled) {
            EXPECT_NEAR(Dial()->valueInterface()->currentValue().toDouble(), c.target, 1e-9);
        }
    }
}

TEST_F(WindowAccessibilityTest, AClickFocusesThePictureAreaAndArrowsTurnTheEnabledPicture) {
    QWidget* area = form->Panel2->Widget();
    ASSERT_NE(QApplication::focusWidget(), area);
    // Through the window system, as a real click comes: focus follows only such a click.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_EQ(QApplication::focusWidget(), area);

    Key(Qt::Key_Left);
    EXPECT_EQ(form->Swivex2->Angle(), 1.0L);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(form->Swivex2->Angle(), 11.0L);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(form->Swivex2->Angle(), 0.0L);
    Key(Qt::Key_Down);
    EXPECT_EQ(form->Swivex2->Angle(), -1.0L);
    EXPECT_EQ(form->Label1->Caption(), "-1.0\u00B0");
    EXPECT_EQ(Dial()->valueInterface()->currentValue().toDouble(), 359.0);
    EXPECT_EQ(form->Swivex1->Angle(), 0.0L);

    // Checking the box gives the keys to the first picture, which the reader then finds
    // focused in the focused area.
    form->CheckBox7->SetChecked(true);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(form->Swivex1->Angle(), 10.0L);
    EXPECT_EQ(form->Swivex2->Angle(), -1.0L);
    QAccessibleInterface* focused = Of(form->Panel2)->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("rocket.bmp"));
    EXPECT_TRUE(focused->state().focused);
    EXPECT_FALSE(Picture("balloon.jpg")->state().focused);
}

TEST_F(WindowAccessibilityTest, TabGoesDownTheColumnThenToThePictures) {
    const std::vector<TWidgetControl*> expected = {
        form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CheckBox4, form->CheckBox5, form->Button1,
        form->CheckBox6, form->CheckBox10, form->Button2, form->CheckBox7, form->Button3,
        form->CheckBox9, form->CheckBox8, form->Panel2};
    QWidget* at = form->CheckBox1->Widget();
    for (std::size_t i = 1; i < expected.size(); ++i) {
        QWidget* next = at->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i]->Widget()) << "after place " << i - 1;
        at = next;
    }
}

TEST_F(WindowAccessibilityTest, AnOpenedPictureIsNamedByItsFile) {
    form->OpenSecondPicture(std::string(SWIVEX_DEMO_FIXTURES) + "/arrow.bmp");
    EXPECT_NE(Picture("arrow.bmp"), nullptr);
    EXPECT_EQ(Picture("balloon.jpg"), nullptr);
    // A file that cannot be read keeps the name of the picture still shown.
    EXPECT_ANY_THROW(form->OpenSecondPicture(std::string(SWIVEX_DEMO_FIXTURES) + "/broken.bmp"));
    EXPECT_NE(Picture("arrow.bmp"), nullptr);
}

} // namespace
} // namespace swivex
