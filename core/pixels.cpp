#include "core/pixels.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace swivex {

namespace detail {

namespace {

// Large pictures are read at scattered places (a turn shown at screen size touches one pixel
// in many per source line), so with 4 KiB pages nearly every read also misses the address
// cache. Their memory is therefore aligned to whole 2 MiB pages and advised to use them,
// which also makes the first touch of fresh memory far cheaper than one fault per 4 KiB.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugePagesFromBytes = std::size_t{8} << 20;

bool UsesHugePages(std::size_t bytes) { return bytes >= kHugePagesFromBytes; }

std::size_t WholeHugePages(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void* AllocatePixelMemory(std::size_t bytes) {
    if (!UsesHugePages(bytes)) {
        return ::operator new(bytes);
    }
    const std::size_t whole = WholeHugePages(bytes);
    void* block = ::operator new(whole, std::align_val_t{kHugePage});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(block, whole, MADV_HUGEPAGE); // a hint only: without it the pages are small
#endif
    return block;
}

void FreePixelMemory(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (!UsesHugePages(bytes)) {
        ::operator delete(block);
        return;
    }
    ::operator delete(block, std::align_val_t{kHugePage});
}

} // namespace detail

PixelVector AllocatePixels(int64_t width, int64_t height) {
    return PixelVector(static_cast<std::size_t>(width * height));
}

PixelVector AllocatePixels(int64_t width, int64_t height, uint32_t value) {
    return PixelVector(static_cast<std::size_t>(width * height), value);
}

void PremultiplyPixels(uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i], a = p >> 24;
        if (a == 255) {
            continue;
        }
        uint32_t out = a << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            out |= Div255(((p >> shift) & 0xFF) * a) << shift;
        }
        pixels[i] = a == 0 ? 0 : out;
    }
}

} // namespace swivex
