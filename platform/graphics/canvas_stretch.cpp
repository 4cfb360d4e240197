// The picture path: a bitmap scaled by nearest pixel onto the canvas, opaque or through its
// transparent mask, within the clip region. Per call, one column map; per row, whole runs.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/rotation_stretch.h"
#include "platform/graphics/alongside.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/opaque_runs.h"

namespace swivex {

namespace {

// count pixels from src to dst with the fourth byte set as a window surface needs it. Four
// pixels per instruction: this is the copy of every unscaled picture drawn on a window.
void CopyWithFourthByte(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t fourth) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi32(static_cast<int>(fourth));
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, high));
    }
#endif
    for (; i < count; ++i) {
        dst[i] = src[i] | fourth;
    }
}

// count pixels from src to dst as CopyWithFourthByte does, except those whose red, green and
// blue equal key's: there dst keeps what it holds. Four pixels at a time; blocks that are all
// see-through (the corners a turn adds) never touch dst, so they cost no memory traffic.
void CopyUnlessKey(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t key, uint32_t fourth) {
    constexpr uint32_t kRgb = 0x00FFFFFF;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(static_cast<int>(kRgb));
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key & kRgb));
    const __m128i high = _mm_set1_epi32(static_cast<int>(fourth));
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i see = _mm_cmpeq_epi32(_mm_and_si128(v, rgb), keys);
        const int seeBits = _mm_movemask_ps(_mm_castsi128_ps(see));
        if (seeBits == 0xF) {
            continue;
        }
        __m128i made = _mm_or_si128(v, high);
        if (seeBits != 0) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            made = _mm_or_si128(_mm_andnot_si128(see, made), _mm_and_si128(see, old));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), made);
    }
#endif
    for (; i < count; ++i) {
        if ((src[i] & kRgb) != (key & kRgb)) {
            dst[i] = src[i] | fourth;
        }
    }
}

// What a blend leaves in the fourth byte: on a surface that keeps alpha, its alpha blended by
// the colours' rule; on any other, what dst held there, ORed with the surface's fourthByte.
struct FourthByteRule {
    bool blended;
    uint32_t set;
    // An opaque source pixel is then copied whole.
    bool CopiesOpaque() const { return blended || set == 0xFF000000u; }
};

// Premultiplied s laid over d, source over, per byte: colour = s + d * (255 - alpha) / 255.
inline uint32_t BlendPixel(uint32_t d, uint32_t s, FourthByteRule rule) {
    const uint32_t a = s >> 24;
    if (a == 0xFF) {
        return rule.CopiesOpaque() ? s : (s & 0x00FFFFFFu) | (d & 0xFF000000u) | rule.set;
    }
    if (s == 0) {
        return d; // fully see-through (the rim's outside): dst untouched
    }
    const uint32_t rest = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = ((s >> shift) & 0xFF) + Div255(((d >> shift) & 0xFF) * rest);
        out |= (c > 255 ? 255 : c) << shift;
    }
    const uint32_t da = d >> 24;
    return out | (rule.blended ? (a + Div255(da * rest)) << 24 : (da << 24) | rule.set);
}

void BlendPremultiplied(uint32_t* dst, const uint32_t* src, int32_t count, FourthByteRule rule) {
    int32_t i = 0;
    while (i < count) {
#if defined(__SSE2__)
        // Most of a turned picture is opaque: four such pixels at a time are copied.
        if (i + 4 <= count) {
            const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) {
                auto* d = reinterpret_cast<__m128i*>(dst + i);
                if (rule.CopiesOpaque()) {
                    _mm_storeu_si128(d, s);
                } else {
                    const __m128i kept = _mm_and_si128(_mm_loadu_si128(d), alpha);
                    const __m128i set = _mm_set1_epi32(static_cast<int32_t>(rule.set));
                    _mm_storeu_si128(d, _mm_or_si128(_mm_or_si128(_mm_andnot_si128(alpha, s), kept), set));
                }
                i += 4;
                continue;
            }
        }
#endif
        dst[i] = BlendPixel(dst[i], src[i], rule);
        ++i;
    }
}

} // namespace

template <class F>
void TCanvas::Laying(F&& lay) {
    try {
        lay();
    } catch (...) {
        Touched(); // what was laid before the throw stays
        throw;
    }
    Touched();
}

void TCanvas::StretchDrawBitmap(const TRect& rect, const TBitmap& bitmap) {
    // Both edges of each side by the same rule: at a fractional ratio the width follows them.
    const int64_t left = SurfaceX(rect.Left), top = SurfaceY(rect.Top);
    StretchOnSurface(left, top, SurfaceX(rect.Right) - left, SurfaceY(rect.Bottom) - top, bitmap);
}

void TCanvas::StretchDrawDevice(const TRect& device, const TBitmap& bitmap) {
    const int64_t left = int64_t{device.Left} - surface_.deviceOffset.X;
    const int64_t top = int64_t{device.Top} - surface_.deviceOffset.Y;
    StretchOnSurface(left, top, int64_t{device.Right} - device.Left, int64_t{device.Bottom} - device.Top, bitmap);
}

void TCanvas::DrawDeviceRuns(const TRect& device, const RunMaker& make, const SeeThrough* seeThrough) {
    const PixelSurface s = Surface();
    if (s.Empty() || device.Empty()) {
        return;
    }
    const TPoint o = surface_.deviceOffset;
    const TRect v = VisibleBounds(s);
    const TRect r = device.Moved(-o.X, -o.Y).Intersected(v);
    if (r.Empty()) {
        return;
    }
    const bool keyed = seeThrough && seeThrough->key;
    std::vector<uint32_t> scratch(keyed ? static_cast<std::size_t>(r.Width()) : 0);
    // Straight onto the surface; with a key made aside and copied, so that keyed pixels keep
    // what lies beneath.
    auto layRun = [&](int32_t y, uint32_t* line, int32_t a, int32_t b) {
        if (keyed) {
            make(y + o.Y, a + o.X, b + o.X, scratch.data());
            CopyUnlessKey(line + a, scratch.data(), b - a, *seeThrough->key, s.fourthByte);
            return;
        }
        make(y + o.Y, a + o.X, b + o.X, line + a);
        if (s.fourthByte != 0) {
            CopyWithFourthByte(line + a, line + a, b - a, s.fourthByte);
        }
    };
    Laying([&] {
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            int32_t lo = r.Left, hi = r.Right;
            if (seeThrough) {
                const auto [first, second] = seeThrough->limits(y + o.Y);
                lo = static_cast<int32_t>(std::max<int64_t>(r.Left, int64_t{first} - o.X));
                hi = static_cast<int32_t>(std::min<int64_t>(r.Right, int64_t{second} - o.X));
            }
            uint32_t* line = s.Row(y);
            ForEachVisibleRun(s, y, lo, hi, [&](int32_t a, int32_t b) { layRun(y, line, a, b); });
        }
    });
}

void TCanvas::BlendDeviceRuns(const TRect& device, const RunMaker& make, const RunLimits& limits, Runs runs) {
    const PixelSurface s = Surface();
    if (s.Empty() || device.Empty()) {
        return;
    }
    const TPoint o = surface_.deviceOffset;
    const TRect r = device.Moved(-o.X, -o.Y).Intersected(VisibleBounds(s));
    if (r.Empty()) {
        return;
    }
    const FourthByteRule rule{s.keepsAlpha, s.fourthByte};
    // Both halves' rows are made aside, each half in its own part of one scratch buffer.
    std::vector<uint32_t> scratch(static_cast<std::size_t>(r.Width()) * 2);
    auto blendRows = [&](int32_t top, int32_t bottom, uint32_t* aside) {
        for (int32_t y = top; y < bottom; ++y) {
            uint32_t* line = s.Row(y);
            const auto [first, second] = limits(y + o.Y);
            const int32_t lo = static_cast<int32_t>(std::max<int64_t>(r.Left, int64_t{first} - o.X));
            const int32_t hi = static_cast<int32_t>(std::min<int64_t>(r.Right, int64_t{second} - o.X));
            ForEachVisibleRun(s, y, lo, hi, [&](int32_t a, int32_t b) {
                make(y + o.Y, a + o.X, b + o.X, aside);
                BlendPremultiplied(line + a, aside, b - a, rule);
            });
        }
    };
    // Below this many pixels a second thread costs more than it saves.
    constexpr int64_t kAlongsideFromPixels = int64_t{1} << 16;
    Laying([&] {
        if (runs == Runs::Alongside && int64_t{r.Width()} * r.Height() >= kAlongsideFromPixels) {
            const int32_t split = r.Top + r.Height() / 2;
            RunAlongside([&] { blendRows(split, r.Bottom, scratch.data() + r.Width()); },
                         [&] { blendRows(r.Top, split, scratch.data()); });
        } else {
            blendRows(r.Top, r.Bottom, scratch.data());
        }
    });
}

// What StretchOnSurface's rows share: the source, the rows and columns drawn, and per
// destination column the source column it shows.
struct TCanvas::StretchRows {
    const uint32_t* source; // bottom row first, sourceWidth pixels a row
    int32_t sourceWidth, sourceHeight;
    int64_t destTop, destHeight;
    int32_t left, right, top, bottom; // surface pixels drawn, clipped to what is visible
    std::vector<int32_t> column;      // source column of destination column left + i
    bool unscaled;                    // column holds consecutive source columns
    uint32_t fourthByte;

    const uint32_t* SourceRow(int32_t rowFromBottom) const {
        return source + static_cast<std::size_t>(rowFromBottom) * static_cast<std::size_t>(sourceWidth);
    }
    // The source row, counted from the bottom, that surface row y shows.
    int32_t RowFromBottom(int32_t y) const {
        return sourceHeight - 1 - NearestIndex(y - destTop, sourceHeight, destHeight);
    }
    // Surface columns [a, b) of dst from srcRow through the column map.
    void CopyRun(uint32_t* dst, const uint32_t* srcRow, int32_t a, int32_t b) const {
        const int32_t* map = column.data() - left;
        if (unscaled) {
            const uint32_t* from = srcRow + map[a];
            if (fourthByte == 0) {
                std::memcpy(dst + a, from, static_cast<std::size_t>(b - a) * 4);
            } else {
                CopyWithFourthByte(dst + a, from, b - a, fourthByte);
            }
            return;
        }
        for (int32_t x = a; x < b; ++x) {
            dst[x] = srcRow[map[x]] | fourthByte;
        }
    }
};

namespace {

// Entry c - column.front() is the first index into column showing source column c or one
// right of it, for c up to column.back() + 1: a run of source columns [c0, c1) shows in the
// destination indices [first[c0], first[c1]).
std::vector<int32_t> FirstColumnOf(const std::vector<int32_t>& column) {
    const int32_t firstSource = column.front(), lastSource = column.back();
    std::vector<int32_t> first(static_cast<std::size_t>(lastSource - firstSource + 2));
    std::size_t i = 0;
    for (int32_t c = firstSource; c <= lastSource + 1; ++c) {
        while (i < column.size() && column[i] < c) ++i;
        first[static_cast<std::size_t>(c - firstSource)] = static_cast<int32_t>(i);
    }
    return first;
}

} // namespace

void TCanvas::StretchOnSurface(int64_t destLeft, int64_t destTop, int64_t dw, int64_t dh, const TBitmap& bitmap) {
    const PixelSurface s = Surface();
    const PixelBuffer32& px = bitmap.Pixels();
    if (s.Empty() || px.empty() || dw <= 0 || dh <= 0) {
        return;
    }
    const TRect v = VisibleBounds(s);
    StretchRows rows{px.pixels.data(), px.width, px.height, destTop, dh,
                     static_cast<int32_t>(std::max<int64_t>(v.Left, destLeft)),
                     static_cast<int32_t>(std::min<int64_t>(v.Right, destLeft + dw)),
                     static_cast<int32_t>(std::max<int64_t>(v.Top, destTop)),
                     static_cast<int32_t>(std::min<int64_t>(v.Bottom, destTop + dh)), {}, dw == px.width, s.fourthByte};
    if (rows.left >= rows.right || rows.top >= rows.bottom) {
        return;
    }
    // Drawing a bitmap onto its own canvas reads a copy.
    PixelVector copy;
    if (owner_ == &bitmap) {
        copy = px.pixels;
        rows.source = copy.data();
    }
    rows.column.resize(static_cast<std::size_t>(rows.right - rows.left));
    for (int32_t x = rows.left; x < rows.right; ++x) {
        rows.column[static_cast<std::size_t>(x - rows.left)] = NearestIndex(x - destLeft, px.width, dw);
    }
    if (bitmap.Transparent()) {
        StretchMaskedRows(s, rows, bitmap.TransparentMask());
    } else {
        StretchOpaqueRows(s, rows);
    }
    Touched();
}

void TCanvas::StretchOpaqueRows(const PixelSurface& s, const StretchRows& rows) {
    // A row that shows the same source row through the same clip runs as the row above it
    // (enlarging) is a copy of that row.
    auto sameClipAsAbove = [&](int32_t y) {
        if (!visible_) return true;
        const auto a = visible_->Row(y), b = visible_->Row(y - 1);
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    int32_t previousRow = -1;
    for (int32_t y = rows.top; y < rows.bottom; ++y) {
        const int32_t rowFromBottom = rows.RowFromBottom(y);
        uint32_t* dst = s.Row(y);
        if (rowFromBottom == previousRow && sameClipAsAbove(y)) {
            const uint32_t* above = s.Row(y - 1);
            ForEachVisibleRun(s, y, rows.left, rows.right, [&](int32_t a, int32_t b) {
                std::memcpy(dst + a, above + a, static_cast<std::size_t>(b - a) * 4);
            });
        } else {
            const uint32_t* srcRow = rows.SourceRow(rowFromBottom);
            ForEachVisibleRun(s, y, rows.left, rows.right,
                              [&](int32_t a, int32_t b) { rows.CopyRun(dst, srcRow, a, b); });
        }
        previousRow = rowFromBottom;
    }
}

void TCanvas::StretchMaskedRows(const PixelSurface& s, const StretchRows& rows, const OpaqueRuns& mask) {
    const std::vector<int32_t> firstColumnOf = FirstColumnOf(rows.column);
    const int32_t firstSource = rows.column.front(), lastSource = rows.column.back();
    for (int32_t y = rows.top; y < rows.bottom; ++y) {
        const int32_t rowFromBottom = rows.RowFromBottom(y);
        const uint32_t* srcRow = rows.SourceRow(rowFromBottom);
        uint32_t* dst = s.Row(y);
        for (const PixelRun& run : mask.Row(rowFromBottom)) {
            const int32_t c0 = std::max(run.begin, firstSource), c1 = std::min(run.end, lastSource + 1);
            if (c0 >= c1) continue;
            const int32_t a = rows.left + firstColumnOf[static_cast<std::size_t>(c0 - firstSource)];
            const int32_t b = rows.left + firstColumnOf[static_cast<std::size_t>(c1 - firstSource)];
            ForEachVisibleRun(s, y, a, b, [&](int32_t p, int32_t q) { rows.CopyRun(dst, srcRow, p, q); });
        }
    }
}

} // namespace swivex
