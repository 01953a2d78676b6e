// Keeping the trackers' anti-magnetic mode, anti-magnetic strength and radio
// power equal on every tracker: the change counter that decides when a
// synchronisation job starts, the job (quiet wait, up to five write-and-verify
// attempts, the fallback to the first tracker's values, the restart of the
// trackers whose mode changed) and the pushes into the three controls.
//
// The counter: a control change adds 1 and starts a job when it reaches 1
// with a tracker alive; a change with nobody alive returns it to 0, so the
// counter never stays stuck. A close ends the job at its next step. The program sets -5 while it writes the
// controls itself, so its own writes start nothing. At most one job runs:
// a job asked for while one runs is folded into it (the running one goes
// through its steps once more before it ends). Whatever happens inside, a job
// ends with the controls enabled, the counter 0 and stop_check_mag false.
//
// Threads: the counter and the fields are the controller's atomics, written
// by the GUI thread's slots, the job's pool thread and the refresh thread.
// The job talks to the window only through the hub operations of
// SettingSyncIo.
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "core/drive/pri_driver.h"
#include "core/manager/controller_fields.h"
#include "core/manager/pose_services.h"
#include "formats/result.h"

namespace tarvix {

// The controller's fields of the three settings, in the tracker's numbers.
struct SyncFields {
    std::atomic<int>& power_anti_mag_change_counter;
    std::atomic<int>& anti_magnet_strength;  // 28..39
    std::atomic<bool>& anti_magnetic_mode;   // true: UseLegacyAhrs false
    std::atomic<int>& rf_power_strength;     // 1..18
    std::atomic<bool>& stop_check_mag;
};

// The controller's own fields of the synchronisation.
inline SyncFields sync_fields(ControllerFields& f) {
    return {f.power_anti_mag_change_counter, f.anti_magnet_strength, f.anti_magnetic_mode, f.rf_power_strength,
            f.stop_check_mag};
}

// A tracker's three settings as its state record reports them.
struct TrackerSyncState {
    int power_level = 0;
    int mag_strict_value = 0;
    bool use_legacy_ahrs = false;
};

struct SettingSyncIo {
    std::function<Result<std::vector<int>>()> get_alive_nodes;
    // No value when the engine has no state record for the node.
    std::function<Result<std::optional<TrackerSyncState>>(int node)> get_settings;
    std::function<Result<NodesResult>(JobStop& job, int strength)> send_update_mag_reject;
    std::function<Result<NodesResult>(JobStop& job, int power)> send_update_rf_power;
    std::function<Result<NodesResult>(JobStop& job, int legacy)> send_update_use_legacy_ahrs;
    std::function<Result<void>(JobStop& job, const std::vector<int>& nodes)> send_restart;
    std::function<void(double seconds)> sleep;
    std::function<void(const QString& title, const QString& text, MsgLevel level)> notice;
    std::function<void(const QString& name, bool enabled)> update_enable;
    std::function<void(const QString& name, int value)> update_value;
    std::function<void(const QString& name, bool checked)> update_checked;
    std::function<void(const QString& line)> print_line;   // standard output
    std::function<void(const QString& trace)> print_trace; // standard error
};

// Fills the engine and radio half of `io` from the driver and its engine
// worker: alive list, state records, the three writers, restart, the clock.
void bind_driver(SettingSyncIo& io, ReadUtil& driver);

// The widgets' values as the GUI thread last copied them.
struct CachedControls {
    bool switch_checked = false;  // SwitchButton_4
    int strength_shown = 0;       // CompactSpinBox, 1..12
    int power = 0;                // CompactSpinBox_2
};

class SettingSync {
public:
    explicit SettingSync(SyncFields fields) : f_(fields) {}

    // A control slot's change (after it stored its field): adds 1 to the
    // counter. True when the caller should submit the job.
    bool control_changed(bool any_alive);
    // The job; one pool thread. Returns at once when another job runs (that
    // one then runs its steps once more). A stop of `stop` (the close, the
    // lost receiver) ends it at its next step, without the fallback or the
    // restart; the lost receiver is named.
    void run_job(const SettingSyncIo& io, JobStop& stop);
    bool job_running() const;

    // One write-and-verify attempt: the nodes that do not hold the targets
    // afterwards. Nodes whose mode was written join `diff_use_ahrs_out`.
    Result<std::vector<int>> update_mag_to_target(const SettingSyncIo& io, JobStop& stop,
                                                  const std::vector<int>& alive_nodes, std::set<int>& diff_use_ahrs_out);
    // SwitchButton_4, CompactSpinBox, CompactSpinBox_2 enabled or not.
    static void update_sync_sensor_control_widget_en(const SettingSyncIo& io, bool en);
    // Pushes the fields into the controls whose cached values differ; how many.
    int update_sync_sensor_value(const SettingSyncIo& io, const CachedControls& cached) const;

private:
    void job_once(const SettingSyncIo& io, JobStop& stop);
    // After the last attempt: the controls take the first tracker's settings,
    // and the user hears which trackers kept others.
    void fall_back(const SettingSyncIo& io, JobStop& stop, const std::vector<int>& alive_nodes,
                   const std::vector<int>& failed_nodes);

    SyncFields f_;
    mutable std::mutex job_lock_;
    bool running_ = false;  // a job runs
    bool again_ = false;    // asked for again while it ran
};

}  // namespace tarvix
