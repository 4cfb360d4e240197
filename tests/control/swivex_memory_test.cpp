// TSwivex when memory runs out while it paints: the smooth turn's halvings cannot be had, so
// the paint shows the exact nearest turn, throws nothing, and says so once.

#include <gtest/gtest.h>

#include "control/swivex.h"
#include "tests/control/swivex_fixtures.h"
#include "tests/support/failing_new.h"

namespace swivex::test {
namespace {

// A picture whose first halving (400 x 300 pixels, 480 KB) is far above the cap below, on a
// parent whose own pixels (90 x 70, 25 KB) are far under it.
constexpr std::size_t kCapBytes = 128 * 1024;

std::unique_ptr<TBitmap> Stripes(int32_t w, int32_t h) {
    auto b = SolidBitmap(w, h, clNavy);
    for (int32_t x = 0; x < w; x += 3) {
        for (int32_t y = 0; y < h; ++y) {
            b->Canvas().SetPixel(x, y, clYellow);
        }
    }
    return b;
}

bool SamePixels(TBitmap& a, TBitmap& b) {
    for (int32_t y = 0; y < a.Height(); ++y) {
        for (int32_t x = 0; x < a.Width(); ++x) {
            if (a.Canvas().Pixel(x, y) != b.Canvas().Pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(SwivexSmoothMemory, AFailedSmoothPaintShowsTheNearestTurnAndSaysSoOnce) {
    Surface parent(90, 70);
    auto* s = new TSwivex(&parent);
    s->SetParent(&parent);
    s->SetBounds(0, 0, 90, 70);
    s->SetStretch(true);
    ShowGraphic(*s, *Stripes(800, 600));
    s->SetAngle(30);
    const auto nearest = parent.Paint();
    int failures = 0;
    s->OnSmoothFailed = [&](TObject* sender) {
        EXPECT_EQ(sender, s);
        ++failures;
    };
    s->SetSmooth(true);
    {
        FailAllocationsFrom cap(kCapBytes);
        for (int paint = 0; paint < 3; ++paint) {
            std::unique_ptr<TBitmap> shown;
            EXPECT_NO_THROW(shown = parent.Paint()) << "paint " << paint;
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(SamePixels(*shown, *nearest)) << "paint " << paint;
        }
    }
    EXPECT_EQ(failures, 1) << "said once, not at every repaint";
    // Remembered while the picture and the flag stay; switching the flag tries again.
    EXPECT_TRUE(SamePixels(*parent.Paint(), *nearest));
    s->SetSmooth(false);
    s->SetSmooth(true);
    EXPECT_FALSE(SamePixels(*parent.Paint(), *nearest));
    EXPECT_EQ(failures, 1);
    // So does a new picture.
    {
        FailAllocationsFrom cap(kCapBytes);
        parent.Paint();
    }
    ShowGraphic(*s, *Stripes(801, 600));
    {
        FailAllocationsFrom cap(kCapBytes);
        parent.Paint();
    }
    EXPECT_EQ(failures, 2);
}

} // namespace
} // namespace swivex::test
