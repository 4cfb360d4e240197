#pragma once
// What assistive technology (a screen reader, through Qt's accessibility and AT-SPI) learns
// of the windowless controls a panel or form paints: each published control becomes a
// child of its host widget's accessible interface, with a role, a name, a description and,
// for one that shows a number (a turned picture's angle, a dial), that number, which a
// screen reader may set.

#include <QAccessible>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace swivex {

struct TClassInfo;
class TControl;
class TGraphicControl;

struct AccessibleFacts {
    // QAccessible::NoRole: the control is not published (a spacer, a blank paint box).
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    // The number the control shows, with its range and the step a reader's "increase"
    // takes; nothing for a control without one.
    std::optional<double> value;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    // Whether the control takes the keys while its host has the focus.
    bool keyboardTarget = false;
};

// How every control of a class describes itself, and what setting its value does (null:
// the value is read-only).
struct AccessibleKind {
    std::function<AccessibleFacts(const TControl&)> describe;
    std::function<void(TControl&, double)> setValue;
};

// Gives the controls of info's class (and of classes derived from it that have no kind of
// their own) their description. The platform's own windowless controls have theirs: a
// label is static text with its caption, an image a graphic with its picture's size, a
// bevel a separator (a spacer nothing), a shape a graphic; a paint box publishes what its
// owner says (TPaintBox::Accessibility).
void RegisterAccessibleKind(const TClassInfo& info, AccessibleKind kind);
// The facts of control by its class's kind (NoRole when its class has none).
AccessibleFacts AccessibleFactsOf(const TControl& control);

// Names a windowless control for assistive technology (a picture by its file), and tells
// a listening reader.
void SetAccessibleName(TGraphicControl& control, std::string name);
// Tell a listening reader that control's value, or its name, has changed. Cheap when no
// assistive technology listens.
void NotifyAccessibleValueChanged(TControl& control);
void NotifyAccessibleNameChanged(TControl& control);

// A caption as a reader should say it: without the accelerator marks ("&Open" is "Open",
// "&&" one "&"), and a wrapped caption on one line.
QString AccessibleCaption(const QString& caption);

// Makes Qt ask us for the accessible interface of every host surface (once per program).
void InstallSurfaceAccessibility();

} // namespace swivex
