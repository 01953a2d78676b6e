// WindowRefreshHost: the refresh loop's RefreshHost over the window: the hub
// for texts, styles and toasts, the main window's copy of radio_VR, the
// hardware panel, the 3D preview link, and the controller's and pose
// manager's operations as hooks.
//
// The controller provides the hooks, and must provide every one: each is a
// pure virtual function, so a controller that leaves one out does not
// compile (an empty hook that silently succeeded once let the program run
// with its device maintenance switched off).
//
// Threads: made on the GUI thread; every method is called on the refresh
// thread. The gesture actions and sync_sensor_controls run on the GUI thread
// (the first queued, the second waited for); everything else either queues
// (the hub, the panel) or is safe from any thread (the preview link).
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "core/manager/refresh_host.h"

namespace tarvix {
class Tarv3DPipe;
}

namespace tarvix::ui {

class HardwarePanel;
class MainWindow;
class MySignals;

// The controller's and the pose manager's operations the refresh pass needs.
class RefreshHooks {
public:
    virtual ~RefreshHooks() = default;
    virtual void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                                    const QString& help_link, bool show_toast) = 0;
    virtual void auto_register_vr_driver() = 0;
    virtual void set_dynamic_label_by_status() = 0;
    virtual Result<void> update_freq_change_button() = 0;
    virtual void update_sync_sensor_control_widget_en(bool en) = 0;
    virtual void submit_sync_job() = 0;
    // On the GUI thread: record the controls, write the adopted values, how many changed.
    virtual int sync_sensor_controls() = 0;
    virtual Result<void> update_device_info() = 0;
    virtual Result<bool> handle_import_from_dict(const json::Value& skeleton) = 0;
    // The pose manager's gesture actions, on the GUI thread.
    virtual void vr_calibrate_sensor_space() = 0;
    virtual void pose_calibrate() = 0;
};

class WindowRefreshHost : public RefreshHost {
public:
    // `main_window` and `panel` may be null (no capture mode, no panel);
    // `preview` is the pose manager's link, null while 3D rendering is off.
    // The host owns `hooks` (never null).
    WindowRefreshHost(MySignals& hub, const MainWindow* main_window, HardwarePanel* panel, Tarv3DPipe* preview,
                      std::unique_ptr<RefreshHooks> hooks);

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
    std::optional<int> sync_sensor_controls(double timeout_s, std::stop_token stop) override;
    Result<void> update_device_info() override;
    Result<bool> handle_import_from_dict(const json::Value& skeleton) override;

private:
    void on_gui_thread(void (RefreshHooks::*action)());

    MySignals& hub_;
    const MainWindow* main_window_;
    HardwarePanel* panel_;
    Tarv3DPipe* preview_;
    // Shared with the gesture calls queued to the GUI thread.
    std::shared_ptr<RefreshHooks> hooks_;
};

}  // namespace tarvix::ui
