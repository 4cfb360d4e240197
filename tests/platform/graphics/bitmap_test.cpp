/*
 * Checks a bitmap's life from empty to saved: sizing, transparent colour, change notification,
 * pixel format conversion and the round trip through a file. Small pictures are written as rows of
 * letters and read back the same way, so a failure shows the picture itself. Format tests compare
 * raw 32-bit pixels instead, because the fourth byte matters there.
 */
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/graphics/test_support.h"
#include "tests/support/pixels.h"

namespace swivex {
namespace {

using test::BitmapFromRows;
using test::RowsOf;

// Values are stored pixels with red in the high colour byte, while a TColor has red in the low
// byte. That is why a clRed brush reads back as 'r', 0xFF0000.
const std::vector<test::Legend> kLegend = {{'r', 0xFF0000}, {'g', 0x00FF00}, {'b', 0x0000FF}, {'w', 0xFFFFFF}, {'k', 0}};

TEST(TBitmap, NewBitmapIsEmpty) {
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(b.TransparentMode(), tmAuto);
    EXPECT_FALSE(b.Transparent());
}

// The size arrives in two steps, and the brush colour must survive the moment when the bitmap is 3
// wide and still 0 high.
TEST(TBitmap, NewPixelsTakeTheBrushColourSetBeforeTheSize) {
    TBitmap b;
    b.Canvas().Brush().SetColor(clRed);
    b.SetWidth(3);
    b.SetHeight(2);
    EXPECT_EQ(RowsOf(b, kLegend), (std::vector<std::string>{"rrr", "rrr"}));
}

// Growing from 2 x 2 to 3 x 3 adds a right column and a bottom row in the current brush colour.
// Shrinking crops from the same two sides.
TEST(TBitmap, ResizingKeepsTheTopLeftPixels) {
    auto b = BitmapFromRows({"rg", "bk"}, kLegend);
    b->Canvas().Brush().SetColor(clWhite);
    b->SetSize(3, 3);
    EXPECT_EQ(RowsOf(*b, kLegend), (std::vector<std::string>{"rgw", "bkw", "www"}));
    b->SetSize(1, 1);
    EXPECT_EQ(RowsOf(*b, kLegend), (std::vector<std::string>{"r"}));
}

TEST(TBitmap, ZeroSizeEmptiesIt) {
    auto b = BitmapFromRows({"rg", "bk"}, kLegend);
    b->SetWidth(0);
    b->SetHeight(0);
    EXPECT_TRUE(b->Empty());
    EXPECT_TRUE(b->Pixels().pixels.empty());
}

TEST(TBitmap, BadSizesAreRefusedBeforeAllocating) {
    TBitmap b;
    EXPECT_THROW(b.SetSize(-1, 5), EInvalidGraphic);
    // This would be 10,000,000,000 pixels, or 40 GB at four bytes each, so the size has to be
    // refused before any memory is requested.
    EXPECT_THROW(b.SetSize(100000, 100000), EPictureTooLarge);
    EXPECT_TRUE(b.Empty()); // nothing changed
    // A 2 x 2 buffer needs four pixels and this one holds three. The mismatch must be caught on
    // entry, or later row access would run past the end.
    PixelBuffer32 wrong{2, 2, PixelVector(3, 0)};
    EXPECT_THROW(TBitmap::FromPixels(std::move(wrong)), EInvalidGraphic);
}

TEST(TBitmap, TransparentColourReadingRule) {
    // Bottom-left pixel is 'g' (0x00FF00 stored, clLime as a colour).
    const struct {
        const char* name;
        TPixelFormat format;
        bool fixed;
        TColor assigned;
        TColor expected;
    } cases[] = {
        {"auto: bottom-left pixel", pf32bit, false, 0, clLime | kPaletteRelative},
        {"auto, 24-bit", pf24bit, false, 0, clLime | kPaletteRelative},
        {"auto, monochrome: white", pf1bit, false, 0, clWhite | kPaletteRelative},
        {"fixed plain colour", pf32bit, true, 0x00123456, 0x00123456 | kPaletteRelative},
        {"fixed on monochrome", pf1bit, true, clRed, clRed | kPaletteRelative},
    };
    for (const auto& c : cases) {
        // Rows are listed from the top, so "gk" is the bottom row and its 'g' is the pixel that
        // the automatic mode reads.
        auto b = BitmapFromRows({"rb", "gk"}, kLegend);
        b->SetPixelFormat(c.format);
        // Assigning a colour is enough to switch the mode to tmFixed; the test never sets the mode
        // itself.
        if (c.fixed) b->SetTransparentColor(c.assigned);
        EXPECT_EQ(b->TransparentColor(), c.expected) << c.name;
        EXPECT_EQ(b->TransparentMode(), c.fixed ? tmFixed : tmAuto) << c.name;
    }
}

// The getter returns the resolved RGB value with the kPaletteRelative bit, not the clBtnFace
// constant that was assigned.
TEST(TBitmap, FixedSystemColourReadsItsCurrentValue) {
    auto b = BitmapFromRows({"r"}, kLegend);
    b->SetTransparentColor(clBtnFace);
    EXPECT_EQ(b->TransparentColor(), ColorToRGB(clBtnFace) | kPaletteRelative);
}

TEST(TBitmap, OnChangeFiresForItsOwnStateChanges) {
    auto b = BitmapFromRows({"rg"}, kLegend);
    int fired = 0;
    TObject* sender = nullptr;
    b->OnChange = [&](TObject* s) { ++fired; sender = s; };
    b->SetTransparent(true);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(sender, b.get());
    b->SetTransparent(true); // unchanged: no notification
    EXPECT_EQ(fired, 1);
    b->SetSize(4, 4);
    b->Canvas().FillRect({0, 0, 1, 1});
    b->SetPixelFormat(pf24bit);
    // One notification came from SetTransparent, then one each from resizing, drawing through the
    // canvas and changing the format: 1 + 3 = 4.
    EXPECT_EQ(fired, 4);
}

// The 16- and 15-bit results show the lost low bits refilled from the high ones. Blue 0x57 keeps
// its top five bits, 10, and comes back as 10 * 8 + 2 = 0x52. Green 0x34 keeps six bits at 16-bit
// and stays 0x34, but with five bits it becomes 6 * 8 + 1 = 0x31. The fourth byte survives only at
// 32 bits.
TEST(TBitmap, PixelFormatConversionKeepsColoursTheFormatHolds) {
    const uint32_t grey = 0x00808080, dark = 0x00404040, odd = 0x00123457;
    const struct {
        TPixelFormat format;
        uint32_t in, out;
    } cases[] = {
        {pf32bit, 0xAB123457u, 0xAB123457u}, {pf24bit, 0xAB123457u, odd},
        {pf1bit, grey, 0x00FFFFFFu},         {pf1bit, dark, 0u},
        {pf16bit, 0x00FFFFFFu, 0x00FFFFFFu}, {pf15bit, 0x00000000u, 0u},
        {pf16bit, odd, 0x00103452u},         {pf15bit, odd, 0x00103152u},
    };
    for (const auto& c : cases) {
        PixelBuffer32 px{1, 1, {c.in}};
        auto b = TBitmap::FromPixels(std::move(px));
        b->SetPixelFormat(c.format);
        EXPECT_EQ(b->Pixels().pixels[0], c.out) << c.format << " " << std::hex << c.in;
        EXPECT_EQ(b->Monochrome(), c.format == pf1bit);
    }
}

// Silver is nearer white, so the fill lands as white at once. Going back to 32 bits does not bring
// silver back, because the stored pixels were already reduced.
TEST(TBitmap, MonochromeStaysBlackAndWhiteWhenDrawnOn) {
    auto b = BitmapFromRows({"kkk", "kkk"}, kLegend);
    b->SetPixelFormat(pf1bit);
    b->Canvas().Brush().SetColor(clSilver);
    b->Canvas().FillRect({0, 0, 2, 1});
    EXPECT_EQ(RowsOf(*b, kLegend), (std::vector<std::string>{"wwk", "kkk"}));
    b->SetPixelFormat(pf32bit);
    EXPECT_FALSE(b->Monochrome());
    EXPECT_EQ(RowsOf(*b, kLegend), (std::vector<std::string>{"wwk", "kkk"}));
}

TEST(TBitmap, CloneAndSaveKeepThePixels) {
    auto b = BitmapFromRows({"rg", "bk"}, kLegend);
    b->SetTransparent(true);
    auto copy = b->Clone();
    ASSERT_STREQ(copy->ClassName(), "TBitmap");
    EXPECT_EQ(static_cast<TBitmap&>(*copy).Pixels(), b->Pixels());
    EXPECT_TRUE(copy->Transparent());
    const auto file = b->SaveToStream();
    // 54 bytes are the 14-byte file header and the 40-byte info header; 16 bytes are four pixels
    // of four bytes.
    ASSERT_EQ(file.size(), 54u + 16u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[28], 32); // bits per pixel
}

// Plain colours, as a 4- or 8-bit file holds them, and colours with a fourth byte set.
const PixelVector kPlain = {0x000000u, 0xFFFFFFu, 0x123457u, 0xFF8000u, 0x00FF00u, 0x0000FFu};
// White and black each appear with the fourth byte at 0xFF and at 0, so dropping that byte would
// make distinct pixels equal.
const PixelVector kMixed = {0xFF000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0x00000000u, 0xAB123457u, 0x80FF8000u};

TEST(TBitmap, SavedAndReadBackKeepsEveryPixelAndTheFormat) {
    struct Case {
        const char* name;
        TPixelFormat format;
        PixelBuffer32 pixels; // before the format's rule
        int bitsPerPixel;     // of the file
        TPixelFormat readBack;
    };
    // The colour counts sit at the palette limits: 17 is one more than 4 bits can index, 256 just
    // fits in 8 bits and 257 does not.
    const Case cases[] = {
        {"device", pfDevice, {3, 2, kMixed}, 32, pf32bit}, // a file has no device format
        {"1 bit", pf1bit, {3, 2, kMixed}, 1, pf1bit},
        {"4 bit", pf4bit, {3, 2, kPlain}, 4, pf4bit},
        {"8 bit", pf8bit, {3, 2, kPlain}, 8, pf8bit},
        {"15 bit", pf15bit, {3, 2, kMixed}, 16, pf15bit},
        {"16 bit", pf16bit, {3, 2, kMixed}, 16, pf16bit},
        // Black and white fit 555 as well: the file's layout, not the pixels, names the format.
        {"16 bit black and white", pf16bit, {2, 1, {0x000000u, 0xFFFFFFu}}, 16, pf16bit},
        {"24 bit", pf24bit, {3, 2, kMixed}, 24, pf24bit},
        {"32 bit, fourth bytes kept", pf32bit, {3, 2, kMixed}, 32, pf32bit},
        // What a 4- or 8-bit file cannot hold is written at 24 or 32 bits: no pixel changes.
        {"4 bit, 17 colours", pf4bit, test::DistinctColours(17), 24, pf24bit},
        {"8 bit, 256 colours", pf8bit, test::DistinctColours(256), 8, pf8bit},
        {"8 bit, 257 colours", pf8bit, test::DistinctColours(257), 24, pf24bit},
        {"8 bit, a fourth byte set", pf8bit, {3, 2, kMixed}, 32, pf32bit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto b = TBitmap::FromPixels(c.pixels, c.format);
        const std::vector<uint8_t> file = b->SaveToStream();
        EXPECT_EQ(file[28], c.bitsPerPixel);
        TBitmap read;
        read.LoadFromStream(file);
        EXPECT_EQ(read.PixelFormat(), c.readBack);
        // The comparison is with the bitmap's own pixels, not the case's input, since the format
        // has already reduced those.
        EXPECT_EQ(read.Pixels(), b->Pixels());
        // Saving again must give identical bytes, which also covers the headers and any palette
        // that a pixel comparison would miss.
        EXPECT_EQ(read.SaveToStream(), file);
    }
}

// The two signature bytes are present but the headers are cut off, so the load must throw instead
// of reading past the end.
TEST(TBitmap, LoadingStubRefusesEverything) {
    TBitmap b;
    const uint8_t bytes[] = {'B', 'M'};
    EXPECT_THROW(b.LoadFromStream(bytes), EInvalidGraphic);
}

} // namespace
} // namespace swivex
