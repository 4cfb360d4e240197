#pragma once
// TGraphicControl: a windowless control, painted on its parent's surface.

#include <string>

#include "platform/components/control.h"

namespace swivex {

class TCanvas;

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);

    const TClassInfo& ClassInfo() const override;

    // The canvas the control paints on: its parent's surface with the control's top-left
    // corner as logical (0, 0), clipped to the control. Valid only while Paint runs; throws
    // EComponentError otherwise.
    TCanvas& Canvas();

    // What assistive technology calls the control (a picture by its file); empty: the
    // control's kind names it.
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }

    // Runs Paint on canvas, which the caller has set up as Canvas() describes.
    void PaintOn(TCanvas& canvas);

protected:
    virtual void Paint();

private:
    TCanvas* canvas_ = nullptr;
    std::string accessibleName_;
};

} // namespace swivex
