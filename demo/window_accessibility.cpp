/*
 * Gives a rotating picture its accessible description and turns arrow keys into degrees. The
 * registration fills one AccessibleKind with two callbacks that capture nothing, one reading a
 * control's facts and one setting its angle, and hands it over under the TSwivex class info. The
 * key function is separate and keeps no state.
 */
#include "demo/window_accessibility.h"

#include <QString>

#include <limits>

#include "control/swivex.h"
#include "demo/angle_text.h"
#include "platform/application/format_settings.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/accessible_graphic.h"

namespace swivex {

void RegisterPictureAccessibility() {
    AccessibleKind kind;
    kind.describe = [](const TControl& control) {
        // The cast is unchecked: it relies on this kind being registered for TSwivexClassInfo()
        // below.
        const auto& picture = static_cast<const TSwivex&>(control);
        AccessibleFacts facts;
        facts.role = QAccessible::Graphic;
        facts.name = QString::fromStdString(picture.AccessibleName());
        if (facts.name.isEmpty()) facts.name = QStringLiteral("Picture");
        const QString angle = QString::fromStdString(FormatAngleReadout(picture.Angle(), DecimalSeparator()));
        facts.description = picture.Picture().Graphic()
                                ? QStringLiteral("%1 × %2 pixels, turned by %3")
                                      .arg(picture.Picture().Width())
                                      .arg(picture.Picture().Height())
                                      .arg(angle)
                                : QStringLiteral("No picture");
        // The angle as the control keeps it: a drag may carry it past 360.
        facts.value = static_cast<double>(picture.Angle());
        // lowest() is the most negative double, whereas min() would be the smallest positive one;
        // an angle of 725 or -400 thus stays within the bounds.
        facts.minimum = std::numeric_limits<double>::lowest();
        facts.maximum = std::numeric_limits<double>::max();
        facts.step = 1;
        facts.keyboardTarget = picture.Enabled();
        return facts;
    };
    // As a drag ends: the angle set, the picture rebuilt and OnRotation fired, so the
    // read-out and the needle follow.
    kind.setValue = [](TControl& control, double degrees) { static_cast<TSwivex&>(control).SetAngle(degrees); };
    RegisterAccessibleKind(TSwivexClassInfo(), std::move(kind));
}

int PictureAreaKeyDegrees(int key, Qt::KeyboardModifiers modifiers) {
    // Just the Shift bit is tested, so Ctrl+Left still gives 1, while Shift+Down gives -10.
    const int step = modifiers & Qt::ShiftModifier ? 10 : 1;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: return step;
    case Qt::Key_Right:
    case Qt::Key_Down: return -step;
    default: return 0;
    }
}

} // namespace swivex
