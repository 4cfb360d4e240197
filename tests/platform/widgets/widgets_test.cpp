// Our controls read from a stored description: stacking, mouse routing and capture,
// cursors, check boxes, the timer, and the pixels panels paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/smooth_turn.h"
#include "platform/components/stored_description.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/widgets/check_box.h"
#include "platform/widgets/form.h"
#include "platform/widgets/handled_call.h"
#include "platform/widgets/image.h"
#include "platform/pictures/picture.h"
#include "platform/graphics/bitmap.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/register_widgets.h"
#include "platform/widgets/shapes.h"
#include "platform/widgets/timer.h"

namespace swivex {
namespace {

// A panel with two stacked paint boxes (Lower fills red, Upper fills blue and starts
// disabled), a check box, a timer, a bevel, a circle and a label.
const char* kDescription = R"(object Probe: TForm
  Left = 0
  Top = 0
  ClientHeight = 120
  ClientWidth = 200
  Caption = 'Probe'
  Color = clBtnFace
  object Box: TCheckBox
    Left = 150
    Top = 0
    Width = 50
    Height = 17
    Caption = 'Box'
    Checked = True
    TabOrder = 1
    OnClick = BoxClick
  end
  object Area: TPanel
    Left = 0
    Top = 0
    Width = 100
    Height = 120
    Align = alLeft
    BevelOuter = bvNone
    Color = clGray
    TabOrder = 0
    object Lower: TPaintBox
      Left = 10
      Top = 10
      Width = 60
      Height = 60
      Color = clRed
      ParentColor = False
      OnMouseDown = LowerDown
      OnMouseMove = LowerMove
      OnMouseUp = LowerUp
      OnPaint = Fill
    end
    object Upper: TPaintBox
      Left = 30
      Top = 30
      Width = 60
      Height = 60
      Cursor = crHandPoint
      Color = clBlue
      Enabled = False
      ParentColor = False
      OnMouseDown = UpperDown
      OnMouseMove = UpperMove
      OnMouseUp = UpperUp
      OnPaint = Fill
    end
    object Line: TBevel
      Left = 0
      Top = 100
      Width = 77
      Height = 2
    end
    object Disc: TShape
      Left = 0
      Top = 0
      Width = 9
      Height = 9
      Shape = stCircle
    end
    object Text: TLabel
      Left = 0
      Top = 104
      Width = 100
      Height = 13
      Align = alBottom
      Alignment = taCenter
      AutoSize = False
      ShowAccelChar = False
    end
  end
  object Ticker: TTimer
    Enabled = False
    Interval = 5
    OnTimer = Tick
  end
end
)";

// Builds the form from the description and records what its handlers receive, so that tests can
// compare plain strings and counts. The handlers are added before the description is read, because
// it refers to them by name. They capture this, so a probe must stay where it was constructed.
// Mouse() feeds events to the panel's widget and Painted() returns what the panel drew.
struct ProbeForm {
    ProbeForm() : form(nullptr) {
        RegisterWidgetClasses();
        auto& h = form.Handlers();
        h.Add("BoxClick", TNotifyEvent([this](TObject*) { ++boxClicks; }));
        h.Add("Tick", TNotifyEvent([this](TObject*) {
            ++ticks;
            tickedOnMainThread = QThread::currentThread() == qApp->thread();
        }));
        // One handler serves both boxes; the sender tells which one is being painted. The
        // unchecked cast relies on the description naming "Fill" for paint boxes only.
        h.Add("Fill", TNotifyEvent([](TObject* sender) {
            auto* box = static_cast<TPaintBox*>(sender);
            box->Canvas().FillRect(box->ClientRect());
        }));
        // The name is captured by value, as the loop's string is gone by the time a handler runs.
        // An entry reads "Lower down 0 40,40": control, action, button (0 left, 1 right) and the
        // position within that control, with "double" added after the button for a double click.
        for (const char* who : {"Lower", "Upper"}) {
            const std::string name = who;
            h.Add(name + "Down", TMouseEvent([this, name](TObject*, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
                      log.push_back(name + " down " + std::to_string(b) + (s & ssDouble ? " double" : "") + " " +
                                    std::to_string(x) + "," + std::to_string(y));
                  }));
            h.Add(name + "Move", TMouseMoveEvent([this, name](TObject*, TShiftState, int32_t x, int32_t y) {
                      log.push_back(name + " move " + std::to_string(x) + "," + std::to_string(y));
                  }));
            h.Add(name + "Up", TMouseEvent([this, name](TObject*, TMouseButton b, TShiftState, int32_t x, int32_t y) {
                      log.push_back(name + " up " + std::to_string(b) + " " + std::to_string(x) + "," +
                                    std::to_string(y));
                  }));
        }
        form.ReadDescription(kDescription);
        // A component that is missing or of another class leaves a null pointer here; the first
        // test asserts that there is none.
        area = dynamic_cast<TPanel*>(form.FindComponent("Area"));
        lower = dynamic_cast<TPaintBox*>(form.FindComponent("Lower"));
        upper = dynamic_cast<TPaintBox*>(form.FindComponent("Upper"));
        box = dynamic_cast<TCheckBox*>(form.FindComponent("Box"));
        ticker = dynamic_cast<TTimer*>(form.FindComponent("Ticker"));
        label = dynamic_cast<TLabel*>(form.FindComponent("Text"));
    }

    // Sends a mouse event to the panel's widget at client point (x, y).
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
        // The event goes to the panel's widget, not to a paint box, so finding the control under
        // the point is left to the panel. It is handled before sendEvent() returns, and the log
        // can be read at once.
        const QPointF at(x, y);
        QMouseEvent event(type, at, area->Widget()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(area->Widget(), &event);
    }

    // Turns on double buffering, so that there is an off-screen image to return, then shows the
    // form and lets the window appear. The whole panel is invalidated and Update() carries out the
    // paint at once. Because of that full invalidation, a test of a partial repaint must read the
    // surface itself and not call this a second time.
    QImage Painted() {
        area->SetDoubleBuffered(true);
        form.Show();
        QCoreApplication::processEvents(); // the window is exposed
        area->Invalidate();
        form.Update();
        return area->Surface()->OffScreenImage();
    }

    // The pointers refer to components found in the form and are not deleted here; they are valid
    // only as long as the form is.
    TForm form;
    TPanel* area = nullptr;
    TPaintBox* lower = nullptr;
    TPaintBox* upper = nullptr;
    TCheckBox* box = nullptr;
    TTimer* ticker = nullptr;
    TLabel* label = nullptr;
    std::vector<std::string> log;
    int boxClicks = 0;
    int ticks = 0;
    bool tickedOnMainThread = false;
};

// Drops the alpha byte, so that colours compare as 0xRRGGBB.
uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// The label is stored with Top = 104 and a height of 13 but aligned to the bottom of a panel 120
// high, so its top moves to 120 - 13 = 107. The panel counts five children because the check box
// and the timer belong to the form itself.
TEST(Widgets, ReadsTheDescriptionIntoLaidOutControls) {
    ProbeForm p;
    ASSERT_TRUE(p.area && p.lower && p.upper && p.box && p.ticker && p.label);
    EXPECT_EQ(p.form.Caption(), "Probe");
    EXPECT_EQ(p.form.Widget()->windowTitle(), QStringLiteral("Probe"));
    EXPECT_EQ(p.area->Widget()->geometry(), QRect(0, 0, 100, 120));
    EXPECT_EQ(p.label->BoundsRect(), (TRect{0, 107, 100, 120})); // aligned to the bottom
    EXPECT_TRUE(p.box->Checked());
    EXPECT_EQ(p.boxClicks, 0); // a stored state is not a click
    EXPECT_FALSE(p.upper->Enabled());
    EXPECT_EQ(p.area->ControlCount(), 5);
    EXPECT_EQ(p.area->Controls(0), p.lower); // the stored order is the stacking order
}

TEST(Widgets, EveryColourOfAFormReadsBack) {
    // A form starts clBtnFace, not the clWindow of other controls: a colour left out of the
    // description must not be one the form does not start with.
    RegisterWidgetClasses();
    // The three colours are the one a form starts with, the one other controls start with, and one
    // that is neither. Each is written out and read into a new form, so a colour wrongly left out
    // of the text shows as the wrong colour there.
    for (TColor colour : {clBtnFace, clWindow, clRed}) {
        TForm form(nullptr);
        form.SetColor(colour);
        const std::string text = WriteComponent(form);
        TForm again(nullptr);
        ReadRootComponent(text, again);
        EXPECT_EQ(again.Color(), colour) << text;
    }
}

// Positions arrive relative to the control that gets them. Lower starts at (10, 10), so the press
// at (50, 50) is logged as 40,40 and the captured move to (95, 115) as 85,105, although Lower ends
// at 70. After the release, a move to (20, 20) reaches Lower only because it lies there.
TEST(Widgets, MouseGoesToTheTopmostEnabledControlAndALeftPressCapturesIt) {
    ProbeForm p;
    // (50, 50) lies on both boxes; Upper is on top but disabled.
    p.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 50, 50);
    p.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 95, 115); // outside Lower
    p.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 95, 115);
    p.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 20, 20); // no capture any more
    const std::vector<std::string> captured = {"Lower down 0 40,40", "Lower move 85,105", "Lower up 0 85,105",
                                               "Lower move 10,10"};
    EXPECT_EQ(p.log, captured);

    p.log.clear();
    // Now enabled, Upper gets the press, and as it starts at (30, 30) the point is logged as
    // 20,20. The right button captures nothing, so the move and the release at (20, 20), left of
    // and above Upper, go to Lower. The double click arrives as a down with the double flag.
    p.upper->SetEnabled(true);
    p.Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 50, 50);
    p.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 20, 20); // a right press captures nothing
    p.Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 20, 20);
    p.Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 50, 50);
    const std::vector<std::string> routed = {"Upper down 1 20,20", "Lower move 10,10", "Lower up 1 10,10",
                                             "Upper down 0 double 20,20"};
    EXPECT_EQ(p.log, routed);
}

// (80, 80) lies on Upper only, as Lower ends at 70. While Upper is disabled its hand cursor must
// not show. The cursor is looked at after a mouse move each time, so enabling the box is followed
// by a new move. (15, 15) lies on Lower, which has no cursor of its own in the description.
TEST(Widgets, CursorIsThatOfTheEnabledControlUnderThePointer) {
    ProbeForm p;
    p.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 80, 80); // Upper, but disabled
    EXPECT_EQ(p.area->Widget()->cursor().shape(), Qt::ArrowCursor);
    p.upper->SetEnabled(true);
    p.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 80, 80);
    EXPECT_EQ(p.area->Widget()->cursor().shape(), Qt::PointingHandCursor);
    p.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 15, 15);
    EXPECT_EQ(p.area->Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST(Widgets, PanelPaintsItsChildrenBottomFirstThroughItsOffScreenImage) {
    ProbeForm p;
    const QImage image = p.Painted();
    ASSERT_EQ(image.size(), QSize(100, 120));
    // Each point lies where one thing alone decides the colour: Lower covers 10 to 69 in both
    // directions, Upper 30 to 89, and the circle is 9 pixels wide from the corner. (50, 50) is in
    // the overlap and shows the stacking order. Upper is disabled throughout, which must not keep
    // it from being painted.
    const struct {
        int x, y;
        uint32_t rgb;
        const char* what;
    } cases[] = {
        {5, 60, 0x808080, "panel colour"},   {20, 20, 0xFF0000, "lower box"},
        {50, 50, 0x0000FF, "upper box over the lower one"}, {85, 85, 0x0000FF, "upper box"},
        {4, 4, 0xFFFFFF, "inside the circle"}, {4, 0, 0x000000, "circle's outline"},
        {0, 0, 0x808080, "corner outside the circle"},
    };
    for (const auto& c : cases) EXPECT_EQ(Rgb(image, c.x, c.y), c.rgb) << c.what;
    // The lowered line: a dark row over a light one, light at the right end, nothing beyond.
    const uint32_t dark = Rgb(image, 10, 100), light = Rgb(image, 10, 101);
    // The two shades are only required to differ, since their exact values are not fixed here. The
    // line is 77 wide, so column 76 is its last and column 77 must show the panel's grey.
    EXPECT_NE(dark, light);
    EXPECT_EQ(Rgb(image, 0, 100), dark);
    EXPECT_EQ(Rgb(image, 0, 101), light);
    EXPECT_EQ(Rgb(image, 76, 100), light);
    EXPECT_EQ(Rgb(image, 77, 100), 0x808080u);

    // Bringing the lower box to the front changes what the overlap shows.
    p.lower->BringToFront();
    const QImage after = p.Painted();
    EXPECT_EQ(Rgb(after, 50, 50), 0xFF0000u);
}

// The first full paint gives the off-screen image known colours, so that a pixel changed outside
// the dirty rectangle can be noticed.
TEST(Widgets, APartialRepaintNeverReachesBeyondItsDirtyRectangle) {
    ProbeForm p;
    ASSERT_EQ(Rgb(p.Painted(), 50, 50), 0x0000FFu); // the upper box covers the overlap
    // The lower box now selects no clip of its own before it fills, as an opaque picture
    // that clips itself to its outline does.
    p.lower->OnPaint = TNotifyEvent([](TObject* sender) {
        auto* box = static_cast<TPaintBox*>(sender);
        // Removes the canvas's clip, so the fill that follows asks for the whole box from 10 to
        // 69. Only a limit that the handler cannot lift keeps it within the dirty part; otherwise
        // (25, 25) would turn lime and so would (50, 50), where Upper has to stay on top.
        box->Canvas().SelectClipRgn(nullptr);
        box->Canvas().Brush().SetColor(clLime);
        box->Canvas().FillRect(box->ClientRect());
    });
    // The right and bottom edges are exclusive: x and y from 12 to 19 are repainted. The image is
    // then read from the surface directly, because Painted() would invalidate the whole panel and
    // hide a fill that went too far.
    p.area->InvalidateRect(TRect{12, 12, 20, 20}); // inside the lower box only
    p.form.Update();
    const QImage image = p.area->Surface()->OffScreenImage();
    EXPECT_EQ(Rgb(image, 15, 15), 0x00FF00u) << "the dirty part is repainted";
    EXPECT_EQ(Rgb(image, 50, 50), 0x0000FFu) << "the upper box, outside the dirty part, stays";
    EXPECT_EQ(Rgb(image, 25, 25), 0xFF0000u) << "the lower box outside the dirty part stays";
}

TEST(Widgets, APanelSkipsItsBackgroundOnlyUnderAPictureThatCoversTheDirtyPart) {
    ProbeForm p;
    auto* image = new TImage(&p.form);
    image->SetParent(p.area);
    image->SetBounds(0, 0, 40, 40);
    image->SendToBack();
    enum Graphic { Opaque10, Transparent10, Opaque100 };
    // The image takes up 40 x 40 at the panel's corner. A centred picture of 10 x 10 starts at (40
    // - 10) / 2 = 15 and covers 15 to 24, so the dirty part from 16 to 24 is covered and the one
    // from 2 to 8 is not. A picture of 100 x 100 is cut off at the image's edge, so it cannot
    // cover a dirty part reaching 45. {0, 0, 40, 40} still counts as covered, as right and bottom
    // are exclusive.
    const struct {
        const char* what;
        Graphic graphic;
        bool stretch, center, visible;
        TRect dirty;
        bool covered;
    } cases[] = {
        {"stretched over the image", Opaque10, true, false, true, {5, 5, 20, 20}, true},
        {"the whole image", Opaque10, true, false, true, {0, 0, 40, 40}, true},
        {"reaching past the image", Opaque10, true, false, true, {30, 30, 45, 45}, false},
        {"unstretched, inside the picture", Opaque10, false, false, true, {2, 2, 8, 8}, true},
        {"unstretched, past the picture", Opaque10, false, false, true, {5, 5, 20, 20}, false},
        {"centred picture", Opaque10, false, true, true, {16, 16, 24, 24}, true},
        {"beside a centred picture", Opaque10, false, true, true, {2, 2, 8, 8}, false},
        {"a picture larger than the image, past the image", Opaque100, false, false, true, {30, 30, 45, 45}, false},
        {"a picture larger than the image, inside", Opaque100, false, false, true, {30, 30, 40, 40}, true},
        {"a transparent picture", Transparent10, true, false, true, {5, 5, 20, 20}, false},
        {"a hidden image", Opaque10, true, false, false, {5, 5, 20, 20}, false},
    };
    for (const auto& c : cases) {
        TBitmap bitmap;
        bitmap.SetSize(c.graphic == Opaque100 ? 100 : 10, c.graphic == Opaque100 ? 100 : 10);
        bitmap.SetTransparent(c.graphic == Transparent10);
        image->Picture().Assign(&bitmap);
        image->SetStretch(c.stretch);
        image->SetCenter(c.center);
        image->SetVisible(c.visible);
        EXPECT_EQ(p.area->ChildCovers(c.dirty), c.covered) << c.what;
    }
    image->Picture().Assign(nullptr);
    EXPECT_FALSE(p.area->ChildCovers({5, 5, 20, 20})) << "no picture";
}

TEST(Widgets, AStretchedImageShowsTheNearestPixelsAndFollowsChangesOfItsPicture) {
    ProbeForm p;
    auto* image = new TImage(&p.form);
    image->SetParent(p.area);
    image->SetBounds(0, 0, 40, 40);
    image->SendToBack();
    image->SetStretch(true);
    TBitmap bitmap;
    bitmap.SetSize(7, 5);
    // Gives every source pixel a colour of its own: blue rises by 30 per column up to 180, green
    // by 40 per row up to 160, and red stays 9. A pixel taken from the wrong column or row is
    // therefore always noticed.
    auto colourAt = [](int32_t x, int32_t y) { return static_cast<TColor>(0x010000 * (x * 30) + 0x000100 * (y * 40) + 9); };
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) bitmap.Canvas().SetPixel(x, y, colourAt(x, y));
    }
    image->Picture().Assign(&bitmap);
    auto expectShows = [&](const QImage& shown, auto colour, const char* when) {
        // Above and left of the boxes, beside the disc; the source pixel under each centre.
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                if ((x >= 10 && y >= 10) || (x < 9 && y < 9)) continue;
                // The centre of a shown pixel is x + 0.5, and scaled from 40 to 7 columns that is
                // (2x + 1) * 7 / 80 in whole numbers. Column 5 gives 77 / 80 = 0 and column 6
                // gives 91 / 80 = 1, so the second source column begins at 6. Rows work the same
                // way with 5.
                const int32_t sx = (2 * x + 1) * 7 / 80, sy = (2 * y + 1) * 5 / 80;
                const uint32_t c = static_cast<uint32_t>(colour(sx, sy));
                // TColor keeps red in the lowest byte and the image keeps blue there, so the two
                // are swapped: 0x123456 is compared as 0x563412.
                const uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
                ASSERT_EQ(Rgb(shown, x, y), rgb) << when << " at " << x << "," << y;
            }
        }
    };
    // Painted twice, so that a paint that reuses something kept from the first must give the same
    // pixels.
    expectShows(p.Painted(), colourAt, "first paint");
    expectShows(p.Painted(), colourAt, "second paint");
    image->Picture().Graphic()->SetTransparent(false); // unchanged flag: no repaint asked
    auto* shown = dynamic_cast<TBitmap*>(image->Picture().Graphic());
    ASSERT_NE(shown, nullptr);
    // The change is made on the bitmap inside the picture, without telling the image. The next
    // paint must show it and nothing kept from the earlier ones.
    shown->Canvas().Brush().SetColor(static_cast<TColor>(0x123456));
    shown->Canvas().FillRect({0, 0, 7, 5});
    expectShows(p.Painted(), [](int32_t, int32_t) { return static_cast<TColor>(0x123456); }, "after the picture changed");
}

// An image alone on the probe's panel (clGray), at (5, 5) and 75 x 85, over a 13 x 9
// picture of steps and stripes; the panel's other controls hidden.
struct SmoothProbe {
    // The loop runs before the new image is added, so the image itself stays visible and has only
    // the panel's grey beneath it. In the pattern red rises by 19 per column, green jumps between
    // 0x10 and 0xF0 from row to row, and blue is full on every third diagonal. Such hard steps
    // make a smooth stretch differ clearly from the nearest pixels.
    SmoothProbe() {
        for (int i = 0; i < p.area->ControlCount(); ++i) p.area->Controls(i)->SetVisible(false);
        image = new TImage(&p.form);
        image->SetParent(p.area);
        image->SetBounds(5, 5, 75, 85);
        for (int32_t y = 0; y < 9; ++y) {
            for (int32_t x = 0; x < 13; ++x) {
                bitmap.Canvas().SetPixel(x, y, static_cast<TColor>(((x * 19) & 0xFF) | ((y % 2 ? 0xF0 : 0x10) << 8) |
                                                                   ((x + y) % 3 == 0 ? 0xFF0000 : 0)));
            }
        }
    }
    // Kept apart from the constructor, so that a test can first give the bitmap a transparent
    // colour or alpha; whatever is set before this call is what the image receives.
    void Show() { image->Picture().Assign(&bitmap); }
    // The image's area as painted, x from 0 to 74, y from 0 to 84.
    std::vector<uint32_t> Shown() {
        // Collects the window of 75 x 85 row by row, so the pixel at (x, y) has the index y * 75 +
        // x. The window stays the same for a smaller image, whose surroundings then appear as
        // panel grey.
        const QImage painted = p.Painted();
        std::vector<uint32_t> out;
        for (int y = 5; y < 90; ++y) {
            for (int x = 5; x < 80; ++x) out.push_back(painted.pixel(x, y) & 0xFFFFFFu);
        }
        return out;
    }
    // The smooth stretch of the picture into 75 x 85, laid over clGray by the source-over rule.
    std::vector<uint32_t> Expected() const {
        // Works from the probe's own bitmap and not from the one in the picture, so a test that
        // changes the shown bitmap must change this one in the same way. A bitmap's own alpha goes
        // before its transparent colour. The size is fixed at 75 x 85, so the result holds only
        // for a picture stretched over the full image.
        const SmoothPicture picture{&bitmap.Pixels(),
                                    bitmap.HasAlpha()       ? PictureAlpha::Straight
                                    : bitmap.Transparent() ? PictureAlpha::ColourKey
                                                           : PictureAlpha::Opaque,
                                    SeeThroughKey(bitmap.TransparentColor())};
        const SmoothPyramid pyramid(picture);
        const PixelBuffer32 made = RotateStretchedSmooth(picture, pyramid, 0, {75, 85, {0, 0, 75, 85}});
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < 85; ++y) {
            for (int32_t x = 0; x < 75; ++x) {
                // The stretch is read from its last row upwards, as its rows run the other way
                // from the painted ones.
                const uint32_t s = made.at(x, 84 - y), a = s >> 24;
                uint32_t c = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    // The colour is added as it is, already weighted by its alpha, and only the
                    // grey is scaled. With a = 64 the grey adds (128 * 191 + 127) / 255 = 96; with
                    // a = 255 it adds nothing, and with a = 0 the full 128. The minimum keeps a
                    // sum rounded above 255 from spilling into the next channel.
                    const uint32_t beneath = 0x80 * (255 - a) + 127; // rounded to nearest
                    c |= std::min<uint32_t>(((s >> shift) & 0xFF) + beneath / 255, 255) << shift;
                }
                out.push_back(c);
            }
        }
        return out;
    }

    ProbeForm p;
    TImage* image = nullptr;
    // Sized by the initializer, so that it is 13 x 9 before the constructor's body writes the
    // first pixel.
    TBitmap bitmap = [] {
        TBitmap b;
        b.SetSize(13, 9);
        return b;
    }();
};

struct SmoothCase {
    const char* what;
    bool stretch, proportional, transparent, smooth;
    bool smoothShown; // else the nearest-pixel picture
};

// Smooth lays the core's smooth stretch of a fitted picture; anything else is drawn as
// without it.
TEST(Widgets, ASmoothImageShowsTheSmoothStretchOfAFittedPicture) {
    const SmoothCase cases[] = {
        {"stretched", true, false, false, true, true},
        {"stretched, transparent colour", true, false, true, true, true},
        {"proportional, larger than the image", false, true, false, true, true},
        {"proportional, smaller: at its own size", false, true, false, true, false},
        {"unstretched", false, false, false, true, false},
        {"stretched, smooth off", true, false, false, false, false},
    };
    for (const SmoothCase& c : cases) {
        SCOPED_TRACE(c.what);
        SmoothProbe probe;
        // The case's text decides the image's size, so the word "larger" must stay in that
        // description. Width is the tighter limit: 9 * 10 / 13 = 6.9, cut to 6 rows.
        if (std::string(c.what).find("larger") != std::string::npos) {
            probe.image->SetBounds(5, 5, 10, 7); // 13 x 9 fitted into 10 x 7 keeps 10 x 6
        }
        probe.bitmap.SetTransparent(c.transparent);
        probe.Show();
        probe.image->SetStretch(c.stretch);
        probe.image->SetProportional(c.proportional);
        // The nearest-pixel picture is taken from the same image before smooth is set, so each
        // case is compared with its own plain drawing. It also serves at the end, to show that
        // switching smooth off leaves nothing of the smooth picture behind.
        const std::vector<uint32_t> nearest = probe.Shown();
        probe.image->SetSmooth(c.smooth);
        const std::vector<uint32_t> shown = probe.Shown();
        if (!c.smoothShown) {
            EXPECT_EQ(shown, nearest);
            continue;
        }
        EXPECT_NE(shown, nearest);
        // Expected() knows only the stretch to the full 75 x 85; for the proportional case it is
        // enough that the smooth picture differs from the nearest one.
        if (c.stretch) {
            EXPECT_EQ(shown, probe.Expected());
        }
        EXPECT_EQ(probe.Shown(), shown) << "painted again from what was kept";
        probe.image->SetSmooth(false);
        EXPECT_EQ(probe.Shown(), nearest) << "switched off";
    }
}

// A bitmap with alpha of its own is blended by it, smooth as nearest: its translucent half
// shows the panel through, the rest is the smooth stretch laid over it.
TEST(Widgets, ASmoothImageBlendsABitmapsOwnAlpha) {
    SmoothProbe probe;
    probe.bitmap.SetPixelFormat(pf32bit);
    for (int32_t y = 0; y < 9; ++y) {
        for (int32_t x = 0; x < 13; ++x) {
            // Writes the alpha byte straight into the pixel and keeps its colour: 0x40, about a
            // quarter, for columns 0 to 5 and opaque for the rest.
            uint32_t& pixel = probe.bitmap.Pixels().at(x, y);
            pixel = (pixel & 0xFFFFFFu) | (x < 6 ? 0x40000000u : 0xFF000000u);
        }
    }
    probe.bitmap.SetAlphaFormat(afDefined);
    // Expected() chooses straight alpha by this flag; if it were off, both sides might agree on an
    // opaque picture and the test would show nothing about blending.
    ASSERT_TRUE(probe.bitmap.HasAlpha());
    probe.Show();
    probe.image->SetStretch(true);
    const std::vector<uint32_t> nearest = probe.Shown();
    probe.image->SetSmooth(true);
    const std::vector<uint32_t> shown = probe.Shown();
    EXPECT_EQ(shown, probe.Expected());
    // Inside the left part: a quarter of the picture over three quarters of the panel's grey.
    const uint32_t leftNearest = nearest[40 * 75 + 12], leftSmooth = shown[40 * 75 + 12];
    // Shown column 12 comes from source column 2, well inside the translucent part. Smoothing
    // mixes in neighbours, so the two values need not be equal, but at a quarter's weight even a
    // step of 255 moves a channel by no more than about 64.
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((leftSmooth >> shift) & 0xFF), static_cast<int>((leftNearest >> shift) & 0xFF), 40)
            << "both blend with the grey beneath";
    }
}

// What is kept for the smooth stretch goes with the picture and with the image's size.
TEST(Widgets, ASmoothImageFollowsChangesOfItsPictureAndSize) {
    SmoothProbe probe;
    probe.Show();
    probe.image->SetStretch(true);
    probe.image->SetSmooth(true);
    EXPECT_EQ(probe.Shown(), probe.Expected());
    // The bitmap in the picture and the probe's own get the same changes, the first to see whether
    // the image follows and the second so that Expected() is computed from the same pixels.
    auto* shown = dynamic_cast<TBitmap*>(probe.image->Picture().Graphic());
    ASSERT_NE(shown, nullptr);
    shown->Canvas().SetPixel(6, 4, clWhite);
    probe.bitmap.Canvas().SetPixel(6, 4, clWhite);
    EXPECT_EQ(probe.Shown(), probe.Expected()) << "a changed pixel";
    shown->SetTransparentColor(clWhite);
    shown->SetTransparent(true);
    probe.bitmap.SetTransparentColor(clWhite);
    probe.bitmap.SetTransparent(true);
    EXPECT_EQ(probe.Shown(), probe.Expected()) << "a transparent colour";
    // The image now ends at x = 35 and y = 25. The point (40, 30) was inside it at the old size,
    // so grey there shows that the larger stretch is no longer drawn.
    probe.image->SetBounds(5, 5, 30, 20);
    const QImage painted = probe.p.Painted();
    EXPECT_EQ(painted.pixel(40, 30) & 0xFFFFFFu, 0x808080u) << "the panel beside the smaller image";
}

// Smooth is stored only when on, so an image written before it existed reads as it did.
TEST(Widgets, AnImagesSmoothIsStoredOnlyWhenOnAndReadsBack) {
    RegisterWidgetClasses();
    const struct {
        const char* what;
        const char* text; // nullptr: written from an image with smooth set as below
        bool smooth;
    } cases[] = {
        {"written on", nullptr, true},
        {"written off", nullptr, false},
        {"an old description", "object Image1: TImage\n  Stretch = True\nend\n", false},
        {"stored on", "object Image1: TImage\n  Smooth = True\n  Stretch = True\nend\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        if (c.text) {
            text = c.text;
        } else {
            TImage image(nullptr);
            image.SetName("Image1");
            image.SetStretch(true);
            image.SetSmooth(c.smooth);
            text = WriteComponent(image);
            EXPECT_EQ(text.find("Smooth = True") != std::string::npos, c.smooth) << text;
            EXPECT_EQ(text.find("Smooth = False"), std::string::npos) << text;
            // The order of the two properties in the text is checked only when both are written;
            // with smooth off there is no such line to find.
            if (c.smooth) {
                EXPECT_LT(text.find("Smooth"), text.find("Stretch")) << text;
            }
        }
        auto read = ReadComponent(text);
        auto* image = dynamic_cast<TImage*>(read.get());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Smooth(), c.smooth);
        // Stretch follows Smooth in the stored text, so this also shows that reading went on past
        // the new property.
        EXPECT_TRUE(image->Stretch());
    }
}

// The box is stored as checked. Each real change must call the handler exactly once, whether it is
// made by the program or by a click, so passing the state on to Qt's check box must not count as a
// second click.
TEST(Widgets, SettingACheckBoxToANewStateFiresItsClickHandler) {
    ProbeForm p;
    p.box->SetChecked(true); // unchanged
    EXPECT_EQ(p.boxClicks, 0);
    p.box->SetChecked(false);
    EXPECT_EQ(p.boxClicks, 1);
    EXPECT_EQ(p.box->Box()->checkState(), Qt::Unchecked);
    p.box->Box()->click(); // as the user does
    EXPECT_EQ(p.boxClicks, 2);
    EXPECT_TRUE(p.box->Checked());
}

TEST(Widgets, AnErrorInAHandlerGoesToTheHandlerAndTheProgramCarriesOn) {
    ProbeForm p;
    std::vector<std::string> shown;
    SetExceptionHandler([&](const std::exception& e) { shown.push_back(e.what()); });
    p.box->OnClick = TNotifyEvent([](TObject*) { throw EInvalidGraphic("Bitmap image is not valid"); });
    p.box->Box()->click();
    // Takes the handler away again before the test ends, because it refers to a local vector that
    // later tests would no longer find.
    SetExceptionHandler({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Bitmap image is not valid");
    // Whatever state the failed click leaves, the control and Qt's check box must agree on it.
    EXPECT_TRUE(p.box->Checked() == (p.box->Box()->checkState() == Qt::Checked));
}

TEST(Widgets, TimerTicksOnTheWindowThreadOnlyWhileEnabled) {
    ProbeForm p;
    auto run = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // The description stores the timer as disabled, so 50 ms of events must bring no tick.
    run(50);
    EXPECT_EQ(p.ticks, 0);
    p.ticker->SetEnabled(true);
    EXPECT_TRUE(p.ticker->Running());
    run(100);
    // An interval of 5 ms allows about 20 ticks in this time; asking for only three keeps the test
    // from failing on a busy machine.
    EXPECT_GT(p.ticks, 2);
    EXPECT_TRUE(p.tickedOnMainThread);
    p.ticker->SetEnabled(false);
    const int stopped = p.ticks;
    run(50);
    EXPECT_EQ(p.ticks, stopped);
}

// Timeouts at the given moments after the start, with the ticks delivered after each: a late
// one delivers the ticks owed, at most kMostTicksAtOnce; a longer hold-up is forgiven.
TEST(Widgets, TimerMakesUpTicksThatAHoldUpDelayed) {
    // The last case's numbers depend on this limit, so a change of it stops the build here and not
    // in a puzzling failure below.
    static_assert(TTimer::kMostTicksAtOnce == 5);
    // Ticks are due at multiples of 10 ms from the start, not 10 ms after the last one: timeouts
    // at 39 and 40 ms deliver the third and the fourth. After a hold-up from 10 to 45 ms the ticks
    // for 20, 30 and 40 come together, 1 + 3 = 4. At 500 ms only five of the many owed are
    // delivered, 1 + 5 = 6, and the rest are dropped, as 510 ms adds just one.
    const struct {
        const char* name;
        std::vector<int> timeoutsMs;
        std::vector<int> ticksAfter;
    } cases[] = {
        {"on time", {10, 20, 30}, {1, 2, 3}},
        {"a little late", {12, 21, 39, 40}, {1, 2, 3, 4}},
        {"before an interval ended", {9, 10, 15}, {0, 1, 1}},
        {"held up 35 ms", {10, 45, 50}, {1, 4, 5}},
        {"held up beyond the most at once", {10, 500, 510, 520}, {1, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        int ticks = 0;
        TTimer timer(nullptr);
        timer.OnTimer = [&ticks](TObject*) { ++ticks; };
        timer.SetInterval(10);
        ASSERT_TRUE(timer.Running()) << c.name;
        for (std::size_t i = 0; i < c.timeoutsMs.size(); ++i) {
            // TimedOut() is given the time since the start in nanoseconds, so no real waiting is
            // involved. The product is formed in 64 bits because an int would overflow after 2147
            // ms.
            timer.TimedOut(int64_t{c.timeoutsMs[i]} * 1000000);
            EXPECT_EQ(ticks, c.ticksAfter[i]) << c.name << ", timeout " << i;
        }
    }
}

// A handler that stops, restarts or destroys its timer ends the ticks owed there.
TEST(Widgets, TimerStopsMakingUpTicksWhenItsHandlerStopsIt) {
    // At 45 ms with an interval of 10 ms four ticks are owed. The handler acts during the second,
    // and the count must stay at two in each case.
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<TTimer>&)> onSecondTick;
    } cases[] = {
        {"stopped", [](std::unique_ptr<TTimer>& t) { t->SetEnabled(false); }},
        {"restarted", [](std::unique_ptr<TTimer>& t) { t->SetInterval(20); }},
        {"destroyed", [](std::unique_ptr<TTimer>& t) { t.reset(); }},
    };
    for (const auto& c : cases) {
        int ticks = 0;
        // Held by a unique_ptr so that the handler can destroy the timer while TimedOut() is still
        // running. The loop that delivers the ticks must notice this before it uses the timer
        // again.
        auto timer = std::make_unique<TTimer>(nullptr);
        timer->OnTimer = [&](TObject*) {
            if (++ticks == 2) c.onSecondTick(timer);
        };
        timer->SetInterval(10);
        timer->TimedOut(45 * 1000000);
        EXPECT_EQ(ticks, 2) << c.name;
    }
}

TEST(Widgets, LabelShowsAmpersandsAsWrittenWithoutAccelerators) {
    ProbeForm p;
    // While aligned to the bottom, the label takes its width from the panel. Without alignment,
    // AutoSize can fit it to the caption, and the width then tells whether the "&" is drawn or
    // only marks the B.
    p.label->SetAlign(alNone);
    p.label->SetCaption("A&B");
    p.label->SetAutoSize(true);
    const int32_t literalWidth = p.label->Width();
    p.label->SetShowAccelChar(true);
    EXPECT_LT(p.label->Width(), literalWidth); // the "&" no longer takes room
    EXPECT_GT(p.label->Width(), 0);
}

TEST(Widgets, TheCentredPositionCentresTheWholeFrameNotTheClientArea) {
    // Title bars make frames uneven: centring the client area would put the frame lower by
    // half the title bar (the fault this guards against) and right by half a border.
    struct Case {
        QRect area;
        QSize client;
        QMargins frame;
        QPoint expected;
    };
    // The expected point is the area's centre less half the frame's size. In the first row the
    // frame is 300 + 4 + 4 = 308 by 200 + 30 + 4 = 234. QRect puts the centre of 1920 x 1080 at
    // (959, 539), as its last pixel is 1919, 1079, so the frame starts at 959 - 154 = 805 and 539
    // - 117 = 422. The other rows add areas that do not begin at 0, a window without a frame, and
    // uneven side borders.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QSize(300, 200), QMargins(4, 30, 4, 4), QPoint(805, 422)},
        {QRect(0, 32, 1920, 1048), QSize(400, 551), QMargins(1, 24, 1, 1), QPoint(758, 267)},
        {QRect(0, 0, 1024, 768), QSize(820, 652), QMargins(0, 0, 0, 0), QPoint(101, 57)},
        {QRect(100, 0, 800, 600), QSize(200, 100), QMargins(10, 40, 2, 6), QPoint(393, 226)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.x());
        EXPECT_EQ(CentredFramePosition(c.area, c.client, c.frame), c.expected);
    }
}

TEST(Widgets, AFormCentredOnTheScreenCentresItsFrame) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.SetPosition(poScreenCenter);
    form.Show();
    // The frame's size comes from the platform once the window is shown, so pending events are
    // handled before the geometry is read.
    QCoreApplication::processEvents();
    const QRect frame = form.Widget()->frameGeometry();
    const QRect client = form.Widget()->geometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NE(frame, client); // the platform draws a frame, or this checks nothing
    // One pixel either way is allowed for the rounding of odd sizes. The screen's available area
    // is used, which leaves out room taken by panels or a task bar.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << frame.x() << "," << frame.y();
    form.Close();
}

} // namespace
} // namespace swivex
