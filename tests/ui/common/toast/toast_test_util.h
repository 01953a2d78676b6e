// A stepped clock for toasts: while one exists, toasts built take their
// timers from it and every animation runs on its time, so a test lets the
// display cycle's seconds pass at once and in a fixed order.
#pragma once

#include <QAnimationDriver>
#include <QColor>
#include <QVariantAnimation>

#include <cstdint>
#include <vector>

#include "ui/common/toast/toast.h"
#include "ui/common/toast/toast_clock.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace tarvix {

class SteppedToastClock final : public ToastClock {
public:
    // Animations advance in frames of this length, as on a 60 Hz display.
    static constexpr qint64 frame_ms = 16;

    // Installs itself as the current clock and an animation driver of its own.
    SteppedToastClock();
    // Puts Qt's timers and animation driver back. Destroy every toast built
    // on this clock first.
    ~SteppedToastClock() override;

    std::unique_ptr<ToastTimer> create_timer(bool single_shot, std::function<void()> timeout) override;
    qint64 now_ms() const override { return now_; }

    // Lets `ms` pass: each timer fires at its due time (in the order they
    // fall due), animations move on at every frame, and posted events,
    // deferred deletes included, are delivered as the time passes.
    void advance(qint64 ms);

private:
    class Timer;
    class Driver : public QAnimationDriver {
    public:
        explicit Driver(const SteppedToastClock& clock) : clock_(clock) {}
        qint64 elapsed() const override { return clock_.now_ - started_at_; }

    protected:
        void start() override;

    private:
        const SteppedToastClock& clock_;
        qint64 started_at_ = 0;
    };

    void fire_due_timers();
    static void deliver_posted_events();

    qint64 now_ = 0;
    std::uint64_t next_sequence_ = 0;
    std::vector<Timer*> timers_;
    Driver driver_;
    QVariantAnimation keep_ticking_;
};

// What the tests read and set inside a toast.
struct ToastTestPeer {
    static int duration(const Toast& t) { return t._p_duration; }
    static int border_radius(const Toast& t) { return t._p_border_radius; }
    static QColor background(const Toast& t) { return t._p_background_color; }
    static bool fading_out(const Toast& t) { return t._p_fading_out; }
    static bool countdown_running(const Toast& t) { return t._p_duration_timer->isActive(); }
    static bool bar_running(const Toast& t) { return t._p_duration_bar_timer->isActive(); }
    static qint64 elapsed(const Toast& t) { return t._p_elapsed_time; }
    static void set_reset_duration_on_hover(Toast& t, bool on) { t._p_reset_duration_on_hover = on; }
    static QWidget* track(const Toast& t) { return t._p_duration_bar_container; }
    static QWidget* bar(const Toast& t) { return t._p_duration_bar; }
    static QWidget* chunk(const Toast& t) { return t._p_duration_bar_chunk; }
    static QWidget* separator(const Toast& t) { return t._p_icon_separator; }
    static QLabel* title_label(const Toast& t) { return t._p_title_label; }
    static QLabel* text_label(const Toast& t) { return t._p_text_label; }
    static QPushButton* icon_widget(const Toast& t) { return t._p_icon_widget; }
    static QPushButton* close_button(const Toast& t) { return t._p_close_button; }
    static QPushButton* help_button(const Toast& t) { return t._p_help_button; }
    static QGraphicsOpacityEffect* opacity(const Toast& t) { return t._p_opacity_effect; }
};

}  // namespace tarvix
