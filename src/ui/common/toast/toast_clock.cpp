/*
 * Runs the toasts' waits on QTimer and QElapsedTimer unless another clock is installed. The choice
 * is made anew at each call of current(), so a reference taken earlier stays with its old clock.
 */
#include "ui/common/toast/toast_clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tarvix {
namespace {

class QtToastTimer final : public ToastTimer {
public:
    QtToastTimer(bool single_shot, std::function<void()> timeout) {
        timer_.setSingleShot(single_shot);
        // The connection belongs to timer_, so destroying this object ends it and drops the stored
        // callback.
        QObject::connect(&timer_, &QTimer::timeout, std::move(timeout));
    }
    void start(int msec) override { timer_.start(msec); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class QtToastClock final : public ToastClock {
public:
    QtToastClock() { since_.start(); }
    std::unique_ptr<ToastTimer> create_timer(bool single_shot, std::function<void()> timeout) override {
        return std::make_unique<QtToastTimer>(single_shot, std::move(timeout));
    }
    qint64 now_ms() const override { return since_.elapsed(); }

private:
    QElapsedTimer since_;
};

ToastClock* installed = nullptr;

}  // namespace

ToastClock& ToastClock::current() {
    // Built at the first call, even while another clock is installed; its milliseconds count from
    // then.
    static QtToastClock qt_clock;
    return installed != nullptr ? *installed : qt_clock;
}

void ToastClock::set_current(ToastClock* clock) { installed = clock; }

}  // namespace tarvix
