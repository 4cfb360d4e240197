/*
 * Lets screen readers describe the item and turn it. PublishItemAccessibility registers Factory
 * with Qt, gives the item a role and connects its signals to accessibility events. When a reader
 * asks about the item, Qt calls Factory for a SwivexItemAccessible, which keeps no state of its
 * own and reads the item afresh at each question. The events therefore only need to say what
 * changed, and the reader asks for the new value or text.
 */
#include "qml/swivex_item_accessible.h"

#include <QAccessibleObject>
#include <QAccessibleValueInterface>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>

#include <limits>

#include "control/swivex.h"
#include "platform/pictures/picture.h"
#include "qml/swivex_item.h"
#include "qml/swivex_item_p.h"

// Presents one item as a graphic without children whose value is its angle. Qt's accessibility
// cache owns the object once Factory returns it.
class SwivexItemAccessible : public QAccessibleObject, public QAccessibleValueInterface {
public:
    explicit SwivexItemAccessible(SwivexItem* item) : QAccessibleObject(item) {}

    QAccessibleInterface* parent() const override {
        // The nearest ancestor in Qt Quick's tree, or the window for an item at the top.
        QQuickItem* contentItem = Item()->window() ? Item()->window()->contentItem() : nullptr;
        // Ancestors without an accessible interface are passed over. The walk ends at the content
        // item, which the window stands for, or at an item without a parent; the window's
        // interface is then the answer, or null without a window.
        for (QQuickItem* up = Item()->parentItem(); up && up != contentItem; up = up->parentItem()) {
            if (!up->parentItem()) break;
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(up)) return iface;
        }
        return Item()->window() ? QAccessible::queryAccessibleInterface(Item()->window()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QWindow* window() const override { return Item()->window(); }

    // Text given in QML wins over the built texts. Otherwise "qrc:/pics/cat.png" is named
    // "cat.png", and a 640 by 480 picture at 30 degrees is described as "640 × 480 pixels, turned
    // by 30.0°".
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            const QString given = Attached("name");
            return given.isEmpty() ? QFileInfo(Item()->source().path()).fileName() : given;
        }
        case QAccessible::Description: {
            const QString given = Attached("description");
            if (!given.isEmpty()) return given;
            // Reads the item's private parts_, which is why SwivexItem declares this class a
            // friend.
            const swivex::TPicture& picture = Item()->parts_->Swivex().Picture();
            if (!picture.Graphic()) return QStringLiteral("No picture");
            return QStringLiteral("%1 × %2 pixels, turned by %3°")
                .arg(picture.Width())
                .arg(picture.Height())
                .arg(Item()->angle(), 0, 'f', 1);
        }
        case QAccessible::Value: return QString::number(Item()->angle(), 'f', 1);
        default: return {};
        }
    }
    QRect rect() const override {
        if (!Item()->window()) return {};
        // Readers expect screen coordinates, so the rectangle goes from item to scene to screen.
        // For an item rotated or scaled in QML this is the upright rectangle around it.
        const QRectF scene = Item()->mapRectToScene(QRectF(0, 0, Item()->width(), Item()->height()));
        return QRect(Item()->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !Item()->isVisible();
        state.disabled = !Item()->isEnabled();
        // Focusable and readOnly both follow interactive, matching setCurrentValue, which ignores
        // a reader while the item is not interactive.
        state.focusable = Item()->interactive();
        state.focused = Item()->hasActiveFocus();
        state.readOnly = !Item()->interactive();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the value interface is the second base and lies at another address
        // than the object itself, so returning this as a void pointer would make Qt call through
        // the wrong base.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }

    QVariant currentValue() const override { return static_cast<double>(Item()->angle()); }
    // A reader turns the picture only where the user may: while the item is interactive.
    void setCurrentValue(const QVariant& value) override {
        if (Item()->interactive() && value.canConvert<double>()) Item()->setAngle(value.toDouble());
    }
    // Angles are not wrapped to one turn (725 stays 725), so the range is that of a double. The
    // lower end needs lowest(), because min() is the smallest positive value.
    QVariant maximumValue() const override { return std::numeric_limits<double>::max(); }
    QVariant minimumValue() const override { return std::numeric_limits<double>::lowest(); }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // The static cast holds because the constructor accepts nothing but a SwivexItem. object()
    // becomes null once the item is destroyed, which Qt checks through isValid().
    SwivexItem* Item() const { return static_cast<SwivexItem*>(object()); }
    // What the program's QML says through the Accessible attached properties.
    QString Attached(const char* name) const {
        // The name "Accessible" is resolved through the imports of the item's QML context. When it
        // cannot be resolved, the property is invalid and the empty result makes text() use its
        // fallback.
        QQmlProperty property(object(), QStringLiteral("Accessible.") + QLatin1String(name), qmlContext(object()));
        return property.isValid() ? property.read().toString() : QString();
    }
};

namespace swivex {
namespace {

// Qt tries an object's class name and then those of its base classes, so types derived from
// SwivexItem in QML match too. Null leaves other objects to other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("SwivexItem")) return nullptr;
    auto* item = qobject_cast<SwivexItem*>(object);
    return item ? new SwivexItemAccessible(item) : nullptr;
}

} // namespace

// To be called once per item, since a second call would connect the signals again and double the
// events. The static initialiser limits the factory's installation to the first item of the
// process.
void PublishItemAccessibility(SwivexItem& item) {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    // Qt Quick lists an item only once it has Accessible properties; a program that gave the
    // item its own role keeps it.
    QQmlProperty role(&item, QStringLiteral("Accessible.role"), qmlContext(&item));
    // A role other than NoRole was set by the program and is left as it is.
    if (role.isValid() && role.read().toInt() == QAccessible::NoRole) role.write(QAccessible::Graphic);

    // The item is both sender and context, so the connections end with it and the captured
    // reference is not used afterwards.
    QObject::connect(&item, &SwivexItem::angleChanged, &item, [&item] {
        QAccessibleValueChangeEvent event(&item, static_cast<double>(item.angle()));
        QAccessible::updateAccessibility(&event);
    });
    // The built description contains the picture's size and angle, both of which can differ after
    // a rebuild.
    QObject::connect(&item, &SwivexItem::rotated, &item, [&item] {
        QAccessibleEvent description(&item, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    });
    // The name falls back to the file name, so a new source can change it.
    QObject::connect(&item, &SwivexItem::sourceChanged, &item, [&item] {
        QAccessibleEvent name(&item, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    });
}

} // namespace swivex
