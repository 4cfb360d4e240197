// The AVX-512 span sampler: sixteen gathers per step and a masked last step, so no pixel
// goes through the one-at-a-time loop. Compiled for AVX-512 by a function attribute only;
// Sample calls it only when the processor has AVX-512F.
#include "core/rotation_kernel_p.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace swivex::kernel::detail {

#if defined(__x86_64__)

namespace {

// Offsets from the turning point: row * W + column, both floored by the shift. The masked
// forms of the intrinsics (all lanes on) keep GCC's headers free of undefined values.
__attribute__((target("avx512f"))) inline __m512i Offsets(__m512i us, __m512i vs, __m512i width) {
    const __mmask16 all = 0xFFFF;
    return _mm512_add_epi32(_mm512_mullo_epi32(_mm512_maskz_srai_epi32(all, vs, 16), width),
                            _mm512_maskz_srai_epi32(all, us, 16));
}

} // namespace

__attribute__((target("avx512f"))) void SampleSpanAvx512(const uint32_t* centre, int32_t sourceWidth,
                                                          uint32_t u, uint32_t v, int32_t cos16,
                                                          int32_t sin16, uint32_t* out, int32_t count) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i us = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(u)),
                                  _mm512_mullo_epi32(lanes, _mm512_set1_epi32(cos16)));
    __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(v)),
                                  _mm512_mullo_epi32(lanes, _mm512_set1_epi32(sin16)));
    // 16 * C wraps like the scalar steps do; only in-picture sums are ever shifted.
    const __m512i stepU = _mm512_set1_epi32(static_cast<int32_t>(16u * static_cast<uint32_t>(cos16)));
    const __m512i stepV = _mm512_set1_epi32(static_cast<int32_t>(16u * static_cast<uint32_t>(sin16)));
    const __m512i width = _mm512_set1_epi32(sourceWidth);
    const __m512i zero = _mm512_setzero_si512();
    const __mmask16 all = 0xFFFF;
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i offsets = Offsets(us, vs, width);
        _mm512_storeu_si512(out + i, _mm512_mask_i32gather_epi32(zero, all, offsets, centre, 4));
        us = _mm512_add_epi32(us, stepU);
        vs = _mm512_add_epi32(vs, stepV);
    }
    if (i < count) {
        // Lanes past the span are neither read nor written.
        const __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1);
        const __m512i pixels = _mm512_mask_i32gather_epi32(zero, rest, Offsets(us, vs, width), centre, 4);
        _mm512_mask_storeu_epi32(out + i, rest, pixels);
    }
}

#else

void SampleSpanAvx512(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                      int32_t cos16, int32_t sin16, uint32_t* out, int32_t count) {
    SampleSpanPortable(centre, sourceWidth, u, v, cos16, sin16, out, count);
}

#endif

} // namespace swivex::kernel::detail
