#pragma once
// The platform's errors. Each carries the message the user sees; only the application's
// default handler catches them.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace swivex {

class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture's content is not valid for its kind ("Bitmap image is not valid", ...).
class EInvalidGraphic : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A file name whose extension names no registered picture format.
class EInvalidGraphicFormat : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// "Cannot open file "<path>". <system text>"
class EFOpenError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// libjpeg's failure: "JPEG error #<code>".
class EJPEG : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

// A picture larger than the control's limits, refused before its pixels are allocated.
class EPictureTooLarge : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

class EOutOfMemory : public EPlatformError {
public:
    EOutOfMemory() : EPlatformError("Out of memory") {}
    // A picture's pixels, or a bitmap made from them, did not fit in the memory available.
    EOutOfMemory(int64_t width, int64_t height)
        : EPlatformError("Not enough memory for a picture of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels") {}
};

// An operation stopped at the user's request; the caller says nothing of it.
class EAbort : public EPlatformError {
public:
    EAbort() : EPlatformError("Operation aborted") {}
};

class EOutOfResources : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

} // namespace swivex
