/*
 * Tests polygon and rectangle regions: which pixels they hold, their bounds, intersection, offset
 * and release. CentreInsideAlternate is an independent model of the alternate rule, and the random
 * polygon test compares the library with it pixel by pixel. The last test takes the other route
 * and compares two library regions of the same rectangle, one from FromRect and one from
 * CreatePolygonRgn, through the same operations.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/graphics/region.h"

namespace swivex {
namespace {

// The plain rule, pixel by pixel: count the edges crossed by a ray from the pixel's centre
// to the right (exact integer arithmetic); odd means inside.
bool CentreInsideAlternate(const std::vector<TPoint>& poly, int32_t x, int32_t y) {
    int crossings = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        TPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        // A horizontal edge cannot meet a centre line, which lies at a half coordinate; skipping
        // it also keeps dy from being zero.
        if (a.Y == b.Y) continue;
        // With a above b, dy is positive, so multiplying the inequality below by it keeps its
        // direction.
        if (a.Y > b.Y) std::swap(a, b);
        // The half-open range counts a vertex shared by an upper and a lower edge once, not twice.
        if (!(a.Y <= y && y < b.Y)) continue; // the centre line y + 0.5 meets the edge
        const int64_t dy = b.Y - a.Y;
        // crossing x > x + 0.5  <=>  (2 (a.X - x) - 1) dy + (2 (y - a.Y) + 1) (b.X - a.X) > 0
        const int64_t lhs = (2 * (int64_t{a.X} - x) - 1) * dy + (2 * (int64_t{y} - a.Y) + 1) * (int64_t{b.X} - a.X);
        if (lhs > 0) ++crossings;
    }
    return crossings % 2 == 1;
}

TEST(CreatePolygonRgn, RectanglePolygonHoldsTheRectangleWithoutRightAndBottomEdges) {
    const TPoint pts[] = {{2, 3}, {7, 3}, {7, 5}, {2, 5}};
    HRGN r = CreatePolygonRgn(pts, 4, ALTERNATE);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Bounds(), (TRect{2, 3, 7, 5}));
    EXPECT_EQ(*r, TRegion::FromRect({2, 3, 7, 5}));
}

TEST(CreatePolygonRgn, MatchesThePixelCentreRuleOnRandomPolygons) {
    // The seed changes from run to run, so the failure message prints it; putting that number here
    // rebuilds the same polygons.
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(-20, 60), count(3, 7);
    for (int round = 0; round < 300; ++round) {
        std::vector<TPoint> poly(static_cast<std::size_t>(count(rng)));
        for (TPoint& p : poly) p = {coord(rng), coord(rng)};
        HRGN r = CreatePolygonRgn(poly.data(), static_cast<int>(poly.size()), ALTERNATE);
        ASSERT_TRUE(r);
        // Vertices lie between -20 and 60, so the scan from -25 to 64 also checks a margin that
        // must stay outside.
        for (int32_t y = -25; y < 65; ++y) {
            for (int32_t x = -25; x < 65; ++x) {
                ASSERT_EQ(r->Contains(x, y), CentreInsideAlternate(poly, x, y))
                    << "seed " << seed << " round " << round << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(CreatePolygonRgn, WindingFillsTheInnerLoopOfAPentagram) {
    // At (50, 50) a ray to the right meets two edges, near x = 66 and x = 76. Both run downwards
    // in the order of the points, so the count is even for ALTERNATE but the winding number is 2,
    // not zero, for WINDING. At (50, 20) it meets one edge, so even ALTERNATE fills it.
    const TPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    ASSERT_TRUE(alternate && winding);
    EXPECT_FALSE(alternate->Contains(50, 50)); // the centre is crossed twice
    EXPECT_TRUE(winding->Contains(50, 50));
    EXPECT_TRUE(alternate->Contains(50, 20));
}

TEST(CreatePolygonRgn, InvalidArgumentsGiveNull) {
    const TPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
    const TPoint far[] = {{0, 0}, {kMaxRegionCoordinate + 1, 0}, {0, 10}};
    // The height alone is out of range here: the points span one row more than kMaxRegionRows.
    const TPoint tall[] = {{0, 0}, {1, 0}, {0, kMaxRegionRows + 1}};
    EXPECT_FALSE(CreatePolygonRgn(nullptr, 3, ALTERNATE));
    EXPECT_FALSE(CreatePolygonRgn(pts, 1, ALTERNATE));
    EXPECT_FALSE(CreatePolygonRgn(pts, 3, 7));
    EXPECT_FALSE(CreatePolygonRgn(far, 3, ALTERNATE));
    EXPECT_FALSE(CreatePolygonRgn(tall, 3, ALTERNATE));
    // Two points are a valid polygon without area, so the result is a real handle to an empty
    // region, unlike the null handles above.
    HRGN flat = CreatePolygonRgn(pts, 2, ALTERNATE);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->Empty());
}

TEST(DeleteObject, FreesAndNulls) {
    const TPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
    HRGN r = CreatePolygonRgn(pts, 3, ALTERNATE);
    EXPECT_TRUE(DeleteObject(r));
    EXPECT_FALSE(r);
    // The first call has nulled the handle, so deleting it again must report failure.
    EXPECT_FALSE(DeleteObject(r));
}

TEST(TRegion, IntersectionsAndOffset) {
    const TPoint tri[] = {{0, 0}, {20, 0}, {0, 20}};
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    // The rectangle reaches past the triangle on the right and below, so only its left and top
    // sides cut, which is why the loop tests just x >= 5 and y >= 5.
    const TRegion cut = t->Intersected(TRect{5, 5, 30, 30});
    const TRegion cut2 = t->Intersected(TRegion::FromRect({5, 5, 30, 30}));
    EXPECT_EQ(cut, cut2);
    for (int32_t y = -2; y < 25; ++y)
        for (int32_t x = -2; x < 25; ++x)
            EXPECT_EQ(cut.Contains(x, y), t->Contains(x, y) && x >= 5 && y >= 5) << x << "," << y;
    TRegion moved = cut;
    // The offset is applied to a copy so that cut keeps its old bounds for the comparison. Pixel
    // (5, 5) of cut lands on (105, 2).
    moved.Offset(100, -3);
    EXPECT_TRUE(moved.Contains(105, 2));
    EXPECT_EQ(moved.Bounds().Left, cut.Bounds().Left + 100);
    EXPECT_TRUE(t->Intersected(TRect{50, 50, 60, 60}).Empty());
}

// A rectangle region is held in a short form; every operation must treat it exactly as the
// same rectangle given as a polygon.
TEST(TRegion, RectanglesBehaveAsTheSameRectangleGivenAsAPolygon) {
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Builds the same rectangle through the polygon code. A null handle would become an empty
    // region here and then show up as a mismatch in the comparisons.
    auto polygonOf = [](const TRect& r) {
        const TPoint pts[] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
        HRGN h = CreatePolygonRgn(pts, 4, ALTERNATE);
        return h ? *h : TRegion{};
    };
    for (int round = 0; round < 500; ++round) {
        // Empty ones too (a zero side); a reversed rectangle is a different thing for a polygon.
        auto anyRect = [&] {
            const int32_t l = pick(-5, 20), t = pick(-5, 20);
            return TRect{l, t, l + pick(0, 12), t + pick(0, 12)};
        };
        const TRect a = anyRect(), b = anyRect();
        std::vector<TPoint> poly;
        // The braces fix the order of the two picks, left to right, so the fixed seed gives the
        // same points each time.
        for (int i = 0, n = pick(3, 6); i < n; ++i) poly.push_back({pick(-5, 25), pick(-5, 25)});
        HRGN shape = CreatePolygonRgn(poly.data(), static_cast<int>(poly.size()), ALTERNATE);
        ASSERT_TRUE(shape);
        const TRegion rect = TRegion::FromRect(a), rows = polygonOf(a);
        ASSERT_EQ(rect, rows) << "round " << round;
        EXPECT_EQ(rect.Bounds(), rows.Bounds());
        EXPECT_EQ(rect.Empty(), rows.Empty());
        EXPECT_EQ(rect.Intersected(b), rows.Intersected(b)) << "round " << round;
        EXPECT_EQ(rect.Intersected(TRegion::FromRect(b)), rows.Intersected(polygonOf(b))) << "round " << round;
        EXPECT_EQ(rect.Intersected(*shape), rows.Intersected(*shape)) << "round " << round;
        EXPECT_EQ(shape->Intersected(rect), shape->Intersected(rows)) << "round " << round;
        EXPECT_EQ(shape->Intersected(b), shape->Intersected(polygonOf(b))) << "round " << round;
        // Asks both regions pixel by pixel as well, so the test does not rest on operator== alone.
        for (int32_t y = -6; y < 26; ++y) {
            for (int32_t x = -6; x < 26; ++x) {
                ASSERT_EQ(rect.Contains(x, y), rows.Contains(x, y)) << x << "," << y;
            }
        }
        TRegion moved = rect, movedRows = rows;
        moved.Offset(3, -4);
        movedRows.Offset(3, -4);
        EXPECT_EQ(moved, movedRows);
        EXPECT_EQ(moved.Bounds(), movedRows.Bounds());
    }
}

} // namespace
} // namespace swivex
