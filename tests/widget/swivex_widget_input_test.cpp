// Turning by keys and by dragging, through real events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

// The tests send key and mouse events to a shown, interactive 100 x 100 widget and read the angle
// it ends up with. Events are delivered before the sending call returns, so the angle can be
// checked on the next line. Drags run round the centre (50, 50) in quarter turns, which makes the
// expected angles easy to work out by hand. Interactivity is switched on in the fixture, and a
// test of the passive widget has to switch it off again.
class WidgetInput : public ::testing::Test {
protected:
    void SetUp() override {
        w.resize(100, 100);
        w.setPicture(PatternImage(30, 20));
        w.setInteractive(true);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    void MoveWithLeftButton(QPoint to) {
        // A move changes no button, hence NoButton, but reports the left one as held. It says so
        // even after a release.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), w.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
    }
    SwivexWidget w;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    // Degrees the key adds to the angle; positive is counterclockwise, as in the drag test.
    double turn;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class WidgetKeys : public WidgetInput, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WidgetKeys, TurnByTheDocumentedStep) {
    // Starting at 10 tells Home, which must end at 0, from a key that does nothing.
    w.setAngle(10);
    QTest::keyClick(&w, GetParam().key);
    EXPECT_EQ(w.angle(), 10 + GetParam().turn);
}

INSTANTIATE_TEST_SUITE_P(Keys, WidgetKeys,
                         ::testing::Values(KeyCase{"Left", Qt::Key_Left, 1}, KeyCase{"Up", Qt::Key_Up, 1},
                                           KeyCase{"Right", Qt::Key_Right, -1}, KeyCase{"Down", Qt::Key_Down, -1},
                                           KeyCase{"PageUp", Qt::Key_PageUp, 15},
                                           KeyCase{"PageDown", Qt::Key_PageDown, -15}, KeyCase{"Home", Qt::Key_Home, -10},
                                           KeyCase{"OtherKey", Qt::Key_A, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetInput, KeysAndMouseDoNothingUnlessInteractive) {
    w.setInteractive(false);
    EXPECT_EQ(w.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(&w, Qt::Key_PageUp);
    // In an interactive widget this drag, from the right of the centre to above it, would turn the
    // picture by 90.
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(90, 50));
    MoveWithLeftButton(QPoint(50, 10));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_EQ(w.angle(), 0.0);
}

TEST_F(WidgetInput, TakesFocusWhenClicked) {
    EXPECT_EQ(w.focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(w.hasFocus());
}

// The picture follows the pointer round the centre (50, 50), from the angle it had.
TEST_F(WidgetInput, DragTurnsAboutTheCentre) {
    w.setAngle(5);
    // Created after setAngle, so that call is not among the signals counted.
    QSignalSpy rotated(&w, &SwivexWidget::rotated);
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(90, 50)); // straight right
    MoveWithLeftButton(QPoint(50, 10));                                      // straight up
    // 5 + 90: the drag adds to the angle the picture had. The tolerance allows for rounding in the
    // arc tangent.
    EXPECT_NEAR(w.angle(), 95.0, 1e-12);
    MoveWithLeftButton(QPoint(10, 50)); // straight left: the arc tangent's pi, half a turn back
    // 5 - 180, measured from the press and not from the last move, which would give 185.
    EXPECT_NEAR(w.angle(), -175.0, 1e-12);
    MoveWithLeftButton(QPoint(50, 90)); // straight down: a quarter clockwise of the start
    EXPECT_NEAR(w.angle(), -85.0, 1e-12);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 90));
    // The event still claims a held left button, so it is the release that must have ended the
    // drag.
    MoveWithLeftButton(QPoint(90, 50)); // released: no longer turns
    EXPECT_NEAR(w.angle(), -85.0, 1e-12);
    // One for each of the three moves made while pressed.
    EXPECT_EQ(rotated.count(), 3);
}

TEST_F(WidgetInput, RightButtonDoesNotTurn) {
    QTest::mousePress(&w, Qt::RightButton, Qt::NoModifier, QPoint(90, 50));
    // Built by hand, since MoveWithLeftButton would report the left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 10), w.mapToGlobal(QPointF(50, 10)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::RightButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_EQ(w.angle(), 0.0);
}

} // namespace
} // namespace swivex::test
