#pragma once
// Errors met while opening a file, told apart by the file: the error's own message first,
// the file on a second line ("Bitmap image is not valid\n/home/me/broken.bmp").

#include <string>
#include <utility>

#include "platform/errors.h"

namespace swivex {

// A platform error that happened to one file.
class EFileError : public EPlatformError {
public:
    EFileError(const std::string& message, const std::string& fileName)
        : EPlatformError(message + "\n" + fileName) {}
};

// Calls open; a platform error it raises is raised again as an EFileError naming fileName,
// unless its message names the file already ("Cannot open file "...").
template <class F>
void NamingFile(const std::string& fileName, F&& open) {
    try {
        std::forward<F>(open)();
    } catch (const EFOpenError&) {
        throw;
    } catch (const EPlatformError& error) {
        throw EFileError(error.what(), fileName);
    }
}

} // namespace swivex
