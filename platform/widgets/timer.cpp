#include "platform/widgets/timer.h"

#include "platform/widgets/handled_call.h"
#include "platform/widgets/published.h"

namespace swivex {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    Restart();
}

TTimer::~TTimer() { timer_.stop(); }

void TTimer::SetEnabled(bool enabled) {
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

void TTimer::Restart() {
    timer_.stop();
    if (enabled_ && intervalMs_ > 0 && OnTimer && !InState(csLoading)) {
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
