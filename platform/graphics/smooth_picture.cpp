/*
 * Chooses how a bitmap's see-through parts are to be read, setting a key just for a colour-keyed
 * one; the result points at the bitmap's pixels and copies none.
 */
#include "platform/graphics/smooth_picture.h"

#include "platform/graphics/bitmap.h"

namespace swivex {

SmoothPicture SmoothPictureOf(const TBitmap& bitmap, bool hasAlpha) {
    if (hasAlpha) {
        return {&bitmap.Pixels(), PictureAlpha::Straight, 0};
    }
    if (bitmap.Transparent()) {
        return {&bitmap.Pixels(), PictureAlpha::ColourKey, SeeThroughKey(bitmap.TransparentColor())};
    }
    return {&bitmap.Pixels(), PictureAlpha::Opaque, 0};
}

SmoothPicture SmoothPictureOf(const TBitmap& bitmap) { return SmoothPictureOf(bitmap, bitmap.HasAlpha()); }

} // namespace swivex
