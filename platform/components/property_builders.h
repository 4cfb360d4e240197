/*
 * Turns pointers to a class's getters and setters into PropertyInfo entries whose lambdas work on
 * a plain TComponent. A builder fills in the name, kind and type name and then the functions:
 * isDefault tests the current value and is left empty when no default is declared, get produces a
 * StoredValue, and set converts a StoredValue and hands the result to the class. A failed
 * conversion throws before the setter runs, so the component keeps its old value. StoredWhen is
 * applied to a finished entry.
 */
#pragma once
// Builders of published-property entries from a class's getters and setters.
//
//   BooleanProperty<TSwivex>("Center", &TSwivex::Center, &TSwivex::SetCenter, false)
//
// A default of std::nullopt means "none declared": the value is always stored.

#include <any>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "platform/components/class_info.h"
#include "platform/components/component.h"
#include "platform/components/component_errors.h"
#include "platform/components/property_values.h"

namespace swivex {

namespace property_detail {

// Throws std::bad_cast when the component is not a C, so an entry may be applied only to objects
// of the class it was built for or of one derived from it.
template <class C>
const C& As(const TComponent& c) {
    return dynamic_cast<const C&>(c);
}
template <class C>
C& As(TComponent& c) {
    return dynamic_cast<C&>(c);
}

// Builds the isDefault test. The default is copied into the lambda, so nothing refers to def after
// the builder returns.
template <class C, class V, class Get>
std::function<bool(const TComponent&)> DefaultTest(Get get, std::optional<V> def) {
    if (!def) {
        // An empty std::function, which has to be checked for before it is called.
        return nullptr;
    }
    return [get, d = *def](const TComponent& c) { return (As<C>(c).*get)() == d; };
}

} // namespace property_detail

// Values outside [min, max] are refused with an EReadError when read.
template <class C>
PropertyInfo IntegerProperty(std::string name, int32_t (C::*get)() const, void (C::*set)(int32_t),
                             std::optional<int32_t> def, std::string typeName = "Integer",
                             int32_t min = std::numeric_limits<int32_t>::min(),
                             int32_t max = std::numeric_limits<int32_t>::max()) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Integer;
    p.typeName = std::move(typeName);
    // Empty when no default is declared; a declared 0 gives "0", so the two stay distinct.
    p.defaultText = def ? std::to_string(*def) : "";
    p.isDefault = DefaultTest<C, int32_t>(get, def);
    p.get = [get](const TComponent& c) { return FromInteger((As<C>(c).*get)()); };
    // ToInteger checks the bounds on the 64-bit value, before the narrowing cast: with min 0 and
    // max 100, a stored 300 throws and the setter is not called.
    p.set = [set, min, max](TComponent& c, const StoredValue& v, const ReadContext&) {
        (As<C>(c).*set)(static_cast<int32_t>(ToInteger(v, min, max)));
    };
    return p;
}

// The default test compares exactly, so a value that differs from the default only in its last bit
// counts as changed.
template <class C>
PropertyInfo FloatProperty(std::string name, long double (C::*get)() const, void (C::*set)(long double),
                           std::optional<long double> def, std::string typeName = "Extended") {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Float;
    p.typeName = std::move(typeName);
    // Goes through FromFloat so that the default is spelled as a stored value would be: 1 becomes
    // 1.0.
    p.defaultText = def ? FromFloat(*def).text : "";
    p.isDefault = DefaultTest<C, long double>(get, def);
    p.get = [get](const TComponent& c) { return FromFloat((As<C>(c).*get)()); };
    p.set = [set](TComponent& c, const StoredValue& v, const ReadContext&) { (As<C>(c).*set)(ToFloat(v)); };
    return p;
}

template <class C>
PropertyInfo BooleanProperty(std::string name, bool (C::*get)() const, void (C::*set)(bool), std::optional<bool> def) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Boolean;
    p.typeName = "Boolean";
    // The outer test asks whether a default exists, the inner one what it is; a default of false
    // gives False, not an empty text.
    p.defaultText = def ? (*def ? "True" : "False") : "";
    p.isDefault = DefaultTest<C, bool>(get, def);
    p.get = [get](const TComponent& c) { return FromBoolean((As<C>(c).*get)()); };
    p.set = [set](TComponent& c, const StoredValue& v, const ReadContext&) { (As<C>(c).*set)(ToBoolean(v)); };
    return p;
}

// names[i] is the identifier of the enumeration value i.
template <class C, class E>
PropertyInfo EnumProperty(std::string name, std::string typeName, std::span<const char* const> names,
                          E (C::*get)() const, void (C::*set)(E), std::optional<E> def) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Enumeration;
    // Copied, not moved, because the set lambda below still needs typeName for its error message.
    p.typeName = typeName;
    // The value serves directly as an index and is not checked, so the enumeration must run from 0
    // without gaps and names must cover it.
    p.defaultText = def ? names[static_cast<std::size_t>(*def)] : "";
    p.isDefault = DefaultTest<C, E>(get, def);
    // The lambda holds the span, not the strings, so the array behind names has to outlive the
    // entry, as a static table does.
    p.get = [get, names](const TComponent& c) {
        return StoredValue::Ident(names[static_cast<std::size_t>((As<C>(c).*get)())]);
    };
    p.set = [set, names, typeName](TComponent& c, const StoredValue& v, const ReadContext&) {
        (As<C>(c).*set)(static_cast<E>(ToEnum(v, names, typeName)));
    };
    return p;
}

// names[i] is the element for bit i of the set type S (an unsigned integer).
template <class C, class S>
PropertyInfo SetProperty(std::string name, std::string typeName, std::span<const char* const> names,
                         S (C::*get)() const, void (C::*set)(S), std::optional<S> def) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Set;
    p.typeName = typeName;
    if (def) {
        // Formatted by the same FromSet that the getter uses, then joined: with names A, B, C a
        // default of 5 (bits 0 and 2) becomes [A, C], and a default of 0 becomes [].
        StoredValue d = FromSet(*def, names);
        p.defaultText = "[";
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            p.defaultText += (i ? ", " : "") + d.items[i];
        }
        p.defaultText += "]";
    }
    p.isDefault = DefaultTest<C, S>(get, def);
    p.get = [get, names](const TComponent& c) { return FromSet((As<C>(c).*get)(), names); };
    // ToSet returns up to 32 bits and the cast keeps those that fit S, so names must not have more
    // entries than S has bits.
    p.set = [set, names, typeName](TComponent& c, const StoredValue& v, const ReadContext&) {
        (As<C>(c).*set)(static_cast<S>(ToSet(v, names, typeName)));
    };
    return p;
}

// Default text and stored value both come from FromColor: a colour name when one matches,
// $-prefixed hex otherwise.
template <class C>
PropertyInfo ColorProperty(std::string name, TColor (C::*get)() const, void (C::*set)(TColor), std::optional<TColor> def) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Color;
    p.typeName = "TColor";
    p.defaultText = def ? FromColor(*def).text : "";
    p.isDefault = DefaultTest<C, TColor>(get, def);
    p.get = [get](const TComponent& c) { return FromColor((As<C>(c).*get)()); };
    p.set = [set](TComponent& c, const StoredValue& v, const ReadContext&) { (As<C>(c).*set)(ToColor(v)); };
    return p;
}

// Works like the colour builder, except that a cursor without a name is written as a decimal
// number.
template <class C>
PropertyInfo CursorProperty(std::string name, TCursor (C::*get)() const, void (C::*set)(TCursor), std::optional<TCursor> def) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Cursor;
    p.typeName = "TCursor";
    p.defaultText = def ? FromCursor(*def).text : "";
    p.isDefault = DefaultTest<C, TCursor>(get, def);
    p.get = [get](const TComponent& c) { return FromCursor((As<C>(c).*get)()); };
    p.set = [set](TComponent& c, const StoredValue& v, const ReadContext&) { (As<C>(c).*set)(ToCursor(v)); };
    return p;
}

// A string property; the empty string is its default.
template <class C>
PropertyInfo StringProperty(std::string name, const std::string& (C::*get)() const, void (C::*set)(std::string),
                            std::string typeName = "String") {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::String;
    p.typeName = std::move(typeName);
    p.isDefault = [get](const TComponent& c) { return (As<C>(c).*get)().empty(); };
    p.get = [get](const TComponent& c) { return StoredValue::String((As<C>(c).*get)()); };
    p.set = [set](TComponent& c, const StoredValue& v, const ReadContext&) { (As<C>(c).*set)(ToString(v)); };
    return p;
}

// A reference to another component, kept by name; none is the default.
template <class C>
PropertyInfo ComponentNameProperty(std::string name, std::string typeName, const std::string& (C::*get)() const,
                                   void (C::*set)(std::string)) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Component;
    p.typeName = std::move(typeName);
    p.isDefault = [get](const TComponent& c) { return (As<C>(c).*get)().empty(); };
    p.get = [get](const TComponent& c) { return StoredValue::Ident((As<C>(c).*get)()); };
    // Passes on the name alone and looks no component up, so reading does not depend on the named
    // component having been created already.
    p.set = [set](TComponent& c, const StoredValue& v, const ReadContext&) {
        if (v.kind != StoredValue::Kind::Identifier) {
            throw EReadError("Invalid property value: expected a component name");
        }
        (As<C>(c).*set)(v.text);
    };
    return p;
}

// An event stored by its handler's name, bound through the reading owner's handler table.
// An event assigned in code without a name is not stored.
template <class C, class F>
PropertyInfo EventProperty(std::string name, std::string typeName, TPublishedEvent<F> C::*member) {
    using namespace property_detail;
    PropertyInfo p;
    // Copied, because the set lambda captures name for its error text.
    p.name = name;
    p.kind = PropertyKind::Event;
    p.typeName = std::move(typeName);
    p.isDefault = [member](const TComponent& c) {
        const auto& e = As<C>(c).*member;
        return !e || e.HandlerName().empty();
    };
    p.get = [member](const TComponent& c) { return StoredValue::Ident((As<C>(c).*member).HandlerName()); };
    p.set = [member, name](TComponent& c, const StoredValue& v, const ReadContext& ctx) {
        if (v.kind != StoredValue::Kind::Identifier) {
            throw EReadError("Invalid property value: expected the name of a handler");
        }
        // Without a handler table the lookup gives null, so a stored event then fails as not
        // found.
        const std::any* handler = ctx.handlers ? ctx.handlers->Find(v.text) : nullptr;
        if (!handler) {
            throw EReadError("Handler " + v.text + " not found");
        }
        // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches
        // the exact type: a handler has to be held as F itself, not as something convertible to F.
        const F* f = std::any_cast<F>(handler);
        if (!f) {
            throw EReadError("Handler " + v.text + " does not fit " + name);
        }
        (As<C>(c).*member).Bind(v.text, *f);
    };
    return p;
}

// Replaces an entry's stored test with the class's own one.
template <class C>
PropertyInfo StoredWhen(PropertyInfo p, bool (*test)(const C&)) {
    // Only stored changes; isDefault, get and set stay as built. test is a plain function pointer,
    // so it cannot carry state.
    p.stored = [test](const TComponent& c) { return test(property_detail::As<C>(c)); };
    return p;
}

} // namespace swivex
