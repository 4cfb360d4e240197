#include "platform/widgets/surface_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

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
    const QRect clipped = rect.intersected(this->rect());
    if (clipped.isEmpty()) return;
    pending_ += clipped;
    update(clipped);
}

void SurfaceWidget::UpdateNow() {
    if (pending_.isEmpty() || !isVisible()) return;
    repaint(pending_);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    const QRect dirty = event->rect();
    pending_ -= event->region();
    if (!paint_ || dirty.isEmpty()) return;
    QPainter screen(this);
    if (buffering_ == Buffering::OffScreen) {
        if (offScreen_.size() != size()) {
            offScreen_ = QImage(size(), QImage::Format_RGB32);
            offScreen_.fill(Qt::black);
            ++offScreenAllocations_;
        }
        paint_(offScreen_, dirty);
        screen.drawImage(dirty.topLeft(), offScreen_, dirty);
    } else {
        // A client-sized image keeps device coordinates the same on both paths.
        QImage surface(size(), QImage::Format_RGB32);
        paint_(surface, dirty);
        screen.drawImage(dirty.topLeft(), surface, dirty);
    }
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

void SurfaceWidget::mousePressEvent(QMouseEvent* event) { Send(MouseAction::Down, event); }
void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) { Send(MouseAction::Move, event); }
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event) { Send(MouseAction::Up, event); }
void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    Send(MouseAction::DoubleClick, event);
}

} // namespace swivex
