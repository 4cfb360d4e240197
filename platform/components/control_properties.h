#pragma once
// The published properties that TControl offers. A control class publishes TControl's own
// ones (ControlBaseProperties) and picks, in its own declaration order, those the base
// keeps for descendants to publish.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/components/class_info.h"

namespace swivex {

// Tag, Left, Top, Width, Height, Cursor, Hint, HelpType, HelpKeyword, HelpContext.
std::vector<PropertyInfo> ControlBaseProperties();

// The named ones among Align, Anchors, AutoSize, Color, Constraints (its four parts),
// DragCursor, DragKind, DragMode, Enabled, ParentColor, ParentShowHint, PopupMenu,
// ShowHint, Visible and the events OnCanResize ... OnStartDrag, in the order given.
// Throws std::logic_error for a name it does not know.
std::vector<PropertyInfo> ControlProperties(std::initializer_list<std::string_view> names);

const TClassInfo& TControlClassInfo();
const TClassInfo& TWinControlClassInfo();
const TClassInfo& TGraphicControlClassInfo();

} // namespace swivex
