#include "qml/swivex_item.h"

#include "control/image_picture.h"
#include "platform/errors.h"
#include "platform/graphics/rotate_bitmap.h"
#include "platform/pictures/file_types.h"
#include "platform/pictures/picture.h"
#include "qml/swivex_item_p.h"

using swivex::TRect;

SwivexItem::SwivexItem(QQuickItem* parent) : QQuickItem(parent), parts_(std::make_unique<Parts>()) {
    setFlag(ItemHasContents);
    parts_->host = std::make_unique<swivex::SwivexHost>([this](const TRect&) { ScheduleRepaint(); });
    parts_->Swivex().OnRotation = [this](swivex::TObject*) { emit rotated(); };
    // QQuickItem's smooth chooses the control's turn; it starts off here, so an item that
    // does not set it shows the exact nearest-pixel turn.
    setSmooth(false);
    connect(this, &QQuickItem::smoothChanged, this, [this](bool on) { parts_->Swivex().SetSmooth(on); });
    UpdateImplicitSize();
}

SwivexItem::~SwivexItem() {
    parts_->watcher.reset(); // a load still running ends unheard
    parts_->alive = false;   // the control's last invalidations ask nothing of the scene
    parts_->Swivex().OnRotation = nullptr;
}

QUrl SwivexItem::source() const { return parts_->source; }
qreal SwivexItem::angle() const { return static_cast<qreal>(parts_->Swivex().Angle()); }
bool SwivexItem::stretch() const { return parts_->Swivex().Stretch(); }
bool SwivexItem::proportional() const { return parts_->Swivex().Proportional(); }
bool SwivexItem::center() const { return parts_->Swivex().Center(); }
bool SwivexItem::uniqueSize() const { return parts_->Swivex().UniqueSize(); }
bool SwivexItem::transparent() const { return parts_->Swivex().Transparent(); }
QColor SwivexItem::backgroundColor() const { return swivex::QColorOfColor(parts_->Swivex().Color()); }
bool SwivexItem::interactive() const { return parts_->interactive; }
SwivexItem::Status SwivexItem::status() const { return parts_->status; }
QString SwivexItem::errorString() const { return parts_->error; }
bool SwivexItem::asynchronous() const { return parts_->asynchronous; }
int SwivexItem::diagonalSize() const { return parts_->Swivex().DiagonalSize(); }

QStringList SwivexItem::pictureFileSuffixes() const {
    QStringList suffixes;
    for (const std::string& extension : swivex::PictureFileExtensions(swivex::GraphicFileFormats())) {
        suffixes << QString::fromStdString(extension);
    }
    return suffixes;
}

void SwivexItem::setAngle(qreal degrees) { SetExactAngle(degrees); }

void SwivexItem::SetExactAngle(long double degrees) {
    const long double before = parts_->Swivex().Angle();
    Guarded([&] { parts_->Swivex().SetAngle(degrees); });
    if (parts_->Swivex().Angle() != before) {
        UpdateImplicitSize();
        emit angleChanged();
    }
}

void SwivexItem::setStretch(bool on) {
    if (on == stretch()) return;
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

void SwivexItem::setTransparent(bool on) {
    if (on == transparent()) return;
    // A bitmap picture is rebuilt with the new flag, which can fail like any rebuild.
    Guarded([&] { parts_->Swivex().SetTransparent(on); });
    if (transparent() == on) {
        emit transparentChanged();
    }
}

void SwivexItem::setBackgroundColor(const QColor& color) {
    if (!parts_->host->SetColor(color)) {
        return;
    }
    Guarded([&] { parts_->host->LayPictureAgain(); });
    emit backgroundColorChanged();
}

void SwivexItem::setAsynchronous(bool on) {
    if (on == parts_->asynchronous) return;
    parts_->asynchronous = on;
    emit asynchronousChanged();
}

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

void SwivexItem::PictureInstalled() {
    UpdateImplicitSize();
    if (diagonalSize() != parts_->diagonalSize) {
        parts_->diagonalSize = diagonalSize();
        emit diagonalSizeChanged();
    }
}

void SwivexItem::UpdateImplicitSize() {
    // As SwivexWidget's size hint: the diagonal square, the turned picture's size, or the
    // control's starting size without a picture.
    const swivex::TSwivex& s = parts_->Swivex();
    QSizeF size(swivex::TSwivex::kStartSizePixels, swivex::TSwivex::kStartSizePixels);
    if (s.DiagonalSize() != 0 && s.UniqueSize()) {
        size = QSizeF(s.DiagonalSize(), s.DiagonalSize());
    } else if (s.DiagonalSize() != 0 && s.SourceBitmap()) {
        try {
            const swivex::RotatedSize turned = swivex::RotatedBitmapSize(*s.SourceBitmap(), s.Angle());
            size = QSizeF(turned.width, turned.height);
        } catch (const swivex::EPlatformError&) {
            // The control refused this turn already and said so.
        }
    }
    setImplicitSize(size.width(), size.height());
}

void SwivexItem::componentComplete() {
    QQuickItem::componentComplete();
    // Every property is set now, the background colour and asynchronous among them.
    if (!parts_->source.isEmpty()) {
        StartLoad();
    }
}
