#pragma once
// TBitmap: a picture held as one bottom-up 32-bit pixel buffer (bytes B, G, R, fourth byte),
// whatever its PixelFormat says. The format is a label that conversion and the
// transparent-colour rule read; 1-, 15- and 16-bit pixels are stored expanded to 32 bits.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/pixels.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"

class QImage;

namespace swivex {

class TCanvas;
class OpaqueRuns;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };
// What a 32-bit bitmap's fourth byte is: carried along and ignored, or straight alpha.
enum TAlphaFormat { afIgnored, afDefined };

class TBitmap : public TGraphic {
public:
    TBitmap(); // empty, pfDevice, automatic transparent colour
    TBitmap(const TBitmap& other); // pixels, format and transparency; not the handler
    TBitmap& operator=(const TBitmap&) = delete;
    ~TBitmap() override;

    // A bitmap that takes pixels over without a copy. Throws EInvalidGraphic when the buffer
    // does not hold width x height pixels, or EPictureTooLarge for an oversized one.
    static std::unique_ptr<TBitmap> FromPixels(PixelBuffer32 pixels, TPixelFormat format = pf32bit);

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;

    // Resizing keeps the top-left pixels that still fit and fills new pixels with the
    // canvas's brush colour (white unless it was set); 0 x 0 empties the bitmap.
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetSize(int32_t width, int32_t height);

    TPixelFormat PixelFormat() const;
    // Converts the pixels to what the format can hold (see bitmap_format.cpp for the rules);
    // pf24bit, pf32bit and pfDevice keep every colour.
    void SetPixelFormat(TPixelFormat format);
    bool Monochrome() const; // the pixel format is pf1bit

    // With the palette-relative flag set: in fixed mode the current RGB value of the assigned
    // colour; in automatic mode the bottom-left pixel's colour, or white for a monochrome or
    // empty bitmap.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color); // also switches to tmFixed
    TTransparentMode TransparentMode() const;
    void SetTransparentMode(TTransparentMode mode);

    // afDefined: the fourth byte of every pixel is its alpha (not premultiplied), and the
    // bitmap is drawn blended by it. Only a 32-bit bitmap holds alpha: another pixel format
    // sets afIgnored.
    TAlphaFormat AlphaFormat() const { return alphaFormat_; }
    void SetAlphaFormat(TAlphaFormat format);
    bool HasAlpha() const override { return alphaFormat_ == afDefined && !Empty(); }
    PixelBuffer32 AlphaPixels() const override;

    TCanvas& Canvas();

    const PixelBuffer32& Pixels() const;
    // Mutable access counts as a change of the pixels (the transparent mask is derived
    // again); ask again after drawing on the canvas before writing more.
    PixelBuffer32& Pixels();
    // Row yFromTop of the picture (row 0 is the top row on screen).
    const uint32_t* ScanLine(int32_t yFromTop) const;

    // Copies another bitmap's pixels, format and transparency; notifies.
    void Assign(const TBitmap& other);

    // A copy of the pixels as a top-down Qt image, for showing on screen: format ARGB32 with
    // alpha defined, RGB32 otherwise.
    // Declared here, defined in canvas_painter.cpp beside the other Qt glue.
    QImage ToQImage() const;

    void Draw(TCanvas& canvas, const TRect& rect) const override;
    bool Opaque() const override { return !Empty() && !Transparent() && !HasAlpha(); }
    // A BMP file; the pixel format follows the file's depth. The fourth byte is the file's
    // own at 32 bits and 0 at every other depth.
    void LoadFromStream(std::span<const uint8_t> bytes) override;
    // A BMP file at the depth of the pixel format, which reads back to the same pixels and
    // format. A 4- or 8-bit bitmap whose pixels a colour table cannot hold is written at 24
    // or 32 bits instead (and reads back so); a device bitmap is written at 32.
    std::vector<uint8_t> SaveToStream() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TBitmap"; }

    // The drawn runs for the current transparent colour, derived on first use after a
    // change.
    const OpaqueRuns& TransparentMask() const;

private:
    friend class TCanvas;
    void PixelsChanged(); // after drawing: keeps the format's rule, drops the mask, notifies
    void ApplyFormatRule();
    void DropMask();
    uint32_t FillPixel() const;

    PixelBuffer32 pixels_;
    TPixelFormat format_ = pfDevice;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
    TAlphaFormat alphaFormat_ = afIgnored;
    std::unique_ptr<TCanvas> canvas_;
    mutable std::unique_ptr<OpaqueRuns> mask_;
};

} // namespace swivex
