// A settings clock the test moves by hand, one settings-thread tick at a time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/common/config_source.h"
#include "support/wait_limit.h"

namespace tarvix {

class ManualClock final : public SettingsClock {
public:
    double now() override {
        std::lock_guard l(m_);
        return now_;
    }

    void sleep_until(double t) override {
        std::unique_lock l(m_);
        sleeping_ = true;
        until_ = t;
        ++sleeps_;
        cv_.notify_all();
        cv_.wait(l, [&] { return now_ >= t || interrupted_; });
        sleeping_ = false;
    }

    void interrupt() override {
        std::lock_guard l(m_);
        interrupted_ = true;
        cv_.notify_all();
    }

    // Lets the sleeping settings thread run exactly one tick: time moves to
    // its wake-up point, and the call returns once it sleeps again.
    void tick() {
        std::unique_lock l(m_);
        cv_.wait(l, [&] { return sleeping_; });
        const int seen = sleeps_;
        now_ = until_;
        cv_.notify_all();
        cv_.wait(l, [&] { return sleeps_ > seen && sleeping_; });
    }

    // Wakes the thread without waiting for its next sleep (it is about to end).
    void release() {
        std::unique_lock l(m_);
        cv_.wait(l, [&] { return sleeping_; });
        released_at_ = sleeps_;
        now_ = until_;
        cv_.notify_all();
    }

    // Whether the thread released last went to sleep again within the tests'
    // limit for a wait of `idle` (false: it ended, or it is stuck).
    bool sleeps_again(std::chrono::milliseconds idle) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, testing::wait_limit(idle), [&] { return sleeps_ > released_at_ && sleeping_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    double now_ = 1'000'000.0;
    double until_ = 0;
    int sleeps_ = 0;
    int released_at_ = 0;
    bool sleeping_ = false;
    bool interrupted_ = false;
};

}  // namespace tarvix
