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
    // Whether the panel takes the keyboard focus, by Tab and by a click (its keys then go to
    // the surface's key function).
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);
    bool TakesFocus() const override { return tabStop_; }

protected:
    void PaintBackground(TCanvas& canvas, const TRect& dirty) override;

private:
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    std::string caption_;
    bool fullRepaint_ = true;
    bool tabStop_ = false;
};

const TClassInfo& TPanelClassInfo();

} // namespace swivex
