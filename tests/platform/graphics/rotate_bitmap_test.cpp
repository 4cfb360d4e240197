/*
 * Tests RotateBitmap from its result down to its failures. Ordinary turns are compared with
 * RotatePixels run on the source's own pixels, so the geometry is taken from there and the tests
 * here cover format, fill colour, empty results and errors. After a refused size or a failed
 * allocation, TMemoryDC::LiveCount must be back at zero, which shows that no device context was
 * left behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "core/rotation.h"
#include "platform/errors.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/rotate_bitmap.h"
#include "tests/platform/graphics/test_support.h"
#include "tests/support/failing_new.h"

namespace swivex {
namespace {

PixelBuffer32 RandomPixels(std::mt19937& rng, int32_t w, int32_t h) {
    PixelBuffer32 px{w, h, PixelVector(static_cast<std::size_t>(w) * h, 0)};
    for (uint32_t& p : px.pixels) p = static_cast<uint32_t>(rng());
    return px;
}

TEST(RotateBitmap, EqualsRotatePixelsOnTheBitmapsRowsForEveryFormat) {
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    const TPixelFormat formats[] = {pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit};
    const long double angles[] = {0.0L, 30.0L, 45.0L, 90.0L, -90.0L, 180.0L, 270.0L, 0.0001L, 123.456L, -725.0L};
    for (TPixelFormat format : formats) {
        for (long double angle : angles) {
            auto source = TBitmap::FromPixels(RandomPixels(rng, 17, 9));
            source->SetPixelFormat(format);
            // This is the fill as a pixel, while the call below passes the same colour as a
            // TColor, with red and blue in each other's place.
            const uint32_t fill = 0x00332211;
            auto turned = RotateBitmap(*source, 0x00112233, angle);
            // The pixels are read after SetPixelFormat, so whatever the change of format did to
            // the colours is in the expected picture too.
            const PixelBuffer32 expected = RotatePixels(source->Pixels(), angle, fill);
            ASSERT_EQ(turned->Pixels(), expected) << "seed " << seed << " format " << format << " angle " << static_cast<double>(angle);
            EXPECT_EQ(turned->PixelFormat(), pf32bit);
            EXPECT_FALSE(turned->Transparent());
        }
    }
}

TEST(RotateBitmap, FillPixelComesFromTheConvertedColour) {
    auto source = TBitmap::FromPixels(PixelBuffer32{0, 5, {}});
    const struct {
        TColor fill;
        uint32_t pixel;
    } cases[] = {
        {0x00112233, 0x00332211u}, // red 51, green 34, blue 17 -> bytes 17, 34, 51, 0
        {0x05112233, 0x05332211u}, // bits 24 to 31 become the fourth byte
        {clBtnFace, PixelFromColor(clBtnFace)},
    };
    for (const auto& c : cases) {
        // A source without pixels leaves nothing but fill in the result, so the loop can check
        // them all. A height of 5 turned by 45 degrees spans about 3.54 pixels, which comes out as
        // 3.
        auto turned = RotateBitmap(*source, c.fill, 45.0L); // 0 x 5 turns into 3 x 3 fill
        ASSERT_EQ(turned->Width(), 3);
        ASSERT_EQ(turned->Height(), 3);
        for (uint32_t p : turned->Pixels().pixels) EXPECT_EQ(p, c.pixel) << std::hex << c.fill;
    }
}

TEST(RotateBitmap, EmptyTurnsGiveAnEmptyBitmap) {
    auto one = TBitmap::FromPixels(PixelBuffer32{1, 1, {7}});
    EXPECT_TRUE(RotateBitmap(*one, clWhite, 0.0001L)->Empty());
    TBitmap none;
    EXPECT_TRUE(RotateBitmap(none, clWhite, 30.0L)->Empty());
}

TEST(RotateBitmap, TooLargeSourceIsRefusedBeforeAnyAllocation) {
    TBitmap big;
    // The width alone is over the limit; the picture has just one row.
    big.SetSize(32768, 1);
    EXPECT_THROW(RotateBitmap(big, clWhite, 10.0L), EPictureTooLarge);
    EXPECT_EQ(TMemoryDC::LiveCount(), 0);
}

TEST(RotateBitmap, OutOfMemoryReachesTheCallerWithTheContextReleased) {
    auto source = TBitmap::FromPixels(PixelBuffer32{100, 100, PixelVector(10000, 1)});
    // The source takes 100 x 100 x 4 = 40000 bytes. Failing from 40000 stops its copy; failing
    // from 40001 lets the copy through and stops the result, which needs 141 x 141 x 4 = 79524
    // bytes.
    const struct {
        const char* name;
        std::size_t failFrom;
    } cases[] = {
        {"source rows", 40000},       // the copy of the 100 x 100 source
        {"result section", 40001},    // only the larger turned result (141 x 141)
    };
    for (const auto& c : cases) {
        std::unique_ptr<TBitmap> turned;
        try {
            // The object needs a name to last through the next line, and it is destroyed before
            // the handler runs.
            const test::FailAllocationsFrom failing(c.failFrom);
            turned = RotateBitmap(*source, clWhite, 45.0L);
        } catch (const EOutOfMemory& e) {
            // In both cases the message gives the size of the source, even when the larger result
            // was what did not fit.
            EXPECT_STREQ(e.what(), "Not enough memory for a picture of 100 x 100 pixels") << c.name;
        }
        // This also catches a call that did not throw, since turned would then hold a bitmap.
        EXPECT_FALSE(turned) << c.name;
        EXPECT_EQ(TMemoryDC::LiveCount(), 0) << c.name;
    }
    EXPECT_FALSE(RotateBitmap(*source, clWhite, 45.0L)->Empty()); // and works again afterwards
}

} // namespace
} // namespace swivex
