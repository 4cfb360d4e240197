#include "picture_file.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

QByteArray SaveFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png") return "png";
    if (suffix == u"jpg" || suffix == u"jpeg") return "jpeg";
    return {};
}

QString SaveFormatHint() {
    return QStringLiteral("Pictures are saved as PNG or JPEG: name the file .png, .jpg or .jpeg");
}

std::optional<QString> WritePictureFile(const QImage& picture, const QString& path, const QByteArray& format,
                                        int quality, const QColor& behind) {
    QImage written = picture;
    if (format == "jpeg") {
        QImage flat(picture.size(), QImage::Format_RGB32);
        if (flat.isNull()) {
            return QStringLiteral("Out of memory");
        }
        flat.fill(behind);
        QPainter(&flat).drawImage(0, 0, picture);
        written = std::move(flat);
    }
    QSaveFile file(path);
    QImageWriter writer(&file, format);
    if (format == "jpeg") {
        writer.setQuality(quality);
    }
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (!writer.write(written)) {
        return writer.errorString(); // nothing is committed: the file as it was stays
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}
