// ControllerFields: the controller's state that its GUI-thread slots, the
// pool's maintenance jobs and the refresh thread share. The controller
// (UiManager) owns the one instance (it derives from this struct); the
// refresh loop and the core jobs are handed references into it, so a flag
// one of them sets is the flag the others read.
//
// The atomics are written by several threads; the plain members at the end
// belong to the refresh thread once it has started.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/common/job_stop.h"
#include "core/manager/firmware_state.h"

namespace tarvix {

struct ControllerFields {
    // Wall-clock seconds of the controller's construction; set before the
    // loop starts and never changed.
    double start_ts = 0.0;

    // ---- refresh pass ----
    std::atomic<bool> force_reinstall{false};
    std::atomic<bool> done_check_install_vr_driver{false};
    std::atomic<bool> trigger_update_device_info{false};
    std::atomic<bool> ws_port_open{false};
    std::atomic<bool> pipe_checked{false};

    // ---- tracker-setting synchronisation (refresh pass and the sync job) ----
    // Hand-shake: 0 idle, above 0 a pending edit or job, 3 the pass submitted
    // the job, -5 the program is writing the controls itself.
    std::atomic<int> power_anti_mag_change_counter{0};
    std::atomic<int> anti_magnet_strength{39};
    std::atomic<bool> anti_magnetic_mode{true};
    std::atomic<int> rf_power_strength{18};
    std::atomic<bool> stop_check_mag{false};
    // The three controls as the GUI thread last copied them (update_sensor_ui_state).
    std::atomic<bool> SwitchButton_4_checked{false};
    std::atomic<int> CompactSpinBox_value{0};
    std::atomic<int> CompactSpinBox_2_value{0};

    // ---- radio channel (the buttons' slots, the change job, the refresh pass) ----
    std::atomic<int> freq_ch_check_time{5};
    std::atomic<int> last_channel{-1};
    std::atomic<bool> updating_channel{false};

    // ---- firmware (the actions, the update and scan jobs) ----
    std::atomic<bool> firm_info_inited{false};
    std::atomic<bool> is_updating_firmware{false};
    FirmwareState firmware;  // the update under way, or the last one

    // ---- refresh thread only ----
    std::set<std::int64_t> last_bin_version;
    std::int64_t last_host_bin_version = -1;
    std::int64_t last_vr_check_path_failed = -1;
    std::vector<int> checked_alive_nodes;
};

}  // namespace tarvix
