// CropCorners: the control shows only the crop of its turned picture (the largest upright
// rectangle inside it with the picture's proportions), placed as the whole turn would be, by
// nearest pixel and smooth, at every device pixel ratio; stored only when on.
#include <gtest/gtest.h>

#include <string>

#include "core/crop.h"
#include "core/placement.h"
#include "core/smooth_turn.h"
#include "platform/components/stored_description.h"
#include "tests/control/device_ratio_fixtures.h"
#include "tests/control/swivex_fixtures.h"

namespace swivex::test {
namespace {

// Every pixel differs from its neighbours and none is white, the parent's colour, nor the
// fill (bottom-left) colour except that one pixel: a pixel from the wrong place, a corner or
// the background shows.
std::unique_ptr<TBitmap> Pattern(int32_t w, int32_t h) {
    PixelBuffer32 px;
    px.width = w;
    px.height = h;
    px.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            px.at(x, h - 1 - y) = x == 0 && y == h - 1 ? 0x00FF00u
                                                       : static_cast<uint32_t>(((x * 37 + y * 11) & 0x7F) << 16 |
                                                                               ((x * 5 + y * 29) & 0x7F) << 8 | 0x80);
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

// What a cropped control shows at ratio d, worked out plainly: the reference turn's crop,
// stretched by nearest pixel into the destination rectangle at device size, over white.
QImage ExpectedCrop(TSwivex& s, double d) {
    QImage image(RatioEdge(s.Width(), d), RatioEdge(s.Height(), d), QImage::Format_RGB32);
    image.fill(Qt::white);
    const TBitmap* source = s.SourceBitmap();
    const TRect crop = CropRect(source->Width(), source->Height(), s.Angle());
    if (crop.Empty()) return image;
    const PixelBuffer32 turned = reference::RotatePixels(source->Pixels(), s.Angle(), 0xDEADBEEFu);
    PixelBuffer32 cropped;
    cropped.width = crop.Width();
    cropped.height = crop.Height();
    cropped.pixels.resize(static_cast<std::size_t>(crop.Width()) * crop.Height());
    for (int32_t y = 0; y < crop.Height(); ++y) {
        for (int32_t x = 0; x < crop.Width(); ++x) {
            cropped.at(x, crop.Height() - 1 - y) = turned.at(crop.Left + x, turned.height - 1 - (crop.Top + y));
        }
    }
    const TRect dest = RatioRect(s.GetDestRect(), d);
    const TRect window = dest.Intersected({0, 0, image.width(), image.height()}).Moved(-dest.Left, -dest.Top);
    const PixelBuffer32 shown = reference::StretchWindow(cropped, dest.Width(), dest.Height(), window);
    // A transparent picture's own pixels of its key colour stay see-through.
    const uint32_t key = FillPixelOf(source->TransparentColor() & ~kPaletteRelative) & 0xFFFFFFu;
    for (int32_t j = 0; j < shown.height; ++j) {
        for (int32_t i = 0; i < shown.width; ++i) {
            const uint32_t p = shown.at(i, shown.height - 1 - j);
            if (!(s.Transparent() && (p & 0xFFFFFFu) == key)) {
                image.setPixel(dest.Left + window.Left + i, dest.Top + window.Top + j, 0xFF000000u | p);
            }
        }
    }
    return image;
}

struct PaintCase {
    const char* name;
    int32_t pictureWidth, pictureHeight, width, height;
    bool stretch, proportional, center, uniqueSize, transparent;
};

constexpr PaintCase kPaintCases[] = {
    {"natural size", 60, 40, 90, 90, false, false, false, false, false},
    {"one scale while turning", 60, 40, 90, 90, false, false, false, true, false},
    {"stretched, proportional, centred", 60, 40, 151, 97, true, true, true, false, false},
    {"enlarged, transparent", 13, 21, 120, 160, true, false, false, false, true},
    {"shrunk proportionally", 300, 120, 70, 70, false, true, true, false, false},
    {"square", 31, 31, 64, 64, true, true, false, true, false},
};

int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return n;
}

// At every angle, every pixel of the destination rectangle is the picture's, and nothing else
// of the turn shows: the corners (fill) never, the parent only outside the rectangle.
TEST(SwivexCrop, PaintsOnlyTheCropAtEveryRatio) {
    for (const double d : {1.0, 1.5, 2.0}) {
        for (const PaintCase& c : kPaintCases) {
            for (int tenths = 0; tenths < 3600; tenths += d == 1.0 ? 37 : 173) {
                const long double angle = tenths / 10.0L;
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tenths / 10.0) + ", ratio " +
                             std::to_string(d));
                Surface parent(c.width, c.height);
                TSwivex s(nullptr);
                s.SetParent(&parent);
                s.SetBounds(0, 0, c.width, c.height);
                const auto bitmap = Pattern(c.pictureWidth, c.pictureHeight);
                ShowGraphic(s, *bitmap);
                s.SetStretch(c.stretch);
                s.SetProportional(c.proportional);
                s.SetCenter(c.center);
                s.SetUniqueSize(c.uniqueSize);
                s.SetTransparent(c.transparent);
                s.SetCropCorners(true);
                s.SetAngle(angle);
                const QImage painted = PaintAtRatio(parent, d).convertToFormat(QImage::Format_RGB32);
                const QImage expected = ExpectedCrop(s, d);
                ASSERT_EQ(DifferentPixels(painted, expected), 0);
            }
        }
    }
}

// Small pictures (square, wide, tall, tiny) at every tenth of a degree, enlarged so that a
// pixel from beyond the picture would show.
TEST(SwivexCrop, PaintsOnlyTheCropOfSmallPicturesAtEveryTenthOfADegree) {
    const struct {
        int32_t width, height;
    } sizes[] = {{8, 8}, {12, 5}, {5, 12}, {2, 2}};
    for (const auto& size : sizes) {
        Surface parent(36, 36);
        TSwivex s(nullptr);
        s.SetParent(&parent);
        s.SetBounds(0, 0, 36, 36);
        const auto bitmap = Pattern(size.width, size.height);
        ShowGraphic(s, *bitmap);
        s.SetStretch(true);
        s.SetProportional(true);
        s.SetCenter(true);
        s.SetCropCorners(true);
        int failures = 0;
        for (int tenths = 0; tenths < 3600 && failures < 5; ++tenths) {
            s.SetAngle(tenths / 10.0L);
            const int differ = DifferentPixels(PaintAtRatio(parent, 1.0).convertToFormat(QImage::Format_RGB32),
                                               ExpectedCrop(s, 1.0));
            if (differ != 0) {
                ADD_FAILURE() << size.width << " x " << size.height << " at " << tenths / 10.0 << ": " << differ
                              << " pixels differ";
                ++failures;
            }
        }
    }
}

// The crop takes the turned picture's place in the placement: the destination rectangle of a
// turned picture of the crop's size.
TEST(SwivexCrop, IsPlacedAsATurnOfItsSize) {
    for (const PaintCase& c : kPaintCases) {
        SCOPED_TRACE(c.name);
        TSwivex s(nullptr);
        s.SetBounds(0, 0, c.width, c.height);
        ShowGraphic(s, *Pattern(c.pictureWidth, c.pictureHeight));
        s.SetStretch(c.stretch);
        s.SetProportional(c.proportional);
        s.SetCenter(c.center);
        s.SetUniqueSize(c.uniqueSize);
        s.SetAngle(21.5L);
        s.SetCropCorners(true);
        const TRect crop = CropRect(c.pictureWidth, c.pictureHeight, 21.5L);
        EXPECT_EQ(s.ShownPart(), crop);
        DestRectInput in;
        in.flags = {c.stretch, c.proportional, c.center, c.uniqueSize};
        in.diagonalSize = s.DiagonalSize();
        in.turnedWidth = crop.Width();
        in.turnedHeight = crop.Height();
        in.clientWidth = c.width;
        in.clientHeight = c.height;
        EXPECT_EQ(s.GetDestRect(), ComputeDestRect(in));
    }
}

// Smooth, the crop is opaque to its edge: the smooth turn of the crop, no rim blended with the
// parent's white.
TEST(SwivexCrop, SmoothPaintsTheCropWithoutARim) {
    for (const long double angle : {3.5L, 30.0L, 45.0L, 118.2L, 271.0L}) {
        SCOPED_TRACE(std::to_string(static_cast<double>(angle)));
        Surface parent(150, 110);
        TSwivex s(nullptr);
        s.SetParent(&parent);
        s.SetBounds(0, 0, 150, 110);
        const auto bitmap = Pattern(200, 90);
        ShowGraphic(s, *bitmap);
        s.SetStretch(true);
        s.SetProportional(true);
        s.SetCenter(true);
        s.SetSmooth(true);
        s.SetCropCorners(true);
        s.SetAngle(angle);
        const QImage painted = PaintAtRatio(parent, 1.0).convertToFormat(QImage::Format_RGB32);
        const TRect dest = s.GetDestRect();
        const PixelBuffer32& px = bitmap->Pixels();
        const SmoothPicture sp{&px, PictureAlpha::Opaque, 0};
        const SmoothPyramid pyramid(sp);
        const PixelBuffer32 turned = RotateStretchedSmooth(
            sp, pyramid, angle, {dest.Width(), dest.Height(), {0, 0, dest.Width(), dest.Height()}, s.ShownPart()});
        int differ = 0;
        for (int32_t y = 0; y < painted.height(); ++y) {
            for (int32_t x = 0; x < painted.width(); ++x) {
                const bool inDest = x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom;
                const uint32_t want =
                    inDest ? turned.at(x - dest.Left, dest.Bottom - 1 - y) : 0xFFFFFFFFu; // opaque, so laid as it is
                differ += painted.pixel(x, y) != want;
            }
        }
        EXPECT_EQ(differ, 0);
        for (const uint32_t p : turned.pixels) {
            ASSERT_EQ(p >> 24, 0xFFu);
        }
    }
}

TEST(SwivexCrop, SwitchingRepaintsAndResizesButNeverRotates) {
    Surface parent(300, 300);
    TSwivex* s = new TSwivex(&parent);
    s->SetParent(&parent);
    ShowGraphic(*s, *Pattern(80, 40));
    s->SetAngle(30);
    s->SetUniqueSize(false);
    s->SetAutoSize(true);
    int rotations = 0;
    s->OnRotation = [&](TObject*) { ++rotations; };
    const RotatedSize turned = s->TurnedSize();
    EXPECT_EQ(s->Width(), turned.width);

    parent.invalidated.clear();
    s->SetCropCorners(true);
    const TRect crop = CropRect(80, 40, 30);
    EXPECT_EQ(s->ShownPart(), crop);
    EXPECT_EQ(s->Width(), crop.Width());
    EXPECT_EQ(s->Height(), crop.Height());
    EXPECT_EQ(s->PreferredSize(), (TSize{crop.Width(), crop.Height()}));
    EXPECT_FALSE(parent.invalidated.empty());
    EXPECT_EQ(s->CacheValid(), 0);

    parent.invalidated.clear();
    s->SetCropCorners(true); // the same value: nothing
    EXPECT_TRUE(parent.invalidated.empty());

    s->SetAngle(45); // the crop follows the angle
    EXPECT_EQ(s->ShownPart(), CropRect(80, 40, 45));
    EXPECT_EQ(s->Width(), CropRect(80, 40, 45).Width());

    s->SetCropCorners(false);
    EXPECT_EQ(s->ShownPart(), (TRect{0, 0, s->TurnedSize().width, s->TurnedSize().height}));
    EXPECT_EQ(s->Width(), s->TurnedSize().width);
    EXPECT_EQ(rotations, 1); // the turn to 45 alone
}

TEST(SwivexCrop, WithoutAPictureShowsNothingAndKeepsTheFlagForTheNext) {
    TSwivex s(nullptr);
    s.SetCropCorners(true);
    EXPECT_TRUE(s.ShownPart().Empty());
    s.SetAngle(90);
    ShowGraphic(s, *Pattern(40, 20));
    EXPECT_EQ(s.ShownPart(), CropRect(40, 20, 90));
    EXPECT_EQ(s.ShownPart().Width(), 20);
    EXPECT_EQ(s.ShownPart().Height(), 10);
}

// Stored only when on, so descriptions written before it existed read as they did and a control
// without it writes the same text as before.
TEST(SwivexCrop, IsWrittenOnlyWhenOnAndReadBack) {
    RegisterSwivexClass();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        TSwivex s(nullptr);
        s.SetName("Swivex1");
        s.SetCenter(true);
        s.SetProportional(true);
        s.SetCropCorners(on);
        const std::string text = WriteComponent(s);
        const auto crop = text.find("CropCorners = True");
        EXPECT_EQ(crop != std::string::npos, on) << text;
        EXPECT_EQ(text.find("CropCorners = False"), std::string::npos) << text;
        if (on) { // in the list's alphabetical place
            EXPECT_LT(text.find("Center = True"), crop) << text;
            EXPECT_LT(crop, text.find("Proportional = True")) << text;
        }
        auto copy = ReadComponent(text);
        auto* r = dynamic_cast<TSwivex*>(copy.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->CropCorners(), on);
        EXPECT_EQ(WriteComponent(*r), text);
    }
    auto c = ReadComponent("object Swivex1: TSwivex\n  Stretch = True\nend\n");
    EXPECT_FALSE(dynamic_cast<TSwivex*>(c.get())->CropCorners());
}

} // namespace
} // namespace swivex::test
