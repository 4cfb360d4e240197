// TSwivex painted on a surface of device pixel ratio d (1, 1.25, 1.5, 2, 3): the turned
// picture and its outline are computed straight at device size by the exact rule, so the
// picture is as sharp as the screen and meets its clip without seam or gap.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/control/device_ratio_fixtures.h"
#include "tests/control/swivex_fixtures.h"

namespace swivex::test {
namespace {

constexpr double kRatios[] = {1.0, 1.25, 1.5, 2.0, 3.0};

// Every pixel differs from its neighbours, so a pixel taken from the wrong place shows; the
// fill (bottom-left) colour recurs inside, so a transparent picture loses those too.
std::unique_ptr<TBitmap> Pattern(int32_t w, int32_t h) {
    PixelBuffer32 px;
    px.width = w;
    px.height = h;
    px.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const bool key = (x == 0 && y == h - 1) || (x % 7 == 3 && y % 5 == 2);
            px.at(x, h - 1 - y) = key ? 0x203040u : static_cast<uint32_t>(((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 29) & 0xFF) << 8 | ((x * y + 91) & 0xFF));
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

struct Case {
    const char* name;
    int32_t pictureWidth, pictureHeight, width, height;
    long double angle;
    bool stretch, transparent;
};

constexpr Case kCases[] = {
    {"opaque turned", 60, 40, 150, 150, 30, false, false},
    {"transparent turned", 60, 40, 150, 150, 30, false, true},
    {"odd sizes, fractional angle", 33, 47, 81, 77, -73.25L, false, false},
    {"stretched up", 20, 14, 201, 161, 45, true, false},
    {"stretched down, transparent", 120, 90, 61, 51, 200, true, true},
    {"quarter turn", 41, 30, 70, 70, 90, false, false},
};

TEST(SwivexAtRatio, PaintsTheExactRuleAtDeviceSize) {
    for (const double d : kRatios) {
        for (const Case& c : kCases) {
            Surface parent(c.width, c.height);
            TSwivex s(nullptr);
            s.SetParent(&parent);
            s.SetBounds(0, 0, c.width, c.height);
            const auto bitmap = Pattern(c.pictureWidth, c.pictureHeight);
            ShowGraphic(s, *bitmap);
            s.SetStretch(c.stretch);
            s.SetTransparent(c.transparent);
            s.SetAngle(c.angle);
            const QImage painted = PaintAtRatio(parent, d).convertToFormat(QImage::Format_RGB32);
            const QImage expected = ExpectedDevicePixels(s, d);
            ASSERT_EQ(painted.size(), expected.size()) << c.name << " at " << d;
            bool same = true;
            for (int y = 0; y < painted.height() && same; ++y) {
                for (int x = 0; x < painted.width() && same; ++x) {
                    same = (painted.pixel(x, y) & 0xFFFFFFu) == (expected.pixel(x, y) & 0xFFFFFFu);
                    EXPECT_TRUE(same) << c.name << " at ratio " << d << ": pixel " << x << "," << y;
                }
            }
            s.SetParent(nullptr);
        }
    }
}

// Nearest, a picture shown at its own size at ratio 2 or 3: made at device resolution, its rim
// and its pixels' edges step in single device pixels, where the logical turn enlarged would
// make every aligned d x d block one colour.
TEST(SwivexAtRatio, NearestStepsInSingleDevicePixels) {
    for (const int d : {2, 3}) {
        for (const bool transparent : {false, true}) {
            Surface parent(150, 150);
            TSwivex s(nullptr);
            s.SetParent(&parent);
            s.SetBounds(0, 0, 150, 150);
            const auto bitmap = Pattern(60, 40);
            ShowGraphic(s, *bitmap);
            s.SetTransparent(transparent);
            s.SetAngle(30);
            const QImage painted = PaintAtRatio(parent, d).convertToFormat(QImage::Format_RGB32);
            int mixed = 0, blocks = 0;
            for (int y = 0; y + d <= painted.height(); y += d) {
                for (int x = 0; x + d <= painted.width(); x += d) {
                    bool uniform = true;
                    for (int j = 0; j < d; ++j) {
                        for (int i = 0; i < d; ++i) uniform = uniform && painted.pixel(x + i, y + j) == painted.pixel(x, y);
                    }
                    mixed += !uniform;
                    ++blocks;
                }
            }
            // A turned picture's pixel edges cross most blocks that it covers (about 60 x 40 x 1.15 of them).
            EXPECT_GT(mixed, 1500) << "ratio " << d << (transparent ? ", transparent" : "") << ": " << mixed << " of "
                                   << blocks << " blocks mixed";
            s.SetParent(nullptr);
        }
    }
}

// Between an opaque picture and its clip there is neither a seam of fill colour nor a gap of
// background: for a one-colour picture whose fill is another colour, every device pixel well
// inside the ideal turned rectangle shows the picture and every one well outside shows the
// background. Right at the edge the exact rule itself may show a fill pixel (it does at
// ratio 1), so the edge band is left out.
TEST(SwivexAtRatio, OutlineMeetsThePictureWithoutSeamOrGap) {
    constexpr int32_t kW = 70, kH = 44, kSide = 131;
    constexpr TColor kPicture = 0x2020C0, kFill = 0x20C020;
    for (const double d : kRatios) {
        for (const long double angle : {17.0L, 30.0L, 45.0L, 133.5L, -71.0L}) {
            Surface parent(kSide, kSide);
            TSwivex s(nullptr);
            s.SetParent(&parent);
            s.SetBounds(0, 0, kSide, kSide);
            auto bitmap = SolidBitmap(kW, kH, kPicture);
            bitmap->SetTransparentColor(kFill);
            ShowGraphic(s, *bitmap);
            s.SetAngle(angle);
            const QImage shown = PaintAtRatio(parent, d).convertToFormat(QImage::Format_RGB32);
            // The ideal rectangle: centred in the destination rectangle, sides scaled like it.
            const TRect dest = RatioRect(s.GetDestRect(), d);
            const double sx = double(dest.Width()) / s.RotatedBitmap().Width();
            const double sy = double(dest.Height()) / s.RotatedBitmap().Height();
            const double cx = (dest.Left + dest.Right) / 2.0, cy = (dest.Top + dest.Bottom) / 2.0;
            const double a = static_cast<double>(angle) * M_PI / 180.0;
            const uint32_t picture = PixelFromColor(kPicture), fill = PixelFromColor(kFill);
            int inside = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    // The pixel's centre in the picture's own axes, in picture pixels.
                    const double u = (x + 0.5 - cx) / sx, v = (y + 0.5 - cy) / sy;
                    const double pu = u * std::cos(a) - v * std::sin(a), pv = u * std::sin(a) + v * std::cos(a);
                    const double margin = std::fmax(std::fabs(pu) - kW / 2.0, std::fabs(pv) - kH / 2.0);
                    const uint32_t p = shown.pixel(x, y) & 0xFFFFFFu;
                    const auto where = [&] { return testing::Message() << x << "," << y << " angle " << double(angle) << " ratio " << d; };
                    // Two picture pixels of slack: the turn and the outline round to whole pixels.
                    if (std::fabs(margin) <= 2) continue;
                    ASSERT_NE(p, fill) << "fill shows at " << where();
                    if (margin < -2) {
                        ++inside;
                        ASSERT_EQ(p, picture) << "gap at " << where();
                    } else if (margin > 2) {
                        ASSERT_EQ(p, 0xFFFFFFu) << "picture outside at " << where();
                    }
                }
            }
            EXPECT_GT(inside, kW * kH * d * d / 2) << "ratio " << d;
            s.SetParent(nullptr);
        }
    }
}

} // namespace
} // namespace swivex::test
