// SVG drawings through librsvg: the features of SVG 1.1 with CSS drawn as librsvg draws
// them, nothing outside the document read, and the bounds on what one document may cost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/svg_image.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Top row first; the bitmap keeps its rows bottom up.
uint32_t At(const TBitmap& bitmap, int32_t x, int32_t y) {
    return bitmap.Pixels().at(x, bitmap.Height() - 1 - y) & 0xFFFFFF;
}

TBitmap DrawnOnWhite(const TSvgImage& svg, int32_t width, int32_t height) {
    TBitmap bitmap;
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.SetSize(width, height);
    bitmap.Canvas().StretchDraw({0, 0, width, height}, svg);
    return bitmap;
}

// A drawing from an illustration program: a circle clipped from a red square, a mask over
// half a rectangle, a pattern, CSS classes and a blurred circle. The reference is librsvg's
// own rendering (rsvg-convert, made once by make-picture-fixtures.sh and checked by eye), laid
// over white here. Qt SVG drew the whole red square and no pattern.
TEST(Svg, DrawsClipPathsMasksPatternsStylesAndFilters) {
    TSvgImage svg;
    svg.LoadFromStream(test::ReadFixture("svg-features.svg"));
    ASSERT_EQ(svg.Width(), 64);
    ASSERT_EQ(svg.Height(), 48);
    const TBitmap drawn = DrawnOnWhite(svg, 64, 48);
    const Bytes reference = test::ReadFixture("svg-features.rgba");
    ASSERT_EQ(reference.size(), 64u * 48 * 4);
    int worst = 0;
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const uint8_t* ref = &reference[(std::size_t(y) * 64 + x) * 4];
            const uint32_t px = At(drawn, x, y);
            for (int c = 0; c < 3; ++c) {
                const int over = (ref[c] * ref[3] + 255 * (255 - ref[3]) + 127) / 255;
                worst = std::max(worst, std::abs(int((px >> (16 - 8 * c)) & 0xFF) - over));
            }
        }
    }
    EXPECT_LE(worst, 3);
    const struct {
        const char* what;
        int32_t x, y;
        uint32_t colour;
    } spots[] = {
        {"clipped corner", 1, 1, 0xFFFFFF},     {"clipped circle", 12, 12, 0xFF0000},
        {"masked half", 36, 12, 0xFFFFFF},      {"unmasked half", 28, 12, 0xFF00FF},
        {"pattern square", 40, 0, 0x00A000},    {"pattern gap", 42, 0, 0xFFFFFF},
        {"class fill", 12, 36, 0x0000FF},       {"class stroke", 5, 36, 0x000000},
    };
    for (const auto& s : spots) {
        EXPECT_EQ(At(drawn, s.x, s.y), s.colour) << s.what;
    }
    const uint32_t blurEdge = At(drawn, 51, 36); // beyond the circle, inside its blur
    EXPECT_TRUE(blurEdge != 0xFFFFFF && blurEdge != 0) << std::hex << blurEdge;
}

// Stretched and mirrored as the other graphics: the right edge drawn at the left.
TEST(Svg, DrawsMirroredWhereTheRectangleRunsBackwards) {
    TSvgImage svg;
    svg.LoadFromStream(test::ReadFixture("svg-features.svg"));
    TBitmap bitmap;
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.SetSize(128, 48);
    svg.Draw(bitmap.Canvas(), {128, 48, 0, 0}); // twice as wide, turned over both ways
    EXPECT_EQ(At(bitmap, 127 - 2 * 12, 47 - 12), 0xFF0000u); // clipped circle
    EXPECT_EQ(At(bitmap, 127 - 2 * 28, 47 - 12), 0xFF00FFu); // unmasked half
    EXPECT_EQ(At(bitmap, 127 - 2 * 36, 47 - 12), 0xFFFFFFu); // masked half
    EXPECT_EQ(At(bitmap, 127 - 2 * 12, 47 - 36), 0x0000FFu); // class fill
}

// A scratch folder with a marker picture (pure green) and the files that documents name.
class OutsideFiles {
public:
    OutsideFiles() : dir_(fs::temp_directory_path() / ("swivex-svg-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        QImage marker(50, 50, QImage::Format_RGB32);
        marker.fill(QColor(0, 255, 0));
        marker.save(QString::fromStdString(Path("marker.png")));
        Write("marker.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"m\" width=\"50\" height=\"50\" fill=\"#00ff00\"/></svg>");
        Write("fragment.xml", "<rect xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"50\" fill=\"#00ff00\"/>");
        Write("marker.css", "rect.m { fill: #00ff00 }");
        ::mkfifo(Path("pipe").c_str(), 0600);
    }
    ~OutsideFiles() { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    fs::path dir_;
};

enum class Outcome { Refused, DrawnWithoutIt };

// Each document draws red over its whole area and names something outside itself that
// would paint green. None may be read: the document is refused, or drawn red without it,
// and nothing blocks (a pipe or a device read would). Qt SVG drew the marker picture of a
// document with an undeclared prefix, and blocked on a pipe.
TEST(Svg, ReadsNothingTheDocumentNames) {
    const OutsideFiles files;
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "xmlns:xi=\"http://www.w3.org/2001/XInclude\" width=\"50\" height=\"50\">"
                            "<rect width=\"50\" height=\"50\" fill=\"#ff0000\"/>";
    const auto image = [&](const std::string& href) {
        return svg + "<image width=\"50\" height=\"50\" xlink:href=\"" + href + "\"/></svg>";
    };
    const struct {
        const char* what;
        std::string text;
        Outcome outcome;
    } cases[] = {
        {"image by path", image(files.Path("marker.png")), Outcome::DrawnWithoutIt},
        {"image by file: URL", image("file://" + files.Path("marker.png")), Outcome::DrawnWithoutIt},
        {"image by relative name", image("marker.png"), Outcome::DrawnWithoutIt},
        {"/dev/zero", image("/dev/zero"), Outcome::DrawnWithoutIt},
        {"/dev/stdin", image("/dev/stdin"), Outcome::DrawnWithoutIt},
        {"named pipe", image(files.Path("pipe")), Outcome::DrawnWithoutIt},
        {"http:", image("http://127.0.0.1:9/marker.png"), Outcome::DrawnWithoutIt},
        {"undeclared prefix", svg + "<q:x/><image width=\"50\" height=\"50\" xlink:href=\"" + files.Path("marker.png") + "\"/></svg>",
         Outcome::Refused},
        {"undeclared prefix, pipe", svg + "<q:x/><image width=\"50\" height=\"50\" xlink:href=\"" + files.Path("pipe") + "\"/></svg>",
         Outcome::Refused},
        {"use of another file", svg + "<use xlink:href=\"file://" + files.Path("marker.svg") + "#m\"/></svg>", Outcome::DrawnWithoutIt},
        {"filter image", svg + "<filter id=\"f\"><feImage xlink:href=\"" + files.Path("marker.png") +
                             "\"/></filter><rect width=\"50\" height=\"50\" filter=\"url(#f)\"/></svg>",
         Outcome::DrawnWithoutIt},
        {"external entity", "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file://" + files.Path("fragment.xml") + "\">]>" + svg + "&x;</svg>",
         Outcome::Refused},
        {"XInclude", svg + "<xi:include href=\"file://" + files.Path("fragment.xml") + "\" parse=\"xml\"/></svg>", Outcome::DrawnWithoutIt},
        {"XInclude of a pipe as text", svg + "<text x=\"0\" y=\"40\" font-size=\"40\" fill=\"#00ff00\"><xi:include href=\"" +
                                           files.Path("pipe") + "\" parse=\"text\"/></text></svg>",
         Outcome::DrawnWithoutIt},
        {"CSS @import", svg + "<style>@import url(\"file://" + files.Path("marker.css") +
                            "\");</style><rect class=\"m\" width=\"50\" height=\"50\" fill=\"#ff0000\"/></svg>",
         Outcome::DrawnWithoutIt},
    };
    for (const auto& c : cases) {
        // On a thread: a read that blocks fails the case instead of the whole run.
        auto done = std::make_shared<std::promise<std::pair<bool, uint32_t>>>();
        std::future<std::pair<bool, uint32_t>> result = done->get_future();
        std::thread([text = c.text, done] {
            TSvgImage picture;
            try {
                picture.LoadFromStream(Text(text));
            } catch (const EInvalidGraphic& e) {
                done->set_value({false, 0});
                return;
            }
            const TBitmap drawn = DrawnOnWhite(picture, 50, 50);
            done->set_value({true, At(drawn, 25, 25)});
        }).detach();
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << c.what << ": blocked";
            ::close(::open(files.Path("pipe").c_str(), O_WRONLY | O_NONBLOCK)); // lets a reader go
            continue;
        }
        const auto [loaded, centre] = result.get();
        if (c.outcome == Outcome::Refused) {
            EXPECT_FALSE(loaded) << c.what;
        } else {
            EXPECT_TRUE(loaded) << c.what;
            EXPECT_EQ(centre, 0xFF0000u) << c.what;
        }
    }
}

std::string Nested(int depth) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
    for (int i = 0; i < depth; ++i) text += "<g>";
    for (int i = 0; i < depth; ++i) text += "</g>";
    return text + "</svg>";
}

std::string Elements(int count) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
    for (int i = 0; i < count; ++i) text += "<g/>";
    return text + "</svg>";
}

std::string EmbeddedPicture(int32_t width, int32_t height, const char* format) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><image width=\"10\" height=\"10\" href=\"data:image/x;base64," +
           bytes.toBase64().toStdString() + "\"/></svg>";
}

// What one document may cost is bounded before librsvg sees it; beyond, the kind's message.
TEST(Svg, RefusesDocumentsBeyondTheirBounds) {
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"nesting at the bound", Nested(255), true},
        {"nesting beyond", Nested(256), false},
        {"elements at the bound", Elements(199'999), true},
        {"elements beyond", Elements(200'000), false},
        {"bytes beyond", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--" +
                             std::string(64 * 1024 * 1024, ' ') + "--></svg>",
         false},
        {"embedded PNG", EmbeddedPicture(20, 10, "PNG"), true},
        {"embedded BMP", EmbeddedPicture(20, 10, "BMP"), false},
        {"embedded PNG too large", EmbeddedPicture(40000, 1, "PNG"), false},
        {"embedded picture not base64", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><image href=\"data:,x\"/></svg>", false},
    };
    for (const auto& c : cases) {
        TSvgImage svg;
        try {
            svg.LoadFromStream(Text(c.text));
            EXPECT_TRUE(c.loads) << c.what;
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(c.loads) << c.what;
            EXPECT_STREQ(e.what(), "SVG image is not valid") << c.what;
        }
    }
}

} // namespace
} // namespace swivex
