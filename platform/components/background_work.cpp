#include "platform/components/background_work.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace swivex {

struct TBackgroundWork::State {
    std::atomic<bool> stop{false};
    std::function<void()> done;
};

bool TBackgroundWork::Available() { return QCoreApplication::instance() != nullptr; }

TBackgroundWork::TBackgroundWork(Work work, std::function<void()> done) : state_(std::make_shared<State>()) {
    state_->done = std::move(done);
    // The thread holds the state only weakly in what it posts: once this object is gone, the
    // posted call finds nothing and does nothing.
    thread_ = std::thread([state = state_.get(), weak = std::weak_ptr<State>(state_), work = std::move(work)] {
        work(state->stop);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (const std::shared_ptr<State> s = weak.lock(); s && !s->stop) {
                    s->done(); // may destroy the TBackgroundWork: s keeps the state meanwhile
                }
            },
            Qt::QueuedConnection);
    });
}

TBackgroundWork::~TBackgroundWork() { Stop(); }

void TBackgroundWork::Stop() {
    state_->stop = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace swivex
