#pragma once
// The picture dialog's list of file types, built from the registered formats.

#include <string>
#include <vector>

#include "platform/pictures/graphic_formats.h"

namespace swivex {

struct PictureFileType {
    std::string label; // "Bitmaps (*.bmp)"
    std::string masks; // "*.bmp"; the first entry's masks are ';'-joined
};

// "All (*.jpg;*.jpeg;...)" first, then one entry per format, the last registered first;
// each label is the description, a blank and the mask in parentheses.
std::vector<PictureFileType> BuildPictureFileTypes(const std::vector<GraphicFileFormat>& formats);

} // namespace swivex
