#pragma once
// The control reaching up into the Qt Quick item: the layering check must refuse it.
#include "qml/swivex_item.h"
