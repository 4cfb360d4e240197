/*
 * Lends a windowless control a canvas for the length of one Paint call, which reaches it through
 * Canvas().
 */
#include "platform/components/graphic_control.h"

#include "platform/components/component_errors.h"

namespace swivex {

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCanvas& TGraphicControl::Canvas() {
    if (!canvas_) {
        throw EComponentError("A graphic control's canvas exists only while it paints");
    }
    return *canvas_;
}

void TGraphicControl::PaintOn(TCanvas& canvas) {
    // Saved rather than assumed null, so a nested PaintOn hands the outer paint its canvas back.
    TCanvas* previous = canvas_;
    canvas_ = &canvas;
    try {
        Paint();
    } catch (...) {
        canvas_ = previous;
        throw;
    }
    canvas_ = previous;
}

void TGraphicControl::Paint() {}

} // namespace swivex
