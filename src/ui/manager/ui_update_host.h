// WindowRefreshHost: the refresh loop's RefreshHost over the window: the hub
// for texts, styles and toasts, the main window's copy of radio_VR, the
// hardware panel, the 3D preview link, and the controller's and pose
// manager's operations as hooks.
//
// The controller fills the hooks with its own methods; a hook left empty
// does nothing (a check returns false, a sync reports no change), so the
// loop runs before every operation exists. show_toast_and_log defaults to
// the hub's toast and a log line at the level.
//
// Threads: made on the GUI thread; every method is called on the refresh
// thread. The gesture actions and sync_sensor_controls run on the GUI thread
// (the first queued, the second waited for); everything else either queues
// (the hub, the panel) or is safe from any thread (the preview link).
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "core/manager/refresh_host.h"

namespace tarvix {
class Tarv3DPipe;
}

namespace tarvix::ui {

class HardwarePanel;
class MainWindow;
class MySignals;

struct RefreshHooks {
    std::function<void(const QString& title, const QString& msg, MsgLevel level, int duration,
                       const QString& help_link, bool show_toast)>
        show_toast_and_log;
    std::function<void()> auto_register_vr_driver;
    std::function<void()> set_dynamic_label_by_status;
    std::function<Result<void>()> update_freq_change_button;
    std::function<void(bool)> update_sync_sensor_control_widget_en;
    std::function<void()> submit_sync_job;
    // On the GUI thread: record the controls, write the adopted values, how many changed.
    std::function<int()> sync_sensor_controls;
    std::function<Result<void>()> update_device_info;
    std::function<Result<bool>(const json::Value&)> handle_import_from_dict;
    // The pose manager's gesture actions, on the GUI thread.
    std::function<void()> vr_calibrate_sensor_space;
    std::function<void()> pose_calibrate;
};

class WindowRefreshHost : public RefreshHost {
public:
    // `main_window` and `panel` may be null (no capture mode, no panel);
    // `preview` is the pose manager's link, null while 3D rendering is off.
    WindowRefreshHost(MySignals& hub, const MainWindow* main_window, HardwarePanel* panel, Tarv3DPipe* preview,
                      RefreshHooks hooks);

    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                            const QString& help_link, bool show_toast) override;
    void update_text(const QString& obj_name, const QString& text) override;
    void update_stylesheet(const QString& obj_name, const QString& style) override;
    bool is_vr_mode() const override;
    int current_select_item() const override;
    void update_ui(hardware_view::TrackerRefresh values) override;
    void watch_and_start_3d() override;
    void vr_calibrate_sensor_space() override;
    void pose_calibrate() override;
    bool render_3d() const override { return preview_ != nullptr; }
    void send_setting(bool ws_open, int ws_port) override;
    void send_change_them(bool light_style) override;
    void auto_register_vr_driver() override;
    void set_dynamic_label_by_status() override;
    Result<void> update_freq_change_button() override;
    void update_sync_sensor_control_widget_en(bool suppose_en) override;
    void submit_sync_job() override;
    std::optional<int> sync_sensor_controls(double timeout_s) override;
    Result<void> update_device_info() override;
    Result<bool> handle_import_from_dict(const json::Value& skeleton) override;

private:
    void on_gui_thread(const std::function<void()>& action);

    MySignals& hub_;
    const MainWindow* main_window_;
    HardwarePanel* panel_;
    Tarv3DPipe* preview_;
    RefreshHooks hooks_;
};

}  // namespace tarvix::ui
