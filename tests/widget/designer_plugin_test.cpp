// The Designer plugin loads as Qt Designer loads it and describes the widget correctly.
#include <gtest/gtest.h>

#include <QImage>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <memory>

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
    for (const char* name : {"angle", "stretch", "proportional", "center", "uniqueSize", "transparent",
                             "backgroundColor", "picture", "interactive"}) {
        const int index = w->metaObject()->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(w->metaObject()->property(index).isDesignable()) << name;
    }
    EXPECT_TRUE(w->setProperty("angle", 12.5));
    EXPECT_EQ(w->property("angle").toDouble(), 12.5);
}

} // namespace
