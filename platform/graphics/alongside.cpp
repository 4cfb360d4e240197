#include "platform/graphics/alongside.h"

#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace swivex {

namespace {

// One thread that waits for work, runs it, and hands back how it ended.
class Helper {
public:
    Helper() {
        if (std::thread::hardware_concurrency() < 2) {
            return;
        }
        try {
            thread_ = std::make_unique<std::thread>([this] { Serve(); });
        } catch (const std::exception&) {
            // No thread to be had (std::system_error, or no memory for one): every caller
            // does all the work itself.
        }
    }
    ~Helper() {
        if (!thread_) {
            return;
        }
        if (!InStartingProcess()) {
            (void)thread_.release(); // a forked child has no helper to join
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_->join();
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // One caller at a time has the helper; the others work alone rather than wait.
    bool TryTake() { return thread_ && InStartingProcess() && caller_.try_lock(); }
    void Give() { caller_.unlock(); }

    void Start(const std::function<void()>& job) {
        {
            const std::lock_guard lock(mutex_);
            job_ = &job;
            done_ = false;
        }
        changed_.notify_all();
    }
    // Waits for the job given to Start and returns what it threw, if anything.
    std::exception_ptr Finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return done_; });
        return std::exchange(error_, nullptr);
    }

private:
    // A child forked from this process has the helper's memory but not its thread.
    bool InStartingProcess() const { return getpid() == process_; }

    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return job_ != nullptr || stop_; });
            if (job_ == nullptr) {
                return; // stopping, with nothing left to do
            }
            const std::function<void()>* job = std::exchange(job_, nullptr);
            lock.unlock();
            std::exception_ptr error;
            try {
                (*job)();
            } catch (...) {
                error = std::current_exception(); // the caller's, rethrown on its own thread
            }
            lock.lock();
            error_ = error;
            done_ = true;
            changed_.notify_all();
        }
    }

    std::mutex caller_;
    std::mutex mutex_; // guards the job, how it ended and the stop
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    const pid_t process_ = getpid();
    std::unique_ptr<std::thread> thread_; // last: started once the members it reads exist
};

} // namespace

void RunAlongside(const std::function<void()>& theirs, const std::function<void()>& mine) {
    static Helper helper;
    if (!helper.TryTake()) {
        mine();
        theirs();
        return;
    }
    helper.Start(theirs);
    std::exception_ptr mineError;
    try {
        mine();
    } catch (...) {
        mineError = std::current_exception();
    }
    const std::exception_ptr theirError = helper.Finish();
    helper.Give();
    if (mineError) {
        std::rethrow_exception(mineError);
    }
    if (theirError) {
        std::rethrow_exception(theirError);
    }
}

} // namespace swivex
