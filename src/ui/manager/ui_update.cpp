/*
 * Runs the refresh loop on its own thread and lets it borrow the GUI thread for one call at a
 * time. Two flags end the loop: the program's run flag and this object's stop_.
 */
#include "ui/manager/ui_update.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/common/global_thread.h"

namespace tarvix::ui {

UIUpdate::UIUpdate(QObject* parent, RefreshLoopDeps deps, const std::atomic<bool>& app_running)
    : QThread(nullptr), p(parent), app_running_(app_running), loop_(std::move(deps)) {
    setObjectName(QStringLiteral("UIUpdate"));
}

UIUpdate::UIUpdate(QObject* parent, RefreshLoopDeps deps) : UIUpdate(parent, std::move(deps), app_status.app_running) {}

UIUpdate::~UIUpdate() { finish(); }

// wait() returns at once for a thread that never started or has ended. The destructor comes here
// first because run() still uses loop_ and stop_.
void UIUpdate::finish() {
    stop_ = true;
    loop_.request_stop();  // a pass under way may be waiting for this thread
    wait();
}

void UIUpdate::run() { loop_.thread_update_ui(app_running_, &stop_); }

std::optional<int> run_on_gui_and_wait(QObject* context, std::function<int()> fn, double timeout_s,
                                       std::stop_token stop) {
    // Queuing to the calling thread and then waiting would block the thread that has to run fn.
    if (context->thread() == QThread::currentThread()) return fn();
    struct Call {
        std::mutex lock;
        std::condition_variable_any done_cv;
        bool done = false;
        bool cancelled = false;
        int result = 0;
    };
    // Shared, because a waiter that gives up returns while the queued call still refers to it.
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        context,
        [call, fn = std::move(fn)] {
            // Held while fn runs, so a waiter that gives up either sees the
            // result or cancels before fn begins.
            std::lock_guard l(call->lock);
            if (call->cancelled) return;
            call->result = fn();
            call->done = true;
            call->done_cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock l(call->lock);
    // Waking needs the lock: with a 1 s limit, an fn begun at 0.9 s that takes 0.5 s still
    // delivers its result, at 1.4 s.
    if (!call->done_cv.wait_for(l, stop, std::chrono::duration<double>(timeout_s), [&] { return call->done; })) {
        call->cancelled = true;
        return std::nullopt;
    }
    return call->result;
}

}  // namespace tarvix::ui
