#pragma once
// The mask of a transparent bitmap: per row, the runs of pixels that are drawn. Derived once
// per change of the bitmap (or of its transparent colour) and reused by every paint.

#include <cstdint>
#include <span>
#include <vector>

#include "core/pixels.h"

namespace swivex {

struct PixelRun {
    int32_t begin = 0; // first column
    int32_t end = 0;   // one past the last column
    bool operator==(const PixelRun&) const = default;
};

class OpaqueRuns {
public:
    // Runs of pixels whose red, green and blue differ from key (0x00RRGGBB); the fourth
    // byte is not compared.
    OpaqueRuns(const PixelBuffer32& pixels, uint32_t key);

    // The runs of the row counted from the bottom, left to right.
    std::span<const PixelRun> Row(int32_t rowFromBottom) const {
        return {runs_.data() + rowStart_[static_cast<std::size_t>(rowFromBottom)],
                runs_.data() + rowStart_[static_cast<std::size_t>(rowFromBottom) + 1]};
    }
    uint32_t Key() const { return key_; }

private:
    uint32_t key_;
    std::vector<uint32_t> rowStart_;
    std::vector<PixelRun> runs_;
};

} // namespace swivex
