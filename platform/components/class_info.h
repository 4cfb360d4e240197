#pragma once
// Published properties and the class registry the reader creates components from.
//
// Each class lists its published properties in declaration order. The writer stores a
// property when its stored test allows it and its value differs from the default (a property
// without a default is always stored); the reader assigns properties in stored order.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/components/stored_value.h"

namespace swivex {

class TComponent;
class THandlerTable;

enum class PropertyKind { Integer, Float, Boolean, Enumeration, Set, Color, Cursor, String, Component, Picture, Event };

struct ReadContext {
    const THandlerTable* handlers = nullptr; // where event handler names are looked up
};

struct PropertyInfo {
    std::string name;        // "Align", "Constraints.MinWidth", "OnClick"
    PropertyKind kind = PropertyKind::Integer;
    std::string typeName;    // "TAlign", "Boolean", "TNotifyEvent"
    std::string defaultText; // the default as written, empty when none is declared
    // The class's own test; the value is then stored unless it equals the default.
    std::function<bool(const TComponent&)> stored;
    // True when the current value equals the declared default; null when there is none.
    std::function<bool(const TComponent&)> isDefault;
    std::function<StoredValue(const TComponent&)> get;
    // Throws EReadError (without the line; the reader adds it) for a value of the wrong kind.
    std::function<void(TComponent&, const StoredValue&, const ReadContext&)> set;

    bool ShouldStore(const TComponent& c) const {
        return (!stored || stored(c)) && !(isDefault && isDefault(c));
    }
};

struct TClassInfo {
    std::string name;
    const TClassInfo* parent = nullptr;
    // Makes a new component owned by owner; null for a class that cannot be created alone.
    std::function<TComponent*(TComponent* owner)> create;
    std::vector<PropertyInfo> properties;

    const PropertyInfo* FindProperty(std::string_view propertyName) const; // case-insensitive
    bool InheritsFrom(std::string_view className) const;
};

// Makes classes known to the reader by name. Registering a name again replaces the entry.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(std::string_view className);

const TClassInfo& TComponentClassInfo();

} // namespace swivex
