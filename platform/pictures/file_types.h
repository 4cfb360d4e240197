#pragma once
// The registered formats as an open dialog lists them: the file types and the extensions.

#include <string>
#include <vector>

#include "platform/pictures/graphic_formats.h"

namespace swivex {

struct PictureFileType {
    std::string label; // "Bitmaps (*.bmp)"
    std::string masks; // "*.bmp"; the first entry's masks are ';'-joined
};

// Every format's extension, the last registered first: the order the file types are listed.
std::vector<std::string> PictureFileExtensions(const std::vector<GraphicFileFormat>& formats);

// "All (*.jpg;*.jpeg;...)" first, then one entry per format in the order of
// PictureFileExtensions; each label is the description, a blank and the mask in parentheses.
std::vector<PictureFileType> BuildPictureFileTypes(const std::vector<GraphicFileFormat>& formats);

} // namespace swivex
