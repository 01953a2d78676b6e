// UiManager: the main-window controller. It joins the main window's form to
// the settings, the capture engine and the receiver's command driver: the
// Connect and Shutdown buttons with the connection state, the log window, the
// panel reset buttons, the setting-bound switches and the engine switches
// they stand for, the head offsets, offline playback, the skeleton import,
// the websocket broadcast switch and the settings import, export and
// restore. Every outcome is reported through show_toast_and_log.
//
//   UiManager controller(main, driver, hub, trans);   // GUI thread, before the event loop
//   ...
//   controller.shut_down();   // after the event loop: queued and running jobs finish
//
// Made once by start-up, as a child of the main window; hidden, never shown. Its
// slots and every widget change run on the GUI thread. Long actions run on
// its pool of 6 threads (pool_thread_count); jobs reach widgets only through
// the hub and the controller's signals, and report their own failures. A
// setting's change handlers are connected with the controller (or the bound
// widget) as context, so a change made on another thread reaches the widgets
// on the GUI thread.
//
// The refresh loop and the device-maintenance operations add their members
// in their own units; they use show_toast_and_log, submit(), dst and the
// signals declared here. The fields the refresh pass shares with the
// controller are those of ControllerFields; the refresh thread
// (thread_update_ui_, ui_manager_refresh.cpp) starts at the end of the
// construction and ends in shut_down().
#pragma once

#include <QIntValidator>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/common/device_status.h"
#include "core/drive/device_maintenance.h"
#include "core/drive/firmware_catalogue.h"
#include "core/drive/radio_link.h"
#include "core/manager/controller_report.h"
#include "core/manager/refresh_host.h"
#include "core/manager/offline_playback.h"
#include "core/manager/receiver_connect.h"
#include "core/manager/skeleton_import.h"
#include "core/zelvo_worker/zelvo_enums.h"
#include "formats/config_value.h"
#include "formats/skeleton_record.h"

// Handed whole from the scan's pool thread to the GUI thread.
Q_DECLARE_METATYPE(tarvix::FirmwareCatalogue)

class QCheckBox;
class QDoubleValidator;
class QPushButton;
class QThreadPool;
class Ui_MainFrame;

namespace tarvix {
enum class FirmwareTarget;
class Config;
class ConfigItem;
class ReadUtil;
class Tarv3DPipe;
class UserTranslator;
class ZelvoWorker;
struct BodyBones;
}  // namespace tarvix

namespace tarvix::ui {

class FileDropFrame;
class HardwarePanel;
class MainWindow;
class MySignals;
class UIUpdate;
class ViewPanel;
class WindowRefreshHost;
class MaintenanceParts;

// What the controller uses of the pose manager, which its construction
// creates (step 8): the factory returns the pose manager's services and the
// handle that keeps it alive for the controller's life.
struct PoseManagerLink {
    std::shared_ptr<void> owner;
    std::function<void()> update_worker_setting;  // with calibrate false: body model to engine and preview
    std::function<void()> record_ui_reset;        // recording back to idle
    std::function<void()> save_data;              // the developer's sensor dump
    std::function<std::shared_ptr<const BodyBones>()> bones;  // the body model's current bones
    std::function<void()> wait_for_jobs;          // its pool's queued and running jobs finished
    // The chest double tap's actions (GUI thread): the body and the VR heading calibration.
    std::function<void()> pose_calibrate;
    std::function<void()> vr_calibrate_sensor_space;
    Tarv3DPipe* preview = nullptr;                // the 3D preview link; null while 3D rendering is off
    VoicePlayer* voice = nullptr;                 // the shared voice player; null: none
};
using PoseManagerFactory =
    std::function<PoseManagerLink(ReadUtil& driver, MainWindow& main_window, MySignals& signals, DeviceStatus& dst,
                                  UserTranslator& trans)>;

// The main window's panels the controller wires; null where a panel is not built.
struct UiManagerPanels {
    ViewPanel* view_panel = nullptr;          // its log console follows SwitchButton_14
    HardwarePanel* hardware_panel = nullptr;  // its console's clear, the detail view's Shutdown, the selection
    QWidget* params_other_switch_1 = nullptr;  // the second switch row of the capture-parameter page
};

// The modal file dialogs (parent, caption, start folder, filter) -> path, "" when cancelled.
struct FileDialogs {
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> open_file;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> save_file;
};

struct UiManagerDeps {
    Config* config = nullptr;                    // null: setting()
    DriverClock clock = system_driver_clock();   // connection stamps, back-off, the load's pause
    UiManagerPanels panels;
    PoseManagerFactory make_pose_manager;        // null: no pose manager in this build
    FileDialogs dialogs;                         // empty members: QFileDialog's
    std::optional<bool> developer_run;           // unset: a tracer attached to the process
    bool start_refresh_loop = true;              // false: no refresh thread (the controller's own tests)
    DriverClock refresh_clock = system_driver_clock();  // the refresh loop's schedule and waits
};

class UiManager : public QWidget, public ControllerReport, public ControllerFields {
    Q_OBJECT

public:
    static constexpr int pool_thread_count = 6;

    // Wires the form of `main_window`; GUI thread, before the event loop.
    UiManager(MainWindow& main_window, ReadUtil& driver, MySignals& signals, UserTranslator& trans,
              UiManagerDeps deps = {});
    // Waits for the pool (shut_down) if start-up has not.
    ~UiManager() override;
    UiManager(const UiManager&) = delete;
    UiManager& operator=(const UiManager&) = delete;

    // Runs `job` on the pool; a failure escaping it is logged and reported
    // ("异常错误"). After shut_down nothing more is run. Any thread.
    void submit(std::function<void()> job);
    // Ends the refresh thread, refuses further jobs and returns once every
    // queued and running job of the controller's pool and of the pose
    // manager's has finished.
    void shut_down();

    // ---- ControllerReport: any thread ----
    void show_toast(MsgLevel level, const QString& title, const QString& msg, const QString& help_link = {},
                    int duration = 2000) override;
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration = 3000,
                            const QString& help_link = {}, bool show_toast = true) override;
    void update_text(const QString& obj_name, const QString& text) override;
    void update_enable(const QString& obj_name, bool enabled) override;
    void update_stylesheet(const QString& obj_name, const QString& style) override;

    // ---- connection ----
    // GUI thread: disables Connect and starts an attempt on the pool, when the
    // connect guard lets one through (never two at once; automatic attempts
    // wait out the back-off after failures).
    void on_click_connect(ConnectTrigger trigger = ConnectTrigger::click);
    // Any thread: the Status panel shows dst's state; "available" emits sig_auto_connect.
    void set_dynamic_label_by_status();

    // ---- panels (GUI thread) ----
    // Every setting of the group back to its default (the panel reset buttons).
    static void reset_setting(Config& settings, const QString& tag);
    void reset_log_window();
    void _load_qss();
    void force_reinstall_steamvr() { force_reinstall.store(true); }
    void show_3d_render_toast(bool on);
    void show_use_system_titlebar_toast(bool on);
    void show_alert_for_ai(bool status);
    void change_advanced_setting(bool status, bool init = false);
    // The switch shows the item and writes its check state to it; the item moves the switch.
    static void bind_check_box(QCheckBox* c, ConfigItem& item, Config& settings);
    void update_pc_offset_value(int mode);
    void update_pc_offset_text(const ConfigValue& value, int mode);
    // Pool thread: every tracker, or only the one selected in the hardware panel.
    void send_shutdown(bool only_selected_node = false);

    // ---- settings files (GUI thread) ----
    void load_setting();
    void save_setting();
    void restore_default_setting();

    // ---- offline playback (GUI thread) ----
    void load_offline_data();
    void play_state_change();
    void update_offline_frame_num();

    // ---- skeleton ----
    // Any thread but the GUI thread: applies one record (the refresh loop's websocket records).
    Result<bool> handle_import_from_dict(const SkeletonRecord& data);

    // ---- refresh loop ----
    // The SteamVR driver installation (refresh thread): marks the automatic
    // run done, installs with force_reinstall as it stands, clears it.
    void auto_register_vr_driver();
    // The refresh thread; null when the deps asked for none.
    UIUpdate* thread_update_ui() const { return thread_update_ui_.get(); }
    // ---- device maintenance (ui_manager_maintenance.cpp) ----
    // Firmware catalogue: the refresh button's action (GUI thread), the scan
    // (pool thread: it hands the lists whole to the GUI thread), the list
    // update and the spinner (GUI thread). The images as listed; GUI thread.
    void on_update_firmware_info();
    void update_firmware_info_async();
    void update_firm_ui_info(const tarvix::FirmwareCatalogue& catalogue);
    void update_anim_state(int state);
    const FirmwareCatalogue& firmware_catalogue() const { return firmware_; }
    // Firmware updates: the actions (GUI thread) and the finish step (the
    // job's thread), which also ends is_updating_firmware.
    void on_update_firmware();
    void on_update_host_firmware();
    void on_cancel_firm_update() { firmware.cancel(); }
    void finish_update_firmware_async();
    // Sensor calibrations: mode "gyro", "magnet" or "simple-magnet" (GUI thread).
    void calibrate_sensor(const QString& mode = QStringLiteral("gyro"));
    // LED colour: the swatch with its minimum brightness, and the send (GUI thread; the send runs on the pool).
    void change_rgb_bg();
    void update_rgb_value();
    // Radio channel: the two buttons' actions (GUI thread); the channel now
    // (any thread; -1 also when the engine fails); the buttons' state
    // (refresh thread, and the change job's end).
    void reset_freq();
    void update_freq();
    int detect_channel();
    Result<void> update_freq_change_button(bool force_update = false);
    // Tracker settings: the three controls' slots (GUI thread); the job,
    // submitted unless one runs (any thread); the controls' enabled state and
    // the pushes of the adopted values from the cached copies (any thread).
    void handle_update_merged_status();
    void handle_update_mag_reject();
    void handle_update_rf_power();
    void submit_sync_job();
    void update_sync_sensor_control_widget_en(bool en);
    int update_sync_sensor_value();
    // The device snapshot data/current_device_info.json (refresh thread).
    Result<void> update_device_info();
    // Battery charge from a voltage, and the damped list of the alive slots
    // (one thread at a time).
    static double get_battery_percentage(double vol) { return maint::get_battery_percentage(vol); }
    Result<std::vector<double>> get_battery_percentage_list(const std::vector<int>& alive_nodes,
                                                           const std::vector<double>& origin_vol_15);

    // ---- state shared with the refresh loop and device maintenance ----
    Ui_MainFrame& mf;
    MainWindow& mw;
    ReadUtil& drive;
    MySignals& signals;
    UserTranslator& trans;
    DeviceStatus dst;
    // The flags the slots, the maintenance jobs and the refresh pass share are
    // the ControllerFields base's, one copy of each.
    QString default_lang;
    bool port_init = false;
    int ws_open_port_ = 0;  // the port the engine's websocket server listens on, while open
    QIntValidator* frame_validator = nullptr;  // lineEdit_8's, owned
    QDoubleValidator* offset_validator = nullptr;
    FileDropFrame* file_drop = nullptr;
    QPushButton* debug_btn = nullptr;   // developer runs only
    QPushButton* debug_save = nullptr;
    bool is_playing() const { return playback_->is_playing(); }
    const ConnectGuard& connect_guard() const { return guard_; }
    const PoseManagerLink& pose_manager() const { return pose_manager_; }

Q_SIGNALS:
    void sig_update_firm_version(const tarvix::FirmwareCatalogue& catalogue);
    void sig_update_anim(int state);
    void sig_update_sensor_ui_state();
    void sig_auto_connect();

public Q_SLOTS:
    void update_sensor_ui_state();
    void upload_skeleton(const QString& path);

private:
    friend class MaintenanceParts;
    void init_ws_port();
    void on_change_broadcast();
    void init_setting_panel_ui();
    void init_main_panel_ui();
    void init_other_panel_ui();
    void init_offline_playback();
    void init_skeleton_drop();
    void start_refresh_loop(DriverClock clock);
    void set_switch(ControlSwitch switch_type, bool on);
    QString dialog_open(const QString& caption, const QString& folder, const QString& filter);
    QString dialog_save(const QString& caption, const QString& folder, const QString& filter);

    Config& cfg_;
    DriverClock clock_;
    UiManagerPanels panels_;
    FileDialogs dialogs_;
    std::optional<bool> developer_run_;
    ZelvoWorker* worker_;
    ConnectGuard guard_;
    std::unique_ptr<SkeletonImporter> importer_;
    std::unique_ptr<OfflinePlayback> playback_;
    PoseManagerLink pose_manager_;
    std::unique_ptr<QThreadPool> thread_pool_;
    std::atomic<bool> accepting_jobs_{true};

    // ---- device maintenance ----
    void init_maintenance_ui();
    void start_maintenance();
    // Resets the update's state, then submits its job with its stop.
    void submit_firmware_update(const FirmwareImage& image, FirmwareTarget target);
    void update_firmware_async(const FirmwareImage& image, FirmwareTarget target, JobStop& stop);
    void calibrate_sensor_async(const QString& mode);
    void hide_widget(const QString& obj_name);
    QString node_name(int place) const;
    FirmwareCatalogue firmware_;  // GUI thread: the lists the combo boxes show
    std::shared_ptr<MaintenanceParts> maintenance_;  // made and defined with the maintenance unit
    // Last, so that the refresh thread is gone before anything it uses.
    std::unique_ptr<WindowRefreshHost> refresh_host_;
    std::unique_ptr<UIUpdate> thread_update_ui_;
};

}  // namespace tarvix::ui
