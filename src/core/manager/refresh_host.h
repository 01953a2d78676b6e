// What the refresh loop (UIUpdate) works with besides the engine: the
// controller's shared fields and the controller's, window's and pose
// manager's operations, behind one interface.
//
// The controller (UiManager) owns the ControllerFields (controller_fields.h);
// the window's host (WindowRefreshHost) implements RefreshHost over the
// controller's operations (tests hand in a recorder). The loop calls every
// RefreshHost method on the refresh thread; an implementation reaches widgets only by
// queueing to the GUI thread (the hub, queued calls), except where a method
// says that it waits for the GUI thread.
#pragma once

#include <QString>

#include <optional>
#include <stop_token>

#include "core/common/hardware_view.h"
#include "core/manager/controller_fields.h"
#include "core/manager/pose_services.h"
#include "formats/ordered_json.h"
#include "formats/result.h"

namespace tarvix {

class RefreshHost {
public:
    virtual ~RefreshHost() = default;

    // ---- reporting (any thread)
    virtual void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration = 3000,
                                    const QString& help_link = {}, bool show_toast = true) = 0;
    virtual void update_text(const QString& obj_name, const QString& text) = 0;
    virtual void update_stylesheet(const QString& obj_name, const QString& style) = 0;

    // ---- GUI state, from the copies the GUI thread keeps
    virtual bool is_vr_mode() const = 0;            // radio_VR is checked
    virtual int current_select_item() const = 0;    // the hardware panel's selected slot, -1 none

    // ---- hardware panel (return at once)
    virtual void update_ui(hardware_view::TrackerRefresh values) = 0;
    virtual void watch_and_start_3d() = 0;

    // ---- pose manager
    // The gesture actions; they start their work elsewhere and return at once.
    virtual void vr_calibrate_sensor_space() = 0;
    virtual void pose_calibrate() = 0;
    virtual bool render_3d() const = 0;
    // The preview link's settings and theme messages (queued; return at once).
    virtual void send_setting(bool ws_open, int ws_port) = 0;
    virtual void send_change_them(bool light_style) = 0;

    // ---- controller
    // The SteamVR driver installation; blocks the refresh thread while it runs.
    virtual void auto_register_vr_driver() = 0;
    // Shows dst.connect_status; for "available" it asks for a connection
    // attempt through the connect guard.
    virtual void set_dynamic_label_by_status() = 0;
    // A failure (the engine's channel set unreadable) ends the pass.
    virtual Result<void> update_freq_change_button() = 0;
    virtual void update_sync_sensor_control_widget_en(bool suppose_en) = 0;
    // Queues the tracker-setting synchronisation job on the controller's pool.
    virtual void submit_sync_job() = 0;
    // On the GUI thread, and waits for it (at most `timeout_s`, and not past
    // a request of `stop`: the close, when the GUI thread may be waiting for
    // the refresh thread): records the three tracker-setting controls'
    // current values, then writes the adopted values into them. How many
    // controls changed, or none when the GUI thread did not run the call in
    // time or the stop came first (the call then never runs).
    virtual std::optional<int> sync_sensor_controls(double timeout_s, std::stop_token stop) = 0;
    // Writes the device snapshot; a failure ends the pass.
    virtual Result<void> update_device_info() = 0;
    // Checks and applies a skeleton message (the whole object, its tag
    // included). True when it was imported; false after its own warning; an
    // error for a record it refuses.
    virtual Result<bool> handle_import_from_dict(const json::Value& skeleton) = 0;
};

}  // namespace tarvix
