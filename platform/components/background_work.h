#pragma once
// Work on a thread of its own whose end the main thread hears of: what a control prepares
// (the halvings of a large picture) while its paints go on without waiting for it.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace swivex {

class TBackgroundWork {
public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;

    // Whether there is a main thread with an event loop to hear of the end (a Qt application).
    static bool Available();

    // Starts work on a new thread; once it returns, done runs on the main thread, unless this
    // object went or Stop came first. work should return soon after stop is set. Throws
    // std::system_error when no thread can be had.
    TBackgroundWork(Work work, std::function<void()> done);
    // Stop(): the thread is gone when this returns, and done never runs.
    ~TBackgroundWork();
    TBackgroundWork(const TBackgroundWork&) = delete;
    TBackgroundWork& operator=(const TBackgroundWork&) = delete;

    // Asks the work to stop and waits for its thread.
    void Stop();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace swivex
