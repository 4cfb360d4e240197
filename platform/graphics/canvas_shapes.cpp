// Shapes drawn pixel by pixel on the canvas's surface: rectangles, ellipses and lines.
#include <algorithm>
#include <array>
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

// The pattern at device resolution: every on and off length scaled like a pen width.
struct DevicePattern {
    std::array<int32_t, 6> lengths{};
    std::size_t count = 0;
    std::span<const int32_t> Span() const { return {lengths.data(), count}; }
};

DevicePattern PenPatternAt(TPenStyle style, double ratio) {
    const auto pattern = PenPattern(style);
    DevicePattern scaled;
    scaled.count = pattern.size();
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        scaled.lengths[k] = DeviceLength(pattern[k], ratio);
    }
    return scaled;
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

void TCanvas::PlotDevice(const PixelSurface& s, int32_t x, int32_t y, uint32_t pixel, int32_t size) {
    const int32_t x0 = x - (size - 1) / 2, y0 = y - (size - 1) / 2;
    for (int32_t row = y0; row < y0 + size; ++row) {
        ForEachVisibleRun(s, row, x0, x0 + size, [&](int32_t a, int32_t b) {
            uint32_t* line = s.Row(row);
            for (int32_t i = a; i < b; ++i) {
                line[i] = pixel;
            }
        });
    }
}

void TCanvas::PlotBlock(const PixelSurface& s, int64_t x, int64_t y, uint32_t pixel, int32_t size) {
    static constexpr int64_t kFar = (int64_t{1} << 30) - 1;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp(v, -kFar, kFar)); };
    FillDeviceRect(s, {clamp(x), clamp(y), clamp(x + size), clamp(y + size)}, pixel);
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
    const int32_t pw = outline ? DeviceLength(std::max(1, pen_.Width())) : 0;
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
            // visible stretch of each side is walked.
            // At device resolution a one-pixel pen is pw pixels wide: each pattern pixel is
            // drawn as a pw x pw block inside the frame.
            const DevicePattern devicePattern = PenPatternAt(pen_.Style(), scale_);
            const auto pattern = devicePattern.Span();
            const TRect v = VisibleBounds(s);
            // Unclamped, so that the pattern keeps its phase.
            const int64_t l = SurfaceX(left), t = SurfaceY(top);
            const int64_t r = SurfaceX(right) - pw, b = SurfaceY(bottom) - pw;
            const int64_t w = r - l, h = b - t; // side lengths between corners
            auto side = [&](int64_t x0, int64_t y0, int64_t dx, int64_t dy, int64_t length, int64_t offset) {
                // Steps k in [0, length) put the pixel at (x0 + k dx, y0 + k dy).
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
                limit(x0, dx, v.Left - pw + 1, v.Right);
                limit(y0, dy, v.Top - pw + 1, v.Bottom);
                for (int64_t k = k0; k < k1; ++k) {
                    if (PatternOn(pattern, offset + k)) {
                        PlotBlock(s, x0 + k * dx, y0 + k * dy, pixel, pw);
                    }
                }
            };
            side(l, t, 1, 0, w, 0);
            side(r, t, 0, 1, h, w);
            side(r, b, -1, 0, w, w + h);
            side(l, b, 0, -1, h, 2 * w + h);
            if ((w <= 0 || h <= 0) && PatternOn(pattern, 0)) {
                PlotBlock(s, r, b, pixel, pw); // one pixel wide or high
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
    const int32_t size = DeviceLength(std::max(1, pen_.Width()));
    // In device coordinates: along the major axis one pixel per step, every step but the
    // last; on the minor axis the pixel nearest the ideal line, halves rounded away from the
    // start. Only the steps whose major coordinate can reach the visible area are visited.
    const int64_t x0 = SurfaceX(from.X), y0 = SurfaceY(from.Y);
    const int64_t x1 = SurfaceX(x), y1 = SurfaceY(y);
    const int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool xMajor = adx >= ady;
    const int64_t steps = xMajor ? adx : ady, minor = xMajor ? ady : adx;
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
    const DevicePattern devicePattern = PenPatternAt(pen_.Style(), scale_);
    const auto pattern = devicePattern.Span();
    for (int64_t k = k0; k < k1; ++k) {
        if (!PatternOn(pattern, k)) continue;
        // k * minor / steps to the nearest integer; the product needs more than 64 bits
        const int64_t m = static_cast<int64_t>((static_cast<__int128>(2 * k) * minor + steps) / (2 * steps));
        const int64_t px = xMajor ? x0 + k * sx : x0 + m * sx;
        const int64_t py = xMajor ? y0 + m * sy : y0 + k * sy;
        if (px >= v.Left - margin && px < v.Right + margin && py >= v.Top - margin && py < v.Bottom + margin) {
            PlotDevice(s, static_cast<int32_t>(px), static_cast<int32_t>(py), pixel, size);
        }
    }
    Touched();
}

} // namespace swivex
