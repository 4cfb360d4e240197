#pragma once
// What the benchmarks of the control and the widget need of the platform: a parent to paint
// the control through, the control set as the demo shows its first picture, and the noise
// picture as Qt holds it.

#include <QImage>

#include <cstdint>

#include "control/swivex.h"
#include "platform/components/win_control.h"

namespace swivex::bench {

// The demonstration window's picture area as a parent that is never shown: the benchmark
// paints it when it chooses, so invalidations go nowhere.
class StandInParent : public TWinControl {
public:
    StandInParent();
    void InvalidateRect(const TRect&) override {}
};

// A control in parent as the demo's first picture: filling the area, Proportional and Center
// on. The parent owns it.
TSwivex& AddFirstPicture(StandInParent& parent);

// HashNoise top row first, opaque.
QImage HashNoiseImage(int32_t width, int32_t height);

} // namespace swivex::bench
