/*
 * Converts a Qt region by walking its rows and handing each row's rectangles to a region builder;
 * a single rectangle takes the direct way.
 */
#include "platform/graphics/region_qt.h"

#include <vector>

namespace swivex {

TRegion RegionFromQRegion(const QRegion& region) {
    if (region.isEmpty()) {
        return {};
    }
    // Qt keeps its rectangles in bands: sorted by top, then left, bands not overlapping.
    const QRect bounds = region.boundingRect();
    if (region.rectCount() == 1) {
        // QRect's right and bottom name the last pixel inside, so one is added for exclusive
        // edges: left 2 and width 3 give right 4, hence [2, 5).
        return TRegion::FromRect({bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1});
    }
    const std::vector<QRect> rects(region.begin(), region.end());
    TRegion::Builder builder(bounds.top());
    std::size_t band = 0;
    for (int32_t y = bounds.top(); y <= bounds.bottom(); ++y) {
        while (band < rects.size() && rects[band].bottom() < y) {
            ++band;
        }
        for (std::size_t i = band; i < rects.size() && rects[i].top() <= y; ++i) {
            if (rects[i].bottom() >= y) {
                builder.AddRun(rects[i].left(), rects[i].right() + 1);
            }
        }
        builder.EndRow();
    }
    return builder.Finish();
}

} // namespace swivex
