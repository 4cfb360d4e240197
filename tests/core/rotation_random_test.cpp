// RotatePixels against the plain per-pixel transcription, on seeded random pictures and angles.
// Set SWIVEX_SEED to replay a failing seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "core/rotation.h"
#include "tests/core/instruction_sets.h"
#include "tests/core/random_cases.h"
#include "tests/core/reference_rotation.h"

namespace swivex {
namespace {

using test::RandomPicture;
using test::TestSeed;

// Mostly small sides, some up to a few hundred, some very wide or very tall, some 0 and 1.
void RandomSize(std::mt19937_64& rng, int32_t& width, int32_t& height) {
    auto side = [&](int32_t limit) {
        return static_cast<int32_t>(std::uniform_int_distribution<int32_t>(0, limit)(rng));
    };
    switch (rng() % 16) {
    case 0: width = side(2); height = side(40); break;
    case 1: width = side(40); height = side(2); break;
    case 2: width = side(1000); height = side(3); break;
    case 3: width = side(3); height = side(1000); break;
    case 4: case 5: width = side(300); height = side(300); break;
    default: width = side(40); height = side(40); break;
    }
}

long double RandomAngle(std::mt19937_64& rng) {
    std::uniform_real_distribution<long double> unit(-1, 1);
    const long double k = static_cast<long double>(static_cast<int>(rng() % 41) - 20);
    switch (rng() % 10) {
    case 0: return k * 90;
    case 1: return k * 30;
    case 2: return k * 45;
    case 3: return k * 90 + unit(rng) * 1e-9L;           // next to an exact quarter turn
    case 4: return unit(rng) * std::pow(10.0L, -static_cast<int>(rng() % 12)); // tiny
    case 5: return unit(rng) * std::pow(10.0L, 3 + static_cast<int>(rng() % 25)); // huge
    case 6: return k + unit(rng) * 0.5L;                 // small angles: long runs
    case 7: return 180 * (k / 4) + unit(rng) * 4;        // near 0 and 180: runs both ways
    default: return unit(rng) * 720;
    }
}

class RotatePixelsOn : public test::EachInstructionSet {};

INSTANTIATE_TEST_SUITE_P(InstructionSets, RotatePixelsOn,
                         ::testing::ValuesIn(test::kInstructionSets), test::InstructionSetName);

TEST_P(RotatePixelsOn, MatchesThePlainTranscriptionOnRandomPicturesAndAngles) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    constexpr int kCases = 6000;
    int failures = 0;
    for (int i = 0; i < kCases && failures < 5; ++i) {
        int32_t width = 0, height = 0;
        RandomSize(rng, width, height);
        const long double angle = RandomAngle(rng);
        const uint32_t fill = static_cast<uint32_t>(rng());
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        const PixelBuffer32 plain = reference::RotatePixels(source, angle, fill);
        const PixelBuffer32 fast = RotatePixels(source, angle, fill, Instructions());
        if (fast != plain) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": " << width << " x " << height << " at "
                          << std::to_string(static_cast<double>(angle)) << " (exact "
                          << std::hexfloat << static_cast<double>(angle) << "): got " << fast.width
                          << " x " << fast.height << ", want " << plain.width << " x "
                          << plain.height;
        }
    }
}

// Sides near the size limit drive the sums of the sampling step close to 2^31.
TEST_P(RotatePixelsOn, MatchesThePlainTranscriptionAtTheSizeLimit) {
    struct Row {
        int32_t width, height;
        long double angle;
    };
    const Row rows[] = {
        {32767, 1, 0.01L},  {32767, 1, -0.01L}, {32767, 2, 180.01L}, {1, 32767, 90.01L},
        {2, 32767, -89.99L}, {32767, 3, 0},     {3, 32767, 270},     {23170, 3, 0.005L},
    };
    std::mt19937_64 rng(7);
    for (const Row& row : rows) {
        const PixelBuffer32 source = RandomPicture(rng, row.width, row.height);
        const PixelBuffer32 plain = reference::RotatePixels(source, row.angle, 0xDEADBEEF);
        EXPECT_EQ(RotatePixels(source, row.angle, 0xDEADBEEF, Instructions()), plain)
            << row.width << " x " << row.height << " at " << static_cast<double>(row.angle);
    }
}

// A source larger than the second-level cache, with gathers, runs both ways and quarter turns.
TEST_P(RotatePixelsOn, MatchesThePlainTranscriptionOnALargePicture) {
    const long double angles[] = {30, -17.25L, 73.3L, 123.4L, -200.5L, 91, 269.99L, 1.5L, 181};
    std::mt19937_64 rng(11);
    const PixelBuffer32 source = RandomPicture(rng, 1031, 547);
    for (long double angle : angles) {
        const PixelBuffer32 plain = reference::RotatePixels(source, angle, 0x12345678);
        EXPECT_EQ(RotatePixels(source, angle, 0x12345678, Instructions()), plain)
            << static_cast<double>(angle);
    }
}

// Results of over 32 MiB, in memory on whole huge pages that earlier results may have left
// behind: every pixel must still be written.
TEST(RotatePixels, ALargeResultOnHugePagesMatchesThePlainTranscription) {
    std::mt19937_64 rng(13);
    const PixelBuffer32 source = RandomPicture(rng, 3000, 2000);
    const long double angles[] = {31, 30, 30.5L, 30, -150};
    for (long double angle : angles) {
        const PixelBuffer32 turned = RotatePixels(source, angle, 0x0BADF00D);
        ASSERT_GE(turned.pixels.size() * sizeof(uint32_t), std::size_t{32} << 20);
        EXPECT_TRUE(turned == reference::RotatePixels(source, angle, 0x0BADF00D)) << static_cast<double>(angle);
    }
}

} // namespace
} // namespace swivex
