// The picture kinds read through Qt (PNG, GIF, WebP, TIFF, SVG) as graphic classes: opened
// by their extension, all or nothing with their own message, transparency, and the SVG
// size rule (96 pixels per inch).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/raster_image.h"
#include "platform/pictures/svg_image.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// A file in a scratch folder, removed with the object.
class ScratchFile {
public:
    ScratchFile(const std::string& name, const Bytes& bytes)
        : path_(fs::temp_directory_path() / ("swivex-" + std::to_string(::getpid()) + "-" + name)) {
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~ScratchFile() { fs::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(QtPictures, EachKindOpensByItsExtension) {
    const struct {
        const char* fixture;
        const char* nameAs; // the file name it is opened under (case does not matter)
        const char* className;
        int32_t width, height;
        bool transparent; // with the picture's flag left clear
    } cases[] = {
        {"png-rgb.png", "a.png", "TPngImage", 13, 7, false},
        {"png-alpha.png", "B.PNG", "TPngImage", 13, 7, true},
        {"gif-transparent.gif", "c.Gif", "TGifImage", 13, 7, true},
        {"gif-animated.gif", "d.gif", "TGifImage", 13, 7, false},
        {"webp-lossy.webp", "e.WEBP", "TWebpImage", 13, 7, false},
        {"webp-alpha.webp", "f.webp", "TWebpImage", 13, 7, true},
        {"tiff-rgb.tif", "g.tif", "TTiffImage", 13, 7, false},
        {"tiff-right-top.tif", "h.TIFF", "TTiffImage", 7, 13, false},
        {"svg-inches.svg", "i.svg", "TSvgImage", 96, 48, true},
        {"svg-viewbox.svg", "j.SVG", "TSvgImage", 40, 30, true},
        {"svg-width-viewbox.svg", "k.svg", "TSvgImage", 80, 60, true},
    };
    for (const auto& c : cases) {
        const ScratchFile file(c.nameAs, test::ReadFixture(c.fixture));
        TPicture picture;
        picture.LoadFromFile(file.Path());
        ASSERT_NE(picture.Graphic(), nullptr) << c.fixture;
        EXPECT_STREQ(picture.Graphic()->ClassName(), c.className) << c.fixture;
        EXPECT_EQ(picture.Width(), c.width) << c.fixture;
        EXPECT_EQ(picture.Height(), c.height) << c.fixture;
        EXPECT_EQ(picture.Graphic()->Transparent(), c.transparent) << c.fixture;
        EXPECT_EQ(picture.Graphic()->SaveToStream(), test::ReadFixture(c.fixture)) << c.fixture;
        // A copy is a picture of its own kind with the same pixels' size.
        const auto copy = picture.Graphic()->Clone();
        EXPECT_STREQ(copy->ClassName(), c.className);
        EXPECT_EQ(copy->Width(), c.width);
    }
}

TEST(QtPictures, BrokenFileShowsItsMessageAndChangesNothing) {
    const auto half = [](const char* fixture) {
        Bytes b = test::ReadFixture(fixture);
        b.resize(b.size() / 2);
        return b;
    };
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"broken.png", half("png-rgb.png"), "PNG image is not valid"},
        {"broken.gif", half("gif-still.gif"), "GIF image is not valid"},
        {"broken.webp", half("webp-lossless.webp"), "WebP image is not valid"},
        {"broken.tif", half("tiff-rgb.tif"), "TIFF image is not valid"},
        {"broken.tiff", test::ReadFixture("png-rgb.png"), "TIFF image is not valid"},
        {"broken.svg", half("svg-viewbox.svg"), "SVG image is not valid"},
        {"text.svg", Text("just words"), "SVG image is not valid"},
    };
    const ScratchFile good("good.bmp", test::ReadFixture("bmp-24bit.bmp"));
    for (const auto& c : cases) {
        TPicture picture;
        picture.LoadFromFile(good.Path());
        const TGraphic* before = picture.Graphic();
        int changes = 0;
        picture.OnChange = [&](TObject*) { ++changes; };
        const ScratchFile file(c.name, c.bytes);
        try {
            picture.LoadFromFile(file.Path());
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_EQ(picture.Graphic(), before) << c.name;
        EXPECT_EQ(changes, 0) << c.name;
    }
}

TEST(QtPictures, AlphaIsDrawnLikeAnIconAndOpaquePicturesKeepTheFlag) {
    TPngImage alpha;
    alpha.LoadFromStream(test::ReadFixture("png-palette-transparent.png"));
    ASSERT_TRUE(alpha.HasAlpha());
    alpha.SetTransparent(false); // ignored: the alpha decides
    EXPECT_TRUE(alpha.Transparent());
    EXPECT_FALSE(alpha.Opaque());
    // Drawn over blue: the clear left columns stay blue, the rest is the picture's own.
    TBitmap canvas;
    canvas.Canvas().Brush().SetColor(clBlue);
    canvas.SetSize(13, 7);
    canvas.Canvas().Draw(0, 0, alpha);
    const PixelBuffer32& drawn = canvas.Pixels();
    const PixelBuffer32& own = alpha.Bitmap().Pixels();
    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 13; ++x) {
            const uint32_t expected = x < 4 ? 0x0000FFu : own.at(x, y) & 0xFFFFFF;
            EXPECT_EQ(drawn.at(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
    }

    TPngImage opaque;
    opaque.LoadFromStream(test::ReadFixture("png-rgb.png"));
    EXPECT_FALSE(opaque.HasAlpha());
    EXPECT_FALSE(opaque.Transparent());
    EXPECT_TRUE(opaque.Opaque());
    opaque.SetTransparent(true);
    EXPECT_TRUE(opaque.Transparent());
}

// A PNG with an alpha channel whose pixels are (x, y) in red and green and opaque.
TPngImage AlphaGrid(int side) {
    QImage grid(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            grid.setPixel(x, y, qRgba(x * 40, y * 40, 0xFF, 0xFF));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    grid.save(&buffer, "PNG");
    TPngImage image;
    image.LoadFromStream({reinterpret_cast<const uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())});
    return image;
}

TEST(QtPictures, AlphaPicturesStretchedOntoABitmapKeepTheirWayUpAndNearestPixels) {
    // A bitmap's canvas is bottom-up, as the picture's stored rows are, so they reach Qt
    // as they are; each destination pixel shows the source pixel under its centre, as for
    // bitmaps. (Where a centre falls on the edge between two source
    // pixels, Qt picks one its own way: no case here has such a tie.)
    struct Case {
        const char* name;
        int side;
        TRect rect;
        std::vector<int> sourceOf; // source column (and row) of each destination column (row)
    };
    const Case cases[] = {
        {"enlarged", 2, {1, 1, 11, 11}, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {"shrunk", 3, {3, 3, 5, 5}, {0, 2}},
        {"shrunk more", 5, {3, 6, 5, 8}, {1, 3}},
        {"shrunk to a pixel", 3, {6, 6, 7, 7}, {1}},
        {"same size", 3, {0, 9, 3, 12}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPngImage image = AlphaGrid(c.side);
        ASSERT_TRUE(image.HasAlpha());
        TBitmap canvas;
        canvas.Canvas().Brush().SetColor(clBlack);
        canvas.SetSize(12, 12);
        canvas.Canvas().StretchDraw(c.rect, image);
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 12; ++x) {
                const int32_t i = x - c.rect.Left, j = y - c.rect.Top;
                const bool inside = i >= 0 && j >= 0 && i < c.rect.Right - c.rect.Left && j < c.rect.Bottom - c.rect.Top;
                const uint32_t expected =
                    inside ? (uint32_t(c.sourceOf[i] * 40) << 16) | (uint32_t(c.sourceOf[j] * 40) << 8) | 0xFF : 0;
                ASSERT_EQ(canvas.Pixels().at(x, 11 - y) & 0xFFFFFF, expected) << x << "," << y;
            }
        }
    }
}

TEST(QtPictures, SvgSizeAtNinetySixPerInch) {
    const struct {
        const char* attributes;
        int32_t width, height;
    } cases[] = {
        {R"(width="2cm" height="1cm")", 76, 38},
        {R"(width="72pt" height="3pc")", 96, 48},
        {R"(width="25.4mm" height="10px")", 96, 10},
        {R"(width="10" height="20")", 10, 20},
        {R"(width=" 7.4 " height="7.6")", 7, 8},
        {R"(width="0.2" height="1e1")", 1, 10},
        {R"(viewBox="0 0 40 30")", 40, 30},
        {R"(viewBox="5,5,40,30" width="100%" height="2em")", 40, 30},
        {R"(viewBox="0 0 40 30" height="60")", 80, 60},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + c.attributes +
                                 "><rect width=\"5\" height=\"5\"/></svg>";
        TSvgImage svg;
        svg.LoadFromStream(Text(text));
        EXPECT_EQ(svg.Width(), c.width) << c.attributes;
        EXPECT_EQ(svg.Height(), c.height) << c.attributes;
    }
}

TEST(QtPictures, SvgRefusals) {
    const struct {
        const char* text;
        bool tooLarge;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="10"/>)", false},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="-5" height="10"/>)", false},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="ten" height="10"/>)", false},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 0 10"/>)", false},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect)", false},
        {"\x1F\x8B\x08\x00", false}, // compressed
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"/>)", true},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e300in" height="1in"/>)", true},
    };
    for (const auto& c : cases) {
        TSvgImage svg;
        try {
            svg.LoadFromStream(Text(c.text));
            ADD_FAILURE() << c.text << " loaded";
        } catch (const EPictureTooLarge&) {
            EXPECT_TRUE(c.tooLarge) << c.text;
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(c.tooLarge) << c.text;
            EXPECT_STREQ(e.what(), "SVG image is not valid");
        }
        EXPECT_TRUE(svg.Empty());
    }
}

TEST(QtPictures, SvgIsTransparentWhereItDrawsNothing) {
    TSvgImage svg; // 96 x 48, red over its left half
    svg.LoadFromStream(test::ReadFixture("svg-inches.svg"));
    TBitmap canvas;
    canvas.Canvas().Brush().SetColor(clBlue);
    canvas.SetSize(96, 48);
    canvas.Canvas().Draw(0, 0, svg);
    EXPECT_EQ(canvas.Pixels().at(10, 24) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.Pixels().at(80, 24) & 0xFFFFFF, 0x0000FFu);
}

TEST(QtPictures, SvgTakesNoImagesFromOtherFiles) {
    // Three images side by side over a red square each: one by file name (left out, the red
    // shows), one as a data: URI (shown), one by file name with a child element (left out).
    const QByteArray png = QByteArray::fromStdString(std::string(
        reinterpret_cast<const char*>(test::ReadFixture("png-rgb.png").data()), test::ReadFixture("png-rgb.png").size()));
    const std::string file = test::FixturePath("png-rgb.png").string();
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"30\" height=\"10\">"
        "<rect width=\"30\" height=\"10\" fill=\"#ff0000\"/>"
        "<image x=\"0\" width=\"10\" height=\"10\" preserveAspectRatio=\"none\" xlink:href=\"" + file + "\"/>"
        "<image x=\"10\" width=\"10\" height=\"10\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64," +
        png.toBase64().toStdString() + "\"/>"
        "<image x=\"20\" width=\"10\" height=\"10\" href=\"file://" + file + "\"><title>t</title></image>"
        "</svg>";
    TSvgImage svg;
    svg.LoadFromStream(Text(text));
    TBitmap canvas;
    canvas.SetSize(30, 10);
    canvas.Canvas().Draw(0, 0, svg);
    EXPECT_EQ(canvas.Pixels().at(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(canvas.Pixels().at(15, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.Pixels().at(25, 5) & 0xFFFFFF, 0xFF0000u);
}

// Qt SVG reads an embedded image through Qt's image reader while the drawing is parsed; the
// program's own reader limit is as it was afterwards, also after a refusal.
TEST(QtPictures, SvgLeavesTheProgramsReaderLimitAsItWas) {
    const int saved = QImageReader::allocationLimit();
    const int programLimitMiB = 5;
    QImageReader::setAllocationLimit(programLimitMiB);
    const QByteArray png = QByteArray::fromStdString(std::string(
        reinterpret_cast<const char*>(test::ReadFixture("png-rgb.png").data()), test::ReadFixture("png-rgb.png").size()));
    const std::string embedded =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">"
        "<image width=\"10\" height=\"10\" xlink:href=\"data:image/png;base64," + png.toBase64().toStdString() + "\"/></svg>";
    TSvgImage svg;
    svg.LoadFromStream(Text(embedded));
    EXPECT_EQ(QImageReader::allocationLimit(), programLimitMiB);
    EXPECT_THROW(svg.LoadFromStream(Text(embedded.substr(0, embedded.size() / 2))), EInvalidGraphic);
    EXPECT_EQ(QImageReader::allocationLimit(), programLimitMiB);
    EXPECT_EQ(svg.Width(), 10);
    QImageReader::setAllocationLimit(saved);
}

} // namespace
} // namespace swivex
