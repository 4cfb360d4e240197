// TSwivex: construction, setters, the rebuild chain with its one OnRotation per change,
// loading, colours, automatic sizing, caches, painting and stored descriptions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "control/swivex.h"
#include "platform/components/stored_description.h"
#include "tests/control/swivex_fixtures.h"
#include "tests/core/reference_rotation.h"

namespace swivex::test {
namespace {

// Transparent colours read back from a bitmap carry this bit, so expected values are or-ed with
// it; raw pixels do not, as in clLime | kPalette against 0x0000FF00.
constexpr TColor kPalette = kPaletteRelative;

// A control that counts its own OnRotation events from construction on. The handler captures this,
// so a Counted must stay where it was built: a copy's handler would still count into the original.
// Loading a picture fires as well, so tests that measure a later change reset rotations to 0
// first.
struct Counted {
    TSwivex s{nullptr};
    int rotations = 0;
    Counted() {
        s.OnRotation = [this](TObject* sender) {
            EXPECT_EQ(sender, &s);
            ++rotations;
        };
    }
};

TEST(Swivex, NewControlIsEmpty105Square) {
    TSwivex s(nullptr);
    EXPECT_EQ(s.Width(), 105);
    EXPECT_EQ(s.Height(), 105);
    EXPECT_TRUE(s.UniqueSize());
    EXPECT_FALSE(s.Center() || s.Stretch() || s.Proportional() || s.Transparent());
    EXPECT_EQ(s.Angle(), 0);
    EXPECT_EQ(s.DiagonalSize(), 0);
    EXPECT_TRUE(s.RotatedBitmap().Empty());
    EXPECT_EQ(s.SourceBitmap(), nullptr);
    EXPECT_TRUE(s.ControlStyle() & csReplicatable);
    EXPECT_EQ(s.Color(), clWindow);
    EXPECT_TRUE(s.ParentColor());
}

// Angles that are not finite, or that equal the stored one, must be refused before anything is
// stored or rebuilt. 725 is finite and different, so it is the one row that fires.
TEST(Swivex, AngleValuesThatChangeNothing) {
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Row {
        const char* what;
        long double angle;
        int rotations;
        long double stored;
    };
    const Row rows[] = {
        {"equal", 0.0L, 0, 0.0L},
        {"not a number", std::numeric_limits<long double>::quiet_NaN(), 0, 0.0L},
        {"plus infinity", inf, 0, 0.0L},
        {"minus infinity", -inf, 0, 0.0L},
        {"new", 725.0L, 1, 725.0L},
        {"negative zero equals zero", -0.0L, 0, 0.0L},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Counted c;
        // The picture has to be there first: without one SetAngle fires nothing, and a count of 0
        // would prove nothing.
        ShowGraphic(c.s, *SolidBitmap(3, 4, clRed));
        c.rotations = 0;
        c.s.SetAngle(r.angle);
        EXPECT_EQ(c.rotations, r.rotations);
        // EXPECT_EQ holds 0.0 and -0.0 equal, so for the last row this tells that the value is
        // still zero, not which sign is kept.
        EXPECT_EQ(c.s.Angle(), r.stored);
    }
}

// 725 is two full turns and 5 degrees. The reduction is made for the turning alone; the property
// gives back what was set.
TEST(Swivex, Angle725TurnsLike5AndIsKept) {
    TSwivex a(nullptr), b(nullptr);
    auto pic = SolidBitmap(7, 3, clRed);
    // One odd corner pixel makes the picture asymmetric, so a turn that is wrong by 180 degrees
    // could not pass as equal.
    pic->Canvas().SetPixel(0, 0, clBlue);
    ShowGraphic(a, *pic);
    ShowGraphic(b, *pic);
    a.SetAngle(725);
    b.SetAngle(5);
    EXPECT_EQ(a.Angle(), 725);
    EXPECT_EQ(a.RotatedBitmap().Pixels(), b.RotatedBitmap().Pixels());
}

// With nothing to turn there is no rebuild and no event, yet the angle must survive until a
// picture comes: 3 x 2 shown at 90 degrees comes out 2 x 3.
TEST(Swivex, AngleWithoutGraphicIsOnlyStored) {
    Counted c;
    c.s.SetAngle(90);
    EXPECT_EQ(c.rotations, 0);
    EXPECT_EQ(c.s.Angle(), 90);
    ShowGraphic(c.s, *SolidBitmap(3, 2, clRed)); // the next picture is turned by it
    EXPECT_EQ(c.rotations, 1);
    EXPECT_EQ(c.s.RotatedBitmap().Width(), 2);
    EXPECT_EQ(c.s.RotatedBitmap().Height(), 3);
}

// Showing a picture under a set flag makes the control write Transparent into the graphic, which
// is a change of its own. The count of 1 proves that this write does not set off a second rebuild.
TEST(Swivex, OnePictureChangeFiresOnce) {
    struct Row {
        const char* what;
        bool transparent; // the control's flag, which it writes into the graphic
        const char* kind;
    };
    const Row rows[] = {
        {"bitmap", false, "TBitmap"},
        {"bitmap made transparent by the control", true, "TBitmap"},
        {"other kind made transparent", true, "TJPEGImage"},
        {"icon", false, "TIcon"},
        {"metafile", true, "TMetafile"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Counted c;
        // Set before the picture is shown, so that the flag is written during the load and falls
        // under the same count.
        c.s.SetTransparent(r.transparent);
        if (std::string_view(r.kind) == "TBitmap") {
            ShowGraphic(c.s, *SolidBitmap(4, 4, clRed));
        } else {
            ShowGraphic(c.s, StandInGraphic(r.kind, 4, 4, clRed));
        }
        EXPECT_EQ(c.rotations, 1);
        // The diagonal of 4 x 4 is about 5.66, rounded to 6.
        EXPECT_EQ(c.s.DiagonalSize(), 6);
        // Icons and metafiles report transparent even where the control's flag is clear, as in the
        // icon row.
        const bool expected = r.transparent || std::string_view(r.kind) == "TIcon" || std::string_view(r.kind) == "TMetafile";
        EXPECT_EQ(c.s.Picture().Graphic()->Transparent(), expected);
        EXPECT_EQ(c.s.RotatedBitmap().Transparent(), expected);
        // A bitmap is borrowed from the picture as it is; other kinds are drawn into a bitmap that
        // the control makes and owns.
        EXPECT_EQ(c.s.OwnsSourceBitmap(), std::string_view(r.kind) != "TBitmap");
    }
}

// A kind that takes the flag is rebuilt once per toggle, and the source and turned bitmaps follow
// it. Icons and metafiles ignore the flag, so nothing is rebuilt, but the control still asks its
// parent for a repaint.
TEST(Swivex, TogglingTransparent) {
    struct Row {
        const char* kind;
        int rotations; // per toggle
        bool bitmapsFollow;
    };
    const Row rows[] = {{"TBitmap", 1, true}, {"TJPEGImage", 1, true}, {"TIcon", 0, false}, {"TMetafile", 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Surface parent(200, 200);
        Counted c;
        c.s.SetParent(&parent);
        if (std::string_view(r.kind) == "TBitmap") {
            ShowGraphic(c.s, *SolidBitmap(4, 4, clRed));
        } else {
            ShowGraphic(c.s, StandInGraphic(r.kind, 4, 4, clRed));
        }
        // The flag starts clear, so true and then false are both real changes. The count and the
        // list of invalidated areas are emptied each time, so that what is found belongs to this
        // toggle.
        for (bool value : {true, false}) {
            c.rotations = 0;
            parent.invalidated.clear();
            c.s.SetTransparent(value);
            EXPECT_EQ(c.rotations, r.rotations);
            EXPECT_FALSE(parent.invalidated.empty()); // a repaint is asked for in every case
            const bool shown = r.bitmapsFollow ? value : true;
            EXPECT_EQ(c.s.Picture().Graphic()->Transparent(), shown);
            EXPECT_EQ(c.s.SourceBitmap()->Transparent(), shown);
            EXPECT_EQ(c.s.RotatedBitmap().Transparent(), shown);
        }
    }
}

TEST(Swivex, RemovingTheGraphicEmptiesAndFires) {
    Counted c;
    c.s.SetAutoSize(true);
    ShowGraphic(c.s, *SolidBitmap(3, 4, clRed));
    // UniqueSize is on by default, so the side is the diagonal of 3 x 4, which is 5.
    EXPECT_EQ(c.s.Width(), 5);
    c.rotations = 0;
    // Removal counts as a picture change and fires once, but it does not size the control. The
    // size falls to 0 only when a later setter runs the sizing with no picture left.
    RemoveGraphic(c.s);
    EXPECT_EQ(c.rotations, 1);
    EXPECT_EQ(c.s.DiagonalSize(), 0);
    EXPECT_TRUE(c.s.RotatedBitmap().Empty());
    EXPECT_EQ(c.s.SourceBitmap(), nullptr);
    EXPECT_EQ(c.s.Width(), 5); // keeps its size at that moment
    c.s.SetUniqueSize(false);   // a later sizing shrinks it
    EXPECT_EQ(c.s.Width(), 0);
    EXPECT_EQ(c.s.Height(), 0);
}

// A graphic of 0 x 0 is still a graphic: there is no source bitmap and the turned one stays empty,
// yet a new angle fires, unlike in a control that has no graphic at all.
TEST(Swivex, AnEmptyGraphicShowsNothingButAnglesStillFire) {
    Counted c;
    ShowGraphic(c.s, StandInGraphic("TJPEGImage", 0, 0, clRed));
    EXPECT_EQ(c.rotations, 1);
    EXPECT_EQ(c.s.SourceBitmap(), nullptr);
    c.s.SetAngle(10);
    EXPECT_EQ(c.rotations, 2);
    EXPECT_TRUE(c.s.RotatedBitmap().Empty());
}

// Diagonals are rounded to the nearest whole number: 100 x 100 gives 141.42 and so 141, 200 x 100
// gives 223.61 and so 224.
TEST(Swivex, DiagonalSizes) {
    const struct {
        int32_t w, h, d;
    } rows[] = {{3, 4, 5}, {1, 1, 1}, {100, 100, 141}, {200, 100, 224}};
    for (const auto& r : rows) {
        TSwivex s(nullptr);
        ShowGraphic(s, *SolidBitmap(r.w, r.h, clRed));
        EXPECT_EQ(s.DiagonalSize(), r.d) << r.w << "x" << r.h;
    }
}

TEST(Swivex, FillColourOfABitmapIsItsBottomLeftPixel) {
    auto pic = SolidBitmap(4, 4, clRed);
    // The canvas counts rows from the top, so row 3 of 4 is the lowest.
    pic->Canvas().SetPixel(0, 3, clLime); // bottom-left
    TSwivex s(nullptr);
    ShowGraphic(s, *pic);
    s.SetAngle(45);
    const TBitmap& r = s.RotatedBitmap();
    EXPECT_EQ(r.TransparentColor(), clLime | kPalette);
    // Pixels() counts rows from the bottom, so (0, 0) is the lower left corner, which a square
    // turned by 45 degrees does not reach.
    EXPECT_EQ(r.Pixels().at(0, 0), 0x0000FF00u); // an uncovered corner
    EXPECT_EQ(s.SourceBitmap(), s.Picture().Graphic()); // borrowed, not copied
}

// A graphic that is not a bitmap is copied onto the control's colour when it is shown, and that
// colour becomes the copy's fill. Later turns work from the copy, so a new control colour has to
// wait for the next picture.
TEST(Swivex, FillColourOfOtherGraphicsIsTheControlsColourAtCopyTime) {
    Surface parent(50, 50);
    parent.SetColor(clGray);
    TSwivex s(nullptr);
    s.SetParent(&parent); // ParentColor: grey
    ShowGraphic(s, StandInGraphic("TJPEGImage", 4, 4, clRed));
    s.SetAngle(45);
    EXPECT_EQ(s.SourceBitmap()->TransparentColor(), clGray | kPalette);
    EXPECT_EQ(s.SourceBitmap()->Pixels().at(0, 0), 0x00808080u); // the border the graphic leaves
    EXPECT_EQ(s.RotatedBitmap().Pixels().at(0, 0), 0x00808080u);
    s.SetColor(clBtnFace); // a system colour: no effect until the next picture change
    // Forces a new turn after the colour change, to show that the fill still comes from the copy
    // and not from the control.
    s.SetAngle(30);
    EXPECT_EQ(s.RotatedBitmap().TransparentColor(), clGray | kPalette);
    ShowGraphic(s, StandInGraphic("TJPEGImage", 4, 4, clRed));
    // The system colour is resolved to plain RGB at the time of the copy.
    EXPECT_EQ(s.SourceBitmap()->TransparentColor(), ColorToRGB(clBtnFace) | kPalette);
}

TEST(Swivex, AutomaticSizing) {
    struct Row {
        const char* what;
        bool uniqueSize;
        TAlign align;
        TRect afterPicture, afterTurn;
    };
    // A 3 x 4 picture: diagonal 5; turned by 90 it is 4 x 3.
    const Row rows[] = {
        {"unique size", true, alNone, {10, 10, 15, 15}, {10, 10, 15, 15}},
        {"turned size", false, alNone, {10, 10, 13, 14}, {10, 10, 14, 13}},
        {"client", true, alClient, {0, 0, 60, 50}, {0, 0, 60, 50}},
        {"top: only the height", false, alTop, {0, 0, 60, 4}, {0, 0, 60, 3}},
        {"left: only the width", true, alLeft, {0, 0, 5, 50}, {0, 0, 5, 50}},
    };
    // Sizing moves the right and bottom edges and leaves the corner at (10, 10). Where alignment
    // fixes a side, sizing touches the other one only: under alTop the width stays at the parent's
    // 60 while the height goes from 4 to 3. With UniqueSize the diagonal 5 is used, which a turn
    // does not change.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Surface parent(60, 50);
        TSwivex s(nullptr);
        s.SetBounds(10, 10, 20, 20);
        s.SetUniqueSize(r.uniqueSize);
        s.SetAlign(r.align);
        s.SetParent(&parent);
        s.SetAutoSize(true);
        ShowGraphic(s, *SolidBitmap(3, 4, clRed));
        EXPECT_EQ(s.BoundsRect(), r.afterPicture);
        s.SetAngle(90);
        EXPECT_EQ(s.BoundsRect(), r.afterTurn);
    }
}

TEST(Swivex, EmptyControlKeepsItsSizeInADesigner) {
    TSwivex s(nullptr);
    s.SetDesigning(true);
    // Sizing an empty control would give 0 x 0, which could not be seen or picked in a designer,
    // so 105 is kept while designing.
    s.SetAutoSize(true);
    EXPECT_EQ(s.Width(), 105);
    s.SetDesigning(false);
    // A real change of UniqueSize runs the sizing again, now outside the designer, and the empty
    // control shrinks to 0.
    s.SetUniqueSize(false);
    EXPECT_EQ(s.Width(), 0);
}

// The destination rectangle and the outline region are computed when asked for and kept, each with
// its own bit in CacheValid(). A change that can move the picture must clear both bits, or the
// next reader gets a stale place.
TEST(Swivex, CachesAreDroppedByEveryChangeThatMovesThePicture) {
    Surface parent(400, 300);
    TSwivex s(nullptr);
    s.SetParent(&parent);
    s.SetBounds(40, 30, 150, 150);
    ShowGraphic(s, *SolidBitmap(200, 100, clRed));
    // UniqueSize starts on; it is turned off here so that setting it to true further down is a
    // real change.
    s.SetUniqueSize(false);
    s.SetAngle(30);
    // Asking for both values fills both caches, hence 3 for the two bits. The ASSERT needs a
    // function returning void, and on failure it leaves only this lambda, not the test.
    auto fill = [&] {
        s.GetDestRect();
        s.GetOutlineRegion();
        ASSERT_EQ(s.CacheValid(), 3);
    };
    fill();
    const TRect outline = s.GetOutlineRegion()->Bounds();
    s.SetLeft(50); // moving alone
    EXPECT_EQ(s.CacheValid(), 0);
    // The outline is kept in the parent's coordinates, so moving the control from 40 to 50 shifts
    // it by 10.
    EXPECT_EQ(s.GetOutlineRegion()->Bounds(), (TRect{outline.Left + 10, outline.Top, outline.Right + 10, outline.Bottom}));
    // The changes run in order on one control and add up. Each value must differ from the one in
    // force, such as 31 after 30 degrees or 151 after 150 wide, because an equal value drops
    // nothing.
    const std::function<void()> changes[] = {
        [&] { s.SetCenter(true); },   [&] { s.SetStretch(true); }, [&] { s.SetProportional(true); },
        [&] { s.SetUniqueSize(true); }, [&] { s.SetAngle(31); },    [&] { s.SetWidth(151); },
        [&] { ShowGraphic(s, *SolidBitmap(20, 10, clRed)); },
    };
    for (const auto& change : changes) {
        fill();
        change();
        EXPECT_EQ(s.CacheValid(), 0);
    }
    fill();
    s.SetColor(clRed);       // neither colour
    s.SetTransparent(false); // nor an equal flag
    s.SetCenter(true);       // nor an equal value
    EXPECT_EQ(s.CacheValid(), 3);
}

// The worked example: an opaque 200 x 100 picture at 30 degrees in a 150 x 150 control at
// (40, 30) without flags.
struct WorkedExample {
    // Declared before s, whose initialiser takes its address: members are initialised in the order
    // of their declaration.
    Surface parent{300, 250};
    TSwivex* s = new TSwivex(&parent);
    explicit WorkedExample(const TBitmap& picture) {
        s->SetParent(&parent);
        s->SetBounds(40, 30, 150, 150);
        s->SetUniqueSize(false);
        ShowGraphic(*s, picture);
        s->SetAngle(30);
    }
};

TEST(SwivexPaint, OpaqueShowsThePixelsSampledInsideItWithinTheControl) {
    WorkedExample ex(*SolidBitmap(200, 100, clRed));
    // At 30 degrees, 200 x 100 spans about 223.2 by 186.6, kept as 223 x 186. The rectangle is in
    // the control's own coordinates, while the outline below includes the control's offset of (40,
    // 30).
    EXPECT_EQ(ex.s->GetDestRect(), (TRect{0, 0, 223, 186}));
    // The outline stays as it was for those who ask for it; the paint no longer uses it.
    const TPoint polygon[] = {{39, 130}, {213, 30}, {263, 116}, {89, 216}};
    const HRGN expected = CreatePolygonRgn(polygon, 4, ALTERNATE);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(*ex.s->GetOutlineRegion(), *expected);
    // Shown one to one at the control's corner: exactly the turned pixels that sample the
    // picture, where the control reaches.
    const PixelBuffer32 inside = reference::TurnedInside(200, 100, 30);
    ASSERT_EQ(inside.width, 223);
    ASSERT_EQ(inside.height, 186);
    auto painted = ex.parent.Paint();
    int mismatches = 0;
    for (int32_t y = 0; y < 250; ++y) {
        for (int32_t x = 0; x < 300; ++x) {
            // The range tests must come first: they cut the picture to the 150 x 150 control and
            // keep the index inside the reference buffer. That buffer has its rows from the bottom
            // up, hence the flipped y.
            const bool shows = x >= 40 && x < 190 && y >= 30 && y < 180 &&
                               inside.at(x - 40, inside.height - 1 - (y - 30)) != 0;
            mismatches += (painted->Canvas().Pixel(x, y) == (shows ? clRed : clWhite)) ? 0 : 1;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(painted->Canvas().ClipRegion(), nullptr); // nothing of a clip stays selected
}

// An opaque picture loses none of its pixels and shows no colour that is not its own: the
// outline polygon left out the last column and row at quarter turns and let the fill show
// as a staircase along the lower and right rims at other angles.
TEST(SwivexPaint, OpaqueLosesNothingAndShowsNoFill) {
    struct Row {
        int32_t w, h;
        long double angle;
        bool stretch;
        int32_t controlW, controlH;
    };
    const Row rows[] = {
        {24, 16, 0, false, 24, 16},  {2, 2, 0.5L, true, 100, 100}, {2, 2, 0, true, 100, 100},
        {1, 1, 90, false, 10, 10},   {1, 1, 180, false, 10, 10},    {1, 1, 270, false, 10, 10},
        {200, 100, 30, false, 240, 240}, {97, 61, -117.3L, true, 130, 90},
    };
    for (const Row& r : rows) {
        Surface parent(300, 250);
        auto* s = new TSwivex(&parent);
        s->SetParent(&parent);
        s->SetBounds(7, 5, r.controlW, r.controlH);
        s->SetUniqueSize(false);
        s->SetStretch(r.stretch);
        // Every picture pixel its own colour, none of them white (the parent) or the fill.
        auto picture = SolidBitmap(r.w, r.h, clRed);
        for (int32_t y = 0; y < r.h; ++y) {
            for (int32_t x = 0; x < r.w; ++x) {
                // Widths stay below 1000, so y * 1000 + x is unique. The largest value here,
                // 0x100000 + 99 * 1000 + 199 = 0x11837F, keeps its upper bits at 0x100000, and the
                // check below relies on that.
                picture->Canvas().SetPixel(x, y, static_cast<TColor>(0x100000 + y * 1000 + x));
            }
        }
        ShowGraphic(*s, *picture);
        s->SetAngle(r.angle);
        // Moved from the control's coordinates to the parent's, since the painted surface is read
        // in the parent's.
        const TRect dest = s->GetDestRect().Moved(7, 5);
        // The independent answer: which turned pixels sample the picture, stretched to the size of
        // the destination. Nonzero means that the picture shows there.
        const PixelBuffer32 shown = reference::StretchWindow(reference::TurnedInside(r.w, r.h, r.angle),
                                                             dest.Width(), dest.Height(),
                                                             {0, 0, dest.Width(), dest.Height()});
        auto painted = parent.Paint();
        int wrong = 0, pictureCount = 0, expectedCount = 0;
        for (int32_t y = 0; y < 250; ++y) {
            for (int32_t x = 0; x < 300; ++x) {
                const TColor c = painted->Canvas().Pixel(x, y);
                const bool inControl = x >= 7 && x < 7 + r.controlW && y >= 5 && y < 5 + r.controlH;
                const bool inDest = x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom;
                // A control may be smaller or larger than the destination, so a pixel must lie in
                // both. Testing that first also keeps the lookup within the buffer.
                const bool shows = inControl && inDest &&
                                   shown.at(x - dest.Left, shown.height - 1 - (y - dest.Top)) != 0;
                expectedCount += shows;
                pictureCount += c != clWhite;
                // Where the picture shows, the upper bits must be those of a picture colour;
                // elsewhere the parent's white must be untouched, so a fill pixel along the rim
                // counts as wrong.
                wrong += shows ? (c & 0xFFF00000) != 0x100000 : c != clWhite;
            }
        }
        SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h) + " at " + std::to_string(double(r.angle)));
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(pictureCount, expectedCount);
        // Guards against passing with nothing painted and nothing expected.
        EXPECT_GT(pictureCount, 0);
    }
}

TEST(SwivexPaint, TheControlFeedsItsStateToThePlacement) {
    // 200 x 100 at 30 degrees (turned 223 x 186, diagonal 224) in a 150 x 150 control.
    struct Row {
        bool unique, stretch, proportional, center;
        TRect dest;
        TPoint firstCorner; // of the outline, on the parent's surface
    };
    // Centred, the left edge is (150 - 223) / 2, cut to -36, and the top (150 - 186) / 2 = -18.
    // With UniqueSize the picture sits in the middle of a square of side 224, so its top is (224 -
    // 186) / 2 = 19. With all flags that square is scaled by 150 / 224, which makes the picture
    // about 149.3 x 124.6.
    const Row rows[] = {
        {false, false, false, false, {0, 0, 223, 186}, {39, 130}},
        {false, false, false, true, {-36, -18, 187, 168}, {3, 112}},
        {true, false, false, false, {0, 19, 223, 205}, {39, 149}},
        {false, true, false, false, {0, 0, 150, 150}, {39, 111}},
        {true, true, true, true, {0, 12, 149, 137}, {39, 109}},
    };
    for (const Row& r : rows) {
        WorkedExample ex(*SolidBitmap(200, 100, clRed));
        ex.s->SetUniqueSize(r.unique);
        ex.s->SetStretch(r.stretch);
        ex.s->SetProportional(r.proportional);
        ex.s->SetCenter(r.center);
        EXPECT_EQ(ex.s->GetDestRect(), r.dest);
        const TRegion* outline = ex.s->GetOutlineRegion();
        ASSERT_NE(outline, nullptr);
        // The left-most corner lies on the region's left edge.
        EXPECT_EQ(outline->Bounds().Left, r.firstCorner.X);
    }
}

TEST(SwivexPaint, TransparentLeavesTheFillColourOutAndComputesNoOutline) {
    auto pic = SolidBitmap(200, 100, clRed);
    pic->Canvas().SetPixel(0, 99, clLime); // the fill and transparent colour
    // The fill colour recurs inside the picture too. This pixel lands near (151, 123) on the
    // parent, within the area searched below, so it would be found if only the uncovered corners
    // were left out.
    pic->Canvas().SetPixel(100, 50, clLime);
    WorkedExample ex(*pic);
    ex.s->SetTransparent(true);
    auto painted = ex.parent.Paint();
    TCanvas& c = painted->Canvas();
    EXPECT_EQ(c.Pixel(41, 31), clWhite);  // an uncovered corner
    EXPECT_EQ(c.Pixel(120, 100), clRed);  // the picture
    int lime = 0;
    for (int32_t y = 30; y < 180; ++y) {
        for (int32_t x = 40; x < 190; ++x) {
            lime += c.Pixel(x, y) == clLime;
        }
    }
    EXPECT_EQ(lime, 0);
    // The paint needed the destination rectangle alone, so the outline's bit stays clear.
    EXPECT_EQ(ex.s->CacheValid(), TSwivex::kDestRectValid);
}

// Without a picture the control paints nothing at run time. In a designer it draws a dashed frame,
// so that an empty control can be seen.
TEST(SwivexPaint, NoPictureAndTheDesignFrame) {
    Surface parent(40, 30);
    auto* s = new TSwivex(&parent);
    s->SetParent(&parent);
    s->SetBounds(5, 5, 30, 20);
    auto painted = parent.Paint();
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(painted->Canvas().Pixel(x, y), clWhite);
        }
    }
    s->SetDesigning(true);
    painted = parent.Paint();
    TCanvas& c = painted->Canvas();
    EXPECT_EQ(c.Pixel(5, 5), clBlack);    // the frame's first dash
    EXPECT_EQ(c.Pixel(20, 15), clWhite);  // hollow
    EXPECT_EQ(c.Pixel(4, 4), clWhite);    // inside the control only
    int dark = 0;
    // The control covers columns 5 to 34, 30 pixels in all, so a solid line would count 30 and a
    // missing one 0.
    for (int32_t x = 5; x < 35; ++x) {
        dark += c.Pixel(x, 5) == clBlack;
    }
    EXPECT_GT(dark, 0);
    EXPECT_LT(dark, 30); // dashed, not solid
}

// Both controls paint on the same surface. A clip left selected by one would cut off the other,
// and its middle would stay white.
TEST(SwivexPaint, TwoControlsDoNotSeeEachOthersClip) {
    Surface parent(300, 250);
    for (int i = 0; i < 2; ++i) {
        auto* s = new TSwivex(&parent);
        s->SetParent(&parent);
        s->SetBounds(i * 150, 0, 150, 250);
        ShowGraphic(*s, *SolidBitmap(100, 100, i ? clBlue : clRed));
        s->SetAngle(45);
    }
    auto painted = parent.Paint();
    // A 100 x 100 picture turned by 45 degrees spans about 141, so its middle lies near (70, 70)
    // in each control; the second control starts at 150, hence 220.
    EXPECT_EQ(painted->Canvas().Pixel(70, 70), clRed);
    EXPECT_EQ(painted->Canvas().Pixel(220, 70), clBlue);
}

} // namespace
} // namespace swivex::test
