#pragma once
// Writing a picture file the way the viewer saves: PNG or JPEG by the name's extension, the
// file replaced only once the whole picture is written.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

// The writer's format for a file name's extension ("png", "jpeg"); empty for one it does not
// write.
QByteArray SaveFormatOf(const QString& path);

// What a refused extension is told.
QString SaveFormatHint();

// Writes picture to path in format (one SaveFormatOf gives). JPEG has no alpha: the picture is
// laid on `behind` first, and written at quality (0 to 100). Whatever fails, a file already at
// path stays as it was. The reason when it fails, else nothing.
std::optional<QString> WritePictureFile(const QImage& picture, const QString& path, const QByteArray& format,
                                        int quality, const QColor& behind);
