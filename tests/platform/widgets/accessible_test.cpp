// What assistive technology finds, through Qt's accessibility API, on a form whose panel
// paints windowless controls: each kind's role, name, value and state, reading order,
// hit testing, values set by a reader, controls that go away, and the native controls'
// names and keys.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/button.h"
#include "platform/widgets/check_box.h"
#include "platform/widgets/form.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/register_widgets.h"
#include "platform/widgets/shapes.h"

namespace swivex {
namespace {

// A column panel with every windowless kind, and a focusable picture panel beside it.
const char* kDescription = R"(object Probe: TForm
  Left = 0
  Top = 0
  ClientHeight = 200
  ClientWidth = 300
  Caption = 'Probe'
  object Column: TPanel
    Left = 0
    Top = 0
    Width = 100
    Height = 200
    BevelOuter = bvNone
    TabOrder = 0
    object Heading: TLabel
      Left = 8
      Top = 4
      Caption = 'Act&ivity && more'
    end
    object Readout: TLabel
      Left = 8
      Top = 180
      Caption = 'R&D'
      ShowAccelChar = False
    end
    object Line: TBevel
      Left = 8
      Top = 60
      Width = 80
      Height = 2
    end
    object Gap: TBevel
      Left = 8
      Top = 64
      Width = 80
      Height = 4
      Shape = bsSpacer
    end
    object Disc: TShape
      Left = 8
      Top = 100
      Width = 60
      Height = 60
      Shape = stCircle
    end
    object Dial: TPaintBox
      Left = 8
      Top = 100
      Width = 60
      Height = 60
    end
    object Blank: TPaintBox
      Left = 70
      Top = 100
      Width = 20
      Height = 20
    end
    object Rotate: TCheckBox
      Left = 8
      Top = 20
      Width = 80
      Height = 17
      Caption = '&Auto Rotate'
      TabOrder = 1
    end
    object Open: TButton
      Left = 8
      Top = 70
      Width = 60
      Height = 38
      Caption = 'Background picture'
      TabOrder = 0
      WordWrap = True
    end
  end
  object Area: TPanel
    Left = 100
    Top = 0
    Width = 200
    Height = 200
    BevelOuter = bvNone
    TabOrder = 1
    TabStop = True
    object Back: TImage
      Left = 0
      Top = 0
      Width = 200
      Height = 200
    end
  end
end
)";

// Each test builds its own Probe, so changes to one form never reach another test. The dial's
// functions capture this, so a Probe must stay where it was built and not be copied or moved.
struct Probe {
    Probe() : form(nullptr) {
        // The description names its classes as text (TPanel, TLabel and so on), so they are
        // registered before it is read.
        RegisterWidgetClasses();
        form.ReadDescription(kDescription);
        // The names and types must match kDescription: a dynamic_cast to the wrong class gives
        // null, and dial is dereferenced just below without a check.
        column = dynamic_cast<TPanel*>(form.FindComponent("Column"));
        area = dynamic_cast<TPanel*>(form.FindComponent("Area"));
        dial = dynamic_cast<TPaintBox*>(form.FindComponent("Dial"));
        image = dynamic_cast<TImage*>(form.FindComponent("Back"));
        rotate = dynamic_cast<TCheckBox*>(form.FindComponent("Rotate"));
        open = dynamic_cast<TButton*>(form.FindComponent("Open"));
        // The facts are built anew on each call and read dialValue at that moment, so a value set
        // by a reader shows in the next query. Blank is given no such function and is not among
        // the published children.
        dial->Accessibility.describe = [this](const TControl&) {
            AccessibleFacts facts;
            facts.role = QAccessible::Slider;
            facts.name = QStringLiteral("Dial");
            facts.value = dialValue;
            facts.maximum = 360;
            facts.step = 1;
            return facts;
        };
        dial->Accessibility.setValue = [this](TControl&, double v) { dialValue = v; };
        form.Show();
        // Delivers the events that showing the form has queued, so that geometry, visibility and
        // focus are settled before a test asks for them.
        QCoreApplication::processEvents();
    }

    // For controls with a widget of their own. A windowless control such as the dial has none and
    // is reached through child() of its host's interface. Qt's cache owns what is returned, so
    // callers must not delete it.
    QAccessibleInterface* Of(const TWidgetControl& control) const {
        return QAccessible::queryAccessibleInterface(control.Widget());
    }
    // The children of a host as "role name" lines, in the order a reader walks them.
    static std::vector<std::string> Walk(QAccessibleInterface* host) {
        std::vector<std::string> lines;
        for (int i = 0; i < host->childCount(); ++i) {
            QAccessibleInterface* child = host->child(i);
            // The role is written as its enum number, so the slider named Dial gives "51 Dial". A
            // child without a name leaves a trailing space, as the bevel line does.
            lines.push_back(std::to_string(child->role()) + " " + child->text(QAccessible::Name).toStdString());
        }
        return lines;
    }

    // The pointers below refer to components of this form and own nothing. They hold only while
    // the form and the component itself live.
    TForm form;
    TPanel* column = nullptr;
    TPanel* area = nullptr;
    TPaintBox* dial = nullptr;
    TImage* image = nullptr;
    TCheckBox* rotate = nullptr;
    TButton* open = nullptr;
    double dialValue = 45;
};

// Must build its text exactly as Walk does, since the two are compared as strings.
std::string Line(QAccessible::Role role, const char* name) { return std::to_string(role) + " " + name; }

// The order follows the Top values 4, 20, 60, 70, 100 and 180. It is neither the order of the
// description, where Readout comes second, nor the TabOrder, where the button precedes the check
// box.
TEST(Accessible, HostsPublishTheirControlsTopToBottomWithRoleAndName) {
    Probe p;
    QAccessibleInterface* window = p.Of(p.form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Probe"));
    ASSERT_EQ(window->childCount(), 2);
    // The same pointer is expected, not merely an equal role or name: a panel reached from the
    // window and one reached through its widget are one interface.
    EXPECT_EQ(window->child(0), p.Of(*p.column));

    // The spacer and the blank paint box are not published; of the shape and the dial at
    // one place, the front one (the dial) comes first.
    const std::vector<std::string> expected = {
        Line(QAccessible::StaticText, "Activity & more"), Line(QAccessible::CheckBox, "Auto Rotate"),
        Line(QAccessible::Separator, ""),                  Line(QAccessible::Button, "Background picture"),
        Line(QAccessible::Slider, "Dial"),                 Line(QAccessible::Graphic, "Circle"),
        Line(QAccessible::StaticText, "R&D"),
    };
    QAccessibleInterface* column = p.Of(*p.column);
    EXPECT_EQ(column->role(), QAccessible::Pane);
    EXPECT_EQ(Probe::Walk(column), expected);
    // Going down by index and back up through parent and indexOfChild must agree. That also needs
    // child(i) to give the same interface on repeated calls.
    for (int i = 0; i < column->childCount(); ++i) {
        EXPECT_EQ(column->child(i)->parent(), column) << i;
        EXPECT_EQ(column->indexOfChild(column->child(i)), i) << i;
    }
}

// One interface pointer is kept while the name and the picture change, so its answers must come
// from the control at the time of the call.
TEST(Accessible, AnImageIsAGraphicWithItsNameAndPictureSize) {
    Probe p;
    QAccessibleInterface* area = p.Of(*p.area);
    ASSERT_EQ(area->childCount(), 1);
    QAccessibleInterface* image = area->child(0);
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(image->text(QAccessible::Description), QStringLiteral("No picture"));
    EXPECT_EQ(image->valueInterface(), nullptr);

    SetAccessibleName(*p.image, "sunset.png");
    TBitmap bitmap;
    bitmap.SetSize(30, 20);
    p.image->Picture().Assign(&bitmap);
    EXPECT_EQ(image->text(QAccessible::Name), QStringLiteral("sunset.png"));
    EXPECT_EQ(image->text(QAccessible::Description), QStringLiteral("30 × 20 pixels"));
    // The rectangle is in screen coordinates and is that of the control, 200 by 200 at the panel's
    // corner, whatever the size of the 30 by 20 picture in it.
    EXPECT_EQ(image->rect(), QRect(p.area->Widget()->mapToGlobal(QPoint(0, 0)), QSize(200, 200)));
}

TEST(Accessible, AValueIsReadAndSetThroughTheValueInterface) {
    Probe p;
    QAccessibleInterface* column = p.Of(*p.column);
    // Index 4 is the dial's place in reading order, after heading, check box, line and button. The
    // role check below stops the test if a change to the description moves it.
    QAccessibleInterface* dial = column->child(4);
    ASSERT_EQ(dial->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = dial->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), 45.0);
    // The describe function sets no minimum, so this is the value AccessibleFacts starts with.
    EXPECT_EQ(value->minimumValue().toDouble(), 0.0);
    EXPECT_EQ(value->maximumValue().toDouble(), 360.0);
    EXPECT_EQ(dial->text(QAccessible::Value), QStringLiteral("45.0"));
    EXPECT_FALSE(dial->state().readOnly);
    // 90.5 is no multiple of the step of 1, so this also shows that a set value arrives without
    // being rounded to the step.
    value->setCurrentValue(90.5);
    EXPECT_EQ(p.dialValue, 90.5);
    EXPECT_EQ(value->currentValue().toDouble(), 90.5);

    // Without a function to set it the value is read-only, and a set changes nothing.
    p.dial->Accessibility.setValue = nullptr;
    EXPECT_TRUE(dial->state().readOnly);
    value->setCurrentValue(10.0);
    EXPECT_EQ(p.dialValue, 90.5);
}

TEST(Accessible, StatesFollowTheControl) {
    Probe p;
    // Fetched once, before the control is disabled and hidden: the interface has to stay usable
    // and answer for the new state.
    QAccessibleInterface* dial = p.Of(*p.column)->child(4);
    EXPECT_FALSE(dial->state().disabled);
    EXPECT_FALSE(dial->state().invisible);
    p.dial->SetEnabled(false);
    EXPECT_TRUE(dial->state().disabled);
    p.dial->SetVisible(false);
    EXPECT_TRUE(dial->state().invisible);
}

TEST(Accessible, HitTestingFindsTheFrontControlUnderThePoint) {
    Probe p;
    QAccessibleInterface* column = p.Of(*p.column);
    const QPoint origin = p.column->Widget()->mapToGlobal(QPoint(0, 0));
    // Points are given in screen coordinates. (30, 130) lies within both Disc and Dial, which
    // share the area from (8, 100) to (68, 160).
    QAccessibleInterface* hit = column->childAt(origin.x() + 30, origin.y() + 130);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->role(), QAccessible::Slider); // over the shape, the dial is in front
    hit = column->childAt(origin.x() + 10, origin.y() + 25);
    ASSERT_NE(hit, nullptr);
    // A native control answers with the interface of its own widget, so object() can be compared
    // with it.
    EXPECT_EQ(hit->object(), p.rotate->Widget());
    EXPECT_EQ(column->childAt(origin.x() + 95, origin.y() + 195), nullptr); // bare panel
}

TEST(Accessible, AControlThatGoesAwayLeavesNoChildBehind) {
    Probe p;
    QAccessibleInterface* column = p.Of(*p.column);
    QAccessibleInterface* heading = column->child(0);
    ASSERT_EQ(heading->text(QAccessible::Name), QStringLiteral("Activity & more"));
    // The id is taken while the interface still exists. After the delete the heading pointer may
    // dangle, so only the id is used to ask Qt about it.
    const QAccessible::Id id = QAccessible::uniqueId(heading);
    delete p.form.FindComponent("Heading");
    // Seven children become six, and the check box moves up to index 0.
    EXPECT_EQ(column->childCount(), 6);
    EXPECT_EQ(column->child(0)->role(), QAccessible::CheckBox);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr); // forgotten by Qt's cache too
}

TEST(Accessible, NativeControlsAreNamedByTheirCaptionWithoutTheMark) {
    Probe p;
    EXPECT_EQ(p.Of(*p.rotate)->text(QAccessible::Name), QStringLiteral("Auto Rotate"));
    // The button shows its caption on two lines; a reader says it on one.
    EXPECT_TRUE(p.open->Button()->text().contains(u'\n'));
    EXPECT_EQ(p.Of(*p.open)->text(QAccessible::Name), QStringLiteral("Background picture"));
    // The name has to follow a caption changed at run time, again without its mark.
    p.rotate->SetCaption("&Transparent");
    EXPECT_EQ(p.Of(*p.rotate)->text(QAccessible::Name), QStringLiteral("Transparent"));
}

TEST(Accessible, SpaceAndAReadersActionToggleACheckBoxAndTabFollowsTheTabOrder) {
    Probe p;
    int clicks = 0;
    p.rotate->OnClick = [&](TObject*) { ++clicks; };
    QWidget* box = p.rotate->Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // A check box toggles when Space is released, so the press alone would not be enough.
    // sendEvent delivers at once, and the results can be checked straight after it.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    EXPECT_TRUE(p.rotate->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(p.Of(*p.rotate)->state().checked);
    // A reader's toggle action changes the box without a click: the handler hears it too.
    QAccessibleActionInterface* actions = p.Of(*p.rotate)->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(p.rotate->Checked());
    EXPECT_EQ(clicks, 2);

    // TabOrder 0 (the button), 1 (the box), then the focusable picture panel.
    EXPECT_EQ(p.open->Widget()->nextInFocusChain(), p.rotate->Widget());
    EXPECT_EQ(p.rotate->Widget()->nextInFocusChain(), p.area->Widget());
    // Area has TabStop = True in the description and Column does not, which accounts for the two
    // focus policies.
    EXPECT_EQ(p.area->Widget()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(p.column->Widget()->focusPolicy(), Qt::NoFocus);
}

TEST(Accessible, AFocusablePanelGetsItsKeysAndShowsItsKeyboardTarget) {
    Probe p;
    std::vector<int> keys;
    // The handler's result decides whether the key counts as used: Left returns true and is
    // accepted, while Home returns false and stays unaccepted. Both still reach the handler, which
    // records them before it answers.
    p.area->Surface()->SetKeys([&](int key, Qt::KeyboardModifiers) {
        keys.push_back(key);
        return key == Qt::Key_Left;
    });
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(p.area->Widget(), &left);
    QApplication::sendEvent(p.area->Widget(), &home);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Left, Qt::Key_Home}));
    EXPECT_TRUE(left.isAccepted());
    // A QKeyEvent starts out accepted, so false here means the event was ignored on purpose.
    EXPECT_FALSE(home.isAccepted());
}

TEST(Accessible, CaptionsAreSaidWithoutAcceleratorMarks) {
    const struct {
        // A single mark is dropped and the character after it kept, a doubled one becomes one
        // ampersand, and one at the very end vanishes. A line break turns into a space.
        const char* caption;
        const char* said;
    } cases[] = {
        {"&Open...", "Open..."}, {"Save &As", "Save As"}, {"R&&D", "R&D"}, {"Trailing&", "Trailing"},
        {"Two\nlines", "Two lines"}, {"", ""}, {"Вверх/&Вниз", "Вверх/Вниз"},
    };
    for (const auto& c : cases) {
        // Both sides are decoded as UTF-8 because one case is in Cyrillic.
        EXPECT_EQ(AccessibleCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.said)) << c.caption;
    }
}

} // namespace
} // namespace swivex
