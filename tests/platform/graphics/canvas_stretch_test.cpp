/*
 * Scales small bitmaps onto a canvas with StretchDraw and Draw and checks which source pixel lands
 * in each target pixel. The named cases spell the pictures out as letters; the random ones compare
 * against ReferenceStretch, which applies the sampling, clip and transparency rules to each pixel
 * in turn. TBitmap keeps its rows bottom-up, so the reference flips row numbers, and a separate
 * test paints a top-down QImage. Two more tests change a bitmap between draws, so that an outdated
 * mask would show, and draw a bitmap onto itself.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <random>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/graphics/test_support.h"

namespace swivex {
namespace {

using test::BitmapFromRows;
using test::RowsOf;

const std::vector<test::Legend> kLegend = {{'a', 0x0000A0}, {'b', 0x0000B0}, {'c', 0x0000C0}, {'d', 0x0000D0},
                                           {'e', 0x0000E0}, {'f', 0x0000F0}, {'.', 0x00FFFFFF}, {'T', 0x00FF00FF}};

std::unique_ptr<TBitmap> Blank(int32_t w, int32_t h) {
    auto b = std::make_unique<TBitmap>();
    // Set before SetSize, so that the new pixels are filled with white.
    b->Canvas().Brush().SetColor(clWhite);
    b->SetSize(w, h);
    return b;
}

// A target pixel takes the source pixel under its centre: index (2 * i + 1) * source / (2 * dest),
// rounded down. Six columns into three gives 6 / 6 = 1, 18 / 6 = 3 and 30 / 6 = 5, hence "bdf";
// three into five gives 0, 0, 1, 2, 2, hence "aabcc".
TEST(StretchDraw, NearestPixelMappingWhenEnlargingAndShrinking) {
    const struct {
        const char* name;
        std::vector<std::string> source;
        TRect dest;
        std::vector<std::string> expected; // on a 6 x 4 white target
    } cases[] = {
        {"same size", {"ab", "cd"}, {1, 1, 3, 3}, {"......", ".ab...", ".cd...", "......"}},
        {"double", {"ab", "cd"}, {0, 0, 4, 4}, {"aabb..", "aabb..", "ccdd..", "ccdd.."}},
        {"triple across", {"ab"}, {0, 0, 6, 1}, {"aaabbb", "......", "......", "......"}},
        {"3 into 2 repeats the middle", {"abc"}, {0, 0, 5, 1}, {"aabcc.", "......", "......", "......"}},
        {"halve: the pixel under each centre", {"abcdef"}, {0, 0, 3, 1}, {"bdf...", "......", "......", "......"}},
        {"3 into 2 columns drops the middle", {"abc"}, {0, 0, 2, 1}, {"ac....", "......", "......", "......"}},
        {"rows shrink from the top", {"a", "b", "c", "d"}, {0, 0, 1, 2}, {"b.....", "d.....", "......", "......"}},
        {"partly off the target", {"ab", "cd"}, {-1, -1, 1, 1}, {"d.....", "......", "......", "......"}},
        {"empty rect draws nothing", {"ab"}, {2, 2, 2, 3}, {"......", "......", "......", "......"}},
        {"inverted rect draws nothing", {"ab"}, {3, 3, 1, 1}, {"......", "......", "......", "......"}},
    };
    for (const auto& c : cases) {
        auto target = Blank(6, 4);
        auto source = BitmapFromRows(c.source, kLegend);
        target->Canvas().StretchDraw(c.dest, *source);
        EXPECT_EQ(RowsOf(*target, kLegend), c.expected) << c.name;
    }
}

TEST(StretchDraw, TransparentBitmapLeavesItsTransparentColourUndrawn) {
    const struct {
        const char* name;
        bool transparent;
        bool fixedColour;
        std::vector<std::string> expected; // drawn twice, at (0, 0) and (3, 0)
    } cases[] = {
        // Automatic mode: the bottom-left pixel ('T') is the transparent colour.
        {"transparent, automatic", true, false, {"a.aa.a", ".b..b.", ".b..b.", "......"}},
        {"opaque copies everything", false, false, {"aTaaTa", "TbTTbT", "TbTTbT", "......"}},
        // Fixed mode with 'b': the 'b' pixels are left out, 'T' is drawn.
        {"transparent, fixed", true, true, {"aTaaTa", "T.TT.T", "T.TT.T", "......"}},
    };
    for (const auto& c : cases) {
        auto target = Blank(6, 4);
        auto pic = BitmapFromRows({"aTa", "TbT", "TbT"}, kLegend);
        pic->SetTransparent(c.transparent);
        // ColorFromPixel turns the stored pixel into a TColor, whose red and blue bytes are
        // swapped. Setting a colour also ends the automatic choice, so 'T' is drawn again.
        if (c.fixedColour) pic->SetTransparentColor(ColorFromPixel(0x0000B0));
        target->Canvas().Draw(0, 0, *pic);
        target->Canvas().Draw(3, 0, *pic);
        EXPECT_EQ(RowsOf(*target, kLegend), c.expected) << c.name;
    }
}

TEST(StretchDraw, MaskFollowsChangesOfTheBitmap) {
    // The target is not cleared between the draws, so each expected row mixes new pixels with
    // those left from before.
    auto target = Blank(3, 1);
    auto pic = BitmapFromRows({"aab"}, kLegend); // automatic: the bottom-left 'a' is transparent
    pic->SetTransparent(true);
    target->Canvas().Draw(0, 0, *pic);
    EXPECT_EQ(RowsOf(*target, kLegend)[0], "..b");
    // Written straight into the pixel buffer, whose first element is the bottom-left pixel, with
    // no other call to announce the change.
    pic->Pixels().pixels[0] = 0x0000C0; // now 'c' is the transparent colour
    target->Canvas().Draw(0, 0, *pic);
    EXPECT_EQ(RowsOf(*target, kLegend)[0], ".ab");
    pic->SetTransparentColor(ColorFromPixel(0x0000B0));
    target->Canvas().Draw(0, 0, *pic);
    // 'c' and 'a' are drawn; the 'b' is the one painted by an earlier draw, since 'b' is now the
    // colour left out.
    EXPECT_EQ(RowsOf(*target, kLegend)[0], "cab");
}

// The plain per-pixel rule that the fast path must reproduce.
void ReferenceStretch(PixelBuffer32& target, const TRect& dest, const TBitmap& bitmap, const TRegion* clip) {
    const PixelBuffer32& src = bitmap.Pixels();
    const uint32_t key = SeeThroughKey(bitmap.TransparentColor());
    for (int32_t y = 0; y < target.height; ++y) {
        for (int32_t x = 0; x < target.width; ++x) {
            if (x < dest.Left || x >= dest.Right || y < dest.Top || y >= dest.Bottom) continue;
            if (clip && !clip->Contains(x, y)) continue;
            const int64_t i = x - dest.Left, j = y - dest.Top;
            // Doubling keeps the half-pixel centre in whole numbers, in 64 bits so that the
            // product cannot overflow. The largest i is the width less one, which keeps sx below
            // src.width.
            const int32_t sx = static_cast<int32_t>((2 * i + 1) * src.width / (2 * int64_t{dest.Width()}));
            const int32_t syTop = static_cast<int32_t>((2 * j + 1) * src.height / (2 * int64_t{dest.Height()}));
            // syTop counts from the top and the buffer from the bottom: with height 4, syTop 1 is
            // buffer row 2.
            const uint32_t p = src.at(sx, src.height - 1 - syTop);
            // Only the three colour bytes are compared, so the fourth byte of a pixel does not
            // affect transparency.
            if (bitmap.Transparent() && (p & 0xFFFFFF) == key) continue;
            target.at(x, target.height - 1 - y) = p;
        }
    }
}

TEST(StretchDraw, MatchesThePlainRuleOnRandomCases) {
    // A new seed each run; the failure message prints it, and putting it here repeats the failing
    // round.
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 400; ++round) {
        const int32_t tw = pick(1, 40), th = pick(1, 40), sw = pick(1, 30), sh = pick(1, 30);
        PixelBuffer32 srcPx{sw, sh, PixelVector(static_cast<std::size_t>(sw) * sh, 0)};
        // About a quarter of the pixels share one colour, and the bottom-left pixel set below has
        // it too. The automatic transparent colour therefore leaves many holes.
        for (uint32_t& p : srcPx.pixels) p = pick(0, 3) == 0 ? 0x00ABCDEF : static_cast<uint32_t>(pick(0, 0xFFFFFF));
        srcPx.pixels[0] = 0x00ABCDEF;
        auto source = TBitmap::FromPixels(std::move(srcPx));
        source->SetTransparent(pick(0, 1) == 1);
        const int32_t l = pick(-20, 30), t = pick(-20, 30);
        // At least 1 by 1, so the reference never divides by zero.
        const TRect dest{l, t, l + pick(1, 60), t + pick(1, 60)};
        HRGN clip;
        if (pick(0, 1) == 1) {
            std::vector<TPoint> poly(static_cast<std::size_t>(pick(3, 6)));
            for (TPoint& p : poly) p = {pick(-10, 50), pick(-10, 50)};
            // The corners are random, so the sides may cross; ALTERNATE then leaves the doubly
            // enclosed parts out of the region.
            clip = CreatePolygonRgn(poly.data(), static_cast<int>(poly.size()), ALTERNATE);
        }
        PixelBuffer32 background{tw, th, PixelVector(static_cast<std::size_t>(tw) * th, 0)};
        for (uint32_t& p : background.pixels) p = static_cast<uint32_t>(pick(0, 0xFFFFFF));
        // Copied before background is moved into the target, so both start from the same pixels.
        PixelBuffer32 expected = background;
        ReferenceStretch(expected, dest, *source, clip.get());
        auto target = TBitmap::FromPixels(std::move(background));
        target->Canvas().SelectClipRgn(clip.get());
        target->Canvas().StretchDraw(dest, *source);
        ASSERT_EQ(target->Pixels(), expected) << "seed " << seed << " round " << round;
    }
}

TEST(StretchDraw, TopDownImageSurfaceShowsTheSamePicture) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto pic = BitmapFromRows({"ab", "cd"}, kLegend);
    {
        TCanvas canvas(image);
        canvas.StretchDraw({1, 0, 3, 2}, *pic);
    }
    // Image row 0 is the top one and must show the picture's top row, 'a' and 'b', although the
    // bitmap stores that row last.
    EXPECT_EQ(image.pixel(1, 0), 0xFF0000A0u);
    EXPECT_EQ(image.pixel(2, 0), 0xFF0000B0u);
    EXPECT_EQ(image.pixel(1, 1), 0xFF0000C0u);
    EXPECT_EQ(image.pixel(2, 1), 0xFF0000D0u);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
}

TEST(StretchDraw, BitmapOntoItsOwnCanvasReadsTheOldPixels) {
    auto pic = BitmapFromRows({"abcd"}, kLegend);
    // Columns 1 to 3 take source columns 4 / 6 = 0, 12 / 6 = 2 and 20 / 6 = 3, giving 'a', 'c' and
    // 'd'; column 0 lies outside the rectangle and keeps its 'a'.
    pic->Canvas().StretchDraw({1, 0, 4, 1}, *pic); // 4 into 3
    EXPECT_EQ(RowsOf(*pic, kLegend)[0], "aacd");
}

} // namespace
} // namespace swivex
