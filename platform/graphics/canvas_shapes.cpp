// Shapes drawn pixel by pixel on the canvas's surface: rectangles, ellipses and lines.
#include <array>
#include <cstdlib>
#include <span>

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

// Walks a pen pattern one pixel at a time; a solid pen is always on.
class PatternWalker {
public:
    explicit PatternWalker(TPenStyle style) : pattern_(PenPattern(style)) {}
    bool Next() {
        if (pattern_.empty()) {
            return true;
        }
        const bool on = (index_ % 2) == 0;
        if (++step_ == pattern_[index_]) {
            step_ = 0;
            index_ = (index_ + 1) % pattern_.size();
        }
        return on;
    }

private:
    std::span<const int32_t> pattern_;
    std::size_t index_ = 0;
    int32_t step_ = 0;
};

struct EllipseBox {
    int64_t sumX, sumY, w, h; // l + r, t + b, width, height
    // Is the centre of pixel (x, y) inside the inscribed ellipse?
    bool Inside(int64_t x, int64_t y) const {
        const int64_t u = 2 * x + 1 - sumX, v = 2 * y + 1 - sumY;
        // (u / w)^2 + (v / h)^2 <= 1, in integers; sides up to 2^20 keep this in 128 bits
        const __int128 lhs = static_cast<__int128>(u * u) * (h * h) + static_cast<__int128>(v * v) * (w * w);
        return lhs <= static_cast<__int128>(w * w) * (h * h);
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
    const int32_t pw = outline ? std::max(1, pen_.Width()) : 0;
    if (brush_.Style() == bsSolid) {
        FillDeviceRect(s, {d.Left + pw, d.Top + pw, d.Right - pw, d.Bottom - pw}, PixelFromColor(brush_.Color()) | s.fourthByte);
    }
    if (outline) {
        const uint32_t pixel = PixelFromColor(pen_.Color()) | s.fourthByte;
        if (pw > 1 || pen_.Style() == psSolid) {
            FillDeviceRect(s, {d.Left, d.Top, d.Right, std::min(d.Bottom, d.Top + pw)}, pixel);
            FillDeviceRect(s, {d.Left, std::max(d.Top, d.Bottom - pw), d.Right, d.Bottom}, pixel);
            FillDeviceRect(s, {d.Left, d.Top, std::min(d.Right, d.Left + pw), d.Bottom}, pixel);
            FillDeviceRect(s, {std::max(d.Left, d.Right - pw), d.Top, d.Right, d.Bottom}, pixel);
        } else {
            // One pattern around the frame, clockwise from the top-left corner.
            PatternWalker walk(pen_.Style());
            const int32_t r = d.Right - 1, b = d.Bottom - 1;
            for (int32_t x = d.Left; x < r; ++x) if (walk.Next()) PlotDevice(s, x, d.Top, pixel, 1);
            for (int32_t y = d.Top; y < b; ++y) if (walk.Next()) PlotDevice(s, r, y, pixel, 1);
            for (int32_t x = r; x > d.Left; --x) if (walk.Next()) PlotDevice(s, x, b, pixel, 1);
            for (int32_t y = b; y > d.Top; --y) if (walk.Next()) PlotDevice(s, d.Left, y, pixel, 1);
            if (r == d.Left || b == d.Top) {
                PlotDevice(s, r, b, pixel, 1); // a frame one pixel wide or high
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
    const int32_t pw = std::max(1, pen_.Width());
    const EllipseBox inner{outer.sumX, outer.sumY, int64_t{d.Width()} - 2 * pw, int64_t{d.Height()} - 2 * pw};
    auto onOutline = [&](int32_t x, int32_t y) {
        if (!outline) return false;
        if (pw == 1) {
            return !outer.Inside(x - 1, y) || !outer.Inside(x + 1, y) || !outer.Inside(x, y - 1) || !outer.Inside(x, y + 1);
        }
        return inner.w <= 0 || inner.h <= 0 || !inner.Inside(x, y);
    };
    const uint32_t penPixel = PixelFromColor(pen_.Color()) | s.fourthByte;
    const uint32_t brushPixel = PixelFromColor(brush_.Color()) | s.fourthByte;
    const bool fill = brush_.Style() == bsSolid;
    const TRect v = VisibleBounds(s);
    for (int32_t y = std::max(d.Top, v.Top); y < std::min(d.Bottom, v.Bottom); ++y) {
        uint32_t* line = s.Row(y);
        ForEachVisibleRun(s, y, d.Left, d.Right, [&](int32_t a, int32_t b) {
            for (int32_t x = a; x < b; ++x) {
                if (!outer.Inside(x, y)) continue;
                if (onOutline(x, y)) line[x] = penPixel;
                else if (fill) line[x] = brushPixel;
            }
        });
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
    const int32_t size = std::max(1, pen_.Width());
    // Bresenham's line in device coordinates; every pixel but the last.
    const TPoint o = Shift();
    int64_t x0 = int64_t{from.X} - o.X, y0 = int64_t{from.Y} - o.Y;
    const int64_t x1 = int64_t{x} - o.X, y1 = int64_t{y} - o.Y;
    const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int64_t steps = std::max(dx, -dy);
    const TRect v = VisibleBounds(s);
    const int64_t margin = size;
    PatternWalker walk(pen_.Style());
    int64_t err = dx + dy;
    for (int64_t i = 0; i < steps; ++i) {
        if (walk.Next() && x0 >= v.Left - margin && x0 < v.Right + margin && y0 >= v.Top - margin && y0 < v.Bottom + margin) {
            PlotDevice(s, static_cast<int32_t>(x0), static_cast<int32_t>(y0), pixel, size);
        }
        const int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    Touched();
}

} // namespace swivex
