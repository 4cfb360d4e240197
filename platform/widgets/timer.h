#pragma once
// TTimer: fires OnTimer every Interval milliseconds while enabled, as events on the thread
// that owns the window, so a tick never interrupts a handler.

#include <QTimer>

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

    void Loaded() override;
    // Whether ticks are being delivered now (enabled, an interval, a handler, loaded).
    bool Running() const { return timer_.isActive(); }
    // One tick, as the event loop delivers it.
    void Tick();

private:
    void Restart();

    QTimer timer_;
    bool enabled_ = true;
    uint32_t intervalMs_ = 1000;
};

const TClassInfo& TTimerClassInfo();

} // namespace swivex
