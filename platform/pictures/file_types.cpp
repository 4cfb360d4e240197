/*
 * Lists the registered formats for an open dialog; both functions walk the table from its end, and
 * must keep doing so to stay in the same order.
 */
#include "platform/pictures/file_types.h"

namespace swivex {

std::vector<std::string> PictureFileExtensions(const std::vector<GraphicFileFormat>& formats) {
    std::vector<std::string> extensions;
    for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
        extensions.push_back(it->extension);
    }
    return extensions;
}

std::vector<PictureFileType> BuildPictureFileTypes(const std::vector<GraphicFileFormat>& formats) {
    std::vector<PictureFileType> types;
    std::string all;
    for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
        const std::string mask = "*." + it->extension;
        types.push_back({it->description + " (" + mask + ")", mask});
        all += (all.empty() ? "" : ";") + mask;
    }
    // Added last because the joined masks are complete only after the loop; no formats give "All
    // ()".
    types.insert(types.begin(), {"All (" + all + ")", all});
    return types;
}

} // namespace swivex
