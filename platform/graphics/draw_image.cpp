#include "platform/graphics/draw_image.h"

#include "platform/graphics/canvas.h"

namespace swivex {

bool DrawImageUnmirrored(QPainter& painter, const QTransform& toDevice, const QImage& image,
                         const QRect& part) {
    const QRect inside = part.intersected(image.rect());
    if (inside.isEmpty()) return true;
    const bool flipX = toDevice.m11() < 0, flipY = toDevice.m22() < 0;
    const QImage piece = flipX || flipY || inside != image.rect()
                             ? image.copy(inside).mirrored(flipX, flipY)
                             : image;
    if (piece.isNull()) return false;
    // Piece coordinates -> image coordinates: a flipped axis runs back from the far edge.
    const QTransform pieceToImage(flipX ? -1 : 1, 0, 0, flipY ? -1 : 1,
                                  flipX ? inside.right() + 1 : inside.left(),
                                  flipY ? inside.bottom() + 1 : inside.top());
    const QTransform previous = painter.transform();
    painter.setTransform(pieceToImage * toDevice);
    painter.drawImage(QPointF(0, 0), piece);
    painter.setTransform(previous);
    return true;
}

void DrawBlended(TCanvas& canvas, const TRect& rect, const PixelBuffer32& pixels) {
    if (pixels.empty()) {
        return;
    }
    // A top-down view of the bottom-up pixels: Qt wants rows top first.
    const auto* bottomUp = reinterpret_cast<const uchar*>(pixels.pixels.data());
    const QImage stored(bottomUp, pixels.width, pixels.height, qsizetype{pixels.width} * 4, QImage::Format_ARGB32);
    const QImage image = stored.mirrored(false, true);
    canvas.WithPainter([&](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Image pixels -> rect on the canvas, then the canvas's own transform (a bottom-up
        // surface flips it).
        const QTransform toRect(double(int64_t{rect.Right} - rect.Left) / image.width(), 0, 0,
                                double(int64_t{rect.Bottom} - rect.Top) / image.height(), rect.Left,
                                rect.Top);
        DrawImageUnmirrored(painter, toRect * painter.transform(), image, image.rect());
    });
}

} // namespace swivex
