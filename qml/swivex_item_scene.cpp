// SwivexItem in the scene: its size, its pixels as one texture, and drag and keys.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

#include "control/turn_input.h"
#include "core/device_pixels.h"
#include "qml/swivex_item.h"
#include "qml/swivex_item_p.h"

using swivex::TRect;

namespace {

int Whole(qreal length) { return static_cast<int>(std::lround(length)); }

} // namespace

// The drag turns about the item's centre in its own (logical) coordinates.
int SwivexItem::LogicalWidth() const { return Whole(width()); }
int SwivexItem::LogicalHeight() const { return Whole(height()); }

qreal SwivexItem::DevicePixelRatio() const {
    // The window's, which follows its screen; 1 outside a window.
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

QSize SwivexItem::DevicePixelSize() const {
    // The one place that decides the painted size: each edge goes to device pixels by the
    // same rule as the widget's, so the texture maps one to one onto the screen.
    const qreal ratio = DevicePixelRatio();
    return QSize(static_cast<int>(swivex::DeviceEdge(LogicalWidth(), ratio)),
                 static_cast<int>(swivex::DeviceEdge(LogicalHeight(), ratio)));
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
        parts_->host->SetClientSize(LogicalWidth(), LogicalHeight());
        ScheduleRepaint();
    }
}

void SwivexItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Another window or screen may have another device pixel ratio: the pixels are made
    // again at the new device size.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        ScheduleRepaint();
    }
    if (change == ItemSceneChange) {
        disconnect(parts_->windowVisibility);
        if (value.window) {
            parts_->windowVisibility =
                connect(value.window, &QWindow::visibilityChanged, this, [this] { UpdateOnScreen(); });
        }
    }
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        UpdateOnScreen();
    }
}

void SwivexItem::UpdateOnScreen() {
    const QQuickWindow* w = window();
    parts_->Swivex().SetOnScreen(isVisible() && w && w->isVisible() && w->visibility() != QWindow::Minimized);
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
    // The host takes the area in logical coordinates and paints at the image's ratio.
    parts_->image.setDevicePixelRatio(DevicePixelRatio());
    Guarded([&] { parts_->host->PaintOn(parts_->image, TRect{0, 0, LogicalWidth(), LogicalHeight()}); });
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
    // One texel to one device pixel: at a fractional ratio the item's logical rectangle ends
    // inside a device pixel, and the texture covers that pixel whole, as the widget's image.
    node->setRect(QRectF(QPointF(0, 0), QSizeF(parts_->image.size()) / parts_->image.devicePixelRatio()));
    // The control's pixels are final (smooth ones too, when smooth is on): where the item
    // lies between device pixels the scene graph picks texels, it never blends them.
    node->setFiltering(QSGTexture::Nearest);
    return node;
}

void SwivexItem::setInteractive(bool on) {
    if (on == interactive()) return;
    parts_->input.SetInteractive(on);
    setAcceptedMouseButtons(on ? Qt::LeftButton : Qt::NoButton);
    setActiveFocusOnTab(on);
    emit interactiveChanged();
}

void SwivexItem::mousePressEvent(QMouseEvent* event) {
    const QSize area(LogicalWidth(), LogicalHeight());
    if (!parts_->input.Press(event->button(), event->position().toPoint(), area, parts_->Swivex().Angle())) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
}

void SwivexItem::mouseMoveEvent(QMouseEvent* event) {
    const QSize area(LogicalWidth(), LogicalHeight());
    const std::optional<long double> angle = parts_->input.Move(event->position().toPoint(), area);
    if (!angle) {
        QQuickItem::mouseMoveEvent(event);
        return;
    }
    SetExactAngle(*angle);
    event->accept();
}

void SwivexItem::mouseReleaseEvent(QMouseEvent* event) {
    if (!parts_->input.Release(event->button())) {
        QQuickItem::mouseReleaseEvent(event);
        return;
    }
    event->accept();
}

void SwivexItem::keyPressEvent(QKeyEvent* event) {
    const std::optional<long double> angle = parts_->input.Key(event->key(), parts_->Swivex().Angle());
    if (!angle) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    SetExactAngle(*angle);
    event->accept();
}
