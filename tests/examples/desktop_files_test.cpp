// The viewer's desktop entry and metainfo, as the build made them: every picture kind the
// widget reads is offered to the desktop by its MIME type, in both.
#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>

#include "widget/swivex_widget.h"

namespace swivex::test {
namespace {

QString Read(const char* path) {
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

TEST(ViewerDesktopFiles, OfferEveryKindTheViewerReads) {
    const QString entry = Read(SWIVEX_VIEWER_DESKTOP);
    const QString metainfo = Read(SWIVEX_VIEWER_METAINFO);
    const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("^MimeType=(.*);$"),
                                                            QRegularExpression::MultilineOption)
                                             .match(entry);
    ASSERT_TRUE(line.hasMatch()) << entry.toStdString();
    const QStringList offered = line.captured(1).split(u';');
    const QMimeDatabase database;
    const QStringList suffixes = SwivexWidget::pictureFileSuffixes();
    ASSERT_GE(suffixes.size(), 10);
    for (const QString& suffix : suffixes) {
        const QMimeType type = database.mimeTypeForFile(QStringLiteral("picture.") + suffix, QMimeDatabase::MatchExtension);
        SCOPED_TRACE(suffix.toStdString() + " is " + type.name().toStdString());
        if (type.isDefault()) {
            // A suffix the database does not name (.jfif in Debian 12's) has no type of its
            // own to offer; the desktop knows such a file by its content (image/jpeg).
            continue;
        }
        EXPECT_TRUE(offered.contains(type.name()));
        EXPECT_TRUE(metainfo.contains(QStringLiteral("<mediatype>%1</mediatype>").arg(type.name())));
    }
    QStringList once = offered;
    EXPECT_EQ(once.removeDuplicates(), 0);
}

} // namespace
} // namespace swivex::test
