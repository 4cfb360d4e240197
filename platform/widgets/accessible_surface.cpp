/*
 * Answers accessibility queries about a host widget and the windowless controls painted on it by
 * looking at the live controls each time, not at stored copies. The surface's interface builds its
 * child list on demand, taking windowed controls' interfaces from Qt and making one for each
 * published windowless control when first needed. Such an interface may outlive its control, so
 * each query first searches for the control among the host's current children and gives an empty
 * or invalid answer when it is gone. Qt's cache owns these interfaces; the surface keeps their
 * ids, drops those of vanished controls before each lookup and deletes the rest with itself.
 */
#include "platform/widgets/accessible_surface_p.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/components/graphic_control.h"
#include "platform/widgets/handled_call.h"

namespace swivex {

// control_ may point to a destroyed control, so it is compared by address and handed out only once
// the host's list contains it. host_ is a QPointer and turns null by itself when the widget is
// destroyed.
TControl* GraphicAccessible::Control() const {
    if (!host_ || !host_->Owner()) return nullptr;
    const TSurfaceControl& host = *host_->Owner();
    for (int i = 0; i < host.ControlCount(); ++i) {
        if (host.Controls(i) == control_) return control_;
    }
    return nullptr;
}

AccessibleFacts GraphicAccessible::Facts() const {
    const TControl* control = Control();
    return control ? AccessibleFactsOf(*control) : AccessibleFacts{};
}

QWindow* GraphicAccessible::window() const {
    return host_ && host_->window() ? host_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* GraphicAccessible::parent() const {
    return host_ ? QAccessible::queryAccessibleInterface(host_.data()) : nullptr;
}

QString GraphicAccessible::text(QAccessible::Text t) const {
    const AccessibleFacts facts = Facts();
    switch (t) {
    case QAccessible::Name: return facts.name;
    case QAccessible::Description: return facts.description;
    // One decimal place: a value of 90 is read as "90.0".
    case QAccessible::Value: return facts.value ? QString::number(*facts.value, 'f', 1) : QString();
    default: return {};
    }
}

QRect GraphicAccessible::rect() const {
    const TControl* control = Control();
    if (!control) return {};
    // Control() returned non-null, which implies that host_ is set. The control's position is
    // relative to the host widget, whereas Qt wants screen coordinates here.
    return {host_->mapToGlobal(QPoint(control->Left(), control->Top())), QSize(control->Width(), control->Height())};
}

QAccessible::State GraphicAccessible::state() const {
    QAccessible::State state;
    const TControl* control = Control();
    if (!control) {
        state.invalid = true;
        return state;
    }
    state.invisible = !control->Visible() || !host_->isVisible();
    state.disabled = !control->Enabled();
    const AccessibleFacts facts = Facts();
    // A value can come only from a kind's describe function, so AccessibleKindOf cannot return
    // null once facts.value is set. The order of the two operands matters for that reason.
    state.readOnly = facts.value && !AccessibleKindOf(*control)->setValue;
    state.focusable = facts.keyboardTarget;
    state.focused = facts.keyboardTarget && host_->hasFocus();
    return state;
}

void* GraphicAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast is needed because the result travels as void*: with two base classes, the value
    // interface lies at another address than the object's first base. Without a value the answer
    // is null, and Qt treats the control as having no value.
    if (type == QAccessible::ValueInterface && Facts().value) return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
}

QVariant GraphicAccessible::currentValue() const {
    const AccessibleFacts facts = Facts();
    return facts.value ? QVariant(*facts.value) : QVariant();
}

void GraphicAccessible::setCurrentValue(const QVariant& value) {
    TControl* control = Control();
    if (!control || !value.canConvert<double>()) return;
    const AccessibleKind* kind = AccessibleKindOf(*control);
    // Called from a reader's request inside Qt's event loop, which no error may reach.
    if (kind && kind->setValue) CallHandled([&] { kind->setValue(*control, value.toDouble()); });
}

SurfaceAccessible::SurfaceAccessible(SurfaceWidget* surface)
    : QAccessibleWidget(surface, surface->isWindow() ? QAccessible::Window : QAccessible::Pane) {}

// The windowless controls' interfaces hang on this surface alone, so they leave Qt's cache
// together with it.
SurfaceAccessible::~SurfaceAccessible() {
    for (const auto& [control, id] : graphics_) QAccessible::deleteAccessibleInterface(id);
}

TSurfaceControl* SurfaceAccessible::Host() const {
    auto* surface = static_cast<SurfaceWidget*>(widget());
    return surface ? surface->Owner() : nullptr;
}

GraphicAccessible* SurfaceAccessible::InterfaceOf(TControl* control) {
    // Must come before the lookup: it erases entries whose interface Qt has already deleted, so
    // the id found below still leads to a live interface.
    ForgetGone();
    const AccessibleFacts facts = AccessibleFactsOf(*control);
    // A control that turns to NoRole is no longer handed out, but its entry stays while it is a
    // child of the host. When it gets a role again, it returns with the same interface.
    if (facts.role == QAccessible::NoRole || !dynamic_cast<TGraphicControl*>(control)) return nullptr;
    auto found = graphics_.find(control);
    if (found != graphics_.end()) {
        return static_cast<GraphicAccessible*>(QAccessible::accessibleInterface(found->second));
    }
    auto* iface = new GraphicAccessible(static_cast<SurfaceWidget*>(widget()), control);
    // Registering passes ownership to Qt's cache; from here on the id is the way back to the
    // interface.
    graphics_[control] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

void SurfaceAccessible::ForgetGone() {
    TSurfaceControl* host = Host();
    for (auto it = graphics_.begin(); it != graphics_.end();) {
        auto* iface = static_cast<GraphicAccessible*>(QAccessible::accessibleInterface(it->second));
        // With the host gone every entry is dropped. Otherwise an entry survives only if Qt still
        // has the interface and its control is still a child of the host.
        if (host && iface && iface->Control()) {
            ++it;
            continue;
        }
        if (iface) QAccessible::deleteAccessibleInterface(it->second);
        it = graphics_.erase(it);
    }
}

std::vector<QAccessibleInterface*> SurfaceAccessible::Children() const {
    struct Entry {
        const TControl* control;
        QAccessibleInterface* iface;
    };
    std::vector<Entry> entries;
    TSurfaceControl* host = Host();
    if (!host) return {};
    // InterfaceOf may add to or prune graphics_, which this const query allows because the map is
    // just a cache.
    auto* self = const_cast<SurfaceAccessible*>(this);
    // From the front of the stacking order, so that the stable sort keeps the front one first.
    for (int i = host->ControlCount() - 1; i >= 0; --i) {
        TControl* control = host->Controls(i);
        QAccessibleInterface* iface = nullptr;
        if (auto* windowed = dynamic_cast<TWidgetControl*>(control)) {
            // A windowed control that has no widget yet is left out. Hidden controls are kept in
            // the list and report themselves as invisible through their state.
            if (windowed->Widget()) iface = QAccessible::queryAccessibleInterface(windowed->Widget());
        } else {
            iface = self->InterfaceOf(control);
        }
        if (iface) entries.push_back({control, iface});
    }
    // Tops are compared exactly: a control at top 10, left 50 comes before one at top 11, left 0,
    // although they look like one row.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.control->Top() != b.control->Top() ? a.control->Top() < b.control->Top()
                                                    : a.control->Left() < b.control->Left();
    });
    std::vector<QAccessibleInterface*> children;
    for (const Entry& entry : entries) children.push_back(entry.iface);
    return children;
}

int SurfaceAccessible::childCount() const { return static_cast<int>(Children().size()); }

QAccessibleInterface* SurfaceAccessible::child(int index) const {
    // The list is rebuilt for each call, so an index from indexOfChild or childCount holds only
    // until controls are added, removed, moved or change their role.
    const std::vector<QAccessibleInterface*> children = Children();
    return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

int SurfaceAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const std::vector<QAccessibleInterface*> children = Children();
    auto found = std::find(children.begin(), children.end(), child);
    return found == children.end() ? -1 : static_cast<int>(found - children.begin());
}

QAccessibleInterface* SurfaceAccessible::childAt(int x, int y) const {
    TSurfaceControl* host = Host();
    if (!host) return nullptr;
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    // The front control under the point, as the mouse finds it.
    for (int i = host->ControlCount() - 1; i >= 0; --i) {
        TControl* control = host->Controls(i);
        const TRect bounds = control->BoundsRect();
        // Right and bottom edges are exclusive: with Left 10 and Right 30, x from 10 to 29 hits,
        // so controls that touch do not both claim a point.
        if (!control->Visible() || at.x() < bounds.Left || at.x() >= bounds.Right || at.y() < bounds.Top ||
            at.y() >= bounds.Bottom) {
            continue;
        }
        if (auto* windowed = dynamic_cast<TWidgetControl*>(control)) {
            if (windowed->Widget()) return QAccessible::queryAccessibleInterface(windowed->Widget());
        } else if (QAccessibleInterface* iface = const_cast<SurfaceAccessible*>(this)->InterfaceOf(control)) {
            return iface;
        }
    }
    return nullptr;
}

QAccessibleInterface* SurfaceAccessible::focusChild() const {
    if (widget()->hasFocus()) {
        // The picture the keys turn stands for the focused surface.
        for (QAccessibleInterface* iface : Children()) {
            // A null object() marks the windowless children, since GraphicAccessible has no
            // QObject; widgets among the children are left to the base class below.
            if (!iface->object() && iface->state().focused) return iface;
        }
    }
    return QAccessibleWidget::focusChild();
}

namespace {
QAccessibleInterface* SurfaceFactory(const QString&, QObject* object) {
    auto* surface = dynamic_cast<SurfaceWidget*>(object);
    // Returning null lets Qt try its other factories for the object.
    return surface && surface->Owner() ? new SurfaceAccessible(surface) : nullptr;
}
} // namespace

void InstallSurfaceAccessibility() {
    // The static's initialiser runs once, so calling this again does not install the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(SurfaceFactory);
        return true;
    }();
    (void)installed;
}

} // namespace swivex
