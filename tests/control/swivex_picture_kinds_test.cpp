// TSwivex over the real picture kinds, read from files: the control's Transparent flag reaches
// the kinds that take it, and the kinds transparent at all times (icons, metafiles, SVG,
// pictures with alpha) stay transparent, with no rebuild, whatever the control says.
#include <gtest/gtest.h>

#include <string>

#include "control/swivex.h"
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

} // namespace
} // namespace swivex
