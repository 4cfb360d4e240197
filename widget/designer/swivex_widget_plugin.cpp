/*
 * Tells Qt Designer how to offer SwivexWidget: the texts and icon for the widget box, the header
 * for generated code, the XML for a new instance and the creation of live ones on a form. Apart
 * from the initialized flag it keeps no state, so the answers are constants.
 */
#include "widget/designer/swivex_widget_plugin.h"

#include <QIcon>

#include "control/swivex.h"
#include "widget/swivex_widget.h"

SwivexWidgetPlugin::SwivexWidgetPlugin(QObject* parent) : QObject(parent) {}

QString SwivexWidgetPlugin::name() const { return QStringLiteral("SwivexWidget"); }
QString SwivexWidgetPlugin::group() const { return QStringLiteral("Display Widgets"); }
QString SwivexWidgetPlugin::toolTip() const { return QStringLiteral("A picture turned by any angle, exactly"); }

QString SwivexWidgetPlugin::whatsThis() const {
    return QStringLiteral("Shows a picture turned by any angle with nearest-pixel sampling, fitted "
                          "into the widget, with see-through or clipped corners.");
}

QString SwivexWidgetPlugin::includeFile() const { return QStringLiteral("widget/swivex_widget.h"); }
QIcon SwivexWidgetPlugin::icon() const { return QIcon(QStringLiteral(":/swivex/designer/swivex.png")); }
bool SwivexWidgetPlugin::isContainer() const { return false; }
// Only instances made through the plugin get design mode here; code generated by uic constructs
// the widget directly and never passes this way.
QWidget* SwivexWidgetPlugin::createWidget(QWidget* parent) {
    auto* widget = new SwivexWidget(parent);
    widget->setDesignMode(true);
    return widget;
}
bool SwivexWidgetPlugin::isInitialized() const { return initialized_; }
void SwivexWidgetPlugin::initialize(QDesignerFormEditorInterface*) { initialized_ = true; }

// The class here must match name(). arg() replaces both %1 marks in one call, so a new widget
// starts square.
QString SwivexWidgetPlugin::domXml() const {
    return QStringLiteral(R"(<ui language="c++" displayname="SwivexWidget">
 <widget class="SwivexWidget" name="swivexWidget">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>%1</width><height>%1</height></rect>
  </property>
 </widget>
</ui>
)")
        .arg(swivex::TSwivex::kStartSizePixels);
}
