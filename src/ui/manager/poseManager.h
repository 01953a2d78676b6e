// PoseManager: the capture-control side of the main window. It wires the
// calibration buttons, the PC, VMC, SteamVR and walk-in-place panels, the
// recording and export buttons and six system-wide hot keys to the core's
// pose computations (core/manager), runs the calibrations and the export on
// its own pool of four threads, locks the control panel while a calibration
// runs, and reports through the hub (toasts) and the log.
//
// The calibration guide and the tracker names come from the hardware panel,
// handed in as interfaces (so either is built first); the voice prompts play
// through Qt Multimedia.
//
// Construction throws std::runtime_error when the body model's data file
// cannot be read: start-up ends with that error.
//
// Threads: made, and its slots run, on the GUI thread. Pool jobs reach
// widgets only through the hub; the hot-key actions only emit
// sig_shortcut_trigger, queued to the GUI thread; rotation_update runs on
// the engine's thread. The destructor waits for the pool's jobs.
#pragma once

#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/manager/pose_calibration.h"
#include "core/manager/pose_frame_feed.h"
#include "core/manager/pose_recording.h"
#include "core/manager/pose_services.h"
#include "core/manager/pose_settings_push.h"
#include "core/manager/pose_switches.h"
#include "core/manager/vr_heading_calibration.h"
#include "core/platform/global_hotkeys.h"

class QAbstractButton;
class Ui_MainFrame;

namespace tarvix {
class DeviceStatus;
class PoseDriver;
class ReadUtil;
class Tarv3DPipe;
class UserTranslator;
}  // namespace tarvix

namespace tarvix::ui {

class MainWindow;
class MySignals;

class PoseManager : public QWidget {
    Q_OBJECT

public:
    struct Options {
        Config* config = nullptr;              // null: setting()
        CalibrationGuide* guide = nullptr;     // the hardware panel's calibration guide; null: none shown
        NodeNamer node_name;                   // the hardware panel's get_node_name; empty: English names
        VoicePlayer* voice = nullptr;          // null: Qt Multimedia
        std::filesystem::path work_dir{"."};
        std::optional<bool> render_3d;         // unset: the setting global_render_3d
        DriverClock clock = system_driver_clock();
        // The SteamVR driver's switch file (unset: found through Steam).
        std::function<Result<std::optional<std::filesystem::path>>()> marker_path;
        // The save-file dialog of the export: the chosen path, none when cancelled.
        std::function<std::optional<QString>(const QString& start_folder, const QString& filter)> save_dialog;
    };

    PoseManager(ReadUtil& driver, MainWindow& main_window, MySignals& signals, DeviceStatus& device_status,
                UserTranslator& trans, Options options, QWidget* parent = nullptr);
    ~PoseManager() override;

    // ---- the gate and the panel lock
    bool check_connection();
    void disable_all(bool sync_ = false);
    void enable_all();

    // ---- reporting (any thread)
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration = 5000,
                            const QString& help_link = {});

    // ---- the developer's dump of the recent sensor histories and the calibration
    void save_data();

    // ---- hot keys
    void register_shortcuts(bool init = false);

    // ---- recording
    void on_fbx_record_click();
    void record_ui_reset();
    void on_fbx_export();

    // ---- the settings push
    void update_config_call_back(const QString& update_type = QStringLiteral("skeleton"));
    void update_worker_setting(bool calibrate);
    // Engine thread.
    void rotation_update(std::span<const std::uint8_t> data_bytes);
    void change_rotation_update_id(int idx);

    PoseDriver& pose_driver() { return *pose_driver_; }
    PoseState& state() { return state_; }
    bool render_3d() const { return render_3d_; }
    Tarv3DPipe* tarv_3d_pipe() { return pipe_.get(); }
    QThreadPool& thread_pool() { return thread_pool_; }
    const std::map<QString, std::pair<QStringList, platform::GlobalHotkeys::Id>>& hot_key_bind() const { return hot_key_bind_; }

Q_SIGNALS:
    void sig_shortcut_trigger(const QString& name);

public Q_SLOTS:
    void shortcut_trigger(const QString& t);
    void pose_calibrate();
    void pose_calibrate_advanced();
    void vr_calibrate_sensor_space();

private:
    class Reporter;
    class FormView;

    void setup_shortcuts();
    void handle_fist_panel_change();
    void submit(std::function<void()> job);
    bool locked() const;
    template <class T>
    T* widget(const char* name) const;

    ReadUtil& read_util_;
    MainWindow& mw_;
    Ui_MainFrame& mf_;
    MySignals& signals_;
    DeviceStatus& dst_;
    UserTranslator& trans_;
    Options options_;
    Config& settings_;
    QString default_lang_;
    std::unique_ptr<Reporter> reporter_;
    std::unique_ptr<FormView> view_;
    std::unique_ptr<VoicePlayer> own_voice_;
    std::unique_ptr<CalibrationGuide> own_guide_;
    std::unique_ptr<PoseContext> ctx_;
    std::unique_ptr<PoseDriver> pose_driver_;
    PoseState state_;
    bool render_3d_ = false;
    std::unique_ptr<Tarv3DPipe> pipe_;
    std::unique_ptr<SettingsPush> push_;
    std::unique_ptr<BodyCalibration> body_calibration_;
    std::unique_ptr<VrHeadingCalibration> vr_calibration_;
    std::unique_ptr<PanelSwitches> switches_;
    std::unique_ptr<PoseRecording> recording_;
    std::unique_ptr<FrameFeed> frame_feed_;
    std::map<QString, std::pair<QStringList, platform::GlobalHotkeys::Id>> hot_key_bind_;
    QThreadPool thread_pool_;
};

}  // namespace tarvix::ui
