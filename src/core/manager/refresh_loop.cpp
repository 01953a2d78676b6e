/*
 * Polls the engine on a fixed tick schedule and turns the answers into window updates, toasts and
 * device commands. thread_update_ui drives tick, and on the ticks that carry a pass update_ui_exec
 * runs the engine steps in order, then the receiver watch, then the skeleton step. The engine
 * steps return a Result, so the first error skips the rest of them and travels up to tick, which
 * logs it unless the close has begun. Passes hand state to one another through ControllerFields
 * and DeviceStatus, such as the last versions shown and the SteamVR link. Decisions are taken by
 * the functions in tarvix::refresh, while the loop carries out their effects through the host.
 */
#include "core/manager/refresh_loop.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <iostream>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/common/my_logger.h"
#include "core/drive/device_maintenance.h"
#include "core/drive/pri_driver.h"
#include "core/drive/record_data_cleanup.h"
#include "core/manager/form_names.h"
#include "core/manager/refresh_payloads.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

namespace {

// QT_TRANSLATE_NOOP leaves a plain literal and only marks it for extraction under the context
// "log", so these texts have to pass through tr_log where they are shown.
constexpr char kPassFailed[] = QT_TRANSLATE_NOOP("log", "异常错误");
constexpr char kCom0com[] = QT_TRANSLATE_NOOP(
    "log", "检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！");
constexpr char kDriverFailure[] = QT_TRANSLATE_NOOP("log", "tarvix steamvr 插件异常，无法找到空间坐标系");
constexpr char kPipeFailure[] = QT_TRANSLATE_NOOP(
    "log", "内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！");
constexpr char kReceiverLost[] = QT_TRANSLATE_NOOP("log", "接收器已断开连接");
constexpr char kSkeletonImported[] = QT_TRANSLATE_NOOP(
    "log", "检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准");

const QString kSteamVrHelp = QStringLiteral("/QA/#steamvr_connect");

// An engine list that did not come: the pass cannot go on without it.
template <typename T>
Result<std::vector<T>> required(Result<std::optional<std::vector<T>>> answer, const char* what) {
    // The two layers fail differently: the Result carries the error of the call itself, the
    // optional says that no list came. A list that came but is empty passes through as a value.
    if (!answer) return answer.error();
    if (!*answer) return fail(ErrorKind::engine, "{}: the engine answered no list", what);
    return std::move(**answer);
}

// The failure's own text; its description where it has none (argument checks).
QString failure_text(const Error& e) {
    return QString::fromStdString(e.message.empty() ? e.describe() : e.message);
}

// The callbacks hold references to the driver and the engine, so the returned Io must not outlive
// either of them. It is built anew for each trim run and used as an argument there.
FreqTrim::Io freq_trim_io(ReadUtil& drive, ZelvoWorker& worker) {
    return {
        [&worker] { return worker.get_freq_offset(); },
        [&worker](int node) { return worker.get_chip_id(node); },
        [&drive](int trim, int node) -> Result<int> {
            // One frame of the refresh pass: its own job, which the close and the lost receiver stop.
            JobStop stop;
            // An error here means the send itself failed. The status of a completed send goes back
            // as an ordinary value, not as an error.
            TARVIX_TRY(SendResult sent, drive.update_freq_offset(stop, trim, node));
            return sent.status;
        },
    };
}

}  // namespace

// d_ is declared before freq_trim_ in the class, so it is already filled when the trim reads its
// two paths from it. Reading them from deps would find moved-from strings, and swapping the two
// members would read d_ before it exists.
RefreshLoop::RefreshLoop(RefreshLoopDeps deps)
    : d_(std::move(deps)), freq_trim_(QFileInfo::exists(d_.freq_marker), d_.freq_table) {
    freq_trim_.load_freq_offset();
}

RefreshLoop::~RefreshLoop() = default;

std::ostream& RefreshLoop::out() const { return d_.out ? *d_.out : std::cout; }

// Follows the system's wall clock, so setting that clock back after the start lengthens the delays
// measured here.
double RefreshLoop::since_start() const { return d_.clock.wall() - d_.fields.start_ts; }

// A new run counts ticks from zero and may report the pipe failure once more. The pass number and
// the start-up check are not reset, so they carry on from an earlier run. The flags are tested
// before the frame wait, so a stop that arrives during that wait still lets one more tick run.
void RefreshLoop::thread_update_ui(const std::atomic<bool>& app_running, const std::atomic<bool>* stop) {
    FrameRateClock frame_clock(kTickRate, d_.clock);
    counter_ = 0;
    d_.fields.pipe_checked = false;
    while (app_running.load() && !(stop && stop->load())) {
        frame_clock.tick();
        tick();
    }
}

Error RefreshLoop::closed() { return fail(ErrorKind::cancelled, "the refresh pass ended at the close"); }

void RefreshLoop::tick() {
    // The count goes up before the test, so the first pass comes on tick 7, about 0.47 seconds
    // into a run at 15 ticks a second, and not at once.
    if (++counter_ % kPassEvery != 0) return;
    std::optional<QString> failure;
    try {
        Result<void> done = check_record_data();
        // A failed start-up check costs this one pass. The check has already marked itself done,
        // so the next pass goes straight to the refresh.
        if (done) done = update_ui_exec();
        // Once the close has begun, a returned error of whatever kind is dropped here, not just
        // the one from closed(). Exceptions take the catch below and are still logged.
        if (!done && !closing_.ended()) failure = failure_text(done.error());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure) return;
    print_trace(QStringLiteral("refresh pass"), *failure);
    logger().warning(tr_log(kPassFailed) + QStringLiteral(":\n") + *failure);
}

Result<void> RefreshLoop::check_record_data() {
    if (done_check_large_file_) return {};
    // Set before the work, so a check that fails is reported once and not repeated on later
    // passes.
    done_check_large_file_ = true;
    if (d_.com0com().found) {
        logger().warning(QStringLiteral("detect com0com installed!"));
        d_.host.show_toast_and_log(QStringLiteral("vr_driver"), tr_log(kCom0com), MsgLevel::Error, 30000);
    }
    // The qualified name selects the free function. Unqualified, the lookup would stop at this
    // member, which takes no folder.
    return tarvix::check_record_data(d_.record_folder);
}

Result<void> RefreshLoop::update_ui_exec() {
    // Numbers start at 1, so with a trim on every 6th pass the first one falls on pass 6.
    const std::int64_t pass = ++exec_tick_;
    Result<void> done;
    try {
        done = engine_steps(pass);
    } catch (...) {
        // An exception leaves the block before the ordinary call of the watch is reached, so the
        // watch runs here before the exception goes on to tick.
        receiver_watch_step();
        throw;
    }
    if (!done && closing_.ended()) return done;  // a wait ended at the close, and the pass with it
    // The watch needs nothing from the engine: an engine step that keeps
    // failing must not hide an unplug or a plug.
    receiver_watch_step();
    // The error of the engine steps was held back until the watch had run. It also skips the
    // skeleton step for this pass.
    if (!done) return done;
    return skeleton_step();
}

Result<void> RefreshLoop::engine_steps(std::int64_t pass) {
    // The automatic run waits for the start delay, a forced reinstall does not. The condition
    // keeps holding on later passes until done_check_install_vr_driver is set and force_reinstall
    // cleared, as the free auto_register_vr_driver does.
    const bool first_install = !d_.fields.done_check_install_vr_driver.load() && since_start() > kInstallDelayS;
    if (first_install || d_.fields.force_reinstall.load()) d_.host.auto_register_vr_driver();
    TARVIX_TRY_VOID(trackers_step(pass));
    // One test of the start delay covers the SteamVR, headset and preview steps.
    const bool vr_due = since_start() > kVrDelayS;
    TARVIX_TRY_VOID(versions_and_vr_step(vr_due));
    if (vr_due) TARVIX_TRY_VOID(preview_link_step());
    // Reading and clearing in one atomic step means that a request made while the update runs
    // stays set for the next pass. The request is already spent if the update fails.
    if (d_.fields.trigger_update_device_info.exchange(false)) TARVIX_TRY_VOID(d_.host.update_device_info());
    // Passes fall on multiples of 7 ticks, so a period of 14 means every second pass. A period
    // that is no multiple of 7 would stretch to the common multiple: 10 would fire every 70 ticks.
    if (counter_.load() % kPreviewWatchEvery == 0 && since_start() > kPreviewWatchDelayS) d_.host.watch_and_start_3d();
    return {};
}

// Works on one snapshot of the alive nodes for the whole step. Quality, battery and magnet values
// are lined up with it by position, and the panel is updated in a single call once they are all
// gathered. An error before that call leaves the panel as it was, though a trim or a gesture may
// already have taken effect.
Result<void> RefreshLoop::trackers_step(std::int64_t pass) {
    TARVIX_TRY(const std::vector<int> alive_nodes, d_.drive.get_alive_nodes());
    TARVIX_TRY(const std::vector<double> quality, required(d_.worker.get_nodes_quality(), "get_nodes_quality"));
    TARVIX_TRY(const std::vector<double> battery_percent,
               required(d_.worker.get_nodes_battery_percent(), "get_nodes_battery_percent"));
    hardware_view::TrackerRefresh values;
    values.alive_nodes = alive_nodes;
    TARVIX_TRY(values.sig_quality, refresh::pick_by_node(quality, alive_nodes));
    TARVIX_TRY(values.battery, refresh::pick_by_node(battery_percent, alive_nodes));

    if (pass % kFreqTrimEvery == 0)
        TARVIX_TRY_VOID(freq_trim_.handle_freq_offset(alive_nodes, freq_trim_io(d_.drive, d_.worker)));

    for (const int node : alive_nodes) {
        // One value is pushed per node, so magnet[i] belongs to alive_nodes[i]. A single node
        // whose history cannot be read ends the step before the panel update.
        TARVIX_TRY(const HistArray hist, d_.worker.get_hist(node, HistType::Mag, 60));
        TARVIX_TRY(const int norm, maint::get_stable_mag_norm(hist));
        values.magnet.push_back(norm);
    }

    const int double_click = d_.worker.fetch_double_click();
    // The link state is written later in the pass, by versions_and_vr_step, so a gesture is judged
    // by what an earlier pass found.
    const bool vr_mode = d_.host.is_vr_mode() && d_.dst.vr_connected.load();
    switch (refresh::gesture_action(double_click, vr_mode)) {
        case refresh::GestureAction::vr_calibrate_sensor_space: d_.host.vr_calibrate_sensor_space(); break;
        case refresh::GestureAction::pose_calibrate: d_.host.pose_calibrate(); break;
        case refresh::GestureAction::vmc_reset: d_.worker.set_switch(ControlSwitch::SWITCH_VMC_RESET, true); break;
        case refresh::GestureAction::none: break;
    }

    // A negative selection leaves the panel details unset. panel_info gets the full battery list
    // because it indexes by node id; values.battery is ordered by position among the alive nodes.
    if (const int node_id = d_.host.current_select_item(); node_id >= 0) {
        TARVIX_TRY(const std::optional<SlowUpdateMsg> record, d_.worker.get_slow_update_msg(node_id));
        TARVIX_TRY(values.panel_info, refresh::panel_info(node_id, record, battery_percent, d_.clock.wall()));
    }
    d_.host.update_ui(std::move(values));

    if (d_.dst.connected.load()) TARVIX_TRY_VOID(d_.host.update_freq_change_button());
    return settings_check_step(alive_nodes);
}

Result<void> RefreshLoop::settings_check_step(const std::vector<int>& alive_nodes) {
    ControllerFields& f = d_.fields;
    // Any non-zero count skips the check, negative values included, so the controls are not
    // overwritten while a settings change is being counted.
    if (f.power_anti_mag_change_counter.load() != 0 || f.stop_check_mag.load()) return {};
    d_.host.update_sync_sensor_control_widget_en(d_.dst.connected.load() && !alive_nodes.empty());
    if (alive_nodes.empty() || !refresh::has_new_tracker(alive_nodes, f.checked_alive_nodes)) return {};
    // Give the new trackers time to report their state records.
    if (!closing_.sleep(d_.clock.sleep, 1.0)) return closed();

    const auto settings_of = [this](int node) -> Result<std::optional<refresh::TrackerSettings>> {
        TARVIX_TRY(const std::optional<StateAndCalibration> state, d_.worker.get_state(node));
        using Settings = std::optional<refresh::TrackerSettings>;
        if (!state) return Settings();
        return Settings(refresh::TrackerSettings{state->state.PowerLevel(), state->state.MagStrictValue(),
                                                 state->state.UseLegacyAhrs()});
    };
    // The first alive tracker is the reference: its settings are the ones adopted, and the others
    // are only compared with it.
    TARVIX_TRY(const std::optional<refresh::TrackerSettings> first, settings_of(alive_nodes.front()));
    if (!first) return {};  // the next pass tries again
    std::vector<refresh::TrackerSettings> others;
    for (const int node : alive_nodes) {
        // A tracker without a state record is left out of the comparison, so its absence alone
        // cannot cause a sync job.
        TARVIX_TRY(const std::optional<refresh::TrackerSettings> s, settings_of(node));
        if (s) others.push_back(*s);
    }
    const refresh::SettingsCheck check = refresh::settings_check(*first, others);
    f.anti_magnet_strength = check.adopted.anti_magnet_strength;
    // The transmit power may come back without a value, in which case the field keeps the one it
    // had.
    if (check.adopted.rf_power_strength) f.rf_power_strength = *check.adopted.rf_power_strength;
    f.anti_magnetic_mode = check.adopted.anti_magnetic_mode;
    if (check.submit_job) {
        f.power_anti_mag_change_counter = 3;
        d_.host.submit_sync_job();
    }

    // While the program writes the controls itself, their edit handlers start no job.
    f.power_anti_mag_change_counter = -5;
    const bool shown = d_.host.sync_sensor_controls(kControlsTimeoutS, closing_.token()).has_value();
    // Cleared ahead of both returns below. Left at -5, the test at the top of this step would skip
    // the later checks.
    f.power_anti_mag_change_counter = 0;
    if (closing_.ended()) return closed();
    if (!shown) {
        // The trackers stay new, so the next pass adopts and shows them again.
        logger().debug(QStringLiteral("tracker settings: the window did not take the adopted values in time"));
        return {};
    }
    // Replaces the list, it does not add to it. If {1,2} was checked and the alive nodes are now
    // {1,3}, the list becomes {1,3}, and tracker 2 counts as new when it returns.
    f.checked_alive_nodes = alive_nodes;
    return d_.host.update_device_info();
}

Result<void> RefreshLoop::versions_and_vr_step(bool vr_due) {
    ControllerFields& f = d_.fields;
    TARVIX_TRY(const std::vector<std::int64_t> bin, required(d_.worker.get_bin_version(), "get_bin_version"));
    // The set drops duplicates and sorts, so two trackers on the same version give one entry and
    // the label runs in ascending order.
    std::set<std::int64_t> versions(bin.begin(), bin.end());
    if (const auto label = refresh::bin_versions_label(versions, f.last_bin_version))
        d_.host.update_text(QLatin1String(form::tracker_version), *label);
    // Stored after the comparison above, which needs the previous set. The move empties versions,
    // so nothing below may read it.
    f.last_bin_version = std::move(versions);

    if (d_.dst.connected.load()) {
        const std::int64_t host_bin_version = d_.worker.get_host_bin_version();
        if (host_bin_version != f.last_host_bin_version)
            d_.host.update_text(QLatin1String(form::receiver_version), refresh::version_text(host_bin_version));
        f.last_host_bin_version = host_bin_version;
    }

    // Until the start delay has passed, this step refreshes version labels and leaves the SteamVR
    // state untouched.
    if (!vr_due) return {};
    TARVIX_TRY(const VrStatus vr, d_.worker.get_vr_status());
    if (const auto step = refresh::path_failed_step(vr.path_failed, f.last_vr_check_path_failed); step.record) {
        f.last_vr_check_path_failed = vr.path_failed;
        if (step.toast)
            d_.host.show_toast_and_log(QStringLiteral("vr_driver"), tr_log(kDriverFailure), MsgLevel::Error, 3000,
                                       kSteamVrHelp);
        out() << "path failed!!!:" << vr.path_failed << std::endl;
    }
    // The flag is exchanged only when the pipe is off, so a working pipe does not use up the one
    // report allowed per run of the loop.
    if (!vr.pipe_on && !f.pipe_checked.exchange(true))
        d_.host.show_toast_and_log(QStringLiteral("vr_driver"), tr_log(kPipeFailure), MsgLevel::Error, 6000);
    // Stored before the early return below, so a broken link is recorded too and gestures fall
    // back to their meaning outside VR.
    d_.dst.vr_connected = vr.connected != 0;
    d_.host.update_stylesheet(QLatin1String(form::vr_status_dot), refresh::vr_status_dot_style(vr.connected != 0));
    if (!vr.pipe_on || !vr.connected) return {};

    TARVIX_TRY(const std::vector<double> hmd, required(d_.worker.get_hmd_pos_and_angle(), "get_hmd_pos_and_angle"));
    TARVIX_TRY(const auto texts, refresh::hmd_texts(hmd));
    const char* const labels[] = {form::hmd_text_0, form::hmd_text_1, form::hmd_text_2, form::hmd_text_3};
    // hmd_texts returns exactly four texts, one per label. Widening that array needs a new label
    // here, or the index runs past the end.
    for (std::size_t i = 0; i < texts.size(); ++i) d_.host.update_text(QString::fromLatin1(labels[i]), texts[i]);
    return {};
}

// While the 3D view exists, the port state and the theme are sent on every pass, changed or not.
// The signal connected below adds an immediate message when the theme changes between passes.
Result<void> RefreshLoop::preview_link_step() {
    if (!d_.host.render_3d()) return {};
    const bool ws_open = d_.fields.ws_port_open.load();
    d_.host.send_setting(ws_open, static_cast<int>(d_.settings.ws_port.value().to_int()));
    const QString theme = QString::fromStdString(d_.settings.user_them.value().text());
    d_.host.send_change_them(hardware_view::is_light_theme(theme));
    // The null test makes the connection once. Without it, each pass would add another, and one
    // theme change would send as many messages.
    if (!theme_handler_) {
        theme_handler_ = std::make_unique<QObject>();
        RefreshHost* host = &d_.host;
        // Runs on the thread that changed the theme; the preview link takes
        // messages from any thread.
        QObject::connect(&d_.settings.user_them, &ConfigItem::valueChanged, theme_handler_.get(),
                         [host](const ConfigValue& v) {
                             // A value that is not text is reported as not light.
                             host->send_change_them(v.is_text() &&
                                                    hardware_view::is_light_theme(QString::fromStdString(v.text())));
                         },
                         Qt::DirectConnection);
    }
    return {};
}

void RefreshLoop::receiver_watch_step() {
    DeviceStatus& dst = d_.dst;
    const bool present = refresh::receiver_present(d_.list_serial_ports());
    // The decision rests on values read a moment earlier, which another thread may have changed
    // since. mark_lost and mark_available therefore have the last word, and a refusal leaves both
    // the toast and the label alone.
    switch (refresh::receiver_watch(dst.connect_status.load(), dst.connected.load(), present)) {
        case refresh::ReceiverWatch::none: return;
        case refresh::ReceiverWatch::lost:
            // A connection attempt that began meanwhile owns the status now.
            if (!dst.mark_lost()) return;
            d_.host.show_toast_and_log(QStringLiteral("usb"), tr_log(kReceiverLost), MsgLevel::Info);
            break;
        case refresh::ReceiverWatch::available:
            if (!dst.mark_available()) return;
            break;
        case refresh::ReceiverWatch::refresh: break;
    }
    d_.host.set_dynamic_label_by_status();
}

Result<void> RefreshLoop::skeleton_step() {
    // Failing to fetch the message is an error of the pass and reaches tick. Failing to apply it
    // is handled within this step.
    TARVIX_TRY(const SharedBytes skeleton_data, d_.worker.get_skeleton_from_ws());
    if (!skeleton_data || skeleton_data->empty()) return {};
    // A bad message is the client's fault: traced, never retried, and the pass ends normally.
    std::optional<QString> failure;
    try {
        if (auto applied = apply_skeleton_message(*skeleton_data); !applied) failure = failure_text(applied.error());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure) print_trace(QStringLiteral("skeleton message"), *failure);
    return {};
}

// Decodes, logs, parses and imports, in that order. The log line comes before the parse, so a
// message with broken JSON still shows up in the debug log.
Result<void> RefreshLoop::apply_skeleton_message(const std::vector<std::uint8_t>& skeleton_data) {
    TARVIX_TRY(const QString text, refresh::decode_skeleton_message(skeleton_data));
    logger().debug(refresh::skeleton_debug_line(text, skeleton_data.size()));
    TARVIX_TRY(const std::optional<json::Value> object, refresh::skeleton_update_object(text));
    // Valid JSON without the expected tag is no error; the message is simply ignored.
    if (!object) return {};
    TARVIX_TRY(const bool imported, d_.host.handle_import_from_dict(*object));
    if (imported)
        d_.host.show_toast_and_log(QStringLiteral("skeleton"), tr_log(kSkeletonImported), MsgLevel::Info, 3000, {},
                                   d_.settings.switch_show_skeleton_pop.value().to_bool());
    return {};
}

// The first callback keeps a reference to the host, so the host must outlive the returned report.
SteamVrInstallReport steamvr_install_report(RefreshHost& host) {
    using Level = SteamVrInstallReport::Level;
    return {
        [&host](const QString& text, Level level, int duration_ms) {
            const MsgLevel l = level == Level::success ? MsgLevel::Suc
                               : level == Level::warn  ? MsgLevel::Warn
                               : level == Level::error ? MsgLevel::Error
                                                       : MsgLevel::Info;
            host.show_toast_and_log(QStringLiteral("vr_driver"), text, l, duration_ms);
        },
        [](const QString& text, const QString& help_link) {
            // An empty link becomes no link at all.
            logger().info(text, help_link.isEmpty() ? std::nullopt : std::optional<QString>(help_link));
        },
    };
}

void auto_register_vr_driver(ControllerFields& fields, const SteamVrInstallReport& report,
                             const SteamVrInstallSeams& seams) {
    // Set before the installation starts, so a run that fails does not count as still to be done.
    // If the run throws, the clearing of force_reinstall below is skipped and the request stays
    // set.
    fields.done_check_install_vr_driver = true;
    run_steamvr_driver_install(fields.force_reinstall.load(), report, seams);
    // A press that landed during the run is absorbed by it.
    fields.force_reinstall = false;
}

}  // namespace tarvix
