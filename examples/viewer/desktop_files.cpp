// swivex-viewer-desktop-files TEMPLATE OUTPUT [NAME=VALUE]...: the viewer's desktop entry and
// metainfo made from their templates at build time, with the MIME types of the picture kinds
// taken from the widget's one list of them (named by the shared MIME database), so that a kind
// added to the registry reaches the desktop without a hand-kept copy.
//   @MIME_TYPES@   image/jpeg;image/png;...;   (a desktop entry's MimeType value)
//   @MEDIA_TYPES@  one <mediatype> element a line (AppStream's provides)
//   @NAME@         VALUE, for each NAME=VALUE given
#include <QFile>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

#include "widget/swivex_widget.h"

namespace {

// Every MIME type the file name suffixes stand for, in the list's order, each once.
QStringList MimeTypesOf(const QStringList& suffixes) {
    const QMimeDatabase database;
    QStringList names;
    for (const QString& suffix : suffixes) {
        for (const QMimeType& type : database.mimeTypesForFileName(QStringLiteral("picture.") + suffix)) {
            if (!names.contains(type.name())) {
                names << type.name();
            }
        }
    }
    return names;
}

int Fail(const QString& message) {
    std::fprintf(stderr, "swivex-viewer-desktop-files: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Fail(QStringLiteral("usage: swivex-viewer-desktop-files TEMPLATE OUTPUT [NAME=VALUE]..."));
    }
    const QStringList types = MimeTypesOf(SwivexWidget::pictureFileSuffixes());
    if (types.isEmpty()) {
        return Fail(QStringLiteral("the MIME database names none of the picture kinds"));
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        return Fail(in.fileName() + QStringLiteral(": ") + in.errorString());
    }
    QString text = QString::fromUtf8(in.readAll());
    QString media;
    for (const QString& type : types) {
        media += QStringLiteral("    <mediatype>%1</mediatype>\n").arg(type);
    }
    text.replace(QStringLiteral("@MIME_TYPES@"), types.join(u';') + u';');
    text.replace(QStringLiteral("@MEDIA_TYPES@"), media);
    for (int i = 3; i < argc; ++i) {
        const QString pair = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = pair.indexOf(u'=');
        if (equals <= 0) {
            return Fail(QStringLiteral("not NAME=VALUE: ") + pair);
        }
        text.replace(u'@' + pair.left(equals) + u'@', pair.mid(equals + 1));
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        return Fail(out.fileName() + QStringLiteral(": ") + out.errorString());
    }
    return 0;
}
