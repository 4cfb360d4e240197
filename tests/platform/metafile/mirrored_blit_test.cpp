// Blits played mirrored and shrunk: each pixel lands in its mirrored quadrant, and the
// tiny flipped bitmaps that make Qt read outside an image draw without harm.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <QPainter>

#include "tests/platform/metafile/metafile_builder.h"

namespace swivex {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::RgbAt;

// A 20 x 20 EMF whose StretchDIBits spreads a 2 x 2 bitmap (red, green / blue, yellow) over it.
std::vector<uint8_t> Quadrants() {
    const std::vector<uint8_t> dib = test::Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}});
    Bytes p;
    const uint32_t infoBytes = 40, fixed = 80;
    p.I32(0).I32(0).I32(19).I32(19);
    p.I32(0).I32(0).I32(0).I32(0).I32(2).I32(2);
    p.U32(fixed).U32(infoBytes).U32(fixed + infoBytes).U32(static_cast<uint32_t>(dib.size() - infoBytes));
    p.U32(0).U32(0x00CC0020).I32(20).I32(20);
    p.Append(dib);
    return EmfBuilder(20, 20).Raw(81, p.Data()).Finish();
}

TEST(MirroredBlitTest, EachPixelLandsInItsMirroredQuadrant) {
    struct Case {
        const char* name;
        QRectF target;                      // on a 12 x 12 image
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"upright, shrunk", QRectF(1, 1, 10, 10), 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00},
        {"flipped vertically, shrunk", QRectF(1, 11, 10, -10), 0x0000FF, 0xFFFF00, 0xFF0000, 0x00FF00},
        {"flipped horizontally, shrunk", QRectF(11, 1, -10, 10), 0x00FF00, 0xFF0000, 0xFFFF00, 0x0000FF},
        {"turned half round, shrunk", QRectF(11, 11, -10, -10), 0xFFFF00, 0x0000FF, 0x00FF00, 0xFF0000},
    };
    const auto doc = ParseMetafile(Quadrants());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(12, 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            doc->Play(painter, c.target);
        }
        EXPECT_EQ(RgbAt(image, 3, 3), c.topLeft);
        EXPECT_EQ(RgbAt(image, 8, 3), c.topRight);
        EXPECT_EQ(RgbAt(image, 3, 8), c.bottomLeft);
        EXPECT_EQ(RgbAt(image, 8, 8), c.bottomRight);
        EXPECT_EQ(RgbAt(image, 0, 0), 0xFFFFFFu);
    }
}

// A WMF found by fuzzing: a 2 x 2 DIB blitted in a mirrored play shrinks to a fraction of a
// pixel per source pixel, the case where Qt reads outside the image.
TEST(MirroredBlitTest, TinyBitmapFlippedAndShrunkDrawsWithoutHarm) {
    std::ifstream in(std::string(SWIVEX_METAFILE_FIXTURES) + "/mirrored-tiny-blit.wmf", std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(file.size(), 808u);
    const auto doc = ParseMetafile(file);
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc->Play(painter, QRectF(2, 3, 40, 30));
    painter.setClipRect(QRect(5, 5, 20, 20));
    doc->Play(painter, QRectF(44, 36, -40, -30));
    painter.end();
    EXPECT_NE(RgbAt(image, 10, 10), 0xFFFFFFu); // the mirrored play drew inside the clip
}

} // namespace
} // namespace swivex
