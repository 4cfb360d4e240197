/*
 * Holds a picture's transparency flag and calls the OnChange handler once the new value is in
 * place.
 */
#include "platform/graphics/graphic.h"

namespace swivex {

bool TGraphic::Transparent() const { return transparent_; }

void TGraphic::SetTransparent(bool value) {
    if (value == transparent_) {
        return;
    }
    transparent_ = value;
    Changed();
}

void TGraphic::Changed() {
    if (OnChange) {
        OnChange(this);
    }
}

} // namespace swivex
