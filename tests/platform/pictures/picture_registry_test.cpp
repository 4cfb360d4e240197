// The picture container opens .wmf and .emf files as TMetafile through the format registry.
#include <gtest/gtest.h>

#include "platform/pictures/picture.h"

namespace swivex {
namespace {

TEST(MetafileRegistryTest, PictureFilesOpenAsMetafiles) {
    struct Case {
        const char* file;
        int32_t width, height;
    };
    for (const Case& c : {Case{"shapes.emf", 298, 218}, Case{"shapes.wmf", 298, 218}, Case{"text.wmf", 303, 103}}) {
        TPicture picture;
        picture.LoadFromFile(std::string(SWIVEX_METAFILE_FIXTURES) + "/" + c.file);
        ASSERT_NE(picture.Graphic(), nullptr) << c.file;
        EXPECT_STREQ(picture.Graphic()->ClassName(), "TMetafile") << c.file;
        EXPECT_EQ(picture.Graphic()->Width(), c.width) << c.file;
        EXPECT_EQ(picture.Graphic()->Height(), c.height) << c.file;
        EXPECT_TRUE(picture.Graphic()->Transparent()) << c.file;
    }
}

} // namespace
} // namespace swivex
