/*
 * Hands the class descriptions of these controls to RegisterClass one after another, as pointers
 * into a fixed list; a further control class joins by adding the address of its info function's
 * result there.
 */
#include "platform/widgets/register_widgets.h"

#include "platform/widgets/button.h"
#include "platform/widgets/check_box.h"
#include "platform/widgets/form.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/shapes.h"
#include "platform/widgets/timer.h"

namespace swivex {

void RegisterWidgetClasses() {
    for (const TClassInfo* info : {&TFormClassInfo(), &TPanelClassInfo(), &TCheckBoxClassInfo(), &TButtonClassInfo(),
                                   &TLabelClassInfo(), &TBevelClassInfo(), &TShapeClassInfo(), &TPaintBoxClassInfo(),
                                   &TTimerClassInfo()}) {
        RegisterClass(*info);
    }
}

} // namespace swivex
