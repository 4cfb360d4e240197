/*
 * Carries out one turn from file to file, using a SwivexWidget that is never shown. The format is
 * settled first, then the picture is loaded, the angle chosen, the turned picture fetched and
 * written. Each step that fails returns at once with exit code 2 and a message, so writing, the
 * last step, is reached only with a turned picture in hand.
 */
#include "turn_command.h"

#include <QObject>

#include <algorithm>
#include <optional>

#include "core/level.h"
#include "picture_file.h"
#include "widget/swivex_widget.h"

namespace {

TurnOutcome Failed(const QString& message) { return {2, message, {}}; }

// The picture as the core reads pixels: bottom row first, 0xAARRGGBB.
swivex::PixelBuffer32 PixelsOf(const QImage& image) {
    // In this format each pixel is one 32-bit value with straight alpha, which is what lets the
    // rows below be read as uint32_t whatever the picture came as.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    swivex::PixelBuffer32 pixels{argb.width(), argb.height(), swivex::AllocatePixels(argb.width(), argb.height())};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        // The rows change order: in a picture 3 high, image row 0 lands at y = 2 and row 2 at y =
        // 0.
        std::copy_n(row, argb.width(), &pixels.at(0, argb.height() - 1 - y));
    }
    return pixels;
}

} // namespace

std::optional<double> LevelAngleOf(const QImage& picture) { return swivex::LevelAngle(PixelsOf(picture)); }

TurnOutcome RunTurn(const TurnRequest& request) {
    // Before the picture is read: a name that cannot be written costs no decoding.
    const QByteArray format = SaveFormatOf(request.output);
    if (format.isEmpty()) {
        return Failed(SaveFormatHint() + QStringLiteral(": ") + request.output);
    }
    SwivexWidget swivex;
    QString error;
    // Connected before the load, so that the widget's reason is at hand when loadPicture or
    // turnedPicture fails.
    QObject::connect(&swivex, &SwivexWidget::errorOccurred, [&error](const QString& message) { error = message; });
    if (!swivex.loadPicture(request.input)) {
        return Failed(QStringLiteral("cannot read %1: %2").arg(request.input, error));
    }
    long double degrees = request.degrees;
    TurnOutcome done;
    if (request.level) {
        const std::optional<double> level = LevelAngleOf(swivex.picture());
        if (!level) {
            return Failed(QStringLiteral("cannot level %1: no straight edge in it stands out").arg(request.input));
        }
        degrees = *level;
        // Only the printed text is rounded to two decimals; the turn uses the angle as found.
        done.printed = QString::number(*level, 'f', 2);
    }
    swivex.setSmooth(request.smooth);
    swivex.setCropCorners(request.crop);
    swivex.setExactAngle(degrees);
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
    return done;
}
