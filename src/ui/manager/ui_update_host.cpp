/*
 * Passes the refresh loop's calls on to the hub, the panel, the preview link or the hooks. Most
 * hooks run directly on the calling thread; the gesture actions and the control sync cross to the
 * GUI thread, with the hub as the context object that selects it. Where the window, panel or
 * preview is null, its calls do nothing or give a neutral answer.
 */
#include "ui/manager/ui_update_host.h"

#include <QMetaObject>

#include "core/common/my_logger.h"
#include "core/drive/tarv3d_driver_pipe.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_update.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/main_window.h"

namespace tarvix::ui {

WindowRefreshHost::WindowRefreshHost(MySignals& hub, const MainWindow* main_window, HardwarePanel* panel,
                                     Tarv3DPipe* preview, std::unique_ptr<RefreshHooks> hooks)
    : hub_(hub), main_window_(main_window), panel_(panel), preview_(preview), hooks_(std::move(hooks)) {
    Q_ASSERT(hooks_);
}

void WindowRefreshHost::show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                                           const QString& help_link, bool show_toast) {
    hooks_->show_toast_and_log(title, msg, level, duration, help_link, show_toast);
}

void WindowRefreshHost::update_text(const QString& obj_name, const QString& text) { hub_.update_text(obj_name, text); }

void WindowRefreshHost::update_stylesheet(const QString& obj_name, const QString& style) {
    hub_.update_stylesheet(obj_name, style);
}

bool WindowRefreshHost::is_vr_mode() const { return main_window_ && main_window_->is_vr_mode(); }

// -1 stands for no selection when there is no panel to ask.
int WindowRefreshHost::current_select_item() const { return panel_ ? panel_->current_select_item() : -1; }

void WindowRefreshHost::update_ui(hardware_view::TrackerRefresh values) {
    if (!panel_) return;
    panel_->update_ui(std::move(values.alive_nodes), std::move(values.sig_quality), std::move(values.battery),
                      std::move(values.magnet), std::move(values.panel_info));
}

void WindowRefreshHost::watch_and_start_3d() {
    if (panel_) panel_->watch_and_start_3d();
}

// Returns before the action has run. The lambda holds its own share of the hooks, so they outlive
// this host if it goes first; Qt drops the call if the hub is destroyed before delivery.
void WindowRefreshHost::on_gui_thread(void (RefreshHooks::*action)()) {
    QMetaObject::invokeMethod(&hub_, [hooks = hooks_, action] { ((*hooks).*action)(); }, Qt::QueuedConnection);
}

void WindowRefreshHost::vr_calibrate_sensor_space() { on_gui_thread(&RefreshHooks::vr_calibrate_sensor_space); }

void WindowRefreshHost::pose_calibrate() { on_gui_thread(&RefreshHooks::pose_calibrate); }

// A failed send goes to the debug log only, and the refresh pass carries on.
void WindowRefreshHost::send_setting(bool ws_open, int ws_port) {
    if (!preview_) return;
    if (auto sent = preview_->send_setting(ws_open ? 1 : 0, ws_port); !sent)
        logger().debug(QString::fromStdString("preview settings: " + sent.error().message));
}

void WindowRefreshHost::send_change_them(bool light_style) {
    if (preview_) preview_->send_change_them(light_style);
}

void WindowRefreshHost::auto_register_vr_driver() { hooks_->auto_register_vr_driver(); }

void WindowRefreshHost::set_dynamic_label_by_status() { hooks_->set_dynamic_label_by_status(); }

Result<void> WindowRefreshHost::update_freq_change_button() { return hooks_->update_freq_change_button(); }

void WindowRefreshHost::update_sync_sensor_control_widget_en(bool suppose_en) {
    hooks_->update_sync_sensor_control_widget_en(suppose_en);
}

void WindowRefreshHost::submit_sync_job() { hooks_->submit_sync_job(); }

// An empty answer differs from 0: empty means the hook did not run, 0 that it ran and changed
// nothing. The lambda shares the hooks because, after a timeout, it stays in the GUI thread's
// queue beyond this call.
std::optional<int> WindowRefreshHost::sync_sensor_controls(double timeout_s, std::stop_token stop) {
    return run_on_gui_and_wait(&hub_, [hooks = hooks_] { return hooks->sync_sensor_controls(); }, timeout_s,
                               std::move(stop));
}

Result<void> WindowRefreshHost::update_device_info() { return hooks_->update_device_info(); }

// Called directly rather than queued, as the caller needs the result and skeleton is only a
// reference.
Result<bool> WindowRefreshHost::handle_import_from_dict(const json::Value& skeleton) {
    return hooks_->handle_import_from_dict(skeleton);
}

}  // namespace tarvix::ui
