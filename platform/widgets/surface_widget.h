#pragma once
// The Qt widget behind a windowed control that hosts windowless ones: it paints through a
// 32-bit surface that our canvases draw on, and hands mouse input to its control.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace swivex {

class TSurfaceControl;

enum class Buffering { Direct, OffScreen };
enum class MouseAction { Down, Move, Up, DoubleClick };

struct SurfaceMouseEvent {
    MouseAction action;
    Qt::MouseButton button;    // the button that changed (NoButton for a move)
    Qt::MouseButtons buttons;  // held after the event
    Qt::KeyboardModifiers modifiers;
    QPoint position;           // client coordinates
};

class SurfaceWidget : public QWidget {
public:
    // Paints the dirty part of the client area onto surface: a top-down RGB32 image of the
    // client size in device pixels with the widget's devicePixelRatio set, dirty in client
    // (logical) coordinates (with Buffering::Direct a new image per paint).
    using PaintFunction = std::function<void(QImage& surface, const QRect& dirty)>;
    using MouseFunction = std::function<void(const SurfaceMouseEvent&)>;
    // Gets the keys the widget is offered while it has the focus; true takes the key.
    using KeyFunction = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;

    explicit SurfaceWidget(QWidget* parent = nullptr);

    void SetPaint(PaintFunction paint) { paint_ = std::move(paint); }
    void SetMouse(MouseFunction mouse) { mouse_ = std::move(mouse); }
    void SetKeys(KeyFunction keys) { keys_ = std::move(keys); }
    // The control whose children the widget paints (for its accessible interface); null
    // for a bare surface or once the control is gone.
    TSurfaceControl* Owner() const { return owner_; }
    void SetOwner(TSurfaceControl* owner) { owner_ = owner; }
    // Called after the window system resized the widget (a top-level window).
    void SetResized(std::function<void(QSize)> resized) { resized_ = std::move(resized); }

    // OffScreen keeps one client-sized image between paints: every paint draws into it and
    // then copies the dirty part to the screen.
    void SetBuffering(Buffering buffering);
    Buffering GetBuffering() const { return buffering_; }
    const QImage& OffScreenImage() const { return offScreen_; }
    // The client size in device pixels, each side rounded as core/device_pixels.h rounds.
    QSize DeviceSize() const;

    // Marks part of the client area for repainting at the next paint.
    void InvalidateRect(const QRect& rect);
    // Carries out the pending repainting now.
    void UpdateNow();
    bool HasPendingPaint() const { return !pending_.isEmpty(); }

    // How many times the off-screen image was allocated (it should follow the size only).
    int OffScreenAllocations() const { return offScreenAllocations_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Send(MouseAction action, QMouseEvent* event);
    static void Blit(QPainter& screen, const QImage& surface, const QRect& dirty);

    PaintFunction paint_;
    MouseFunction mouse_;
    KeyFunction keys_;
    TSurfaceControl* owner_ = nullptr;
    std::function<void(QSize)> resized_;
    Buffering buffering_ = Buffering::Direct;
    QImage offScreen_;
    QRegion pending_;
    int offScreenAllocations_ = 0;
};

} // namespace swivex
