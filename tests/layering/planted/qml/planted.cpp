// The Qt Quick item reaching across into the widget: the layering check must refuse it.
#include "qml/swivex_item.h"
#include "widget/swivex_widget.h"
