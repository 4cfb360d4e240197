// The demonstration window on the offscreen platform, driven as a user drives it: start-up
// state, dragging on the pictures and the dial, timer ticks, the option boxes, loading files
// and the errors, the needle and the pixels of the stacked pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/swivex.h"
#include "core/drag_angle.h"
#include "demo/angle_text.h"
#include "demo/main_window.h"
#include "platform/application/format_settings.h"
#include "platform/components/component_errors.h"
#include "platform/components/stored_description.h"
#include "platform/graphics/bitmap.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/button.h"
#include "platform/widgets/check_box.h"
#include "platform/widgets/font_owner.h"
#include "platform/widgets/handled_call.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/picture_dialog.h"
#include "platform/widgets/shapes.h"
#include "platform/widgets/timer.h"

namespace swivex {
namespace {

const std::string kDegree = "\u00B0";

class WindowTest : public ::testing::Test {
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
        TOpenPictureDialog::SetRunner({});
        SetExceptionHandler({});
        form.reset();
    }

    // Sends a mouse event to a panel's widget at client point (x, y).
    void Mouse(TPanel* panel, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, panel->Widget()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(panel->Widget(), &event);
    }
    void Press(TPanel* p, int x, int y) { Mouse(p, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y); }
    void Move(TPanel* p, int x, int y) { Mouse(p, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x, y); }
    void Release(TPanel* p, int x, int y) { Mouse(p, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y); }

    std::string Readout() const { return form->Label1->Caption(); }
    // Picks a file in the next dialog (nothing: cancel).
    void Choose(std::optional<std::string> path) {
        TOpenPictureDialog::SetRunner([path](const TOpenPictureDialog&) { return path; });
    }
    // Panel2's off-screen picture after every pending repaint.
    QImage PictureArea() {
        form->Panel2->Invalidate();
        form->Update();
        return form->Panel2->Surface()->OffScreenImage();
    }
    QImage Dial() {
        form->Panel3->Invalidate();
        form->Update();
        return form->Panel3->Surface()->OffScreenImage();
    }
    std::string Fixture(const char* name) { return std::string(SWIVEX_DEMO_FIXTURES) + "/" + name; }

    std::unique_ptr<TForm1> form;
    std::vector<std::string> errors;
};

TEST_F(WindowTest, StartsWithTheStoredStateAndTheFirstPictureOnTop) {
    const struct {
        TCheckBox* box;
        bool checked;
    } boxes[] = {{form->CheckBox1, true}, {form->CheckBox2, true},  {form->CheckBox3, true},
                 {form->CheckBox4, false}, {form->CheckBox5, true}, {form->CheckBox6, false},
                 {form->CheckBox7, false}, {form->CheckBox8, true}, {form->CheckBox9, false},
                 {form->CheckBox10, false}};
    for (const auto& b : boxes) EXPECT_EQ(b.box->Checked(), b.checked) << b.box->Name();
    EXPECT_EQ(Readout(), "0.0" + kDegree);
    EXPECT_FALSE(form->Swivex1->Enabled());
    EXPECT_TRUE(form->Swivex2->Enabled());
    EXPECT_FALSE(form->Timer1->Running());
    EXPECT_TRUE(form->Panel2->DoubleBuffered());
    EXPECT_TRUE(form->Panel3->DoubleBuffered());
    EXPECT_EQ(form->Width(), 820);
    EXPECT_EQ(form->Height(), 652);
    EXPECT_EQ(form->Panel2->BoundsRect(), (TRect{97, 0, 820, 652}));
    EXPECT_EQ(form->PaintBox1->BoundsRect(), (TRect{0, 0, 75, 75}));
    EXPECT_EQ(form->Label1->BoundsRect(), (TRect{0, 79, 75, 92}));
    // Stacking, bottom first.
    ASSERT_EQ(form->Panel2->ControlCount(), 3);
    EXPECT_EQ(form->Panel2->Controls(0), form->Image1);
    EXPECT_EQ(form->Panel2->Controls(2), form->Swivex1);
    EXPECT_EQ(form->Widget()->windowTitle(), QStringLiteral("TSwivex Demo"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, DraggingThePictureAreaTurnsTheEnabledPicture) {
    // The picture area is 723 x 652: its centre is (361.5, 326).
    Press(form->Panel2, 561, 326);  // right of the centre
    Move(form->Panel2, 361, 126);   // straight above, half a pixel left of the centre line
    const long double expected =
        DragAngleDegrees(PointerAngleRadians(723, 652, 561, 326), PointerAngleRadians(723, 652, 361, 126), 0);
    EXPECT_EQ(form->Swivex2->Angle(), expected);
    EXPECT_NEAR(static_cast<double>(expected), 90.0, 0.5);
    EXPECT_EQ(form->Swivex1->Angle(), 0.0L); // the top picture is disabled
    EXPECT_EQ(Readout(), FormatAngleReadout(expected, "."));
    // Turning back the other way lowers the angle; crossing the left horizontal jumps by 360.
    Move(form->Panel2, 161, 325);
    EXPECT_GT(form->Swivex2->Angle(), 179.0L);
    Move(form->Panel2, 161, 327);
    EXPECT_LT(form->Swivex2->Angle(), -179.0L);
    EXPECT_EQ(Readout().substr(0, 4), "-179");
    Release(form->Panel2, 161, 327);
    Move(form->Panel2, 561, 326); // no drag any more
    EXPECT_LT(form->Swivex2->Angle(), -179.0L);
}

TEST_F(WindowTest, CheckingCheckBox7MovesTheMouseToTheFirstPicture) {
    form->CheckBox7->SetChecked(true);
    EXPECT_TRUE(form->Swivex1->Enabled());
    EXPECT_FALSE(form->Swivex2->Enabled());
    Mouse(form->Panel2, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 300, 300);
    EXPECT_EQ(form->Panel2->Widget()->cursor().shape(), Qt::PointingHandCursor);
    Press(form->Panel2, 561, 326);
    Move(form->Panel2, 361, 126);
    Release(form->Panel2, 361, 126);
    EXPECT_NEAR(static_cast<double>(form->Swivex1->Angle()), 90.0, 0.5);
    EXPECT_EQ(form->Swivex2->Angle(), 0.0L);
    // Back, also with the second picture below the first.
    form->CheckBox7->SetChecked(false);
    Mouse(form->Panel2, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 300, 300);
    EXPECT_EQ(form->Panel2->Widget()->cursor().shape(), Qt::ArrowCursor);
    Press(form->Panel2, 561, 326);
    Move(form->Panel2, 561, 526); // a quarter turn clockwise
    Release(form->Panel2, 561, 526);
    EXPECT_LT(form->Swivex2->Angle(), -40.0L);
}

TEST_F(WindowTest, DoubleClickAndRightButtonEndTheDrag) {
    Press(form->Panel2, 561, 326);
    Release(form->Panel2, 561, 326);
    Mouse(form->Panel2, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 561, 326);
    EXPECT_EQ(form->DragSource(), nullptr); // the second press starts none
    Move(form->Panel2, 361, 126);
    EXPECT_EQ(form->Swivex2->Angle(), 0.0L);
    Release(form->Panel2, 361, 126);

    Press(form->Panel2, 561, 326);
    Move(form->Panel2, 361, 126);
    const long double during = form->Swivex2->Angle();
    Mouse(form->Panel2, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, 361, 126);
    Move(form->Panel2, 161, 326);
    EXPECT_EQ(form->Swivex2->Angle(), during);
}

TEST_F(WindowTest, TheDialAlwaysTurnsTheFirstPictureAndShowsTheEnabledOne) {
    Press(form->Panel3, 74, 37);  // right of the dial's centre (37.5, 37.5)
    Move(form->Panel3, 37, 0);    // above it
    Release(form->Panel3, 37, 0);
    const long double expected =
        DragAngleDegrees(PointerAngleRadians(75, 75, 74, 37), PointerAngleRadians(75, 75, 37, 0), 0);
    EXPECT_EQ(form->Swivex1->Angle(), expected);
    EXPECT_EQ(form->Swivex2->Angle(), 0.0L);
    EXPECT_EQ(Readout(), FormatAngleReadout(expected, "."));
    // The needle still shows the second picture, at 0: it points right.
    const QImage dial = Dial();
    EXPECT_EQ(dial.pixel(60, 38) & 0xFFFFFFu, 0u);
    EXPECT_NE(dial.pixel(38, 15) & 0xFFFFFFu, 0u);
    EXPECT_EQ(form->Panel3->Widget()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(WindowTest, NeedleEndsFollowTheTable) {
    // Checked just short of the end: a line leaves its last point out.
    const struct {
        long double angle;
        int x, y;
    } cases[] = {{0, 65, 38}, {90, 38, 11}, {180, 11, 38}, {270, 38, 65}, {-90, 38, 65}, {400, 58, 21}};
    for (const auto& c : cases) {
        form->Swivex2->SetAngle(c.angle);
        const QImage dial = Dial();
        EXPECT_EQ(dial.pixel(c.x, c.y) & 0xFFFFFFu, 0u) << "angle " << static_cast<double>(c.angle);
        EXPECT_EQ(dial.pixel(38, 38) & 0xFFFFFFu, 0xFFFFFFu) << "the hub is filled white";
    }
}

TEST_F(WindowTest, TimerTicksTurnTheFirstPictureAndWrap) {
    // The step is NormalizeAngle(angle + 1) in extended precision, so 0 becomes a hair under
    // 1; the read-out's 18-digit rounding still shows 1.0.
    const struct {
        long double from;
        double to;
        const char* shown;
    } cases[] = {{0, 1, "1.0"},       {359, 0, "0.0"},      {359.5L, 0.5, "0.5"},
                 {700, 341, "341.0"}, {-10, -9, "-9.0"},    {-0.5L, 0.5, "0.5"}};
    for (const auto& c : cases) {
        form->Swivex1->SetAngle(c.from);
        form->Timer1->Tick();
        EXPECT_NEAR(static_cast<double>(form->Swivex1->Angle()), c.to, 1e-12) << static_cast<double>(c.from);
        EXPECT_EQ(Readout(), c.shown + kDegree);
    }
    form->CheckBox6->SetChecked(true);
    EXPECT_TRUE(form->Timer1->Running());
    form->CheckBox6->SetChecked(false);
    EXPECT_FALSE(form->Timer1->Running());
}

// An animated GIF opened into the first picture plays while auto-rotate turns it, and waits
// while the window is minimised.
TEST_F(WindowTest, AnAnimatedPictureInTheFirstPicturePlaysWhileItTurns) {
    Choose(std::string(SWIVEX_PICTURE_FIXTURES) + "/gif-animated.gif");
    form->Button1Click(form->Button1);
    ASSERT_GT(form->Swivex1->FrameCount(), 1);
    form->CheckBox6->SetChecked(true);
    std::vector<int> frames;
    form->Swivex1->OnFrame = [&](TObject*) { frames.push_back(form->Swivex1->CurrentFrame()); };
    const long double start = form->Swivex1->Angle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 3 && form->Swivex1->Angle() != start; }, 5000));
    EXPECT_EQ(frames[0], 1);
    EXPECT_EQ(frames[1], 2 % form->Swivex1->FrameCount());

    form->Widget()->setWindowState(Qt::WindowMinimized);
    QTest::qWait(300); // a tick at most, then the animation waits
    const std::size_t seen = frames.size();
    QTest::qWait(300);
    EXPECT_EQ(frames.size(), seen);
    form->Widget()->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.size() > seen; }, 5000));
    form->Swivex1->OnFrame = nullptr;
}

TEST_F(WindowTest, OptionBoxesActOnTheFirstPictureOnly) {
    form->CheckBox1->SetChecked(false);
    form->CheckBox2->SetChecked(false);
    form->CheckBox3->SetChecked(false);
    form->CheckBox4->SetChecked(true);
    form->CheckBox5->SetChecked(false);
    EXPECT_FALSE(form->Swivex1->Transparent());
    EXPECT_FALSE(form->Swivex1->UniqueSize());
    EXPECT_FALSE(form->Swivex1->Proportional());
    EXPECT_TRUE(form->Swivex1->Stretch());
    EXPECT_FALSE(form->Swivex1->Center());
    EXPECT_TRUE(form->Swivex2->UniqueSize());
    EXPECT_FALSE(form->Swivex2->Stretch());
    EXPECT_TRUE(form->Swivex2->Center());
    form->CheckBox9->SetChecked(true);
    EXPECT_TRUE(form->Swivex2->Transparent());
    form->CheckBox8->SetChecked(false);
    EXPECT_EQ(form->Panel2->Controls(2), form->Swivex2);
    EXPECT_EQ(form->Panel2->Controls(0), form->Image1);
    form->CheckBox8->SetChecked(true);
    EXPECT_EQ(form->Panel2->Controls(2), form->Swivex1);
}

// Smooth switches both turning pictures and the background's stretch together and moves
// nothing; switched off again, the window is written exactly as before.
TEST_F(WindowTest, SmoothSwitchesBothPicturesAndTheBackgroundAndMovesNothing) {
    auto bounds = [&] {
        std::vector<std::pair<std::string, TRect>> all;
        for (int i = 0; i < form->ComponentCount(); ++i) {
            if (auto* c = dynamic_cast<TControl*>(form->Components(i))) all.emplace_back(c->Name(), c->BoundsRect());
        }
        return all;
    };
    const auto before = bounds();
    const QSize minimum = form->Widget()->minimumSize();
    const std::string written = WriteComponent(*form);
    EXPECT_EQ(written.find("Smooth = "), std::string::npos);
    const QImage exact = PictureArea().copy();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "ticked" : "unticked");
        form->CheckBox10->SetChecked(on);
        EXPECT_EQ(form->Swivex1->Smooth(), on);
        EXPECT_EQ(form->Swivex2->Smooth(), on);
        EXPECT_EQ(form->Image1->Smooth(), on);
        EXPECT_TRUE(form->Image1->Stretch());
        // The first picture's other options stay as they were.
        EXPECT_TRUE(form->Swivex1->Transparent() && form->Swivex1->Proportional() && form->Swivex1->Center());
        EXPECT_FALSE(form->Swivex1->Stretch());
        EXPECT_EQ(bounds(), before);
        EXPECT_EQ(form->Widget()->minimumSize(), minimum);
        const QImage shown = PictureArea().copy(); // painting moves nothing either
        EXPECT_EQ(bounds(), before);
        EXPECT_EQ(shown == exact, !on);
    }
    EXPECT_EQ(WriteComponent(*form), written);
}

// The Smooth box sits below Auto Rotate in the left column and covers no other control there.
TEST_F(WindowTest, TheSmoothBoxCoversNoOtherControl) {
    const TRect box = form->CheckBox10->BoundsRect();
    EXPECT_GE(box.Top, form->CheckBox6->BoundsRect().Bottom);
    ASSERT_EQ(form->CheckBox10->Parent(), form->Panel1);
    for (int i = 0; i < form->Panel1->ControlCount(); ++i) {
        const TControl* c = form->Panel1->Controls(i);
        if (c == form->CheckBox10) continue;
        SCOPED_TRACE(c->Name());
        EXPECT_TRUE(c->BoundsRect().Intersected(box).Empty());
    }
}

TEST_F(WindowTest, LoadsFilesIntoEachPicture) {
    int rotations = 0;
    std::vector<long double> seen;
    form->Swivex1->SetAngle(30);
    auto previous = form->Swivex1->OnRotation.Handler();
    form->Swivex1->OnRotation = TNotifyEvent([&, previous](TObject* s) {
        ++rotations;
        seen.push_back(form->Swivex1->Angle());
        previous(s);
    });
    Choose(Fixture("arrow.bmp"));
    form->Button1Click(form->Button1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form->Swivex1->Picture().Width(), 20);
    EXPECT_EQ(rotations, 2); // the picture change, then the angle back to 0
    EXPECT_EQ(seen.back(), 0.0L);
    EXPECT_EQ(Readout(), "0.0" + kDegree);

    form->Swivex2->SetAngle(45);
    Choose(Fixture("ARROW.JPG")); // upper case loads as JPEG
    form->Button3Click(form->Button3);
    EXPECT_TRUE(errors.empty());
    EXPECT_STREQ(form->Swivex2->Picture().Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(form->Swivex2->Angle(), 45.0L);

    Choose(Fixture("arrow.bmp"));
    form->Button2Click(form->Button2);
    EXPECT_EQ(form->Image1->Picture().Width(), 20);

    // Cancelling changes nothing.
    const TGraphic* before = form->Image1->Picture().Graphic();
    Choose(std::nullopt);
    form->Button2Click(form->Button2);
    EXPECT_EQ(form->Image1->Picture().Graphic(), before);
}

TEST_F(WindowTest, AFileThatCannotBeReadShowsItsMessageAndKeepsPictureAndAngle) {
    form->Swivex1->SetAngle(30);
    const TGraphic* picture = form->Swivex1->Picture().Graphic();
    // The error's own text, then the file on a second line; an open error names it already.
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {Fixture("notes.txt"), "Unknown picture file extension (.txt)\n" + Fixture("notes.txt")},
        {Fixture("no-extension"), "Unknown picture file extension (.)\n" + Fixture("no-extension")},
        {Fixture("broken.bmp"), "Bitmap image is not valid\n" + Fixture("broken.bmp")},
        {Fixture("missing.bmp"), "Cannot open file \"" + Fixture("missing.bmp") + "\"."},
    };
    for (const auto& c : cases) {
        errors.clear();
        Choose(c.file);
        CallHandled([&] { form->Button1Click(form->Button1); }); // as a click runs it
        ASSERT_EQ(errors.size(), 1u) << c.file;
        EXPECT_EQ(errors[0].substr(0, c.message.size()), c.message);
        EXPECT_EQ(errors[0].find('\n', c.message.size()), std::string::npos) << errors[0];
        EXPECT_EQ(form->Swivex1->Picture().Graphic(), picture);
        EXPECT_EQ(form->Swivex1->Angle(), 30.0L);
    }
}

TEST_F(WindowTest, PictureAreaShowsTheLayersAndTheFirstPicturesTransparency) {
    QImage area = PictureArea();
    ASSERT_EQ(area.size(), QSize(723, 652));
    // The rocket's plain background is its transparent colour: inside its square, at the
    // top-left of the turned bitmap, the balloon below shows, not the cream background.
    const TRect dest = form->Swivex1->GetDestRect();
    const QPoint corner(dest.Left + 3, dest.Top + 3);
    const uint32_t cream = 0xFDF1C0;
    EXPECT_NE(area.pixel(corner) & 0xFFFFFFu, cream);
    form->CheckBox1->SetChecked(false); // opaque: clipped to its outline, the cream shows inside
    area = PictureArea();
    const QPoint inside((dest.Left + dest.Right) / 2 - 60, (dest.Top + dest.Bottom) / 2 + 100);
    EXPECT_EQ(area.pixel(inside) & 0xFFFFFFu, cream);
    // The left strip lies outside the balloon (655 wide, centred): the background picture.
    const uint32_t strip = area.pixel(5, 600) & 0xFFFFFFu;
    EXPECT_NE(strip, 0x808080u);
    // The balloon over it covers the middle.
    EXPECT_NE(area.pixel(361, 40) & 0xFFFFFFu, strip);
}

TEST_F(WindowTest, TheWrittenWindowReadsBackAndWritesTheSameText) {
    const std::string written = WriteComponent(*form);
    ASSERT_NE(written.find("Picture.Data"), std::string::npos);
    ASSERT_NE(written.find("//"), std::string::npos); // the pictures' white runs in base64
    form.reset();
    TForm1 again(nullptr, written);
    const std::string rewritten = WriteComponent(again);
    // The first difference, not megabytes of picture data.
    const auto [at, _] = std::mismatch(written.begin(), written.end(), rewritten.begin(), rewritten.end());
    const std::size_t from = written.rfind('\n', at - written.begin()) + 1;
    EXPECT_EQ(rewritten.size(), written.size());
    EXPECT_EQ(at, written.end()) << "differs from: " << written.substr(from, 200);
}

// A description without one of the window's components is refused by that name, instead of
// leaving a field null for the first handler that uses it.
TEST_F(WindowTest, ADescriptionLackingAComponentIsRefusedByItsName) {
    const std::string written = WriteComponent(*form);
    form.reset();
    const struct {
        const char* line;
        const char* renamed;
        const char* missing;
    } cases[] = {
        {"object Label2: TLabel", "object Label9: TLabel", "Label2"},
        {"object Swivex2: TSwivex", "object Swivex9: TSwivex", "Swivex2"},
        {"object Timer1: TTimer", "object Timer9: TTimer", "Timer1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        std::string description = written;
        const std::size_t at = description.find(c.line);
        ASSERT_NE(at, std::string::npos);
        description.replace(at, std::string_view(c.line).size(), c.renamed);
        try {
            TForm1 lacking(nullptr, description);
            ADD_FAILURE() << "read without " << c.missing;
        } catch (const EReadError& e) {
            const std::string named = std::string("component ") + c.missing + " ";
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    }
}

TEST_F(WindowTest, AtItsSmallestTheWindowShowsEveryControlOfTheLeftColumn) {
    form->Widget()->resize(1, 1); // as small as the user can drag it
    QCoreApplication::processEvents();
    const QSize smallest = form->Widget()->size();
    EXPECT_EQ(smallest, QSize(400, 551));
    ASSERT_EQ(form->Panel1->Height(), smallest.height());
    for (int i = 0; i < form->Panel1->ControlCount(); ++i) {
        const TControl* c = form->Panel1->Controls(i);
        SCOPED_TRACE(c->Name());
        EXPECT_LE(c->Top() + c->Height(), form->Panel1->Height());
        EXPECT_LE(c->Left() + c->Width(), form->Panel1->Width());
    }
    EXPECT_GT(form->Panel2->Width(), 0);
}

TEST_F(WindowTest, EveryCheckBoxCaptionFitsItsTextArea) {
    // The text area is what the style leaves beside the indicator; one pixel stays free on
    // each side for the focus frame, so no letter is cut or touches the edge.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* box = dynamic_cast<TCheckBox*>(form->Components(i));
        if (!box) continue;
        QCheckBox* widget = box->Box();
        QStyleOptionButton option;
        option.initFrom(widget);
        option.rect = QRect(0, 0, box->Width(), box->Height());
        const QRect area = widget->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, widget);
        const QFontMetrics metrics(widget->font());
        const QStringList lines = widget->text().split('\n');
        for (const QString& line : lines) {
            SCOPED_TRACE(box->Name() + ": " + line.toStdString());
            EXPECT_LE(metrics.horizontalAdvance(line) + 2, area.width());
        }
        EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), box->Height()) << box->Name();
        if (box->WordWrap()) {
            // Wrapping makes room: a wrapped caption is never shown smaller.
            EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), QFontInfo(DisplayQFont(box->Font())).pixelSize())
                << box->Name();
        }
    }
}

} // namespace
} // namespace swivex

namespace swivex {
namespace {

std::string PictureFixture(const char* name) { return std::string(SWIVEX_PICTURE_FIXTURES) + "/" + name; }

// A drop of the given data on a panel, as the window system delivers it: enter, then drop.
// Returns whether the panel took the drop.
bool Drop(TPanel* panel, QMimeData* data) {
    const QPointF at(20, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->Widget(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->Widget(), &drop);
    QCoreApplication::processEvents(); // the file opens once the drop has ended
    return drop.isAccepted();
}

bool DropFile(TPanel* panel, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    return Drop(panel, &data);
}

// Each new kind opens by Open..., from the command line and by a drop, and turns like any
// other picture: a quarter turn swaps the turned bitmap's sides.
TEST_F(WindowTest, NewKindsOpenEveryWayAndTurn) {
    const struct {
        const char* file;
        const char* className;
        int32_t width, height;
    } cases[] = {
        {"png-alpha.png", "TPngImage", 13, 7},   {"gif-animated.gif", "TGifImage", 13, 7},
        {"webp-lossy.webp", "TWebpImage", 13, 7}, {"tiff-lzw.tif", "TTiffImage", 13, 7},
        {"svg-inches.svg", "TSvgImage", 96, 48},
    };
    for (const auto& c : cases) {
        const std::string path = PictureFixture(c.file);
        const auto check = [&](TSwivex* picture, const char* how) {
            ASSERT_NE(picture->Picture().Graphic(), nullptr) << c.file << " " << how;
            EXPECT_STREQ(picture->Picture().Graphic()->ClassName(), c.className) << c.file << " " << how;
            picture->SetAngle(90);
            EXPECT_EQ(picture->RotatedBitmap().Width(), c.height) << c.file << " " << how;
            EXPECT_EQ(picture->RotatedBitmap().Height(), c.width) << c.file << " " << how;
            picture->SetAngle(0);
        };
        form->Swivex1->Picture().Assign(nullptr);
        Choose(path);
        form->Button1Click(form->Button1);
        check(form->Swivex1, "Open...");

        form->Swivex1->Picture().Assign(nullptr);
        form->OpenFiles({path});
        check(form->Swivex1, "command line");

        form->Swivex2->Picture().Assign(nullptr);
        EXPECT_TRUE(DropFile(form->Panel2, path)) << c.file;
        check(form->Swivex2, "drop");
        EXPECT_TRUE(errors.empty()) << c.file;
    }
}

TEST_F(WindowTest, CommandLineOpensFirstSecondAndBackground) {
    form->Swivex1->SetAngle(30);
    form->Swivex2->SetAngle(45);
    form->OpenFiles({PictureFixture("png-rgb.png"), PictureFixture("svg-viewbox.svg"), PictureFixture("gif-still.gif")});
    EXPECT_TRUE(errors.empty());
    EXPECT_STREQ(form->Swivex1->Picture().Graphic()->ClassName(), "TPngImage");
    EXPECT_EQ(form->Swivex1->Angle(), 0.0L); // as Open... leaves it
    EXPECT_STREQ(form->Swivex2->Picture().Graphic()->ClassName(), "TSvgImage");
    EXPECT_EQ(form->Swivex2->Angle(), 45.0L);
    EXPECT_STREQ(form->Image1->Picture().Graphic()->ClassName(), "TGifImage");
}

TEST_F(WindowTest, CommandLineErrorShowsItsMessageAndTheOtherFilesStillOpen) {
    form->Swivex1->SetAngle(30);
    const TGraphic* first = form->Swivex1->Picture().Graphic();
    form->OpenFiles({Fixture("notes.txt"), PictureFixture("png-rgb.png")});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unknown picture file extension (.txt)\n" + Fixture("notes.txt"));
    EXPECT_EQ(form->Swivex1->Picture().Graphic(), first);
    EXPECT_EQ(form->Swivex1->Angle(), 30.0L);
    EXPECT_STREQ(form->Swivex2->Picture().Graphic()->ClassName(), "TPngImage");
}

// Bad files on the command line can be told apart: each message names its own file.
TEST_F(WindowTest, BadFilesOnTheCommandLineGiveAMessageNamingEach) {
    const std::string first = Fixture("broken.bmp"), second = Fixture("notes.txt"), third = Fixture("no-extension");
    form->OpenFiles({first, second, third});
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Bitmap image is not valid\n" + first);
    EXPECT_EQ(errors[1], "Unknown picture file extension (.txt)\n" + second);
    EXPECT_EQ(errors[2], "Unknown picture file extension (.)\n" + third);
}

TEST_F(WindowTest, DropsGoToTheEnabledPictureOrFromTheLeftColumnToTheFirst) {
    // At start the second picture takes the mouse.
    form->Swivex2->SetAngle(45);
    ASSERT_TRUE(DropFile(form->Panel2, PictureFixture("png-rgb.png")));
    EXPECT_STREQ(form->Swivex2->Picture().Graphic()->ClassName(), "TPngImage");
    EXPECT_EQ(form->Swivex2->Angle(), 45.0L);

    form->CheckBox7->SetChecked(true); // now the first one does
    form->Swivex1->SetAngle(30);
    ASSERT_TRUE(DropFile(form->Panel2, PictureFixture("tiff-rgb.tif")));
    EXPECT_STREQ(form->Swivex1->Picture().Graphic()->ClassName(), "TTiffImage");
    EXPECT_EQ(form->Swivex1->Angle(), 0.0L);

    form->CheckBox7->SetChecked(false);
    form->Swivex1->SetAngle(30);
    ASSERT_TRUE(DropFile(form->Panel1, PictureFixture("webp-lossy.webp")));
    EXPECT_STREQ(form->Swivex1->Picture().Graphic()->ClassName(), "TWebpImage");
    EXPECT_EQ(form->Swivex1->Angle(), 0.0L);
    EXPECT_STREQ(form->Swivex2->Picture().Graphic()->ClassName(), "TPngImage");
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, ADropOfSomethingElseIsIgnoredAndABrokenFileShowsItsMessage) {
    const TGraphic* second = form->Swivex2->Picture().Graphic();
    QMimeData text;
    text.setText(QString::fromStdString(PictureFixture("png-rgb.png")));
    EXPECT_FALSE(Drop(form->Panel2, &text));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    EXPECT_FALSE(Drop(form->Panel2, &web));
    EXPECT_EQ(form->Swivex2->Picture().Graphic(), second);
    EXPECT_TRUE(errors.empty());

    form->Swivex2->SetAngle(45);
    EXPECT_TRUE(DropFile(form->Panel2, Fixture("broken.bmp")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Bitmap image is not valid\n" + Fixture("broken.bmp"));
    EXPECT_EQ(form->Swivex2->Picture().Graphic(), second);
    EXPECT_EQ(form->Swivex2->Angle(), 45.0L);
}

TEST_F(WindowTest, TheDialogStartsInTheFolderOfTheLastPictureOpened) {
    EXPECT_EQ(form->OpenPictureDialog1->InitialDir(), "");
    Choose(Fixture("arrow.bmp"));
    form->Button2Click(form->Button2);
    EXPECT_EQ(form->OpenPictureDialog1->InitialDir(), std::string(SWIVEX_DEMO_FIXTURES));
    CallHandled([&] { form->OpenFiles({PictureFixture("missing.png")}); }); // a failure moves nothing
    EXPECT_EQ(form->OpenPictureDialog1->InitialDir(), std::string(SWIVEX_DEMO_FIXTURES));
    ASSERT_TRUE(DropFile(form->Panel1, PictureFixture("png-rgb.png")));
    EXPECT_EQ(form->OpenPictureDialog1->InitialDir(), std::string(SWIVEX_PICTURE_FIXTURES));
}

} // namespace
} // namespace swivex
