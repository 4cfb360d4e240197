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
#include <utility>

#include "control/image_picture.h"
#include "control/swivex_host.h"
#include "control/turn_input.h"
#include "core/device_pixels.h"
#include "core/straighten.h"
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region_qt.h"
#include "platform/pictures/picture.h"
#include "widget/swivex_accessible.h"

using swivex::PixelSurface;
using swivex::TCanvas;
using swivex::TRect;
using swivex::TRegion;

namespace {

TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

struct SwivexWidget::Parts {
    std::unique_ptr<swivex::SwivexHost> host;
    QImage buffer; // the widget's size; the control paints here, Qt copies it to the screen
    swivex::TurnInput input;
    QString pictureFile;

    swivex::TSwivex& Swivex() const { return host->Swivex(); }
};

template <class F>
bool SwivexWidget::Guarded(F&& change) {
    return Reported(swivex::FailureOf(std::forward<F>(change)));
}

bool SwivexWidget::Reported(const std::optional<QString>& error) {
    if (error) {
        emit errorOccurred(*error);
    }
    return !error;
}

void SwivexWidget::ReportLater(const QString& message) {
    // After the paint that met it: a receiver may show a dialog, which must not run inside
    // a paint. Dropped with the widget.
    QMetaObject::invokeMethod(this, [this, message] { emit errorOccurred(message); }, Qt::QueuedConnection);
}

SwivexWidget::SwivexWidget(QWidget* parent) : QWidget(parent), parts_(std::make_unique<Parts>()) {
    parts_->host = std::make_unique<swivex::SwivexHost>([this](const TRect& r) {
        update(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    });
    parts_->Swivex().OnRotation = [this](swivex::TObject*) { emit rotated(); };
    parts_->Swivex().OnFrame = [this](swivex::TObject*) { emit frameChanged(currentFrame()); };
    parts_->Swivex().SetOnScreen(false); // until the widget is shown
    parts_->Swivex().OnSmoothFailed = [this](swivex::TObject*) {
        ReportLater(QString::fromUtf8(swivex::TSwivex::kSmoothFailedMessage));
    };
    parts_->host->SetClientSize(width(), height());
    swivex::InstallSwivexWidgetAccessibility();
}

SwivexWidget::~SwivexWidget() {
    parts_->Swivex().OnRotation = nullptr; // no signal from a widget being destroyed
    parts_->Swivex().OnFrame = nullptr;
    parts_->Swivex().OnSmoothFailed = nullptr;
}

double SwivexWidget::angle() const { return static_cast<double>(parts_->Swivex().Angle()); }
long double SwivexWidget::exactAngle() const { return parts_->Swivex().Angle(); }
bool SwivexWidget::stretch() const { return parts_->Swivex().Stretch(); }
bool SwivexWidget::proportional() const { return parts_->Swivex().Proportional(); }
bool SwivexWidget::center() const { return parts_->Swivex().Center(); }
bool SwivexWidget::uniqueSize() const { return parts_->Swivex().UniqueSize(); }
bool SwivexWidget::transparent() const { return parts_->Swivex().Transparent(); }
bool SwivexWidget::smooth() const { return parts_->Swivex().Smooth(); }
bool SwivexWidget::cropCorners() const { return parts_->Swivex().CropCorners(); }
bool SwivexWidget::interactive() const { return parts_->input.Interactive(); }
int SwivexWidget::diagonalSize() const { return parts_->Swivex().DiagonalSize(); }
bool SwivexWidget::animated() const { return parts_->Swivex().Animate(); }
int SwivexWidget::frameCount() const { return parts_->Swivex().FrameCount(); }
int SwivexWidget::currentFrame() const { return parts_->Swivex().CurrentFrame(); }

void SwivexWidget::setAnimated(bool on) {
    if (on == animated()) return;
    parts_->Swivex().SetAnimate(on);
    emit animatedChanged(on);
}

void SwivexWidget::setCurrentFrame(int frame) {
    Guarded([&] { parts_->Swivex().SetCurrentFrame(frame); }); // frameChanged comes from the control
}

void SwivexWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    parts_->Swivex().SetOnScreen(true);
}

void SwivexWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    parts_->Swivex().SetOnScreen(false);
}

QStringList SwivexWidget::pictureFileSuffixes() { return swivex::PictureFileSuffixes(); }

QColor SwivexWidget::backgroundColor() const { return swivex::QColorOfColor(parts_->Swivex().Color()); }

QImage SwivexWidget::picture() const {
    const swivex::TBitmap* source = parts_->Swivex().SourceBitmap();
    return source ? source->ToQImage() : QImage();
}

QPixmap SwivexWidget::pixmap() const { return QPixmap::fromImage(picture()); }

QImage SwivexWidget::turnedPicture() const {
    QImage image;
    // Guarded signals errorOccurred, which changes nothing the caller can see of the widget.
    const_cast<SwivexWidget*>(this)->Guarded([&] { image = parts_->host->TurnedImage(); });
    return image;
}

std::optional<QPointF> SwivexWidget::picturePointAt(const QPointF& at) const {
    swivex::TSwivex& control = parts_->Swivex();
    const swivex::TGraphic* graphic = control.Picture().Graphic();
    if (!graphic) {
        return std::nullopt;
    }
    swivex::ShownTurn view;
    view.frame = {control.Angle(), control.TurnedSize().width, control.TurnedSize().height, graphic->Width(),
                  graphic->Height()};
    view.shown = control.ShownPart();
    view.dest = control.GetDestRect(); // a cached placement: nothing the caller sees changes
    const std::optional<swivex::PointF> point = swivex::PicturePointOf(view, {at.x(), at.y()});
    if (!point) {
        return std::nullopt;
    }
    return QPointF(static_cast<qreal>(point->x), static_cast<qreal>(point->y));
}

QSize SwivexWidget::sizeHint() const {
    const swivex::TSize size = parts_->Swivex().PreferredSize();
    return {size.Width, size.Height};
}

void SwivexWidget::setAngle(double degrees) { setExactAngle(degrees); }

void SwivexWidget::setExactAngle(long double degrees) {
    const swivex::SwivexHost::Change change = parts_->host->SetAngle(degrees);
    Reported(change.error);
    if (change.changed) {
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
    const swivex::SwivexHost::Change change = parts_->host->SetTransparent(on);
    Reported(change.error);
    if (change.changed) {
        emit transparentChanged(on);
    }
}

void SwivexWidget::setSmooth(bool on) {
    if (on == smooth()) return;
    parts_->Swivex().SetSmooth(on);
    emit smoothChanged(on);
}

void SwivexWidget::setCropCorners(bool on) {
    if (on == cropCorners()) return;
    parts_->Swivex().SetCropCorners(on);
    if (!uniqueSize()) {
        AfterSizeChange(); // the size hint is the crop's
    }
    emit cropCornersChanged(on);
}

void SwivexWidget::setBackgroundColor(const QColor& color) {
    const swivex::SwivexHost::Change change = parts_->host->SetBackgroundColor(color);
    Reported(change.error);
    if (change.changed) {
        emit backgroundColorChanged(backgroundColor());
    }
}

void SwivexWidget::setPicture(const QImage& image) {
    const bool changed = Guarded([&] {
        const std::unique_ptr<swivex::TBitmap> bitmap = swivex::BitmapOfImage(image);
        parts_->Swivex().Picture().SetGraphic(bitmap.get());
    });
    if (changed) {
        parts_->pictureFile.clear();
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
        parts_->pictureFile = path;
        AfterSizeChange();
        emit pictureChanged();
    }
    return loaded;
}

QString SwivexWidget::pictureFile() const { return parts_->pictureFile; }

void SwivexWidget::setInteractive(bool on) {
    if (on == interactive()) return;
    parts_->input.SetInteractive(on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    static const QString kTurnHint = QStringLiteral("Drag, or use the arrow keys, to turn the picture");
    if (toolTip().isEmpty() || toolTip() == kTurnHint) setToolTip(on ? kTurnHint : QString());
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
    const QRect area = event->rect() & rect();
    // A paint never throws into Qt and never reports while it runs: a receiver may show a
    // dialog, which must not run inside a paint.
    const std::optional<QString> error = swivex::FailureOf([&] {
        if (const StraightTarget target = StraightTargetOf(painter, devicePixelRatioF()); target.image) {
            PaintStraight(painter, *target.image, target.at, area);
        } else {
            PaintBuffered(painter, area);
        }
    });
    if (error) {
        ReportLater(*error);
    }
    if (interactive() && hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void SwivexWidget::PaintStraight(QPainter& painter, QImage& image, QPoint at, const QRect& area) {
    // Straight into the pixels the painter writes: the picture's opaque pixels replace what
    // Qt put beneath the widget (its parent's background), the see-through ones leave it, as
    // blending a buffer that is transparent there would, without the buffer, its clearing or
    // the blend. Written through constBits: bits() would detach a shared image away from the
    // memory the painter holds.
    PixelSurface surface = swivex::SurfaceOfImage(image, const_cast<uint8_t*>(image.constBits()));
    surface.deviceOffset = {-at.x(), -at.y()}; // device coordinates from the widget's corner
    TCanvas canvas(surface);
    canvas.SetDeviceScale(devicePixelRatioF());
    // Only what Qt asked for: the painter's system clip (its own device pixels), or else the
    // dirty rectangle.
    const QRegion systemClip = painter.paintEngine()->systemClip();
    const TRegion visible = systemClip.isEmpty() ? TRegion::FromRect(canvas.ToDevice(RectOf(area)))
                                                 : swivex::RegionFromQRegion(systemClip.translated(-at));
    canvas.SetSystemClip(&visible);
    parts_->host->PaintControls(canvas, RectOf(area));
}

void SwivexWidget::PaintBuffered(QPainter& painter, const QRect& area) {
    // The picture is computed at device resolution: a buffer of the widget's size in device
    // pixels that says its ratio, so Qt copies it one to one.
    const qreal ratio = devicePixelRatioF();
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
    parts_->host->PaintOn(buffer, RectOf(area));
    if (ratio == 1.0) {
        painter.drawImage(area.topLeft(), buffer, area);
    } else {
        painter.save();
        painter.setClipRect(area);
        painter.drawImage(QPointF(0, 0), buffer);
        painter.restore();
    }
}
void SwivexWidget::mousePressEvent(QMouseEvent* event) {
    if (!parts_->input.Press(event->button(), event->position().toPoint(), size(), exactAngle())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
}

void SwivexWidget::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<long double> angle = parts_->input.Move(event->position().toPoint(), size());
    if (!angle) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setExactAngle(*angle);
    event->accept();
}

void SwivexWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!parts_->input.Release(event->button())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
}

void SwivexWidget::keyPressEvent(QKeyEvent* event) {
    const std::optional<long double> angle = parts_->input.Key(event->key(), exactAngle());
    if (!angle) {
        QWidget::keyPressEvent(event);
        return;
    }
    setExactAngle(*angle);
    event->accept();
}

void SwivexWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A child hears of the desktop's new palette as a change of its own, a window as the
    // application's.
    const bool newPalette = event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (newPalette && Reported(parts_->host->FollowPalette().error)) {
        update();
    }
}
