// What TSwivex paints in smooth mode must be, pixel for pixel, the smooth turn of its picture
// into its destination rectangle laid over what the parent painted: for opaque, colour-keyed
// and translucent pictures, in areas small enough for one thread and large enough for two.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/smooth_turn.h"
#include "platform/graphics/color.h"
#include "tests/control/swivex_fixtures.h"
#include "tests/core/random_cases.h"

namespace swivex::test {
namespace {

TEST(SwivexSmoothPaint, IsTheSmoothTurnLaidOverTheParent) {
    struct Case {
        const char* name;
        int32_t side;   // of the control, square
        int32_t w, h;   // of the picture
        long double angle;
        PictureAlpha alpha;
    };
    const Case cases[] = {
        {"opaque, shrunk, two threads", 320, 700, 500, 30, PictureAlpha::Opaque},
        {"opaque, enlarged, two threads", 300, 40, 30, 7, PictureAlpha::Opaque},
        {"opaque, one thread", 100, 90, 70, -63.5L, PictureAlpha::Opaque},
        {"colour key, two threads", 300, 200, 120, 45, PictureAlpha::ColourKey},
        {"translucent, two threads", 280, 500, 900, 100, PictureAlpha::Straight},
        {"translucent, one thread", 90, 33, 21, 12, PictureAlpha::Straight},
    };
    std::mt19937_64 rng(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer32 px = RandomPicture(rng, c.w, c.h);
        const uint32_t key = 0x00FF00FF;
        for (uint32_t& p : px.pixels) {
            if (c.alpha == PictureAlpha::ColourKey && rng() % 3 == 0) {
                p = key;
            } else if (c.alpha != PictureAlpha::Straight) {
                p &= 0x00FFFFFFu; // a bitmap's fourth byte is carried along, not alpha
            }
        }
        std::unique_ptr<TBitmap> picture = TBitmap::FromPixels(px);
        if (c.alpha == PictureAlpha::Straight) {
            picture->SetAlphaFormat(afDefined);
        }
        if (c.alpha == PictureAlpha::ColourKey) {
            picture->SetTransparentColor(ColorFromPixel(key));
        }

        Surface parent(c.side + 20, c.side + 20);
        auto* s = new TSwivex(&parent);
        s->SetParent(&parent);
        s->SetBounds(10, 10, c.side, c.side);
        s->SetStretch(true);
        s->SetProportional(true);
        s->SetCenter(true);
        s->SetTransparent(c.alpha == PictureAlpha::ColourKey);
        s->SetSmooth(true);
        s->SetAngle(c.angle);
        ShowGraphic(*s, *picture);
        const std::unique_ptr<TBitmap> shown = parent.Paint(clWhite);

        const TRect dest = s->GetDestRect().Moved(10, 10);
        const SmoothPicture sp{&px, c.alpha, key};
        const SmoothPyramid pyramid(sp);
        const PixelBuffer32 turned =
            RotateStretchedSmooth(sp, pyramid, c.angle, {dest.Width(), dest.Height(), {0, 0, dest.Width(), dest.Height()}});
        const std::unique_ptr<TBitmap> white = SolidBitmap(c.side + 20, c.side + 20, clWhite);
        int differ = 0;
        for (int32_t y = 0; y < c.side + 20; ++y) {
            for (int32_t x = 0; x < c.side + 20; ++x) {
                uint32_t want = white->Pixels().at(x, c.side + 19 - y);
                const TRect shownArea = dest.Intersected({10, 10, 10 + c.side, 10 + c.side});
                if (x >= shownArea.Left && x < shownArea.Right && y >= shownArea.Top && y < shownArea.Bottom) {
                    want = Over(turned.at(x - dest.Left, dest.Bottom - 1 - y), want);
                }
                differ += shown->Pixels().at(x, c.side + 19 - y) != want;
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

// Switching what is see-through while smooth (the Transparent flag) makes the halvings again:
// the next paint is a fresh control's, not one averaged with the old rule.
TEST(SwivexSmoothPaint, FollowsTheTransparentFlagWithoutAStaleAverage) {
    std::mt19937_64 rng(9);
    PixelBuffer32 px = RandomPicture(rng, 400, 300);
    for (uint32_t& p : px.pixels) {
        p = rng() % 2 ? 0x00FF00FFu : p & 0x00FFFFFFu;
    }
    const std::unique_ptr<TBitmap> picture = TBitmap::FromPixels(px);
    picture->SetTransparentColor(ColorFromPixel(0x00FF00FFu));
    auto paint = [&](bool switchLater) {
        Surface parent(100, 100);
        auto* s = new TSwivex(&parent);
        s->SetParent(&parent);
        s->SetBounds(0, 0, 100, 100);
        s->SetStretch(true);
        s->SetProportional(true);
        s->SetSmooth(true);
        s->SetAngle(20);
        s->SetTransparent(!switchLater);
        ShowGraphic(*s, *picture);
        if (switchLater) {
            parent.Paint(); // the halvings made with every pixel opaque
            s->SetTransparent(true);
        }
        return parent.Paint();
    };
    EXPECT_EQ(paint(true)->Pixels(), paint(false)->Pixels());
}

} // namespace
} // namespace swivex::test
