#pragma once
// 32-bit pixel pictures: the one pixel storage shared by bitmaps, canvases and the rotation.
// Standard library only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace swivex {

namespace detail {
// Memory for pixel buffers: large blocks lie on whole 2 MiB pages, which the system is asked
// to back with huge pages.
void* AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void* block, std::size_t bytes) noexcept;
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

// width x height pixels, left unwritten for a buffer the caller fills at once, or each set
// to value: the one way pixel memory is taken. Large buffers lie on huge pages, so their
// first touch is cheap. Throws std::bad_alloc when memory runs out; the caller checks the
// size against its limits first (width x height must fit in 64 bits).
PixelVector AllocatePixels(int64_t width, int64_t height);
PixelVector AllocatePixels(int64_t width, int64_t height, uint32_t value);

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

// x / 255 rounded to nearest, exact for every x in [0, 255 * 255]: the one rounding of every
// product of a colour byte and an alpha.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Straight alpha (0xAARRGGBB) to premultiplied in place: each colour byte times alpha / 255,
// rounded to nearest (Div255); a fully see-through pixel becomes 0.
void PremultiplyPixels(uint32_t* pixels, std::size_t count);

} // namespace swivex
