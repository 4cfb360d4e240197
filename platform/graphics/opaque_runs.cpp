#include "platform/graphics/opaque_runs.h"

namespace swivex {

OpaqueRuns::OpaqueRuns(const PixelBuffer32& pixels, uint32_t key) : key_(key & 0xFFFFFFu) {
    rowStart_.reserve(static_cast<std::size_t>(pixels.height) + 1);
    const uint32_t* p = pixels.pixels.data();
    for (int32_t r = 0; r < pixels.height; ++r, p += pixels.width) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        int32_t x = 0;
        while (x < pixels.width) {
            while (x < pixels.width && (p[x] & 0xFFFFFFu) == key_) {
                ++x;
            }
            const int32_t begin = x;
            while (x < pixels.width && (p[x] & 0xFFFFFFu) != key_) {
                ++x;
            }
            if (x > begin) {
                runs_.push_back({begin, x});
            }
        }
    }
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
}

} // namespace swivex
