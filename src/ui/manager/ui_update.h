// UIUpdate: the refresh thread that keeps the main window live. It runs the
// refresh loop (core/manager/refresh_loop.h) on a thread of its own for as
// long as the run flag holds: a pass a little over twice a second polls the
// engine and hands everything it shows to the RefreshHost, which queues it to
// the GUI thread.
//
//   auto* update = new UIUpdate(controller, {driver, *driver.workers, setting(), fields, dst, host});
//   update->start();
//
// The controller makes it on the GUI thread, after every field the pass
// reads is set, and starts it at once; it gets no Qt parent. Closing the main
// window clears the run flag and ends the waits of a pass under way, and the
// loop ends after the tick under way. finish() (and the destructor) end it
// the same way without the run flag, for a controller that goes while the
// program runs on (tests, a failed start-up).
//
// run_on_gui_and_wait is the one way the refresh thread waits for the GUI
// thread (the tracker-settings check writes the adopted values into the
// controls that way).
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "core/manager/refresh_loop.h"

namespace tarvix::ui {

// Declares no signals of its own, so it needs no meta-object of its own.
class UIUpdate : public QThread {
public:
    // `p`: the controller, kept (not as the Qt parent). Loads the trim table
    // and reads its marker; does not start the thread.
    UIUpdate(QObject* p, RefreshLoopDeps deps, const std::atomic<bool>& app_running);
    UIUpdate(QObject* p, RefreshLoopDeps deps);
    ~UIUpdate() override;

    RefreshLoop& loop() { return loop_; }
    // Ends the loop after the tick under way and waits for it. GUI thread.
    void finish();
    QObject* p;

protected:
    void run() override;

private:
    const std::atomic<bool>& app_running_;
    std::atomic<bool> stop_{false};
    RefreshLoop loop_;
};

// Runs `fn` on the thread of `context` (at once when that is the calling
// thread) and waits at most `timeout_s` for its result, and no longer than
// until `stop` is requested (the close: the GUI thread is then shutting down,
// and may be waiting for the caller). None when the time ran out or the stop
// came first: `fn` then never runs. Any thread; `context` must outlive the call.
std::optional<int> run_on_gui_and_wait(QObject* context, std::function<int()> fn, double timeout_s,
                                       std::stop_token stop);

}  // namespace tarvix::ui
