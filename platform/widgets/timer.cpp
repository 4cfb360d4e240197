/*
 * Turns Qt's timeouts into OnTimer calls counted against a clock, not one call per timeout.
 * Restart opens a schedule by starting started_ and zeroing ticksDelivered_; TimedOut divides the
 * elapsed time by the interval and calls Tick for the ticks still owed. A changed property or the
 * end of loading goes through Restart, which drops owed ticks with the old schedule. starts_ and
 * alive_ let a running TimedOut notice that a handler restarted or destroyed the timer.
 */
#include "platform/widgets/timer.h"

#include "platform/widgets/handled_call.h"
#include "platform/widgets/published.h"

namespace swivex {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { TimedOut(started_.nsecsElapsed()); });
    Restart();
}

TTimer::~TTimer() { timer_.stop(); }

void TTimer::SetEnabled(bool enabled) {
    // An unchanged value returns here, since Restart would begin the current interval anew.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetInterval(uint32_t intervalMs) {
    if (intervalMs == intervalMs_) return;
    intervalMs_ = intervalMs;
    Restart();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    Restart();
}

void TTimer::Tick() {
    if (OnTimer) CallHandled([this] { OnTimer(this); });
}

void TTimer::TimedOut(int64_t elapsedNs) {
    // With a 1000 ms interval, 3.2 s elapsed and one tick delivered, due is 3 and two ticks
    // follow. After 20 s with two delivered, 18 are owed, so the count jumps to 15 and five ticks
    // run.
    const int64_t due = elapsedNs / (static_cast<int64_t>(intervalMs_ > 0 ? intervalMs_ : 1) * 1000000);
    if (due - ticksDelivered_ > kMostTicksAtOnce) {
        ticksDelivered_ = due - kMostTicksAtOnce; // a hold-up longer than that is forgiven
    }
    // Kept on the stack, because the members are gone once a handler destroys the timer; for the
    // same reason alive is tested before starts_ and timer_ below.
    const std::weak_ptr<char> alive = alive_;
    const uint64_t start = starts_;
    while (ticksDelivered_ < due) {
        ++ticksDelivered_;
        Tick();
        if (alive.expired() || starts_ != start || !timer_.isActive()) {
            return;
        }
    }
}

void TTimer::Restart() {
    ++starts_;
    timer_.stop();
    if (enabled_ && intervalMs_ > 0 && OnTimer && !InState(csLoading)) {
        // Started before Qt's timer, so that no timeout comes before its interval ended here.
        started_.start();
        ticksDelivered_ = 0;
        // Qt takes an int, so a longer interval wakes early; TimedOut then finds due 0 and
        // delivers nothing.
        timer_.start(static_cast<int>(std::min<uint32_t>(intervalMs_, INT32_MAX)));
    }
}

const TClassInfo& TTimerClassInfo() {
    static const TClassInfo info = [] {
        using C = TTimer;
        TClassInfo i;
        i.name = "TTimer";
        i.parent = &TComponentClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TTimer(owner); };
        auto& p = i.properties;
        p.push_back(BooleanProperty<C>("Enabled", &C::Enabled, &C::SetEnabled, true));
        p.push_back(LambdaProperty<C, uint32_t>(
            "Interval", PropertyKind::Integer, "Cardinal", [](const C& c) { return c.Interval(); },
            [](C& c, uint32_t v) { c.SetInterval(v); },
            [](const StoredValue& v) { return static_cast<uint32_t>(ToInteger(v, 0, UINT32_MAX)); },
            [](const uint32_t& v) { return FromInteger(v); }, 1000u));
        p.push_back(EventProperty<C, TNotifyEvent>("OnTimer", "TNotifyEvent", &C::OnTimer));
        // Where a designer showed the timer: read and ignored.
        p.push_back(IgnoredProperty("Left", PropertyKind::Integer, "Integer"));
        p.push_back(IgnoredProperty("Top", PropertyKind::Integer, "Integer"));
        return i;
    }();
    return info;
}

const TClassInfo& TTimer::ClassInfo() const { return TTimerClassInfo(); }

} // namespace swivex
