// Shapes drawn pixel by pixel on the canvas's surface: rectangles, ellipses and lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <tuple>
#include <utility>

#include "core/device_pixels.h"
#include "platform/graphics/canvas.h"

namespace swivex {

namespace {

// On and off lengths, in pixels, of each pen pattern.
std::span<const int32_t> PenPattern(TPenStyle style) {
    static constexpr std::array<int32_t, 2> kDash = {18, 6};
    static constexpr std::array<int32_t, 2> kDot = {3, 3};
    static constexpr std::array<int32_t, 4> kDashDot = {9, 6, 3, 6};
    static constexpr std::array<int32_t, 6> kDashDotDot = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case psDash: return kDash;
    case psDot: return kDot;
    case psDashDot: return kDashDot;
    case psDashDotDot: return kDashDotDot;
    default: return {};
    }
}

// Whether the pen pattern draws the pixel at this distance (in pixels) from the start of
// the path; a solid pen always does. Closed form, so only visible pixels need visiting.
bool PatternOn(std::span<const int32_t> pattern, int64_t offset) {
    if (pattern.empty()) {
        return true;
    }
    int64_t period = 0;
    for (int32_t n : pattern) period += n;
    int64_t phase = offset % period;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (phase < pattern[k]) {
            return k % 2 == 0;
        }
        phase -= pattern[k];
    }
    return false;
}

// The same at device resolution: the device pixel at this distance lies in logical pixel
// offset / ratio of the path, so dashes keep their logical lengths and phase at any ratio.
bool PatternOnAt(std::span<const int32_t> pattern, int64_t offset, double ratio) {
    if (pattern.empty() || ratio == 1.0) {
        return PatternOn(pattern, offset);
    }
    return PatternOn(pattern, static_cast<int64_t>(std::floor(static_cast<double>(offset) / ratio)));
}

struct EllipseBox {
    int64_t sumX, sumY, w, h; // l + r, t + b, width, height
    // Is the centre of pixel (x, y) inside the inscribed ellipse?
    bool Inside(int64_t x, int64_t y) const {
        const int64_t u = 2 * x + 1 - sumX, v = 2 * y + 1 - sumY;
        // (u / w)^2 + (v / h)^2 <= 1, in integers; sides up to 2^20 keep this in 128 bits
        const __int128 lhs = static_cast<__int128>(u * u) * (h * h) + static_cast<__int128>(v * v) * (w * w);
        return lhs <= static_cast<__int128>(w * w) * (h * h);
    }
    // The pixels of row y inside the ellipse, [begin, end); empty when begin >= end. The
    // ellipse is convex and symmetric about its centre column, so one search for the first
    // inside pixel left of the centre gives the whole span.
    std::pair<int64_t, int64_t> Span(int64_t y) const {
        if (w <= 0 || h <= 0) return {0, 0};
        const int64_t centre = (sumX - 1) >> 1; // the column nearest the centre line
        if (!Inside(centre, y)) return {0, 0};
        int64_t outside = centre - (w + 1) / 2 - 1, inside = centre; // Inside(outside) is false
        while (inside - outside > 1) {
            const int64_t mid = outside + (inside - outside) / 2;
            (Inside(mid, y) ? inside : outside) = mid;
        }
        return {inside, sumX - inside};
    }
};

} // namespace

void TCanvas::PlotBlock(const PixelSurface& s, int64_t x, int64_t y, uint32_t pixel, int32_t width, int32_t height) {
    FillDeviceRect(s, {ClampFar(x), ClampFar(y), ClampFar(x + width), ClampFar(y + height)}, pixel);
}

void TCanvas::FillDeviceRect(const PixelSurface& s, const TRect& r, uint32_t pixel) {
    const TRect v = VisibleBounds(s);
    for (int32_t y = std::max(r.Top, v.Top); y < std::min(r.Bottom, v.Bottom); ++y) {
        ForEachVisibleRun(s, y, r.Left, r.Right, [&](int32_t a, int32_t b) {
            uint32_t* line = s.Row(y);
            std::fill(line + a, line + b, pixel);
        });
    }
}

void TCanvas::FillRect(const TRect& rect) {
    if (brush_.Style() == bsClear) {
        return;
    }
    const PixelSurface s = Surface();
    FillDeviceRect(s, DeviceRect(rect.Left, rect.Top, rect.Right, rect.Bottom), PixelFromColor(brush_.Color()) | s.fourthByte);
    Touched();
}

void TCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const PixelSurface s = Surface();
    const TRect d = DeviceRect(left, top, right, bottom);
    const bool outline = pen_.Style() != psClear && d.Width() > 0 && d.Height() > 0;
    // A frame thinner than two pens is all pen.
    const int32_t pw = outline ? std::min({DeviceLength(std::max(1, pen_.Width())), d.Width(), d.Height()}) : 0;
    if (brush_.Style() == bsSolid) {
        FillDeviceRect(s, {d.Left + pw, d.Top + pw, d.Right - pw, d.Bottom - pw}, PixelFromColor(brush_.Color()) | s.fourthByte);
    }
    if (outline) {
        const uint32_t pixel = PixelFromColor(pen_.Color()) | s.fourthByte;
        if (pen_.Width() > 1 || pen_.Style() == psSolid) {
            FillDeviceRect(s, {d.Left, d.Top, d.Right, std::min(d.Bottom, d.Top + pw)}, pixel);
            FillDeviceRect(s, {d.Left, std::max(d.Top, d.Bottom - pw), d.Right, d.Bottom}, pixel);
            FillDeviceRect(s, {d.Left, d.Top, std::min(d.Right, d.Left + pw), d.Bottom}, pixel);
            FillDeviceRect(s, {std::max(d.Left, d.Right - pw), d.Top, d.Right, d.Bottom}, pixel);
        } else {
            // One pattern around the frame, clockwise from the top-left corner; only the
            // visible stretch of each side is walked. At device resolution the pen is pw
            // pixels wide: each step of the pattern is a strip one pixel long and pw across,
            // so a dash ends where its logical end lies and every frame pixel is drawn once.
            const auto pattern = PenPattern(pen_.Style());
            const TRect v = VisibleBounds(s);
            // Unclamped, so that the pattern keeps its phase. (l, t) and (r, b) are the
            // top-left pixels of the corner squares.
            const int64_t l = SurfaceX(left), t = SurfaceY(top);
            const int64_t r = SurfaceX(right) - pw, b = SurfaceY(bottom) - pw;
            const int64_t w = r - l, h = b - t; // side lengths between corners
            const int64_t far = pw - 1;
            // Steps k in [0, length) put a strip at (x0 + k dx, y0 + k dy), pw long across
            // the direction of travel (towards the inside of the frame).
            auto side = [&](int64_t x0, int64_t y0, int64_t dx, int64_t dy, int64_t length, int64_t offset) {
                const int32_t sw = dx != 0 ? 1 : pw, sh = dx != 0 ? pw : 1;
                int64_t k0 = 0, k1 = length;
                auto limit = [&](int64_t start, int64_t step, int64_t lo, int64_t hi) {
                    if (step == 0) {
                        if (start < lo || start >= hi) k1 = k0;
                    } else if (step > 0) {
                        k0 = std::max(k0, lo - start);
                        k1 = std::min(k1, hi - start);
                    } else {
                        k0 = std::max(k0, start - hi + 1);
                        k1 = std::min(k1, start - lo + 1);
                    }
                };
                limit(x0, dx, v.Left - sw + 1, v.Right);
                limit(y0, dy, v.Top - sh + 1, v.Bottom);
                for (int64_t k = k0; k < k1; ++k) {
                    if (PatternOnAt(pattern, offset + k, scale_)) {
                        PlotBlock(s, x0 + k * dx, y0 + k * dy, pixel, sw, sh);
                    }
                }
            };
            side(l, t, 1, 0, w, 0);                       // top, rightwards
            side(r, t, 0, 1, h, w);                       // right, downwards
            side(r + far, b, -1, 0, w, w + h);            // bottom, leftwards from the far column
            side(l, b + far, 0, -1, h, 2 * w + h);        // left, upwards from the far row
            if ((w <= 0 || h <= 0) && PatternOnAt(pattern, 0, scale_)) {
                PlotBlock(s, r, b, pixel, pw, pw); // one pixel wide or high
            }
        }
    }
    Touched();
}

void TCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const PixelSurface s = Surface();
    const TRect d = DeviceRect(left, top, right, bottom);
    if (d.Width() <= 0 || d.Height() <= 0 || d.Width() > (1 << 20) || d.Height() > (1 << 20)) {
        return;
    }
    const EllipseBox outer{int64_t{d.Left} + d.Right, int64_t{d.Top} + d.Bottom, d.Width(), d.Height()};
    const bool outline = pen_.Style() != psClear;
    const int32_t pw = DeviceLength(std::max(1, pen_.Width()));
    const EllipseBox inner{outer.sumX, outer.sumY, int64_t{d.Width()} - 2 * pw, int64_t{d.Height()} - 2 * pw};
    const uint32_t penPixel = PixelFromColor(pen_.Color()) | s.fourthByte;
    const uint32_t brushPixel = PixelFromColor(brush_.Color()) | s.fourthByte;
    const bool fill = brush_.Style() == bsSolid;
    const TRect v = VisibleBounds(s);
    // Per row the shape is three spans: pen, brush, pen. A pixel lies on a one-pixel outline
    // when a 4-neighbour is outside, so the brush span is what the rows above and below and
    // the row's own ends leave; a wider pen leaves what the inner ellipse holds.
    for (int32_t y = std::max(d.Top, v.Top); y < std::min(d.Bottom, v.Bottom); ++y) {
        const auto [begin, end] = outer.Span(y);
        if (begin >= end) continue;
        int64_t brushBegin = begin, brushEnd = end;
        if (outline) {
            if (pw == 1) {
                const auto [upBegin, upEnd] = outer.Span(int64_t{y} - 1);
                const auto [downBegin, downEnd] = outer.Span(int64_t{y} + 1);
                brushBegin = std::max({begin + 1, upBegin, downBegin});
                brushEnd = std::min({end - 1, upEnd, downEnd});
            } else {
                std::tie(brushBegin, brushEnd) = inner.Span(y);
            }
            if (brushBegin >= brushEnd) brushBegin = brushEnd = end;
        }
        uint32_t* line = s.Row(y);
        auto paint = [&](int64_t from, int64_t to, uint32_t pixel) {
            if (from >= to) return;
            ForEachVisibleRun(s, y, static_cast<int32_t>(from), static_cast<int32_t>(to),
                              [&](int32_t a, int32_t b) { std::fill(line + a, line + b, pixel); });
        };
        if (outline) {
            paint(begin, brushBegin, penPixel);
            paint(brushEnd, end, penPixel);
        }
        if (fill) paint(brushBegin, brushEnd, brushPixel);
    }
    Touched();
}

void TCanvas::MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int32_t x, int32_t y) {
    const TPoint from = penPos_;
    penPos_ = {x, y};
    if (pen_.Style() == psClear) {
        return;
    }
    const PixelSurface s = Surface();
    const uint32_t pixel = PixelFromColor(pen_.Color()) | s.fourthByte;
    // The pen's mark at each step: size pixels across the line, offset as the logical pen's
    // centring scales; along the line one logical step is DeviceLength(1) device steps, so
    // the mark is shorter by the difference and the line ends where its logical end lies.
    const int32_t width = std::max(1, pen_.Width());
    const int32_t size = DeviceLength(width);
    const int32_t offset = DeviceLength((width - 1) / 2);
    const int32_t along = std::max(1, size - DeviceLength(1) + 1);
    // In device coordinates: along the major axis one pixel per step, every step but the
    // last; on the minor axis the pixel nearest the ideal line, halves rounded away from the
    // start. Only the steps whose major coordinate can reach the visible area are visited.
    // The direction is the logical one. Walking backwards along the major axis the walk
    // starts on the last device pixel of the first logical pixel and stops at the last one
    // of the end pixel, so that the line covers the device span of the logical pixels it
    // covers; at ratio 1 these are the logical pixels themselves.
    const int64_t sx = from.X < x ? 1 : -1, sy = from.Y < y ? 1 : -1;
    const bool xMajor = std::llabs(int64_t{x} - from.X) >= std::llabs(int64_t{y} - from.Y);
    auto device = [&](int64_t logical, bool backwardsMajor, bool isX) {
        const int64_t back = backwardsMajor ? 1 : 0;
        return (isX ? SurfaceX(logical + back) : SurfaceY(logical + back)) - back;
    };
    const int64_t x0 = device(from.X, xMajor && sx < 0, true), x1 = device(x, xMajor && sx < 0, true);
    const int64_t y0 = device(from.Y, !xMajor && sy < 0, false), y1 = device(y, !xMajor && sy < 0, false);
    const int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
    const int64_t steps = xMajor ? adx : ady;
    const int64_t minor = std::min(steps, xMajor ? ady : adx); // rounding can add one at fractional ratios
    if (steps == 0) {
        return;
    }
    const TRect v = VisibleBounds(s);
    const int64_t margin = size;
    const int64_t start = xMajor ? x0 : y0, step = xMajor ? sx : sy;
    const int64_t lo = (xMajor ? v.Left : v.Top) - margin, hi = (xMajor ? v.Right : v.Bottom) + margin;
    int64_t k0 = 0, k1 = steps;
    if (step > 0) {
        k0 = std::max(k0, lo - start);
        k1 = std::min(k1, hi - start);
    } else {
        k0 = std::max(k0, start - hi + 1);
        k1 = std::min(k1, start - lo + 1);
    }
    const auto pattern = PenPattern(pen_.Style());
    for (int64_t k = k0; k < k1; ++k) {
        if (!PatternOnAt(pattern, k, scale_)) continue;
        // k * minor / steps to the nearest integer; the product needs more than 64 bits
        const int64_t m = static_cast<int64_t>((static_cast<__int128>(2 * k) * minor + steps) / (2 * steps));
        const int64_t px = xMajor ? x0 + k * sx : x0 + m * sx;
        const int64_t py = xMajor ? y0 + m * sy : y0 + k * sy;
        if (px >= v.Left - margin && px < v.Right + margin && py >= v.Top - margin && py < v.Bottom + margin) {
            PlotBlock(s, px - offset, py - offset, pixel, xMajor ? along : size, xMajor ? size : along);
        }
    }
    Touched();
}

} // namespace swivex
