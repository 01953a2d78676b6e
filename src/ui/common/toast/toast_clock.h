// What the toasts' display cycle waits with: timers and a monotonic clock.
//
// The program runs on Qt's timers (the default clock). A test installs a
// clock of its own with ToastClock::set_current, so toasts run through their
// whole cycle without waiting in real time; the animations of a toast (slide,
// glide, fade) run on Qt's animation timer, which such a test steps through
// a QAnimationDriver of its own.
//
// GUI thread only. A timer calls its timeout on the GUI thread and never
// after it has been destroyed. A toast takes its timers from the clock that
// is current when the toast is built.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace tarvix {

class ToastTimer {
public:
    virtual ~ToastTimer() = default;
    // (Re)starts the timer: the timeout comes `msec` from now (and every
    // `msec` after that for a repeating timer).
    virtual void start(int msec) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class ToastClock {
public:
    virtual ~ToastClock() = default;

    virtual std::unique_ptr<ToastTimer> create_timer(bool single_shot, std::function<void()> timeout) = 0;
    // Milliseconds since an arbitrary fixed point; never decreases.
    virtual qint64 now_ms() const = 0;

    // The clock new toasts take their timers from.
    static ToastClock& current();
    // Installs `clock` (not owned; it must outlive every toast built while it
    // is current); nullptr restores Qt's timers.
    static void set_current(ToastClock* clock);
};

}  // namespace tarvix
