// The smooth turn against a float model that shares none of its rule: the picture turned and
// stretched is a parallelogram in destination pixels, worked out in double from the angle,
// the picture's size and the nearest turn's frame (its turned size stretched over the
// destination, the picture's centre at its centre). A picture of one colour must show that
// colour over the parallelogram's area, whatever its size, angle and stretch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/rotation.h"
#include "core/smooth_turn.h"

namespace swivex {
namespace {

constexpr uint32_t kColour = 0xFF3A7BC4u;

// The turned picture in destination pixels (x right, y down from the top-left corner).
struct Parallelogram {
    double cx, cy;          // the centre
    double ax, ay;          // half the picture's bottom edge, from left to right
    double bx, by;          // half its left edge, from bottom to top
    double Det() const { return ax * by - ay * bx; }
};

Parallelogram ModelOf(int32_t w, int32_t h, long double angle, int32_t dw, int32_t dh) {
    const FixedRotation f = ComputeFixedRotation(angle);
    const RotatedSize frame = ComputeRotatedSize(w, h, f.sin16, f.cos16);
    const double a = static_cast<double>(angle) * M_PI / 180;
    const double kx = static_cast<double>(dw) / frame.width, ky = static_cast<double>(dh) / frame.height;
    // Counter-clockwise on screen: the picture's x axis turns towards (cos a, sin a), upwards.
    return {dw / 2.0,
            dh / 2.0,
            w / 2.0 * std::cos(a) * kx,
            -w / 2.0 * std::sin(a) * ky,
            -h / 2.0 * std::sin(a) * kx,
            -h / 2.0 * std::cos(a) * ky};
}

struct Point {
    double x, y;
};

// The area of the parallelogram within [0, dw] x [0, dh]: its polygon clipped side by side.
double ClippedArea(const Parallelogram& p, int32_t dw, int32_t dh) {
    std::vector<Point> poly = {{p.cx - p.ax - p.bx, p.cy - p.ay - p.by},
                               {p.cx + p.ax - p.bx, p.cy + p.ay - p.by},
                               {p.cx + p.ax + p.bx, p.cy + p.ay + p.by},
                               {p.cx - p.ax + p.bx, p.cy - p.ay + p.by}};
    // Keeps the part where side(point) >= 0; side is linear.
    auto clip = [&](auto side) {
        std::vector<Point> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Point a = poly[i], b = poly[(i + 1) % poly.size()];
            const double sa = side(a), sb = side(b);
            if (sa >= 0) {
                out.push_back(a);
            }
            if ((sa < 0) != (sb < 0)) {
                const double t = sa / (sa - sb);
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        poly = out;
    };
    clip([](Point q) { return q.x; });
    clip([&](Point q) { return dw - q.x; });
    clip([](Point q) { return q.y; });
    clip([&](Point q) { return dh - q.y; });
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// The signed distance in destination pixels from (x, y) to the nearest edge: positive inside.
double Inside(const Parallelogram& p, double x, double y) {
    const double dx = x - p.cx, dy = y - p.cy, det = p.Det();
    const double alpha = (dx * p.by - dy * p.bx) / det, beta = (p.ax * dy - p.ay * dx) / det;
    const double acrossA = std::abs(det) / std::hypot(p.bx, p.by), acrossB = std::abs(det) / std::hypot(p.ax, p.ay);
    return std::min((1 - std::abs(alpha)) * acrossA, (1 - std::abs(beta)) * acrossB);
}

// The width of the picture across its long edges, in destination pixels.
double Thickness(const Parallelogram& p) {
    const double a = std::hypot(p.ax, p.ay), b = std::hypot(p.bx, p.by);
    return 2 * std::abs(p.Det()) / std::max(a, b);
}

PixelBuffer32 Plain(int32_t w, int32_t h, uint32_t colour) {
    PixelBuffer32 p;
    p.width = w;
    p.height = h;
    p.pixels = AllocatePixels(w, h, colour);
    return p;
}

// Destination pixel (column, row from the top) of a bottom-up buffer.
uint32_t At(const PixelBuffer32& out, int32_t x, int32_t row) { return out.at(x, out.height - 1 - row); }

struct Case {
    int32_t w, h;
    long double angle;
    int32_t dw, dh;
};

std::string Name(const Case& c) {
    return std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(static_cast<double>(c.angle)) +
           " degrees into " + std::to_string(c.dw) + " x " + std::to_string(c.dh);
}

PixelBuffer32 TurnPlain(const Case& c, uint32_t colour = kColour) {
    const PixelBuffer32 picture = Plain(c.w, c.h, colour);
    const SmoothPicture sp{&picture, PictureAlpha::Opaque};
    const SmoothPyramid pyramid(sp);
    return RotateStretchedSmooth(sp, pyramid, c.angle, {c.dw, c.dh, {0, 0, c.dw, c.dh}});
}

// Its colour over exactly its area: the sum of alpha within 1 % of the clipped parallelogram,
// give or take the rounding of alpha to 1/255 on the rim; pixels a screen pixel inside are
// exactly its colour, those a screen pixel outside show nothing. Tiny and huge pictures,
// enlarged and shrunk, in proportion and not.
TEST(SmoothTurnArea, APlainPictureShowsItsColourOverItsArea) {
    const Case cases[] = {
        {1, 1, 0, 50, 50},         {1, 1, 30, 64, 64},          {2, 2, 0.5L, 723, 652},     {2, 2, 30, 300, 200},
        {4, 4, 0.5L, 723, 652},    {4, 4, 45, 100, 100},        {16, 16, 0.5L, 723, 652},   {16, 16, 7, 40, 90},
        {16, 16, 200, 300, 300},   {3, 40, 30, 120, 120},       {3, 40, 80, 20, 5},         {40, 3, -100, 90, 400},
        {300, 200, 30, 140, 130},  {40, 30, 123.4L, 400, 300},  {32767, 1, 0, 100, 100},    {32767, 1, 0, 10, 10},
        {1, 32767, 0, 100, 100},   {1, 32767, 90, 100, 7},      {32767, 1, 30, 723, 652},   {1, 32767, -60, 100, 100},
        {2000, 1, 10, 300, 40},    {5, 5000, 1, 30, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        const PixelBuffer32 out = TurnPlain(c);
        ASSERT_EQ(out.width, c.dw);
        const Parallelogram model = ModelOf(c.w, c.h, c.angle, c.dw, c.dh);
        double ink = 0;
        int rim = 0;
        for (int32_t row = 0; row < c.dh; ++row) {
            for (int32_t x = 0; x < c.dw; ++x) {
                const uint32_t p = At(out, x, row);
                ink += (p >> 24) / 255.0;
                const double inside = Inside(model, x + 0.5, row + 0.5);
                if (inside >= 1) {
                    ASSERT_EQ(p, kColour) << x << ", " << row;
                } else if (inside <= -1) {
                    ASSERT_EQ(p, 0u) << x << ", " << row;
                } else {
                    ++rim;
                }
            }
        }
        const double area = ClippedArea(model, c.dw, c.dh);
        EXPECT_NEAR(ink, area, 0.01 * area + rim * 0.5 / 255) << rim << " rim pixels";
    }
}

// A line thinner than a pixel is no stronger anywhere than its width, and its ink is its area.
TEST(SmoothTurnArea, AThinLineIsNoStrongerThanItsWidth) {
    const Case cases[] = {{32767, 1, 30, 723, 652}, {1, 32767, -60, 100, 100}, {2000, 1, 10, 300, 40},
                          {32767, 1, 3, 100, 100},  {1, 32767, 45, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        const Parallelogram model = ModelOf(c.w, c.h, c.angle, c.dw, c.dh);
        const double width = Thickness(model);
        ASSERT_LT(width, 1.0);
        const PixelBuffer32 out = TurnPlain(c);
        uint32_t strongest = 0;
        for (uint32_t p : out.pixels) {
            strongest = std::max(strongest, p >> 24);
        }
        EXPECT_LE(strongest, std::ceil(width * 255 + 0.5)) << "the line is " << width << " pixels wide";
    }
}

// A strip stretched over an area at 0 degrees fills it with its colour, however small the area.
TEST(SmoothTurnArea, AStripStretchedOverAnAreaFillsIt) {
    const Case cases[] = {{32767, 1, 0, 100, 100}, {32767, 1, 0, 10, 10}, {32767, 1, 0, 1, 1},
                          {1, 32767, 0, 100, 100}, {1, 32767, 0, 1, 1},   {32767, 1, 180, 3, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        const PixelBuffer32 out = TurnPlain(c);
        for (uint32_t p : out.pixels) {
            ASSERT_EQ(p, kColour);
        }
    }
}

// One-pixel black and white stripes, shrunk thousands of times, average to half the light
// (sRGB 188) everywhere.
TEST(SmoothTurnArea, StripesAtAnExtremeShrinkAverageToHalfTheLight) {
    const Case cases[] = {{32767, 1, 0, 100, 100}, {32767, 1, 0, 7, 3}, {1, 32767, 0, 100, 100}, {1, 32767, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        PixelBuffer32 stripes = Plain(c.w, c.h, 0);
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                stripes.at(x, y) = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        const SmoothPicture sp{&stripes, PictureAlpha::Opaque};
        const SmoothPyramid pyramid(sp);
        const PixelBuffer32 out = RotateStretchedSmooth(sp, pyramid, c.angle, {c.dw, c.dh, {0, 0, c.dw, c.dh}});
        for (uint32_t p : out.pixels) {
            ASSERT_EQ(p >> 24, 255u);
            for (int shift : {0, 8, 16}) {
                ASSERT_NEAR(static_cast<int>((p >> shift) & 0xFF), 188, 1) << std::hex << p;
            }
        }
    }
}

} // namespace
} // namespace swivex
