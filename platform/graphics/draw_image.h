#pragma once
// Images drawn through a transform without handing Qt a mirroring one.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include "core/geometry.h"
#include "core/pixels.h"

namespace swivex {

class TCanvas;

// Draws the pixels of `part` (whole pixels inside `image`) where `toDevice` maps image
// coordinates on the painter's device; the painter's transform is left as it was. Qt 6.4
// reads outside a small image that it draws flipped and shrunk, so a mirroring transform
// is never handed over: the part is flipped here and Qt only sees positive scales.
// Returns false when there was no memory for the flipped copy (nothing drawn).
bool DrawImageUnmirrored(QPainter& painter, const QTransform& toDevice, const QImage& image,
                         const QRect& part);

// Draws bottom-up pixels whose fourth byte is straight opacity, scaled to rect by nearest
// pixel and blended over the canvas (icons and pictures with alpha), through the canvas's
// own transform without mirroring. Throws EOutOfMemory naming the pixels' size when there
// was no memory to draw them (nothing drawn).
void DrawBlended(TCanvas& canvas, const TRect& rect, const PixelBuffer32& pixels);

} // namespace swivex
