#include "platform/widgets/surface_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

#include "core/device_pixels.h"

namespace swivex {

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    // Every pixel comes from our paint; Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void SurfaceWidget::SetBuffering(Buffering buffering) {
    buffering_ = buffering;
    if (buffering_ == Buffering::Direct) offScreen_ = QImage();
}

void SurfaceWidget::InvalidateRect(const QRect& rect) {
    QRect clipped = rect.intersected(this->rect());
    if (clipped.isEmpty()) return;
    // At a fractional ratio Qt may round the repainted device area outwards past the pixels
    // that our rounding gives the rectangle; one more logical pixel round it keeps every
    // pixel Qt shows freshly painted.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio)) clipped = clipped.adjusted(-1, -1, 1, 1).intersected(this->rect());
    pending_ += clipped;
    update(clipped);
}

void SurfaceWidget::UpdateNow() {
    if (pending_.isEmpty() || !isVisible()) return;
    repaint(pending_);
}

QSize SurfaceWidget::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(DeviceEdge(width(), ratio)), static_cast<int>(DeviceEdge(height(), ratio))};
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    const QRect dirty = event->rect();
    pending_ -= event->region();
    if (!paint_ || dirty.isEmpty()) return;
    QPainter screen(this);
    // The surface has the client's size in device pixels and says so, so Qt copies it one
    // to one; the painter is clipped to the dirty region already.
    const qreal ratio = devicePixelRatioF();
    if (buffering_ == Buffering::OffScreen) {
        if (offScreen_.size() != DeviceSize() || offScreen_.devicePixelRatio() != ratio) {
            offScreen_ = QImage(DeviceSize(), QImage::Format_RGB32);
            offScreen_.setDevicePixelRatio(ratio);
            offScreen_.fill(Qt::black);
            ++offScreenAllocations_;
        }
        paint_(offScreen_, dirty);
        Blit(screen, offScreen_, dirty);
    } else {
        // A client-sized image keeps device coordinates the same on both paths.
        QImage surface(DeviceSize(), QImage::Format_RGB32);
        surface.setDevicePixelRatio(ratio);
        paint_(surface, dirty);
        Blit(screen, surface, dirty);
    }
}

void SurfaceWidget::Blit(QPainter& screen, const QImage& surface, const QRect& dirty) {
    if (surface.devicePixelRatio() == 1.0) {
        screen.drawImage(dirty.topLeft(), surface, dirty);
        return;
    }
    screen.drawImage(QPointF(0, 0), surface);
}

void SurfaceWidget::Send(MouseAction action, QMouseEvent* event) {
    if (!mouse_) return;
    const QPoint position = event->position().toPoint();
    mouse_({action, event->button(), event->buttons(), event->modifiers(), position});
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resized_) resized_(event->size());
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
    if (keys_ && keys_(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) { Send(MouseAction::Down, event); }
void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) { Send(MouseAction::Move, event); }
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event) { Send(MouseAction::Up, event); }
void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    Send(MouseAction::DoubleClick, event);
}

} // namespace swivex
