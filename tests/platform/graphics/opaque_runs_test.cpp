/*
 * Checks OpaqueRuns against a slow reference on random pixel buffers. For a range of widths, the
 * test fills a small buffer with key-coloured and other pixels, builds the runs both ways and
 * compares them row by row. The generator has a fixed seed, so a failure repeats with the same
 * pixels.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graphics/opaque_runs.h"

namespace swivex {
namespace {

// Runs by walking each row pixel by pixel.
std::vector<std::vector<PixelRun>> ReferenceRuns(const PixelBuffer32& px, uint32_t key) {
    std::vector<std::vector<PixelRun>> rows(static_cast<std::size_t>(px.height));
    for (int32_t r = 0; r < px.height; ++r) {
        for (int32_t x = 0; x < px.width; ++x) {
            if ((px.at(x, r) & 0xFFFFFFu) == (key & 0xFFFFFFu)) continue;
            auto& runs = rows[static_cast<std::size_t>(r)];
            // The end of a run is exclusive, so opaque pixels at 1, 2 and 4 give {1, 3} and {4,
            // 5}.
            if (!runs.empty() && runs.back().end == x) {
                ++runs.back().end;
            } else {
                runs.push_back({x, x + 1});
            }
        }
    }
    return rows;
}

TEST(OpaqueRuns, MatchPixelByPixelRuns) {
    constexpr uint32_t kKey = 0x00C0FFEE;
    std::mt19937 rng(7);
    // Widths around the 4-pixel and 64-pixel blocks the scan works in.
    const int32_t widths[] = {0, 1, 3, 4, 5, 63, 64, 65, 127, 128, 129, 200, 383};
    for (int32_t width : widths) {
        for (int round = 0; round < 40; ++round) {
            const int32_t height = 1 + static_cast<int32_t>(rng() % 5);
            PixelBuffer32 px{width, height, PixelVector(static_cast<std::size_t>(width) * height, 0)};
            // Long and short runs; a differing fourth byte alone never makes a pixel opaque.
            const unsigned mode = rng() % 3;
            for (uint32_t& p : px.pixels) {
                // Mode 0 keys about half the pixels, mode 1 about 15 in 16 (short, lone runs) and
                // mode 2 about 1 in 16 (long runs).
                const bool keyed = mode == 0 ? rng() % 2 == 0 : (mode == 1 ? rng() % 16 != 0 : rng() % 16 == 0);
                const uint32_t fourth = static_cast<uint32_t>(rng()) & 0xFF000000u;
                // An opaque pixel differs from the key in a single colour bit, the hardest
                // difference to notice.
                p = fourth | (keyed ? kKey : (kKey ^ (1u << (rng() % 24))));
            }
            const OpaqueRuns runs(px, kKey | 0xAB000000u);
            const auto expected = ReferenceRuns(px, kKey);
            for (int32_t r = 0; r < height; ++r) {
                const auto row = runs.Row(r);
                ASSERT_EQ(std::vector<PixelRun>(row.begin(), row.end()), expected[static_cast<std::size_t>(r)])
                    << "width " << width << " round " << round << " row " << r;
            }
        }
    }
}

} // namespace
} // namespace swivex
