// When a window is ready for input, as the start-up bench times it: its
// splash (if any) gone and the GUI thread answering on time. From start()
// on, a 16 ms timer of the GUI thread ticks; a run of ticks begins at a tick
// with the splash gone and breaks at a gap over 32 ms; once a run has lasted
// 200 ms, the window was ready from the run's first tick.
//
// Times are the steady clock's, in nanoseconds (steady_ns()), so that the
// program that started the process can set them against its own start.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace tarvix::testing {

inline long long steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class ReadyForInput : public QObject {
public:
    static constexpr int tick_ms = 16;
    static constexpr long long longest_gap_ns = 32'000'000;
    static constexpr long long run_ns = 200'000'000;

    // `ready` gets the time the window was ready from; `splash` may be null.
    ReadyForInput(QObject* parent, QWidget* splash, std::function<void(long long)> ready)
        : QObject(parent), splash_(splash), ready_(std::move(ready)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(tick_ms);
        connect(&timer_, &QTimer::timeout, this, &ReadyForInput::tick);
    }
    void start() {
        if (timer_.isActive() || finished_) return;
        last_ = steady_ns();
        timer_.start();
    }

private:
    void tick() {
        const long long now = steady_ns();
        const bool on_time = now - last_ <= longest_gap_ns;
        last_ = now;
        if (splash_ && splash_->isVisible()) {
            run_start_ = -1;
            return;
        }
        if (run_start_ < 0 || !on_time) run_start_ = now;
        if (now - run_start_ < run_ns) return;
        timer_.stop();
        finished_ = true;
        ready_(run_start_);
    }

    QPointer<QWidget> splash_;
    std::function<void(long long)> ready_;
    QTimer timer_;
    long long last_ = 0;
    long long run_start_ = -1;
    bool finished_ = false;
};

}  // namespace tarvix::testing
