/*
 * Carries panel settings to the engine through one table. The start pass sends each setting's
 * value and then connects its change signal, so start and later changes run through the same
 * dispatch; the VMC scale is the exception and travels by way of its slider. Handlers with side
 * effects also enable or disable dependent widgets, create or remove the driver's marker file, or
 * read an angle from a text file. Failures are logged or shown as a toast, and the remaining
 * bindings still run.
 */
#include "core/manager/pose_switches.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <numbers>
#include <system_error>

#include <fmt/format.h>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/common/my_logger.h"
#include "core/drive/steam_vr_helper.h"
#include "core/manager/form_names.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {
namespace {

namespace text {
constexpr const char* six_axis_changed = QT_TRANSLATE_NOOP("log", "六轴开关改变，需要重新完成动作校准！");
constexpr const char* restart_steamvr = QT_TRANSLATE_NOOP("log", "需要重启 SteamVR 后配置生效！");
constexpr const char* virtual_desktop = QT_TRANSLATE_NOOP(
    "log", "开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。");
constexpr const char* marker_failed = QT_TRANSLATE_NOOP("log", "SteamVR 驱动开关文件写入失败");
}  // namespace text

using S = ControlSwitch;
using D = ConfigDoubleValue;
using P = PanelSend;

// In the order handle_fist_panel_change makes them (the recording and export
// wiring sits between vmc_scale and cal_vr_anti_slip, the pose freeze after).
constexpr std::array kBindings = {
    PanelBinding{"cal_use_filter", P::on_off, S::SWITCH_FILTER},
    PanelBinding{"cal_pc_auto_reset_interval", P::reset_minutes},
    // The frame buffer switch sends its value as it is, not inverted.
    PanelBinding{"cal_pc_use_cache", P::on_off, S::SWITCH_NO_VR_CACHE},
    PanelBinding{"cal_pc_use_mirror", P::on_off, S::SWITCH_PC_MIRROR_MODE},
    PanelBinding{"cal_pc_vmc_output", P::vmc_output},
    PanelBinding{"vmc_scale", P::vmc_scale},
    PanelBinding{"cal_vr_anti_slip", P::sit_mode, S::SWITCH_VR_SIT_MODE},
    PanelBinding{"cal_vr_debug_tracker", P::on_off, S::SWITCH_VR_MIRROR},
    PanelBinding{"cal_vr_debug_position", P::mirror_distance},
    PanelBinding{"vr_auto_reset_detect_threshold", P::double_value, S::SWITCH_FILTER, D::CONFIG_AUTO_RESET_DETECT_THRESH, 0.01},
    PanelBinding{"vr_output_nodes", P::open_nodes},
    PanelBinding{"cal_vr_output_clear_vrc", P::on_off, S::SWITCH_SET_VRC_MODE},
    PanelBinding{"auto_chest_rotate_v0", P::on_off, S::SWITCH_VR_AUTO_CHEST_ROTATE},
    PanelBinding{"use_vr_auto_reset", P::on_off, S::SWITCH_VR_AUTO_RESET},
    PanelBinding{"vr_chest_double_click_function", P::on_off, S::SWITCH_VR_CHEST_DOUBLE_CLICK},
    PanelBinding{"vr_root_double_click_function", P::on_off, S::SWITCH_VR_ROOT_DOUBLE_CLICK},
    PanelBinding{"pc_chest_double_click_function", P::on_off, S::SWITCH_PC_CHEST_DOUBLE_CLICK},
    PanelBinding{"pc_root_double_click_function", P::on_off, S::SWITCH_PC_ROOT_DOUBLE_CLICK},
    PanelBinding{"wip_switch", P::on_off, S::SWITCH_VR_WIP_OPEN},
    PanelBinding{"wip_constant_speed", P::on_off, S::SWITCH_VR_WIP_CONSTANT_SPEED},
    PanelBinding{"wip_joystick_control", P::on_off, S::SWITCH_VR_WIP_JOYSTICK_CONTROL},
    PanelBinding{"wip_output_as_treadmill", P::on_off, S::SWITCH_VR_WIP_OUTPUT_AS_TREADMILL},
    PanelBinding{"wip_use_left_hand", P::on_off, S::SWITCH_VR_WIP_USE_LEFT_HAND},
    PanelBinding{"vr_function_enable_wip_replace", P::wip_replace, S::SWITCH_VR_WIP_REPLACE_ENABLE},
    PanelBinding{"vr_replace_hand", P::replace_hand, S::SWITCH_VR_REPLACE_HAND},
    PanelBinding{"wip_speed_ratio", P::double_value, S::SWITCH_FILTER, D::CONFIG_WIP_SPEED_RATE, 1.0},
};

// A decimal number with surrounding carriage returns and tabs, or none.
std::optional<double> decimal_in(QString text) {
    text = text.trimmed();
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    const double v = text.toDouble();
    // A well-formed number can still overflow: "1e999" passes the pattern but converts to
    // infinity, so it counts as no number.
    return std::isfinite(v) ? std::optional(v) : std::nullopt;
}

}  // namespace

std::span<const PanelBinding> panel_bindings() { return kBindings; }

// Rounding matters because a product may land just below a whole number, where a plain cast would
// lose one step. 1.234 gives position 1234.
int vmc_scale_position(double scale) { return static_cast<int>(std::lround(scale * 1000.0)); }

// The blank in the format reserves the place of a minus sign, so 1.0 becomes " 1.000" and the
// label keeps its width when the sign changes.
QString vmc_scale_label(double scale) { return QString::fromStdString(fmt::format("{: .3f}", scale)); }

PanelSwitches::PanelSwitches(Links links) : l_(std::move(links)) {
    // Fills in the default only when the caller gave no source, so the marker path can be called
    // without a check later on.
    if (!l_.marker_path) l_.marker_path = [] { return get_driver_wip_replace_file_path(); };
}

// Call once per object: a second call would connect every setting again, and each change would
// then be handled twice.
void PanelSwitches::handle_fist_panel_change() {
    for (const PanelBinding& b : kBindings) {
        ConfigItem* item = l_.settings.find_item(b.setting);
        if (!item) {
            logger().error(QStringLiteral("no setting ") + QString::fromLatin1(b.setting));
            continue;
        }
        // The way round is setting, slider, update_scale_value, setting. It ends there because the
        // slider is then already at that position and emits nothing more. A setting of 1.2344
        // moves the slider to 1234 and is stored back as 1.234.
        if (b.send == P::vmc_scale) {
            // The slider follows the setting; its own change sends the scale.
            QObject::connect(item, &ConfigItem::valueChanged, &context_, [this, item](const ConfigValue&) {
                l_.view.set_slider(QLatin1String(form::vmc_scale_slider), vmc_scale_position(item->value().to_double()));
            });
        }
        // The start flag keeps the walk-in-place replacement from touching its marker file or
        // showing a toast while stored values are merely being applied.
        send(b, item->value(), true);
        if (b.send == P::vmc_scale) continue;
        // The lambda may hold b by reference because kBindings has static storage. It also holds
        // this, so the connection hangs on context_, a member, and ends with the object.
        QObject::connect(item, &ConfigItem::valueChanged, &context_, [this, &b](const ConfigValue& v) { send(b, v, false); });
        if (b.send == P::replace_hand) l_.view.set_visible(QLatin1String(form::treadmill_row), false);
    }
    // The pose freeze has no setting: it starts off, whatever the switch shows.
    l_.worker.set_switch(S::SWITCH_PC_FREEZE_POSE, false);
}

void PanelSwitches::send(const PanelBinding& b, const ConfigValue& value, bool at_start) {
    ZelvoWorker& w = l_.worker;
    switch (b.send) {
    case P::on_off: w.set_switch(b.sw, value.to_bool()); return;
    case P::reset_minutes: w.change_vmc_reset_ts(value.to_double()); return;
    case P::vmc_output: vmc_status_change(value.to_bool()); return;
    // Reached only from the start pass. A slider that already stands at the right position emits
    // nothing, so the engine and the label are set directly here instead of relying on its signal.
    case P::vmc_scale: {
        const double scale = value.to_double();
        w.change_vmc_scale(scale);
        l_.view.set_text(QLatin1String(form::vmc_scale_text), vmc_scale_label(scale));
        l_.view.set_slider(QLatin1String(form::vmc_scale_slider), vmc_scale_position(scale));
        return;
    }
    // A setting of 150 is sent as 1.5 in the middle argument; the other two stay 0.
    case P::mirror_distance: w.set_mirror_params(0.0, value.to_double() / 100.0, 0.0); return;
    // The row's factor converts the setting to the engine's scale: with 0.01 a threshold of 50 is
    // sent as 0.5, while 1.0 passes the speed ratio unchanged.
    case P::double_value: w.set_double_value(b.dv, value.to_double() * b.scale); return;
    // A value that is not a list is sent as an empty node list, not skipped.
    case P::open_nodes: {
        std::vector<int> nodes;
        if (value.is_list())
            for (const ConfigValue& n : value.list()) nodes.push_back(static_cast<int>(n.to_int()));
        const auto sent = w.update_vr_open_nodes(nodes);
        if (!sent) logger().error(QString::fromStdString(sent.error().describe()));
        return;
    }
    case P::sit_mode: vr_follow_head_change(value.to_bool()); return;
    case P::wip_replace: update_function_wip_replace_enable(value.to_bool(), at_start); return;
    case P::replace_hand:
        // The angle file is read again on each change of this switch, off as well as on, so an
        // edited file takes effect at the next toggle.
        w.set_switch(b.sw, value.to_bool());
        update_hand_replace_angle();
        return;
    }
}

void PanelSwitches::vmc_status_change(bool on) {
    if (on) {
        // The port is read at the moment of opening. Its field is locked while the output is on,
        // so the user cannot edit it there under a running output.
        l_.worker.open_vmc(static_cast<int>(l_.settings.get(l_.settings.vmc_port).to_int()));
        l_.view.set_enabled(QLatin1String(form::vmc_port_field), false);
    } else {
        l_.worker.set_switch(S::SWITCH_VMC, false);
        l_.view.set_enabled(QLatin1String(form::vmc_port_field), true);
    }
}

void PanelSwitches::vr_follow_head_change(bool on) {
    // The engine switch is the inverse of the setting: anti-slip on sends false and enables the
    // four dependent widgets, off sends true and disables them.
    l_.worker.set_switch(S::SWITCH_VR_SIT_MODE, !on);
    for (const char* name :
         {form::ground_ik_vr_switch, form::vr_auto_reset_switch, form::chest_follow_switch, form::vr_auto_reset_slider})
        l_.view.set_enabled(QString::fromLatin1(name), on);
}

void PanelSwitches::reset_origin() { l_.worker.set_switch(S::SWITCH_VMC_RESET, true); }

void PanelSwitches::pose_freeze_changed(bool on) { l_.worker.set_switch(S::SWITCH_PC_FREEZE_POSE, on); }

void PanelSwitches::six_axis_toggled() {
    l_.reporter.show_toast_and_log(QStringLiteral("six axis changed"), tr_log(text::six_axis_changed), MsgLevel::Warn, 6000);
}

// Position 1234 becomes 1.234. The engine gets the scale before it is stored, so if storing fails
// the engine and the label still follow the slider, and the failure is only logged.
void PanelSwitches::update_scale_value(int position) {
    const double scale = position / 1000.0;
    l_.worker.change_vmc_scale(scale);
    const auto stored = l_.settings.set(l_.settings.vmc_scale, scale);
    if (!stored) logger().error(QString::fromStdString(stored.error().describe()));
    l_.view.set_text(QLatin1String(form::vmc_scale_text), vmc_scale_label(scale));
}

void PanelSwitches::update_function_wip_replace_enable(bool status, bool init) {
    l_.view.set_enabled(QLatin1String(form::wip_replace_row), status);
    l_.view.set_enabled(QLatin1String(form::replace_hand_switch), status);
    // Sent at the start too, so that a stored value and the engine agree from the first frame.
    l_.worker.set_switch(S::SWITCH_VR_WIP_REPLACE_ENABLE, status);
    if (init) return;

    const auto path = l_.marker_path();
    if (!path) {
        logger().warning(QString::fromStdString(path.error().describe()));
        return;
    }
    // No path means there is no driver to tell, so neither a file nor a message is needed.
    if (!*path) return;
    const QString file = QString::fromStdString((*path)->string());
    std::error_code ec;
    // The file's presence alone is the signal; it is created empty. Only a mismatch leads to a
    // write: on and absent creates it, off and present removes it. In the other two cases nothing
    // is touched and written stays true.
    const bool exists = std::filesystem::exists(**path, ec);
    bool written = true;
    if (exists && !status) written = std::filesystem::remove(**path, ec) && !ec;
    if (status && !exists) {
        QFile f(file);
        written = f.open(QIODevice::WriteOnly);
    }
    // A failure here concerns the marker file only; the engine switch sent above keeps its new
    // value.
    if (!written) {
        l_.reporter.show_toast_and_log(QStringLiteral("record"), tr_log(text::marker_failed) + QStringLiteral(":\n") + printable_name(file),
                                       MsgLevel::Error, 6000, QStringLiteral("/QA/#switch_wip_and_replace"));
        return;
    }
    // The two notices are independent. Switching on without a VR connection shows only the
    // streaming notice, switching off while connected only the restart notice, and switching off
    // while unconnected shows nothing.
    const QString first = l_.dst.vr_connected.load() ? tr_log(text::restart_steamvr) : QString();
    const QString second = status ? tr_log(text::virtual_desktop) : QString();
    if (first.isEmpty() && second.isEmpty()) return;  // nothing to tell
    const QString breaks(5, QLatin1Char('\n'));
    l_.reporter.show_toast_and_log(QStringLiteral("record"), breaks + first + QLatin1Char('\n') + second + breaks, MsgLevel::Info,
                                   6000, QStringLiteral("/QA/#switch_wip_and_replace"));
}

// Without the file the engine keeps the angle it has. A path that exists but is no regular file,
// or cannot be opened, is logged and also leaves the angle alone.
void PanelSwitches::update_hand_replace_angle() {
    QFile f(QString::fromStdString((l_.work_dir / "data" / "replace_controller_angle.txt").string()));
    if (!f.exists()) return;
    if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly)) {
        logger().warning(QStringLiteral("cannot read ") + printable_name(f.fileName()));
        return;
    }
    QString text = QString::fromUtf8(f.readAll());
    // Line feeds and blanks go wherever they stand, so "- 45\n" is read as "-45"; carriage returns
    // and tabs are left to decimal_in, which trims them at the ends only.
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char(' '));
    // Text that is no number counts as 0 degrees and is sent, unlike a missing file. The engine
    // takes radians: 90 becomes about 1.571.
    const double degrees = decimal_in(text).value_or(0.0);
    l_.worker.set_double_value(D::CONFIG_REPLACE_HAND_ANGLE, degrees / 180.0 * std::numbers::pi);
}

}  // namespace tarvix
