// TSwivex over the real picture kinds, read from files: the control's Transparent flag reaches
// the kinds that take it, and the kinds transparent at all times (icons, metafiles, SVG,
// pictures with alpha) stay transparent, with no rebuild, whatever the control says.
#include <gtest/gtest.h>

#include <string>

#include "control/swivex.h"
#include "tests/control/swivex_fixtures.h"
#include "platform/graphics/bitmap.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

std::string PictureFixture(const char* name) { return std::string(SWIVEX_PICTURE_FIXTURES) + "/" + name; }
std::string MetafileFixture(const char* name) { return std::string(SWIVEX_METAFILE_FIXTURES) + "/" + name; }

TEST(SwivexPictureKinds, TransparencyIsTheGraphicsOwnDecision) {
    const struct {
        const char* kind;
        std::string file;
        bool alwaysTransparent;
    } cases[] = {
        {"bitmap", PictureFixture("bmp-24bit.bmp"), false},
        {"JPEG", PictureFixture("jpeg-444.jpg"), false},
        {"PNG without alpha", PictureFixture("png-rgb.png"), false},
        {"icon", PictureFixture("ico-32bit.ico"), true},
        {"metafile", MetafileFixture("shapes.wmf"), true},
        {"PNG with alpha", PictureFixture("png-alpha.png"), true},
        {"SVG", PictureFixture("svg-viewbox.svg"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TSwivex s(nullptr);
        int rotations = 0;
        s.OnRotation = [&rotations](TObject*) { ++rotations; };
        s.SetAngle(30);
        s.Picture().LoadFromFile(c.file); // read with the control's flag clear
        ASSERT_NE(s.Picture().Graphic(), nullptr);
        ASSERT_NE(s.SourceBitmap(), nullptr);
        EXPECT_EQ(s.RotatedBitmap().Transparent(), c.alwaysTransparent);
        for (bool value : {true, false, true}) {
            SCOPED_TRACE(value);
            rotations = 0;
            s.SetTransparent(value);
            const bool shown = c.alwaysTransparent || value;
            EXPECT_EQ(s.Picture().Graphic()->Transparent(), shown);
            EXPECT_EQ(s.SourceBitmap()->Transparent(), shown);
            EXPECT_EQ(s.RotatedBitmap().Transparent(), shown);
            EXPECT_EQ(rotations, c.alwaysTransparent ? 0 : 1); // a kind that takes the flag is rebuilt
        }
    }
}

// A picture with alpha of its own is laid over whatever lies beneath by that alpha, nearest or
// smooth, and whatever the Transparent flag says: its translucent pixels show a blend of the
// picture and the parent's colour, different over white and over black. (Flattened onto the
// control's colour first, as pictures once were, they would look the same over both.)
TEST(SwivexPictureKinds, PicturesWithAlphaShowWhatLiesBeneath) {
    const struct {
        const char* kind;
        std::string file;
    } cases[] = {
        {"icon", PictureFixture("ico-32bit.ico")},
        {"PNG with alpha", PictureFixture("png-alpha.png")},
        {"SVG", PictureFixture("svg-viewbox.svg")},
    };
    for (const auto& c : cases) {
        for (bool smooth : {false, true}) {
            for (bool transparent : {false, true}) {
                SCOPED_TRACE(std::string(c.kind) + (smooth ? ", smooth" : ", nearest") +
                             (transparent ? ", Transparent" : ""));
                test::Surface parent(120, 120);
                auto* s = new TSwivex(&parent);
                s->SetParent(&parent);
                s->SetAutoSize(false);
                s->SetBounds(0, 0, 120, 120);
                s->SetColor(0x563412); // once the flattening colour: it must not show
                s->SetTransparent(transparent);
                s->SetSmooth(smooth);
                s->SetAngle(30);
                s->SetStretch(true);
                s->SetProportional(true);
                s->Picture().LoadFromFile(c.file);
                const auto overWhite = parent.Paint(clWhite), overBlack = parent.Paint(clBlack);
                int blends = 0, red = 0;
                for (int32_t y = 0; y < 120; ++y) {
                    for (int32_t x = 0; x < 120; ++x) {
                        const uint32_t w = overWhite->Pixels().at(x, y) & 0xFFFFFF;
                        const uint32_t b = overBlack->Pixels().at(x, y) & 0xFFFFFF;
                        blends += w != b && w != 0xFFFFFF && b != 0;
                        red += w == 0x123456 && b == 0x123456;
                    }
                }
                EXPECT_GT(blends, 0) << "translucent pixels blend with what lies beneath";
                EXPECT_EQ(red, 0) << "the control's colour shows nowhere";
            }
        }
    }
}

} // namespace
} // namespace swivex
