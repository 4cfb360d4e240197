/*
 * Keeps the table that maps file extensions and class names to factories for graphics. All access
 * goes through Registry, which holds the built-in rows and receives registered ones at its end.
 * Lookup by extension searches backwards so later rows win, while lookup by class name searches
 * forwards and takes the first match.
 */
#include "platform/pictures/graphic_formats.h"

#include <algorithm>

#include "platform/graphics/bitmap.h"
#include "platform/metafile/metafile_factory.h"
#include "platform/pictures/icon.h"
#include "platform/pictures/jpeg_image.h"
#include "platform/pictures/raster_image.h"
#include "platform/pictures/svg_image.h"

namespace swivex {

namespace {

// Each instantiation is a plain function, so its address fits the GraphicFactory pointer in a row.
// T needs a default constructor.
template <class T>
std::unique_ptr<TGraphic> Create() {
    return std::make_unique<T>();
}

std::vector<GraphicFileFormat>& Registry() {
    // The one table of the kinds we read. The dialog lists it from the end, so the kinds
    // added later come first here.
    static std::vector<GraphicFileFormat> formats = {
        {"jxl", "JPEG XL Image", "TJxlImage", Create<TJxlImage>},
        {"avif", "AVIF Image", "TAvifImage", Create<TAvifImage>},
        {"hif", "HEIC Image", "THeicImage", Create<THeicImage>},
        {"heif", "HEIC Image", "THeicImage", Create<THeicImage>},
        {"heic", "HEIC Image", "THeicImage", Create<THeicImage>},
        {"jif", "JPEG Image File", "TJPEGImage", Create<TJPEGImage>},
        {"jfif", "JPEG Image File", "TJPEGImage", Create<TJPEGImage>},
        {"jpe", "JPEG Image File", "TJPEGImage", Create<TJPEGImage>},
        {"svg", "Scalable Vector Graphics", "TSvgImage", Create<TSvgImage>},
        {"tiff", "TIFF Image", "TTiffImage", Create<TTiffImage>},
        {"tif", "TIFF Image", "TTiffImage", Create<TTiffImage>},
        {"webp", "WebP Image", "TWebpImage", Create<TWebpImage>},
        {"gif", "GIF Image", "TGifImage", Create<TGifImage>},
        {"png", "Portable Network Graphics", "TPngImage", Create<TPngImage>},
        {"wmf", "Metafiles", "TMetafile", CreateMetafileGraphic},
        {"emf", "Enhanced Metafiles", "TMetafile", CreateMetafileGraphic},
        {"ico", "Icons", "TIcon", Create<TIcon>},
        {"bmp", "Bitmaps", "TBitmap", Create<TBitmap>},
        {"jpeg", "JPEG Image File", "TJPEGImage", Create<TJPEGImage>},
        {"jpg", "JPEG Image File", "TJPEGImage", Create<TJPEGImage>},
    };
    return formats;
}

// Changes A to Z only and ignores the locale, so extensions compare the same on every system.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

} // namespace

const std::vector<GraphicFileFormat>& GraphicFileFormats() { return Registry(); }

// Appending may reallocate the table, which invalidates row pointers from FindFileFormat and
// iterators over GraphicFileFormats; look them up again after registering.
void RegisterFileFormat(GraphicFileFormat format) { Registry().push_back(std::move(format)); }

// The result points into the table itself, not to a copy.
const GraphicFileFormat* FindFileFormat(std::string_view extension) {
    const auto& formats = Registry();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
        if (EqualIgnoringCase(it->extension, extension)) {
            return &*it;
        }
    }
    return nullptr;
}

// Several rows may share a class, as the JPEG extensions do; the built-in ones also share its
// factory, so the first match serves for all.
std::unique_ptr<TGraphic> CreateGraphicOfClass(std::string_view className) {
    for (const GraphicFileFormat& format : Registry()) {
        if (format.className == className) {
            return format.create();
        }
    }
    return nullptr;
}

} // namespace swivex
