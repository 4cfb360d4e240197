#pragma once
// Errors of the component model and of the stored-description reader.

#include "platform/errors.h"

namespace swivex {

// A component misused: a duplicate or invalid name, a parent that cannot hold a control.
class EComponentError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A stored description that cannot be read; the message names the line and what is wrong.
class EReadError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A stored description names a class that nobody registered.
class EClassNotFound : public EReadError {
public:
    using EReadError::EReadError;
};

} // namespace swivex
