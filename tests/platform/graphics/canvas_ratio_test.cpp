// Shapes on a surface of device pixel ratio d. At a whole ratio, whatever is made of
// horizontal and vertical runs (filled and framed rectangles, dashed frames, straight lines,
// single pixels) must be the ratio-1 drawing with every pixel grown to a d x d block: a dash
// that ends one device pixel late, or a line that runs past its end, shows as a difference.
// Sloped lines are finer than the grown drawing, so for them only the extent is checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"

namespace swivex {
namespace {

constexpr uint32_t kPaper = 0x00FFFFFF;

// A white surface of w x h logical pixels at ratio d, drawn on by draw.
struct Surface {
    std::vector<uint32_t> pixels;
    int32_t width, height;
    Surface(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h, kPaper), width(w), height(h) {}
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Surface Draw(int32_t logicalW, int32_t logicalH, double ratio, const std::function<void(TCanvas&)>& draw) {
    const auto w = static_cast<int32_t>(logicalW * ratio), h = static_cast<int32_t>(logicalH * ratio);
    Surface s(w, h);
    PixelSurface ps;
    ps.topRow = reinterpret_cast<uint8_t*>(s.pixels.data());
    ps.strideBytes = static_cast<ptrdiff_t>(w) * 4;
    ps.width = w;
    ps.height = h;
    TCanvas canvas(ps);
    canvas.SetDeviceScale(ratio);
    draw(canvas);
    return s;
}

// The first device pixel where `fine` differs from `coarse` grown d times, or "" if none.
std::string FirstDifferenceFromGrown(const Surface& coarse, const Surface& fine, int32_t d) {
    for (int32_t y = 0; y < fine.height; ++y) {
        for (int32_t x = 0; x < fine.width; ++x) {
            if (fine.At(x, y) != coarse.At(x / d, y / d)) {
                return "device pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "";
}

// The box [l, t, r, b) of the non-paper pixels.
TRect InkBox(const Surface& s) {
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < s.height; ++y) {
        for (int32_t x = 0; x < s.width; ++x) {
            if (s.At(x, y) != kPaper) {
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
            }
        }
    }
    return box;
}

void Pen(TCanvas& c, TPenStyle style, int32_t width) {
    c.Pen().SetStyle(style);
    c.Pen().SetWidth(width);
    c.Pen().SetColor(clRed);
}

struct Drawing {
    const char* name;
    std::function<void(TCanvas&)> draw;
};

const std::vector<Drawing> kGridDrawings = {
    {"filled rectangle", [](TCanvas& c) { c.Brush().SetColor(clBlue); c.FillRect({3, 4, 17, 9}); }},
    {"framed rectangle", [](TCanvas& c) { Pen(c, psSolid, 1); c.Brush().SetColor(clBlue); c.Rectangle(2, 3, 30, 20); }},
    {"wide frame", [](TCanvas& c) { Pen(c, psSolid, 3); c.Brush().SetStyle(bsClear); c.Rectangle(2, 3, 30, 20); }},
    {"dashed frame", [](TCanvas& c) { Pen(c, psDash, 1); c.Brush().SetStyle(bsClear); c.Rectangle(1, 2, 37, 23); }},
    {"dotted frame", [](TCanvas& c) { Pen(c, psDot, 1); c.Brush().SetStyle(bsClear); c.Rectangle(0, 0, 31, 17); }},
    {"dash-dot frame", [](TCanvas& c) { Pen(c, psDashDot, 1); c.Brush().SetColor(clBlue); c.Rectangle(4, 1, 39, 24); }},
    {"dash-dot-dot frame one high", [](TCanvas& c) { Pen(c, psDashDotDot, 1); c.Rectangle(2, 5, 38, 6); }},
    {"pixels", [](TCanvas& c) { c.SetPixel(0, 0, clRed); c.SetPixel(7, 3, clBlue); c.SetPixel(39, 24, clRed); }},
    {"horizontal line", [](TCanvas& c) { Pen(c, psSolid, 1); c.MoveTo(3, 5); c.LineTo(20, 5); }},
    {"line leftwards", [](TCanvas& c) { Pen(c, psSolid, 1); c.MoveTo(30, 5); c.LineTo(2, 5); }},
    {"vertical dashed line", [](TCanvas& c) { Pen(c, psDash, 1); c.MoveTo(6, 1); c.LineTo(6, 24); }},
    {"upward dotted line", [](TCanvas& c) { Pen(c, psDot, 1); c.MoveTo(9, 22); c.LineTo(9, 2); }},
    {"wide line", [](TCanvas& c) { Pen(c, psSolid, 3); c.MoveTo(5, 10); c.LineTo(30, 10); }},
    {"two-pixel line", [](TCanvas& c) { Pen(c, psSolid, 2); c.MoveTo(5, 12); c.LineTo(5, 20); }},
};

TEST(CanvasAtRatio, WholeRatiosGrowEveryPixelOfGridDrawings) {
    for (const Drawing& drawing : kGridDrawings) {
        const Surface coarse = Draw(40, 25, 1, drawing.draw);
        for (int32_t d : {2, 3}) {
            SCOPED_TRACE(std::string(drawing.name) + " at ratio " + std::to_string(d));
            EXPECT_EQ(FirstDifferenceFromGrown(coarse, Draw(40, 25, d, drawing.draw), d), "");
        }
    }
}

// Every drawing at a fractional ratio, and sloped lines: the ink covers the device
// rectangle of the logical ink, by the same rounding of every edge. Two things may move an
// edge by less than a logical pixel: at a fractional ratio a pen is a whole number of device
// pixels wide while logical pixels are one or two; and a sloped line at ratio d leaves out
// only its last device step, not its last logical pixel, so its minor-axis end may lie up to
// d - 1 device pixels further. Along its major axis a line never runs past its end.
TEST(CanvasAtRatio, InkStaysWithinTheDeviceRectangleOfTheLogicalInk) {
    struct Sloped {
        const char* name;
        TPenStyle style;
        int32_t width;
        TPoint from, to;
    };
    const std::vector<Sloped> sloped = {
        {"shallow line", psSolid, 1, {2, 3}, {35, 12}},
        {"steep line back", psSolid, 1, {20, 23}, {12, 1}},
        {"diagonal dashed", psDash, 1, {1, 1}, {24, 24}},
        {"wide sloped back", psSolid, 3, {30, 4}, {6, 19}},
    };
    struct Case {
        Drawing drawing;
        bool xMajor, slopedLine;
    };
    std::vector<Case> cases;
    for (const Drawing& d : kGridDrawings) cases.push_back({d, true, false});
    for (const Sloped& l : sloped) {
        cases.push_back({{l.name, [l](TCanvas& c) { Pen(c, l.style, l.width); c.MoveTo(l.from.X, l.from.Y); c.LineTo(l.to.X, l.to.Y); }},
                         std::abs(l.to.X - l.from.X) >= std::abs(l.to.Y - l.from.Y), true});
    }
    for (const Case& c : cases) {
        const TRect logical = InkBox(Draw(40, 25, 1, c.drawing.draw));
        for (double d : {1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(std::string(c.drawing.name) + " at ratio " + std::to_string(d));
            const TRect device = InkBox(Draw(40, 25, d, c.drawing.draw));
            auto edge = [d](int32_t v) { return static_cast<int32_t>(std::floor(v * d + 0.5)); };
            const int32_t pen = d == std::floor(d) ? 0 : 1;
            const int32_t minor = c.slopedLine ? static_cast<int32_t>(std::ceil(d)) - 1 : 0;
            const int32_t slackX = pen + (c.xMajor ? 0 : minor), slackY = pen + (c.xMajor ? minor : 0);
            EXPECT_NEAR(device.Left, edge(logical.Left), slackX);
            EXPECT_NEAR(device.Right, edge(logical.Right), slackX);
            EXPECT_NEAR(device.Top, edge(logical.Top), slackY);
            EXPECT_NEAR(device.Bottom, edge(logical.Bottom), slackY);
        }
    }
}

} // namespace
} // namespace swivex
