/*
 * Draws ellipses, rectangles, lines and text on small bitmaps and compares the surface with
 * pictures written as rows of characters, which RowsOf produces through kLegend. Ellipses are also
 * checked against ReferenceEllipsePixel, a slow rule applied to one pixel at a time, over many
 * random boxes, pens, brushes and clips. Other tests fix which end points and edges are left out,
 * how dash patterns run, and that coordinates in the billions still give the right visible part.
 * The last ones cover the window origin, the clip and text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/graphics/test_support.h"

namespace swivex {
namespace {

using test::RowsOf;

// Values are in stored pixel order, red in the third byte, so a shape filled with clRed reads back
// as 0x00FF0000.
const std::vector<test::Legend> kLegend = {{'.', 0x00FFFFFF}, {'#', 0x00000000}, {'o', 0x00FF0000}};

std::unique_ptr<TBitmap> Blank(int32_t w, int32_t h) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(w, h); // the default brush is white
    return b;
}

TEST(CanvasShapes, TheDialsHubIsAFiveByFiveDisc) {
    auto b = Blank(7, 7);
    TCanvas& c = b->Canvas();
    c.Brush().SetColor(clRed); // stored as 'o'
    // By the rule below, the box corner (1, 1) has u = v = -4 and 16 * 25 + 16 * 25 = 800 > 625,
    // so it stays out; its neighbour (2, 1) has u = -2 and 500 <= 625, so it is in.
    c.Ellipse(1, 1, 6, 6);      // (cx - 2, cy - 2) to (cx + 3, cy + 3) with cx = cy = 3
    EXPECT_EQ(RowsOf(*b, kLegend), (std::vector<std::string>{
                                       ".......",
                                       "..###..",
                                       ".#ooo#.",
                                       ".#ooo#.",
                                       ".#ooo#.",
                                       "..###..",
                                       ".......",
                                   }));
}

// The per-pixel rule an ellipse follows: pixels whose centre lies in the inscribed ellipse;
// the pen takes those with a 4-neighbour outside (one-pixel pen) or those outside the
// ellipse shrunk by the pen width (wider pens); the brush takes the rest.
char ReferenceEllipsePixel(int64_t l, int64_t t, int64_t r, int64_t b, int32_t penWidth, bool pen, bool brush,
                           int64_t x, int64_t y) {
    // Tests (u / w)² + (v / h)² <= 1 multiplied out, so no division rounds. Coordinates are
    // doubled because a pixel's centre lies at px + 1/2 and the box's centre may fall on a half
    // too. The centre always comes from the full box, so passing a smaller w and h shrinks the
    // ellipse in place.
    auto inside = [&](int64_t w, int64_t h, int64_t px, int64_t py) {
        if (w <= 0 || h <= 0) return false;
        const int64_t u = 2 * px + 1 - (l + r), v = 2 * py + 1 - (t + b);
        return u * u * h * h + v * v * w * w <= w * w * h * h;
    };
    const int64_t w = r - l, h = b - t;
    if (!inside(w, h, x, y)) return '.';
    bool onPen = false;
    if (penWidth == 1) {
        onPen = !inside(w, h, x - 1, y) || !inside(w, h, x + 1, y) || !inside(w, h, x, y - 1) ||
                !inside(w, h, x, y + 1);
    } else {
        // The pen takes its width from both sides: a box 10 wide with pen width 2 leaves an inner
        // ellipse 6 wide. When nothing is left, inside returns false and the pen covers the whole
        // ellipse.
        onPen = !inside(w - 2 * penWidth, h - 2 * penWidth, x, y);
    }
    // Without a pen, the ring falls to the brush, so the fill reaches the edge of the ellipse.
    if (pen && onPen) return '#';
    return brush ? 'o' : '.';
}

TEST(CanvasShapes, EllipsesFollowThePerPixelRule) {
    // A fixed seed, so a failing round comes back when the test is run again with the same
    // standard library.
    std::mt19937 rng(20261215);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 1500; ++round) {
        const int32_t surfaceW = pick(1, 40), surfaceH = pick(1, 40);
        // Boxes partly or wholly off the surface, thin, empty or reversed ones too.
        const int32_t l = pick(-10, 45), t = pick(-10, 45);
        const int32_t r = l + pick(-3, 50), b = t + pick(-3, 50);
        const int32_t penWidth = pick(0, 4);
        const bool pen = pick(0, 4) != 0, brush = pick(0, 3) != 0;
        auto bitmap = Blank(surfaceW, surfaceH);
        TCanvas& c = bitmap->Canvas();
        c.Pen().SetWidth(penWidth);
        c.Pen().SetStyle(pen ? psSolid : psClear);
        c.Brush().SetColor(clRed);
        c.Brush().SetStyle(brush ? bsSolid : bsClear);
        const bool clipped = pick(0, 2) == 0;
        // Drawn even when it goes unused, so each round takes its picks in the same sequence. Left
        // may exceed Right, or Top exceed Bottom; such a clip must let nothing through.
        const TRect clip{pick(0, surfaceW), pick(0, surfaceH), pick(0, surfaceW), pick(0, surfaceH)};
        if (clipped) c.IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
        c.Ellipse(l, t, r, b);

        std::vector<std::string> expected(static_cast<std::size_t>(surfaceH), std::string(surfaceW, '.'));
        // A reversed box must draw the same ellipse as the ordered one, so the reference gets its
        // sides sorted.
        const int64_t bl = std::min(l, r), br = std::max(l, r), bt = std::min(t, b), bb = std::max(t, b);
        for (int32_t y = 0; y < surfaceH; ++y) {
            for (int32_t x = 0; x < surfaceW; ++x) {
                if (clipped && !(x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom)) continue;
                // Pen width 0 is expected to draw like width 1.
                expected[y][x] = ReferenceEllipsePixel(bl, bt, br, bb, std::max(1, penWidth), pen, brush, x, y);
            }
        }
        ASSERT_EQ(RowsOf(*bitmap, kLegend), expected)
            << "round " << round << ": box " << l << "," << t << "," << r << "," << b << " pen width " << penWidth
            << (pen ? "" : " (no pen)") << (brush ? "" : " (no brush)");
    }
}

TEST(CanvasShapes, RectangleAndFillRectLeaveRightAndBottomEdgesOut) {
    const struct {
        const char* name;
        TBrushStyle brush;
        TPenStyle pen;
        std::vector<std::string> expected;
    } cases[] = {
        {"solid", bsSolid, psSolid, {"......", ".####.", ".#oo#.", ".####.", "......"}},
        {"hollow", bsClear, psSolid, {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"no pen", bsSolid, psClear, {"......", ".oooo.", ".oooo.", ".oooo.", "......"}},
    };
    for (const auto& c : cases) {
        auto b = Blank(6, 5);
        b->Canvas().Brush().SetColor(clRed);
        b->Canvas().Brush().SetStyle(c.brush);
        b->Canvas().Pen().SetStyle(c.pen);
        // Covers columns 1 to 4 and rows 1 to 3. With no pen, the brush also fills the cells where
        // the frame would be.
        b->Canvas().Rectangle(1, 1, 5, 4);
        EXPECT_EQ(RowsOf(*b, kLegend), c.expected) << c.name;
    }
    auto f = Blank(4, 3);
    f->Canvas().Brush().SetColor(clRed);
    // Fills column 1 and 2 of row 1 with the brush alone; the pen, still at its default, adds no
    // frame.
    f->Canvas().FillRect({1, 1, 3, 2});
    EXPECT_EQ(RowsOf(*f, kLegend), (std::vector<std::string>{"....", ".oo.", "...."}));
}

TEST(CanvasShapes, DashedFrameFollowsItsPatternAroundTheRectangle) {
    auto b = Blank(40, 3);
    TCanvas& c = b->Canvas();
    c.Pen().SetStyle(psDash);
    c.Brush().SetStyle(bsClear);
    c.Rectangle(0, 0, 40, 3);
    const std::string top = RowsOf(*b, kLegend)[0];
    // A dash is 18 pixels on and 6 off, starting at the top left corner: 18 + 6 leaves 16 of the
    // 40 columns for the second dash.
    EXPECT_EQ(top, std::string(18, '#') + std::string(6, '.') + std::string(16, '#'));
}

TEST(CanvasShapes, LinesLeaveOutTheirLastPoint) {
    // For the line from (0, 0) to (4, 1), y at x = 2 is exactly 0.5 and goes to row 1, away from
    // the start. Drawn from the other end, the same point goes to row 0, so a line and its reverse
    // can cover different pixels. A line of no length draws nothing.
    const struct {
        TPoint from, to;
        std::vector<std::string> expected;
    } cases[] = {
        {{0, 1}, {4, 1}, {".....", "####.", ".....", "....."}},
        {{0, 0}, {3, 3}, {"#....", ".#...", "..#..", "....."}},
        {{4, 3}, {4, 0}, {".....", "....#", "....#", "....#"}},
        {{2, 2}, {2, 2}, {".....", ".....", ".....", "....."}},
        // Halfway on the minor axis rounds away from the start.
        {{0, 0}, {4, 1}, {"##...", "..##.", ".....", "....."}},
        {{4, 1}, {0, 0}, {".##..", "...##", ".....", "....."}},
    };
    for (const auto& c : cases) {
        auto b = Blank(5, 4);
        b->Canvas().MoveTo(c.from.X, c.from.Y);
        b->Canvas().LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(RowsOf(*b, kLegend), c.expected);
        // The pen still moves to the undrawn last point, so a following LineTo starts there and
        // draws it.
        EXPECT_EQ(b->Canvas().PenPos(), c.to);
    }
}

TEST(CanvasShapes, HugeShapesVisitOnlyWhatCanBeSeen) {
    // These would take billions of steps if every pixel of the path were walked.
    auto b = Blank(5, 4);
    TCanvas& c = b->Canvas();
    c.MoveTo(-2000000000, 1);
    // The span of 4000000000 does not fit in 32 bits, so differences of coordinates need a wider
    // type. The diagonal below runs through (0, 0) to (3, 3).
    c.LineTo(2000000000, 1);
    c.MoveTo(-1000000000, -1000000000);
    c.LineTo(1000000000, 1000000000);
    EXPECT_EQ(RowsOf(*b, kLegend), (std::vector<std::string>{"#....", "#####", "..#..", "...#."}));
    auto f = Blank(30, 3);
    f->Canvas().Pen().SetStyle(psDot);
    f->Canvas().Brush().SetStyle(bsClear);
    f->Canvas().Rectangle(-2000000001, 0, 2000000000, 3); // the top side starts 2000000001 pixels left
    const std::string top = RowsOf(*f, kLegend)[0];
    // 2000000001 = 6 * 333333333 + 3: the visible part starts in a gap of the 3-on, 3-off dots.
    EXPECT_EQ(top, "...###...###...###...###...###");
}

TEST(CanvasShapes, ShapesUseLogicalCoordinatesAndTheClip) {
    auto b = Blank(6, 4);
    TCanvas& c = b->Canvas();
    c.SetWindowOrigin(-2, -1);           // logical (0, 0) is device (2, 1)
    c.IntersectClipRect(0, 0, 3, 2);     // device (2, 1) to (5, 3)
    c.Brush().SetColor(clRed);
    // Larger than the surface on every side, so the clip alone decides what is painted.
    c.FillRect({-5, -5, 10, 10});
    EXPECT_EQ(RowsOf(*b, kLegend), (std::vector<std::string>{"......", "..ooo.", "..ooo.", "......"}));
    EXPECT_EQ(c.Pixel(0, 0), clRed);
    // Logical (-3, 0) is device (-1, 1), off the surface, which reads as clNone.
    EXPECT_EQ(c.Pixel(-3, 0), clNone);
}

TEST(CanvasText, TextOutDrawsInsideItsCellWithTheFontColour) {
    auto b = Blank(120, 30);
    TCanvas& c = b->Canvas();
    c.Font().SetColor(clBlack);
    // With a clear brush the cell's background is not filled, so the dark pixels counted below are
    // the glyphs.
    c.Brush().SetStyle(bsClear);
    const QString text = QString::fromUtf8("Угол 30°");
    c.TextOut(5, 4, text);
    const TPoint extent = c.TextExtent(text);
    EXPECT_GT(extent.X, 20);
    EXPECT_GT(extent.Y, 8);
    int dark = 0, outside = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            // The lowest byte stands for the grey level: edge pixels smoothed to lighter than half
            // are not counted as ink.
            const bool ink = (b->ScanLine(y)[x] & 0xFF) < 0x80;
            // One extra column on the right is allowed for a glyph that reaches slightly past its
            // advance.
            const bool inCell = x >= 5 && x < 5 + extent.X + 1 && y >= 4 && y < 4 + extent.Y;
            dark += ink && inCell;
            outside += ink && !inCell;
        }
    EXPECT_GT(dark, 30);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(c.PenPos(), (TPoint{5 + extent.X, 4}));
}

TEST(CanvasText, PainterRespectsOriginAndClip) {
    auto b = Blank(10, 10);
    TCanvas& c = b->Canvas();
    c.SetWindowOrigin(-2, -2);
    c.IntersectClipRect(0, 0, 4, 4); // device (2, 2) to (6, 6)
    // The rectangle covers the whole surface even after the shift by (2, 2), so a missing clip
    // would show as black outside the square.
    c.WithPainter([](QPainter& p) { p.fillRect(QRect(-10, -10, 40, 40), Qt::black); });
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ((b->ScanLine(y)[x] & 0xFFFFFF) == 0, x >= 2 && x < 6 && y >= 2 && y < 6) << x << "," << y;
}

} // namespace
} // namespace swivex
