/*
 * Builds the property rows through which a stored description reads and writes a control's font.
 * Each font setter goes through ChangeFont, so setting any one attribute first copies the font
 * shown so far, turns ParentFont off and then notifies the control and the children that follow
 * it. C must offer Font, ChangeFont, ParentFont and SetParentFont.
 */
#pragma once
// The published Font.* rows of a control class C that is a FontOwner.

#include "platform/widgets/font_owner.h"
#include "platform/widgets/published.h"

namespace swivex {

// Reading and writing the style set both use this one list, so its order must stay the same for
// both.
inline constexpr const char* kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

template <class C>
void AddFontProperties(std::vector<PropertyInfo>& p) {
    // Stored only while the control has a font of its own.
    auto own = [](PropertyInfo row) {
        // While the parent's font is followed, Font() returns the parent's values, and storing
        // those would give the control a font of its own when read back.
        row.stored = [](const TComponent& c) { return !dynamic_cast<const C&>(c).ParentFont(); };
        return row;
    };
    // The character set is read and ignored: Qt picks glyphs by code point.
    p.push_back(IgnoredProperty("Font.Charset", PropertyKind::Enumeration, "TFontCharset"));
    // These rows have no default value to compare with; whether they are stored rests on the
    // condition set by own.
    p.push_back(own(LambdaProperty<C, TColor>(
        "Font.Color", PropertyKind::Color, "TColor", [](const C& c) { return c.Font().Color(); },
        [](C& c, TColor v) { c.ChangeFont([v](TFont& f) { f.SetColor(v); }); }, ToColor,
        [](const TColor& v) { return FromColor(v); }, std::nullopt)));
    p.push_back(own(LambdaProperty<C, int32_t>(
        "Font.Height", PropertyKind::Integer, "Integer", [](const C& c) { return c.Font().Height(); },
        [](C& c, int32_t v) { c.ChangeFont([v](TFont& f) { f.SetHeight(v); }); },
        [](const StoredValue& v) { return static_cast<int32_t>(ToInteger(v, -32768, 32767)); },
        [](const int32_t& v) { return FromInteger(v); }, std::nullopt)));
    p.push_back(own(LambdaProperty<C, std::string>(
        "Font.Name", PropertyKind::String, "TFontName", [](const C& c) { return c.Font().Name(); },
        [](C& c, std::string v) { c.ChangeFont([&v](TFont& f) { f.SetName(v); }); }, ToString,
        [](const std::string& v) { return StoredValue::String(v); }, std::nullopt)));
    p.push_back(own(LambdaProperty<C, uint32_t>(
        "Font.Style", PropertyKind::Set, "TFontStyles", [](const C& c) { return uint32_t{c.Font().Style()}; },
        [](C& c, uint32_t v) { c.ChangeFont([v](TFont& f) { f.SetStyle(static_cast<TFontStyles>(v)); }); },
        [](const StoredValue& v) { return ToSet(v, kFontStyleNames, "TFontStyles"); },
        [](const uint32_t& v) { return FromSet(v, kFontStyleNames); }, std::nullopt)));
    // Comes after the font rows: once one of them has turned ParentFont off, a stored False finds
    // nothing to change and SetParentFont returns early.
    p.push_back(LambdaProperty<C, bool>(
        "ParentFont", PropertyKind::Boolean, "Boolean", [](const C& c) { return c.ParentFont(); },
        [](C& c, bool v) { c.SetParentFont(v); }, ToBoolean, [](const bool& v) { return FromBoolean(v); }, true));
}

} // namespace swivex
