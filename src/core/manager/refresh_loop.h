// The refresh loop of UIUpdate without its thread: a frame clock at 15 ticks
// a second for as long as the run flag holds, and on every 7th tick the
// one-time start-up check (com0com, the recording folder) and one refresh
// pass. A pass polls the engine, hands the tracker figures to the hardware
// panel, acts on chest double taps, adopts newly seen trackers' settings,
// shows versions, the SteamVR link and the headset, feeds the 3D preview,
// serves a snapshot request, watches the receiver's port and applies
// skeletons received over the websocket; every 6th pass it runs the
// frequency trim.
//
//   RefreshLoop loop({driver, *driver.workers, setting(), fields, dst, host});
//   loop.thread_update_ui(app_status.app_running);  // on the refresh thread
//
// Threads: construction (which loads the trim table) on any thread before
// the loop starts; everything else on the refresh thread. The loop touches
// no widget: everything it shows goes through the RefreshHost.
//
// Time: `clock.monotonic` and `clock.sleep` run the schedule and the waits
// of the settings check; `clock.wall` (wall-clock seconds) measures the
// delays after the controller's start and the age of slow-update records.
//
// The close: the loop ends at the top of the tick after the run flag falls.
// A pass under way runs on through the close, but for its waits: the
// settings check's wait for new trackers and its wait for the GUI thread
// end at the close (or at request_stop), and the pass ends there, without
// its later steps; an engine call under way is never cut short. Nothing the
// pass would do after a close reaches the user, and the GUI thread that
// closes is the one the wait would wait for.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/common/job_stop.h"
#include "core/drive/freq_trim.h"
#include "core/drive/radio_link.h"
#include "core/drive/steamvr_install.h"
#include "core/drive/system_utils.h"
#include "core/manager/refresh_host.h"
#include "core/platform/serial_ports.h"
#include "formats/result.h"

namespace tarvix {

class Config;
class DeviceStatus;
class ReadUtil;
class ZelvoWorker;

struct RefreshLoopDeps {
    ReadUtil& drive;
    ZelvoWorker& worker;
    Config& settings;
    ControllerFields& fields;
    DeviceStatus& dst;
    RefreshHost& host;
    DriverClock clock = system_driver_clock();
    std::function<std::vector<platform::SerialPortEntry>()> list_serial_ports = [] { return platform::list_serial_ports(); };
    std::function<Com0comProbe()> com0com = [] { return is_com0com_installed(); };
    QString record_folder = QStringLiteral("data/record_data");
    QString freq_marker = QStringLiteral("data/_cal_freq_offset_.txt");
    QString freq_table = QStringLiteral("data/data/data_hh00");
    // Plain lines the program writes to its standard output ("path failed!!!:1");
    // null: std::cout.
    std::ostream* out = nullptr;
};

class RefreshLoop {
public:
    static constexpr int kTickRate = 15;
    static constexpr int kPassEvery = 7;       // ticks
    static constexpr int kPreviewWatchEvery = 14;  // ticks
    static constexpr int kFreqTrimEvery = 6;   // passes
    static constexpr double kVrDelayS = 3.0;
    static constexpr double kInstallDelayS = 4.0;
    static constexpr double kPreviewWatchDelayS = 10.0;
    // How long a pass waits for the GUI thread to write the adopted tracker
    // settings into the controls.
    static constexpr double kControlsTimeoutS = 2.0;

    // Loads the trim table and reads the trim marker (only now).
    explicit RefreshLoop(RefreshLoopDeps deps);
    ~RefreshLoop();
    RefreshLoop(const RefreshLoop&) = delete;
    RefreshLoop& operator=(const RefreshLoop&) = delete;

    // The loop: returns once it finds `app_running` false (or `stop` true) at
    // the top of a tick.
    void thread_update_ui(const std::atomic<bool>& app_running, const std::atomic<bool>* stop = nullptr);
    // Ends the waits of the pass under way, and of every later pass, as the
    // close does (for an owner that ends the loop without a close). Any thread.
    void request_stop() { closing_.request(StopCause::closing); }
    // One tick's work after the clock: count, and on every 7th tick the check
    // and the pass under the failure guard (a failure is traced to the error
    // stream and logged as the warning "异常错误:\n" and its text).
    void tick();

    // The one-time start-up check; nothing on every call after the first.
    Result<void> check_record_data();
    // One refresh pass; a failure ends it where it happened, except that the
    // receiver watch runs on every pass.
    Result<void> update_ui_exec();

    // Any thread (they only count).
    std::int64_t counter() const { return counter_.load(); }
    std::int64_t exec_tick() const { return exec_tick_.load(); }
    FreqTrim& freq_trim() { return freq_trim_; }
    bool theme_handler_connected() const { return theme_handler_ != nullptr; }

private:
    // Everything of a pass before the receiver watch.
    Result<void> engine_steps(std::int64_t pass);
    Result<void> trackers_step(std::int64_t pass);
    Result<void> settings_check_step(const std::vector<int>& alive_nodes);
    Result<void> versions_and_vr_step(bool vr_due);
    Result<void> preview_link_step();
    void receiver_watch_step();
    Result<void> skeleton_step();
    Result<void> apply_skeleton_message(const std::vector<std::uint8_t>& skeleton_data);
    std::ostream& out() const;
    double since_start() const;

    // The close of a pass: a failure of its own kind that ends the pass
    // where it stands and that the loop does not log.
    static Error closed();

    RefreshLoopDeps d_;
    // What the pass's waits obey: the close alone (a lost receiver leaves
    // them their length: no device job is waiting).
    JobStop closing_{JobStop::Options{.close_stops = true, .watch_answers = false, .loss_stops = false}};
    FreqTrim freq_trim_;
    bool done_check_large_file_ = false;
    std::atomic<std::int64_t> counter_{0};
    std::atomic<std::int64_t> exec_tick_{0};
    // Context of the theme-change connection: made by the first pass that
    // feeds the preview, it lives (and keeps the connection) as long as the loop.
    std::unique_ptr<QObject> theme_handler_;
};

// What the SteamVR driver installation reports, through the host's
// show_toast_and_log (title "vr_driver") and the log's info lines.
SteamVrInstallReport steamvr_install_report(RefreshHost& host);

// auto_register_vr_driver: marks the automatic run done, runs the
// installation with the forced flag as it stands, and clears the flag.
void auto_register_vr_driver(ControllerFields& fields, const SteamVrInstallReport& report,
                             const SteamVrInstallSeams& seams = {});

}  // namespace tarvix
