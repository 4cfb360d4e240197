// The smooth turn's runs eight pixels at a time with AVX2: the positions, the test for the
// short way and the weights in vectors; the decodes by table, a pixel's four bytes by two
// lookups of two bytes each (gathers are no quicker on the processors we measured); the
// weighted sums in vectors; for keyed and straight-alpha levels the alpha and the division by
// it in vectors too. The arithmetic is the portable loop's, integer throughout (the division
// in doubles where it is provably exact), so the pixels are the same. Compiled for AVX2 by a
// function attribute only, so the build needs no -m flag; SampleRun calls it only when the
// processor has AVX2.
#include "core/smooth_turn_p.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace swivex::smooth {

#if defined(__x86_64__)

namespace {

constexpr int kLanes = 8;

// (column[k] + row) >> 16 for eight 64-bit sums, as eight 32-bit lanes in order. A logical
// shift leaves the same low 32 bits as the arithmetic one.
__attribute__((target("avx2"))) inline __m256i ShiftedSums(const int64_t* column, int64_t row) {
    const __m256i add = _mm256_set1_epi64x(row);
    const __m256i first = _mm256_srli_epi64(
        _mm256_add_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(column)), add), 16);
    const __m256i second = _mm256_srli_epi64(
        _mm256_add_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + 4)), add), 16);
    // The low halves: [f0 f1 s0 s1 | f2 f3 s2 s3], then the pairs put in order.
    const __m256 packed = _mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second),
                                            _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_permute4x64_epi64(_mm256_castps_si256(packed), _MM_SHUFFLE(3, 1, 2, 0));
}

__attribute__((target("avx2"))) inline void Store(void* at, __m256i v) {
    _mm256_store_si256(static_cast<__m256i*>(at), v);
}
__attribute__((target("avx2"))) inline __m256i Load(const void* at) {
    return _mm256_load_si256(static_cast<const __m256i*>(at));
}

// The sums of one channel over rows, eight lanes of 64 bits: each row's sum (below 2^28)
// times its weight, even and odd lanes apart; then rounded to the encoding's index.
struct Sums64 {
    __m256i even, odd;
};

__attribute__((target("avx2"))) inline void AddRow(Sums64& s, __m256i row, __m256i weight, __m256i weightOdd) {
    s.even = _mm256_add_epi64(s.even, _mm256_mul_epu32(row, weight));
    s.odd = _mm256_add_epi64(s.odd, _mm256_mul_epu32(_mm256_srli_epi64(row, 32), weightOdd));
}

__attribute__((target("avx2"))) inline __m256i Indices(const Sums64& s) {
    const __m256i round = _mm256_set1_epi64x(int64_t{1} << (2 * kWeightBits - 1));
    const __m256i even = _mm256_srli_epi64(_mm256_add_epi64(s.even, round), 2 * kWeightBits + 4);
    const __m256i odd = _mm256_srli_epi64(_mm256_add_epi64(s.odd, round), 2 * kWeightBits + 4);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// The decodes of two bytes at once, by the two together: low | high << 16 (256 KiB, filled on
// first use). Blue and green take one lookup, red (with alpha) another. Static storage, not
// the heap: a run never allocates, so it cannot fail halfway through a paint.
const uint32_t* PairTable() {
    static uint32_t table[65536];
    static const bool filled = [] {
        const uint16_t* dec = DecodeTable();
        for (uint32_t i = 0; i < 65536; ++i) {
            table[i] = dec[i & 0xFF] | uint32_t{dec[i >> 8]} << 16;
        }
        return true;
    }();
    (void)filled;
    return table;
}

// TapsOf in eight lanes: the first pixel a box from p reaches and the weights of kTaps pixels.
// A box above one pixel has an inverse below 65536, so each product fits 32 bits unsigned.
template <int kTaps>
__attribute__((target("avx2"))) inline void TapsOfLanes(__m256i p, __m256i box, __m256i inverse, __m256i& first,
                                                         __m256i (&w)[kTaps]) {
    const __m256i one = _mm256_set1_epi32(kOne);
    first = _mm256_srai_epi32(p, 16);
    const __m256i fraction = _mm256_and_si256(p, _mm256_set1_epi32(0xFFFF));
    if constexpr (kTaps == 2) {
        // One pixel wide: the inverse is 65536, the weight the rest shifted.
        w[0] = _mm256_srli_epi32(_mm256_sub_epi32(one, fraction), 4);
    } else {
        w[0] = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(one, fraction), inverse), 20);
    }
    __m256i others = w[0];
    for (int k = 2; k < kTaps; ++k) {
        const __m256i reach = _mm256_sub_epi32(_mm256_add_epi32(fraction, box), _mm256_set1_epi32(k * kOne));
        const __m256i overlap = _mm256_min_epi32(_mm256_max_epi32(reach, _mm256_setzero_si256()), one);
        w[k] = _mm256_srli_epi32(_mm256_mullo_epi32(overlap, inverse), 20);
        others = _mm256_add_epi32(others, w[k]);
    }
    w[1] = _mm256_sub_epi32(_mm256_set1_epi32(1 << kWeightBits), others);
}

// A chunk of groups goes through each step before the next: the decodes are stored one by
// one and read eight at once, a chunk later, so the reads need not wait for the stores.
constexpr int kChunk = 8 * kLanes;

// What one chunk carries from step to step, per pixel.
template <int kTaps>
struct Chunk {
    alignas(32) int32_t sx[kChunk], sy[kChunk]; // 16.16 picture positions
    alignas(32) int32_t offset[kChunk];         // the box's first pixel in the level; 0 outside
    alignas(32) int32_t inside[kChunk];         // all ones where the short way serves
    alignas(32) int32_t wx[kTaps][kChunk], wy[kTaps][kChunk];
    alignas(32) uint32_t decodedBG[kTaps][kTaps][kChunk]; // row, column, pixel: blue | green << 16
    alignas(32) uint32_t decodedRA[kTaps][kTaps][kChunk]; // red | alpha << 16
    alignas(32) int32_t index[3][kChunk];                 // the encoding's index of blue, green, red
    alignas(32) int32_t alpha[kChunk];                    // 0 .. 255, for see-through levels
};

// The run's constants in lanes: the tests for the short way and the box.
struct RunLanes {
    // Whole coverage: near <= s <= side - near (the caller saw that side >= 2 * near).
    __m256i nearBelowX, nearBelowY, nearAboveX, nearAboveY;
    // The box inside the level: 0 <= first <= side - kTaps.
    __m256i pastX, pastY;
    __m256i originX, originY, half, box, inverse, width;
    __m128i shift;
};

__attribute__((target("avx2"))) inline __m256i Lanes(int64_t value) {
    return _mm256_set1_epi32(static_cast<int32_t>(value));
}

template <int kTaps>
__attribute__((target("avx2"))) RunLanes LanesOf(const TurnGeometry& g, const LevelView& v, const RunSetup& r) {
    RunLanes l;
    l.nearBelowX = Lanes(g.acrossX.near16 - 1);
    l.nearBelowY = Lanes(g.acrossY.near16 - 1);
    l.nearAboveX = Lanes((int64_t{g.width} << 16) - g.acrossX.near16 + 1);
    l.nearAboveY = Lanes((int64_t{g.height} << 16) - g.acrossY.near16 + 1);
    l.pastX = Lanes(v.width - kTaps + 1);
    l.pastY = Lanes(v.height - kTaps + 1);
    l.originX = Lanes(r.originX);
    l.originY = Lanes(r.originY);
    l.half = Lanes(r.box / 2);
    l.box = Lanes(r.box);
    l.inverse = Lanes(static_cast<int64_t>(r.inverse));
    l.width = Lanes(v.width);
    l.shift = _mm_cvtsi32_si128(v.shift);
    return l;
}

// Place: each pixel's position, its box's first pixel and weights, and whether it takes the
// short way. True when every pixel of the chunk does.
template <int kTaps>
__attribute__((target("avx2"))) inline bool Place(const RunLanes& l, const int64_t* columnU, const int64_t* columnV,
                                                  int64_t rowU, int64_t rowV, int chunk, Chunk<kTaps>& c) {
    const __m256i none = _mm256_set1_epi32(-1);
    bool allInside = true;
    for (int k = 0; k < chunk; k += kLanes) {
        const __m256i sx = _mm256_add_epi32(ShiftedSums(columnU + k, rowU), l.originX);
        const __m256i sy = _mm256_add_epi32(ShiftedSums(columnV + k, rowV), l.originY);
        __m256i firstX, firstY, wx[kTaps], wy[kTaps];
        TapsOfLanes<kTaps>(_mm256_sub_epi32(_mm256_sra_epi32(sx, l.shift), l.half), l.box, l.inverse, firstX, wx);
        TapsOfLanes<kTaps>(_mm256_sub_epi32(_mm256_sra_epi32(sy, l.shift), l.half), l.box, l.inverse, firstY, wy);
        __m256i in = _mm256_and_si256(_mm256_cmpgt_epi32(sx, l.nearBelowX), _mm256_cmpgt_epi32(l.nearAboveX, sx));
        in = _mm256_and_si256(in, _mm256_and_si256(_mm256_cmpgt_epi32(sy, l.nearBelowY), _mm256_cmpgt_epi32(l.nearAboveY, sy)));
        in = _mm256_and_si256(in, _mm256_and_si256(_mm256_cmpgt_epi32(firstX, none), _mm256_cmpgt_epi32(l.pastX, firstX)));
        in = _mm256_and_si256(in, _mm256_and_si256(_mm256_cmpgt_epi32(firstY, none), _mm256_cmpgt_epi32(l.pastY, firstY)));
        allInside = allInside && _mm256_movemask_epi8(in) == -1;
        // The others read the level's first pixels (it has kTaps a side) and are written
        // the general way.
        Store(c.offset + k, _mm256_and_si256(in, _mm256_add_epi32(_mm256_mullo_epi32(firstY, l.width), firstX)));
        Store(c.sx + k, sx);
        Store(c.sy + k, sy);
        Store(c.inside + k, in);
        for (int t = 0; t < kTaps; ++t) {
            Store(c.wx[t] + k, wx[t]);
            Store(c.wy[t] + k, wy[t]);
        }
    }
    return allInside;
}

// Decode: the kTaps x kTaps pixels of each box, each by two lookups of two bytes. Red goes
// with the pixel's alpha (0 .. 255) of a see-through level; a keyed level's key pixels decode
// to 0 throughout. True when every pixel read is opaque.
template <int kTaps, PictureAlpha kAlpha>
inline bool Decode(const LevelView& v, int chunk, Chunk<kTaps>& c) {
    const uint32_t* pairs = PairTable();
    const auto* pixels = reinterpret_cast<const uint8_t*>(v.pixels);
    const std::ptrdiff_t stride = std::ptrdiff_t{v.width} * 4;
    const uint32_t key = v.key & 0x00FFFFFFu;
    uint32_t opaque = ~0u; // the pixels' alphas (or key tests) and-ed together
    for (int k = 0; k < chunk; ++k) {
        const uint8_t* q = pixels + std::ptrdiff_t{c.offset[k]} * 4;
#pragma GCC unroll 4
        for (int j = 0; j < kTaps; ++j, q += stride) {
#pragma GCC unroll 4
            for (int t = 0; t < kTaps; ++t) {
                uint32_t pixel;
                __builtin_memcpy(&pixel, q + 4 * t, 4);
                const uint32_t blueGreen = pairs[pixel & 0xFFFF], red = pairs[pixel >> 16] & 0xFFFF;
                if constexpr (kAlpha == PictureAlpha::Opaque) {
                    c.decodedBG[j][t][k] = blueGreen;
                    c.decodedRA[j][t][k] = red;
                } else if constexpr (kAlpha == PictureAlpha::Straight) {
                    c.decodedBG[j][t][k] = blueGreen;
                    c.decodedRA[j][t][k] = red | (pixel >> 24) << 16;
                    opaque &= pixel;
                } else {
                    const uint32_t seen = (pixel & 0x00FFFFFFu) == key ? 0 : ~0u;
                    c.decodedBG[j][t][k] = blueGreen & seen;
                    c.decodedRA[j][t][k] = (red | 255u << 16) & seen;
                    opaque &= seen;
                }
            }
        }
    }
    return opaque >> 24 == 255;
}

// Sum: per row the weighted decodes (below 2^28), then the rows weighted in 64 bits, even and
// odd lanes apart, rounded to the encoding's index.
template <int kTaps>
__attribute__((target("avx2"))) inline void Sum(int chunk, Chunk<kTaps>& c) {
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    for (int k = 0; k < chunk; k += kLanes) {
        __m256i wx[kTaps];
        for (int t = 0; t < kTaps; ++t) {
            wx[t] = Load(c.wx[t] + k);
        }
        Sums64 blue{_mm256_setzero_si256(), _mm256_setzero_si256()}, green = blue, red = blue;
#pragma GCC unroll 4
        for (int j = 0; j < kTaps; ++j) {
            __m256i blueRow = _mm256_setzero_si256(), greenRow = blueRow, redRow = blueRow;
#pragma GCC unroll 4
            for (int t = 0; t < kTaps; ++t) {
                const __m256i pair = Load(c.decodedBG[j][t] + k);
                blueRow = _mm256_add_epi32(blueRow, _mm256_mullo_epi32(wx[t], _mm256_and_si256(pair, low)));
                greenRow = _mm256_add_epi32(greenRow, _mm256_mullo_epi32(wx[t], _mm256_srli_epi32(pair, 16)));
                const __m256i redAlpha = Load(c.decodedRA[j][t] + k);
                redRow = _mm256_add_epi32(redRow, _mm256_mullo_epi32(wx[t], _mm256_and_si256(redAlpha, low)));
            }
            const __m256i wy = Load(c.wy[j] + k), wyOdd = _mm256_srli_epi64(wy, 32);
            AddRow(blue, blueRow, wy, wyOdd);
            AddRow(green, greenRow, wy, wyOdd);
            AddRow(red, redRow, wy, wyOdd);
        }
        Store(c.index[0] + k, Indices(blue));
        Store(c.index[1] + k, Indices(green));
        Store(c.index[2] + k, Indices(red));
    }
}

// Lanes of 64 bits below 2^52 as doubles, exactly: the value under the exponent of 2^52.
__attribute__((target("avx2"))) inline __m256d ToDoubles(__m256i v) {
    const __m256d twoTo52 = _mm256_set1_pd(4503599627370496.0);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, _mm256_castpd_si256(twoTo52))), twoTo52);
}

// The encoding's index of one channel, ((sum + alphaSum / 2) / alphaSum) >> 4 as the portable
// loop has it, of four lanes of 64 bits. Numerator (below 2^49) and divisor (below 2^32) are
// exact as doubles and their quotient v below 65536 is rounded correctly: exact when v is a
// whole number, else within 2^-37 of v, which lies at least 1 / alphaSum > 2^-32 from the
// whole numbers either side. So the quotient truncated is v's floor. A lane whose alphaSum is
// 0 gives nonsense, unused.
__attribute__((target("avx2"))) inline __m128i QuotientIndices(__m256i sum, __m256i alphaSum) {
    const __m256d numerator = ToDoubles(_mm256_add_epi64(sum, _mm256_srli_epi64(alphaSum, 1)));
    return _mm_srli_epi32(_mm256_cvttpd_epi32(_mm256_div_pd(numerator, ToDoubles(alphaSum))), 4);
}

// The indices of eight lanes from the even and odd halves of the sums.
__attribute__((target("avx2"))) inline __m256i QuotientIndices(const Sums64& s, __m256i alphaSum) {
    const __m256i evenAlpha = _mm256_and_si256(alphaSum, _mm256_set1_epi64x(0xFFFFFFFF));
    const __m128i even = QuotientIndices(s.even, evenAlpha); // lanes 0, 2, 4, 6
    const __m128i odd = QuotientIndices(s.odd, _mm256_srli_epi64(alphaSum, 32));
    return _mm256_set_m128i(_mm_unpackhi_epi32(even, odd), _mm_unpacklo_epi32(even, odd));
}

// Sum of a see-through box: each pixel's weight wx * wy times its alpha (below 2^32, as the
// weights sum to 2^24), summed for the alpha (below 255 * 2^24); the same times each
// channel's decode in 64 bits, even and odd lanes apart. Then the alpha rounded and each
// channel's index.
template <int kTaps>
__attribute__((target("avx2"))) inline void SumSeeThrough(int chunk, Chunk<kTaps>& c) {
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    for (int k = 0; k < chunk; k += kLanes) {
        __m256i wx[kTaps];
        for (int t = 0; t < kTaps; ++t) {
            wx[t] = Load(c.wx[t] + k);
        }
        Sums64 blue{_mm256_setzero_si256(), _mm256_setzero_si256()}, green = blue, red = blue;
        __m256i alphaSum = _mm256_setzero_si256();
#pragma GCC unroll 4
        for (int j = 0; j < kTaps; ++j) {
            const __m256i wy = Load(c.wy[j] + k);
#pragma GCC unroll 4
            for (int t = 0; t < kTaps; ++t) {
                const __m256i blueGreen = Load(c.decodedBG[j][t] + k), redAlpha = Load(c.decodedRA[j][t] + k);
                const __m256i weight =
                    _mm256_mullo_epi32(_mm256_mullo_epi32(wx[t], wy), _mm256_srli_epi32(redAlpha, 16));
                alphaSum = _mm256_add_epi32(alphaSum, weight);
                const __m256i weightOdd = _mm256_srli_epi64(weight, 32);
                AddRow(blue, _mm256_and_si256(blueGreen, low), weight, weightOdd);
                AddRow(green, _mm256_srli_epi32(blueGreen, 16), weight, weightOdd);
                AddRow(red, _mm256_and_si256(redAlpha, low), weight, weightOdd);
            }
        }
        const __m256i round = _mm256_set1_epi32(1 << (2 * kWeightBits - 1));
        Store(c.alpha + k, _mm256_srli_epi32(_mm256_add_epi32(alphaSum, round), 2 * kWeightBits));
        Store(c.index[0] + k, QuotientIndices(blue, alphaSum));
        Store(c.index[1] + k, QuotientIndices(green, alphaSum));
        Store(c.index[2] + k, QuotientIndices(red, alphaSum));
    }
}

// The alphas of a chunk whose boxes see opaque pixels only.
template <int kTaps>
__attribute__((target("avx2"))) inline void Opaque(int chunk, Chunk<kTaps>& c) {
    for (int k = 0; k < chunk; k += kLanes) {
        Store(c.alpha + k, _mm256_set1_epi32(255));
    }
}

// Store: the encoded pixels, the general way where the short one does not serve. A
// see-through pixel is premultiplied as the portable loop does it (its coverage is whole).
template <int kTaps, PictureAlpha kAlpha>
inline void StoreChunk(const TurnGeometry& g, const LevelView& v, const RunSetup& r, int chunk, bool allInside,
                       const Chunk<kTaps>& c, uint32_t* out) {
    const auto encoded = [&](int k) -> uint32_t {
        uint32_t alpha = 255;
        if constexpr (kAlpha != PictureAlpha::Opaque) {
            alpha = static_cast<uint32_t>(c.alpha[k]);
            if (alpha == 0) {
                return 0;
            }
        }
        const uint32_t red = r.enc[c.index[2][k]], green = r.enc[c.index[1][k]], blue = r.enc[c.index[0][k]];
        if (alpha == 255) {
            return 0xFF000000u | red << 16 | green << 8 | blue;
        }
        return alpha << 24 | Div255(red * alpha) << 16 | Div255(green * alpha) << 8 | Div255(blue * alpha);
    };
    if (allInside) {
        for (int k = 0; k < chunk; ++k) {
            out[k] = encoded(k);
        }
        return;
    }
    for (int k = 0; k < chunk; ++k) {
        out[k] = c.inside[k] ? encoded(k) : GeneralPixelOf<kAlpha>(g, v, r, c.sx[k], c.sy[k]);
    }
}

// The lanes hold 16.16 positions in 32 bits. Along a run the sums move one way, so its ends
// bound them all.
bool FitsLanes(const RunSetup& r, int64_t rowU, int64_t rowV, const int64_t* columnU, const int64_t* columnV,
               int32_t count) {
    const auto fits = [](int64_t s) { return s > -(int64_t{1} << 30) && s < (int64_t{1} << 30); };
    return fits(r.originX + ((columnU[0] + rowU) >> 16)) && fits(r.originX + ((columnU[count - 1] + rowU) >> 16)) &&
           fits(r.originY + ((columnV[0] + rowV) >> 16)) && fits(r.originY + ((columnV[count - 1] + rowV) >> 16));
}

template <int kTaps, PictureAlpha kAlpha>
__attribute__((target("avx2"))) int32_t Groups(const TurnGeometry& g, const LevelView& v, const RunSetup& r,
                                               int64_t rowU, int64_t rowV, const int64_t* columnU,
                                               const int64_t* columnV, int32_t count, uint32_t* out) {
    if (count < kLanes || !FitsLanes(r, rowU, rowV, columnU, columnV, count)) {
        return 0;
    }
    const RunLanes lanes = LanesOf<kTaps>(g, v, r);
    Chunk<kTaps> c;
    int32_t i = 0;
    while (i + kLanes <= count) {
        const int chunk = std::min<int32_t>(kChunk, (count - i) / kLanes * kLanes);
        const bool allInside = Place<kTaps>(lanes, columnU + i, columnV + i, rowU, rowV, chunk, c);
        if (Decode<kTaps, kAlpha>(v, chunk, c)) {
            // Every alpha 255: the see-through sums would be 255 times the opaque ones, the
            // alpha 255 and the indices the same, so the opaque sums serve.
            Sum<kTaps>(chunk, c);
            if constexpr (kAlpha != PictureAlpha::Opaque) {
                Opaque(chunk, c);
            }
        } else {
            SumSeeThrough<kTaps>(chunk, c);
        }
        StoreChunk<kTaps, kAlpha>(g, v, r, chunk, allInside, c, out + i);
        i += chunk;
    }
    return i;
}

template <PictureAlpha kAlpha>
int32_t GroupsAs(int taps, const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t rowU, int64_t rowV,
                 const int64_t* columnU, const int64_t* columnV, int32_t count, uint32_t* out) {
    switch (taps) {
    case 2: return Groups<2, kAlpha>(g, v, r, rowU, rowV, columnU, columnV, count, out);
    case 3: return Groups<3, kAlpha>(g, v, r, rowU, rowV, columnU, columnV, count, out);
    case 4: return Groups<4, kAlpha>(g, v, r, rowU, rowV, columnU, columnV, count, out);
    default: return 0;
    }
}

} // namespace

int32_t SampleGroupsAvx2(int taps, const TurnGeometry& g, const LevelView& v, const RunSetup& r, int64_t rowU,
                         int64_t rowV, const int64_t* columnU, const int64_t* columnV, int32_t count, uint32_t* out) {
    switch (v.alpha) {
    case PictureAlpha::Opaque:
        return GroupsAs<PictureAlpha::Opaque>(taps, g, v, r, rowU, rowV, columnU, columnV, count, out);
    case PictureAlpha::ColourKey:
        return GroupsAs<PictureAlpha::ColourKey>(taps, g, v, r, rowU, rowV, columnU, columnV, count, out);
    case PictureAlpha::Straight:
        return GroupsAs<PictureAlpha::Straight>(taps, g, v, r, rowU, rowV, columnU, columnV, count, out);
    }
    return 0;
}

#else

int32_t SampleGroupsAvx2(int, const TurnGeometry&, const LevelView&, const RunSetup&, int64_t, int64_t,
                         const int64_t*, const int64_t*, int32_t, uint32_t*) {
    return 0;
}

#endif

} // namespace swivex::smooth
