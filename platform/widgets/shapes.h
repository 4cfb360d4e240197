#pragma once
// Simple windowless controls: TBevel (an engraved box, line or spacer), TShape (a figure
// drawn with a pen and a brush) and TPaintBox (a surface its OnPaint handler draws on).

#include "platform/components/graphic_control.h"
#include "platform/graphics/canvas_tools.h"
#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/font_owner.h"

namespace swivex {

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);
    const TClassInfo& ClassInfo() const override;

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style);

protected:
    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* owner);
    const TClassInfo& ClassInfo() const override;

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType shape);
    TPen& Pen() { return pen_; }
    const TPen& Pen() const { return pen_; }
    TBrush& Brush() { return brush_; }
    const TBrush& Brush() const { return brush_; }

protected:
    void Paint() override;

private:
    TShapeType shape_ = stRectangle;
    TPen pen_;
    TBrush brush_;
};

class TPaintBox : public TGraphicControl, public FontOwner {
public:
    explicit TPaintBox(TComponent* owner);
    const TClassInfo& ClassInfo() const override;

    // Called with the canvas's font set to the box's font and its brush to the box's colour.
    TPublishedEvent<TNotifyEvent> OnPaint;
    // What the box shows, as its owner, who paints it, tells assistive technology; without
    // a describe function the box is not published.
    AccessibleKind Accessibility;

protected:
    void Paint() override;
    const TControl& FontControl() const override { return *this; }
    void FontChanged() override { Invalidate(); }
};

const TClassInfo& TBevelClassInfo();
const TClassInfo& TShapeClassInfo();
const TClassInfo& TPaintBoxClassInfo();

} // namespace swivex
