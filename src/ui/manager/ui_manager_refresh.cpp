// The controller's side of the refresh loop: the window host the loop talks
// to, the refresh thread it starts, and the SteamVR driver installation the
// pass runs.
#include <QCoreApplication>

#include "core/common/config.h"
#include "core/drive/pri_driver.h"
#include "core/manager/refresh_loop.h"
#include "formats/skeleton_json.h"
#include "ui/manager/ui_manager.h"
#include "ui/manager/ui_update.h"
#include "ui/manager/ui_update_host.h"

namespace tarvix::ui {

void UiManager::start_refresh_loop(DriverClock clock) {
    RefreshHooks hooks;
    hooks.show_toast_and_log = [this](const QString& title, const QString& msg, MsgLevel level, int duration,
                                      const QString& help_link, bool show) {
        show_toast_and_log(title, msg, level, duration, help_link, show);
    };
    hooks.auto_register_vr_driver = [this] { auto_register_vr_driver(); };
    hooks.set_dynamic_label_by_status = [this] { set_dynamic_label_by_status(); };
    hooks.handle_import_from_dict = [this](const json::Value& skeleton) -> Result<bool> {
        TARVIX_TRY(const std::optional<SkeletonRecord> record, skeleton_record_from_json(skeleton));
        if (!record) return false;
        return handle_import_from_dict(*record);
    };
    // The device maintenance: the channel buttons, the tracker-setting controls
    // and their synchronisation job, the snapshot. They work on this
    // controller's own fields, the ones the pass reads.
    hooks.update_freq_change_button = [this] { return update_freq_change_button(); };
    hooks.update_sync_sensor_control_widget_en = [this](bool en) { update_sync_sensor_control_widget_en(en); };
    hooks.submit_sync_job = [this] { submit_sync_job(); };
    hooks.sync_sensor_controls = [this] {
        // On the GUI thread: the copies first, then the pushes compare against them.
        update_sensor_ui_state();
        return update_sync_sensor_value();
    };
    hooks.update_device_info = [this] { return update_device_info(); };
    // The chest double tap's calibrations and the preview link are the pose manager's.
    hooks.pose_calibrate = pose_manager_.pose_calibrate;
    hooks.vr_calibrate_sensor_space = pose_manager_.vr_calibrate_sensor_space;
    refresh_host_ = std::make_unique<WindowRefreshHost>(signals, &mw, panels_.hardware_panel, pose_manager_.preview,
                                                        std::move(hooks));
    RefreshLoopDeps deps{drive, *worker_, cfg_, *this, dst, *refresh_host_};
    deps.clock = std::move(clock);
    thread_update_ui_ = std::make_unique<UIUpdate>(this, std::move(deps));
    thread_update_ui_->start();
}

void UiManager::auto_register_vr_driver() {
    tarvix::auto_register_vr_driver(*this, steamvr_install_report(*refresh_host_));
}

}  // namespace tarvix::ui
