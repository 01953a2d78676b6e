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
    // The refresh pass's hooks are this controller's own methods; the
    // device maintenance ones work on this controller's fields, the ones the
    // pass reads.
    class Hooks final : public RefreshHooks {
    public:
        explicit Hooks(UiManager& m) : m_(m) {}
        void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                                const QString& help_link, bool show) override {
            m_.show_toast_and_log(title, msg, level, duration, help_link, show);
        }
        void auto_register_vr_driver() override { m_.auto_register_vr_driver(); }
        void set_dynamic_label_by_status() override { m_.set_dynamic_label_by_status(); }
        Result<void> update_freq_change_button() override { return m_.update_freq_change_button(); }
        void update_sync_sensor_control_widget_en(bool en) override { m_.update_sync_sensor_control_widget_en(en); }
        void submit_sync_job() override { m_.submit_sync_job(); }
        int sync_sensor_controls() override {
            // The copies first, then the pushes compare against them.
            m_.update_sensor_ui_state();
            return m_.update_sync_sensor_value();
        }
        Result<void> update_device_info() override { return m_.update_device_info(); }
        Result<bool> handle_import_from_dict(const json::Value& skeleton) override {
            TARVIX_TRY(const std::optional<SkeletonRecord> record, skeleton_record_from_json(skeleton));
            if (!record) return false;
            return m_.handle_import_from_dict(*record);
        }
        // The chest double tap's calibrations are the pose manager's; a build
        // without one has nothing to start.
        void vr_calibrate_sensor_space() override {
            if (m_.pose_manager_.vr_calibrate_sensor_space) m_.pose_manager_.vr_calibrate_sensor_space();
        }
        void pose_calibrate() override {
            if (m_.pose_manager_.pose_calibrate) m_.pose_manager_.pose_calibrate();
        }

    private:
        UiManager& m_;
    };
    refresh_host_ = std::make_unique<WindowRefreshHost>(signals, &mw, panels_.hardware_panel, pose_manager_.preview,
                                                        std::make_unique<Hooks>(*this));
    RefreshLoopDeps deps{drive, *worker_, cfg_, *this, dst, *refresh_host_};
    deps.clock = std::move(clock);
    thread_update_ui_ = std::make_unique<UIUpdate>(this, std::move(deps));
    thread_update_ui_->start();
}

void UiManager::auto_register_vr_driver() {
    tarvix::auto_register_vr_driver(*this, steamvr_install_report(*refresh_host_));
}

}  // namespace tarvix::ui
