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

template <class T>
std::unique_ptr<TGraphic> Create() {
    return std::make_unique<T>();
}

std::vector<GraphicFileFormat>& Registry() {
    // The formats read through Qt come first, so the dialog lists them after the others.
    static std::vector<GraphicFileFormat> formats = {
        {"svg", "Scalable Vector Graphics", Create<TSvgImage>},
        {"tiff", "TIFF Image", Create<TTiffImage>},
        {"tif", "TIFF Image", Create<TTiffImage>},
        {"webp", "WebP Image", Create<TWebpImage>},
        {"gif", "GIF Image", Create<TGifImage>},
        {"png", "Portable Network Graphics", Create<TPngImage>},
        {"wmf", "Metafiles", CreateMetafileGraphic},
        {"emf", "Enhanced Metafiles", CreateMetafileGraphic},
        {"ico", "Icons", Create<TIcon>},
        {"bmp", "Bitmaps", Create<TBitmap>},
        {"jpeg", "JPEG Image File", Create<TJPEGImage>},
        {"jpg", "JPEG Image File", Create<TJPEGImage>},
    };
    return formats;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

} // namespace

const std::vector<GraphicFileFormat>& GraphicFileFormats() { return Registry(); }

void RegisterFileFormat(std::string extension, std::string description, GraphicFactory create) {
    Registry().push_back({std::move(extension), std::move(description), create});
}

const GraphicFileFormat* FindFileFormat(std::string_view extension) {
    const auto& formats = Registry();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
        if (EqualIgnoringCase(it->extension, extension)) {
            return &*it;
        }
    }
    return nullptr;
}

std::unique_ptr<TGraphic> CreateGraphicOfClass(std::string_view className) {
    if (className == "TBitmap") {
        return Create<TBitmap>();
    }
    if (className == "TIcon") {
        return Create<TIcon>();
    }
    if (className == "TJPEGImage") {
        return Create<TJPEGImage>();
    }
    if (className == "TMetafile") {
        return CreateMetafileGraphic();
    }
    if (className == "TPngImage") {
        return Create<TPngImage>();
    }
    if (className == "TGifImage") {
        return Create<TGifImage>();
    }
    if (className == "TWebpImage") {
        return Create<TWebpImage>();
    }
    if (className == "TTiffImage") {
        return Create<TTiffImage>();
    }
    if (className == "TSvgImage") {
        return Create<TSvgImage>();
    }
    return nullptr;
}

} // namespace swivex
