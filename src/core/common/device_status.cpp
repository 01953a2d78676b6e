/*
 * Moves the receiver's connection state between its values without a lock. An open stores the
 * status and the times before it raises the flag; the two watch methods test status and flag, then
 * swap the status only if it is still the one they tested. Losing the receiver also asks the
 * running jobs to stop.
 */
#include "core/common/device_status.h"

#include <QtGlobal>

#include "core/common/job_stop.h"

namespace tarvix {

std::string_view to_string(ConnectStatus status) {
    switch (status) {
    case ConnectStatus::init: return "init";
    case ConnectStatus::connecting: return "connecting";
    case ConnectStatus::connected: return "connected";
    case ConnectStatus::connect_error: return "connect_error";
    case ConnectStatus::disconnect: return "disconnect";
    case ConnectStatus::available: return "available";
    }
    // Reached only by a value outside the enumerators; with no default case, the compiler can warn
    // of a state left out.
    return "connect_error";
}

const char* connect_status_label(ConnectStatus status) {
    switch (status) {
    case ConnectStatus::init: return QT_TRANSLATE_NOOP("MainFrame", "等待连接");
    case ConnectStatus::connecting: return QT_TRANSLATE_NOOP("MainFrame", "连接中");
    case ConnectStatus::connected: return QT_TRANSLATE_NOOP("MainFrame", "已连接");
    case ConnectStatus::disconnect: return QT_TRANSLATE_NOOP("MainFrame", "已断开");
    case ConnectStatus::available: return QT_TRANSLATE_NOOP("MainFrame", "可连接");
    case ConnectStatus::connect_error: break;
    }
    return QT_TRANSLATE_NOOP("MainFrame", "连接错误");
}

void DeviceStatus::mark_connected(double now) {
    connect_status.store(ConnectStatus::connected);
    connect_suc_ts.store(now);
    connected.store(true);
}

void DeviceStatus::mark_connected(double now, double steady_now) {
    connect_status.store(ConnectStatus::connected);
    connect_suc_ts.store(now);
    connect_suc_steady.store(steady_now);
    connected.store(true);
}

bool DeviceStatus::mark_available() {
    // A failed exchange reloads `seen`, so each new try tests the conditions again on the current
    // status.
    ConnectStatus seen = connect_status.load();
    do {
        // "connected" with the flag still down is an open half-way through mark_connected.
        if (seen == ConnectStatus::connecting || seen == ConnectStatus::connected || connected.load()) return false;
    } while (!connect_status.compare_exchange_weak(seen, ConnectStatus::available));
    return true;
}

bool DeviceStatus::mark_lost() {
    ConnectStatus seen = connect_status.load();
    do {
        if (seen == ConnectStatus::connecting || !connected.load()) return false;
    } while (!connect_status.compare_exchange_weak(seen, ConnectStatus::disconnect));
    // The flag falls after the status has changed: until then mark_available still sees it raised
    // and refuses.
    connected.store(false);
    // No job goes on sending to a receiver that is gone.
    request_stop_of_running_jobs(StopCause::receiver_lost);
    return true;
}

double DeviceStatus::settle_remaining(double now) const {
    // `now` must be wall-clock time, as connect_suc_ts is. Opened at 100.0 and asked at 101.5, it
    // gives 2.5; from 104.0 on it gives 0.
    const double remaining = 4.0 - (now - connect_suc_ts.load());
    return remaining > 0 ? remaining : 0.0;
}

}  // namespace tarvix
