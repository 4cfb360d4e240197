#pragma once
// Exact fixed-point rotation of 32-bit pixel pictures. Standard library only.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace swivex {

// Every angle decision relies on the x87 extended type: doubles give other
// 16.16 factors at 30, 60, 120, 210 and 240 degrees.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended type");

namespace detail {
// Memory for pixel buffers. Blocks too large for the C library to keep (it returns them to
// the system at once) are kept, a few at a time, for the next buffer of about their size:
// a picture turned step by step then reuses its memory instead of paying a page fault per
// 4 KiB on every step.
void* AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void* block, std::size_t bytes) noexcept;
// Gives every kept block back to the system.
void ReleaseKeptPixelMemory() noexcept;
} // namespace detail

// An allocator whose containers leave new elements uninitialised unless given a value.
// Pixel buffers are written in full right after they are made (turned, decoded, copied),
// so zeroing them first would be a wasted pass over the whole picture.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() noexcept = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(detail::AllocatePixelMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { detail::FreePixelMemory(p, n * sizeof(T)); }

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Pixels as stored in a PixelBuffer32; resize(n) leaves the new pixels unwritten.
using PixelVector = std::vector<uint32_t, DefaultInitAllocator<uint32_t>>;

// A picture of width x height pixels, rows stored bottom row first. A pixel is
// 0xXXRRGGBB: bytes blue, green, red and a fourth byte carried along unchanged.
struct PixelBuffer32 {
    int32_t width = 0;
    int32_t height = 0;
    PixelVector pixels;

    uint32_t& at(int32_t column, int32_t rowFromBottom) {
        return pixels[static_cast<std::size_t>(rowFromBottom) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)];
    }
    uint32_t at(int32_t column, int32_t rowFromBottom) const {
        return pixels[static_cast<std::size_t>(rowFromBottom) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)];
    }
    bool empty() const { return width == 0 || height == 0; }
    bool operator==(const PixelBuffer32&) const = default;
};

// frac(angle / 360) * 360 in extended precision, rounded after the division and
// after the multiplication; the result has the sign of angle and lies in (-360, 360).
long double NormalizeAngle(long double angleDegrees);

// The 16.16 factors of one turn, from the normalised angle.
struct FixedRotation {
    long double normalizedDegrees = 0; // A
    long double sinTheta = 0;          // sin(-A * pi / 180), extended
    long double cosTheta = 1;
    int32_t sin16 = 0;     // S: 65536 * sin(theta), truncated toward zero
    int32_t cos16 = 65536; // C
};
FixedRotation ComputeFixedRotation(long double angleDegrees);

struct RotatedSize {
    int32_t width = 0;  // NW
    int32_t height = 0; // NH
};
// The turned size for a W x H source with factors S and C: whole-pixel bounding box,
// or one less because the factors are truncated.
RotatedSize ComputeRotatedSize(int32_t width, int32_t height, int32_t sin16, int32_t cos16);

struct CentreOffsets {
    int32_t hx = 0; // column of the top-right pixel relative to the turning point
    int32_t hy = 0; // row of the top-right pixel relative to the turning point, upwards
};
// The centre rule: hx = NW div 2, one less for an even NW at A exactly 0, -90 or 270;
// hy = NH div 2, one less for an even NH at A exactly 0, 90 or -270. The 270 and -270
// cases make every quarter turn exact (they are the same turns as -90 and 90).
CentreOffsets RotatedCentre(int32_t nw, int32_t nh, long double normalizedDegrees);

// Largest diagonal (in whole pixels, exclusive) of a source the arithmetic holds.
inline constexpr int64_t kMaxDiagonalExclusive = 32768;

// True when sqrt(w^2 + h^2) < 32768, i.e. the source lies within the 16.16 data model.
bool SourceFitsRotation(int32_t width, int32_t height);

// Throws std::invalid_argument for a negative side or a pixel count other than
// width x height, and std::length_error (naming the size) when SourceFitsRotation fails.
void CheckRotationSource(const PixelBuffer32& source);

// Turns source by angleDegrees (counter-clockwise on screen) with nearest-pixel 16.16
// sampling; uncovered pixels become fill. Returns NW x NH pixels bottom row first, or an
// empty buffer when NW or NH is 0 or the angle is not finite. Checks the source first with
// CheckRotationSource.
PixelBuffer32 RotatePixels(const PixelBuffer32& source, long double angleDegrees, uint32_t fill);

enum class SamplingInstructions {
    Best,     // the widest gathers the processor has (AVX-512, AVX2), else the portable loop
    Portable, // plain C++ on every processor
    Avx2,     // AVX2 gathers when the processor has them, else the portable loop
};
// RotatePixels with the instruction set of the sampling pass chosen by the caller. Every
// choice gives the same pixels; tests and benchmarks compare them.
PixelBuffer32 RotatePixels(const PixelBuffer32& source, long double angleDegrees, uint32_t fill,
                           SamplingInstructions instructions);

} // namespace swivex
