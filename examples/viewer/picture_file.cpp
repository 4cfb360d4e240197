/*
 * Encodes a picture as JPEG or PNG and replaces the file at a path only once all of it is written.
 * WritePictureFile views the picture as 32-bit pixels and lets the encoder push its bytes through
 * a sink into a QSaveFile, along with the original's upright Exif if there is any. Failures come
 * back as a message, but success and a stopped encode both come back as nullopt, so a caller that
 * can stop a save has to note that itself.
 */
#include "picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <span>
#include <vector>

#include "platform/codecs/exif.h"
#include "platform/codecs/jpeg_encoder.h"
#include "platform/codecs/png_encoder.h"
#include "platform/errors.h"

namespace {

// Exif blocks sit in the first megabytes of a camera's file, or in a chunk near the end of a
// PNG or WebP one; a larger file is not read whole for them.
constexpr qint64 kMaxOriginalBytes = qint64{256} << 20;

// The original's Exif, made upright; empty without one.
std::vector<uint8_t> UprightExifOf(const QString& original) {
    QFile file(original);
    // Exif is optional: an original that is not given, cannot be opened or is over the limit means
    // a save without it, not an error.
    if (original.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxOriginalBytes) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    const std::vector<uint8_t> exif =
        swivex::ExifOfFile({reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    return exif.empty() ? exif : swivex::UprightExif(exif);
}

} // namespace

// "Photo.JPG" gives "jpeg" and a name without a suffix gives empty. Callers need to check for
// empty, since WritePictureFile encodes anything but "jpeg" as PNG.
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
                                        const PictureFileOptions& options) {
    const QImage argb = picture.format() == QImage::Format_ARGB32 ? picture
                                                                   : picture.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull()) {
        return QStringLiteral("There is no picture to save");
    }
    // rows only points into argb, which therefore has to live until the encoding is over. The
    // stride is in pixels: 400 bytes a line make 100.
    const swivex::PictureRows rows{reinterpret_cast<const uint32_t*>(argb.constBits()), argb.width(), argb.height(),
                                   argb.bytesPerLine() / 4};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const swivex::ByteSink sink = [&file](std::span<const uint8_t> bytes) {
        if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
            // The sink returns nothing, so throwing is how a failed or short write stops the
            // encoder.
            throw swivex::EPlatformError(file.errorString().toStdString());
        }
    };
    try {
        // Read before the commit, so that saving over the original still finds its Exif: until
        // then QSaveFile writes to a temporary file.
        const std::vector<uint8_t> exif = UprightExifOf(options.original);
        if (format == "jpeg") {
            swivex::EncodeJpeg(rows, sink, {options.quality, exif, options.progress});
        } else {
            swivex::EncodePng(rows, sink, {exif, options.progress});
        }
    } catch (const swivex::EAbort&) {
        return std::nullopt; // not committed: the file as it was stays
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}
