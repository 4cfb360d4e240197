#include "widget/swivex_widget.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <cmath>
#include <new>

#include "control/image_picture.h"
#include "control/swivex_host.h"
#include "control/turn_input.h"
#include "core/device_pixels.h"
#include "core/drag_angle.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region_qt.h"
#include "platform/pictures/file_types.h"
#include "platform/pictures/picture.h"

using swivex::PixelSurface;
using swivex::TCanvas;
using swivex::TRect;
using swivex::TRegion;

namespace {

TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The bitmap's pixels as an opaque top-down image; EOutOfMemory when Qt cannot hold them.
QImage OpaqueImageOf(const swivex::TBitmap& bitmap) {
    if (bitmap.Empty()) {
        return QImage();
    }
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull()) {
        throw swivex::EOutOfMemory(bitmap.Width(), bitmap.Height());
    }
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* from = bitmap.ScanLine(y);
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            to[x] = from[x] | 0xFF000000u;
        }
    }
    return image;
}

} // namespace

struct SwivexWidget::Parts {
    std::unique_ptr<swivex::SwivexHost> host;
    QImage buffer; // the widget's size; the control paints here, Qt copies it to the screen
    swivex::DragTurn drag;
    bool dragging = false;
    bool interactive = false;

    swivex::TSwivex& Swivex() const { return host->Swivex(); }
};

template <class F>
bool SwivexWidget::Guarded(F&& change) {
    try {
        change();
        return true;
    } catch (const swivex::EPlatformError& e) {
        emit errorOccurred(QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        emit errorOccurred(QStringLiteral("Out of memory"));
    }
    return false;
}

SwivexWidget::SwivexWidget(QWidget* parent) : QWidget(parent), parts_(std::make_unique<Parts>()) {
    parts_->host = std::make_unique<swivex::SwivexHost>([this](const TRect& r) {
        update(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    });
    parts_->Swivex().OnRotation = [this](swivex::TObject*) { emit rotated(); };
    parts_->host->SetClientSize(width(), height());
}

SwivexWidget::~SwivexWidget() {
    parts_->Swivex().OnRotation = nullptr; // no signal from a widget being destroyed
}

double SwivexWidget::angle() const { return static_cast<double>(parts_->Swivex().Angle()); }
long double SwivexWidget::exactAngle() const { return parts_->Swivex().Angle(); }
bool SwivexWidget::stretch() const { return parts_->Swivex().Stretch(); }
bool SwivexWidget::proportional() const { return parts_->Swivex().Proportional(); }
bool SwivexWidget::center() const { return parts_->Swivex().Center(); }
bool SwivexWidget::uniqueSize() const { return parts_->Swivex().UniqueSize(); }
bool SwivexWidget::transparent() const { return parts_->Swivex().Transparent(); }
bool SwivexWidget::smooth() const { return parts_->Swivex().Smooth(); }
bool SwivexWidget::interactive() const { return parts_->interactive; }
int SwivexWidget::diagonalSize() const { return parts_->Swivex().DiagonalSize(); }

QStringList SwivexWidget::pictureFileSuffixes() {
    QStringList suffixes;
    for (const std::string& extension : swivex::PictureFileExtensions(swivex::GraphicFileFormats())) {
        suffixes << QString::fromStdString(extension);
    }
    return suffixes;
}

QColor SwivexWidget::backgroundColor() const { return swivex::QColorOfColor(parts_->Swivex().Color()); }

QImage SwivexWidget::picture() const {
    const swivex::TBitmap* source = parts_->Swivex().SourceBitmap();
    return source ? source->ToQImage() : QImage();
}

QPixmap SwivexWidget::pixmap() const { return QPixmap::fromImage(picture()); }

QImage SwivexWidget::turnedPicture() const {
    QImage image;
    // Guarded signals errorOccurred, which changes nothing the caller can see of the widget.
    const_cast<SwivexWidget*>(this)->Guarded([&] { image = OpaqueImageOf(parts_->Swivex().RotatedBitmap()); });
    return image;
}

QSize SwivexWidget::sizeHint() const {
    const swivex::TSwivex& s = parts_->Swivex();
    if (s.DiagonalSize() == 0) {
        return {swivex::TSwivex::kStartSizePixels, swivex::TSwivex::kStartSizePixels};
    }
    if (s.UniqueSize()) {
        return {s.DiagonalSize(), s.DiagonalSize()};
    }
    // The size settled with the turn: a layout asks on every turn, and must never wait for
    // (or fail on) the whole turned bitmap.
    const swivex::RotatedSize turned = s.TurnedSize();
    return {turned.width, turned.height};
}

void SwivexWidget::setAngle(double degrees) { setExactAngle(degrees); }

void SwivexWidget::setExactAngle(long double degrees) {
    const long double before = exactAngle();
    Guarded([&] { parts_->Swivex().SetAngle(degrees); });
    if (exactAngle() != before) {
        if (!uniqueSize()) {
            AfterSizeChange();
        }
        emit angleChanged(angle());
    }
}

void SwivexWidget::setStretch(bool on) {
    if (on == stretch()) return;
    parts_->Swivex().SetStretch(on);
    emit stretchChanged(on);
}

void SwivexWidget::setProportional(bool on) {
    if (on == proportional()) return;
    parts_->Swivex().SetProportional(on);
    emit proportionalChanged(on);
}

void SwivexWidget::setCenter(bool on) {
    if (on == center()) return;
    parts_->Swivex().SetCenter(on);
    emit centerChanged(on);
}

void SwivexWidget::setUniqueSize(bool on) {
    if (on == uniqueSize()) return;
    parts_->Swivex().SetUniqueSize(on);
    AfterSizeChange();
    emit uniqueSizeChanged(on);
}

void SwivexWidget::setTransparent(bool on) {
    if (on == transparent()) return;
    // A bitmap picture is rebuilt with the new flag, which can fail like any rebuild.
    Guarded([&] { parts_->Swivex().SetTransparent(on); });
    if (transparent() == on) {
        emit transparentChanged(on);
    }
}

void SwivexWidget::setSmooth(bool on) {
    if (on == smooth()) return;
    parts_->Swivex().SetSmooth(on);
    emit smoothChanged(on);
}

void SwivexWidget::setBackgroundColor(const QColor& color) {
    if (!parts_->host->SetColor(color)) {
        return;
    }
    Guarded([&] { parts_->host->LayPictureAgain(); });
    emit backgroundColorChanged(backgroundColor());
}

void SwivexWidget::setPicture(const QImage& image) {
    const bool changed = Guarded([&] {
        const std::unique_ptr<swivex::TBitmap> bitmap = swivex::BitmapOfImage(image);
        parts_->Swivex().Picture().SetGraphic(bitmap.get());
    });
    if (changed) {
        AfterSizeChange();
        emit pictureChanged();
    }
}

void SwivexWidget::setPixmap(const QPixmap& pixmap) { setPicture(pixmap.toImage()); }

bool SwivexWidget::loadPicture(const QString& path) {
    const bool loaded = Guarded([&] {
        parts_->Swivex().Picture().LoadFromFile(QFile::encodeName(path).toStdString());
    });
    if (loaded) {
        AfterSizeChange();
        emit pictureChanged();
    }
    return loaded;
}

void SwivexWidget::setInteractive(bool on) {
    if (on == parts_->interactive) return;
    parts_->interactive = on;
    parts_->dragging = false;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    update();
    emit interactiveChanged(on);
}

bool SwivexWidget::designMode() const { return parts_->Swivex().InState(swivex::csDesigning); }

void SwivexWidget::setDesignMode(bool on) {
    parts_->Swivex().SetDesigning(on);
    update();
}

void SwivexWidget::AfterSizeChange() { updateGeometry(); }

void SwivexWidget::resizeEvent(QResizeEvent* event) {
    parts_->host->SetClientSize(width(), height());
    parts_->buffer = QImage();
    QWidget::resizeEvent(event);
}

namespace {

// Where the widget's painter writes, when that is a 32-bit image the widget can write into
// itself (the raster backing store, or an image it is rendered into) through a transform that
// only places the widget at whole device pixels at its own ratio; empty otherwise.
struct StraightTarget {
    QImage* image = nullptr;
    QPoint at; // the device pixel of the image under the widget's top-left corner
};

StraightTarget StraightTargetOf(QPainter& painter, qreal ratio) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image) {
        return {};
    }
    auto* image = static_cast<QImage*>(engine->paintDevice());
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) {
        return {};
    }
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy())) {
        return {};
    }
    return {image, QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()))};
}

} // namespace

void SwivexWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QRect area = event->rect() & rect();
    if (const StraightTarget target = StraightTargetOf(painter, ratio); target.image) {
        // Straight into the pixels the painter writes: the picture's opaque pixels replace
        // what Qt put beneath the widget (its parent's background), the see-through ones
        // leave it, as blending a buffer that is transparent there would, without the buffer,
        // its clearing or the blend. Written through constBits: bits() would detach a shared
        // image away from the memory the painter holds.
        QImage& image = *target.image;
        PixelSurface surface;
        surface.topRow = const_cast<uint8_t*>(image.constBits());
        surface.strideBytes = image.bytesPerLine();
        surface.width = image.width();
        surface.height = image.height();
        surface.fourthByte = 0xFF000000u;
        surface.keepsAlpha = image.format() == QImage::Format_ARGB32_Premultiplied;
        surface.deviceOffset = {-target.at.x(), -target.at.y()}; // device coordinates from the widget's corner
        Guarded([&] {
            TCanvas canvas(surface);
            canvas.SetDeviceScale(ratio);
            // Only what Qt asked for: the painter's system clip (its own device pixels), or
            // else the dirty rectangle.
            const QRegion systemClip = painter.paintEngine()->systemClip();
            const TRegion visible = systemClip.isEmpty()
                                        ? TRegion::FromRect(canvas.ToDevice(RectOf(area)))
                                        : swivex::RegionFromQRegion(systemClip.translated(-target.at));
            canvas.SetSystemClip(&visible);
            parts_->host->PaintControls(canvas, RectOf(area));
        });
    } else {
        // The picture is computed at device resolution: a buffer of the widget's size in
        // device pixels that says its ratio, so Qt copies it one to one.
        QImage& buffer = parts_->buffer;
        const QSize deviceSize(static_cast<int>(swivex::DeviceEdge(width(), ratio)),
                               static_cast<int>(swivex::DeviceEdge(height(), ratio)));
        if (buffer.size() != deviceSize) {
            buffer = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
        }
        if (buffer.isNull()) {
            return; // no memory for the widget's pixels: nothing can be shown
        }
        buffer.setDevicePixelRatio(ratio);
        Guarded([&] { parts_->host->PaintOn(buffer, RectOf(area)); });
        if (ratio == 1.0) {
            painter.drawImage(area.topLeft(), buffer, area);
        } else {
            painter.save();
            painter.setClipRect(area);
            painter.drawImage(QPointF(0, 0), buffer);
            painter.restore();
        }
    }
    if (parts_->interactive && hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void SwivexWidget::mousePressEvent(QMouseEvent* event) {
    if (!parts_->interactive || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    parts_->drag.Start(width(), height(), p.x(), p.y(), exactAngle());
    parts_->dragging = true;
    event->accept();
}

void SwivexWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!parts_->dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    setExactAngle(parts_->drag.AngleAt(width(), height(), p.x(), p.y()));
    event->accept();
}

void SwivexWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!parts_->dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    parts_->dragging = false;
    event->accept();
}

void SwivexWidget::keyPressEvent(QKeyEvent* event) {
    const int step = parts_->interactive ? swivex::KeyTurnDegrees(event->key()) : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    setExactAngle(exactAngle() + step);
    event->accept();
}
