#pragma once
// A QPainter on a canvas's pixels for the length of one drawing: Qt wraps the memory
// without a copy, with a flip for bottom-up bitmaps, the window origin and the clip region.

#include <QImage>
#include <QPainter>

namespace swivex {

class TCanvas;

class CanvasPainter {
public:
    explicit CanvasPainter(TCanvas& canvas);
    ~CanvasPainter(); // ends the painting and reports the changed pixels
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    // False when there is nothing to paint on (an empty surface or an empty clip).
    bool Active() const { return painter_.isActive(); }
    QPainter& Painter() { return painter_; }

private:
    TCanvas& canvas_;
    QImage image_;
    QPainter painter_;
};

} // namespace swivex
