/*
 * Exposes the turning picture control to QML as item properties. Getters mostly read the control
 * inside parts_, so there is no second copy to keep in step; setters change it and emit only when
 * something changed. Operations that can fail return a Change whose error goes through Reported
 * into status and errorString. Changes that can alter the picture's natural size call
 * UpdateImplicitSize before their signal, so a handler sees the new size. A source set while QML
 * is still building the item is loaded from componentComplete.
 */
#include "qml/swivex_item.h"

#include "control/image_picture.h"
#include "platform/errors.h"
#include "platform/pictures/picture.h"
#include "qml/swivex_item_accessible.h"
#include "qml/swivex_item_p.h"

using swivex::TRect;

SwivexItem::SwivexItem(QQuickItem* parent) : QQuickItem(parent), parts_(std::make_unique<Parts>()) {
    // Qt Quick does not call updatePaintNode for an item without this flag.
    setFlag(ItemHasContents);
    // The changed rectangle is ignored, because ScheduleRepaint takes no area.
    parts_->host = std::make_unique<swivex::SwivexHost>([this](const TRect&) { ScheduleRepaint(); });
    parts_->Swivex().OnRotation = [this](swivex::TObject*) { emit rotated(); };
    parts_->Swivex().OnFrame = [this](swivex::TObject*) { emit frameChanged(); };
    parts_->Swivex().SetOnScreen(false); // until the item is in a shown window
    // The queued call has this item as its context, so Qt drops it if the item is destroyed first.
    parts_->Swivex().OnSmoothFailed = [this](swivex::TObject*) {
        // Said once, after the polish that met it; the picture is shown by nearest pixel.
        QMetaObject::invokeMethod(
            this, [] { qWarning("SwivexItem: %s", swivex::TSwivex::kSmoothFailedMessage); }, Qt::QueuedConnection);
    };
    // QQuickItem's smooth chooses the control's turn; it starts off here, so an item that
    // does not set it shows the exact nearest-pixel turn.
    setSmooth(false);
    // Connected after setSmooth(false), so that first change is not forwarded; later ones reach
    // the control.
    connect(this, &QQuickItem::smoothChanged, this, [this](bool on) { parts_->Swivex().SetSmooth(on); });
    UpdateImplicitSize();
}

// parts_ is destroyed after this body, when the item's members go, and the control in it may still
// call back by then. The handlers are cleared so that none emits a signal from an item already
// half destroyed.
SwivexItem::~SwivexItem() {
    parts_->watcher.reset(); // a load still running ends unheard
    parts_->alive = false;   // the control's last invalidations ask nothing of the scene
    parts_->Swivex().OnRotation = nullptr;
    parts_->Swivex().OnFrame = nullptr;
    parts_->Swivex().OnSmoothFailed = nullptr;
    disconnect(parts_->windowVisibility);
}

QUrl SwivexItem::source() const { return parts_->source; }
qreal SwivexItem::angle() const { return static_cast<qreal>(parts_->Swivex().Angle()); }
bool SwivexItem::stretch() const { return parts_->Swivex().Stretch(); }
bool SwivexItem::proportional() const { return parts_->Swivex().Proportional(); }
bool SwivexItem::center() const { return parts_->Swivex().Center(); }
bool SwivexItem::uniqueSize() const { return parts_->Swivex().UniqueSize(); }
bool SwivexItem::cropCorners() const { return parts_->Swivex().CropCorners(); }
bool SwivexItem::transparent() const { return parts_->Swivex().Transparent(); }
QColor SwivexItem::backgroundColor() const { return swivex::QColorOfColor(parts_->Swivex().Color()); }
bool SwivexItem::interactive() const { return parts_->input.Interactive(); }
SwivexItem::Status SwivexItem::status() const { return parts_->status; }
QString SwivexItem::errorString() const { return parts_->error; }
bool SwivexItem::asynchronous() const { return parts_->asynchronous; }
int SwivexItem::diagonalSize() const { return parts_->Swivex().DiagonalSize(); }
bool SwivexItem::animated() const { return parts_->Swivex().Animate(); }
int SwivexItem::frameCount() const { return parts_->Swivex().FrameCount(); }
int SwivexItem::currentFrame() const { return parts_->Swivex().CurrentFrame(); }

void SwivexItem::setAnimated(bool on) {
    // Writing the current value emits nothing, which keeps QML bindings that feed each other from
    // looping. The other plain setters do the same.
    if (on == animated()) return;
    parts_->Swivex().SetAnimate(on);
    emit animatedChanged();
}

void SwivexItem::setCurrentFrame(int frame) {
    Guarded([&] { parts_->Swivex().SetCurrentFrame(frame); }); // frameChanged comes from the control
}

QStringList SwivexItem::pictureFileSuffixes() const { return swivex::PictureFileSuffixes(); }

QImage SwivexItem::turnedPicture() {
    QImage image;
    // If the call fails, image stays null and that is what the caller gets.
    Guarded([&] { image = parts_->host->TurnedImage(); });
    return image;
}

void SwivexItem::setAngle(qreal degrees) { SetExactAngle(degrees); }

// Takes more precision than the qreal property holds; angle() rounds it when read back. The error
// and the changed flag are handled independently, and angleChanged follows the flag alone.
void SwivexItem::SetExactAngle(long double degrees) {
    const swivex::SwivexHost::Change change = parts_->host->SetAngle(degrees);
    Reported(change.error);
    if (change.changed) {
        UpdateImplicitSize();
        emit angleChanged();
    }
}

void SwivexItem::setStretch(bool on) {
    if (on == stretch()) return;
    // Unlike setUniqueSize, this leaves the implicit size alone, as do setProportional and
    // setCenter.
    parts_->Swivex().SetStretch(on);
    emit stretchChanged();
}

void SwivexItem::setProportional(bool on) {
    if (on == proportional()) return;
    parts_->Swivex().SetProportional(on);
    emit proportionalChanged();
}

void SwivexItem::setCenter(bool on) {
    if (on == center()) return;
    parts_->Swivex().SetCenter(on);
    emit centerChanged();
}

void SwivexItem::setUniqueSize(bool on) {
    if (on == uniqueSize()) return;
    parts_->Swivex().SetUniqueSize(on);
    UpdateImplicitSize();
    emit uniqueSizeChanged();
}

void SwivexItem::setCropCorners(bool on) {
    if (on == cropCorners()) return;
    parts_->Swivex().SetCropCorners(on);
    UpdateImplicitSize(); // the crop's size when uniqueSize is off
    emit cropCornersChanged();
}

void SwivexItem::setTransparent(bool on) {
    // There is no comparison here: the host decides whether anything changed and reports it with a
    // possible error.
    const swivex::SwivexHost::Change change = parts_->host->SetTransparent(on);
    Reported(change.error);
    if (change.changed) {
        emit transparentChanged();
    }
}

void SwivexItem::setBackgroundColor(const QColor& color) {
    const swivex::SwivexHost::Change change = parts_->host->SetBackgroundColor(color);
    Reported(change.error);
    if (change.changed) {
        emit backgroundColorChanged();
    }
}

void SwivexItem::setAsynchronous(bool on) {
    if (on == parts_->asynchronous) return;
    // Only stores the choice; it neither starts a load nor restarts one.
    parts_->asynchronous = on;
    emit asynchronousChanged();
}

// Success leaves the status untouched, so a call that works does not clear an earlier error.
bool SwivexItem::Reported(const std::optional<QString>& error) {
    if (error) {
        SetStatus(Error, *error);
    }
    return !error;
}

// Both fields are stored before either signal, so a handler of one reads the new value of the
// other. Going from one error to another with a different message emits errorStringChanged but not
// statusChanged.
void SwivexItem::SetStatus(Status status, const QString& error) {
    const bool statusChanges = status != parts_->status;
    const bool errorChanges = error != parts_->error;
    parts_->status = status;
    parts_->error = error;
    if (errorChanges) {
        emit errorStringChanged();
    }
    if (statusChanges) {
        emit statusChanged();
    }
}

// Compares the control's values with those last announced. Replacing one still picture by another
// keeps frameCount at 1 and sends no signal, while a 12-frame animation after it sends one. The
// stored value is updated before the signal, so a handler that leads back here does not announce
// it twice.
void SwivexItem::PictureInstalled() {
    UpdateImplicitSize();
    if (frameCount() != parts_->frameCount) {
        parts_->frameCount = frameCount();
        emit frameCountChanged();
    }
    if (diagonalSize() != parts_->diagonalSize) {
        parts_->diagonalSize = diagonalSize();
        emit diagonalSizeChanged();
    }
}

void SwivexItem::UpdateImplicitSize() {
    const swivex::TSize size = parts_->Swivex().PreferredSize();
    // Qt Quick uses the implicit size only where QML sets no width or height.
    setImplicitSize(size.Width, size.Height);
}

void SwivexItem::componentComplete() {
    QQuickItem::componentComplete();
    // Runs before the load, so signals sent while loading already have their accessibility
    // listeners.
    swivex::PublishItemAccessibility(*this);
    // Every property is set now, the background colour and asynchronous among them.
    if (!parts_->source.isEmpty()) {
        StartLoad();
    }
}
