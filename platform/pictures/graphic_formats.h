#pragma once
// The registry of picture kinds: one row per file name extension, with the description the
// open dialog shows, the graphic class that reads such a file and the factory that makes
// one. A file's kind is chosen by its extension alone, a stored picture's by its class
// name. The built-in rows are the table in graphic_formats.cpp; everything else that lists
// kinds (the dialogs' file types, the widget's suffixes, the demo's help) is read from here.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/graphic.h"

namespace swivex {

using GraphicFactory = std::unique_ptr<TGraphic> (*)();

struct GraphicFileFormat {
    std::string extension;   // without the dot, as registered ("jpg")
    std::string description; // "JPEG Image File"
    std::string className;   // "TJPEGImage": the ClassName() of what create makes
    GraphicFactory create;
};

// Every registered format, first registered first.
const std::vector<GraphicFileFormat>& GraphicFileFormats();

// Adds a format; a later registration of the same extension takes precedence.
void RegisterFileFormat(GraphicFileFormat format);

// The format for an extension (without the dot), compared without regard to ASCII case,
// the last registered first; null when none matches.
const GraphicFileFormat* FindFileFormat(std::string_view extension);

// A new empty graphic of the named class, made by the factory of the first format with
// that class name (compared exactly), or null for a class no format names.
std::unique_ptr<TGraphic> CreateGraphicOfClass(std::string_view className);

} // namespace swivex
