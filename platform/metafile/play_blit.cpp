// Bitmaps onto the play device: a source rectangle of a decoded DIB mapped onto a logical
// destination rectangle, with the ternary raster operation or constant alpha.
#include <cmath>
#include <optional>

#include "platform/graphics/draw_image.h"
#include "platform/metafile/limits.h"
#include "platform/metafile/play_device.h"

namespace swivex::metafile {

namespace {

bool Finite(const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}


// The composition for a ternary raster operation with a source; nullopt: not drawn.
std::optional<QPainter::CompositionMode> SourceRop(uint32_t rop) {
    switch ((rop >> 16) & 0xFF) {
    case 0xCC: return QPainter::CompositionMode_SourceOver;
    case 0xEE: return QPainter::RasterOp_SourceOrDestination;
    case 0x88: return QPainter::RasterOp_SourceAndDestination;
    case 0x66: return QPainter::RasterOp_SourceXorDestination;
    case 0x44: return QPainter::RasterOp_SourceAndNotDestination;
    case 0x33: return QPainter::RasterOp_NotSource;
    case 0x11: return QPainter::RasterOp_NotSourceAndNotDestination;
    case 0xBB: return QPainter::RasterOp_NotSourceOrDestination;
    case 0xAA: return std::nullopt;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

bool UsesSource(uint32_t rop) {
    const uint32_t index = (rop >> 16) & 0xFF;
    // A ternary operation depends on the source when its table differs for S = 0 and S = 1.
    return ((index >> 2) & 0x33) != (index & 0x33);
}

} // namespace

void PlayDevice::Blit(QRectF destination, const QImage& image, QRectF source, uint32_t rop) {
    if (!painter_) return;
    if (!UsesSource(rop) || image.isNull()) {
        if (!UsesSource(rop)) PatBlt(destination, rop);
        return;
    }
    const auto mode = SourceRop(rop);
    if (!mode || source.width() == 0 || source.height() == 0) return;
    // A negative source extent mirrors: the same as a mirrored destination.
    if (source.width() < 0) {
        source = QRectF(source.right(), source.top(), -source.width(), source.height());
        destination = QRectF(destination.right(), destination.top(), -destination.width(), destination.height());
    }
    if (source.height() < 0) {
        source = QRectF(source.left(), source.bottom(), source.width(), -source.height());
        destination = QRectF(destination.left(), destination.bottom(), destination.width(), -destination.height());
    }
    // Image coordinates -> logical -> target.
    const QTransform toLogical(destination.width() / source.width(), 0, 0, destination.height() / source.height(),
                               destination.left() - source.left() * destination.width() / source.width(),
                               destination.top() - source.top() * destination.height() / source.height());
    const QTransform full = toLogical * LogicalToTarget();
    // Only pixels the image has are drawn: the source is cut to whole pixels inside it.
    source = source.intersected(QRectF(image.rect()));
    source = QRectF(QPointF(std::floor(source.left()), std::floor(source.top())),
                    QPointF(std::ceil(source.right()), std::ceil(source.bottom())));
    if (source.isEmpty()) return;
    const QRectF reach = full.mapRect(source);
    if (!Finite(full) || reach.width() > kMaxDeviceCoordinate || reach.height() > kMaxDeviceCoordinate ||
        std::abs(reach.left()) > kMaxDeviceCoordinate || std::abs(reach.top()) > kMaxDeviceCoordinate) {
        return;
    }
    ApplyClip();
    painter_->setCompositionMode(*mode);
    DrawImageUnmirrored(*painter_, full * baseTransform_, image, source.toRect());
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setTransform(baseTransform_);
}

void PlayDevice::AlphaBlend(QRectF destination, const QImage& image, QRectF source, uint8_t constantAlpha) {
    if (!painter_ || image.isNull()) return;
    painter_->save();
    painter_->setOpacity(constantAlpha / 255.0);
    Blit(destination, image, source, 0x00CC0020);
    painter_->restore();
}

} // namespace swivex::metafile
