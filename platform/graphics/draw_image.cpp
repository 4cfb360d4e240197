#include "platform/graphics/draw_image.h"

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

} // namespace swivex
