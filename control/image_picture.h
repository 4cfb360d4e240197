#pragma once
// Between Qt's images and the control's bitmaps.

#include <memory>

#include <QColor>
#include <QImage>

#include "platform/graphics/bitmap.h"

namespace swivex {

// A 32-bit bitmap of the image's pixels; an image with an alpha channel keeps it (straight,
// AlphaFormat afDefined), so the control lays it over what lies beneath. The size is checked
// against the picture limits before any pixel memory is taken (EPictureTooLarge), and memory
// that runs out is EOutOfMemory naming the size; a null image gives null.
std::unique_ptr<TBitmap> BitmapOfImage(const QImage& image);

// The plain colour value (0x00BBGGRR) of an opaque Qt colour, and back.
TColor ColorOfQColor(const QColor& color);
QColor QColorOfColor(TColor color);

} // namespace swivex
