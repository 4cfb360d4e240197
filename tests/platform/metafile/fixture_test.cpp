// Metafiles that LibreOffice made from SVG drawings (fixtures/make-fixtures.sh), played and
// compared with LibreOffice's own rendering of each file. The two renderers differ at edges
// (LibreOffice blends them, our shapes cover whole pixels), in text hinting and by up to a
// pixel in where the picture's edge falls, so the measure is the mean channel difference and
// the share of pixels that are clearly different, not pixel equality.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <QImage>

#include "tests/platform/metafile/metafile_builder.h"
#include "platform/errors.h"

namespace swivex {
namespace {

std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(SWIVEX_METAFILE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Difference {
    double meanAbs = 0;      // mean absolute difference per channel, 0..255
    double clearlyOff = 0;   // share of pixels with a channel differing by more than 96
};

Difference Compare(const QImage& ours, const QImage& reference) {
    Difference d;
    const int w = ours.width(), h = ours.height();
    double sum = 0;
    int64_t off = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            const int dr = std::abs(qRed(a) - qRed(b)), dg = std::abs(qGreen(a) - qGreen(b)), db = std::abs(qBlue(a) - qBlue(b));
            sum += dr + dg + db;
            if (std::max({dr, dg, db}) > 96) ++off;
        }
    }
    d.meanAbs = sum / (3.0 * w * h);
    d.clearlyOff = static_cast<double>(off) / (static_cast<double>(w) * h);
    return d;
}

struct FixtureCase {
    const char* file;
    const char* reference;
    MetafileKind kind;
    double maxMeanAbs;
    double maxClearlyOff;
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, LooksLikeTheReferenceRendering) {
    const FixtureCase& c = GetParam();
    const auto doc = ParseMetafile(ReadFixture(c.file));
    EXPECT_EQ(doc->Kind(), c.kind);
    QImage reference(QString(SWIVEX_METAFILE_FIXTURES) + "/" + c.reference);
    ASSERT_FALSE(reference.isNull());
    reference = reference.convertToFormat(QImage::Format_RGB32);
    // The picture's own size is the rendering's within the trimming of its edge pixels.
    EXPECT_NEAR(doc->WidthPixels(), reference.width(), 2);
    EXPECT_NEAR(doc->HeightPixels(), reference.height(), 2);
    const QImage ours = test::Render(*doc, reference.width(), reference.height());
    if (const char* dump = std::getenv("SWIVEX_METAFILE_DUMP")) ours.save(QString(dump) + "/" + c.file + ".png");
    const Difference d = Compare(ours, reference);
    RecordProperty("meanAbs", std::to_string(d.meanAbs));
    RecordProperty("clearlyOff", std::to_string(d.clearlyOff));
    std::printf("%s: mean abs %.2f, clearly off %.4f\n", c.file, d.meanAbs, d.clearlyOff);
    EXPECT_LE(d.meanAbs, c.maxMeanAbs);
    EXPECT_LE(d.clearlyOff, c.maxClearlyOff);
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, FixtureTest,
    ::testing::Values(
        FixtureCase{"shapes.emf", "shapes.emf.png", MetafileKind::Emf, 8, 0.05},
        FixtureCase{"shapes.wmf", "shapes.wmf.png", MetafileKind::Wmf, 8, 0.05},
        FixtureCase{"text.emf", "text.emf.png", MetafileKind::Emf, 16, 0.10},
        // LibreOffice plays the EMF it hides in this WMF's escapes; the WMF's own font
        // record asks for glyphs as wide as they are high, which we follow, so the text is
        // wider than in the reference.
        FixtureCase{"text.wmf", "text.wmf.png", MetafileKind::Wmf, 30, 0.18}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name) if (ch == '.') ch = '_';
        return name;
    });

} // namespace
} // namespace swivex
