#pragma once
// Integer pixel geometry shared by the core, the platform and the control.
// y grows downwards; Right and Bottom are exclusive.

#include <cstdint>

namespace swivex {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const TSize&) const = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool Empty() const { return Left >= Right || Top >= Bottom; }
    // The pixels in both; empty (possibly with negative sides) when they do not meet.
    TRect Intersected(const TRect& r) const {
        return {Left > r.Left ? Left : r.Left, Top > r.Top ? Top : r.Top, Right < r.Right ? Right : r.Right,
                Bottom < r.Bottom ? Bottom : r.Bottom};
    }
    // The smallest rectangle holding both; an empty side adds nothing.
    TRect United(const TRect& r) const {
        if (r.Empty()) return *this;
        if (Empty()) return r;
        return {Left < r.Left ? Left : r.Left, Top < r.Top ? Top : r.Top, Right > r.Right ? Right : r.Right,
                Bottom > r.Bottom ? Bottom : r.Bottom};
    }
    bool Contains(const TRect& r) const {
        return Left <= r.Left && Top <= r.Top && r.Right <= Right && r.Bottom <= Bottom;
    }
    TRect Moved(int32_t dx, int32_t dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool operator==(const TRect&) const = default;
};

} // namespace swivex
