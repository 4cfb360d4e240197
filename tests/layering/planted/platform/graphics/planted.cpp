// Graphics reaching up into the widgets: the layering check must refuse it.
#include "platform/graphics/canvas.h"
#include "platform/widgets/panel.h"
