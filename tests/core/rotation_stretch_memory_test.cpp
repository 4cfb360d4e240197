// RotateStretched when memory runs out: every allocation it makes is failed in turn, and
// each failure must leave the output exactly as it was. The failures are injected by the
// test support's operator new (no real shortage is needed), so it runs on its own.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/rotation_stretch.h"
#include "tests/support/failing_new.h"

namespace swivex {
namespace {

PixelBuffer32 Picture(int32_t width, int32_t height, uint32_t first) {
    PixelBuffer32 p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        p.pixels[i] = first + static_cast<uint32_t>(i);
    }
    return p;
}

TEST(RotateStretchedMemory, AFailedAllocationLeavesTheOutputAsItWas) {
    const PixelBuffer32 source = Picture(9, 7, 0x10000000);
    const StretchTarget target{30, 20, {2, 3, 27, 19}}; // larger than out's memory
    for (SamplingInstructions instructions : {SamplingInstructions::Best, SamplingInstructions::Portable}) {
        bool succeeded = false;
        int failed = 0;
        for (long failing = 0; !succeeded && failing < 64; ++failing) {
            SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
            PixelBuffer32 out = Picture(4, 3, 0xAB000000); // the previous result, still shown
            const PixelBuffer32 before = out;
            try {
                const test::FailAllocationAfter failure(failing);
                RotateStretched(source, 30.5L, 0xFF00FF00u, target, out, instructions);
                succeeded = true;
            } catch (const std::bad_alloc&) {
                ++failed;
                EXPECT_EQ(out.width, before.width);
                EXPECT_EQ(out.height, before.height);
                EXPECT_EQ(out.pixels, before.pixels);
            }
        }
        ASSERT_TRUE(succeeded);
        EXPECT_GE(failed, 4); // the three column tables and the output's own memory
        // Once memory is there, the same call makes the window's pixels.
        PixelBuffer32 out = Picture(4, 3, 0xAB000000);
        RotateStretched(source, 30.5L, 0xFF00FF00u, target, out, instructions);
        EXPECT_EQ(out.width, 25);
        EXPECT_EQ(out.height, 16);
    }
}

} // namespace
} // namespace swivex
