/*
 * Adapts Qt's own file dialog to choose one picture, with file types given as semicolon-separated
 * masks and an optional preview at the side. Qt keeps handling the type list, while UseEntry puts
 * the split masks into the file model each time Qt may have set its own reading of a label.
 * FitToContents widens the dialog until the columns and the selected type can be read. The work
 * depends on finding Qt's inner widgets by type or object name, and each lookup is skipped when it
 * finds nothing.
 */
#include "platform/widgets/picture_file_dialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPixmap>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTreeView>

#include "platform/widgets/picture_file_dialog_p.h"

namespace swivex {
namespace {

constexpr int kPreviewSidePixels = 160;

} // namespace

QStringList SplitMasks(const std::string& masks) {
    // "*.jpg;*.jpeg" gives two masks; empty pieces are dropped, so a trailing semicolon adds none.
    return QString::fromStdString(masks).split(u';', Qt::SkipEmptyParts);
}

PictureFileDialog::PictureFileDialog(QWidget* parent, const PictureDialogSetup& setup)
    : QFileDialog(parent, setup.title), fileTypes_(setup.fileTypes),
      previewFunction_(setup.preview) {
    // Qt's own dialog: the native ones neither take our masks nor host a preview.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (!setup.initialDirectory.isEmpty()) setDirectory(setup.initialDirectory);

    // The labels keep the order of fileTypes_, which lets UseEntry take the combo's index as an
    // index into that list.
    QStringList labels;
    for (const auto& entry : fileTypes_) labels << QString::fromStdString(entry.label);
    setNameFilters(labels);
    // Qt reads the masks inside a label's parentheses as blank-separated, so it would take
    // "*.jpg;*.jpeg" as one pattern; the model gets our split masks after Qt has set its own,
    // whether the user or the program picks the entry.
    if (auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this](int index) { UseEntry(index); }, Qt::QueuedConnection);
        // Picking the entry already shown emits activated but not currentIndexChanged, so both
        // signals are needed. When both arrive, UseEntry just sets the same masks twice.
        connect(combo, &QComboBox::activated, this,
                [this](int index) { UseEntry(index); }, Qt::QueuedConnection);
    }
    if (!labels.isEmpty()) {
        selectNameFilter(labels.front());
        // Called directly because the queued calls wait for the event loop.
        UseEntry(0);
    }

    // ShowPreview uses preview_ and previewFunction_ without a check, so it is connected only
    // here, where both are set.
    if (previewFunction_) {
        preview_ = new QLabel(this);
        preview_->setObjectName(QStringLiteral("picturePreview"));
        preview_->setFixedSize(kPreviewSidePixels, kPreviewSidePixels);
        preview_->setAlignment(Qt::AlignCenter);
        preview_->setFrameShape(QFrame::StyledPanel);
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            // columnCount is one past the last column, so the preview gets a new column at the
            // right.
            grid->addWidget(preview_, 1, grid->columnCount(), 1, 1);
        }
        connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::ShowPreview);
    }
    // A folder's sizes and types are known once it is read, in the model's own thread.
    if (QFileSystemModel* model = FileModel()) {
        connect(model, &QFileSystemModel::directoryLoaded, this, &PictureFileDialog::FitToContents,
                Qt::QueuedConnection);
    }
}

QFileSystemModel* PictureFileDialog::FileModel() const {
    return findChild<QFileSystemModel*>();
}

void PictureFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Showing the dialog lets Qt apply its reading of the selected label again.
    QMetaObject::invokeMethod(this, &PictureFileDialog::UseSelectedEntry, Qt::QueuedConnection);
    FitToContents();
}

// Only ever widens the dialog. If 40 pixels are missing at width 600 and the list gets half of
// each gain, the rounds give 640, 660, 670 and 675.
void PictureFileDialog::FitToContents() {
    // The layout shares a wider dialog between the folder list and the side bar, so a few
    // rounds may be needed.
    for (int round = 0; round < 4; ++round) {
        // Applies the last resize to the children at once, so that MissingWidth measures current
        // sizes.
        if (QLayout* grid = layout()) grid->activate();
        const int missing = MissingWidth();
        if (missing <= 0) return;
        int width = this->width() + missing;
        if (const QScreen* display = screen()) width = std::min(width, display->availableGeometry().width());
        // Also ends the loop when the screen's width leaves no room to grow.
        if (width <= this->width()) return;
        resize(width, height());
    }
}

// Returns the larger of two shortfalls, that of the file list and that of the type box, or 0 when
// both fit. It also widens narrow columns on the way.
int PictureFileDialog::MissingWidth() {
    int missing = 0;
    if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            // QTreeView makes sizeHintForColumn protected; it is public in the base class, hence
            // the cast.
            const int needed = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                        header->sectionSizeHint(column));
            // Columns only grow here, so one the user made wider stays so.
            if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
        }
        // Columns totalling 520 pixels in a viewport of 460 leave 60 missing.
        missing = std::max(missing, header->length() - view->viewport()->width());
    }
    if (auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The edit field leaves out the frame and the arrow, so it is the room the text really
        // has.
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        missing = std::max(missing, combo->fontMetrics().horizontalAdvance(combo->currentText()) - field.width());
    }
    return missing;
}

// Finds the entry by its label text; when no label matches, the current masks stay.
void PictureFileDialog::UseSelectedEntry() {
    const QString selected = selectedNameFilter();
    for (std::size_t i = 0; i < fileTypes_.size(); ++i) {
        if (QString::fromStdString(fileTypes_[i].label) == selected) UseEntry(static_cast<int>(i));
    }
}

void PictureFileDialog::UseEntry(int index) {
    // A combo without a current entry reports -1, which must be caught before the cast to an
    // unsigned type.
    if (index < 0 || static_cast<std::size_t>(index) >= fileTypes_.size()) return;
    activeMasks_ = SplitMasks(fileTypes_[static_cast<std::size_t>(index)].masks);
    if (QFileSystemModel* model = FileModel()) {
        model->setNameFilterDisables(false); // hide what does not match
        model->setNameFilters(activeMasks_);
    }
}

void PictureFileDialog::ShowPreview(const QString& path) {
    QImage image;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        image = previewFunction_(path.toStdString(), preview_->size());
    }
    // An empty path, a folder and a file without a preview all end here. A QLabel holds either
    // text or a pixmap, so setting one replaces the other.
    if (image.isNull()) {
        preview_->setPixmap(QPixmap());
        preview_->setText(tr("(None)"));
    } else {
        preview_->setPixmap(QPixmap::fromImage(image));
    }
}

// The caller owns the dialog, but a Qt parent deletes its children too, so release it before the
// parent goes.
std::unique_ptr<PictureFileDialog> MakePictureFileDialog(QWidget* parent,
                                                         const PictureDialogSetup& setup) {
    return std::make_unique<PictureFileDialog>(parent, setup);
}

std::optional<std::string> RunPictureFileDialog(QWidget* parent, const PictureDialogSetup& setup) {
    PictureFileDialog dialog(parent, setup);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // Anything but exactly one file counts as a cancel.
    if (files.size() != 1) return std::nullopt;
    return QFileInfo(files.front()).absoluteFilePath().toStdString();
}

} // namespace swivex
