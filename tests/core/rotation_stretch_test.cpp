// RotateStretched against the two plain steps it replaces: the per-pixel turn, then the
// nearest-pixel stretch of the turned picture into the destination rectangle, on seeded random
// pictures, angles, rectangles and windows. Set SWIVEX_SEED to replay a failing seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include <algorithm>

#include "core/crop.h"
#include "core/rotation_stretch.h"
#include "tests/core/instruction_sets.h"
#include "tests/core/random_cases.h"
#include "tests/core/reference_rotation.h"

namespace swivex {
namespace {

using test::Between;
using test::RandomPicture;
using test::TestSeed;

// Checks RotateStretched, StretchedTurn and StretchedRunWriter pixel for pixel against slow
// reference functions, mostly once per instruction set. A typical case draws a source, an angle
// and a StretchTarget, then gets the wanted pixels from reference::RotatePixels followed by
// reference::StretchWindow, or from reference::DeviceCentresWindow when the target samples by
// device centres. The tests that write runs build one StretchedTurn per case and ask it for
// Empty() before using its rows. The order of the random draws is part of a case, so adding or
// moving a draw changes what a seed replays.
long double RandomAngle(std::mt19937_64& rng) {
    std::uniform_real_distribution<long double> unit(-1, 1);
    // A whole number, so that k * 90 and k * 30 land on exact multiples, up to two full turns
    // either way.
    const long double k = static_cast<long double>(Between(rng, -8, 8));
    switch (rng() % 6) {
    case 0: return k * 90; // the exact and the mended quarter turns
    case 1: return k * 30;
    // Within a billionth of a degree of a quarter turn, on either side of it.
    case 2: return k * 90 + unit(rng) * 1e-9L;
    case 3: return k + unit(rng) * 0.5L;
    // Takes the two remaining values of the six, so a third of the angles are spread over two
    // turns each way.
    default: return unit(rng) * 720;
    }
}

class RotateStretchedOn : public test::EachInstructionSet {};

// Runs each TEST_P of this suite once for every entry of kInstructionSets; the tests hand the
// current entry on through Instructions().
INSTANTIATE_TEST_SUITE_P(InstructionSets, RotateStretchedOn,
                         ::testing::ValuesIn(test::kInstructionSets), test::InstructionSetName);

TEST_P(RotateStretchedOn, MatchesTheTurnThenTheStretchOnRandomCases) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // It is never cleared between cases, so a pixel that RotateStretched fails to write shows up
    // as a leftover from an earlier case.
    PixelBuffer32 reused; // one output for every case: its memory holds the previous pixels
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 5; ++i) {
        // One side in four may reach 300, chosen for width and height separately, which also gives
        // long thin pictures. Zero is allowed: a source without pixels can still have a turned
        // size, all of it fill.
        const int32_t width = Between(rng, 0, rng() % 4 == 0 ? 300 : 40);
        const int32_t height = Between(rng, 0, rng() % 4 == 0 ? 300 : 40);
        const long double angle = RandomAngle(rng);
        const uint32_t fill = static_cast<uint32_t>(rng());
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        const PixelBuffer32 turned = reference::RotatePixels(source, angle, fill);
        // Rectangles smaller and larger than the turned picture, thin ones, and windows that
        // stick out of the rectangle or miss it.
        StretchTarget target;
        target.destWidth = rng() % 8 == 0 ? Between(rng, 1, 3) : Between(rng, 1, 400);
        target.destHeight = rng() % 8 == 0 ? Between(rng, 1, 3) : Between(rng, 1, 400);
        // A left edge equal to destWidth puts the window just past the rectangle. With destWidth
        // 100, l = -50 and a window 10 wide, it ends at -40 and misses on the other side.
        const int32_t l = Between(rng, -50, target.destWidth), t = Between(rng, -50, target.destHeight);
        // Braces evaluate their elements from left to right, so the two draws keep their order and
        // a seed gives the same window with any compiler.
        target.window = {l, t, l + Between(rng, 0, target.destWidth + 60), t + Between(rng, 0, target.destHeight + 60)};
        const PixelBuffer32 want =
            reference::StretchWindow(turned, target.destWidth, target.destHeight, target.window);
        RotateStretched(source, angle, fill, target, reused, Instructions());
        // A mismatch is counted and the loop goes on, so one run can show up to five differing
        // cases before it stops.
        if (!(reused == want)) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": " << width << " x " << height << " at "
                          << std::hexfloat << static_cast<double>(angle) << std::defaultfloat
                          << " into " << target.destWidth << " x " << target.destHeight
                          << ", window (" << target.window.Left << ", " << target.window.Top << ", "
                          << target.window.Right << ", " << target.window.Bottom << "): got "
                          << reused.width << " x " << reused.height << ", want " << want.width
                          << " x " << want.height;
        }
    }
}

// StretchedTurn writes the same pixels run by run, in any order, as a window surface's clip
// asks for them: random runs of random rows, each compared with the reference window.
TEST_P(RotateStretchedOn, RunsWrittenOneByOneMatchTheWindow) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    int failures = 0;
    for (int i = 0; i < 600 && failures < 5; ++i) {
        const int32_t width = Between(rng, 1, rng() % 4 == 0 ? 200 : 30);
        const int32_t height = Between(rng, 1, rng() % 4 == 0 ? 200 : 30);
        const long double angle = RandomAngle(rng);
        const uint32_t fill = static_cast<uint32_t>(rng());
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        StretchTarget target;
        target.destWidth = Between(rng, 1, 300);
        target.destHeight = Between(rng, 1, 300);
        const int32_t l = Between(rng, -20, target.destWidth);
        // The window spans the full height, so a row number of the rectangle is also a row number
        // of the reference window; only columns need an offset below.
        target.window = {l, 0, l + Between(rng, 0, target.destWidth + 40), target.destHeight};
        const StretchedTurn turn(source, angle, fill, target, Instructions());
        const PixelBuffer32 whole = reference::StretchWindow(reference::RotatePixels(source, angle, fill),
                                                             target.destWidth, target.destHeight, target.window);
        if (turn.Empty()) {
            // An empty turn is right only if the reference window has no pixels either, that is,
            // if at least one of its sides is 0.
            if (whole.width != 0 && whole.height != 0) {
                ++failures;
                ADD_FAILURE() << "case " << i << ": empty, but the window has " << whole.width << " x " << whole.height;
            }
            continue;
        }
        const TRect cols = turn.Columns();
        // This must stop the test, because the index into the reference pixels below assumes that
        // both have the same columns.
        ASSERT_EQ(cols.Width(), whole.width) << "case " << i;
        std::vector<uint32_t> run;
        for (int k = 0; k < 20; ++k) {
            const int32_t row = Between(rng, 0, target.destHeight - 1);
            // The run is half open, [a, b). Drawing b from a + 1 upwards keeps at least one pixel
            // in it, and b may equal cols.Right because that column is not written.
            const int32_t a = Between(rng, cols.Left, cols.Right - 1), b = Between(rng, a + 1, cols.Right);
            // The marker value makes a pixel that WriteRun skips differ from the reference. The
            // vector is exactly as long as the run, since WriteRun puts column a at index 0.
            run.assign(static_cast<std::size_t>(b - a), 0xDEADBEEF);
            turn.WriteRun(row, a, b, run.data());
            // Rows are stored from the bottom up while row counts from the top. In a window 50
            // wide and 10 high whose columns start at 5, row 2 and a = 8 give (10 - 1 - 2) * 50 +
            // 3 = 353.
            const uint32_t* want = whole.pixels.data() + static_cast<std::size_t>(whole.height - 1 - row) * whole.width + (a - cols.Left);
            if (!std::equal(run.begin(), run.end(), want)) {
                ++failures;
                ADD_FAILURE() << "case " << i << ": row " << row << ", columns [" << a << ", " << b << ") of "
                              << width << " x " << height << " at " << static_cast<double>(angle) << " into "
                              << target.destWidth << " x " << target.destHeight;
                // Leaves only the loop over runs, so a bad case counts once and the next case
                // still runs.
                break;
            }
        }
    }
}

// StretchedRunWriter, as a window surface's clip or one scratch row asks for runs: top down,
// columns narrowing and widening from row to row, into memory that holds only the last run
// (one buffer used again) or into the rows themselves. Enlarged pictures make it copy.
TEST_P(RotateStretchedOn, RunsWrittenTopDownCopyWhatTheRunAboveShares) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    int failures = 0;
    for (int i = 0; i < 300 && failures < 5; ++i) {
        const int32_t width = Between(rng, 1, 40), height = Between(rng, 1, 40);
        const long double angle = RandomAngle(rng);
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        StretchTarget target;
        target.destWidth = Between(rng, 1, 160); // mostly enlarged
        target.destHeight = Between(rng, 1, 160);
        // With the whole rectangle as the window, column a of a run is also column a of the
        // reference, and no left offset is needed.
        target.window = {0, 0, target.destWidth, target.destHeight};
        const StretchedTurn turn(source, angle, 0x00ABCDEFu, target, Instructions());
        if (turn.Empty()) continue;
        const PixelBuffer32 whole = reference::StretchWindow(reference::RotatePixels(source, angle, 0x00ABCDEFu),
                                                             target.destWidth, target.destHeight, target.window);
        // The two layouts test copying differently. With one buffer, the run above lies in the
        // very memory being written; with separate rows it stays intact one row up, surrounded by
        // marker pixels that must not be copied.
        const bool oneBuffer = rng() % 2 == 0;
        std::vector<uint32_t> rows(static_cast<std::size_t>(target.destWidth) * target.destHeight, 0xDEADBEEF);
        // One writer serves all rows of the case, since what it can reuse depends on the run it
        // wrote before. A new writer per row would leave the copying untested.
        StretchedRunWriter writer(turn);
        for (int32_t row = 0; row < target.destHeight; ++row) {
            // Each row draws new ends, so a run may overlap the one above in part, contain it, lie
            // within it or share nothing with it.
            const int32_t a = Between(rng, 0, target.destWidth - 1), b = Between(rng, a + 1, target.destWidth);
            uint32_t* line = rows.data() + (oneBuffer ? 0 : static_cast<std::size_t>(row) * target.destWidth);
            // In one buffer column a is at index 0, so a shared column moves: after a run [10,
            // 20), the run [5, 15) needs column 10 at index 5 instead of 0. In separate rows every
            // column keeps its place.
            writer.Write(row, a, b, line + (oneBuffer ? 0 : a));
            const uint32_t* got = line + (oneBuffer ? 0 : a);
            const uint32_t* want = whole.pixels.data() +
                                   static_cast<std::size_t>(whole.height - 1 - row) * whole.width + a;
            if (!std::equal(got, got + (b - a), want)) {
                ++failures;
                ADD_FAILURE() << "case " << i << ", row " << row << ", columns [" << a << ", " << b << ")"
                              << (oneBuffer ? " in one buffer" : "");
                break;
            }
        }
    }
}

// A rectangle of the turned picture's own width takes the turn's row sampling (whole-run
// copies near 0 and 180 degrees, stepped sums elsewhere): the same pixels as the column map.
TEST_P(RotateStretchedOn, MatchesTheTurnThenTheStretchAtTheTurnedWidth) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    PixelBuffer32 out;
    int failures = 0;
    for (int i = 0; i < 800 && failures < 5; ++i) {
        const int32_t width = Between(rng, 1, rng() % 4 == 0 ? 300 : 40);
        const int32_t height = Between(rng, 1, rng() % 4 == 0 ? 300 : 40);
        const long double angle = RandomAngle(rng);
        const uint32_t fill = static_cast<uint32_t>(rng());
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        const PixelBuffer32 turned = reference::RotatePixels(source, angle, fill);
        // Without this the rectangle would have no size, and the draw of destHeight could get the
        // range 1 to 0.
        if (turned.width == 0 || turned.height == 0) continue;
        StretchTarget target;
        target.destWidth = turned.width; // rows may still be stretched
        // Half the cases keep the turned height, so nothing is stretched; the others shrink the
        // rows or enlarge them up to twice.
        target.destHeight = rng() % 2 == 0 ? turned.height : Between(rng, 1, 2 * turned.height);
        const int32_t l = Between(rng, -10, turned.width);
        // The left edge may lie inside the picture, so the row sampling must also start correctly
        // in the middle of a row, not just at column 0.
        target.window = {l, 0, l + Between(rng, 0, turned.width + 20), target.destHeight};
        RotateStretched(source, angle, fill, target, out, Instructions());
        if (!(out == reference::StretchWindow(turned, target.destWidth, target.destHeight, target.window))) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": " << width << " x " << height << " at " << static_cast<double>(angle);
        }
    }
}

// Sides near the size limit drive the sums close to 2^31 on both ends of the column map.
TEST_P(RotateStretchedOn, MatchesTheTurnThenTheStretchAtTheSizeLimit) {
    struct Row {
        int32_t width, height;
        long double angle;
        int32_t destWidth, destHeight;
    };
    // Most rows shrink the long side, so neighbouring destination columns lie far apart in the
    // turned picture; the last one keeps a destination 23170 wide.
    const Row rows[] = {
        {32767, 1, 0.01L, 700, 3},  {32767, 2, 180.01L, 333, 5}, {1, 32767, 90.01L, 4, 650},
        {3, 32767, 270, 9, 1000},   {23170, 3, 0.005L, 23170, 2},
    };
    std::mt19937_64 rng(7);
    for (const Row& row : rows) {
        const PixelBuffer32 source = RandomPicture(rng, row.width, row.height);
        const PixelBuffer32 turned = reference::RotatePixels(source, row.angle, 0xDEADBEEF);
        const TRect window{0, 0, row.destWidth, row.destHeight};
        const PixelBuffer32 want = reference::StretchWindow(turned, row.destWidth, row.destHeight, window);
        PixelBuffer32 got;
        // The braces set only the size and the window. Sampling and part keep their defaults,
        // which is the case StretchWindow describes.
        RotateStretched(source, row.angle, 0xDEADBEEF, {row.destWidth, row.destHeight, window}, got,
                        Instructions());
        EXPECT_EQ(got, want) << row.width << " x " << row.height << " at "
                             << static_cast<double>(row.angle);
    }
}

// A source over 8 MiB is read with the next row's lines asked for ahead: same pixels.
TEST_P(RotateStretchedOn, MatchesTheTurnThenTheStretchOnALargePicture) {
    std::mt19937_64 rng(17);
    // 2100 x 1100 pixels of 4 bytes are 9,240,000 bytes, above the 8,388,608 of 8 MiB. A smaller
    // picture would no longer reach the case this test is for.
    const PixelBuffer32 source = RandomPicture(rng, 2100, 1100);
    const long double angles[] = {30, -17.25L, 90, 181, 269.99L};
    for (long double angle : angles) {
        const PixelBuffer32 turned = reference::RotatePixels(source, angle, 0x12345678);
        // The window sticks out by 3 columns on the left and 10 rows at the bottom, so it shares
        // 290 x 195 pixels with the rectangle.
        const StretchTarget target{301, 205, {-3, 10, 290, 215}};
        const PixelBuffer32 want = reference::StretchWindow(turned, target.destWidth, target.destHeight, target.window);
        PixelBuffer32 got;
        RotateStretched(source, angle, 0x12345678, target, got, Instructions());
        EXPECT_EQ(got, want) << static_cast<double>(angle);
    }
}

// DeviceCentres (a screen of device pixel ratio other than 1): each destination pixel takes
// the picture pixel nearest its own centre, against the rule written out; at whole quarter
// turns and whole ratios, the turn itself enlarged. Cropped parts too.
TEST_P(RotateStretchedOn, DeviceCentresMatchTheRuleOnRandomCases) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    PixelBuffer32 out;
    int failures = 0;
    for (int i = 0; i < 1500 && failures < 5; ++i) {
        const int32_t width = Between(rng, 0, rng() % 4 == 0 ? 300 : 40);
        const int32_t height = Between(rng, 0, rng() % 4 == 0 ? 300 : 40);
        const long double angle = RandomAngle(rng);
        const uint32_t fill = static_cast<uint32_t>(rng());
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        StretchTarget target;
        target.sampling = StretchSampling::DeviceCentres;
        // About a third of the cases show only the crop rectangle. The others leave part empty,
        // which stands for the whole turned picture.
        if (rng() % 3 == 0) target.part = CropRect(width, height, angle);
        const FixedRotation f = ComputeFixedRotation(angle);
        const RotatedSize turned = ComputeRotatedSize(width, height, f.sin16, f.cos16);
        const TSize shown = target.part.Empty() ? TSize{turned.width, turned.height}
                                                : TSize{target.part.Width(), target.part.Height()};
        // Mostly the ratios of screens (the part's own size at 1, 1.25, 1.5, 2, 3), else any.
        const double ratios[] = {1, 1.25, 1.5, 2, 3};
        const double d = ratios[rng() % 5];
        // A side of 0 would stay 0 at every ratio, so such pictures always get a random rectangle
        // of at least 1 x 1.
        const bool anySize = rng() % 4 == 0 || shown.Width == 0 || shown.Height == 0;
        // Adding 0.5 before the floor rounds halves up: 5 pixels at ratio 1.5 are 7.5 and become
        // 8. As no ratio is below 1, a side never rounds to 0.
        target.destWidth = anySize ? Between(rng, 1, 400) : static_cast<int32_t>(std::floor(shown.Width * d + 0.5));
        target.destHeight = anySize ? Between(rng, 1, 400) : static_cast<int32_t>(std::floor(shown.Height * d + 0.5));
        const int32_t l = Between(rng, -30, target.destWidth), t = Between(rng, -30, target.destHeight);
        target.window = {l, t, l + Between(rng, 0, target.destWidth + 40), t + Between(rng, 0, target.destHeight + 40)};
        const PixelBuffer32 want = reference::DeviceCentresWindow(source, angle, fill, target.destWidth,
                                                                  target.destHeight, target.window, target.part);
        RotateStretched(source, angle, fill, target, out, Instructions());
        bool same = out == want;
        // Also holds for angles so close to a quarter turn that the smaller factor truncates to 0,
        // such as 0.0001 degrees.
        const bool quarter = f.sin16 == 0 || f.cos16 == 0;
        // A second, independent check for ratios 1, 2 and 3, where the result must equal the
        // finished turn enlarged by StretchWindow. A random rectangle is left out because d says
        // nothing about its size, and a cropped one because StretchWindow is given the whole turn.
        if (same && !anySize && d == std::floor(d) && quarter && target.part.Empty()) {
            same = out == reference::StretchWindow(reference::RotatePixels(source, angle, fill), target.destWidth,
                                                   target.destHeight, target.window);
        }
        if (!same) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": " << width << " x " << height << " at " << static_cast<double>(angle)
                          << " into " << target.destWidth << " x " << target.destHeight
                          << (target.part.Empty() ? "" : ", cropped") << ": got " << out.width << " x " << out.height
                          << ", want " << want.width << " x " << want.height;
        }
    }
}

// With DeviceCentres, runs written one by one (the run writer too) and the columns that show
// the picture: exactly the pixels whose sample falls inside it.
TEST_P(RotateStretchedOn, DeviceCentresRunsAndPictureColumnsMatchTheRule) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    int failures = 0;
    for (int i = 0; i < 300 && failures < 5; ++i) {
        const int32_t width = Between(rng, 1, 40), height = Between(rng, 1, 40);
        const long double angle = RandomAngle(rng);
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        PixelBuffer32 ones = source;
        // A picture of ones on a fill of 0 turns the reference into a map: a pixel is 1 exactly
        // where its sample falls inside the picture. The real source cannot show this, as its
        // pixels might equal the fill.
        std::fill(ones.pixels.begin(), ones.pixels.end(), 1u);
        StretchTarget target;
        target.sampling = StretchSampling::DeviceCentres;
        target.destWidth = Between(rng, 1, 120);
        target.destHeight = Between(rng, 1, 120);
        target.window = {0, 0, target.destWidth, target.destHeight};
        const StretchedTurn turn(source, angle, 0x00ABCDEFu, target, Instructions());
        const StretchedTurn inside(ones, angle, 0, target, Instructions());
        if (turn.Empty()) continue;
        const PixelBuffer32 whole = reference::DeviceCentresWindow(source, angle, 0x00ABCDEFu, target.destWidth,
                                                                   target.destHeight, target.window);
        const PixelBuffer32 where = reference::DeviceCentresWindow(ones, angle, 0, target.destWidth,
                                                                   target.destHeight, target.window);
        std::vector<uint32_t> line(static_cast<std::size_t>(target.destWidth));
        StretchedRunWriter writer(turn);
        // The failure limit is tested here as well because a bad row does not end the case, and
        // one case could otherwise report every row.
        for (int32_t row = 0; row < target.destHeight && failures < 5; ++row) {
            const int32_t a = Between(rng, 0, target.destWidth - 1), b = Between(rng, a + 1, target.destWidth);
            writer.Write(row, a, b, line.data());
            // Start of this row in both reference windows, which have the same size and are stored
            // bottom up: with 4 rows of 6 pixels, row 1 starts at (4 - 1 - 1) * 6 = 12.
            const std::size_t at = static_cast<std::size_t>(whole.height - 1 - row) * whole.width;
            const auto [first, second] = inside.PictureColumns(row);
            bool same = std::equal(line.begin(), line.begin() + (b - a), whole.pixels.begin() + at + a);
            for (int32_t c = 0; c < target.destWidth; ++c) {
                // Goes over all columns, not just the run [a, b), so a range that is too wide
                // fails as surely as one too narrow. A row that misses the picture needs a range
                // holding no column.
                same = same && (where.pixels[at + c] == 1) == (c >= first && c < second);
            }
            if (!same) {
                ++failures;
                ADD_FAILURE() << "case " << i << ", row " << row << ": " << width << " x " << height << " at "
                              << static_cast<double>(angle) << " into " << target.destWidth << " x "
                              << target.destHeight;
            }
        }
    }
}

TEST(RotateStretched, EmptyTurnsAndWindowsGiveNothing) {
    std::mt19937_64 rng(3);
    const PixelBuffer32 source = RandomPicture(rng, 4, 3);
    PixelBuffer32 out;
    const StretchTarget whole{10, 10, {0, 0, 10, 10}};
    struct Row {
        const char* what;
        long double angle;
        StretchTarget target;
    };
    // The window in the third row starts at column 10, one past the last column, 9, so it touches
    // the rectangle without sharing a pixel.
    const Row rows[] = {
        {"a turn one pixel smaller than 1 x 1 is empty", 0.0001L, whole},
        {"an infinite angle", INFINITY, whole},
        {"a window beside the rectangle", 0, {10, 10, {10, 0, 20, 10}}},
        {"a rectangle without width", 0, {0, 10, {0, 0, 10, 10}}},
    };
    PixelBuffer32 tiny;
    tiny.width = tiny.height = 1;
    tiny.pixels.assign(1, 5);
    for (const Row& row : rows) {
        // The angle picks the source: only the 1 x 1 picture vanishes at 0.0001 degrees, while the
        // 4 x 3 one would keep pixels. Comparing for equality works because both sides are the
        // same long double literal.
        RotateStretched(row.angle == 0.0001L ? tiny : source, row.angle, 0, row.target, out);
        EXPECT_TRUE(out.empty() && out.pixels.empty()) << row.what;
    }
}

} // namespace
} // namespace swivex
