#pragma once
// Event handlers of our controls run through here: an error raised in one skips the rest
// of that handler and goes to the application's handler, and the program carries on.
// Qt never sees the exception.

#include <exception>
#include <functional>
#include <utility>

namespace swivex {

using ExceptionHandler = std::function<void(const std::exception&)>;

// The application installs its default handler; an empty one writes to stderr.
void SetExceptionHandler(ExceptionHandler handler);
void HandleException(const std::exception& error);

// Calls f; a platform error (any std::exception) goes to the handler.
template <class F>
void CallHandled(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

} // namespace swivex
