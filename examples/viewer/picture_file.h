#pragma once
// Writing a picture file the way the viewer saves: PNG or JPEG by the name's extension, the
// file replaced only once the whole picture is written.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The writer's format for a file name's extension ("png", "jpeg"); empty for one it does not
// write.
QByteArray SaveFormatOf(const QString& path);

// What a refused extension is told.
QString SaveFormatHint();

struct PictureFileOptions {
    int quality = 92; // JPEG's, 0 to 100
    // The file the picture was read from: its Exif block is carried over, the orientation set
    // to upright (the pixels are upright already). None when empty or when it has no Exif.
    QString original;
    // Told the fraction written (0 to 1) band by band, from the thread that writes; returning
    // false cancels the save.
    std::function<bool(double fractionDone)> progress;
};

// Writes picture (straight alpha) to path in format (one SaveFormatOf gives): PNG keeps alpha,
// JPEG lays the picture on white. Whatever fails, and when progress cancels, a file already
// at path stays as it was. The reason when it fails, else nothing (also when cancelled: the
// caller knows it asked). Safe to call from any thread.
std::optional<QString> WritePictureFile(const QImage& picture, const QString& path, const QByteArray& format,
                                        const PictureFileOptions& options = {});
