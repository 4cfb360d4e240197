#include "platform/graphics/draw_image.h"

#include "platform/errors.h"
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
    // The stored rows as they are, bottom row first: image row r is the picture's row
    // height - 1 - r.
    const auto* bottomUp = reinterpret_cast<const uchar*>(pixels.pixels.data());
    const QImage stored(bottomUp, pixels.width, pixels.height, qsizetype{pixels.width} * 4, QImage::Format_ARGB32);
    bool drawn = true;
    canvas.WithPainter([&](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Picture pixels -> rect on the canvas, then the canvas's own transform.
        const QTransform toRect(double(int64_t{rect.Right} - rect.Left) / pixels.width, 0, 0,
                                double(int64_t{rect.Bottom} - rect.Top) / pixels.height, rect.Left,
                                rect.Top);
        const QTransform toDevice = toRect * painter.transform();
        if (toDevice.m22() < 0) {
            // A bottom-up surface turns the rows over once more: the stored rows go to Qt
            // as they are, without a copy.
            const QTransform storedToPicture(1, 0, 0, -1, 0, pixels.height);
            drawn = DrawImageUnmirrored(painter, storedToPicture * toDevice, stored, stored.rect());
        } else {
            const QImage topDown = stored.mirrored(false, true);
            drawn = !topDown.isNull() && DrawImageUnmirrored(painter, toDevice, topDown, topDown.rect());
        }
    });
    if (!drawn) {
        throw EOutOfMemory(pixels.width, pixels.height);
    }
}

} // namespace swivex
