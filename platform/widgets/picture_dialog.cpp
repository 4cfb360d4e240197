/*
 * Asks for a picture file and keeps the chosen path. Execute hands the question to the installed
 * runner or, when there is none, fills a setup from the registered picture formats and runs the Qt
 * dialog with PreviewOf as its preview. Both ways answer with a path or with nothing.
 */
#include "platform/widgets/picture_dialog.h"

#include <QApplication>
#include <QImage>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/file_types.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/picture_file_dialog.h"
#include "platform/widgets/published.h"

namespace swivex {
namespace {

TOpenPictureDialog::Runner& InstalledRunner() {
    // One runner serves every dialog in the process. It starts as an empty std::function, which
    // tests false and so sends Execute to the real dialog.
    static TOpenPictureDialog::Runner runner;
    return runner;
}

// The file read by the platform's picture container and drawn on white, scaled to fit.
QImage PreviewOf(const std::string& path, QSize box) {
    try {
        TPicture picture;
        picture.LoadFromFile(path);
        const TGraphic* graphic = picture.Graphic();
        // A null image tells the file dialog to show its "(None)" text.
        if (graphic == nullptr || graphic->Empty()) return {};
        const int64_t w = graphic->Width(), h = graphic->Height();
        // The limit of 1.0 keeps small pictures at their own size. In a box of 160 by 160, a
        // picture of 640 by 320 gets min(1, 0.25, 0.5) = 0.25 and becomes 160 by 80.
        const double scale = std::min({1.0, double(box.width()) / double(w), double(box.height()) / double(h)});
        // Very long or flat pictures keep at least one pixel: 1600 by 4 at scale 0.1 would have
        // height 0.4, cut to 0, and gets 1.
        const int32_t pw = std::max<int32_t>(1, int32_t(double(w) * scale));
        const int32_t ph = std::max<int32_t>(1, int32_t(double(h) * scale));
        TBitmap bitmap;
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.SetSize(pw, ph);
        bitmap.Canvas().StretchDraw({0, 0, pw, ph}, *graphic);
        return bitmap.ToQImage();
    } catch (const std::exception&) {
        return {}; // a file that cannot be read shows no preview; opening it tells why
    }
}

std::optional<std::string> RunRealDialog(const TOpenPictureDialog& dialog) {
    PictureDialogSetup setup;
    setup.title = QString::fromStdString(dialog.Title().empty() ? std::string("Open") : dialog.Title());
    // The order matters, as PictureFileDialog selects the first entry at the start.
    for (const PictureFileType& type : BuildPictureFileTypes(GraphicFileFormats())) {
        setup.fileTypes.push_back({type.label, type.masks});
    }
    setup.preview = PreviewOf;
    setup.initialDirectory = QString::fromStdString(dialog.InitialDir());
    return RunPictureFileDialog(QApplication::activeWindow(), setup);
}

} // namespace

TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TComponent(owner) {}

void TOpenPictureDialog::SetRunner(Runner runner) { InstalledRunner() = std::move(runner); }

bool TOpenPictureDialog::Execute() {
    const std::optional<std::string> chosen = InstalledRunner() ? InstalledRunner()(*this) : RunRealDialog(*this);
    // On cancel fileName_ keeps its earlier value.
    if (!chosen) return false;
    fileName_ = *chosen;
    return true;
}

const TClassInfo& TOpenPictureDialogClassInfo() {
    static const TClassInfo info = [] {
        using C = TOpenPictureDialog;
        TClassInfo i;
        i.name = "TOpenPictureDialog";
        i.parent = &TComponentClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TOpenPictureDialog(owner); };
        auto& p = i.properties;
        p.push_back(StringProperty<C>("FileName", &C::FileName, &C::SetFileName, "TFileName"));
        p.push_back(StringProperty<C>("Title", &C::Title, &C::SetTitle));
        // Where a designer showed the dialog: read and ignored.
        p.push_back(IgnoredProperty("Left", PropertyKind::Integer, "Integer"));
        p.push_back(IgnoredProperty("Top", PropertyKind::Integer, "Integer"));
        return i;
    }();
    return info;
}

const TClassInfo& TOpenPictureDialog::ClassInfo() const { return TOpenPictureDialogClassInfo(); }

} // namespace swivex
