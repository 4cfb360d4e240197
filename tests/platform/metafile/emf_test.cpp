// EMF: the picture's size, and records played onto an image: stock objects, transforms,
// mapping modes, clipping, saved states, paths, bitmaps, text, stretching.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "tests/platform/metafile/metafile_builder.h"
#include "platform/errors.h"

namespace swivex {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::RgbAt;

// Stock objects are selected by numbers with the top bit set and need no create record. The values
// do not fit a positive int32_t, hence the casts in BlackFill.
constexpr uint32_t kBlackBrush = 0x80000004, kNullPen = 0x80000008;

// An EMF header with the given bounds (device pixels, inclusive) and frame (0.01 mm).
std::vector<uint8_t> EmfWithRects(std::array<int32_t, 4> bounds, std::array<int32_t, 4> frame) {
    Bytes out;
    // The header record is 88 bytes and the end record 20, which gives the 108 bytes and 2 records
    // declared below. The two rectangles are the part that varies between cases.
    out.U32(1).U32(88);
    for (int32_t v : bounds) out.I32(v);
    for (int32_t v : frame) out.I32(v);
    out.U32(0x464D4520).U32(0x10000).U32(108).U32(2).U16(1).U16(0).U32(0).U32(0).U32(0);
    // The reference device is 1920 x 1080 pixels on 508 x 286 mm, about 96 dots per inch.
    out.I32(1920).I32(1080).I32(508).I32(286);
    out.U32(14).U32(20).U32(0).U32(16).U32(20);
    return out.Data();
}

TEST(EmfSizeTest, FrameAtNinetySixDpiOrBoundsWhenTheFrameIsUnusable) {
    struct Case {
        const char* name;
        std::array<int32_t, 4> bounds, frame;
        int32_t width, height;
    };
    // A frame 2540 units wide is 25.4 mm, one inch, so 96 pixels. With an offset the difference
    // counts: 3540 - 1000 = 2540. Bounds include both ends, so 10 to 109 is 100 pixels and 20 to
    // 69 is 50.
    const Case cases[] = {
        {"frame of 2540 x 1270 (0.01 mm)", {0, 0, 9, 9}, {0, 0, 2540, 1270}, 96, 48},
        {"frame with an offset", {0, 0, 9, 9}, {1000, 1000, 3540, 2270}, 96, 48},
        {"empty frame: bounds", {10, 20, 109, 69}, {0, 0, 0, 0}, 100, 50},
        {"inverted frame: bounds", {0, 0, 29, 19}, {500, 500, 100, 100}, 30, 20},
        {"absurd frame: bounds", {0, 0, 63, 31}, {0, 0, 2000000000, 1000}, 64, 32},
    };
    for (const Case& c : cases) {
        const auto doc = ParseMetafile(EmfWithRects(c.bounds, c.frame));
        EXPECT_EQ(doc->Kind(), MetafileKind::Emf) << c.name;
        EXPECT_EQ(doc->WidthPixels(), c.width) << c.name;
        EXPECT_EQ(doc->HeightPixels(), c.height) << c.name;
    }
    // The frame is empty and the bounds are inverted as well, so there is no size to fall back on
    // and parsing must fail.
    EXPECT_THROW(ParseMetafile(EmfWithRects({0, 0, -5, 9}, {0, 0, 0, 0})), EInvalidGraphic);
}

// A 20 x 20 picture that fills with the black stock brush and draws no outline, after setup.
EmfBuilder BlackFill(std::initializer_list<std::pair<uint32_t, std::vector<int32_t>>> setup = {}) {
    EmfBuilder b(20, 20);
    // Brush and pen are selected before the setup records, so a setup that draws, as the path
    // cases do, already uses them. Records that the caller adds to the returned builder come after
    // the setup.
    b.Record(37, {static_cast<int32_t>(kBlackBrush)}).Record(37, {static_cast<int32_t>(kNullPen)});
    for (const auto& [type, params] : setup) {
        Bytes p;
        for (int32_t v : params) p.I32(v);
        b.Raw(type, p.Data());
    }
    return b;
}

// Rows of the picture at 20 x 20, '#' for black, '.' for white, '?' otherwise.
std::string Row(const QImage& image, int y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
        const uint32_t c = RgbAt(image, x, y);
        row += c == 0 ? '#' : c == 0xFFFFFF ? '.' : '?';
    }
    return row;
}

TEST(EmfPlayTest, RectanglesThroughTheTransformChain) {
    struct Case {
        const char* name;
        EmfBuilder file;
        std::string row10; // the middle row
    };
    // Record parameters are written as 32-bit integers, but a transform holds floats, so the bit
    // pattern is copied, not the value.
    auto floatBits = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, 4);
        return i;
    };
    // Row 10 shows the horizontal result. Halving takes 10..30 to 5..15, and moving by 4 takes
    // 0..6 to 4..10. In the anisotropic case 200 x 100 units fill 20 x 20 pixels, so x scales by
    // 0.1 and y by 0.2, and 50..150 becomes 5..15. The isotropic case has scales 0.2 and 0.1 and
    // must use 0.1 for both, so 100 units cover 10 pixels. A window origin of -5 puts logical 0 at
    // pixel 5. In the path cases, record 43 between 59 and 60 adds to the path and paints nothing
    // itself.
    const Case cases[] = {
        {"plain rectangle", BlackFill().Record(43, {5, 5, 15, 15}), ".....##########....."},
        {"world transform halves",
         BlackFill({{35, {floatBits(0.5f), 0, 0, floatBits(0.5f), 0, 0}}}).Record(43, {10, 10, 30, 30}),
         ".....##########....."},
        {"world transform moves right",
         BlackFill({{36, {floatBits(1), 0, 0, floatBits(1), floatBits(4), 0, 4}}}).Record(43, {0, 5, 6, 15}),
         "....######.........."},
        {"anisotropic window onto viewport",
         BlackFill({{17, {8}}, {9, {200, 100}}, {11, {20, 20}}}).Record(43, {50, 25, 150, 75}),
         ".....##########....."},
        {"isotropic keeps the smaller scale",
         BlackFill({{17, {7}}, {9, {100, 200}}, {11, {20, 20}}}).Record(43, {0, 0, 100, 200}),
         "##########.........."},
        {"window origin offsets",
         BlackFill({{10, {-5, 0}}}).Record(43, {0, 0, 10, 20}), ".....##########....."},
        {"intersect clip", BlackFill({{30, {0, 0, 10, 20}}}).Record(43, {0, 0, 20, 20}), "##########.........."},
        {"exclude clip", BlackFill({{29, {5, 0, 15, 20}}}).Record(43, {0, 0, 20, 20}), "#####..........#####"},
        {"restored state drops the clip",
         BlackFill({{33, {}}, {30, {0, 0, 2, 2}}, {34, {-1}}}).Record(43, {0, 0, 20, 20}), "####################"},
        {"region clip in device units",
         BlackFill({{75, {48, 5, 32, 1, 1, 16, 0, 0, 20, 20, 12, 0, 20, 20}}}).Record(43, {0, 0, 20, 20}),
         "............########"},
        {"filled path", BlackFill({{59, {}}, {43, {5, 5, 15, 15}}, {60, {}}, {62, {0, 0, 0, 0}}}), ".....##########....."},
        {"aborted path draws nothing", BlackFill({{59, {}}, {43, {5, 5, 15, 15}}, {68, {}}, {62, {0, 0, 0, 0}}}),
         "...................."},
        {"clip path", BlackFill({{59, {}}, {43, {0, 0, 4, 20}}, {60, {}}, {67, {5}}}).Record(43, {0, 0, 20, 20}),
         "####................"},
    };
    for (const Case& c : cases) {
        // The picture is rendered at its own size, so a character of the row stands for one device
        // pixel.
        const QImage image = test::Render(c.file.Finish(), 20, 20);
        EXPECT_EQ(Row(image, 10), c.row10) << c.name;
    }
}

TEST(EmfPlayTest, APenWiderThanThePainterAllowsIsDrawnAtItsLimitNotOnePixel) {
    // A geometric solid pen 100000 units wide along the middle row covers the whole picture.
    EmfBuilder b(20, 20);
    // Creates the pen as object 1 and selects it. Unlike the stock objects, a created object is
    // selected by its plain index.
    b.Record(95, {1, 0, 0, 0, 0, 0x10000, 100000, 0, 0, 0, 0}).Record(37, {1});
    b.Record(27, {0, 10}).Record(54, {20, 10});
    const QImage image = test::Render(b.Finish(), 20, 20);
    // The first and last rows are the farthest from the line at y = 10, so a pen cut down to one
    // pixel would leave them white.
    EXPECT_EQ(Row(image, 0), "####################");
    EXPECT_EQ(Row(image, 19), "####################");
}

TEST(EmfPlayTest, UndrawnPixelsKeepTheCanvasAndStretchingStaysSharp) {
    const auto doc = ParseMetafile(BlackFill().Record(43, {5, 5, 15, 15}).Finish());
    QImage image(200, 200, QImage::Format_RGB32);
    // Green is neither the fill nor the white of a blank page, so a pixel painted by mistake shows
    // up.
    image.fill(0xFF00FF00);
    QPainter painter(&image);
    doc->Play(painter, QRectF(0, 0, 200, 200));
    // Painting must end before the image is read.
    painter.end();
    std::set<uint32_t> colours;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) colours.insert(RgbAt(image, x, y));
    }
    EXPECT_EQ(colours, (std::set<uint32_t>{0x000000, 0x00FF00})); // no blending at the edges
    // The picture is scaled by 10, so 5..15 becomes 50..150: columns 50 and 149 are the first and
    // last black ones.
    EXPECT_EQ(RgbAt(image, 49, 100), 0x00FF00u);
    EXPECT_EQ(RgbAt(image, 50, 100), 0x000000u);
    EXPECT_EQ(RgbAt(image, 149, 100), 0x000000u);
    EXPECT_EQ(RgbAt(image, 150, 100), 0x00FF00u);
}

TEST(EmfPlayTest, StretchDibitsPutsEachPixelInItsQuadrant) {
    const std::vector<uint8_t> dib = test::Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}});
    Bytes p;
    // Offsets count from the start of the record: 8 bytes of type and size plus 72 bytes of fields
    // make 80. The bitmap header takes the next 40 bytes, and the pixels follow at 120.
    const uint32_t infoBytes = 40, fixed = 80;
    p.I32(0).I32(0).I32(19).I32(19); // bounds
    p.I32(0).I32(0).I32(0).I32(0).I32(2).I32(2);
    p.U32(fixed).U32(infoBytes).U32(fixed + infoBytes).U32(static_cast<uint32_t>(dib.size() - infoBytes));
    // The 2 x 2 source is stretched to 20 x 20 with a plain copy, so a source pixel covers a 10 x
    // 10 quadrant. The checks read inside the quadrants, away from their borders.
    p.U32(0).U32(0x00CC0020).I32(20).I32(20);
    p.Append(dib);
    EmfBuilder b(20, 20);
    b.Raw(81, p.Data());
    const QImage image = test::Render(b.Finish(), 20, 20);
    EXPECT_EQ(RgbAt(image, 4, 4), 0xFF0000u);
    EXPECT_EQ(RgbAt(image, 15, 4), 0x00FF00u);
    EXPECT_EQ(RgbAt(image, 4, 15), 0x0000FFu);
    EXPECT_EQ(RgbAt(image, 15, 15), 0xFFFF00u);
}

// ExtTextOutW of "Жж" in red on an opaque yellow background.
std::vector<uint8_t> CyrillicText(uint32_t bkMode) {
    Bytes font;
    font.U32(1).I32(-24).I32(0).I32(0).I32(0).I32(400).U8(0).U8(0).U8(0).U8(204).U32(0);
    const std::u16string face = u"DejaVu Sans";
    // The face name is a fixed field of 32 UTF-16 units, padded with zeros.
    for (size_t i = 0; i < 32; ++i) font.U16(i < face.size() ? face[i] : 0);
    Bytes text;
    text.I32(0).I32(0).I32(40).I32(30).U32(1).F32(1).F32(1);
    // The string starts at byte 76: 8 bytes of type and size, 28 written by the line above and 40
    // by this one.
    text.I32(4).I32(4).U32(2).U32(76).U32(0).I32(0).I32(0).I32(0).I32(0).U32(0);
    text.U16(0x0416).U16(0x0436);
    EmfBuilder b(40, 30);
    // Colours here have red in the lowest byte, so 0x0000FF is red and 0x00FFFF is yellow.
    b.Raw(82, font.Data()).Record(37, {1}).Record(24, {0x0000FF}).Record(25, {0x00FFFF}).Record(18, {static_cast<int32_t>(bkMode)});
    b.Raw(84, text.Data());
    return b.Finish();
}

TEST(EmfPlayTest, TextInItsColourOverAnOpaqueBackground) {
    struct Count {
        int red = 0, yellow = 0;
    };
    // Counts exact matches, so blended pixels at the edges of the letters belong to neither
    // colour.
    auto count = [](const QImage& image) {
        Count c;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t p = RgbAt(image, x, y);
                c.red += p == 0xFF0000;
                c.yellow += p == 0xFFFF00;
            }
        }
        return c;
    };
    const Count opaque = count(test::Render(CyrillicText(2), 40, 30));
    // The limits are low because the exact number of pixels depends on how the font is drawn.
    EXPECT_GT(opaque.red, 20);
    EXPECT_GT(opaque.yellow, 100);
    const Count transparent = count(test::Render(CyrillicText(1), 40, 30));
    EXPECT_GT(transparent.red, 20);
    // Background mode 1 must leave the background colour unused although the file still sets it,
    // so even one yellow pixel is an error.
    EXPECT_EQ(transparent.yellow, 0);
}

} // namespace
} // namespace swivex
