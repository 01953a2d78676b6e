// Compiled, never linked, by the RefreshHooks.* tests: a controller's hooks
// for the refresh host. With TARVIX_LEAVE_ONE_HOOK_OUT one hook is missing,
// as after a merge that lost it, and the host cannot be given the hooks.
#include <memory>

#include "ui/manager/ui_update_host.h"

namespace tarvix::ui {
namespace {

class Controller final : public RefreshHooks {
public:
    void show_toast_and_log(const QString&, const QString&, MsgLevel, int, const QString&, bool) override {}
    void auto_register_vr_driver() override {}
    void set_dynamic_label_by_status() override {}
    Result<void> update_freq_change_button() override { return {}; }
    void update_sync_sensor_control_widget_en(bool) override {}
    void submit_sync_job() override {}
    int sync_sensor_controls() override { return 0; }
#ifndef TARVIX_LEAVE_ONE_HOOK_OUT
    Result<void> update_device_info() override { return {}; }
#endif
    Result<bool> handle_import_from_dict(const json::Value&) override { return false; }
    void vr_calibrate_sensor_space() override {}
    void pose_calibrate() override {}
};

}  // namespace

std::unique_ptr<RefreshHooks> controller_hooks();
std::unique_ptr<RefreshHooks> controller_hooks() { return std::make_unique<Controller>(); }

}  // namespace tarvix::ui
