/*
 * Runs one attempt to open the receiver and shows its outcome. The caller first asks the guard for
 * permission; the job then opens the device, records the new state, ends the attempt in the guard
 * and refreshes the panel from the stored state. The guard's mutex covers its flag, failure count,
 * retry time and last text, since different threads use them. An attempt that is let through must
 * reach one of the end calls, or begin refuses every later one.
 */
#include "core/manager/receiver_connect.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/manager/controller_report.h"
#include "core/manager/form_names.h"

namespace tarvix {

ConnectGuard::ConnectGuard(std::function<double()> steady_now) : now_(std::move(steady_now)) {}

double ConnectGuard::backoff_after(int failures) {
    if (failures <= 0) return 0.0;
    if (failures > 6) return max_backoff_s;  // 2^5 = 32 is past the cap already
    // The wait doubles with each failure: the fourth gives 1 x 2^3 = 8 s, the sixth 32 s, which is
    // cut to 30.
    return std::min(max_backoff_s, first_backoff_s * std::ldexp(1.0, failures - 1));
}

bool ConnectGuard::begin(ConnectTrigger trigger) {
    std::lock_guard g(lock_);
    if (in_flight_) return false;
    // Only automatic attempts are held back by the retry time; a click passes it but is still
    // refused while another attempt runs.
    if (trigger == ConnectTrigger::automatic && failures_ > 0 && now_() < retry_at_) return false;
    // Tested and set under the same lock, so two callers cannot both be let through.
    in_flight_ = true;
    return true;
}

bool ConnectGuard::end_failed(const QString& text, ConnectTrigger trigger) {
    std::lock_guard g(lock_);
    in_flight_ = false;
    // Counted before the back-off is computed, so the first failure already waits 1 s.
    ++failures_;
    retry_at_ = now_() + backoff_after(failures_);
    // Compare before overwriting. A click's failure is remembered too, so an automatic retry that
    // fails with the same text stays quiet.
    const bool changed = text != last_failure_;
    last_failure_ = text;
    return trigger == ConnectTrigger::click || changed;
}

void ConnectGuard::end_connected() {
    std::lock_guard g(lock_);
    in_flight_ = false;
    failures_ = 0;
    retry_at_ = 0.0;
    // With the text forgotten, the same failure after a success counts as new and shows its toast
    // again.
    last_failure_.clear();
}

// Failure count and retry time stay as they were, because this attempt proved nothing about
// opening the receiver.
void ConnectGuard::end_unchanged() {
    std::lock_guard g(lock_);
    in_flight_ = false;
}

bool ConnectGuard::in_flight() const {
    std::lock_guard g(lock_);
    return in_flight_;
}

int ConnectGuard::failures() const {
    std::lock_guard g(lock_);
    return failures_;
}

double ConnectGuard::backoff_remaining() const {
    std::lock_guard g(lock_);
    if (failures_ == 0) return 0.0;
    return std::max(0.0, retry_at_ - now_());
}

QString connect_failure_text(int status) {
    switch (status) {
    case -1: return QCoreApplication::translate("log", "端口被占用");
    case -2: return QCoreApplication::translate("log", "IO连接错误");
    case -3: return QCoreApplication::translate("log", "没有合适的端口");
    default: return QCoreApplication::translate("log", "未知错误");
    }
}

namespace {

QString tr_main(const char* source) { return QCoreApplication::translate("MainFrame", source); }

}  // namespace

void click_connect_async(const ConnectJob& job, ConnectTrigger trigger) {
    int status = -6;  // -6 in a report: the driver gave no result
    QString failure;
    bool failed = false;
    try {
        if (job.dst.connected.load()) {
            job.report.show_toast(MsgLevel::Info, QStringLiteral("connect"), QCoreApplication::translate("log", "已连接！"));
            job.guard.end_unchanged();
            (void)set_dynamic_label_by_status(job.dst, job.report);
            return;
        }
        // Stored and shown before the driver's open, so the panel reads "connecting" for as long
        // as that call takes.
        job.dst.connect_status.store(ConnectStatus::connecting);
        job.report.update_text(QLatin1String(form::receiver_status_text),
                               tr_main(connect_status_label(ConnectStatus::connecting)));
        const Result<int> opened = job.read_serial_start();
        if (!opened) {
            failed = true;
            failure = QString::fromStdString(opened.error().message);
        } else {
            status = *opened;
            if (status != 0) {
                failed = true;
                failure = connect_failure_text(status);
            } else {
                // The device state is updated before the guard is released, so the next attempt
                // let through finds it current.
                job.dst.mark_connected(job.clock.wall(), job.clock.monotonic());
                job.guard.end_connected();
                job.report.show_toast(MsgLevel::Suc, QStringLiteral("connect"),
                                      QCoreApplication::translate("log", "连接成功!"));
            }
        }
    } catch (const std::exception& e) {
        // An exception from the driver's open leaves status at -6, so the report shows that no
        // code was returned.
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (failed) {
        // Whatever stopped the attempt, it is over: never left "connecting".
        job.dst.connected.store(false);
        job.dst.connect_status.store(ConnectStatus::connect_error);
        const QString text = QCoreApplication::translate("log", "连接接收器异常") + QLatin1Char(':') + failure +
                             QStringLiteral(", status:") + QString::number(status);
        // Called after the error state is stored: once the guard is released a new attempt may
        // begin, and its "connecting" must not be overwritten by this one. The guard compares the
        // bare failure text, and its answer decides only about the toast.
        const bool toast = job.guard.end_failed(failure, trigger);
        job.report.show_toast_and_log(QStringLiteral("connect"), text, MsgLevel::Error, 2000,
                                      QStringLiteral("/QA/#connect_failed"), toast);
    }
    (void)set_dynamic_label_by_status(job.dst, job.report);
}

ConnectDisplay connect_display(ConnectStatus status) {
    constexpr const char* gray = "background:gray;";
    switch (status) {
    case ConnectStatus::connected:
        return {connect_status_label(status), false, true, "background:rgb(0,255,38);", false};
    case ConnectStatus::available: return {connect_status_label(status), true, false, gray, true};
    case ConnectStatus::init:
    case ConnectStatus::connecting:
    case ConnectStatus::disconnect:
    case ConnectStatus::connect_error: break;
    }
    // These four states disable both buttons, so after an error the Connect button comes back only
    // once the status becomes "available".
    return {connect_status_label(status), false, false, gray, false};
}

bool set_dynamic_label_by_status(const DeviceStatus& dst, ControllerReport& report) {
    // The status is loaded once, so all four widgets and the return value describe the same state
    // even if another thread changes it meanwhile.
    const ConnectDisplay d = connect_display(dst.connect_status.load());
    report.update_text(QLatin1String(form::receiver_status_text), tr_main(d.label));
    report.update_enable(QLatin1String(form::connect_button), d.connect_enabled);
    report.update_enable(QLatin1String(form::shutdown_button), d.shutdown_enabled);
    report.update_stylesheet(QLatin1String(form::receiver_status_dot), QString::fromLatin1(d.style));
    return d.auto_connect;
}

}  // namespace tarvix
