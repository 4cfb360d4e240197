// What TSwivex paints must be, pixel for pixel, what stretching its whole turned bitmap into the
// destination rectangle paints (transparently, or only its pixels that sample the picture), on whole parent
// surfaces: seeded random pictures, angles, flags, positions, sizes and clips, changed step by
// step so that kept results are reused and dropped. Set SWIVEX_SEED to replay a failing seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/control/swivex_fixtures.h"
#include "tests/core/random_cases.h"
#include "tests/core/reference_rotation.h"

namespace swivex::test {
namespace {

// A parent whose surface is painted over a given background, within a given clip.
class Parent : public TWinControl {
public:
    Parent(int32_t w, int32_t h) : TWinControl(nullptr) { SetBounds(0, 0, w, h); }
    void InvalidateRect(const TRect&) override {}
};

// Pixels from a few colours, so that a transparent picture also has see-through pixels inside.
std::unique_ptr<TBitmap> RandomPicture(std::mt19937_64& rng) {
    const bool large = rng() % 4 == 0;
    PixelBuffer32 px;
    px.width = Between(rng, 1, large ? 260 : 40);
    px.height = Between(rng, 1, large ? 260 : 40);
    px.pixels.resize(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height));
    const uint32_t palette[] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, static_cast<uint32_t>(rng())};
    for (uint32_t& p : px.pixels) {
        p = palette[rng() % 4];
    }
    return TBitmap::FromPixels(std::move(px));
}

long double RandomAngle(std::mt19937_64& rng) {
    std::uniform_real_distribution<long double> unit(-1, 1);
    const long double k = static_cast<long double>(Between(rng, -6, 6));
    switch (rng() % 5) {
    case 0: return k * 90; // exact and mended quarter turns
    case 1: return k * 45;
    case 2: return k * 90 + unit(rng) * 1e-9L;
    default: return unit(rng) * 400;
    }
}

void RandomBounds(std::mt19937_64& rng, TSwivex& s, const Parent& parent) {
    // Partly outside the parent on any side now and then.
    s.SetBounds(Between(rng, -40, parent.Width()), Between(rng, -40, parent.Height()), Between(rng, 0, 160),
                Between(rng, 0, 160));
}

// The turned bitmap of an opaque picture with every pixel that does not sample the picture
// keyed out, by a colour the picture does not hold.
std::unique_ptr<TBitmap> OnlyThePicture(const TSwivex& s) {
    auto only = std::make_unique<TBitmap>(s.RotatedBitmap());
    const PixelBuffer32 inside = reference::TurnedInside(s.SourceBitmap()->Width(), s.SourceBitmap()->Height(), s.Angle());
    PixelBuffer32 px = only->Pixels();
    uint32_t key = 0x00123456u;
    auto held = [&](uint32_t k) {
        return std::any_of(px.pixels.begin(), px.pixels.end(), [&](uint32_t p) { return (p & 0xFFFFFF) == k; });
    };
    while (held(key)) {
        key = (key * 7 + 1) & 0xFFFFFF;
    }
    for (std::size_t i = 0; i < px.pixels.size(); ++i) {
        if (inside.pixels[i] == 0) {
            px.pixels[i] = key;
        }
    }
    only = TBitmap::FromPixels(std::move(px));
    only->SetTransparentColor(static_cast<TColor>(key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF));
    only->SetTransparent(true);
    return only;
}

// The full path: the platform's way of painting a child, replayed by hand, with the whole
// turned bitmap stretched into the destination rectangle.
void PaintTheFullWay(TSwivex& s, TCanvas& canvas, const TRect& clipRect) {
    const TRect bounds = s.BoundsRect();
    const TRect clip = bounds.Intersected(clipRect);
    const TBitmap& turned = s.RotatedBitmap();
    if (clip.Empty() || turned.Empty()) {
        return;
    }
    TSavedDC saved(canvas);
    canvas.IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
    canvas.OffsetWindowOrigin(-bounds.Left, -bounds.Top);
    canvas.StretchDraw(s.GetDestRect(), turned.Transparent() ? turned : *OnlyThePicture(s));
}

// Both ways onto copies of one background within one dirty area; true when every pixel agrees.
bool BothWaysAgree(std::mt19937_64& rng, Parent& parent, TSwivex& s, std::string& where) {
    auto background = TBitmap::FromPixels([&] {
        PixelBuffer32 px;
        px.width = parent.Width();
        px.height = parent.Height();
        px.pixels.assign(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height), 0x00808080u);
        return px;
    }());
    // Now and then only a part of the surface is repainted, as for a window's dirty rectangle.
    TRect dirty = parent.ClientRect();
    if (rng() % 3 == 0) {
        const int32_t l = Between(rng, 0, parent.Width()), t = Between(rng, 0, parent.Height());
        dirty = {l, t, Between(rng, l, parent.Width()), Between(rng, t, parent.Height())};
    }
    const std::unique_ptr<TRegion> dirtyRegion = std::make_unique<TRegion>(TRegion::FromRect(dirty));
    TBitmap full(*background), shown(*background), again(*background);
    full.Canvas().SetSystemClip(dirtyRegion.get());
    shown.Canvas().SetSystemClip(dirtyRegion.get());
    again.Canvas().SetSystemClip(dirtyRegion.get());
    PaintTheFullWay(s, full.Canvas(), dirty);
    parent.PaintControls(shown.Canvas(), dirty);
    parent.PaintControls(again.Canvas(), dirty); // a repaint without a change: the kept result
    for (int32_t y = 0; y < parent.Height(); ++y) {
        for (int32_t x = 0; x < parent.Width(); ++x) {
            const TColor want = full.Canvas().Pixel(x, y);
            if (shown.Canvas().Pixel(x, y) != want || again.Canvas().Pixel(x, y) != want) {
                where = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return false;
            }
        }
    }
    return true;
}

std::string Describe(const TSwivex& s, const Parent& parent) {
    const TGraphic* g = s.Picture().Graphic();
    return "parent " + std::to_string(parent.Width()) + " x " + std::to_string(parent.Height()) + ", control (" +
           std::to_string(s.Left()) + ", " + std::to_string(s.Top()) + ") " + std::to_string(s.Width()) + " x " +
           std::to_string(s.Height()) + ", picture " + (g ? std::to_string(g->Width()) + " x " + std::to_string(g->Height()) : "none") +
           ", angle " + std::to_string(static_cast<double>(s.Angle())) + ", stretch " + std::to_string(s.Stretch()) +
           " proportional " + std::to_string(s.Proportional()) + " center " + std::to_string(s.Center()) + " unique " +
           std::to_string(s.UniqueSize()) + " transparent " + std::to_string(s.Transparent());
}

TEST(SwivexPaint, PaintsWhatTheWholeTurnedBitmapStretchedPaints) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    int failures = 0;
    for (int i = 0; i < 250 && failures < 3; ++i) {
        Parent parent(Between(rng, 1, 150), Between(rng, 1, 150));
        auto* s = new TSwivex(&parent);
        s->SetParent(&parent);
        RandomBounds(rng, *s, parent);
        s->SetStretch(rng() % 2);
        s->SetProportional(rng() % 2);
        s->SetCenter(rng() % 2);
        s->SetUniqueSize(rng() % 2);
        s->SetTransparent(rng() % 2);
        s->SetAngle(RandomAngle(rng));
        if (rng() % 8 == 0) {
            ShowGraphic(*s, StandInGraphic("TJPEGImage", Between(rng, 1, 90), Between(rng, 1, 90), clRed));
        } else {
            ShowGraphic(*s, *RandomPicture(rng));
        }
        for (int step = 0; step < 6 && failures < 3; ++step) {
            std::string where;
            if (!BothWaysAgree(rng, parent, *s, where)) {
                ++failures;
                ADD_FAILURE() << "case " << i << ", step " << step << ": " << where << " differs; "
                              << Describe(*s, parent);
            }
            switch (rng() % 6) {
            case 0: s->SetAngle(s->Angle() + RandomAngle(rng)); break;
            case 1: RandomBounds(rng, *s, parent); break;
            case 2: s->SetBounds(s->Left() + Between(rng, -20, 20), s->Top() + Between(rng, -20, 20), s->Width(), s->Height()); break;
            case 3:
                switch (rng() % 4) {
                case 0: s->SetStretch(!s->Stretch()); break;
                case 1: s->SetProportional(!s->Proportional()); break;
                case 2: s->SetCenter(!s->Center()); break;
                default: s->SetUniqueSize(!s->UniqueSize()); break;
                }
                break;
            case 4: s->SetTransparent(!s->Transparent()); break;
            default: ShowGraphic(*s, *RandomPicture(rng)); break;
            }
        }
    }
}

} // namespace
} // namespace swivex::test
