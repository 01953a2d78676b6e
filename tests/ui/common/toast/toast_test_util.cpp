#include "ui/common/toast/toast_test_util.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace tarvix {

class SteppedToastClock::Timer final : public ToastTimer {
public:
    Timer(SteppedToastClock& clock, bool single_shot, std::function<void()> timeout)
        : clock_(clock), single_shot_(single_shot), timeout_(std::move(timeout)) {
        clock_.timers_.push_back(this);
    }
    ~Timer() override { std::erase(clock_.timers_, this); }

    void start(int msec) override {
        active_ = true;
        interval_ = msec;
        due_ = clock_.now_ + msec;
        sequence_ = clock_.next_sequence_++;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    SteppedToastClock& clock_;
    const bool single_shot_;
    const std::function<void()> timeout_;
    bool active_ = false;
    int interval_ = 0;
    qint64 due_ = 0;
    std::uint64_t sequence_ = 0;
};

void SteppedToastClock::Driver::start() {
    started_at_ = clock_.now_;
    QAnimationDriver::start();
}

SteppedToastClock::SteppedToastClock() : driver_(*this) {
    driver_.install();
    // Qt's animation timer measures the time between its ticks with the
    // real clock once it has nothing to animate, so an animation started
    // after an idle stretch would leap ahead by that stretch. An animation
    // that never ends keeps it ticking on this clock at every frame.
    keep_ticking_.setStartValue(0.0);
    keep_ticking_.setEndValue(1.0);
    keep_ticking_.setDuration(1000);
    keep_ticking_.setLoopCount(-1);
    keep_ticking_.start();
    ToastClock::set_current(this);
}

SteppedToastClock::~SteppedToastClock() {
    ToastClock::set_current(nullptr);
    keep_ticking_.stop();
    driver_.uninstall();
}

std::unique_ptr<ToastTimer> SteppedToastClock::create_timer(bool single_shot, std::function<void()> timeout) {
    return std::make_unique<Timer>(*this, single_shot, std::move(timeout));
}

void SteppedToastClock::deliver_posted_events() {
    // Window-system events too (moves, exposes): left queued, they would
    // pile up over a long run.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SteppedToastClock::fire_due_timers() {
    // A timeout may start, stop or make timers: look again after each one.
    for (;;) {
        Timer* next = nullptr;
        for (Timer* t : timers_) {
            if (!t->active_ || t->due_ > now_) continue;
            if (next == nullptr || t->due_ < next->due_ || (t->due_ == next->due_ && t->sequence_ < next->sequence_)) {
                next = t;
            }
        }
        if (next == nullptr) return;
        if (next->single_shot_) {
            next->active_ = false;
        } else {
            next->due_ += std::max(next->interval_, 1);
            next->sequence_ = next_sequence_++;
        }
        next->timeout_();
        deliver_posted_events();
    }
}

void SteppedToastClock::advance(qint64 ms) {
    const qint64 end = now_ + ms;
    deliver_posted_events();
    fire_due_timers();
    while (now_ < end) {
        qint64 next = std::min(end, (now_ / frame_ms + 1) * frame_ms);
        for (const Timer* t : timers_) {
            if (t->active_) next = std::min(next, std::max(t->due_, now_ + 1));
        }
        now_ = next;
        if (now_ % frame_ms == 0) {
            driver_.advance();
            deliver_posted_events();
        }
        fire_due_timers();
    }
}

}  // namespace tarvix
