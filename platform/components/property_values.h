#pragma once
// Conversions between stored values and typed property values. Each throws EReadError
// naming what it expected when the value does not fit.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/components/control_types.h"
#include "platform/components/stored_value.h"
#include "platform/graphics/color.h"

namespace swivex {

// A whole number, decimal or $-prefixed hex, within [min, max].
int64_t ToInteger(const StoredValue& v, int64_t min, int64_t max);
StoredValue FromInteger(int64_t value);

// A finite number; the text is read with correct rounding, so a written value comes back
// bit for bit.
long double ToFloat(const StoredValue& v);
StoredValue FromFloat(long double value); // 21 significant digits, always with a point or exponent

bool ToBoolean(const StoredValue& v); // True or False
StoredValue FromBoolean(bool value);

std::string ToString(const StoredValue& v);

// The index of an identifier in names (compared without regard to case).
int ToEnum(const StoredValue& v, std::span<const char* const> names, std::string_view typeName);
// A set of bits: names[i] is bit i.
uint32_t ToSet(const StoredValue& v, std::span<const char* const> names, std::string_view typeName);
StoredValue FromSet(uint32_t bits, std::span<const char* const> names);

// Colours by name (clRed, clBtnFace) or number; written by name when one fits.
TColor ToColor(const StoredValue& v);
StoredValue FromColor(TColor color);
TCursor ToCursor(const StoredValue& v);
StoredValue FromCursor(TCursor cursor);

} // namespace swivex
