// The samplers of a stretched turn: the sums of each pixel come from a row part and a column
// part looked up per column, so the destination's pixels are gathered straight from the
// source. AVX2 and AVX-512 are compiled by function attributes only and chosen at run time.
#include "core/rotation_kernel_p.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace swivex::kernel::detail {

void PrefetchMapped(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                    const uint32_t* columnU, const uint32_t* columnV, int32_t count) {
    // Addresses formed as integers: a position off the picture is only a hint, never read.
    const auto at = reinterpret_cast<uintptr_t>(centre);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = static_cast<int32_t>(rowV + columnV[i]) >> 16;
        const int32_t column = static_cast<int32_t>(rowU + columnU[i]) >> 16;
        const intptr_t offset = static_cast<intptr_t>(row) * sourceWidth + column;
        __builtin_prefetch(reinterpret_cast<const void*>(at + static_cast<uintptr_t>(offset * 4)), 0, 2);
    }
}

void SampleMappedPortable(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                          const uint32_t* columnU, const uint32_t* columnV, uint32_t* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = static_cast<int32_t>(rowV + columnV[i]) >> 16;
        const int32_t column = static_cast<int32_t>(rowU + columnU[i]) >> 16;
        out[i] = centre[static_cast<ptrdiff_t>(row) * sourceWidth + column];
    }
}

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx2"))) void SampleMappedAvx2(const uint32_t* centre, int32_t sourceWidth,
                                                       uint32_t rowU, uint32_t rowV, const uint32_t* columnU,
                                                       const uint32_t* columnV, uint32_t* out, int32_t count) {
    const __m256i baseU = _mm256_set1_epi32(static_cast<int32_t>(rowU));
    const __m256i baseV = _mm256_set1_epi32(static_cast<int32_t>(rowV));
    const __m256i width = _mm256_set1_epi32(sourceWidth);
    const auto* base = reinterpret_cast<const int*>(centre);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i us = _mm256_add_epi32(baseU, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columnU + i)));
        const __m256i vs = _mm256_add_epi32(baseV, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columnV + i)));
        const __m256i offsets =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), width), _mm256_srai_epi32(us, 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_i32gather_epi32(base, offsets, 4));
    }
    SampleMappedPortable(centre, sourceWidth, rowU, rowV, columnU + i, columnV + i, out + i, count - i);
}

#else

void SampleMappedAvx2(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                      const uint32_t* columnU, const uint32_t* columnV, uint32_t* out, int32_t count) {
    SampleMappedPortable(centre, sourceWidth, rowU, rowV, columnU, columnV, out, count);
}

#endif

#if defined(__x86_64__)

namespace {

// Offsets from the turning point of the pixels at columns [at, at + 16) in the given lanes.
// The masked forms of the intrinsics keep GCC's headers free of undefined values.
__attribute__((target("avx512f"))) inline __m512i MappedOffsets(__m512i baseU, __m512i baseV, __m512i width,
                                                                const uint32_t* columnU, const uint32_t* columnV,
                                                                __mmask16 lanes) {
    const __mmask16 all = 0xFFFF;
    const __m512i us = _mm512_add_epi32(baseU, _mm512_maskz_loadu_epi32(lanes, columnU));
    const __m512i vs = _mm512_add_epi32(baseV, _mm512_maskz_loadu_epi32(lanes, columnV));
    return _mm512_add_epi32(_mm512_mullo_epi32(_mm512_maskz_srai_epi32(all, vs, 16), width),
                            _mm512_maskz_srai_epi32(all, us, 16));
}

} // namespace

__attribute__((target("avx512f"))) void SampleMappedAvx512(const uint32_t* centre, int32_t sourceWidth,
                                                            uint32_t rowU, uint32_t rowV, const uint32_t* columnU,
                                                            const uint32_t* columnV, uint32_t* out, int32_t count) {
    const __m512i baseU = _mm512_set1_epi32(static_cast<int32_t>(rowU));
    const __m512i baseV = _mm512_set1_epi32(static_cast<int32_t>(rowV));
    const __m512i width = _mm512_set1_epi32(sourceWidth);
    const __m512i zero = _mm512_setzero_si512();
    const __mmask16 all = 0xFFFF;
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i offsets = MappedOffsets(baseU, baseV, width, columnU + i, columnV + i, all);
        _mm512_storeu_si512(out + i, _mm512_mask_i32gather_epi32(zero, all, offsets, centre, 4));
    }
    if (i < count) {
        // Lanes past the span are neither read nor written.
        const __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1);
        const __m512i offsets = MappedOffsets(baseU, baseV, width, columnU + i, columnV + i, rest);
        _mm512_mask_storeu_epi32(out + i, rest, _mm512_mask_i32gather_epi32(zero, rest, offsets, centre, 4));
    }
}

#else

void SampleMappedAvx512(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                        const uint32_t* columnU, const uint32_t* columnV, uint32_t* out, int32_t count) {
    SampleMappedAvx2(centre, sourceWidth, rowU, rowV, columnU, columnV, out, count);
}

#endif

} // namespace swivex::kernel::detail
