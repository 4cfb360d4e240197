/*
 * Draws text, and whatever a WithPainter callback draws, through a QPainter laid directly over the
 * canvas's memory, and copies bitmaps out to QImage. The constructor wraps the pixels, sets the
 * clip and stacks the transforms; the callback then draws in logical coordinates, and the
 * destructor ends the painting and reports the change. TextOut and TextRect fill the background
 * through FillRect before they open such a session, so the glyphs land on top.
 */
#include "platform/graphics/canvas_painter.h"

#include <QFontMetrics>
#include <QRegion>

#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace swivex {

namespace {

// The clip region as Qt rectangles in the image's own rows (flipped for bottom-up memory),
// rows with equal runs joined into one band.
QRegion ClipAsQRegion(const TRegion& clip, int32_t height, bool bottomUp) {
    std::vector<QRect> rects;
    const TRect b = clip.Bounds();
    int32_t bandTop = b.Top;
    auto flush = [&](int32_t bandBottom) {
        if (bandTop >= bandBottom) return;
        // Image row 0 is the surface's last row here: with height 10, the band of rows 2 and 3
        // (bandBottom 4) starts at image row 6.
        const int32_t top = bottomUp ? height - bandBottom : bandTop;
        for (const PixelRun& run : clip.Row(bandTop)) {
            rects.emplace_back(run.begin, top, run.end - run.begin, bandBottom - bandTop);
        }
    };
    for (int32_t y = b.Top + 1; y <= b.Bottom; ++y) {
        const auto prev = clip.Row(y - 1);
        const auto cur = clip.Row(y);
        if (y == b.Bottom || !std::equal(prev.begin(), prev.end(), cur.begin(), cur.end())) {
            flush(y);
            bandTop = y;
        }
    }
    if (bottomUp) {
        // Bands must come top first in image rows: reverse the band order, keep x order.
        std::vector<QRect> sorted(rects.rbegin(), rects.rend());
        std::stable_sort(sorted.begin(), sorted.end(), [](const QRect& p, const QRect& q) {
            return p.top() != q.top() ? p.top() < q.top() : p.left() < q.left();
        });
        rects.swap(sorted);
    }
    QRegion region;
    // setRects takes the rectangles as they are, so they must not overlap and must be sorted by
    // top, then left.
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QColor QColorOf(TColor color) { return QColor::fromRgb(0xFF000000u | PixelFromColor(color)); }

} // namespace

CanvasPainter::CanvasPainter(TCanvas& canvas) : canvas_(canvas) {
    const PixelSurface s = canvas.Surface();
    // Returning before begin() leaves the painter inactive, so WithPainter skips its callback and
    // the destructor reports no change.
    if (s.Empty() || (canvas.visible_ && canvas.visible_->Empty())) {
        return;
    }
    const bool bottomUp = s.strideBytes < 0;
    // With a negative stride the last row has the lowest address, and QImage needs that address
    // with a positive stride.
    uint8_t* first = bottomUp ? s.topRow + static_cast<ptrdiff_t>(s.height - 1) * s.strideBytes : s.topRow;
    image_ = QImage(first, s.width, s.height, bottomUp ? -s.strideBytes : s.strideBytes, QImage::Format_RGB32);
    painter_.begin(&image_);
    if (canvas.visible_) {
        // Set before any transform, because the region is already in image pixels; later it would
        // be flipped, scaled and shifted.
        painter_.setClipRegion(ClipAsQRegion(*canvas.visible_, s.height, bottomUp));
    }
    if (bottomUp) {
        painter_.translate(0, s.height);
        painter_.scale(1, -1);
    }
    // Logical coordinates through the window origin and the device scale onto the surface's
    // pixels, so text and vector pictures are drawn at device resolution.
    painter_.translate(-canvas.surface_.deviceOffset.X, -canvas.surface_.deviceOffset.Y);
    if (canvas.scale_ != 1.0) {
        painter_.scale(canvas.scale_, canvas.scale_);
    }
    // The transform added last applies first: with origin 10, scale 2 and device offset 4, logical
    // x 15 becomes 5, then 10, then surface pixel 6.
    painter_.translate(-canvas.origin_.X, -canvas.origin_.Y);
}

CanvasPainter::~CanvasPainter() {
    if (painter_.isActive()) {
        painter_.end();
        canvas_.Touched();
    }
}

TPoint TCanvas::TextExtent(const QString& text) const {
    const QFontMetrics metrics(font_.ToQFont());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void TCanvas::TextOut(int32_t x, int32_t y, const QString& text) {
    const QFont font = font_.ToQFont();
    const QFontMetrics metrics(font);
    const int32_t width = metrics.horizontalAdvance(text);
    if (brush_.Style() == bsSolid) {
        FillRect({x, y, x + width, y + metrics.height()});
    }
    WithPainter([&](QPainter& p) {
        p.setFont(font);
        p.setPen(QColorOf(font_.Color()));
        // drawText takes the baseline, so the ascent moves it down from the cell's top.
        p.drawText(QPoint(x, y + metrics.ascent()), text);
    });
    penPos_ = {x + width, y};
}

void TCanvas::TextRect(const TRect& rect, int32_t x, int32_t y, const QString& text) {
    const QFont font = font_.ToQFont();
    const QFontMetrics metrics(font);
    FillRect(rect);
    WithPainter([&](QPainter& p) {
        // IntersectClip keeps the canvas's clip region in force; the default operation would
        // replace it.
        p.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Qt::IntersectClip);
        p.setFont(font);
        p.setPen(QColorOf(font_.Color()));
        p.drawText(QPoint(x, y + metrics.ascent()), text);
    });
}

QImage TBitmap::ToQImage() const {
    const bool alpha = HasAlpha();
    QImage image(pixels_.width, pixels_.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // RGB32 expects 0xFF in the fourth byte, so 0x00123456 becomes 0xFF123456; with alpha the
    // pixel is copied unchanged.
    const uint32_t opaque = alpha ? 0 : 0xFF000000u;
    for (int32_t y = 0; y < pixels_.height; ++y) {
        const uint32_t* from = ScanLine(y);
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < pixels_.width; ++x) {
            to[x] = from[x] | opaque;
        }
    }
    return image;
}

} // namespace swivex
