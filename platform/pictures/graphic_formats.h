#pragma once
// The registry of picture file formats: which graphic class reads a file, chosen by the
// file name's extension alone. Built in, in this order: "svg" Scalable Vector Graphics,
// "tiff" and "tif" TIFF Image, "webp" WebP Image, "gif" GIF Image, "png" Portable Network
// Graphics, then "wmf" Metafiles, "emf" Enhanced Metafiles, "ico" Icons, "bmp" Bitmaps,
// "jpeg" and "jpg" JPEG Image File.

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
    GraphicFactory create;
};

// Every registered format, first registered first.
const std::vector<GraphicFileFormat>& GraphicFileFormats();

// Adds a format; a later registration of the same extension takes precedence.
void RegisterFileFormat(std::string extension, std::string description, GraphicFactory create);

// The format for an extension (without the dot), compared without regard to ASCII case,
// the last registered first; null when none matches.
const GraphicFileFormat* FindFileFormat(std::string_view extension);

// A new empty graphic of the named class ("TBitmap", "TIcon", "TJPEGImage", "TMetafile",
// "TPngImage", "TGifImage", "TWebpImage", "TTiffImage", "TSvgImage"), or null for a class the platform does not know.
std::unique_ptr<TGraphic> CreateGraphicOfClass(std::string_view className);

} // namespace swivex
