// Device-independent bitmaps at every depth, with bit fields and RLE: each decoded to the
// colours it names; broken headers refused; pictures beyond the limits skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/metafile/metafile_builder.h"
#include "platform/errors.h"
#include "platform/metafile/dib.h"

namespace swivex::metafile {
namespace {

using test::Bytes;

std::vector<uint8_t> Header(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colors = 0) {
    Bytes b;
    b.U32(40).I32(w).I32(h).U16(1).U16(bits).U32(compression).U32(0).U32(0).U32(0).U32(colors).U32(0);
    return b.Data();
}

struct DibCase {
    std::string name;
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    std::vector<uint32_t> expectedTopRow; // 0xRRGGBB
};

std::vector<DibCase> Cases() {
    std::vector<DibCase> cases;
    auto with = [](std::vector<uint8_t> v, std::vector<uint32_t> quads) {
        Bytes b;
        b.Append(v);
        for (uint32_t q : quads) b.U32(q);
        return b.Data();
    };
    // Bottom-up: the top row is the last in the bits.
    cases.push_back({"1-bit", with(Header(3, 2, 1, 0), {0x0000FF, 0xFFFF00}),
                     {0x00, 0, 0, 0, 0xA0, 0, 0, 0}, {0xFFFF00, 0x0000FF, 0xFFFF00}});
    cases.push_back({"4-bit", with(Header(2, 1, 4, 0, 3), {0x000000, 0x00FF00, 0xFF0000}),
                     {0x21, 0, 0, 0}, {0xFF0000, 0x00FF00}});
    cases.push_back({"8-bit", with(Header(2, 1, 8, 0, 2), {0x123456, 0x654321}),
                     {1, 0, 0, 0}, {0x654321, 0x123456}});
    cases.push_back({"16-bit 5-5-5", Header(2, 1, 16, 0), {0x00, 0x7C, 0x1F, 0x00}, {0xFF0000, 0x0000FF}});
    cases.push_back({"16-bit fields 5-6-5", with(Header(2, 1, 16, 3), {0xF800, 0x07E0, 0x001F}),
                     {0xE0, 0x07, 0x00, 0xF8}, {0x00FF00, 0xFF0000}});
    cases.push_back({"24-bit", Header(2, 1, 24, 0), {0x01, 0x02, 0x03, 0xFF, 0x00, 0x80, 0, 0}, {0x030201, 0x8000FF}});
    cases.push_back({"32-bit", Header(1, 1, 32, 0), {0x10, 0x20, 0x30, 0x00}, {0x302010}});
    cases.push_back({"top-down 24-bit", Header(1, -2, 24, 0), {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}, {0x0000FF}});
    // RLE8: bottom row 3 x colour 1, end of line; top row: absolute run 0 1 0 (padded), end.
    cases.push_back({"RLE8", with(Header(3, 2, 8, 1, 2), {0x000000, 0xFFFFFF}),
                     {3, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1}, {0x000000, 0xFFFFFF, 0x000000}});
    // RLE4: one row of 4 pixels alternating colours 1 and 2.
    cases.push_back({"RLE4", with(Header(4, 1, 4, 2, 3), {0x000000, 0xFF0000, 0x0000FF}),
                     {4, 0x12, 0, 1}, {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF}});
    return cases;
}

TEST(DibTest, EveryDepthDecodesToItsColours) {
    for (const DibCase& c : Cases()) {
        const QImage image = DecodeDib(c.info, c.bits, DibColorUsage::Rgb, {}, DibAlpha::Ignore);
        ASSERT_FALSE(image.isNull()) << c.name;
        ASSERT_EQ(image.width(), static_cast<int>(c.expectedTopRow.size())) << c.name;
        for (size_t x = 0; x < c.expectedTopRow.size(); ++x) {
            EXPECT_EQ(image.pixel(static_cast<int>(x), 0) & 0xFFFFFF, c.expectedTopRow[x]) << c.name << " x " << x;
            EXPECT_EQ(qAlpha(image.pixel(static_cast<int>(x), 0)), 255) << c.name << " x " << x;
        }
    }
}

TEST(DibTest, MissingRowsAndSkippedRlePixelsStayTransparent) {
    // Two rows declared, one given: the bottom row is there, the top one is not.
    const QImage rows = DecodeDib(Header(1, 2, 24, 0), std::vector<uint8_t>{1, 2, 3, 0}, DibColorUsage::Rgb, {}, DibAlpha::Ignore);
    EXPECT_EQ(qAlpha(rows.pixel(0, 0)), 0);
    EXPECT_EQ(rows.pixel(0, 1) & 0xFFFFFF, 0x030201u);
    // RLE8 delta of (1, 0) skips the first pixel of the row.
    Bytes info;
    info.Append(Header(2, 1, 8, 1, 1)).U32(0x00FF00);
    const QImage rle = DecodeDib(info.Data(), std::vector<uint8_t>{0, 2, 1, 0, 1, 0, 0, 1}, DibColorUsage::Rgb, {}, DibAlpha::Ignore);
    EXPECT_EQ(qAlpha(rle.pixel(0, 0)), 0);
    EXPECT_EQ(rle.pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST(DibTest, BrokenHeadersAreRefused) {
    struct Broken {
        const char* name;
        std::vector<uint8_t> info;
    };
    const Broken cases[] = {
        {"header size 20", [] { auto h = Header(1, 1, 24, 0); h[0] = 20; return h; }()},
        {"7 bits per pixel", Header(1, 1, 7, 0)},
        {"zero width", Header(0, 1, 24, 0)},
        {"negative width", Header(-4, 1, 24, 0)},
        {"RLE8 at 4 bits", Header(1, 1, 4, 1)},
        {"top-down RLE", Header(1, -1, 8, 1)},
        {"colour table past the end", Header(1, 1, 8, 0, 256)},
        {"colour count 2^32 - 1", Header(1, 1, 8, 0, 0xFFFFFFFF)},
        {"truncated header", std::vector<uint8_t>{40, 0, 0, 0, 1, 0}},
    };
    for (const Broken& c : cases) {
        EXPECT_THROW(ReadDibHeader(c.info, DibColorUsage::Rgb), EInvalidGraphic) << c.name;
    }
}

TEST(DibTest, PicturesBeyondTheLimitsAreSkipped) {
    // 1 bit per pixel: 2 bytes of RLE may promise 30000 x 30000 pixels.
    Bytes info;
    info.Append(Header(30000, 30000, 8, 1, 1)).U32(0);
    EXPECT_TRUE(DecodeDib(info.Data(), std::vector<uint8_t>{0, 1}, DibColorUsage::Rgb, {}, DibAlpha::Ignore).isNull());
    Bytes wide;
    wide.Append(Header(100000, 1, 1, 0, 2)).U32(0).U32(0);
    EXPECT_TRUE(DecodeDib(wide.Data(), std::vector<uint8_t>(12500, 0), DibColorUsage::Rgb, {}, DibAlpha::Ignore).isNull());
}

} // namespace
} // namespace swivex::metafile
