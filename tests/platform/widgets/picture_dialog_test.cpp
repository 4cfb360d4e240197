// The picture dialog's file-type list filters by our ";"-joined masks, case aside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QScreen>
#include <QTreeView>

#include "platform/widgets/picture_file_dialog_p.h"

namespace swivex {
namespace {

// The tests refer to these entries by position, so their order matters. Entry 0 joins the masks of
// the other six, and its label is the one a new dialog must have selected. The masks are all lower
// case while the fixture's files are not, so a match on "B.JPEG" or "d.Ico" shows that case is
// ignored.
const std::vector<FileTypeEntry> kTypes = {
    {"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"},
    {"JPEG Image File (*.jpg)", "*.jpg"},
    {"JPEG Image File (*.jpeg)", "*.jpeg"},
    {"Bitmaps (*.bmp)", "*.bmp"},
    {"Icons (*.ico)", "*.ico"},
    {"Enhanced Metafiles (*.emf)", "*.emf"},
    {"Metafiles (*.wmf)", "*.wmf"},
};

// Lets the event loop run for a while (the file model reads folders in a thread).
void RunEventsFor(int milliseconds) {
    // processEvents() returns as soon as nothing is pending, even before its 10 ms are over, so
    // the outer loop on the elapsed time is what makes the wait last.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Polls the model until the folder's rows have arrived, in rounds of at least 20 ms. A result is
// accepted from the seventh round on (attempt 6), so that rows left from the filter selected
// before have time to go. A list that stays empty uses up all 50 rounds, about a second, and is
// then returned empty.
QStringList ShownFiles(PictureFileDialog& dialog, const QString& dir) {
    QFileSystemModel* model = dialog.FileModel();
    const QModelIndex parent = model->index(dir);
    QStringList names;
    for (int attempt = 0; attempt < 50; ++attempt) {
        RunEventsFor(20);
        while (model->canFetchMore(parent)) model->fetchMore(parent);
        // Each round starts afresh, so the result is what the model holds last and not a mixture
        // of several states.
        names.clear();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (!model->isDir(index)) names << model->fileName(index);
        }
        if (attempt > 5 && !names.isEmpty()) break;
    }
    // The default sort is case-sensitive and puts capitals first, which is why the expected lists
    // begin with "B.JPEG" and not "a.jpg".
    names.sort();
    return names;
}

// Gives each test a temporary folder of its own, which is removed with its files when the fixture
// is destroyed. Tests may therefore add files without affecting one another.
class PictureDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The last three names must not be shown under any entry: another extension, no extension,
        // and one where ".jpg" is not at the end. One byte of content will do, because the filter
        // goes by the name alone.
        for (const char* name : {"a.jpg", "B.JPEG", "c.bmp", "d.Ico", "e.emf", "f.wmf", "g.txt",
                                 "h", "i.jpg.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
    QTemporaryDir dir;
};

TEST_F(PictureDialogTest, EachEntryShowsTheFilesOfItsMasks) {
    PictureDialogSetup setup{QStringLiteral("Open Picture"), kTypes, {}, dir.path()};
    PictureFileDialog dialog(nullptr, setup);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Picture"));
    EXPECT_EQ(dialog.selectedNameFilter(), QString::fromStdString(kTypes[0].label));

    const struct {
        int entry;
        QStringList shown;
    } cases[] = {
        {0, {"B.JPEG", "a.jpg", "c.bmp", "d.Ico", "e.emf", "f.wmf"}},
        {1, {"a.jpg"}},
        {2, {"B.JPEG"}},
        {3, {"c.bmp"}},
        {4, {"d.Ico"}},
        {5, {"e.emf"}},
        {6, {"f.wmf"}},
    };
    dialog.show();
    EXPECT_EQ(ShownFiles(dialog, dir.path()).join(u' ').toStdString(),
              "B.JPEG a.jpg c.bmp d.Ico e.emf f.wmf")
        << "at start, with \"All\" selected";
    for (const auto& c : cases) {
        // As the user picks it: the combo box's entry, then its activation.
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(c.entry);
        // Setting the index from code does not send activated(), which Qt keeps for a choice by
        // the user, so the test sends it itself.
        emit combo->activated(c.entry);
        EXPECT_EQ(ShownFiles(dialog, dir.path()).join(u' ').toStdString(),
                  c.shown.join(u' ').toStdString())
            << "entry " << c.entry << " masks " << dialog.ActiveMasks().join(u' ').toStdString()
            << " model " << dialog.FileModel()->nameFilters().join(u' ').toStdString();
    }
    // The list keeps the labels in their order.
    QStringList labels;
    for (const auto& t : kTypes) labels << QString::fromStdString(t.label);
    EXPECT_EQ(dialog.nameFilters(), labels);
}

// The dialog's currentChanged signal is sent by hand, so no file has to be selected in the view.
// The preview function notes each path it is asked for, and the count at the end shows that the
// folder never reached it: two calls for three signals.
TEST_F(PictureDialogTest, PreviewShowsWhatThePreviewFunctionReads) {
    QStringList asked;
    PictureDialogSetup setup{QStringLiteral("Open Picture"), kTypes,
                             [&](const std::string& path, QSize size) {
                                 asked << QString::fromStdString(path);
                                 if (path.ends_with("c.bmp")) {
                                     QImage image(size, QImage::Format_RGB32);
                                     image.fill(Qt::red);
                                     return image;
                                 }
                                 // A null image stands for a file that cannot be read; the label
                                 // must then drop the earlier pixmap and show "(None)".
                                 return QImage(); // unreadable
                             },
                             dir.path()};
    PictureFileDialog dialog(nullptr, setup);
    ASSERT_NE(dialog.PreviewLabel(), nullptr);
    emit dialog.currentChanged(dir.filePath(QStringLiteral("c.bmp")));
    EXPECT_FALSE(dialog.PreviewLabel()->pixmap().isNull());
    emit dialog.currentChanged(dir.filePath(QStringLiteral("a.jpg")));
    EXPECT_TRUE(dialog.PreviewLabel()->pixmap().isNull());
    EXPECT_EQ(dialog.PreviewLabel()->text(), QStringLiteral("(None)"));
    emit dialog.currentChanged(dir.path()); // a folder is not previewed
    EXPECT_EQ(asked.size(), 2);
}

// The full list of the registered formats, whose "All" label is the longest line.
const std::vector<FileTypeEntry> kAllTypes = {
    {"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png;*.gif;*.webp;*.tif;*.tiff;*.svg)",
     "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png;*.gif;*.webp;*.tif;*.tiff;*.svg"},
    {"JPEG Image File (*.jpg)", "*.jpg"},       {"JPEG Image File (*.jpeg)", "*.jpeg"},
    {"Bitmaps (*.bmp)", "*.bmp"},               {"Icons (*.ico)", "*.ico"},
    {"Enhanced Metafiles (*.emf)", "*.emf"},    {"Metafiles (*.wmf)", "*.wmf"},
    {"Portable Network Graphics (*.png)", "*.png"}, {"GIF Image (*.gif)", "*.gif"},
    {"WebP Image (*.webp)", "*.webp"},          {"TIFF Image (*.tif)", "*.tif"},
    {"TIFF Image (*.tiff)", "*.tiff"},          {"Scalable Vector Graphics (*.svg)", "*.svg"},
};

// Needs a screen wider than the offscreen platform's 800 pixels: CTest runs it on one of
// 1920 x 1080 (desktop-screen.json).
TEST_F(PictureDialogTest, OpensLargeEnoughForItsColumnsAndTheFileTypeUnabridged) {
    if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1280) {
        GTEST_SKIP() << "the screen is too narrow for the dialog; run through CTest";
    }
    // A long name and sizes from two to six digits give the columns entries of different widths to
    // make room for.
    for (const auto& [name, bytes] : {std::pair{"rocket-with-a-long-name.bmp", 727}, std::pair{"z.svg", 123456},
                                      std::pair{"y.webp", 99}, std::pair{"x.tiff", 5000}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    PictureDialogSetup setup{QStringLiteral("Open Picture"), kAllTypes, [](const std::string&, QSize) { return QImage(); },
                             dir.path()};
    PictureFileDialog dialog(nullptr, setup);
    dialog.show();
    // Called only for its waiting; the names are not needed. The column hints below depend on the
    // rows being there.
    ShownFiles(dialog, dir.path()); // the folder is read
    RunEventsFor(50);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible()) << "the detail view is the one shown";
    const QHeaderView* header = view->header();
    // The file model has four columns: name, size, type and date. The hint is asked for through
    // QAbstractItemView because QTreeView declares its override protected; the virtual call still
    // reaches the tree's version.
    for (int column = 0; column < 4; ++column) {
        // Wide enough for every entry and its header, and all in sight without scrolling.
        const int needed = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column), header->sectionSizeHint(column));
        EXPECT_GE(header->sectionSize(column), needed) << "column " << column;
        // The section's right edge, counted from the visible left edge, must lie within the
        // viewport, so a column pushed out of sight by wide neighbours fails too.
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), view->viewport()->width())
            << "column " << column << " of a dialog " << dialog.width() << " wide";
    }
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    std::printf("dialog opened at %d x %d\n", dialog.width(), dialog.height());
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // The style gives the part of the combo box left for text, without its frame and arrow.
    // Comparing the text with the whole combo box would pass even where the end of the label is
    // cut off.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->currentText()))
        << "the selected file type \"" << combo->currentText().toStdString() << "\" in a dialog " << dialog.width()
        << " wide";
}

} // namespace
} // namespace swivex
