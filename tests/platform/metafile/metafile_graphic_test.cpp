// TMetafile as a graphic: its size, its fixed transparency, all-or-nothing loading, the
// original bytes saved, and drawing onto a bitmap's canvas that keeps what it does not cover.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/platform/metafile/metafile_builder.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/metafile/metafile.h"

namespace swivex {
namespace {

// A file that cannot be opened gives an empty vector and no error, so a missing fixture shows up
// only in the checks that follow.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(SWIVEX_METAFILE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 20 x 20: a black square from (5, 5) to (15, 15), no outline.
std::vector<uint8_t> Square() {
    // The top bit of a selected handle marks a stock object instead of a table index: 4 is the
    // black brush and 8 the null pen, so nothing has to be created first.
    return test::EmfBuilder(20, 20)
        .Record(37, {static_cast<int32_t>(0x80000004)})
        .Record(37, {static_cast<int32_t>(0x80000008)})
        .Record(43, {5, 5, 15, 15})
        .Finish();
}

TEST(MetafileGraphicTest, SizeKindAndTheOriginalBytes) {
    const auto bytes = ReadFixture("shapes.emf");
    TMetafile metafile;
    EXPECT_TRUE(metafile.Empty());
    EXPECT_EQ(metafile.Width(), 0);
    metafile.LoadFromStream(bytes);
    EXPECT_FALSE(metafile.Empty());
    EXPECT_TRUE(metafile.Enhanced());
    EXPECT_EQ(metafile.Width(), 298);
    EXPECT_EQ(metafile.Height(), 218);
    EXPECT_EQ(metafile.SaveToStream(), bytes);
    EXPECT_STREQ(metafile.ClassName(), "TMetafile");
    const auto copy = metafile.Clone();
    EXPECT_EQ(copy->SaveToStream(), bytes);
    EXPECT_EQ(copy->Width(), 298);

    // The same object now takes a file of the other kind, so kind and size must both be replaced,
    // not kept from the EMF.
    metafile.LoadFromStream(ReadFixture("text.wmf"));
    EXPECT_FALSE(metafile.Enhanced());
    EXPECT_EQ(metafile.Width(), 303);
}

TEST(MetafileGraphicTest, AlwaysTransparentAndAssignmentsChangeNothing) {
    TMetafile metafile;
    int changes = 0;
    metafile.OnChange = [&](TObject*) { ++changes; };
    EXPECT_TRUE(metafile.Transparent());
    metafile.SetTransparent(false);
    EXPECT_TRUE(metafile.Transparent());
    EXPECT_EQ(changes, 0);
    // The count was still 0 after SetTransparent, so the 1 expected next comes from this load
    // alone.
    metafile.LoadFromStream(Square());
    EXPECT_EQ(changes, 1);
}

TEST(MetafileGraphicTest, ABadFileLeavesThePreviousPicture) {
    TMetafile metafile;
    metafile.LoadFromStream(Square());
    int changes = 0;
    // Attached after the good load, so the count covers only the failed one.
    metafile.OnChange = [&](TObject*) { ++changes; };
    auto broken = Square();
    // The end record takes 20 bytes, so cutting 30 also removes the last 10 of the rectangle's 24.
    broken.resize(broken.size() - 30); // cut inside a record
    try {
        metafile.LoadFromStream(broken);
        // FAIL leaves the test at once, so the checks below run only after the load was refused.
        FAIL() << "loaded a cut file";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Metafile is not valid");
    }
    EXPECT_EQ(metafile.SaveToStream(), Square());
    EXPECT_EQ(metafile.Width(), 20);
    EXPECT_EQ(changes, 0);
}

TEST(MetafileGraphicTest, DrawCoversOnlyThePictureAndStretchesSharply) {
    TMetafile metafile;
    metafile.LoadFromStream(Square());
    TBitmap bitmap;
    // Nothing else paints the background, so lime found outside the square means the metafile left
    // those pixels alone.
    bitmap.Canvas().Brush().SetColor(clLime);
    bitmap.SetSize(60, 40);
    bitmap.Canvas().Draw(0, 0, metafile); // own size
    // The right and bottom edges are exclusive: the square covers 5 to 14, so 15 is background
    // again.
    EXPECT_EQ(bitmap.Canvas().Pixel(4, 10), clLime);
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 10), clBlack);
    EXPECT_EQ(bitmap.Canvas().Pixel(14, 14), clBlack);
    EXPECT_EQ(bitmap.Canvas().Pixel(15, 14), clLime);
    bitmap.Canvas().StretchDraw({20, 0, 60, 40}, metafile); // twice the size
    // Twice the size and moved by 20, the square's left edge is at 20 + 2 * 5 = 30 and its right
    // edge at 20 + 2 * 15 = 50. Downwards it covers 10 to 29.
    EXPECT_EQ(bitmap.Canvas().Pixel(29, 20), clLime);
    EXPECT_EQ(bitmap.Canvas().Pixel(30, 20), clBlack);
    EXPECT_EQ(bitmap.Canvas().Pixel(49, 29), clBlack);
    EXPECT_EQ(bitmap.Canvas().Pixel(50, 29), clLime);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const TColor c = bitmap.Canvas().Pixel(x, y);
            // A smoothed edge would give a mixture of the two colours. ASSERT stops at the first
            // such pixel instead of reporting up to 2400.
            ASSERT_TRUE(c == clLime || c == clBlack) << x << ", " << y; // nothing blended
        }
    }
}

} // namespace
} // namespace swivex
