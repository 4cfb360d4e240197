#include "platform/graphics/opaque_runs.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swivex {

namespace {

constexpr uint32_t kRgb = 0xFFFFFFu;

// Bit i set when pixel i of the (up to 64) pixels differs from key in red, green or blue.
// A turned picture is rebuilt on every step of a turn, so its mask is too: comparing four
// pixels per instruction keeps that a small part of the step.
uint64_t OpaqueBits(const uint32_t* p, int32_t count, uint32_t key) {
    uint64_t bits = 0;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(static_cast<int>(kRgb));
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    auto equalToKey = [&](int32_t at) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), rgb);
        return _mm_cmpeq_epi32(v, keys);
    };
    // Sixteen comparisons narrowed to one byte each, so one mask move takes them all.
    for (; i + 16 <= count; i += 16) {
        const __m128i low = _mm_packs_epi32(equalToKey(i), equalToKey(i + 4));
        const __m128i high = _mm_packs_epi32(equalToKey(i + 8), equalToKey(i + 12));
        const int equal = _mm_movemask_epi8(_mm_packs_epi16(low, high));
        bits |= static_cast<uint64_t>(~equal & 0xFFFF) << i;
    }
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), rgb);
        const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, keys)));
        bits |= static_cast<uint64_t>(~equal & 0xF) << i;
    }
#endif
    for (; i < count; ++i) {
        bits |= static_cast<uint64_t>((p[i] & kRgb) != key) << i;
    }
    return bits;
}

// The first position at or after from whose bit equals want; words.size() * 64 when none.
int64_t NextBit(const std::vector<uint64_t>& words, int64_t from, bool want) {
    std::size_t w = static_cast<std::size_t>(from >> 6);
    if (w >= words.size()) return static_cast<int64_t>(words.size()) * 64;
    uint64_t v = (want ? words[w] : ~words[w]) & (~uint64_t{0} << (from & 63));
    while (v == 0) {
        if (++w == words.size()) return static_cast<int64_t>(words.size()) * 64;
        v = want ? words[w] : ~words[w];
    }
    return static_cast<int64_t>(w) * 64 + std::countr_zero(v);
}

} // namespace

OpaqueRuns::OpaqueRuns(const PixelBuffer32& pixels, uint32_t key) : key_(key & kRgb) {
    rowStart_.reserve(static_cast<std::size_t>(pixels.height) + 1);
    runs_.reserve(static_cast<std::size_t>(pixels.height) * 2); // a turned shape: a run or two a row
    std::vector<uint64_t> words((static_cast<std::size_t>(pixels.width) + 63) / 64);
    const uint32_t* p = pixels.pixels.data();
    for (int32_t r = 0; r < pixels.height; ++r, p += pixels.width) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        for (std::size_t w = 0; w < words.size(); ++w) {
            const int32_t first = static_cast<int32_t>(w * 64);
            words[w] = OpaqueBits(p + first, std::min(64, pixels.width - first), key_);
        }
        // Bits past the row's end are clear, so a run ends there at the latest.
        for (int64_t x = NextBit(words, 0, true); x < pixels.width;) {
            const int64_t end = std::min<int64_t>(NextBit(words, x, false), pixels.width);
            runs_.push_back({static_cast<int32_t>(x), static_cast<int32_t>(end)});
            x = NextBit(words, end, true);
        }
    }
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
}

} // namespace swivex
