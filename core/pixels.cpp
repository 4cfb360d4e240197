#include "core/pixels.h"

#include <array>
#include <mutex>

#include "core/pixel_memory_p.h"

namespace swivex {

namespace detail {

namespace {

// Below this the C library keeps freed memory for reuse by itself.
constexpr std::size_t kKeepFromBytes = std::size_t{32} << 20;
// Larger blocks are never kept, so at most twice this stays held after a picture closes.
constexpr std::size_t kKeepAtMostBytes = std::size_t{256} << 20;

struct KeptBlock {
    void* block = nullptr;
    std::size_t bytes = 0;
};

// Two blocks: a turn holds the old picture while the new one is made, and reads a copy of
// the source besides.
struct KeptBlocks {
    std::mutex lock;
    std::array<KeptBlock, 2> blocks;
};

// Never destroyed: buffers in objects destroyed at exit still come back here.
KeptBlocks& Kept() {
    static KeptBlocks* const kept = new KeptBlocks;
    return *kept;
}

} // namespace

void* AllocatePixelMemory(std::size_t bytes) {
    if (bytes >= kKeepFromBytes) {
        KeptBlocks& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.lock);
        for (KeptBlock& k : kept.blocks) {
            // Not much larger than asked for, so little memory is held in vain.
            if (k.block && k.bytes >= bytes && k.bytes - bytes <= bytes / 4) {
                return std::exchange(k, KeptBlock{}).block;
            }
        }
    }
    return ::operator new(bytes);
}

void FreePixelMemory(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kKeepFromBytes || bytes > kKeepAtMostBytes) {
        ::operator delete(block);
        return;
    }
    KeptBlocks& kept = Kept();
    void* evicted = nullptr;
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        // The newest block goes first; the oldest one leaves.
        evicted = kept.blocks[1].block;
        kept.blocks[1] = kept.blocks[0];
        kept.blocks[0] = {block, bytes};
    }
    ::operator delete(evicted);
}

void ReleaseKeptPixelMemory() noexcept {
    KeptBlocks& kept = Kept();
    std::array<KeptBlock, 2> released;
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        released = std::exchange(kept.blocks, {});
    }
    for (KeptBlock& k : released) ::operator delete(k.block);
}

} // namespace detail

} // namespace swivex
