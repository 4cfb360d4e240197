#pragma once
// TOpenPictureDialog: the file-open dialog for pictures, with the registered formats'
// file-type list ("All" first and selected) and a preview read through TPicture, so every
// format we read previews.

#include <functional>
#include <optional>
#include <string>

#include "platform/components/component.h"

namespace swivex {

class TOpenPictureDialog : public TComponent {
public:
    explicit TOpenPictureDialog(TComponent* owner);
    const TClassInfo& ClassInfo() const override;

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    // The chosen file's full path after Execute returned true.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
    // The folder the dialog starts in; empty: the current folder. Kept in memory only.
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(std::string folder) { initialDir_ = std::move(folder); }

    // Shows the dialog; true with FileName set when the user chose a file, false when the
    // user cancelled.
    bool Execute();

    // What stands in for the user: the chosen path, or nothing for cancel. Tests install one;
    // an empty runner restores the real dialog.
    using Runner = std::function<std::optional<std::string>(const TOpenPictureDialog&)>;
    static void SetRunner(Runner runner);

private:
    std::string title_;
    std::string fileName_;
    std::string initialDir_;
};

const TClassInfo& TOpenPictureDialogClassInfo();

} // namespace swivex
