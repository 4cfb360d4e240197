/*
 * Reads a picture from a url and says which thread may do it. ReadPicture hands local paths to the
 * picture's own file loader and sends qrc urls to ReadResource, which checks extension and size
 * before it loads the bytes through a stream. Failures leave as exceptions, so a returned picture
 * has been loaded. DecodeThreadFor looks at the extension alone and opens no file.
 */
#include "qml/picture_source.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

#include "platform/errors.h"
#include "platform/pictures/graphic_formats.h"

namespace swivex {

namespace {

// A resource url ("qrc:/a/b.png") as the path QFile reads (":/a/b.png").
QString ResourcePath(const QUrl& source) { return QLatin1Char(':') + source.path(); }

// Returns a reference to the registry's entry, not a copy. The suffix is what follows the last
// dot, so "a.tar.png" is looked up as "png".
const GraphicFileFormat& FormatOf(const QString& fileName) {
    const std::string extension = QFileInfo(fileName).suffix().toStdString();
    const GraphicFileFormat* format = FindFileFormat(extension);
    if (!format || !fileName.contains(QLatin1Char('.'))) {
        throw EInvalidGraphicFormat("Unknown picture file extension (." + extension + ")");
    }
    return *format;
}

std::unique_ptr<TPicture> ReadResource(const QString& path) {
    const GraphicFileFormat& format = FormatOf(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The path already starts with a colon, so ":/a/b.png" is reported as "qrc:/a/b.png".
        throw EFOpenError("Cannot open file \"qrc" + path.toStdString() + "\". " +
                          file.errorString().toStdString());
    }
    if (file.size() > kMaxPictureFileBytes) {
        throw EPictureTooLarge("Picture file too large (" + std::to_string(file.size()) + " bytes)");
    }
    std::vector<uint8_t> bytes;
    // A failed allocation is rethrown as the platform's own error, the family callers expect.
    try {
        bytes.resize(static_cast<std::size_t>(file.size()));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    // A short read counts as a failure, so a truncated buffer does not reach the decoder.
    if (file.read(reinterpret_cast<char*>(bytes.data()), file.size()) != file.size()) {
        throw EFOpenError("Cannot open file \"qrc" + path.toStdString() + "\". " +
                          file.errorString().toStdString());
    }
    auto picture = std::make_unique<TPicture>();
    picture->LoadFromStream(format.className, bytes);
    return picture;
}

} // namespace

std::unique_ptr<TPicture> ReadPicture(const QUrl& source) {
    auto picture = std::make_unique<TPicture>();
    // A url without a scheme, such as "pics/a.png", is taken as a plain path.
    if (source.isLocalFile() || source.scheme().isEmpty()) {
        const QString path = source.isLocalFile() ? source.toLocalFile() : source.path();
        picture->LoadFromFile(QFile::encodeName(path).toStdString());
        return picture;
    }
    if (source.scheme() == QLatin1String("qrc")) {
        return ReadResource(ResourcePath(source));
    }
    throw EInvalidGraphicFormat("Cannot read pictures from " + source.scheme().toStdString() +
                                ": urls, only from local files and qrc:");
}

DecodeThread DecodeThreadFor(const QUrl& source) {
    const GraphicFileFormat* format = FindFileFormat(QFileInfo(source.path()).suffix().toStdString());
    // An unknown extension gives a null format and goes to the worker, where reading it then
    // throws the proper error.
    return format && format->className == "TSvgImage" ? DecodeThread::Gui : DecodeThread::Worker;
}

} // namespace swivex
