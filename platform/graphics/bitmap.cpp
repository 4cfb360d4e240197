/*
 * Keeps a picture's pixels together with its format label, transparent colour and alpha state, and
 * renews what was derived from the pixels when they change. Resizing, a new format and canvas
 * drawing end in PixelsChanged, which refits the pixels to the format where needed, drops the
 * cached mask and then notifies. Changes of transparency only notify, because the mask is compared
 * with the current colour when it is next asked for. The canvas and the mask are made on first
 * use.
 */
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/codecs/picture_size.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_image.h"
#include "platform/graphics/opaque_runs.h"

namespace swivex {

TBitmap::TBitmap() = default;

// The canvas holds a pointer to its owner and the mask can be derived again, so neither is copied;
// the copy makes its own when asked.
TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(other), pixels_(other.pixels_), format_(other.format_),
      transparentMode_(other.transparentMode_), transparentColor_(other.transparentColor_),
      alphaFormat_(other.alphaFormat_) {}

TBitmap::~TBitmap() = default;

std::unique_ptr<TBitmap> TBitmap::FromPixels(PixelBuffer32 pixels, TPixelFormat format) {
    // Comes first because it rejects negative sides, which the casts below would turn into huge
    // unsigned numbers.
    CheckBitmapSize(pixels.width, pixels.height);
    if (pixels.pixels.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height)) {
        throw EInvalidGraphic("Bitmap image is not valid");
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->pixels_ = std::move(pixels);
    bitmap->format_ = format;
    bitmap->ApplyFormatRule();
    return bitmap;
}

bool TBitmap::Empty() const { return pixels_.width == 0 || pixels_.height == 0; }
int32_t TBitmap::Width() const { return pixels_.width; }
int32_t TBitmap::Height() const { return pixels_.height; }

void TBitmap::SetWidth(int32_t width) { SetSize(width, pixels_.height); }
void TBitmap::SetHeight(int32_t height) { SetSize(pixels_.width, height); }

// The new buffer is complete before it replaces the old one, so a refused size or a failed
// allocation leaves the bitmap as it was. One side may be 0: SetWidth(10) on a 0 x 0 bitmap gives
// 10 x 0 without pixels, and SetHeight(5) then allocates 10 x 5.
void TBitmap::SetSize(int32_t width, int32_t height) {
    if (width == pixels_.width && height == pixels_.height) {
        return;
    }
    CheckBitmapSize(width, height);
    PixelBuffer32 next;
    next.width = width;
    next.height = height;
    if (width != 0 && height != 0) {
        next.pixels = AllocateBitmapPixels(width, height, FillPixel());
        // Keep the top-left part: rows are matched from the top, storage is bottom-up.
        const int32_t keepW = std::min(width, pixels_.width);
        const int32_t keepH = std::min(height, pixels_.height);
        for (int32_t yTop = 0; yTop < keepH; ++yTop) {
            // Growing from 3 to 5 rows, the top row is copied from stored row 2 to stored row 4.
            const uint32_t* from = pixels_.pixels.data() + static_cast<std::size_t>(pixels_.height - 1 - yTop) * pixels_.width;
            uint32_t* to = next.pixels.data() + static_cast<std::size_t>(height - 1 - yTop) * width;
            std::memcpy(to, from, static_cast<std::size_t>(keepW) * sizeof(uint32_t));
        }
    }
    pixels_ = std::move(next);
    PixelsChanged();
}

uint32_t TBitmap::FillPixel() const {
    return PixelFromColor(canvas_ ? canvas_->Brush().Color() : clWhite);
}

TPixelFormat TBitmap::PixelFormat() const { return format_; }

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_) {
        return;
    }
    format_ = format;
    if (format != pf32bit) {
        alphaFormat_ = afIgnored; // only 32 bits hold alpha
    }
    ApplyFormatRule();
    PixelsChanged();
}

bool TBitmap::Monochrome() const { return format_ == pf1bit; }

TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed) {
        return ColorToRGB(transparentColor_) | kPaletteRelative;
    }
    if (Monochrome() || Empty()) {
        return clWhite | kPaletteRelative;
    }
    return ColorFromPixel(pixels_.pixels[0]) | kPaletteRelative; // bottom row, first column
}

void TBitmap::SetTransparentColor(TColor color) {
    if (transparentMode_ == tmFixed && color == transparentColor_) {
        return;
    }
    transparentMode_ = tmFixed;
    transparentColor_ = color;
    Changed();
}

TTransparentMode TBitmap::TransparentMode() const { return transparentMode_; }

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    if (mode == transparentMode_) {
        return;
    }
    transparentMode_ = mode;
    if (mode == tmAuto) {
        // Forgets the fixed colour, so a later switch back to tmFixed starts from clDefault and
        // not from the earlier choice.
        transparentColor_ = clDefault;
    }
    Changed();
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        canvas_.reset(new TCanvas(*this));
    }
    return *canvas_;
}

const PixelBuffer32& TBitmap::Pixels() const { return pixels_; }

PixelBuffer32& TBitmap::Pixels() {
    DropMask();
    return pixels_;
}

// yFromTop must lie between 0 and height - 1. In a bitmap of 4 rows, row 0 starts 3 x width pixels
// into the buffer.
const uint32_t* TBitmap::ScanLine(int32_t yFromTop) const {
    return pixels_.pixels.data() + static_cast<std::size_t>(pixels_.height - 1 - yFromTop) * pixels_.width;
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) {
        return;
    }
    PixelBuffer32 copy = other.pixels_; // may throw; nothing changed yet
    pixels_ = std::move(copy);
    format_ = other.format_;
    transparentMode_ = other.transparentMode_;
    transparentColor_ = other.transparentColor_;
    alphaFormat_ = other.alphaFormat_;
    DropMask();
    TGraphic::operator=(other);
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
    if (HasAlpha()) {
        DrawBlended(canvas, rect, pixels_);
        return;
    }
    canvas.StretchDrawBitmap(rect, *this);
}

void TBitmap::SetAlphaFormat(TAlphaFormat format) {
    // Settled before the comparison, so asking for alpha on a 24-bit bitmap that already has
    // afIgnored changes nothing and notifies nobody.
    if (format == afDefined && format_ != pf32bit) {
        format = afIgnored;
    }
    if (format != alphaFormat_) {
        alphaFormat_ = format;
        Changed();
    }
}

PixelBuffer32 TBitmap::AlphaPixels() const { return HasAlpha() ? pixels_ : PixelBuffer32{}; }

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    try {
        return std::make_unique<TBitmap>(*this);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(Width(), Height());
    }
}

// The stored key catches a change of colour or mode, while DropMask covers changed pixels. The
// reference lasts only until the mask is dropped or derived again for another key.
const OpaqueRuns& TBitmap::TransparentMask() const {
    const uint32_t key = SeeThroughKey(TransparentColor());
    if (!mask_ || mask_->Key() != key) {
        mask_ = std::make_unique<OpaqueRuns>(pixels_, key);
    }
    return *mask_;
}

void TBitmap::DropMask() { mask_.reset(); }

// The rule is applied before the notification, so listeners see the colours the format can hold.
void TBitmap::PixelsChanged() {
    // Drawing may leave colours that a 1-, 15- or 16-bit bitmap cannot hold. The fourth byte
    // of a 24-bit bitmap is not worth a pass over every pixel at each drawing call.
    if (format_ == pf1bit || format_ == pf15bit || format_ == pf16bit) {
        ApplyFormatRule();
    }
    DropMask();
    Changed();
}

} // namespace swivex
