#pragma once
// The dialog class behind RunPictureFileDialog; private to the widgets library and its tests.

#include <QFileDialog>

#include "platform/widgets/picture_file_dialog.h"

class QFileSystemModel;
class QLabel;

namespace swivex {

class PictureFileDialog : public QFileDialog {
public:
    PictureFileDialog(QWidget* parent, const PictureDialogSetup& setup);

    // The masks in force now (those of the selected entry).
    QStringList ActiveMasks() const { return activeMasks_; }
    QFileSystemModel* FileModel() const;
    QLabel* PreviewLabel() const { return preview_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UseEntry(int index);
    void UseSelectedEntry();
    void ShowPreview(const QString& path);
    // Widens the detail view's columns to their entries and headers, then the dialog until
    // they and the selected file type show whole (up to the screen's width).
    void FitToContents();
    // How much wider the folder list or the file-type box must be; widens the columns first.
    int MissingWidth();

    std::vector<FileTypeEntry> fileTypes_;
    PreviewFunction previewFunction_;
    QStringList activeMasks_;
    QLabel* preview_ = nullptr;
};

} // namespace swivex
