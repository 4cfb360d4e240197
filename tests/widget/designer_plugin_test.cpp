// The Designer plugin loads as Qt Designer loads it and describes the widget correctly;
// a form with a picture, loaded through the plugin as Designer's preview does, shows it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <memory>

#include "tests/widget/designer_form_pixels.h"

namespace {

TEST(DesignerPlugin, LoadsAndDescribesTheWidget) {
    QPluginLoader loader(QStringLiteral(SWIVEX_DESIGNER_PLUGIN));
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), "SwivexWidget");
    EXPECT_EQ(plugin->includeFile(), "widget/swivex_widget.h");
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_FALSE(plugin->icon().isNull());
    EXPECT_FALSE(plugin->group().isEmpty());
    EXPECT_TRUE(plugin->domXml().contains(R"(class="SwivexWidget")"));
    // Placed at the control's own starting size.
    EXPECT_TRUE(plugin->domXml().contains("<width>105</width><height>105</height>"))
        << plugin->domXml().toStdString();

    plugin->initialize(nullptr);
    EXPECT_TRUE(plugin->isInitialized());
    // The widget made in the plugin is the one whose properties Designer edits.
    QWidget parent;
    QWidget* w = plugin->createWidget(&parent);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->metaObject()->className(), "SwivexWidget");
    // Framed, so that an empty one can be seen on the form.
    QImage shown(w->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    w->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    for (const char* name : {"angle", "stretch", "proportional", "center", "uniqueSize", "transparent", "smooth",
                             "backgroundColor", "pixmap", "interactive"}) {
        const int index = w->metaObject()->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(w->metaObject()->property(index).isDesignable()) << name;
    }
    // Designer has no editor for a QImage: the picture is chosen as the pixmap there.
    const int picture = w->metaObject()->indexOfProperty("picture");
    ASSERT_GE(picture, 0);
    EXPECT_FALSE(w->metaObject()->property(picture).isDesignable());
    EXPECT_TRUE(w->setProperty("angle", 12.5));
    EXPECT_EQ(w->property("angle").toDouble(), 12.5);
}

TEST(DesignerPlugin, AFormLoadedThroughItShowsItsPixmapTurned) {
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QFileInfo(QStringLiteral(SWIVEX_DESIGNER_PLUGIN)).absolutePath());
    ASSERT_TRUE(loader.availableWidgets().contains(QStringLiteral("SwivexWidget")));
    QFile file(QStringLiteral(SWIVEX_FORMS_DIR "/swivex_pixmap_form.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<QWidget> form(loader.load(&file));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
    auto* w = form->findChild<QWidget*>(QStringLiteral("swivex"));
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->metaObject()->className(), "SwivexWidget");
    // Made by the plugin, so framed as on Designer's form.
    swivex::test::ExpectTheFormsPixmapShownTurned(*w, swivex::test::Designing::Yes);
}

} // namespace
