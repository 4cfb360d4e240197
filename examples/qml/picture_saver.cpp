/*
 * Saves a picture as PNG or JPEG without blocking the caller. save checks the request on the
 * calling thread, then hands copies of the picture and the path to a new thread, which runs Write
 * and leaves its message in a shared string. A handler back on this object's thread clears thread_
 * and reports the outcome. thread_ doubles as the busy flag, so another save is refused until that
 * handler has run.
 */
#include "picture_saver.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QThread>

#include <memory>

namespace {

// "png", "jpeg", or empty for a name that is neither.
QByteArray FormatOf(const QString& path) {
    // Only the last suffix counts, in upper or lower case: "a.tar.PNG" gives "png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png")
        return "png";
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "jpeg";
    return {};
}

QString FormatHint() {
    return QStringLiteral("Pictures are saved as PNG (.png) or JPEG (.jpg, .jpeg)");
}

} // namespace

PictureSaver::PictureSaver(QObject* parent) : QObject(parent) {}

PictureSaver::~PictureSaver() {
    if (thread_) {
        thread_->wait();
    }
}

QString PictureSaver::Write(const QImage& picture, const QString& path) {
    const QByteArray format = FormatOf(path);
    if (format.isEmpty()) {
        return FormatHint();
    }
    QImage written = picture;
    if (format == "jpeg") {
        // JPEG has no alpha: the corners are laid on white rather than on black.
        written = QImage(picture.size(), QImage::Format_RGB32);
        written.fill(Qt::white);
        // The temporary painter is destroyed at the end of this statement, so painting is over
        // before the image is encoded.
        QPainter(&written).drawImage(0, 0, picture);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    QImageWriter writer(&file, format);
    if (format == "jpeg") {
        writer.setQuality(kJpegQuality);
    }
    if (!writer.write(written)) {
        file.cancelWriting();
        return writer.errorString();
    }
    return file.commit() ? QString() : file.errorString();
}

bool PictureSaver::save(const QImage& picture, const QUrl& file) {
    QString refused;
    if (thread_) {
        refused = QStringLiteral("Still saving: wait for it");
    } else if (picture.isNull()) {
        refused = QStringLiteral("There is no picture to save");
    } else if (FormatOf(file.toLocalFile()).isEmpty()) {
        // toLocalFile is empty for a URL that is not a local file, so such a URL is refused here
        // too.
        refused = FormatHint() + QStringLiteral(": ") + file.toLocalFile();
    }
    if (!refused.isEmpty()) {
        emit finished(false, refused);
        return false;
    }
    const QString path = file.toLocalFile();
    auto error = std::make_shared<QString>();
    thread_ = QThread::create([picture, path, error] { *error = Write(picture, path); });
    // Connected before start, so that a quick save cannot finish unheard. With this as context the
    // handler runs on this object's thread, after the worker has set error.
    connect(thread_, &QThread::finished, this, [this, path, error] {
        thread_->deleteLater();
        // Cleared before the signals, so that a slot reading busy() sees false.
        thread_ = nullptr;
        emit busyChanged();
        emit finished(error->isEmpty(),
                      error->isEmpty() ? QStringLiteral("Saved %1").arg(QFileInfo(path).fileName())
                                       : *error + QStringLiteral(": ") + path);
    });
    thread_->start();
    emit busyChanged();
    return true;
}
