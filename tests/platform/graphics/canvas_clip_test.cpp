/*
 * Checks that clipping, origin and saved state work together as controls paint onto a shared
 * surface. PaintControl imitates the caller's side of a paint and PaintOpaque a control's own, and
 * most tests run one or both and then compare the surface pixel by pixel with the region that
 * should have been drawn. Bitmaps, whole window images and an image of part of a window are all
 * used, because each maps device coordinates to memory differently.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <stdexcept>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region_qt.h"
#include "platform/graphics/rotate_bitmap.h"
#include "tests/platform/graphics/test_support.h"

namespace swivex {
namespace {

// The top byte is 0 here but 0xFF in an RGB32 QImage, so the shared checks mask pixels with
// 0xFFFFFF before comparing.
constexpr uint32_t kBackground = 0x00102030;

// What the platform does around a graphic control's paint: save, move the origin to the
// control's corner, clip to its bounds, paint, restore.
template <class Paint>
void PaintControl(TCanvas& canvas, const TRect& bounds, Paint&& paint) {
    // The destructor restores the state, so origin and clip are put back even when paint throws.
    TSavedDC saved(canvas);
    // Device position is logical position minus origin: for a control at (40, 30) the origin is
    // (-40, -30) and logical (0, 0) lands on (40, 30). This must come before the clip call, which
    // takes logical coordinates.
    canvas.SetWindowOrigin(-bounds.Left, -bounds.Top);
    canvas.IntersectClipRect(0, 0, bounds.Width(), bounds.Height());
    paint();
}

// The opaque path of the rotating control: outline clip, control bounds, stretch.
void PaintOpaque(TCanvas& canvas, const TRegion* outline, int32_t width, int32_t height, const TRect& dest,
                 const TBitmap& bitmap) {
    TSavedDC saved(canvas);
    // The region is in device coordinates and replaces the current clip, including the control's
    // bounds. The next line therefore has to intersect with those bounds again, this time in
    // logical coordinates.
    canvas.SelectClipRgn(outline);
    canvas.IntersectClipRect(0, 0, width, height);
    canvas.StretchDraw(dest, bitmap);
}

// Column goes into the green byte and row into the blue one, so up to 256 x 256 each pixel is
// unique and a shift by one shows. Red is 0x80, which keeps every pixel different from
// kBackground.
std::unique_ptr<TBitmap> PatternPicture(int32_t w, int32_t h) {
    PixelBuffer32 px{w, h, PixelVector(static_cast<std::size_t>(w) * h, 0)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) px.at(x, y) = 0x00800000u | static_cast<uint32_t>(x * 256 + y);
    return TBitmap::FromPixels(std::move(px));
}

// The worked example: a 200 x 100 opaque picture at 30 degrees in a 150 x 150 control at
// (40, 30), clipped to (39, 130), (213, 30), (263, 116), (89, 216) and the control's bounds.
void CheckWorkedExample(TCanvas& canvas, const std::function<uint32_t(int32_t, int32_t)>& pixelAt, int32_t width,
                        int32_t height) {
    auto picture = PatternPicture(200, 100);
    auto turned = RotateBitmap(*picture, 0x00FFFFFF, 30.0L);
    // The turned width is 200 * cos 30 + 100 * sin 30 = 223.2 and the height 200 * sin 30 + 100 *
    // cos 30 = 186.6; both are expected without their fraction.
    ASSERT_EQ(turned->Width(), 223);
    ASSERT_EQ(turned->Height(), 186);
    const TPoint outline[] = {{39, 130}, {213, 30}, {263, 116}, {89, 216}};
    HRGN region = CreatePolygonRgn(outline, 4, ALTERNATE);
    ASSERT_TRUE(region);
    const TRect bounds{40, 30, 190, 180};
    // The destination has the picture's own size, so nothing is scaled and each drawn pixel can be
    // compared directly. The 150 x 150 control cuts off the rest.
    PaintControl(canvas, bounds, [&] { PaintOpaque(canvas, region.get(), 150, 150, {0, 0, 223, 186}, *turned); });
    EXPECT_EQ(canvas.ClipRegion(), nullptr);
    EXPECT_EQ(canvas.WindowOrigin(), (TPoint{0, 0}));
    int drawn = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool inside = region->Contains(x, y) && x >= bounds.Left && x < bounds.Right && y >= bounds.Top &&
                                y < bounds.Bottom;
            // Surface pixels map back to the picture by subtracting the control's corner: (150,
            // 120) must show picture pixel (110, 90).
            const uint32_t expected =
                inside ? turned->ScanLine(y - bounds.Top)[x - bounds.Left] & 0xFFFFFF : kBackground;
            ASSERT_EQ(pixelAt(x, y) & 0xFFFFFF, expected) << x << "," << y;
            drawn += inside;
        }
    }
    // Guards against a nearly empty region, with which the loop would pass while comparing little
    // but background. The control has 22,500 pixels.
    EXPECT_GT(drawn, 10000);
    // Corners of the control outside the polygon keep the background.
    EXPECT_EQ(pixelAt(41, 31) & 0xFFFFFF, kBackground);
    EXPECT_EQ(pixelAt(189, 179) & 0xFFFFFF, kBackground);
}

TEST(CanvasClip, WorkedExampleOnABottomUpBitmap) {
    TBitmap parent;
    parent.Canvas().Brush().SetColor(ColorFromPixel(kBackground));
    parent.SetSize(300, 260);
    CheckWorkedExample(parent.Canvas(), [&](int32_t x, int32_t y) { return parent.ScanLine(y)[x]; }, 300, 260);
}

TEST(CanvasClip, WorkedExampleOnATopDownWindowSurface) {
    QImage surface(300, 260, QImage::Format_RGB32);
    surface.fill(0xFF000000u | kBackground);
    TCanvas canvas(surface);
    CheckWorkedExample(canvas, [&](int32_t x, int32_t y) { return surface.pixel(x, y); }, 300, 260);
}

TEST(CanvasClip, ControlsPaintedOneAfterAnotherDoNotSeeEachOthersClip) {
    TBitmap parent;
    parent.Canvas().Brush().SetColor(ColorFromPixel(kBackground));
    parent.SetSize(100, 60);
    TCanvas& canvas = parent.Canvas();
    auto solid = PatternPicture(10, 10);
    const TPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN small = CreatePolygonRgn(tri, 3, ALTERNATE);
    const TRect first{0, 0, 40, 40}, second{50, 10, 90, 50};
    // The 10 x 10 picture is stretched over the whole control, so only the triangle limits what
    // appears.
    PaintControl(canvas, first, [&] { PaintOpaque(canvas, small.get(), 40, 40, {0, 0, 40, 40}, *solid); });
    // The second control draws its whole rectangle with no clip of its own.
    PaintControl(canvas, second, [&] { canvas.StretchDraw({0, 0, 40, 40}, *solid); });
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            const bool inFirst = small->Contains(x, y);
            const bool inSecond = x >= second.Left && x < second.Right && y >= second.Top && y < second.Bottom;
            // This works because the pattern never contains the background colour: any changed
            // pixel was drawn by one of the two controls.
            EXPECT_EQ((parent.ScanLine(y)[x] & 0xFFFFFF) != kBackground, inFirst || inSecond) << x << "," << y;
        }
    }
}

TEST(CanvasClip, AnErrorWhilePaintingStillRestoresTheState) {
    TBitmap parent;
    parent.SetSize(20, 20);
    const TPoint tri[] = {{0, 0}, {5, 0}, {0, 5}};
    HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
    // Two saved states are open when the exception leaves, the inner one with a region selected.
    // Both must unwind, in reverse order, for the checks below to hold.
    EXPECT_THROW(PaintControl(parent.Canvas(), {5, 5, 15, 15},
                              [&] {
                                  TSavedDC saved(parent.Canvas());
                                  parent.Canvas().SelectClipRgn(r.get());
                                  throw std::runtime_error("paint failed");
                              }),
                 std::runtime_error);
    EXPECT_EQ(parent.Canvas().ClipRegion(), nullptr);
    EXPECT_EQ(parent.Canvas().WindowOrigin(), (TPoint{0, 0}));
}

TEST(CanvasClip, SaveAndRestoreLevels) {
    TBitmap b;
    b.SetSize(10, 10);
    TCanvas& c = b.Canvas();
    EXPECT_FALSE(c.RestoreDC(-1)); // nothing saved
    EXPECT_EQ(c.SaveDC(), 1);
    c.IntersectClipRect(0, 0, 5, 5);
    EXPECT_EQ(c.SaveDC(), 2);
    c.SetWindowOrigin(3, 3);
    c.IntersectClipRect(0, 0, 5, 5); // logical: device (-3, -3) to (2, 2)
    EXPECT_EQ(c.ClipRegion()->Bounds(), (TRect{0, 0, 2, 2}));
    EXPECT_EQ(c.SaveDC(), 3);
    c.SelectClipRgn(nullptr);
    // A positive argument names a level and a negative one counts back from the latest. Restoring
    // level 2 brings back what the second SaveDC stored, the 5 x 5 clip and origin (0, 0), and
    // removes that level too. A second attempt therefore fails, while -1 still finds level 1.
    EXPECT_TRUE(c.RestoreDC(2)); // back to level 2, level 3 dropped
    EXPECT_EQ(c.ClipRegion()->Bounds(), (TRect{0, 0, 5, 5}));
    EXPECT_EQ(c.WindowOrigin(), (TPoint{0, 0}));
    EXPECT_FALSE(c.RestoreDC(2));
    EXPECT_TRUE(c.RestoreDC(-1));
    EXPECT_EQ(c.ClipRegion(), nullptr);
}

TEST(CanvasClip, ImageOfPartOfAWindowDrawsInTheWindowsCoordinates) {
    // A 20 x 10 image of the window's rectangle (100, 50, 120, 60).
    QImage part(20, 10, QImage::Format_RGB32);
    part.fill(Qt::white);
    // The offset says which window position the image's first pixel stands for, so region and
    // origin below can stay in window coordinates.
    part.setOffset(QPoint(100, 50));
    TCanvas canvas(part);
    const TPoint tri[] = {{100, 50}, {110, 50}, {100, 60}}; // device coordinates of the window
    HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
    canvas.SelectClipRgn(r.get());
    canvas.SetWindowOrigin(-104, -50); // a control at (104, 50)
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect({-4, 0, 6, 10});   // the window's (100, 50) to (110, 60)
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(part.pixel(x, y) == 0xFF000000u, r->Contains(x + 100, y + 50)) << x << "," << y;
}

TEST(CanvasClip, SystemClipBoundsEveryClipTheControlSelects) {
    QImage surface(12, 6, QImage::Format_RGB32);
    surface.fill(Qt::white);
    TCanvas canvas(surface);
    // The window's dirty region: two rectangles.
    const TRegion dirty = RegionFromQRegion(QRegion(0, 0, 4, 6) + QRegion(8, 2, 4, 2));
    canvas.SetSystemClip(&dirty);
    canvas.Brush().SetColor(clBlack);
    PaintControl(canvas, {2, 0, 12, 6}, [&] {
        canvas.SelectClipRgn(nullptr); // drops the control's bounds, not the dirty region
        canvas.IntersectClipRect(-10, -10, 100, 100);
        // With the control at (2, 0) this covers the whole 12 x 6 surface, leaving the system clip
        // as the only limit.
        canvas.FillRect({-2, 0, 10, 6});
    });
    canvas.SelectClipRgn(nullptr);
    canvas.Pen().SetColor(clBlack);
    canvas.MoveTo(0, 5);
    // Row 5 lies in the dirty region only for x below 4, so the line must leave no ink further
    // right, even after the control's state is gone.
    canvas.LineTo(12, 5);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(surface.pixel(x, y) == 0xFF000000u, dirty.Contains(x, y)) << x << "," << y;
}

TEST(RegionFromQRegion, KeepsEveryPixel) {
    // The first two rectangles overlap and the third is detached at negative x, so merging and
    // signed coordinates are both exercised.
    const QRegion q = QRegion(0, 0, 5, 3) + QRegion(3, 2, 6, 4) + QRegion(-4, 10, 2, 1);
    const TRegion r = RegionFromQRegion(q);
    for (int32_t y = -2; y < 14; ++y)
        for (int32_t x = -6; x < 12; ++x) EXPECT_EQ(r.Contains(x, y), q.contains(QPoint(x, y))) << x << "," << y;
    EXPECT_TRUE(RegionFromQRegion(QRegion()).Empty());
}

TEST(CanvasClip, SelectedRegionIsACopyInDeviceCoordinates) {
    TBitmap b;
    b.Canvas().Brush().SetColor(clBlack);
    b.SetSize(10, 10);
    HRGN r = std::make_unique<TRegion>(TRegion::FromRect({2, 2, 4, 4}));
    // If the region were taken as logical, this origin would move it to (7, 7) to (9, 9); the
    // check expects it to stay at (2, 2) to (4, 4).
    b.Canvas().SetWindowOrigin(-5, -5);
    b.Canvas().SelectClipRgn(r.get());
    DeleteObject(r); // the canvas keeps its own copy
    b.Canvas().Brush().SetColor(clWhite);
    // In device coordinates this is (-5, -5) to (15, 15), more than the whole bitmap, so the clip
    // alone decides which pixels turn white.
    b.Canvas().FillRect({-10, -10, 10, 10});
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(b.ScanLine(y)[x] == 0xFFFFFFu, x >= 2 && x < 4 && y >= 2 && y < 4) << x << "," << y;
}

} // namespace
} // namespace swivex
