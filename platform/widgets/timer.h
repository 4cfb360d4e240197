#pragma once
// TTimer: fires OnTimer every Interval milliseconds while enabled, as events on the thread
// that owns the window, so a tick never interrupts a handler. The ticks keep to a fixed
// schedule from the moment the timer starts: one that the program was too busy to deliver
// on time is delivered late, at most kMostTicksAtOnce at a time; a longer hold-up is
// forgiven, and the schedule goes on from there.

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <memory>

#include "platform/components/component.h"
#include "platform/components/control_types.h"

namespace swivex {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    const TClassInfo& ClassInfo() const override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    uint32_t Interval() const { return intervalMs_; }
    void SetInterval(uint32_t intervalMs);

    TPublishedEvent<TNotifyEvent> OnTimer;

    // The most ticks one timeout delivers: the one due and those owed from a hold-up.
    static constexpr int64_t kMostTicksAtOnce = 5;

    void Loaded() override;
    // Whether ticks are being delivered now (enabled, an interval, a handler, loaded).
    bool Running() const { return timer_.isActive(); }
    // One tick, as the event loop delivers it.
    void Tick();
    // What the event loop's timeout does, elapsedNs after the timer started: OnTimer once for
    // each interval ended since the last tick delivered (none when none ended), at most
    // kMostTicksAtOnce; a handler that stops or restarts the timer ends the run.
    void TimedOut(int64_t elapsedNs);

private:
    void Restart();

    QTimer timer_;
    QElapsedTimer started_;
    int64_t ticksDelivered_ = 0; // since started_
    uint64_t starts_ = 0;        // counts the restarts, so that a run of ticks sees one
    // Expires when the timer is destroyed, perhaps by its own handler.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    bool enabled_ = true;
    uint32_t intervalMs_ = 1000;
};

const TClassInfo& TTimerClassInfo();

} // namespace swivex
