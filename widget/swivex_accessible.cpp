/*
 * Gives Qt's accessibility layer an interface for SwivexWidget that reads its answers from the
 * live widget on each query. Installing registers Factory; when Qt asks it about an object, it
 * hooks the widget's change signals to accessibility events and returns the interface. After that,
 * signals push news out while queries and value changes come in through the interface.
 */
#include "widget/swivex_accessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFileInfo>

#include <limits>

#include "widget/swivex_widget.h"

namespace swivex {
namespace {

class SwivexWidgetAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SwivexWidgetAccessible(SwivexWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    // Texts set by the application win over derived ones. Without them, a 640 by 480 picture
    // turned by 12.34 reads "640 × 480 pixels, turned by 12.3°".
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            if (!Widget()->accessibleName().isEmpty()) return Widget()->accessibleName();
            return QFileInfo(Widget()->pictureFile()).fileName();
        case QAccessible::Description:
            if (!Widget()->accessibleDescription().isEmpty()) return Widget()->accessibleDescription();
            if (Widget()->picture().isNull()) return QStringLiteral("No picture");
            return QStringLiteral("%1 × %2 pixels, turned by %3°")
                .arg(Widget()->picture().width())
                .arg(Widget()->picture().height())
                .arg(Widget()->angle(), 0, 'f', 1);
        case QAccessible::Value: return QString::number(Widget()->angle(), 'f', 1);
        default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = !Widget()->interactive();
        return state;
    }

    // The cast to the value base must come before the conversion to void*: with two bases, that
    // subobject's address can differ from this.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return Widget()->angle(); }
    // A reader turns the picture only where the user may: while the widget is interactive.
    void setCurrentValue(const QVariant& value) override {
        if (Widget()->interactive() && value.canConvert<double>()) Widget()->setAngle(value.toDouble());
    }
    // The angle is kept as given, past a turn too.
    QVariant maximumValue() const override { return std::numeric_limits<double>::max(); }
    // lowest() is the most negative double; min() would be the smallest positive one and shut out
    // negative angles.
    QVariant minimumValue() const override { return std::numeric_limits<double>::lowest(); }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // The constructor accepts only a SwivexWidget, so the downcast holds.
    SwivexWidget* Widget() const { return static_cast<SwivexWidget*>(widget()); }
};

// Returning null for other classes lets Qt go on to its other factories. The widget is also the
// context of both connections, so they end with it and the captured pointer is not used
// afterwards.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("SwivexWidget")) return nullptr;
    auto* widget = qobject_cast<SwivexWidget*>(object);
    if (!widget) return nullptr;
    // Told from here, once the interface exists: before, no reader has looked.
    QObject::connect(widget, &SwivexWidget::angleChanged, widget, [widget](double degrees) {
        QAccessibleValueChangeEvent event(widget, degrees);
        QAccessible::updateAccessibility(&event);
    });
    // Both texts can derive from the picture, the name from its file and the description from its
    // size, so both are announced.
    QObject::connect(widget, &SwivexWidget::pictureChanged, widget, [widget] {
        QAccessibleEvent name(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        QAccessibleEvent description(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    });
    return new SwivexWidgetAccessible(widget);
}

} // namespace

void InstallSwivexWidgetAccessibility() {
    // The static's initialiser runs on the first call only, so Factory is registered once however
    // many callers there are.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

} // namespace swivex
