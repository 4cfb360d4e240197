#pragma once
// The file-open dialog for pictures on Qt: our own file-type list (masks joined by ";", as
// the list shows them), filtering by those masks, and a preview beside the file list.

#include <QImage>
#include <QString>

#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace swivex {

// One entry of the file-type list: the label shown and the masks it matches, ";"-joined.
struct FileTypeEntry {
    std::string label; // e.g. "Bitmaps (*.bmp)"
    std::string masks; // e.g. "*.bmp" or "*.jpg;*.jpeg;*.bmp"
};

// The preview of a file, scaled to fit maxSize; a null image when it cannot be read.
using PreviewFunction = std::function<QImage(const std::string& path, QSize maxSize)>;

struct PictureDialogSetup {
    QString title;
    std::vector<FileTypeEntry> fileTypes; // the first entry is selected at start
    PreviewFunction preview;              // may be empty: no preview pane
    QString initialDirectory;             // empty: the current directory
};

// Shows the dialog modally and returns the chosen file's full path, or nothing when the
// user cancels.
std::optional<std::string> RunPictureFileDialog(QWidget* parent, const PictureDialogSetup& setup);

// The masks of an entry as Qt's wildcard list ("*.jpg;*.jpeg" -> {"*.jpg", "*.jpeg"}).
QStringList SplitMasks(const std::string& masks);

class PictureFileDialog;
// Builds the dialog without running it (tests drive it directly).
std::unique_ptr<PictureFileDialog> MakePictureFileDialog(QWidget* parent,
                                                         const PictureDialogSetup& setup);

} // namespace swivex
