#pragma once
// A one-shot timer on the main thread: a control's own clock, such as an animation's next
// frame. It fires from the event loop, so it never interrupts a handler; without a Qt
// application there is no event loop and it never fires.

#include <functional>
#include <memory>

class QTimer;

namespace swivex {

class TDelayTimer {
public:
    // due runs on the main thread when a started delay ends; it must not throw.
    explicit TDelayTimer(std::function<void()> due);
    ~TDelayTimer();
    TDelayTimer(const TDelayTimer&) = delete;
    TDelayTimer& operator=(const TDelayTimer&) = delete;

    // Starts delayMs (at least 0) from now, in place of a delay already running.
    void Start(int delayMs);
    void Stop();
    bool Active() const;

private:
    std::unique_ptr<QTimer> timer_;
};

} // namespace swivex
