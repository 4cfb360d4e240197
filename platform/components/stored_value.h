#pragma once
// One property value as a stored description writes it, before a property gives it a type.

#include <cstdint>
#include <string>
#include <vector>

namespace swivex {

struct StoredValue {
    enum class Kind {
        Number,     // text as written: 12, -3, $00FF00, 30.5, 1.5e+300
        Identifier, // True, alClient, clBtnFace, Swivex1Rotation
        String,     // text holds the UTF-8 value
        Set,        // items: [akLeft, akTop]
        Binary,     // a complete file: typeName names its class (TBitmap), bytes its content
        Resource,   // text names a file embedded in the program (":/demo/pictures/x.bmp")
    };
    Kind kind = Kind::Number;
    std::string text;
    std::vector<std::string> items;
    std::string typeName;
    std::vector<uint8_t> bytes;

    static StoredValue Number(std::string text) { return {Kind::Number, std::move(text), {}, {}, {}}; }
    static StoredValue Ident(std::string text) { return {Kind::Identifier, std::move(text), {}, {}, {}}; }
    static StoredValue String(std::string text) { return {Kind::String, std::move(text), {}, {}, {}}; }
    static StoredValue SetOf(std::vector<std::string> items) { return {Kind::Set, {}, std::move(items), {}, {}}; }
    static StoredValue Binary(std::string typeName, std::vector<uint8_t> bytes) {
        return {Kind::Binary, {}, {}, std::move(typeName), std::move(bytes)};
    }
    static StoredValue Resource(std::string path) { return {Kind::Resource, std::move(path), {}, {}, {}}; }
};

} // namespace swivex
