#pragma once
// Where the item's pictures come from: a url read into a picture of the kind its extension
// names, on whichever thread may do so.

#include <memory>

#include <QUrl>

#include "platform/pictures/picture.h"

namespace swivex {

// Reads a local file (file: or a plain path) or a Qt resource (qrc:) into a new picture,
// choosing the graphic class by the file name's extension as TPicture::LoadFromFile does.
// Throws the platform's errors with their messages: EInvalidGraphicFormat for an unknown
// extension or a url of another scheme, EFOpenError for a file that cannot be opened,
// EPictureTooLarge for a file beyond kMaxPictureFileBytes (checked before it is read), the
// graphic's own error for bad content. Touches no state shared with other threads except
// the format registry, which is only read.
std::unique_ptr<TPicture> ReadPicture(const QUrl& source);

enum class DecodeThread { Worker, Gui };

// Where a url's picture may be decoded. An SVG drawing keeps a librsvg handle that the GUI
// thread renders whenever the control paints; librsvg with cairo's fonts is not safe from two
// threads at once, so SVG files are parsed on the GUI thread too. Every other kind is plain
// memory and the picture libraries (libjpeg, libpng, giflib, libwebp, Qt's TIFF reader), safe
// on a worker.
DecodeThread DecodeThreadFor(const QUrl& source);

} // namespace swivex
