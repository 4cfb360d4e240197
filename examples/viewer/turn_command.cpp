#include "turn_command.h"

#include <QObject>

#include "picture_file.h"
#include "widget/swivex_widget.h"

namespace {

TurnOutcome Failed(const QString& message) { return {2, message}; }

} // namespace

TurnOutcome RunTurn(const TurnRequest& request) {
    if (request.level) {
        return Failed(QStringLiteral("level is not available yet: give the angle in degrees"));
    }
    // Before the picture is read: a name that cannot be written costs no decoding.
    const QByteArray format = SaveFormatOf(request.output);
    if (format.isEmpty()) {
        return Failed(SaveFormatHint() + QStringLiteral(": ") + request.output);
    }
    SwivexWidget swivex;
    QString error;
    QObject::connect(&swivex, &SwivexWidget::errorOccurred, [&error](const QString& message) { error = message; });
    if (!swivex.loadPicture(request.input)) {
        return Failed(QStringLiteral("cannot read %1: %2").arg(request.input, error));
    }
    swivex.setSmooth(request.smooth);
    swivex.setCropCorners(request.crop);
    swivex.setExactAngle(request.degrees);
    const QImage turned = swivex.turnedPicture();
    if (turned.isNull()) {
        return Failed(QStringLiteral("cannot turn %1: %2")
                          .arg(request.input, error.isEmpty() ? QStringLiteral("nothing is left to show") : error));
    }
    PictureFileOptions options;
    options.quality = request.quality;
    options.original = request.input; // its Exif goes along, made upright
    if (const std::optional<QString> failed = WritePictureFile(turned, request.output, format, options)) {
        return Failed(QStringLiteral("cannot write %1: %2").arg(request.output, *failed));
    }
    return {};
}
