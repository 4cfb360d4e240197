#pragma once
// Reading and writing components as stored descriptions (text, see stored_text.h).
//
// Reading creates every nested object by its registered class, owned by the root; a control
// is placed on the nearest enclosing windowed control. Each component is in csLoading while
// its properties are assigned in stored order; once a control's properties are read it takes
// its parent's colour when ParentColor is on. When the whole description is read, Loaded runs
// on every component in reading order (the root first). Events are bound by handler name
// through the root's handler table.
//
// On an error (EReadError naming the line and the property) the components made by the
// read are destroyed again; properties already assigned to an existing root stay.

#include <memory>
#include <string>
#include <string_view>

#include "platform/components/component.h"

namespace swivex {

// Reads text into root: root's own properties (and its name, when it has none), then the
// nested objects, created and owned by root. The description's class name is not checked
// against root's.
void ReadRootComponent(std::string_view text, TComponent& root);

// Reads text as a new component of the class it names; nested objects are owned by it.
// Handlers are looked up in handlers (none when null).
std::unique_ptr<TComponent> ReadComponent(std::string_view text, const THandlerTable* handlers = nullptr);

// Writes root, its controls (nested by parent, in stacking order) and the other components it
// owns. Pictures are written inline.
std::string WriteComponent(const TComponent& root);

} // namespace swivex
