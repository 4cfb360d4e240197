// The BMP writer at every depth, read back by our decoder and, as a reader we did not
// write, by Qt's; and the colour-table limits of the indexed depths.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/codecs/codecs.h"
#include "tests/support/pixels.h"

namespace swivex {
namespace {

// Five pixels a row, so that every depth pads its rows and 4 bits leave half a byte over.
const PixelBuffer32 kPicture{5, 2,
                             {0x00000000u, 0xFFFFFFFFu, 0xAB123457u, 0x80FF8000u, 0x12AB00CDu,   // bottom row
                              0x00808080u, 0xFF7F7F7Fu, 0x00123457u, 0x000000FFu, 0x0000FF00u}}; // top row

struct DepthCase {
    BmpDepth depth;
    int bitsPerPixel;
    PixelVector expected; // what the decoder gives back
};

const DepthCase kDepths[] = {
    // Luma at least 128 is white; the fourth byte is not stored, so it reads 0xFF.
    {BmpDepth::Monochrome1, 1,
     {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, //
      0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}},
    {BmpDepth::Indexed4, 4,
     {0xFF000000u, 0xFFFFFFFFu, 0xFF123457u, 0xFFFF8000u, 0xFFAB00CDu, //
      0xFF808080u, 0xFF7F7F7Fu, 0xFF123457u, 0xFF0000FFu, 0xFF00FF00u}},
    {BmpDepth::Indexed8, 8,
     {0xFF000000u, 0xFFFFFFFFu, 0xFF123457u, 0xFFFF8000u, 0xFFAB00CDu, //
      0xFF808080u, 0xFF7F7F7Fu, 0xFF123457u, 0xFF0000FFu, 0xFF00FF00u}},
    // The top bits of each channel, widened by repeating them: 0x12 → 0x10, 0x34 → 0x31.
    {BmpDepth::Rgb555, 16,
     {0xFF000000u, 0xFFFFFFFFu, 0xFF103152u, 0xFFFF8400u, 0xFFAD00CEu, //
      0xFF848484u, 0xFF7B7B7Bu, 0xFF103152u, 0xFF0000FFu, 0xFF00FF00u}},
    {BmpDepth::Rgb565, 16,
     {0xFF000000u, 0xFFFFFFFFu, 0xFF103452u, 0xFFFF8200u, 0xFFAD00CEu, //
      0xFF848284u, 0xFF7B7D7Bu, 0xFF103452u, 0xFF0000FFu, 0xFF00FF00u}},
    {BmpDepth::Rgb24, 24,
     {0xFF000000u, 0xFFFFFFFFu, 0xFF123457u, 0xFFFF8000u, 0xFFAB00CDu, //
      0xFF808080u, 0xFF7F7F7Fu, 0xFF123457u, 0xFF0000FFu, 0xFF00FF00u}},
    // The only depth with a fourth byte: it comes back as stored.
    {BmpDepth::Rgb32, 32, kPicture.pixels},
};

TEST(BmpEncoder, EveryDepthReadsBackThroughOurDecoderAndQt) {
    for (const DepthCase& c : kDepths) {
        SCOPED_TRACE(c.bitsPerPixel);
        const std::vector<uint8_t> file = EncodeBmp(kPicture, c.depth);
        EXPECT_EQ(file[28], c.bitsPerPixel);
        const DecodedImage back = DecodeBmp(file);
        EXPECT_EQ(back.sourceBitsPerPixel, c.bitsPerPixel);
        EXPECT_FALSE(back.hasAlpha);
        EXPECT_EQ(back.pixels, (PixelBuffer32{5, 2, c.expected}));

        QImage qt;
        ASSERT_TRUE(qt.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"));
        ASSERT_EQ(qt.size(), QSize(5, 2));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Qt's rows run top down. It widens a 16-bit channel by shifting alone (31 reads
                // 248), so it may read up to 7 below the decoder, which repeats the top bits.
                const uint32_t ours = back.pixels.at(x, 1 - y) & 0xFFFFFFu;
                const uint32_t theirs = qt.pixel(x, y) & 0xFFFFFFu;
                const int step = c.bitsPerPixel == 16 ? 7 : 0;
                for (int shift : {0, 8, 16}) {
                    EXPECT_LE(std::abs(int((ours >> shift) & 0xFF) - int((theirs >> shift) & 0xFF)), step)
                        << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(BmpEncoder, IndexedDepthsTakeAsManyColoursAsTheirTableHolds) {
    struct Case {
        BmpDepth depth;
        int colours;
        bool fits;
    };
    const Case cases[] = {
        {BmpDepth::Indexed4, 16, true},
        {BmpDepth::Indexed4, 17, false},
        {BmpDepth::Indexed8, 256, true},
        {BmpDepth::Indexed8, 257, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        const PixelBuffer32 picture = test::DistinctColours(c.colours);
        const std::size_t tableSize = c.depth == BmpDepth::Indexed4 ? 16 : 256;
        EXPECT_EQ(ColourTable(picture, tableSize).has_value(), c.fits);
        const std::optional<std::vector<uint8_t>> indexed = EncodeIndexedBmp(picture, c.depth);
        EXPECT_EQ(indexed.has_value(), c.fits);
        if (!c.fits) {
            EXPECT_THROW(EncodeBmp(picture, c.depth), std::invalid_argument);
            continue;
        }
        EXPECT_EQ(indexed, EncodeBmp(picture, c.depth)); // the same file, its table built once
        const DecodedImage back = DecodeBmp(EncodeBmp(picture, c.depth));
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            ASSERT_EQ(back.pixels.pixels[i], picture.pixels[i] | 0xFF000000u) << i;
        }
    }
}

TEST(BmpEncoder, OnlyIndexedDepthsHaveATableOfThePicturesColours) {
    for (BmpDepth depth : {BmpDepth::Monochrome1, BmpDepth::Rgb555, BmpDepth::Rgb565, BmpDepth::Rgb24,
                           BmpDepth::Rgb32}) {
        EXPECT_THROW(EncodeIndexedBmp(kPicture, depth), std::invalid_argument) << static_cast<int>(depth);
    }
    // An empty picture still gets one colour: a count of 0 would mean a full table.
    const std::optional<std::vector<uint8_t>> empty = EncodeIndexedBmp(PixelBuffer32{}, BmpDepth::Indexed8);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ((*empty)[46], 1); // the header's count of colours
}

TEST(BmpEncoder, TheColourTableLeavesOutTheFourthByteAndKeepsFirstAppearanceOrder) {
    const PixelBuffer32 picture{4, 1, {0x00FF0000u, 0xAB00FF00u, 0xCDFF0000u, 0x000000FFu}};
    EXPECT_EQ(ColourTable(picture, 256), (std::vector<uint32_t>{0xFF0000u, 0x00FF00u, 0x0000FFu}));
    EXPECT_EQ(ColourTable(picture, 2), std::nullopt);
}

} // namespace
} // namespace swivex
