// Pictures with alpha drawn through DrawBlended: the same pixels on a bottom-up bitmap as on
// a top-down image, and memory that runs out is an error rather than a picture left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <QImage>

#include "platform/codecs/picture_size.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_image.h"
#include "tests/support/memory_cap.h"

namespace swivex {
namespace {

constexpr TColor kBackground = 0x00336699;      // red 0x99, green 0x66, blue 0x33
constexpr QRgb kBackgroundRgb = 0xFF996633u;

// Every pixel differs from its neighbours, in colour and in opacity (clear to opaque).
PixelBuffer32 TranslucentPattern(int32_t width, int32_t height) {
    PixelBuffer32 px{width, height, AllocatePixels(width, height)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t alpha = x == 0 ? 0xFF : y == 0 ? 0 : (x * 67 + y * 31) & 0xFF;
            px.at(x, y) = alpha << 24 | uint32_t((x * 40) & 0xFF) << 16 | uint32_t((y * 50) & 0xFF) << 8 | 0x80;
        }
    }
    return px;
}

TEST(DrawBlended, BottomUpBitmapAndTopDownImageGetTheSamePixels) {
    // Odd sides: no destination pixel's centre falls on the edge between two source pixels,
    // where Qt would pick one its own way.
    const PixelBuffer32 picture = TranslucentPattern(5, 3);
    const struct {
        const char* name;
        TRect rect;
    } cases[] = {
        {"same size", {2, 3, 7, 7}},
        {"enlarged", {1, 1, 12, 10}},
        {"shrunk", {4, 2, 7, 4}},
        {"partly outside", {-3, -2, 6, 5}},
        {"mirrored left to right", {11, 0, 1, 9}},
        {"upside down", {0, 9, 10, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        bitmap.Canvas().Brush().SetColor(kBackground);
        bitmap.SetSize(12, 10);
        DrawBlended(bitmap.Canvas(), c.rect, picture);

        QImage image(12, 10, QImage::Format_RGB32);
        image.fill(kBackgroundRgb);
        {
            TCanvas canvas(image);
            DrawBlended(canvas, c.rect, picture);
        }
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 12; ++x) {
                ASSERT_EQ(bitmap.ScanLine(y)[x] & 0xFFFFFF, image.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            }
        }
    }
}

TEST(DrawBlended, AtItsOwnSizeOpaquePixelsAreCopiedAndClearOnesLeaveTheCanvas) {
    const PixelBuffer32 picture = TranslucentPattern(5, 3);
    TBitmap bitmap;
    bitmap.Canvas().Brush().SetColor(kBackground);
    bitmap.SetSize(5, 3);
    DrawBlended(bitmap.Canvas(), {0, 0, 5, 3}, picture);
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(bitmap.Pixels().at(0, y) & 0xFFFFFF, picture.at(0, y) & 0xFFFFFF) << y; // opaque column
    }
    for (int32_t x = 1; x < 5; ++x) {
        EXPECT_EQ(bitmap.Pixels().at(x, 0) & 0xFFFFFF, kBackgroundRgb & 0xFFFFFF) << x; // clear bottom row
    }
}

// In a child with little memory left: a picture whose flipped copy for a top-down image does
// not fit is refused with the platform's message naming its size.
[[noreturn]] void DrawWithoutMemory(const PixelBuffer32& picture) {
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(kBackgroundRgb);
    TCanvas canvas(target);
    if (!test::CapMemoryAbove(8u << 20)) {
        std::_Exit(2);
    }
    try {
        DrawBlended(canvas, {0, 0, 8, 8}, picture);
    } catch (const EOutOfMemory& e) {
        std::fputs(e.what(), stderr);
        std::_Exit(3);
    }
    std::_Exit(0);
}

TEST(DrawBlended, WithoutMemoryForTheFlippedCopySaysSo) {
    if (!test::kCanCapMemory) {
        GTEST_SKIP() << "AddressSanitizer's address space cannot be capped";
    }
    const PixelBuffer32 picture = TranslucentPattern(2048, 2048); // 16 MiB
    // A child started afresh: one forked from a process whose paints used a second thread
    // inherits that thread's memory pool, where the allocation could still succeed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DrawWithoutMemory(picture), testing::ExitedWithCode(3),
                "Not enough memory for a picture of 2048 x 2048 pixels");
}

} // namespace
} // namespace swivex
