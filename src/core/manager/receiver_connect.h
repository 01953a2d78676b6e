// The receiver connection: opening the USB receiver on a pool thread, the
// guard that keeps one attempt in flight and spaces automatic retries, and
// the connection state shown on the Status panel.
//
//   ConnectGuard guard(clock.monotonic);
//   if (guard.begin(ConnectTrigger::click)) pool.submit([&] { click_connect_async(job, ConnectTrigger::click); });
//
// Automatic attempts come from the refresh pass each time it sees the
// receiver's port while not connected. After a failure they wait 1 s, then 2,
// 4, 8, 16 and at most 30 s between attempts, and a repeated failure of the
// same text shows no new toast; a click tries at once and always reports.
#pragma once

#include <QString>

#include <functional>
#include <mutex>

#include "core/common/device_status.h"
#include "core/drive/radio_link.h"
#include "formats/result.h"

namespace tarvix {

class ControllerReport;

enum class ConnectTrigger {
    click,      // the Connect button
    automatic,  // sig_auto_connect, the refresh pass saw the receiver
};

// Thread-safe: begin() on the GUI thread, the end calls on the job's thread.
class ConnectGuard {
public:
    static constexpr double first_backoff_s = 1.0;
    static constexpr double max_backoff_s = 30.0;

    // `steady_now`: seconds of a steady clock.
    explicit ConnectGuard(std::function<double()> steady_now);

    // Whether an attempt may start; when it may, it is in flight until one of
    // the end calls. Never while one is in flight; an automatic trigger also
    // not before the back-off after the last failure has passed.
    bool begin(ConnectTrigger trigger);
    // The attempt failed with `text`: the back-off grows. Returns whether its
    // toast is shown: always for a click, for an automatic attempt only when
    // the text differs from the last failure's.
    bool end_failed(const QString& text, ConnectTrigger trigger);
    // The receiver is open: back-off and remembered failure are forgotten.
    void end_connected();
    // Nothing was attempted (the receiver was already open).
    void end_unchanged();

    bool in_flight() const;
    int failures() const;  // consecutive failures since the last success
    // Seconds an automatic attempt still has to wait; 0 when it may start.
    double backoff_remaining() const;
    // The wait after `failures` consecutive failures: 0, then 1, 2, 4 ... 30.
    static double backoff_after(int failures);

private:
    mutable std::mutex lock_;
    std::function<double()> now_;
    bool in_flight_ = false;
    int failures_ = 0;
    double retry_at_ = 0.0;
    QString last_failure_;
};

// The failure text of a driver status, translated in context "log": -1 "端口被占用",
// -2 "IO连接错误", -3 "没有合适的端口", any other "未知错误".
QString connect_failure_text(int status);

// What the connection job works with. References outlive the job.
struct ConnectJob {
    std::function<Result<int>()> read_serial_start;  // the command driver's open: 0 open, else a code
    DeviceStatus& dst;
    ControllerReport& report;
    ConnectGuard& guard;
    DriverClock clock;  // wall and steady stamps of a successful open
};

// click_connect_async: the attempt that `guard.begin(trigger)` let through
// (pool thread). Already connected: an information toast "已连接！" and
// nothing else. Otherwise "connecting", the driver's open, then "connected"
// with both time stamps and a success toast, or "connect_error" with the
// report "连接接收器异常:" text ", status:" code (logged with its help link;
// its toast as the guard says). Any failure before the driver answered is
// reported the same way with the status -6 and leaves "connect_error" too.
// Ends the guard's attempt and shows the resulting state.
void click_connect_async(const ConnectJob& job, ConnectTrigger trigger);

// The Status panel's look of a connection state.
struct ConnectDisplay {
    const char* label;  // source text, context "MainFrame"
    bool connect_enabled;
    bool shutdown_enabled;
    const char* style;  // of connect_status_icon
    bool auto_connect;  // emit sig_auto_connect
};
ConnectDisplay connect_display(ConnectStatus status);

// set_dynamic_label_by_status: label_20, pushButton_25, pushButton_26 and
// connect_status_icon through the report, in that order (any thread).
// Returns whether sig_auto_connect is to be emitted ("available").
bool set_dynamic_label_by_status(const DeviceStatus& dst, ControllerReport& report);

}  // namespace tarvix
