#pragma once
// TPanel: a container with a bevelled edge, an optional centred caption and a colour.

#include <string>

#include "platform/widgets/surface_control.h"

namespace swivex {

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TSurfaceControl {
public:
    explicit TPanel(TComponent* owner);

    const TClassInfo& ClassInfo() const override;

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel bevel);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Whether a resize repaints everything (stored; the surface repaints what Qt asks for).
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool on) { fullRepaint_ = on; }

protected:
    void PaintBackground(TCanvas& canvas, const TRect& dirty) override;

private:
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    std::string caption_;
    bool fullRepaint_ = true;
};

const TClassInfo& TPanelClassInfo();

} // namespace swivex
