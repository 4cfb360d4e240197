#pragma once
// Published-property rows of our controls: the component model's builders for plain
// accessors, and one for rows reached through lambdas (Font.Name, Pen.Color, ...).

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/components/control_properties.h"
#include "platform/components/property_builders.h"

namespace swivex {

// TControl's base rows followed by the named ones it keeps for descendants to publish.
inline std::vector<PropertyInfo> PublishedControlProperties(std::initializer_list<std::string_view> names) {
    std::vector<PropertyInfo> p = ControlBaseProperties();
    for (PropertyInfo& row : ControlProperties(names)) p.push_back(std::move(row));
    return p;
}

// Puts `row` in place of the row of the same name: for a class whose constructor gives a
// property another value than TControl's, so that the writer leaves out the right one.
inline void RedeclareDefault(std::vector<PropertyInfo>& rows, PropertyInfo row) {
    for (PropertyInfo& r : rows) {
        if (r.name == row.name) {
            r = std::move(row);
            return;
        }
    }
}

// A row read and written through get and set, converted by to and from; byDefault empty
// when none is declared.
template <class C, class T>
PropertyInfo LambdaProperty(std::string name, PropertyKind kind, std::string typeName,
                            std::function<T(const C&)> get, std::function<void(C&, T)> set,
                            std::function<T(const StoredValue&)> to, std::function<StoredValue(const T&)> from,
                            std::optional<T> byDefault) {
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = kind;
    p.typeName = std::move(typeName);
    p.get = [get, from](const TComponent& c) { return from(get(dynamic_cast<const C&>(c))); };
    p.set = [set, to](TComponent& c, const StoredValue& v, const ReadContext&) { set(dynamic_cast<C&>(c), to(v)); };
    if (byDefault) {
        p.defaultText = from(*byDefault).text;
        p.isDefault = [get, d = *byDefault](const TComponent& c) { return get(dynamic_cast<const C&>(c)) == d; };
    }
    return p;
}

// A row that is read and ignored, never written (for example where a designer placed a
// non-visual component).
inline PropertyInfo IgnoredProperty(std::string name, PropertyKind kind, std::string typeName) {
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = kind;
    p.typeName = std::move(typeName);
    p.stored = [](const TComponent&) { return false; };
    p.get = [](const TComponent&) { return StoredValue::Number("0"); };
    p.set = [](TComponent&, const StoredValue&, const ReadContext&) {};
    return p;
}

} // namespace swivex
