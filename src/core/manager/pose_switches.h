// The engine switches of the Connect page's PC, VMC, SteamVR and
// walk-in-place panels: one table of settings and what each sends to the
// engine, applied once when the pose manager is built and again on every
// change of the setting, whatever made it (the panel, a group reset, an
// import, a hot key).
//
// PanelSwitches holds the table's handlers. The widgets it changes (the VMC
// port field, the sit-mode dependants, the walk-in-place rows, the VMC scale
// slider and its label) are reached through PanelView by object name; the
// window implements it on the GUI thread, tests with a fake.
//
// Threads: GUI thread. The handlers hang on the settings' valueChanged with
// a context object made on the constructing thread, so a change made on
// another thread is queued to it.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "core/manager/pose_services.h"
#include "core/zelvo_worker/zelvo_enums.h"
#include "formats/config_value.h"
#include "formats/result.h"

namespace tarvix {

class ConfigItem;

class PanelView {
public:
    virtual ~PanelView() = default;
    virtual void set_enabled(const QString& object_name, bool enabled) = 0;
    virtual void set_visible(const QString& object_name, bool visible) = 0;
    // horizontalSlider_5: a slider emits its own change only when the position changes.
    virtual void set_slider(const QString& object_name, int position) = 0;
    virtual void set_text(const QString& object_name, const QString& text) = 0;
};

// What a setting of the panels sends to the engine.
enum class PanelSend {
    on_off,           // set_switch(sw, value)
    reset_minutes,    // change_vmc_reset_ts(value)
    vmc_output,       // open_vmc(vmc_port) and lock the port field, or SWITCH_VMC off and unlock it
    vmc_scale,        // change_vmc_scale, through the scale slider
    mirror_distance,  // set_mirror_params(0, value / 100, 0)
    double_value,     // set_double_value(dv, value * scale)
    open_nodes,       // update_vr_open_nodes(value)
    sit_mode,         // SWITCH_VR_SIT_MODE off while anti-slip is on; anti-slip's dependants follow it
    wip_replace,      // update_function_wip_replace_enable
    replace_hand,     // set_switch(sw, value), then update_hand_replace_angle
};

struct PanelBinding {
    const char* setting;  // the Config attribute
    PanelSend send;
    ControlSwitch sw = ControlSwitch::SWITCH_FILTER;
    ConfigDoubleValue dv = ConfigDoubleValue::CONFIG_AUTO_RESET_DETECT_THRESH;
    double scale = 1.0;
};

// The bindings in the order the panels are wired; each is sent once at the
// start and again on every change.
std::span<const PanelBinding> panel_bindings();

// The VMC scale on its slider (scale x 1000, nearest) and in its label (" .3f").
int vmc_scale_position(double scale);
QString vmc_scale_label(double scale);

class PanelSwitches {
public:
    struct Links {
        ZelvoWorker& worker;
        Config& settings;
        const DeviceStatus& dst;
        PoseReporter& reporter;
        PanelView& view;
        std::filesystem::path work_dir{"."};  // data/replace_controller_angle.txt below it
        // The SteamVR driver's switch file; none when the driver is not installed.
        std::function<Result<std::optional<std::filesystem::path>>()> marker_path;
    };

    explicit PanelSwitches(Links links);

    // Sends every binding's value and connects its setting; shows what the
    // start shows (the treadmill row hidden, the pose freeze off).
    void handle_fist_panel_change();

    // The widget handlers of the rows without a setting.
    void reset_origin();                   // pushButton_31 clicked, the origin hot key
    void pose_freeze_changed(bool on);     // SwitchButton_36
    void six_axis_toggled();               // SwitchButton
    void update_scale_value(int position); // horizontalSlider_5 moved

    void update_function_wip_replace_enable(bool status, bool init = false);
    void update_hand_replace_angle();

private:
    void send(const PanelBinding& b, const ConfigValue& value, bool at_start);
    void vmc_status_change(bool on);
    void vr_follow_head_change(bool on);

    Links l_;
    QObject context_;
};

}  // namespace tarvix
