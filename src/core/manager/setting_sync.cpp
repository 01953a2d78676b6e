/*
 * Turns changes of the three tracker controls into writes that are read back and checked.
 * control_changed counts a change and tells its caller when to submit run_job, which repeats
 * job_once for as long as requests were folded in. job_once waits for the counter to rest, lets
 * update_mag_to_target write and verify, and ends in fall_back or in a restart of the trackers
 * whose mode was written. The counter and the settings are shared atomics, while job_lock_ guards
 * the two job flags. bind_driver fills the engine and radio callbacks of SettingSyncIo; the window
 * and print callbacks must be set separately before a job runs.
 */
#include "core/manager/setting_sync.h"

#include <QStringList>

#include <algorithm>

#include "core/drive/device_maintenance.h"
#include "core/manager/form_names.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

namespace {

namespace text {
constexpr const char* sync_error = QT_TRANSLATE_NOOP("log", "同步传感器配置出错，考虑USB连接问题！");
constexpr const char* sync_failed = QT_TRANSLATE_NOOP("log", "同步传感器配置失败，请重试");
constexpr const char* mode_changed = QT_TRANSLATE_NOOP("log", "抗磁算法已修改，建议重新进行动作校准");
}  // namespace text

const QString kTitle = QStringLiteral("sync_sensor");
// With the 0.1 s poll this makes about 1.5 s without a further change before anything is written.
constexpr int kQuietPolls = 15;
constexpr int kAttempts = 5;

QString node_list(const std::vector<int>& nodes) { return list_text(nodes); }

}  // namespace

bool SettingSync::control_changed(bool any_alive) {
    // The increment and the read are one atomic step, so of several changes counted from 0 exactly
    // one sees 1 and asks for a job. From -5 the next five changes give -4 to 0 and ask for
    // nothing; a sixth would give 1.
    const int now = ++f_.power_anti_mag_change_counter;
    if (now != 1) return false;
    // Nobody to write to: this change is done with, and the next one may start a job.
    if (!any_alive) {
        f_.power_anti_mag_change_counter.store(0);
        return false;
    }
    return true;
}

bool SettingSync::job_running() const {
    std::lock_guard g(job_lock_);
    return running_;
}

void SettingSync::run_job(const SettingSyncIo& io, JobStop& stop) {
    {
        std::lock_guard g(job_lock_);
        // The folded request leaves nothing but the flag behind: the repeat uses the running
        // caller's io and stop, not the ones passed here.
        if (running_) {
            again_ = true;
            return;
        }
        running_ = true;
    }
    for (;;) {
        job_once(io, stop);
        // The decision to end and the clearing of running_ happen under one lock. A request
        // therefore either sets again_ before this point and is served by the loop, or finds
        // running_ false and starts its own job; none falls in between. An ended stop drops the
        // repeat.
        std::lock_guard g(job_lock_);
        if (!again_ || stop.ended()) {
            again_ = false;
            running_ = false;
            return;
        }
        again_ = false;
    }
}

void SettingSync::job_once(const SettingSyncIo& io, JobStop& stop) {
    // Quiet wait: the counter keeps one value through 15 polls 0.1 s apart.
    for (;;) {
        // A change cuts the inner loop short and the outer loop starts over with the new value. A
        // change during the tenth poll, for instance, brings another full 15 polls.
        const int start_counter = f_.power_anti_mag_change_counter.load();
        for (int i = 0; i < kQuietPolls && f_.power_anti_mag_change_counter.load() == start_counter && !stop.ended(); ++i)
            stop.sleep(io.sleep, 0.1);  // one poll
        // The controls are still enabled here, so leaving early has only the counter to put back;
        // left above 0, it would keep later changes from reaching 1. The user gets a message only
        // when the receiver was lost.
        if (stop.ended()) {
            f_.power_anti_mag_change_counter.store(0);
            if (stop.cause() == StopCause::receiver_lost)
                io.notice(kTitle, tr_log(text::sync_error) + QLatin1Char('\n') + receiver_lost_text(), MsgLevel::Error);
            return;
        }
        if (f_.power_anti_mag_change_counter.load() == start_counter) break;
    }
    // The controls are locked after the quiet wait, so the user can keep adjusting them while it
    // runs. From here each path must reach the enabling call at the end.
    update_sync_sensor_control_widget_en(io, false);

    const auto report_error = [&](const Error& e) {
        io.print_trace(QString::fromStdString(e.describe()));
        // Writes cut short by the close are no fault of the connection; the lost receiver is named.
        if (stop.cause() == StopCause::receiver_lost)
            io.notice(kTitle, tr_log(text::sync_error) + QLatin1Char('\n') + receiver_lost_text(), MsgLevel::Error);
        else if (!stop.ended())
            io.notice(kTitle, tr_log(text::sync_error), MsgLevel::Error);
    };
    // Collects across all attempts. A tracker whose mode was written in attempts 0 and 1 is in the
    // set once and is restarted once.
    std::set<int> diff_use_ahrs_out;
    // The list is read once and serves all attempts, so a tracker that appears later is not
    // checked by this pass.
    auto alive = io.get_alive_nodes();
    if (!alive) {
        report_error(alive.error());
    } else {
        io.print_line(QStringLiteral("set alive data:") + node_list(*alive));
        // An error ends the attempts without the fallback. Trackers that merely kept other values
        // are tried again, and after the attempt with i = 4 the remaining ones go to fall_back.
        for (int i = 0; i < kAttempts; ++i) {
            auto failed = update_mag_to_target(io, stop, *alive, diff_use_ahrs_out);
            if (!failed) {
                report_error(failed.error());
                break;
            }
            io.print_line(QStringLiteral("[%1]set alive data:").arg(i) + node_list(*failed) + QStringLiteral("   "));
            if (failed->empty() || stop.ended()) break;
            if (i == kAttempts - 1) fall_back(io, stop, *alive, *failed);
        }
    }

    if (!diff_use_ahrs_out.empty() && !stop.ended()) {
        stop.sleep(io.sleep, 3.0);
        // The flag is raised before the restart and stays up for 3 s after it. The result is
        // examined only once the flag is down again, so a failed restart lowers it too.
        f_.stop_check_mag.store(true);
        auto restarted = io.send_restart(stop, std::vector<int>(diff_use_ahrs_out.begin(), diff_use_ahrs_out.end()));
        stop.sleep(io.sleep, 3.0);
        f_.stop_check_mag.store(false);
        if (restarted) io.notice(QStringLiteral("anti mag change"), tr_log(text::mode_changed), MsgLevel::Info);
        else report_error(restarted.error());
    }
    update_sync_sensor_control_widget_en(io, true);
    // Also clears the -5 that fall_back leaves, so that the next change counts to 1 again.
    f_.power_anti_mag_change_counter.store(0);
}

void SettingSync::fall_back(const SettingSyncIo& io, JobStop& stop, const std::vector<int>& alive_nodes,
                            const std::vector<int>& failed_nodes) {
    // Three controls are pushed below. If each push comes back as a change, the counter rises from
    // -5 to -2 and stays clear of 1.
    f_.power_anti_mag_change_counter.store(-5);
    auto first = alive_nodes.empty() ? Result<std::optional<TrackerSyncState>>(std::optional<TrackerSyncState>())
                                     : io.get_settings(alive_nodes.front());
    // Three cases: a record is adopted, a failed read is traced, and a missing record changes
    // nothing. The warning at the end is shown in all of them.
    if (first && *first) {
        // Through the controls' ranges: a value outside them would make the next job's writer refuse.
        const maint::AdoptedSettings a =
            maint::adopt_tracker_settings((*first)->use_legacy_ahrs, (*first)->mag_strict_value, (*first)->power_level);
        f_.anti_magnet_strength.store(a.anti_magnet_strength);
        // The power is optional in the adopted settings; without one the field keeps its value,
        // and the box below is set from the field either way.
        if (a.rf_power_strength) f_.rf_power_strength.store(*a.rf_power_strength);
        f_.anti_magnetic_mode.store(a.anti_magnetic_mode);
        // The field holds the tracker's number, while the box has its own scale, so the value goes
        // through shown_strength.
        io.update_value(QLatin1String(form::anti_magnetic_strength_box),
                        maint::shown_strength(f_.anti_magnet_strength.load()));
        io.update_value(QLatin1String(form::radio_power_box), f_.rf_power_strength.load());
        io.update_checked(QLatin1String(form::anti_magnetic_switch), f_.anti_magnetic_mode.load());
        // The counter is still negative during this wait, which gives changes caused by the pushes
        // time to be counted before job_once returns it to 0.
        stop.sleep(io.sleep, 0.5);
    } else if (!first) {
        io.print_trace(QString::fromStdString(first.error().describe()));
    }
    io.notice(kTitle, tr_log(text::sync_failed) + QStringLiteral(":\n") + node_list(failed_nodes), MsgLevel::Warn);
}

Result<std::vector<int>> SettingSync::update_mag_to_target(const SettingSyncIo& io, JobStop& stop,
                                                           const std::vector<int>& alive_nodes,
                                                           std::set<int>& diff_use_ahrs_out) {
    // The targets are loaded once per attempt, so the writes and the check afterwards compare with
    // the same numbers even if a field changes meanwhile.
    const int target_mag_value = f_.anti_magnet_strength.load();
    const int target_rf_value = f_.rf_power_strength.load();
    // The sense is inverted: mode on means 0. A tracker still reporting true then compares as 1
    // against 0 and is listed for the write.
    const int target_use_ahrs = f_.anti_magnetic_mode.load() ? 0 : 1;
    const auto settings_of = [&](int node) -> Result<TrackerSyncState> {
        TARVIX_TRY(const std::optional<TrackerSyncState> s, io.get_settings(node));
        // A missing record becomes an error, which leaves the attempt and, through job_once, ends
        // the remaining ones.
        if (!s) return fail(ErrorKind::not_found, "node {} has no state record", node);
        return *s;
    };

    // Strength and power need one flag each. For the mode the nodes themselves are kept, because
    // they must be restarted later.
    bool diff_mag = false, diff_rf = false;
    std::vector<int> diff_use_ahrs;
    for (const int node : alive_nodes) {
        TARVIX_TRY(const TrackerSyncState s, settings_of(node));
        diff_mag = diff_mag || s.mag_strict_value != target_mag_value;
        diff_rf = diff_rf || s.power_level != target_rf_value;
        if (static_cast<int>(s.use_legacy_ahrs) != target_use_ahrs) diff_use_ahrs.push_back(node);
    }
    // Each write goes to every tracker the driver sees alive; their answers are not used.
    if (diff_mag) TARVIX_TRY_VOID(io.send_update_mag_reject(stop, target_mag_value));
    // One differing tracker is enough for a write: with a target of 5 and trackers at 5, 5 and 7,
    // the power is sent once. A failed write returns at once and the later ones are not sent.
    if (diff_rf) TARVIX_TRY_VOID(io.send_update_rf_power(stop, target_rf_value));
    if (!diff_use_ahrs.empty()) {
        TARVIX_TRY_VOID(io.send_update_use_legacy_ahrs(stop, target_use_ahrs));
        // Reached only after the mode write succeeded, so a failed one adds no tracker to the
        // restart.
        diff_use_ahrs_out.insert(diff_use_ahrs.begin(), diff_use_ahrs.end());
    }
    // Gives the state records time to show the new values before they are read again.
    stop.sleep(io.sleep, 0.8);

    std::vector<int> failed_nodes;
    // Checks each node of the list, not just those that differed before, because the writes were
    // not limited to them.
    for (const int node : alive_nodes) {
        TARVIX_TRY(const TrackerSyncState s, settings_of(node));
        if (s.mag_strict_value != target_mag_value || s.power_level != target_rf_value ||
            static_cast<int>(s.use_legacy_ahrs) != target_use_ahrs)
            failed_nodes.push_back(node);
    }
    return failed_nodes;
}

void SettingSync::update_sync_sensor_control_widget_en(const SettingSyncIo& io, bool en) {
    for (const char* name : {form::anti_magnetic_switch, form::anti_magnetic_strength_box, form::radio_power_box})
        io.update_enable(QLatin1String(name), en);
}

// Returns 0 to 3. A control that already shows its value gets no push, and the strength is
// compared on the box's scale, not the tracker's.
int SettingSync::update_sync_sensor_value(const SettingSyncIo& io, const CachedControls& cached) const {
    int change = 0;
    const bool mode = f_.anti_magnetic_mode.load();
    if (cached.switch_checked != mode) {
        io.update_checked(QLatin1String(form::anti_magnetic_switch), mode);
        ++change;
    }
    const int shown = maint::shown_strength(f_.anti_magnet_strength.load());
    if (cached.strength_shown != shown) {
        io.update_value(QLatin1String(form::anti_magnetic_strength_box), shown);
        ++change;
    }
    const int power = f_.rf_power_strength.load();
    if (cached.power != power) {
        io.update_value(QLatin1String(form::radio_power_box), power);
        ++change;
    }
    return change;
}

void bind_driver(SettingSyncIo& io, ReadUtil& driver) {
    // The worker pointer is copied now, while the driver is held by reference. The driver must
    // outlive io, and a worker set on it later is not seen by get_settings.
    ZelvoWorker* worker = driver.workers;
    io.get_alive_nodes = [&driver] { return driver.get_alive_nodes(); };
    io.get_settings = [worker](int node) -> Result<std::optional<TrackerSyncState>> {
        if (worker == nullptr) return fail(ErrorKind::internal, "the command driver has no engine worker");
        TARVIX_TRY(const std::optional<StateAndCalibration> s, worker->get_state(node));
        // No record is a successful answer without a value, so callers can tell it from a failed
        // engine call.
        if (!s) return std::optional<TrackerSyncState>();
        // The values follow the member order of TrackerSyncState. The first two are both numbers,
        // so swapping them would go unnoticed by the compiler.
        return std::optional<TrackerSyncState>(
            TrackerSyncState{s->state.PowerLevel(), s->state.MagStrictValue(), s->state.UseLegacyAhrs()});
    };
    io.send_update_mag_reject = [&driver](JobStop& job, int strength) { return driver.send_update_mag_reject(job, strength); };
    io.send_update_rf_power = [&driver](JobStop& job, int power) { return driver.send_update_rf_power(job, power); };
    io.send_update_use_legacy_ahrs = [&driver](JobStop& job, int legacy) {
        return driver.send_update_use_legacy_ahrs(job, legacy);
    };
    io.send_restart = [&driver](JobStop& job, const std::vector<int>& nodes) { return driver.send_restart(job, nodes); };
    io.sleep = [&driver](double s) { driver.clock().sleep(s); };
}

}  // namespace tarvix
