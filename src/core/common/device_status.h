// DeviceStatus: the connection state of the USB receiver and of the SteamVR
// link, shared by the controller, the refresh loop and the pose manager.
//
// Every member is atomic, so any thread may read while another writes. The
// connect job calls mark_connected(), which stores the time of the open before
// it raises `connected`: a reader that sees `connected` true also sees the new
// time (the 4-second settling gate never passes on a stale time). The gate
// measures the settling time on the steady clock (`connect_suc_steady`), so a
// wall clock set back or forward neither holds nor opens it.
#pragma once

#include <atomic>
#include <string_view>

namespace tarvix {

enum class ConnectStatus { init, connecting, connected, connect_error, disconnect, available };

// "init", "connecting", ... as the state is named in logs and tests.
std::string_view to_string(ConnectStatus status);
// The label's source text (translation context "MainFrame"), for example "等待连接".
const char* connect_status_label(ConnectStatus status);

class DeviceStatus {
public:
    DeviceStatus() = default;
    DeviceStatus(const DeviceStatus&) = delete;
    DeviceStatus& operator=(const DeviceStatus&) = delete;

    std::atomic<bool> connected{false};
    std::atomic<ConnectStatus> connect_status{ConnectStatus::init};
    std::atomic<bool> vr_connected{false};
    std::atomic<double> connect_suc_ts{0.0};      // wall clock, seconds since the epoch
    std::atomic<double> connect_suc_steady{0.0};  // steady clock, seconds

    // A successful open at `now`: state "connected", then the time, then the flag.
    void mark_connected(double now);
    // The same, stamping the steady clock's `steady_now` too.
    void mark_connected(double now, double steady_now);
    // The receiver watch's two changes, each decided and made in one step
    // against the status it was decided on, so a connection attempt that
    // starts or ends meanwhile is never overwritten. mark_available: not
    // connected (neither flag nor status), not connecting: "available".
    // mark_lost: connected and not connecting: "disconnect", then the flag
    // cleared. True when the change was made.
    bool mark_available();
    bool mark_lost();
    // Seconds still to wait before the connection counts as settled (4 s after
    // the open); 0 once settled.
    double settle_remaining(double now) const;
};

}  // namespace tarvix
