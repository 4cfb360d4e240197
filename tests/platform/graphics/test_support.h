#pragma once
// Small fixtures shared by the graphics tests.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace swivex::test {

// A bitmap drawn from rows given top row first, one character a pixel, through a legend.
struct Legend {
    char name;
    uint32_t pixel;
};
std::unique_ptr<TBitmap> BitmapFromRows(const std::vector<std::string>& rowsTopFirst,
                                        const std::vector<Legend>& legend);
// The bitmap's rows, top row first, as legend characters ('?' for a pixel not in it).
std::vector<std::string> RowsOf(const TBitmap& bitmap, const std::vector<Legend>& legend);

} // namespace swivex::test
