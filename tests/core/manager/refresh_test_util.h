// The refresh loop on the simulated engine: the real worker, command driver
// and settings with the simulator's clock as the loop's tick clock, a wall
// clock the test moves with it (or replaces), and a host that records what
// the loop asks of the window and the controller.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/drive/radio_sim_test_util.h"
#include "core/manager/refresh_host.h"
#include "core/manager/refresh_loop.h"

namespace tarvix::testing {

struct HostToast {
    QString title, msg;
    MsgLevel level;
    int duration;
    QString help;
    bool shown;
};

class RecordingHost : public RefreshHost {
public:
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                            const QString& help_link, bool show_toast) override {
        toasts.push_back({title, msg, level, duration, help_link, show_toast});
    }
    void update_text(const QString& obj, const QString& text) override { texts.emplace_back(obj, text); }
    void update_stylesheet(const QString& obj, const QString& style) override { styles.emplace_back(obj, style); }
    bool is_vr_mode() const override { return vr_mode; }
    int current_select_item() const override { return selected; }
    void update_ui(hardware_view::TrackerRefresh values) override {
        if (on_update_ui) on_update_ui();
        panel.push_back(std::move(values));
    }
    void watch_and_start_3d() override { ++watches; }
    void vr_calibrate_sensor_space() override { actions.emplace_back("vr_calibrate_sensor_space"); }
    void pose_calibrate() override { actions.emplace_back("pose_calibrate"); }
    bool render_3d() const override { return render; }
    void send_setting(bool ws_open, int ws_port) override { settings_sent.emplace_back(ws_open, ws_port); }
    void send_change_them(bool light) override { themes_sent.push_back(light); }
    void auto_register_vr_driver() override {
        ++installs;
        if (fields) tarvix::auto_register_vr_driver(*fields, steamvr_install_report(*this), install_seams);
    }
    void set_dynamic_label_by_status() override;
    Result<void> update_freq_change_button() override {
        ++channel_button_updates;
        return channel_buttons;
    }
    void update_sync_sensor_control_widget_en(bool en) override { controls_enabled.push_back(en); }
    void submit_sync_job() override {
        ++sync_jobs;
        if (fields) counter_at_job = fields->power_anti_mag_change_counter.load();
    }
    std::optional<int> sync_sensor_controls(double, std::stop_token stop) override {
        if (fields) counter_at_sync.push_back(fields->power_anti_mag_change_counter.load());
        if (on_sync) on_sync();
        // As the window's host gives up its wait for the GUI thread at a stop.
        if (stop.stop_requested()) return std::nullopt;
        return controls_changed;
    }
    Result<void> update_device_info() override {
        ++device_infos;
        return {};
    }
    Result<bool> handle_import_from_dict(const json::Value& skeleton) override {
        imported.push_back(skeleton);
        return import_result;
    }

    // The toasts titled `title`.
    std::vector<HostToast> toasts_titled(const QString& title) const;
    // The texts sent to `obj`, oldest first.
    std::vector<QString> texts_of(const QString& obj) const;

    // What the host answers.
    bool vr_mode = false;
    int selected = -1;
    bool render = true;
    std::optional<int> controls_changed = 0;  // none: the GUI thread did not answer in time
    Result<void> channel_buttons = {};       // an error: the receiver's channel set unreadable
    Result<bool> import_result = true;
    SteamVrInstallSeams install_seams;
    // The Connect action's stand-in: a connection attempt for "available",
    // one at a time, opening the receiver through `connect`.
    std::function<int()> connect;
    DeviceStatus* dst = nullptr;
    ControllerFields* fields = nullptr;
    std::function<void()> on_update_ui;
    std::function<void()> on_sync;  // while the pass waits for the GUI thread

    // What the loop asked for.
    std::vector<HostToast> toasts;
    std::vector<std::pair<QString, QString>> texts, styles;
    std::vector<hardware_view::TrackerRefresh> panel;
    std::vector<std::string> actions;
    std::vector<std::pair<bool, int>> settings_sent;
    std::vector<bool> themes_sent;
    std::vector<ConnectStatus> label_states;
    std::vector<bool> controls_enabled;
    std::vector<int> counter_at_sync;
    int counter_at_job = 0;
    int watches = 0, installs = 0, channel_button_updates = 0, sync_jobs = 0, device_infos = 0, connect_attempts = 0;
    std::vector<json::Value> imported;
};

class RefreshLoopTest : public RadioSimTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new loop over the fixture's fields (the trim table and marker are read now).
    void make_loop();
    // Ticks until the next pass has run (7 ticks, the frame clock included);
    // with `since_start`, the wall clock reads that many seconds after the
    // controller's start when the pass begins.
    void run_pass(std::optional<double> since_start = std::nullopt);
    // Seconds since the controller's start, by the wall clock.
    void set_since_start(double seconds) { wall_offset = seconds - sim.zelvo_sim_now(); }
    QString work_path(const QString& name) const { return work.filePath(name); }

    QTemporaryDir work;
    std::unique_ptr<Config> settings;
    ControllerFields fields;
    DeviceStatus dst;
    RecordingHost host;
    std::ostringstream out;
    int com0com_probes = 0;
    bool com0com_found = false;
    // The loop's wall clock: the controller's start plus the simulated time
    // plus this offset, unless `wall` replaces it.
    double wall_offset = 0.0;
    std::function<double()> wall;
    // Called with each of the loop's own sleeps before the clock steps.
    std::function<void(double)> on_sleep;
    std::unique_ptr<RefreshLoop> loop;
    static constexpr double kStart = 1.7e9;
};

}  // namespace tarvix::testing
