#pragma once
// The accessible interfaces behind accessible_graphic.h: a host surface's (the form's, a
// panel's), whose children are its windowed controls' widgets and its published windowless
// controls in reading order, and one per published windowless control.

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>

#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/surface_control.h"

namespace swivex {

const AccessibleKind* AccessibleKindOf(const TControl& control);

class GraphicAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    GraphicAccessible(SurfaceWidget* host, TControl* control) : host_(host), control_(control) {}

    // The control, while it is still one of its host's children; null after.
    TControl* Control() const;
    AccessibleFacts Facts() const;

    bool isValid() const override { return Control() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return Facts().role; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override { return Facts().maximum; }
    QVariant minimumValue() const override { return Facts().minimum; }
    QVariant minimumStepSize() const override { return Facts().step; }

private:
    QPointer<SurfaceWidget> host_;
    TControl* control_; // compared only, until Control() has found it among the host's
};

class SurfaceAccessible : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(SurfaceWidget* surface);
    ~SurfaceAccessible() override;

    // The interface of a published windowless child, made on first use; null otherwise.
    GraphicAccessible* InterfaceOf(TControl* control);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    TSurfaceControl* Host() const;
    // The children in reading order: top to bottom, then left to right; of controls that
    // lie at one place, the front one first.
    std::vector<QAccessibleInterface*> Children() const;
    void ForgetGone();

    // Ids in Qt's cache, which owns the interfaces: an interface is looked up by its id,
    // never kept by pointer, since the cache may delete it first at the program's end.
    mutable std::unordered_map<const TControl*, QAccessible::Id> graphics_;
};

} // namespace swivex
