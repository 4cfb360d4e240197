// WMF: the picture's size with and without the placeable header, the object table's slot
// rule, fill modes, saved states, and text in the code page of its font's character set.
#include <gtest/gtest.h>

#include "tests/platform/metafile/metafile_builder.h"
#include "platform/errors.h"
#include "platform/metafile/text_codec.h"

namespace swivex {
namespace {

using test::Bytes;
using test::RgbAt;
using test::WmfBuilder;

TEST(WmfSizeTest, PlaceableBoxOrWindowExtent) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int32_t width, height;
    };
    const Case cases[] = {
        {"box in pixels", WmfBuilder(192, 96, 96).Finish(), 192, 96},
        {"box in twips", WmfBuilder(2880, 1440, 1440).Finish(), 192, 96},
        {"box in 0.01 mm", WmfBuilder(2540, 1270, 2540).Finish(), 96, 48},
        {"no header: window extent", WmfBuilder(0, 0).Record(0x020C, {200, 300}).Finish(false), 300, 200},
        {"no header: large extent scaled to 1024",
         WmfBuilder(0, 0).Record(0x020C, {2048, 4096}).Finish(false), 1024, 512},
        {"header without units: window extent",
         WmfBuilder(100, 100, 0).Record(0x020C, {40, 80}).Finish(), 80, 40},
    };
    for (const Case& c : cases) {
        const auto doc = ParseMetafile(c.file);
        EXPECT_EQ(doc->Kind(), MetafileKind::Wmf) << c.name;
        EXPECT_EQ(doc->WidthPixels(), c.width) << c.name;
        EXPECT_EQ(doc->HeightPixels(), c.height) << c.name;
    }
    // Without a header and without a window there is no size to show it at.
    EXPECT_THROW(ParseMetafile(WmfBuilder(0, 0).Record(0x041B, {10, 10, 0, 0}).Finish(false)), EInvalidGraphic);
}

// A brush record: solid, in a COLORREF.
WmfBuilder& Brush(WmfBuilder& b, uint32_t colorRef) {
    return b.Record(0x02FC, {0, static_cast<int>(colorRef & 0xFFFF), static_cast<int>(colorRef >> 16), 0});
}

TEST(WmfPlayTest, ACreatedObjectTakesTheLowestFreeSlot) {
    WmfBuilder b(20, 20);
    b.Record(0x02FA, {5, 0, 0, 0, 0}); // null pen in slot 0
    b.Record(0x012D, {0});
    Brush(b, 0x0000FF);  // red in slot 1
    Brush(b, 0x00FF00);  // green in slot 2
    b.Record(0x01F0, {1}); // slot 1 free again
    Brush(b, 0xFF0000);  // blue takes slot 1, not slot 3
    b.Record(0x012D, {1});
    b.Record(0x041B, {20, 20, 0, 0});
    const QImage image = test::Render(b.Finish(), 20, 20);
    EXPECT_EQ(RgbAt(image, 10, 10), 0x0000FFu);
}

TEST(WmfPlayTest, FillModeDecidesTheOverlapOfTwoSquares) {
    for (const auto& [mode, overlap] : {std::pair{1, 0xFFFFFFu}, std::pair{2, 0x000000u}}) {
        WmfBuilder b(20, 20);
        b.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {0});
        Brush(b, 0x000000).Record(0x012D, {1});
        b.Record(0x0106, {mode});
        // Two squares drawn the same way round: 0..12 and 6..18.
        b.Record(0x0538, {2, 4, 4, 0, 0, 12, 0, 12, 12, 0, 12, 6, 6, 18, 6, 18, 18, 6, 18});
        const QImage image = test::Render(b.Finish(), 20, 20);
        EXPECT_EQ(RgbAt(image, 9, 9), overlap) << "mode " << mode;
        EXPECT_EQ(RgbAt(image, 3, 3), 0x000000u) << "mode " << mode;
    }
}

TEST(WmfPlayTest, RestoreDcBringsBackTheSavedBrushAndWindow) {
    WmfBuilder b(20, 20);
    b.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {0});
    Brush(b, 0x000000).Record(0x012D, {1});
    b.Record(0x001E, {});
    Brush(b, 0x0000FF).Record(0x012D, {2});
    b.Record(0x020C, {40, 40}); // window twice as large: shapes at half size
    b.Record(0x0127, {static_cast<int>(static_cast<uint16_t>(-1))});
    b.Record(0x041B, {20, 20, 0, 10}); // the right half
    const QImage image = test::Render(b.Finish(), 20, 20);
    EXPECT_EQ(RgbAt(image, 15, 15), 0x000000u);
    EXPECT_EQ(RgbAt(image, 5, 15), 0xFFFFFFu);
}

TEST(WmfTextTest, BytesInTheCodePageOfTheCharacterSet) {
    struct Case {
        uint8_t charSet;
        std::vector<uint8_t> bytes;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, {'S', 'w', 0xE9}, u"Sw\u00E9"},
        {1, {0x80}, u"\u20AC"},
        {204, {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}, u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {238, {0xB3, 0xF3, 0xBF}, u"\u0142\u00F3\u017C"},
        {161, {0xE1}, u"\u03B1"},
        {2, {0x41, 0xE9}, u"A\u00E9"},
        {128, {0x82, 0xA0}, u"\u3042"},
        {128, {0x82}, u"\uFFFD"}, // a lead byte without its trail
    };
    for (const Case& c : cases) {
        EXPECT_EQ(metafile::DecodeText(c.bytes, c.charSet), QString::fromUtf16(c.text)) << int(c.charSet);
    }
}

} // namespace
} // namespace swivex
