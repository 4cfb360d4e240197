// The AVX2 span samplers: eight gathers per step, for large sources with the cache lines of
// rows ahead asked for. Compiled for AVX2 by a function attribute
// only, so the build needs no -m flag; Sample calls it only when the processor has AVX2.
#include "core/rotation_kernel_p.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace swivex::kernel::detail {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Output rows ahead whose source pixels are fetched into the cache while this row is
// sampled. Consecutive output rows read the same source lines a little further on, so a
// large source mostly misses the cache only on the lines a few rows ahead; the hardware
// cannot foresee gathers, so they are asked for.
constexpr int32_t kPrefetchRows = 4;

template <bool kPrefetch>
__attribute__((target("avx2"))) inline void SampleSpan(const uint32_t* centre, int32_t sourceWidth,
                                                       uint32_t u, uint32_t v, int32_t cos16,
                                                       int32_t sin16, uint32_t* out, int32_t count) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(cos16)));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(sin16)));
    const __m256i stepU = _mm256_set1_epi32(8 * cos16);
    const __m256i stepV = _mm256_set1_epi32(8 * sin16);
    const __m256i width = _mm256_set1_epi32(sourceWidth);
    // The sums kPrefetchRows output rows further on: u - k*S and v + k*C (wrapping steps).
    const __m256i aheadU = _mm256_set1_epi32(static_cast<int32_t>(-static_cast<uint32_t>(kPrefetchRows) * static_cast<uint32_t>(sin16)));
    const __m256i aheadV = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(kPrefetchRows) * static_cast<uint32_t>(cos16)));
    const auto* base = reinterpret_cast<const int*>(centre);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Offsets from the turning point: row * W + column, both floored by the shift.
        const __m256i offsets = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), width), _mm256_srai_epi32(us, 16));
        if constexpr (kPrefetch) {
            const __m256i ahead =
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(_mm256_add_epi32(vs, aheadV), 16), width),
                                 _mm256_srai_epi32(_mm256_add_epi32(us, aheadU), 16));
            // Addresses formed as integers: a position past the picture's edge is only a
            // hint that is never read.
            const auto at = reinterpret_cast<uintptr_t>(base);
            _mm_prefetch(reinterpret_cast<const char*>(at + static_cast<uintptr_t>(static_cast<intptr_t>(_mm256_extract_epi32(ahead, 0)) * 4)), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(at + static_cast<uintptr_t>(static_cast<intptr_t>(_mm256_extract_epi32(ahead, 7)) * 4)), _MM_HINT_T0);
        }
        const __m256i pixels = _mm256_i32gather_epi32(base, offsets, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
        us = _mm256_add_epi32(us, stepU);
        vs = _mm256_add_epi32(vs, stepV);
    }
    const auto done = static_cast<uint32_t>(i);
    SampleSpanPortable(centre, sourceWidth, u + done * static_cast<uint32_t>(cos16),
                       v + done * static_cast<uint32_t>(sin16), cos16, sin16, out + i, count - i);
}

} // namespace

__attribute__((target("avx2"))) void SampleSpanAvx2(const uint32_t* centre, int32_t sourceWidth,
                                                     uint32_t u, uint32_t v, int32_t cos16,
                                                     int32_t sin16, uint32_t* out,
                                                     int32_t count) {
    SampleSpan<false>(centre, sourceWidth, u, v, cos16, sin16, out, count);
}

__attribute__((target("avx2"))) void SampleSpanAvx2Prefetching(const uint32_t* centre, int32_t sourceWidth,
                                                                uint32_t u, uint32_t v, int32_t cos16,
                                                                int32_t sin16, uint32_t* out, int32_t count) {
    SampleSpan<true>(centre, sourceWidth, u, v, cos16, sin16, out, count);
}

#else

void SampleSpanAvx2(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                    int32_t cos16, int32_t sin16, uint32_t* out, int32_t count) {
    SampleSpanPortable(centre, sourceWidth, u, v, cos16, sin16, out, count);
}

void SampleSpanAvx2Prefetching(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                               int32_t cos16, int32_t sin16, uint32_t* out, int32_t count) {
    SampleSpanPortable(centre, sourceWidth, u, v, cos16, sin16, out, count);
}

#endif

} // namespace swivex::kernel::detail
