// The AVX2 span sampler: eight gathers per step. Compiled for AVX2 by a function attribute
// only, so the build needs no -m flag; Sample calls it only when the processor has AVX2.
#include "control/rotation_kernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace swivex::kernel::detail {

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx2"))) void SampleSpanAvx2(const uint32_t* centre, int32_t sourceWidth,
                                                     uint32_t u, uint32_t v, int32_t cos16,
                                                     int32_t sin16, uint32_t* out,
                                                     int32_t count) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(cos16)));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(sin16)));
    const __m256i stepU = _mm256_set1_epi32(8 * cos16);
    const __m256i stepV = _mm256_set1_epi32(8 * sin16);
    const __m256i width = _mm256_set1_epi32(sourceWidth);
    const auto* base = reinterpret_cast<const int*>(centre);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Offsets from the turning point: row * W + column, both floored by the shift.
        const __m256i offsets = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), width), _mm256_srai_epi32(us, 16));
        const __m256i pixels = _mm256_i32gather_epi32(base, offsets, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
        us = _mm256_add_epi32(us, stepU);
        vs = _mm256_add_epi32(vs, stepV);
    }
    const auto done = static_cast<uint32_t>(i);
    SampleSpanPortable(centre, sourceWidth, u + done * static_cast<uint32_t>(cos16),
                       v + done * static_cast<uint32_t>(sin16), cos16, sin16, out + i, count - i);
}

#else

void SampleSpanAvx2(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                    int32_t cos16, int32_t sin16, uint32_t* out, int32_t count) {
    SampleSpanPortable(centre, sourceWidth, u, v, cos16, sin16, out, count);
}

#endif

} // namespace swivex::kernel::detail
