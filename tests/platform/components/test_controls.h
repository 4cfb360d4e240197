#pragma once
// Small controls for the component tests: a parent that records repaint requests and a
// windowless box that fills itself with its colour and logs what happens to it.

#include <string>
#include <vector>

#include "platform/components/class_info.h"
#include "platform/components/graphic_control.h"
#include "platform/components/win_control.h"

namespace swivex::test {

// Events in the order they happened, shared by every test control.
std::vector<std::string>& Log();

class TestPanel : public TWinControl {
public:
    explicit TestPanel(TComponent* owner) : TWinControl(owner) { SetParentColor(false); }
    const TClassInfo& ClassInfo() const override;
    void InvalidateRect(const TRect& rect) override { invalidated.push_back(rect); }
    std::vector<TRect> invalidated;
};

class TestBox : public TGraphicControl {
public:
    explicit TestBox(TComponent* owner) : TGraphicControl(owner) {}
    ~TestBox() override { Log().push_back("destroy " + Name()); }
    const TClassInfo& ClassInfo() const override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) {
        Log().push_back("caption " + Name() + (InState(csLoading) ? " loading" : ""));
        caption_ = std::move(caption);
    }
    long double Angle() const { return angle_; }
    void SetAngle(long double angle) { angle_ = angle; }

    bool throwInPaint = false;
    TPoint originSeen{};
    int paints = 0;
    // What automatic sizing asks for; unset keeps the proposed size.
    int32_t autoWidth = -1, autoHeight = -1;
    int resizes = 0;

protected:
    void Loaded() override {
        TGraphicControl::Loaded();
        Log().push_back("loaded " + Name() + (InState(csLoading) ? " loading" : ""));
    }
    void Paint() override;
    bool CanAutoSize(int32_t& w, int32_t& h) override {
        if (autoWidth >= 0) w = autoWidth;
        if (autoHeight >= 0) h = autoHeight;
        return true;
    }
    void Resize() override {
        ++resizes;
        TGraphicControl::Resize();
    }

private:
    std::string caption_;
    long double angle_ = 0;
};

// Registers TTestPanel and TTestBox with the reader (once).
void RegisterTestClasses();

} // namespace swivex::test
