#pragma once
// TCanvas: drawing on a bitmap or on a window surface, with the device-context state that
// graphic controls rely on.
//
// Coordinates. Drawing calls and IntersectClipRect take logical coordinates; on a surface of
// device pixel ratio d a logical edge p lies on device edge DeviceEdge(p - WindowOrigin(), d)
// (core/device_pixels.h: the same rounding on every side), at d = 1 simply p - WindowOrigin().
// Shapes, pen widths, dashes and text are drawn at device resolution. The clip region is held
// in device coordinates (the surface's own pixels), so a control that paints with its
// top-left corner as logical (0, 0) still clips to a region given on its parent's surface.
//
// Pixels. A shape covers whole pixels, never blends, and leaves its right and bottom edges
// out: FillRect, Rectangle and Ellipse (l, t, r, b) touch only columns l .. r - 1 and rows
// t .. b - 1; LineTo leaves out its last point. Pictures are scaled by nearest pixel.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include <QString>

#include "core/geometry.h"
#include "platform/graphics/canvas_tools.h"
#include "platform/graphics/pixel_surface.h"
#include "platform/graphics/region.h"

class QImage;

namespace swivex {

class OpaqueRuns;
class TBitmap;
class TGraphic;

// A surface over the pixels of image, a 32-bit RGB32 or premultiplied ARGB32 image, found at
// `pixels`: its bits(), or its constBits() where the caller writes into memory a painter
// holds and must not detach it. The image's offset() is the surface's device position.
// EPlatformError for any other format.
PixelSurface SurfaceOfImage(const QImage& image, uint8_t* pixels);

class TCanvas {
public:
    // A canvas on a top-down Qt image of format RGB32 (or ARGB32_Premultiplied, where what
    // the canvas leaves alone can stay see-through), for example a window's off-screen
    // surface. The image's offset() is the device position of its top-left pixel, so an
    // image of a window's dirty rectangle is drawn in the window's coordinates. The image
    // must outlive the canvas and keep its size and memory.
    // The image's devicePixelRatio becomes the canvas's device scale.
    explicit TCanvas(QImage& image);
    // A canvas on any 32-bit surface, borrowed.
    explicit TCanvas(const PixelSurface& surface);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas();

    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    TFont& Font() { return font_; }
    const TPen& Pen() const { return pen_; }
    const TBrush& Brush() const { return brush_; }
    const TFont& Font() const { return font_; }

    // Pictures. Draw puts the graphic at its own size with its top-left corner at (x, y).
    // StretchDraw scales it to rect. A bitmap is scaled by nearest pixel: destination column
    // i of a w-pixel-wide rect shows source column floor((2i + 1) * W / (2w)) (the source
    // pixel under the destination pixel's centre), rows likewise; nothing is blended. A
    // bitmap marked Transparent leaves its transparent-colour pixels undrawn; an opaque one
    // is copied. A rect without width or height draws nothing.
    void Draw(int32_t x, int32_t y, const TGraphic& graphic);
    void StretchDraw(const TRect& rect, const TGraphic& graphic);

    // Shapes, with the pen for outlines and the brush for the inside (bsClear: hollow).
    // A pen wider than 1 pixel draws inside the shape's rectangle; psDash and the other
    // patterns apply to 1-pixel lines and rectangles (an ellipse's outline is always solid).
    void FillRect(const TRect& rect); // the brush only
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // The pixels whose centres lie inside the ellipse inscribed in the rectangle; the outline
    // is those of them with a neighbour (left, right, above, below) outside.
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void MoveTo(int32_t x, int32_t y);
    // A line from the pen position to (x, y), that point excluded; the pen moves there. One
    // pixel per step along the longer axis; on the other axis the pixel nearest the ideal
    // line, halves rounded away from the start.
    void LineTo(int32_t x, int32_t y);
    TPoint PenPos() const { return penPos_; }
    // The colour of a pixel; clNone outside the surface.
    TColor Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, TColor color);

    // Text in the font's colour with its cell's top-left corner at (x, y); a solid brush
    // fills the text's cell first. TextRect clips the text to rect and fills rect.
    void TextOut(int32_t x, int32_t y, const QString& text);
    void TextOut(int32_t x, int32_t y, std::string_view utf8) { TextOut(x, y, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))); }
    void TextRect(const TRect& rect, int32_t x, int32_t y, const QString& text);
    TPoint TextExtent(const QString& text) const; // width and height in pixels
    int32_t TextWidth(const QString& text) const { return TextExtent(text).X; }
    int32_t TextHeight(const QString& text) const { return TextExtent(text).Y; }

    // Device-context state. SaveDC pushes clip region and window origin and returns the
    // new level (1 for the first); RestoreDC(n) goes back to the state saved at level n
    // (n < 0 counts back from the last: -1 is the last), dropping later levels; false when
    // there is no such level.
    int SaveDC();
    bool RestoreDC(int saved);
    // Takes a copy of region (device coordinates) as the clip region; null removes it.
    void SelectClipRgn(const TRegion* region);
    // Narrows the clip region to the rectangle given in logical coordinates.
    void IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The logical point that lies on device pixel (0, 0).
    void SetWindowOrigin(int32_t x, int32_t y) { origin_ = {x, y}; }
    void OffsetWindowOrigin(int32_t dx, int32_t dy) { origin_ = {origin_.X + dx, origin_.Y + dy}; }
    TPoint WindowOrigin() const { return origin_; }
    // The clip region in the surface's pixels (device coordinates less the surface's
    // deviceOffset); null when drawing reaches the whole surface.
    const TRegion* ClipRegion() const { return clip_ ? &*clip_ : nullptr; }

    // The part of the surface that this paint may change, for example a window's dirty
    // region, in device coordinates; null for the whole surface. It bounds every clip:
    // SelectClipRgn (also with null), IntersectClipRect and RestoreDC never widen it.
    void SetSystemClip(const TRegion* region);

    // The pixels drawn on, current for a bitmap whose size changed.
    PixelSurface Surface() const;

    // Runs paint(QPainter&) with a painter on this canvas's pixels, set up in logical
    // coordinates (the window origin applied) and clipped to the clip region and the
    // surface. Text and vector pictures go this way; pictures and shapes do not.
    template <class F>
    void WithPainter(F&& paint);

    // The bitmap drawing path behind TBitmap::Draw; rect in logical coordinates.
    void StretchDrawBitmap(const TRect& rect, const TBitmap& bitmap);

    // The device pixel ratio d of the surface (1 unless set, or taken from a QImage).
    double DeviceScale() const { return scale_; }
    // Throws EPlatformError unless ratio is finite and positive.
    void SetDeviceScale(double ratio);
    // A logical rectangle in device coordinates (those of the clip region), each edge by the
    // rule above.
    TRect ToDevice(const TRect& logical) const;
    // Draws bitmap into a rectangle given in device coordinates, as StretchDraw does: one
    // pixel for one pixel when the sizes agree, so a picture made at device size is shown
    // exactly as made.
    void StretchDrawDevice(const TRect& device, const TBitmap& bitmap);
    // Pixels made run by run straight on the surface, with no bitmap in between: for every
    // visible run of the device rectangle's rows, make(y, begin, end, out) writes the pixels
    // of device row y, columns [begin, end), to out[0 .. end - begin) (device coordinates as
    // those of the clip region). Runs come row by row, top down; what a call wrote to its out
    // stays there until the next call returns, so a maker may copy from it. A maker (or the
    // limits below) may throw: the exception reaches the caller once no row is being made any
    // more, and the rows laid before it stay.
    using RunMaker = std::function<void(int32_t y, int32_t begin, int32_t end, uint32_t* out)>;
    // The columns [first, second) of device row y that are made.
    using RunLimits = std::function<std::pair<int32_t, int32_t>(int32_t y)>;
    // Limits from columns(row) counted within a rectangle whose top-left corner is at origin
    // (device pixels), as the turns give them.
    template <class Columns>
    static RunLimits LimitsAt(TPoint origin, Columns columns) {
        return [origin, columns](int32_t y) {
            const auto [first, second] = columns(y - origin.Y);
            return std::pair<int32_t, int32_t>{first + origin.X, second + origin.X};
        };
    }
    // Only columns [first, second) of row y that limits(y) gives are made: the rest of the row
    // is see-through, what lies beneath stays. With a key, the made pixels whose red, green
    // and blue equal the key's are see-through as well, as StretchDraw leaves them for a
    // transparent bitmap.
    struct SeeThrough {
        std::optional<uint32_t> key;
        RunLimits limits;
    };
    void DrawDeviceRuns(const TRect& device, const RunMaker& make, const SeeThrough* seeThrough = nullptr);
    // Runs of premultiplied pixels (0xAARRGGBB, colour premultiplied as Qt's premultiplied
    // images hold it) laid over what the surface shows, source over: colour = source +
    // beneath * (255 - alpha) / 255; a surface that keeps alpha (PixelSurface::keepsAlpha) gets
    // the same rule in its fourth byte, any other keeps the fourth byte it holds (with the
    // surface's fourthByte set). Only columns [first, second) of row y that limits(y) gives are
    // made (the rest are known to be see-through); the others as DrawDeviceRuns.
    //
    // Alongside: make and limits may be called from two threads at once (each row from one),
    // so a large area is shared with a second processor when there is one. Rows still come
    // top down within each half; a maker that copies from the run before it must not ask.
    // When both halves throw, the upper half's exception is the one that reaches the caller.
    enum class Runs { InOrder, Alongside };
    void BlendDeviceRuns(const TRect& device, const RunMaker& make, const RunLimits& limits,
                         Runs runs = Runs::InOrder);

private:
    friend class TBitmap;
    friend class CanvasPainter;
    explicit TCanvas(TBitmap& owner);

    struct SavedState {
        std::optional<TRegion> clip;
        TPoint origin;
    };

    // The runs of device row y that drawing may touch, within [x0, x1) and the surface.
    template <class Fn>
    void ForEachVisibleRun(const PixelSurface& s, int32_t y, int32_t x0, int32_t x1, Fn&& fn) const;
    // From logical coordinates to the surface's pixels, unclamped.
    int64_t SurfaceX(int64_t x) const;
    int64_t SurfaceY(int64_t y) const;
    TRect DeviceRect(int32_t l, int32_t t, int32_t r, int32_t b) const; // clamped far out
    // Far beyond any surface a device coordinate only needs to stay far beyond it: clamped
    // to +-(2^30 - 1), widths and heights stay within 32 bits.
    static int32_t ClampFar(int64_t v);
    int32_t DeviceLength(int32_t logical) const; // pen widths and dashes, at least 1
    void StretchOnSurface(int64_t destLeft, int64_t destTop, int64_t dw, int64_t dh, const TBitmap& bitmap);
    struct StretchRows; // what the rows of one StretchOnSurface share
    void StretchOpaqueRows(const PixelSurface& s, const StretchRows& rows);
    void StretchMaskedRows(const PixelSurface& s, const StretchRows& rows, const OpaqueRuns& mask);
    TRect VisibleBounds(const PixelSurface& s) const; // device pixels drawing may touch
    void FillDeviceRect(const PixelSurface& s, const TRect& device, uint32_t pixel);
    // A width x height block of device pixels with its top-left at (x, y), clipped.
    void PlotBlock(const PixelSurface& s, int64_t x, int64_t y, uint32_t pixel, int32_t width, int32_t height);
    void Touched(); // the pixels changed: tells the owning bitmap
    // Runs lay, then Touched, also when lay throws.
    template <class F>
    void Laying(F&& lay);

    TBitmap* owner_ = nullptr;
    PixelSurface surface_;
    TPen pen_;
    TBrush brush_;
    TFont font_;
    TPoint penPos_;
    TPoint origin_;
    double scale_ = 1.0;
    std::optional<TRegion> clip_;       // selected by the painting code
    std::optional<TRegion> systemClip_; // set by the host of the surface
    std::optional<TRegion> combined_;   // both, when both exist
    const TRegion* visible_ = nullptr;  // what bounds drawing; null for the whole surface
    void UpdateVisible();
    std::vector<SavedState> saved_;
};

// Saves the canvas's state on construction and restores it on every way out of the scope.
class TSavedDC {
public:
    explicit TSavedDC(TCanvas& canvas) : canvas_(canvas), level_(canvas.SaveDC()) {}
    ~TSavedDC() { canvas_.RestoreDC(level_); }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    TCanvas& canvas_;
    int level_;
};

} // namespace swivex

#include "platform/graphics/canvas_painter.h"

namespace swivex {

template <class F>
void TCanvas::WithPainter(F&& paint) {
    CanvasPainter session(*this);
    if (session.Active()) {
        paint(session.Painter());
    }
}

template <class Fn>
void TCanvas::ForEachVisibleRun(const PixelSurface& s, int32_t y, int32_t x0, int32_t x1, Fn&& fn) const {
    if (y < 0 || y >= s.height) {
        return;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, s.width);
    if (x0 >= x1) {
        return;
    }
    if (!visible_) {
        fn(x0, x1);
        return;
    }
    for (const PixelRun& run : visible_->Row(y)) {
        const int32_t a = std::max(run.begin, x0), b = std::min(run.end, x1);
        if (a < b) {
            fn(a, b);
        }
    }
}

} // namespace swivex
