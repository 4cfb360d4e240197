// SwivexItem in the scene: its size, its pixels as one texture, and drag and keys.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

#include "control/turn_input.h"
#include "qml/swivex_item.h"
#include "qml/swivex_item_p.h"

using swivex::TRect;

namespace {

int Whole(qreal length) { return static_cast<int>(std::lround(length)); }

} // namespace

// The drag turns about the item's centre in its own (logical) coordinates.
int SwivexItem::LogicalWidth() const { return Whole(width()); }
int SwivexItem::LogicalHeight() const { return Whole(height()); }

QSize SwivexItem::DevicePixelSize() const {
    // The one place that decides the painted size. At a device pixel ratio of 1 a device
    // pixel is a logical one, as in the widget; once the control paints at device
    // resolution this becomes the logical size times window()->effectiveDevicePixelRatio().
    return QSize(LogicalWidth(), LogicalHeight());
}

void SwivexItem::ScheduleRepaint() {
    if (!parts_->alive) {
        return;
    }
    parts_->repaint = true;
    polish();
    update();
}

void SwivexItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        const QSize device = DevicePixelSize();
        parts_->host->SetClientSize(device.width(), device.height());
        ScheduleRepaint();
    }
}

void SwivexItem::updatePolish() {
    // The control paints here, on the GUI thread, so that it is never touched from the
    // render thread and its errors are reported where QML sees them.
    if (!parts_->repaint) {
        return;
    }
    parts_->repaint = false;
    parts_->newTexture = true;
    const QSize device = DevicePixelSize();
    if (device.isEmpty()) {
        parts_->image = QImage();
        return;
    }
    if (parts_->image.size() != device) {
        parts_->image = QImage(device, QImage::Format_ARGB32_Premultiplied);
    }
    if (parts_->image.isNull()) {
        return; // no memory for the item's pixels: nothing can be shown
    }
    Guarded([&] { parts_->host->PaintOn(parts_->image, TRect{0, 0, device.width(), device.height()}); });
}

QSGNode* SwivexItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (parts_->image.isNull()) {
        delete node;
        return nullptr;
    }
    if (node && !parts_->newTexture) {
        return node; // the same pixels: the texture the scene graph has stays
    }
    QSGTexture* texture = window()->createTextureFromImage(parts_->image, QQuickWindow::TextureHasAlphaChannel);
    if (!texture) {
        delete node;
        return nullptr;
    }
    parts_->newTexture = false;
    // A new node owns the new texture; the old node takes its own texture with it.
    delete node;
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    node->setTexture(texture);
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(parts_->image.size()))); // all of it
    node->setRect(QRectF(QPointF(0, 0), QSizeF(parts_->image.size())));
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}

void SwivexItem::setInteractive(bool on) {
    if (on == parts_->interactive) return;
    parts_->interactive = on;
    parts_->dragging = false;
    setAcceptedMouseButtons(on ? Qt::LeftButton : Qt::NoButton);
    setActiveFocusOnTab(on);
    emit interactiveChanged();
}

void SwivexItem::mousePressEvent(QMouseEvent* event) {
    if (!parts_->interactive || event->button() != Qt::LeftButton) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    parts_->drag.Start(LogicalWidth(), LogicalHeight(), p.x(), p.y(), parts_->Swivex().Angle());
    parts_->dragging = true;
    event->accept();
}

void SwivexItem::mouseMoveEvent(QMouseEvent* event) {
    if (!parts_->dragging) {
        QQuickItem::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    SetExactAngle(parts_->drag.AngleAt(LogicalWidth(), LogicalHeight(), p.x(), p.y()));
    event->accept();
}

void SwivexItem::mouseReleaseEvent(QMouseEvent* event) {
    if (!parts_->dragging || event->button() != Qt::LeftButton) {
        QQuickItem::mouseReleaseEvent(event);
        return;
    }
    parts_->dragging = false;
    event->accept();
}

void SwivexItem::keyPressEvent(QKeyEvent* event) {
    const int step = parts_->interactive ? swivex::KeyTurnDegrees(event->key()) : 0;
    if (step == 0) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    SetExactAngle(parts_->Swivex().Angle() + step);
    event->accept();
}
