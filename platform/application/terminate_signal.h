#pragma once
// Closing the main window when the process is asked to end (SIGTERM, SIGINT), so that a
// script or a service manager ends the program the way a user does.

#include <functional>

namespace swivex {

// Runs onTerminate on the window's thread when one of those signals arrives.
void OnTerminateSignal(std::function<void()> onTerminate);

} // namespace swivex
