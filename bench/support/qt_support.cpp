/*
 * Prepares a parent of fixed size, a control set up inside it, and a noise image that matches
 * HashNoise pixel for pixel.
 */
#include "bench/support/qt_support.h"

#include "bench/support/demo_area.h"
#include "bench/support/pictures.h"

namespace swivex::bench {

StandInParent::StandInParent() : TWinControl(nullptr) { SetBounds(0, 0, kAreaWidth, kAreaHeight); }

TSwivex& AddFirstPicture(StandInParent& parent) {
    auto* control = new TSwivex(&parent);
    control->SetParent(&parent);
    control->SetAlign(alClient);
    control->SetProportional(true);
    control->SetCenter(true);
    return *control;
}

QImage HashNoiseImage(int32_t width, int32_t height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // The hash leaves the top byte 0, but Format_RGB32 expects 0xFF there. Both count y from
        // the top, so no flip is needed.
        for (int32_t x = 0; x < width; ++x) row[x] = HashNoisePixel(x, y, width) | 0xFF000000u;
    }
    return image;
}

} // namespace swivex::bench
