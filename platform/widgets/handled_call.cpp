/*
 * Keeps one exception handler for the whole program in a function-local static, created on first
 * use, and falls back to stderr while it is empty.
 */
#include "platform/widgets/handled_call.h"

#include <cstdio>

namespace swivex {
namespace {

ExceptionHandler& Installed() {
    static ExceptionHandler handler;
    return handler;
}

} // namespace

void SetExceptionHandler(ExceptionHandler handler) {
    Installed() = std::move(handler);
}

void HandleException(const std::exception& error) {
    if (Installed()) {
        Installed()(error);
    } else {
        std::fprintf(stderr, "%s\n", error.what());
    }
}

} // namespace swivex
