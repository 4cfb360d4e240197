/*
 * Turns a windowless control into the facts a screen reader is told, and tells the reader when
 * they change. A table keyed by class info holds the describing function of each registered class;
 * a lookup climbs from the control's own class through its parents, while a paint box carries its
 * description itself. Notifications go the other way: from the control to its host surface's
 * interface, which finds or makes the control's own one, and then to Qt as an event. Change the
 * control first and notify afterwards, because facts are computed when they are asked for.
 */
#include "platform/widgets/accessible_graphic.h"

#include <QAccessibleValueChangeEvent>

#include <unordered_map>

#include "platform/components/class_info.h"
#include "platform/components/graphic_control.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/accessible_surface_p.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/shapes.h"

namespace swivex {
namespace {

QString NameOf(const TControl& control) {
    const auto* graphic = dynamic_cast<const TGraphicControl*>(&control);
    return graphic ? QString::fromStdString(graphic->AccessibleName()) : QString();
}

QString PictureSize(int32_t width, int32_t height) {
    return QStringLiteral("%1 × %2 pixels").arg(width).arg(height);
}

AccessibleFacts DescribeLabel(const TControl& control) {
    // The downcast relies on the Kinds table: this function is entered there under the label's
    // class info, so the lookup reaches it for a label or a class derived from it. The other
    // Describe functions rely on the same rule.
    const auto& label = static_cast<const TLabel&>(control);
    const QString caption = QString::fromStdString(label.Caption());
    AccessibleFacts facts;
    facts.role = QAccessible::StaticText;
    facts.name = label.ShowAccelChar() ? AccessibleCaption(caption) : caption;
    return facts;
}

AccessibleFacts DescribeImage(const TControl& control) {
    const auto& image = static_cast<const TImage&>(control);
    AccessibleFacts facts;
    facts.role = QAccessible::Graphic;
    facts.name = NameOf(control);
    facts.description = image.Picture().Graphic() ? PictureSize(image.Picture().Width(), image.Picture().Height())
                                                   : QStringLiteral("No picture");
    return facts;
}

AccessibleFacts DescribeBevel(const TControl& control) {
    AccessibleFacts facts;
    // A spacer only keeps room; the other shapes draw a line or a box between controls.
    if (static_cast<const TBevel&>(control).Shape() != bsSpacer) facts.role = QAccessible::Separator;
    facts.name = NameOf(control);
    return facts;
}

AccessibleFacts DescribeShape(const TControl& control) {
    static const char* const kFigures[] = {"Rectangle", "Square", "Rounded rectangle", "Rounded square",
                                           "Ellipse", "Circle"};
    AccessibleFacts facts;
    facts.role = QAccessible::Graphic;
    facts.name = NameOf(control);
    // The shape's enum value is the index into kFigures, so the table must keep the enum's order
    // and grow with it. A name given by the program takes precedence over the figure's.
    if (facts.name.isEmpty()) facts.name = QString::fromLatin1(kFigures[static_cast<const TShape&>(control).Shape()]);
    return facts;
}

// A local static is built on first use, so a RegisterAccessibleKind call during static
// initialisation already finds the table. Later insertions do not move an unordered_map's
// elements, so pointers handed out by AccessibleKindOf stay valid.
std::unordered_map<const TClassInfo*, AccessibleKind>& Kinds() {
    static std::unordered_map<const TClassInfo*, AccessibleKind> kinds = {
        {&TLabelClassInfo(), {DescribeLabel, {}}},
        {&TImageClassInfo(), {DescribeImage, {}}},
        {&TBevelClassInfo(), {DescribeBevel, {}}},
        {&TShapeClassInfo(), {DescribeShape, {}}},
    };
    return kinds;
}

GraphicAccessible* PublishedInterfaceOf(TControl& control) {
    // Asked first, so that without a listening reader no interface is looked up or created.
    if (!QAccessible::isActive()) return nullptr;
    auto* host = dynamic_cast<TSurfaceControl*>(control.Parent());
    if (!host || !host->Surface()) return nullptr;
    auto* hostInterface = dynamic_cast<SurfaceAccessible*>(QAccessible::queryAccessibleInterface(host->Surface()));
    return hostInterface ? hostInterface->InterfaceOf(&control) : nullptr;
}

} // namespace

const AccessibleKind* AccessibleKindOf(const TControl& control) {
    // What a paint box shows is its owner's to say, box by box.
    if (const auto* box = dynamic_cast<const TPaintBox*>(&control)) return &box->Accessibility;
    // Starts at the control's own class, so the nearest registered ancestor wins over a more
    // distant one.
    for (const TClassInfo* info = &control.ClassInfo(); info; info = info->parent) {
        auto found = Kinds().find(info);
        if (found != Kinds().end()) return &found->second;
    }
    return nullptr;
}

void RegisterAccessibleKind(const TClassInfo& info, AccessibleKind kind) { Kinds()[&info] = std::move(kind); }

AccessibleFacts AccessibleFactsOf(const TControl& control) {
    const AccessibleKind* kind = AccessibleKindOf(control);
    // No kind, or a kind with an empty describe, gives default facts, whose NoRole keeps the
    // control unpublished.
    return kind && kind->describe ? kind->describe(control) : AccessibleFacts{};
}

void SetAccessibleName(TGraphicControl& control, std::string name) {
    // Setting the same name again ends here, so the reader hears no event for it.
    if (name == control.AccessibleName()) return;
    control.SetAccessibleName(std::move(name));
    NotifyAccessibleNameChanged(control);
}

void NotifyAccessibleValueChanged(TControl& control) {
    GraphicAccessible* iface = PublishedInterfaceOf(control);
    // valueInterface() is null for a control whose facts hold no value, so no value event goes out
    // for it.
    if (!iface || !iface->valueInterface()) return;
    QAccessibleValueChangeEvent event(iface, iface->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleNameChanged(TControl& control) {
    GraphicAccessible* iface = PublishedInterfaceOf(control);
    if (!iface) return;
    QAccessibleEvent event(iface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QString AccessibleCaption(const QString& caption) {
    QString said;
    said.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QChar c = caption[i];
        // Takes the character after the mark without reading it as a mark itself: "&&&A" gives "&"
        // from the first pair and "A" from the second, so "&A". A lone mark at the end of the
        // caption is dropped.
        if (c == u'&' && i + 1 < caption.size()) c = caption[++i]; // "&&" is one "&"
        else if (c == u'&') continue;
        said += c == u'\n' ? QChar(u' ') : c;
    }
    return said;
}

} // namespace swivex
