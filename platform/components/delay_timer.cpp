#include "platform/components/delay_timer.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace swivex {

TDelayTimer::TDelayTimer(std::function<void()> due) : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer); // frame delays are a few dozen milliseconds
    QObject::connect(timer_.get(), &QTimer::timeout, std::move(due));
}

TDelayTimer::~TDelayTimer() = default;

void TDelayTimer::Start(int delayMs) {
    if (QCoreApplication::instance() == nullptr) {
        return; // no event loop to fire it
    }
    timer_->start(std::max(delayMs, 0));
}

void TDelayTimer::Stop() { timer_->stop(); }

bool TDelayTimer::Active() const { return timer_->isActive(); }

} // namespace swivex
