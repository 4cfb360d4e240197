/*
 * Paints generated pixel runs through BlendDeviceRuns and compares the surfaces bit for bit. Made
 * computes a pixel from its position alone, so Blended can lay the same picture over the same
 * Beneath image with either Runs value and any difference comes from how the rows were shared.
 * Further tests lay one known pixel over three kinds of surface, throw from the maker in either
 * half of the rows, and repeat the comparison in a forked child, which needs a shared paint in the
 * parent first.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace swivex {
namespace {

// Large enough for a second processor to take the lower half of the rows.
constexpr int32_t kWidth = 320, kHeight = 240;

// A premultiplied pixel for every device pixel: opaque blocks (copied four at a time), and
// between them alpha and colour that vary from pixel to pixel.
uint32_t Made(int32_t y, int32_t x) {
    // Opaque blocks are 8 by 8. In row 0, x from 0 to 7 is opaque, 8 to 23 varies and 24 to 31 is
    // opaque again.
    const uint32_t a = (x / 8 + y / 8) % 3 == 0 ? 0xFF : static_cast<uint32_t>(x * 5 + y * 3) & 0xFF;
    // The modulus a + 1 is never zero and keeps c within 0 to a, so no channel exceeds alpha, as
    // premultiplied pixels require. At y = 0, x = 8: a = 40, c = 8 % 41 = 8, and the channels are
    // 8, 4 and 32.
    const uint32_t c = static_cast<uint32_t>(x ^ y) % (a + 1);
    return a << 24 | c << 16 | (c / 2) << 8 | (a - c);
}

void MakeRun(int32_t y, int32_t begin, int32_t end, uint32_t* out) {
    // The buffer starts at the run, not at the row: out[0] is the pixel at begin.
    for (int32_t x = begin; x < end; ++x) out[x - begin] = Made(y, x);
}

std::pair<int32_t, int32_t> WholeRow(int32_t) { return {0, kWidth}; }

QImage Beneath(QImage::Format format) {
    QImage image(kWidth, kHeight, format);
    for (int32_t y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t a = format == QImage::Format_RGB32 ? 0xFF : static_cast<uint32_t>(x + y) & 0xFF;
            const uint32_t v = static_cast<uint32_t>(x * 3 + y) % (a + 1);
            row[x] = a << 24 | v << 16 | v << 8 | v;
        }
    }
    return image;
}

std::vector<uint32_t> BitsOf(const QImage& image) {
    std::vector<uint32_t> bits(static_cast<std::size_t>(kWidth) * kHeight);
    // Whole 32-bit pixels are copied, so a difference in the fourth byte alone also fails a
    // comparison.
    for (int32_t y = 0; y < kHeight; ++y) std::memcpy(&bits[static_cast<std::size_t>(y) * kWidth], image.constScanLine(y), kWidth * 4);
    return bits;
}

std::vector<uint32_t> Blended(QImage::Format format, TCanvas::Runs runs) {
    QImage image = Beneath(format);
    TCanvas canvas(image);
    canvas.BlendDeviceRuns({0, 0, kWidth, kHeight}, MakeRun, WholeRow, runs);
    return BitsOf(image);
}

TEST(BlendDeviceRuns, RowsSharedWithASecondProcessorGiveTheSamePixels) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        EXPECT_EQ(Blended(format, TCanvas::Runs::Alongside), Blended(format, TCanvas::Runs::InOrder)) << format;
    }
}

// Source over: 0x80404040 (half opaque grey) laid over 0x..808080.
TEST(BlendDeviceRuns, TheFourthByteIsBlendedOnlyWhereTheSurfaceKeepsAlpha) {
    const auto over = [](TCanvas& canvas) {
        canvas.BlendDeviceRuns(
            {0, 0, 1, 1}, [](int32_t, int32_t, int32_t, uint32_t* out) { *out = 0x80404040u; },
            [](int32_t) { return std::pair<int32_t, int32_t>{0, 1}; });
    };
    // 0x80 * 0x7F + 127 = 16383, and 16383 / 255 = 64, so the result is 0x40 + 0x40 = 0x80.
    const uint32_t colour = 0x40 + (0x80 * 0x7F + 127) / 255; // beneath's share, rounded
    const uint32_t grey = colour << 16 | colour << 8 | colour;
    {
        QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
        premultiplied.fill(0u); // see-through
        TCanvas canvas(premultiplied);
        over(canvas);
        EXPECT_EQ(premultiplied.pixel(0, 0) & 0xFF000000u, 0x80000000u) << "premultiplied image: its alpha blended";
    }
    {
        QImage opaque(1, 1, QImage::Format_RGB32);
        opaque.fill(0xFF808080u);
        TCanvas canvas(opaque);
        over(canvas);
        // Read from the raw bits, because pixel() reports an RGB32 image as opaque whatever its
        // fourth byte holds.
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(opaque.constBits())[0], 0xFF000000u | grey) << "RGB32 image";
    }
    {
        auto bitmap = TBitmap::FromPixels(PixelBuffer32{1, 1, PixelVector(1, 0x12808080u)});
        over(bitmap->Canvas());
        // Blending the fourth byte as alpha would give 0x80 + 9 = 0x89 here instead of 0x12.
        EXPECT_EQ(bitmap->Pixels().pixels[0], 0x12000000u | grey) << "bitmap: its fourth byte carried along";
    }
}

struct RowFault {
    int32_t row;
};

TEST(BlendDeviceRuns, AMakerThatThrowsReachesTheCallerOnceBothHalvesStopped) {
    const struct {
        const char* name;
        std::set<int32_t> throwingRows;
        int32_t reported; // when both halves throw, the calling thread's (the upper half's)
    } cases[] = {
        {"upper half", {10}, 10},
        {"lower half", {kHeight - 10}, kHeight - 10},
        {"both halves", {10, kHeight - 10}, 10},
    };
    for (const auto& c : cases) {
        QImage image = Beneath(QImage::Format_RGB32);
        TCanvas canvas(image);
        std::atomic<int> making{0};
        // Runs on two threads at once: the row set is only read and the counter is atomic. It
        // captures locals by reference, so no call may outlast BlendDeviceRuns.
        const TCanvas::RunMaker make = [&](int32_t y, int32_t begin, int32_t end, uint32_t* out) {
            ++making;
            // The destructor counts the maker out on a normal return and on a throw alike, so a
            // count above zero means a call is still under way.
            struct Leave {
                std::atomic<int>& n;
                ~Leave() { --n; }
            } leave{making};
            if (c.throwingRows.count(y)) throw RowFault{y};
            MakeRun(y, begin, end, out);
        };
        try {
            canvas.BlendDeviceRuns({0, 0, kWidth, kHeight}, make, WholeRow, TCanvas::Runs::Alongside);
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const RowFault& fault) {
            EXPECT_EQ(fault.row, c.reported) << c.name;
        }
        EXPECT_EQ(making.load(), 0) << c.name << ": a maker still running after the throw";
    }
    // The second processor is free again for the next paint.
    EXPECT_EQ(Blended(QImage::Format_RGB32, TCanvas::Runs::Alongside),
              Blended(QImage::Format_RGB32, TCanvas::Runs::InOrder));
}

// In a child forked after a shared paint: the helper thread is the parent's alone.
[[noreturn]] void PaintInForkedChild() {
    const bool same = Blended(QImage::Format_RGB32, TCanvas::Runs::Alongside) ==
                      Blended(QImage::Format_RGB32, TCanvas::Runs::InOrder);
    // _Exit skips exit handlers and static destructors, which in the child could wait for a thread
    // that fork did not copy. Status 3 stands for equal pixels.
    std::_Exit(same ? 3 : 1);
}

TEST(BlendDeviceRuns, AChildForkedAfterASharedPaintPaintsAlone) {
    Blended(QImage::Format_RGB32, TCanvas::Runs::Alongside); // the helper is running
    GTEST_FLAG_SET(death_test_style, "fast");                // a fork, not a fresh start
    EXPECT_EXIT(PaintInForkedChild(), testing::ExitedWithCode(3), "");
}

} // namespace
} // namespace swivex
