/*
 * Converts between StoredValue, the form a description holds, and the typed values that components
 * use. A To function checks the value's kind, then parses or looks up its content, and throws an
 * EReadError when it does not fit; a From function picks a kind that its counterpart accepts.
 * Colours and cursors share one reading path, FromNamed, over two name tables, with numbers as the
 * fallback for values that have no name.
 */
#include "platform/components/property_values.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "platform/components/component_errors.h"
#include "platform/components/identifier.h"

namespace swivex {

namespace {

struct NamedValue {
    const char* name;
    int32_t value;
};

// Searched from the top in both directions, so if two names share a value, both can be read and
// the earlier one is written. The cursor table follows the same rule.
constexpr NamedValue kColors[] = {
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clNone", clNone}, {"clDefault", clDefault},
    {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder}, {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
    {"clBtnText", clBtnText}, {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight}, {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk}, {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption}, {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
};

constexpr NamedValue kCursors[] = {
    {"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow}, {"crCross", crCross},
    {"crIBeam", crIBeam}, {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS}, {"crSizeNWSE", crSizeNWSE},
    {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow}, {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
    {"crNoDrop", crNoDrop}, {"crHSplit", crHSplit}, {"crVSplit", crVSplit}, {"crMultiDrag", crMultiDrag},
    {"crSQLWait", crSQLWait}, {"crNo", crNo}, {"crAppStart", crAppStart}, {"crHelp", crHelp},
    {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll},
};

// Being noreturn, it lets a conversion end on a call to it. A string is shown in quotes, so 'True'
// can be told from the identifier True.
[[noreturn]] void Expected(std::string_view what, const StoredValue& v) {
    std::string got = v.kind == StoredValue::Kind::String ? "'" + v.text + "'" : v.text;
    if (v.kind == StoredValue::Kind::Set) {
        got = "a set";
    } else if (v.kind == StoredValue::Kind::Binary || v.kind == StoredValue::Kind::Resource) {
        got = "picture data";
    }
    throw EReadError("Invalid property value " + got + ": expected " + std::string(what));
}

// An unknown identifier throws at once; only other kinds go on to be read as a number.
int32_t FromNamed(const StoredValue& v, std::span<const NamedValue> table, std::string_view what) {
    if (v.kind == StoredValue::Kind::Identifier) {
        for (const NamedValue& n : table) {
            if (SameIdent(n.name, v.text)) {
                return n.value;
            }
        }
        Expected(what, v);
    }
    // The range spans the signed and unsigned 32-bit forms, since a negative value may be written
    // either way: -2 and $FFFFFFFE (4294967294) both end as -2 after the cast.
    return static_cast<int32_t>(ToInteger(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()));
}

} // namespace

// A $ marks hex, with a minus allowed in front of it: 10 gives 10, $10 gives 16 and -$10 gives
// -16.
int64_t ToInteger(const StoredValue& v, int64_t min, int64_t max) {
    if (v.kind != StoredValue::Kind::Number || v.text.empty()) {
        Expected("a whole number", v);
    }
    const std::string& t = v.text;
    // strtoll and strtoull set errno on overflow but do not clear it, so an older ERANGE would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long value = 0;
    if (t[0] == '$' || (t[0] == '-' && t.size() > 1 && t[1] == '$')) {
        const bool negative = t[0] == '-';
        const char* digits = t.c_str() + (negative ? 2 : 1);
        // strtoull takes a sign of its own and would wrap $-1 to a huge value, so a sign after the
        // $ is refused.
        if (*digits == '\0' || *digits == '-' || *digits == '+') {
            Expected("a whole number", v);
        }
        const unsigned long long u = std::strtoull(digits, &end, 16);
        // Capping the magnitude at the largest long long keeps the cast and the negation below
        // from overflowing.
        if (errno == ERANGE || u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            Expected("a whole number in range", v);
        }
        value = negative ? -static_cast<long long>(u) : static_cast<long long>(u);
    } else {
        value = std::strtoll(t.c_str(), &end, 10);
    }
    // Catches decimal overflow, text without digits and trailing characters, as in 12px, for both
    // number forms.
    if (errno == ERANGE || end == nullptr || *end != '\0' || end == t.c_str()) {
        Expected("a whole number", v);
    }
    if (value < min || value > max) {
        throw EReadError("Invalid property value " + t + ": expected a whole number from " + std::to_string(min) +
                         " to " + std::to_string(max));
    }
    return value;
}

StoredValue FromInteger(int64_t value) { return StoredValue::Number(std::to_string(value)); }

long double ToFloat(const StoredValue& v) {
    if (v.kind != StoredValue::Kind::Number || v.text.empty() || v.text[0] == '$') {
        Expected("a number", v);
    }
    // from_chars and to_chars ignore the process's locale: a decimal comma never enters.
    const char* first = v.text.data() + (v.text[0] == '+' ? 1 : 0);
    const char* last = v.text.data() + v.text.size();
    long double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars takes no leading plus, hence the offset above; the last test refuses +-5, which
    // would otherwise pass as -5. Trailing text leaves end short of last, and isfinite refuses inf
    // and nan, which from_chars does parse.
    if (error != std::errc() || end != last || !std::isfinite(value) ||
        (first != v.text.data() && *first == '-')) {
        Expected("a finite number", v);
    }
    return value;
}

StoredValue FromFloat(long double value) {
    // A sign, 21 digits, a point and a four-digit exponent need about 30 characters, so the
    // conversion cannot run out of room.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 21);
    std::string text(buffer, written.ptr);
    // The general format writes a whole value without a point: 2 comes out as 2 and is stored as
    // 2.0.
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0";
    }
    return StoredValue::Number(text);
}

// Only the two identifiers count, in any case: true passes, while 1 and the quoted string 'True'
// are refused.
bool ToBoolean(const StoredValue& v) {
    if (v.kind == StoredValue::Kind::Identifier) {
        if (SameIdent(v.text, "True")) {
            return true;
        }
        if (SameIdent(v.text, "False")) {
            return false;
        }
    }
    Expected("True or False", v);
}

StoredValue FromBoolean(bool value) { return StoredValue::Ident(value ? "True" : "False"); }

std::string ToString(const StoredValue& v) {
    if (v.kind != StoredValue::Kind::String) {
        Expected("a string", v);
    }
    return v.text;
}

// Returns the position in names, so the table has to follow the order of the enumeration. A wrong
// kind and an unknown name reach the same error.
int ToEnum(const StoredValue& v, std::span<const char* const> names, std::string_view typeName) {
    if (v.kind == StoredValue::Kind::Identifier) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (SameIdent(names[i], v.text)) {
                return static_cast<int>(i);
            }
        }
    }
    Expected("a value of " + std::string(typeName), v);
}

// An empty set gives 0, and a repeated element changes nothing. With names A, B, C, the set [C, A]
// gives 4 | 1 = 5.
uint32_t ToSet(const StoredValue& v, std::span<const char* const> names, std::string_view typeName) {
    if (v.kind != StoredValue::Kind::Set) {
        Expected("a set of " + std::string(typeName), v);
    }
    uint32_t bits = 0;
    for (const std::string& item : v.items) {
        bool found = false;
        // Stops at 32 because shifting a 32-bit 1 any further is undefined.
        for (std::size_t i = 0; i < names.size() && i < 32; ++i) {
            if (SameIdent(names[i], item)) {
                bits |= 1u << i;
                found = true;
            }
        }
        if (!found) {
            throw EReadError("Invalid property value: " + item + " is not an element of " + std::string(typeName));
        }
    }
    return bits;
}

// Elements come out in bit order, whatever order they were read in; a bit with no entry in names
// is left out.
StoredValue FromSet(uint32_t bits, std::span<const char* const> names) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < names.size() && i < 32; ++i) {
        if (bits & (1u << i)) {
            items.emplace_back(names[i]);
        }
    }
    return StoredValue::SetOf(std::move(items));
}

TColor ToColor(const StoredValue& v) { return FromNamed(v, kColors, "a colour"); }

StoredValue FromColor(TColor color) {
    for (const NamedValue& n : kColors) {
        if (n.value == color) {
            return StoredValue::Ident(n.name);
        }
    }
    char buffer[16];
    // Negative colours appear as two's complement: -2, if no name matches it, is written
    // $FFFFFFFE, which ToColor turns back into -2.
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(color));
    return StoredValue::Number(buffer);
}

TCursor ToCursor(const StoredValue& v) { return FromNamed(v, kCursors, "a cursor"); }

StoredValue FromCursor(TCursor cursor) {
    for (const NamedValue& n : kCursors) {
        if (n.value == cursor) {
            return StoredValue::Ident(n.name);
        }
    }
    return FromInteger(cursor);
}

} // namespace swivex
