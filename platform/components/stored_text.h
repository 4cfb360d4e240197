#pragma once
// The text form of a stored description, parsed into a tree and written back.
//
//   object Swivex1: TSwivex
//     Left = 0
//     Angle = 30.0
//     Anchors = [akLeft, akTop]
//     Hint = 'It''s turned'#10'by any angle'
//     Picture.Data = {
//       TBitmap
//       Qk1GAAAAAAAAADYAAAAoAAAAAgAAAAIAAAABACAAAAAAABAAAAAAAAAAAAAAAAAAAAAAAAAA
//     }
//     OnRotation = Swivex1Rotation
//     object Child: TClass
//     end
//   end
//
// Strings are UTF-8 between single quotes ('' is a quote) with #n pieces for control
// characters; pieces may be joined by + across lines. Numbers are decimal, $hex or floating
// point. A {...} block holds a picture file: its class name, then base64 text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/components/stored_value.h"

namespace swivex {

struct StoredProperty {
    std::string name; // may be dotted: Font.Name, Picture.Data
    StoredValue value;
    int line = 0;
};

struct StoredObject {
    std::string name;      // may be empty
    std::string className;
    std::vector<StoredProperty> properties;
    std::vector<StoredObject> children;
    int line = 0;
};

// Objects nest at most this deep; deeper text is refused rather than risking the stack.
inline constexpr int kMaxStoredNesting = 64;
// One description holds at most this many objects; more is refused with a clear error.
inline constexpr int kMaxStoredObjects = 100000;

// Throws EReadError "Line N: ..." for text that is not one well-formed object.
StoredObject ParseStoredText(std::string_view text);
std::string FormatStoredText(const StoredObject& object);

} // namespace swivex
