/*
 * Runs the guided body calibration: it checks which trackers are worn, waits until they are still,
 * resets their orientation, records a series of held poses and solves from them the rotations
 * between sensors and body. One Run object carries the data from step to step, and each step
 * relies on fields the earlier ones filled. A step that returns false has already told the user
 * why or was stopped, while an error travels up to the job, which reports it. Engine output stays
 * frozen for the whole job, and the solved tables, heights and leg settings go out together at the
 * end.
 */
#include "core/manager/pose_calibration.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/common/languages.h"
#include "core/common/my_logger.h"
#include "core/common/save_file.h"
#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "formats/decimal.h"
#include "formats/pickle.h"

namespace tarvix {
namespace {

// The calibration's user texts (context "log").
namespace text {
// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves the plain literal. The
// lookup happens later in tr_log with this literal as its key, so editing a text here also needs
// its translations updated.
constexpr const char* motion_calibration = QT_TRANSLATE_NOOP("log", "动作校准");
constexpr const char* advanced_motion_calibration = QT_TRANSLATE_NOOP("log", "进阶动作校准");
constexpr const char* calibration = QT_TRANSLATE_NOOP("log", "校准");
constexpr const char* start_calibration = QT_TRANSLATE_NOOP("log", "开始校准");
constexpr const char* unknown_error = QT_TRANSLATE_NOOP("log", "未知异常");
constexpr const char* receiver_lost = QT_TRANSLATE_NOOP("log", "校准时接收器已断开连接，请重新连接接收器后再校准");
constexpr const char* replace_off = QT_TRANSLATE_NOOP("log", "以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能");
constexpr const char* replace_twice = QT_TRANSLATE_NOOP(
    "log", "以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法");
constexpr const char* legs_all_four = QT_TRANSLATE_NOOP("log", "校准失败，腿上4个点位需要全部佩戴");
constexpr const char* mode_mismatch = QT_TRANSLATE_NOOP("log", "不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴");
constexpr const char* no_vr_output = QT_TRANSLATE_NOOP("log", "没有检测到 `VR` 连接，开启 `VR` 输出选项无效");
constexpr const char* no_foot_model = QT_TRANSLATE_NOOP("log", "未检测到脚底佩戴传感器，自动切换到模型：`no_foot`");
constexpr const char* no_foot_ai = QT_TRANSLATE_NOOP("log", "未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`");
constexpr const char* hmd_height = QT_TRANSLATE_NOOP("log", "头显当前高度获取异常，获取高度是");
constexpr const char* no_hmd = QT_TRANSLATE_NOOP("log", "未检测到头显连接，自动切换模式为");
constexpr const char* audio_init = QT_TRANSLATE_NOOP("log", "音频设备初始化失败");
constexpr const char* apose_now = QT_TRANSLATE_NOOP("log", "请立即摆出apose，并尽可能保持完全静止！！！");
constexpr const char* poor_signal = QT_TRANSLATE_NOOP("log", "信号质量较差，退出校准");
constexpr const char* reset_failed = QT_TRANSLATE_NOOP("log", "以下节点发送校准数据失败, 请重新校准");
constexpr const char* gyro_notice = QT_TRANSLATE_NOOP("log", "以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常");
constexpr const char* pose_request = QT_TRANSLATE_NOOP("log", "请摆出如图所示姿势并保持，倒计时后开始记录");
constexpr const char* start_recording = QT_TRANSLATE_NOOP("log", "开始记录");
constexpr const char* calculate_height = QT_TRANSLATE_NOOP("log", "计算身高");
constexpr const char* calibrate_hmd_height = QT_TRANSLATE_NOOP("log", "如差异较大请校准头显高度");
constexpr const char* height_difference = QT_TRANSLATE_NOOP("log", "身高差异较大，请确认是否符合预期，头显测量身高");
constexpr const char* set_height = QT_TRANSLATE_NOOP("log", "设置身高");
constexpr const char* magnet_variation = QT_TRANSLATE_NOOP("log", "磁场变化较大");
constexpr const char* upper_body_magnet = QT_TRANSLATE_NOOP("log", "上半身磁场差异较大");
constexpr const char* lower_body_magnet = QT_TRANSLATE_NOOP("log", "下半身磁场差异较大");
constexpr const char* cal_done = QT_TRANSLATE_NOOP("log", "校准完成");
constexpr const char* magnet_unstable = QT_TRANSLATE_NOOP("log", "磁场检测不稳定，可能影响动捕效果，建议检查");
}  // namespace text

constexpr const char* kVrHelp = "/ui_help_doc/control/connect.md#vr_pannel";

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Python's text form of a real.
std::string py_float(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::string s = fmt::format("{}", v);
    // fmt prints 93.0 as 93, so a text without point or exponent gets ".0" and still reads as a
    // real. A value such as 1e+20 is left alone.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

// Keeps the order of the pairs and does not sort or merge keys: (9, 1.5), (10, 2.0) becomes {9:
// 1.5, 10: 2.0}.
std::string dict_text(const std::vector<std::pair<int, double>>& d) {
    std::string out = "{";
    for (std::size_t i = 0; i < d.size(); ++i)
        out += fmt::format("{}{}: {}", i ? ", " : "", d[i].first, py_float(d[i].second));
    return out + "}";
}

// The text form of a one-dimensional array of reals.
std::string array_text(const std::vector<double>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += fmt::format("{}{:.8g}", i ? " " : "", v[i]);
    return out + "]";
}

// Tells which slot a tracker stands in for. A tracker without an entry serves its own slot, so an
// empty map means no replacement at all.
int replaced(const cal::ReplaceMap& map, int node) {
    for (const auto& [k, v] : map)
        if (k == node) return v;
    return node;
}

// Overwrites an existing entry in place and appends only a new key, so a tracker never gains a
// second rule here and the order of the others is kept.
void set_entry(cal::ReplaceMap& map, int key, int value) {
    for (auto& [k, v] : map)
        if (k == key) {
            v = value;
            return;
        }
    map.emplace_back(key, value);
}

ConfigValue quat_value(const Quat& q) { return ConfigValue::List{q[0], q[1], q[2], q[3]}; }

ConfigValue quat_list(std::span<const Quat> qs) {
    ConfigValue::List out;
    for (const Quat& q : qs) out.push_back(quat_value(q));
    return out;
}

ConfigValue int_list(const std::vector<int>& v) {
    ConfigValue::List out(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) out[k] = ConfigValue(std::int64_t{v[k]});
    return out;
}

// Lists are sized first and filled by assignment: appending scalar values
// trips a false maybe-uninitialized warning of GCC 12 in the value's variant.
template <typename T>
ConfigValue real_list(std::span<const T> v) {
    ConfigValue::List out(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) out[k] = ConfigValue(static_cast<double>(v[k]));
    return out;
}

// A pickled object written whole to `path` below the working folder, or an error.
Result<void> write_pickle(const std::filesystem::path& path, const ConfigValue& value) {
    TARVIX_TRY(const std::vector<std::uint8_t> bytes, pickle::write(value));
    // An encoding error has already returned above, so a failed conversion never touches the file
    // on disk. QByteArray copies the bytes, hence the vector may go out of scope afterwards.
    return write_file_atomic(QString::fromStdString(path.string()),
                             QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// Releases the engine's output freeze and submits the closing however the job ends.
class FreezeGuard {
public:
    FreezeGuard(ZelvoWorker& worker, std::function<void()> after) : worker_(worker), after_(std::move(after)) {}
    // Lifts both freezes first and only then runs the closing. Destructors are noexcept by
    // default, so an exception escaping from the callback would end the program.
    ~FreezeGuard() {
        worker_.set_switch(ControlSwitch::SWITCH_PC_FREEZE_VR, false);
        worker_.set_switch(ControlSwitch::SWITCH_PC_FREEZE_POSE, false);
        if (after_) after_();
    }
    // A copy would lift the freeze when the first of the two dies and would run the closing twice.
    FreezeGuard(const FreezeGuard&) = delete;
    FreezeGuard& operator=(const FreezeGuard&) = delete;

private:
    ZelvoWorker& worker_;
    std::function<void()> after_;
};

// Changes the published calibration at once, under the push lock: what the
// engine or the trackers already hold must not wait for the end of a run
// that may still end early.
void publish_now(SettingsPush& push, PoseState& state, const std::function<void(PoseCalibration&)>& change) {
    // Reading, changing and storing form one step under the lock. Splitting them would let another
    // holder of the lock publish in between and have its change overwritten by the older copy.
    push.under_push_lock([&] {
        PoseCalibration value = state.get();
        change(value);
        state.set(std::move(value));
    });
}

}  // namespace

// Finds the entry with the largest value, or the smallest when max_ is false, and gives its
// display name and value. The comparison is strict, so the first of equal values wins: for (9,
// 1.0), (10, 4.0), (11, 4.0) the maximum is node 10. An empty list gives no name and 0.0, which
// stays below the positive limits the callers test.
std::pair<std::optional<QString>, double> node_get_nv(const std::vector<std::pair<int, double>>& node_dict,
                                                      const NodeNamer& node_name, bool max_) {
    if (node_dict.empty()) return {std::nullopt, 0.0};
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < node_dict.size(); ++i) {
        const double v = node_dict[i].second;
        if (std::isnan(v)) continue;
        if (!best || (max_ ? v > node_dict[*best].second : v < node_dict[*best].second)) best = i;
    }
    if (!best) return {std::nullopt, 0.0};  // nothing but NaN: no finding
    return {node_name(node_dict[*best].first), node_dict[*best].second};
}

// The locals of one run of the sequence, in the order the steps fill them.
struct BodyCalibration::Run {
    QString title;
    int mode = 0;
    // Tracker ids as the driver listed them at the start. They are not body slots: with
    // replacement in use, a tracker's data can belong to another slot.
    std::vector<int> alive_nodes;
    // Pairs of tracker id and the slot it stands in for. Rules whose tracker is off while the
    // target's own tracker is on are removed during the first check.
    cal::ReplaceMap replace_config;
    // The first list holds the body slots that have data, without duplicates. The second holds
    // trackers mapped above slot 14, kept under their own id.
    std::vector<int> alive_nodes_replaced, shoulder_origin;
    bool cal_root = false, cal_left_hand = false, cal_right_hand = false, cal_legs = false, leg_on = false,
         no_arm = false;
    // The leg slots whose history is recorded and analysed. It shrinks to 3 and 4 when only the
    // lower legs are worn with the VR AI engine.
    std::vector<int> alive_legs{1, 2, 3, 4};
    bool vr_mode = false;
    // Stays false until the audio device has opened, so a run without sound goes through the same
    // steps silently.
    bool use_voice = false;
    QString language;
    NodeResetData node_reset_data_dict;
    // Second half.
    cal::SlotQuats a_pose{}, t_pose{}, s_pose{};
    // Filled together with mag_bpose or not at all; the magnetic check reads the second after
    // testing only the first.
    std::optional<cal::SlotQuats> b_pose;
    std::array<double, cal::kSlots> mag_apose{}, mag_tpose{};
    std::optional<std::array<double, cal::kSlots>> mag_bpose;
    // One row per sample and one column per entry of alive_legs, present only when the legs are
    // calibrated.
    std::optional<cal::QuatTable> hist_quat_s;
    QString vr_out_message;
    MsgLevel vr_msg_type = MsgLevel::Info;
    // In metres, while the heights in the settings are in centimetres.
    double height_offset = 0.0;
    std::optional<Quat> hmd_apose_quat;                          // measured in VR mode
    std::optional<std::pair<double, double>> height_settings;   // (skeleton_ratio, final_height)

    // Asks about a body slot rather than a tracker, so a slot covered by a replacement tracker
    // counts as worn.
    bool served(int slot) const { return contains(alive_nodes_replaced, slot); }
    bool served_or_shoulder(int slot) const { return served(slot) || contains(shoulder_origin, slot); }
};

BodyCalibration::BodyCalibration(PoseContext& ctx, SettingsPush& push, PoseState& state, Hooks hooks)
    : ctx_(ctx), push_(push), state_(state), hooks_(std::move(hooks)) {}

void BodyCalibration::toast(const QString& title, const QString& msg, MsgLevel level, const QString& help) const {
    ctx_.reporter.show_toast_and_log(title, msg, level, 5000, help);
}

QString BodyCalibration::voice(const char* stem) const {
    return voice_file(QString::fromLatin1(stem), QString::fromStdString(ctx_.settings.get(ctx_.settings.language).text()),
                      ctx_.default_lang);
}

void BodyCalibration::play(const Run& run, const QString& path) {
    if (!run.use_voice) return;
    ctx_.voice.load(path);
    ctx_.voice.play();
}

// ---- the job -----------------------------------------------------------------

void BodyCalibration::pose_calibrate_async(int mode) {
    // Mode 1 adds the B-pose to the sequence. Any value other than 0 or 1 leaves this label empty
    // and otherwise runs like mode 0.
    QString cal_type_msg;
    if (mode == 0) cal_type_msg = tr_log(text::motion_calibration);
    else if (mode == 1) cal_type_msg = tr_log(text::advanced_motion_calibration);
    // Used for the opening message only. The steps ask again for themselves, since the headset can
    // connect or drop out while the calibration runs.
    const bool vr_mode = ctx_.settings.get(ctx_.settings.mode).text() == "VR" && ctx_.dst.vr_connected.load();
    const QString title = tr_log(text::calibration);
    toast(title,
          tr_log(text::start_calibration) + QLatin1Char('[') + cal_type_msg + QStringLiteral("][") +
              (vr_mode ? QStringLiteral("VR") : QStringLiteral("PC")) + QLatin1Char(']'),
          MsgLevel::Info);

    ctx_.worker.set_switch(ControlSwitch::SWITCH_PC_FREEZE_VR, true);
    ctx_.worker.set_switch(ControlSwitch::SWITCH_PC_FREEZE_POSE, true);
    // Declared before the stop and the failure text, so it is destroyed after them and after the
    // reports at the end: output is released and the panel closes only once the outcome has been
    // told. The submitted closing captures this object, which must therefore outlive it.
    const FreezeGuard guard(ctx_.worker, [this] {
        if (hooks_.submit) hooks_.submit([this] { close_cali_panel_delay(); });
        else close_cali_panel_delay();
    });
    JobStop stop;
    QString failure;
    try {
        const Result<bool> done = pose_calibrate_async_exec(stop, title, mode);
        // The driver cuts a radio exchange short at a stop: that is the stop, not a failure.
        const bool cut_by_stop = !done && done.error().kind == ErrorKind::cancelled && stop.ended();
        // Three endings are told apart. A real error becomes the failure text, a false or
        // cancelled result with the stop ended is only logged, and a false result without a stop
        // needs nothing more because the step has already shown its message.
        if (!done && !cut_by_stop) failure = qs(done.error().describe());
        else if ((cut_by_stop || !*done) && stop.ended())
            logger().info(stop.cause() == StopCause::closing
                              ? QStringLiteral("calibration ended by the close: nothing published")
                              : QStringLiteral("calibration ended by its stop: nothing published"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    // Tests for null and not for empty: a failure whose description is empty still counts as one.
    if (!failure.isNull()) std::cerr << "calibration failed: " << failure.toStdString() << std::endl;
    // Without the receiver the histories run dry and the sequence fails on
    // whatever it reads next: the user is told the cause alone (the
    // sequence's own text is on the error stream).
    if (stop.cause() == StopCause::receiver_lost)
        toast(title, tr_log(text::receiver_lost), MsgLevel::Error, QStringLiteral("/QA/#cal_exception"));
    else if (!failure.isNull())
        toast(title, tr_log(text::unknown_error) + QLatin1Char(':') + failure, MsgLevel::Error,
              QStringLiteral("/QA/#cal_exception"));
}

void BodyCalibration::close_cali_panel_delay(int delay_ms) {
    // A job of its own: the close cuts the delay short.
    const JobStop stop;
    (void)stop.sleep(ctx_.clock.sleep, delay_ms / 1000.0);
    // Runs whether the delay was slept out or cut short, because the guide has to be reset and the
    // controls enabled again in both cases.
    ctx_.guide.change_step_img(-1);
    if (hooks_.enable_all) hooks_.enable_all();
}

// ---- the sequence --------------------------------------------------------------

Result<bool> BodyCalibration::pose_calibrate_async_exec(JobStop& stop, const QString& title, int mode) {
    // Lends the job's stop to the steps through a member. The JobStop lives on the caller's stack,
    // so the local Forget object clears the pointer on each way out, early returns and exceptions
    // included.
    stop_ = &stop;
    struct Forget {
        JobStop*& stop;
        ~Forget() { stop = nullptr; }
    } forget{stop_};
    Run run;
    run.title = title;
    run.mode = mode;
    run.language = QString::fromStdString(ctx_.settings.get(ctx_.settings.language).text());
    // Read once and kept for the whole run. A tracker that drops out later is still in this list,
    // which is how its loss can be detected and named.
    TARVIX_TRY(run.alive_nodes, ctx_.driver.get_alive_nodes());
    const Result<bool> done = sequence(run);
    // Turns an error into a plain false once the lost trackers have been named, so that the job
    // does not add a second, general error message for the same cause.
    if (!done && told_trackers_lost(run, done.error().describe())) return false;
    return done;
}

// The order is fixed: the wearing check fills the slots and the replacement map, the reset must
// precede the poses, and the solve needs the samples of them all.
Result<bool> BodyCalibration::sequence(Run& run) {
    if (!replacement_and_wearing(run)) return false;
    TARVIX_TRY(const bool checked, ai_engine_and_headset(run));
    if (!checked) return false;
    TARVIX_TRY(const bool reset, stillness_and_reset(run));
    if (!reset) return false;
    TARVIX_TRY(const bool captured, capture(run));
    // The last test of the stop at this level. solve_and_publish does not ask again, so from here
    // on the results are published unless one of its computations fails.
    if (!captured || !running()) return false;
    TARVIX_TRY_VOID(solve_and_publish(run));
    return true;
}

// A tracker that went silent never stands still, and the sequence fails on
// the first sample it cannot take: the user is told which trackers went
// (`failure`, the sequence's own account, goes to the error stream). A lost
// receiver and a stop are told by the job itself.
bool BodyCalibration::told_trackers_lost(const Run& run, std::string_view failure) {
    if (!running() || stop_->cause() == StopCause::receiver_lost) return false;
    const QString lost = trackers_lost_text(ctx_, run.alive_nodes);
    // No tracker is missing, so the trouble has another cause and the caller reports its own.
    if (lost.isEmpty()) return false;
    std::cerr << "calibration failed: " << failure << std::endl;
    toast(run.title, lost, MsgLevel::Error, QStringLiteral("/QA/#cal_exception"));
    return true;
}

// Turns live trackers into served body slots and then decides whether those slots allow a
// calibration. A forgotten replacement is only warned about and repaired, whereas an ambiguous one
// or an incomplete set of trackers ends the run.
bool BodyCalibration::replacement_and_wearing(Run& run) {
    Config& s = ctx_.settings;
    const std::vector<int>& alive = run.alive_nodes;
    const ConfigValue stored = s.get(s.node_replace_config);
    if (stored.is_map())
        for (std::size_t i = 0; i < stored.map().size(); ++i)
            run.replace_config.emplace_back(static_cast<int>(stored.map().key_at(i).to_int()),
                                            static_cast<int>(stored.map().value_at(i).to_int()));
    // Overrides whatever the stored map says about trackers 5 and 6. Targets 15 and 16 lie above
    // the ordinary slots, so the loop below files both trackers under shoulder_origin.
    if (s.get(s.replace_foot_as_shoulder).to_bool()) {
        set_entry(run.replace_config, 5, 15);
        set_entry(run.replace_config, 6, 16);
    }
    std::vector<int> warning_node, open_twice;
    // Takes each tracker i with its target v. With a rule 9 to 11: if only 9 is on, it serves slot
    // 11; if both are on, the claim to slot 11 is ambiguous and 9 goes to open_twice; if only 11
    // is on, the rule is dropped and 11 serves itself. In that last case 11 is met again at its
    // own turn, which is why serve skips a slot already listed.
    for (int i = 0; i < cal::kSlots; ++i) {
        const int v = replaced(run.replace_config, i);
        const bool i_on = contains(alive, i);
        const bool v_on = v <= 14 && contains(alive, v);
        const auto serve = [&](int slot) {
            if (!contains(run.alive_nodes_replaced, slot)) run.alive_nodes_replaced.push_back(slot);
        };
        if (v > 14 && i_on) {
            run.shoulder_origin.push_back(i);
        } else if (i != v && i_on && v_on) {
            open_twice.push_back(i);
        } else if (i_on) {
            serve(v);
        } else if (v_on) {
            warning_node.push_back(i);
            // The rule has to go, not just be ignored: sampling and the leg history look up their
            // source tracker through this map and would read from the one that is off.
            std::erase_if(run.replace_config, [i](const auto& e) { return e.first == i; });
            serve(v);
        }
    }
    // Done before the checks that can still refuse the run, so the engine and the published state
    // agree on the map even when the calibration ends here.
    ctx_.worker.set_replace_nodes(run.replace_config);
    publish_now(push_, state_, [&](PoseCalibration& c) { c.replace_config = run.replace_config; });
    const auto names = [&](const std::vector<int>& nodes) {
        std::vector<QString> out;
        for (const int n : nodes) out.push_back(ctx_.node_name(n));
        return list_text(out);
    };
    if (!warning_node.empty()) {
        logger().warning(QStringLiteral("detect replaced node not opening:") + list_text(warning_node));
        toast(run.title, tr_log(text::replace_off) + QStringLiteral(":\n") + names(warning_node), MsgLevel::Warn,
              QStringLiteral("/QA/#replace_node_warn"));
    }
    if (!open_twice.empty()) {
        logger().warning(QStringLiteral("detect replaced node open twice:") + list_text(open_twice));
        toast(run.title, tr_log(text::replace_twice) + QStringLiteral(":\n") + names(open_twice), MsgLevel::Error,
              QStringLiteral("/QA/#replace_node_error"));
        return false;
    }

    // Wearing checks.
    run.cal_left_hand = run.served(9);
    run.cal_right_hand = run.served(10);
    if (s.get(s.mode).text() == "VR" && s.get(s.vr_use_ai_engine).to_bool()) {
        // With the VR AI engine the lower legs are enough, but one upper leg calls for the other.
        // Slots 3 and 4 pass with two legs, 1 to 4 pass with four, and 1, 3 and 4 leave cal_legs
        // false, which is refused below as an incomplete set.
        run.cal_legs = run.served(3) && run.served(4);
        if (run.cal_legs && (run.served(1) || run.served(2))) run.cal_legs = run.served(1) && run.served(2);
        else run.alive_legs = {3, 4};
    } else {
        run.cal_legs = run.served(1) && run.served(2) && run.served(3) && run.served(4);
    }
    run.cal_root = run.served(0);
    run.leg_on = run.served(1) || run.served(2) || run.served(3) || run.served(4);
    run.no_arm = !(run.served(9) || run.served(10) || run.served(11) || run.served(12));
    // Wearing no leg tracker at all is fine; only a partial set is refused.
    if (run.leg_on && !run.cal_legs) {
        toast(run.title, tr_log(text::legs_all_four), MsgLevel::Error, QStringLiteral("/QA/#error_puts_on"));
        return false;
    }
    // At least one calibratable part must be complete: the root, either hand or the legs.
    if (!(run.cal_root || run.cal_left_hand || run.cal_right_hand || run.cal_legs)) {
        toast(run.title, tr_log(text::mode_mismatch), MsgLevel::Error, QStringLiteral("/QA/#error_puts_on"));
        return false;
    }
    return true;
}

Result<bool> BodyCalibration::ai_engine_and_headset(Run& run) {
    Config& s = ctx_.settings;
    const bool mode_vr = s.get(s.mode).text() == "VR";
    // Needs both the setting and a live connection. With VR selected but no headset, the run goes
    // on as in PC mode and the stored mode is left as it is.
    run.vr_mode = mode_vr && ctx_.dst.vr_connected.load();
    const bool foot_connected = run.served(5) && run.served(6);
    const bool lower_legs = run.served(3) && run.served(4);
    if (!run.vr_mode) {
        if (s.get(s.pc_for_vr_output).to_bool() && !ctx_.dst.vr_connected.load())
            toast(run.title, tr_log(text::no_vr_output), MsgLevel::Warn);
        if (s.get(s.pc_use_ai_engine).to_bool()) {
            int pc_model_version = s.get(s.pc_ai_engine_mode).text() == "with_foot" ? 0 : 1;
            // The with_foot choice is overridden only when a foot is missing and both lower legs
            // are served. With slots 3, 4 and 5 but not 6, version 0 becomes 1; without the lower
            // legs the user's choice stands.
            if (pc_model_version == 0 && !foot_connected && lower_legs) {
                toast(run.title, tr_log(text::no_foot_model), MsgLevel::Warn);
                pc_model_version = 1;
            }
            ctx_.worker.set_pc_model_version(pc_model_version);
        } else if (!foot_connected && lower_legs) {
            ctx_.worker.set_pc_model_version(1);
            toast(run.title, tr_log(text::no_foot_ai), MsgLevel::Warn);
            // Through the store, so the bound switch follows and no job waits on the GUI thread.
            TARVIX_TRY_VOID(s.set(s.pc_use_ai_engine, true));
        }
    }
    ctx_.worker.set_switch(ControlSwitch::SWITCH_VR_USE_AI_ENGINE, s.get(s.vr_use_ai_engine).to_bool());
    // Read only after the branch above, which may just have turned this setting on; sent earlier,
    // the engine would get the old value.
    ctx_.worker.set_switch(ControlSwitch::SWITCH_PC_USE_AI_ENGINE, s.get(s.pc_use_ai_engine).to_bool());

    if (run.vr_mode) {
        TARVIX_TRY(const HmdPose hmd, ctx_.worker.get_hmd_pos_and_q());
        // In metres, shown to the user as centimetres. The limit of 0.1 therefore refuses anything
        // under 10 cm.
        const double height = hmd.hmd_pos[1];
        // A NaN passes "below 0.1" and would become the body height: refused the same way.
        if (!std::isfinite(height) || height < 0.1) {
            toast(run.title, tr_log(text::hmd_height) + QStringLiteral(": ") + qs(fmt::format("{: .1f}", height * 100)) +
                                 QStringLiteral("cm"),
                  MsgLevel::Error, QString::fromLatin1(kVrHelp));
            return false;
        }
    } else if (mode_vr) {
        toast(run.title, tr_log(text::no_hmd) + QStringLiteral(" PC"), MsgLevel::Warn, QString::fromLatin1(kVrHelp));
    }
    return true;
}

Result<bool> BodyCalibration::stillness_and_reset(Run& run) {
    Config& s = ctx_.settings;
    // The measured values go to the stream in the context, or to standard output when none is
    // given.
    std::ostream& out = ctx_.out ? *ctx_.out : std::cout;
    const std::vector<int>& alive = run.alive_nodes;

    // Step 5: guide and audio.
    ctx_.guide.change_step_img(0);
    // Sound is optional. A failing player is reported and any other audio error passes silently,
    // and both let the run go on without voice; only a stop ends it here.
    switch (ctx_.voice.init(*stop_)) {
    case VoicePlayer::Init::ok: run.use_voice = true; break;
    case VoicePlayer::Init::player_error:
        toast(run.title, tr_log(text::audio_init), MsgLevel::Warn, QStringLiteral("/QA/#audio"));
        break;
    case VoicePlayer::Init::other_error: break;
    case VoicePlayer::Init::stopped: return false;
    }
    if (run.use_voice) {
        ctx_.voice.set_volume(1.0);
        play(run, voice("data/voice/start_cal"));
        // Lets the opening prompt end before the A-pose prompt is loaded into the same player.
        wait_for_prompt(ctx_, *stop_);
        play(run, voice("data/voice/A"));
    }
    ctx_.guide.update_cali_info(tr_log(text::apose_now));

    // Step 6: stillness wait with the link-quality test.
    const cal::HistReader reader = [this](int node, HistType type, int len) { return ctx_.worker.get_hist(node, type, len); };
    bool suc = true, sig_suc = true;
    cal::StillnessLists lists;
    std::vector<int> failed_nodes;
    // Up to 35 rounds with a pause of 0.2 s each, so at least 7 s before giving up. Only the last
    // round counts for the signal: earlier poor links are forgotten once a later round is good.
    // Trackers that are still moving at the end do not abort the run, whereas a poor link does.
    for (int round = 0; round < 35; ++round) {
        if (!sleep(0.2)) return false;
        TARVIX_TRY(const std::optional<std::vector<double>> quality, ctx_.worker.get_nodes_quality());
        if (!quality) return fail(ErrorKind::engine, "no link quality from the engine");
        double lowest = 1e300;
        out << "[";
        for (std::size_t i = 0; i < quality->size(); ++i) out << (i ? ", " : "") << py_float((*quality)[i]);
        out << "]\n";
        // The qualities are indexed by tracker id, hence the bounds check before the read. Values
        // of trackers that are not alive are printed but do not count.
        for (const int n : alive) {
            if (n < 0 || static_cast<std::size_t>(n) >= quality->size())
                return fail(ErrorKind::out_of_range, "no link quality for tracker {}", n);
            lowest = std::min(lowest, (*quality)[static_cast<std::size_t>(n)]);
        }
        sig_suc = true;
        // The weakest live link decides for all: 93 passes, while 92.9 skips the stillness test
        // and spends the round.
        if (lowest < 93) {
            logger().warning(QStringLiteral("signal not good when calibrate"));
            sig_suc = false;
            continue;
        }
        // Starts afresh in each tested round, so the list names the trackers that moved in the
        // latest test and not everyone who ever did.
        suc = true;
        failed_nodes.clear();
        for (const int n : alive) {
            // The loop does not break at the first moving tracker. Each one must be visited,
            // because lists collects the norms and gyroscope averages that the reset payload reads
            // below.
            TARVIX_TRY(const bool still, cal::check_node_stable_on_body(reader, n, lists, 2.0, &out));
            if (!still) {
                failed_nodes.push_back(n);
                suc = false;
            }
        }
        if (suc) break;
    }
    if (!sig_suc) {
        // Without the receiver every link reads as poor, and so does a silent
        // tracker's: the job's report, or the lost trackers', names the loss.
        if (stop_->cause() != StopCause::receiver_lost && !told_trackers_lost(run, "poor signal"))
            toast(run.title, tr_log(text::poor_signal), MsgLevel::Warn, QStringLiteral("/QA/#poor_signal"));
        return false;
    }
    if (!suc) {
        logger().warning(QStringLiteral("failed node is:") + list_text(failed_nodes));
        // One that went silent would only spend the reset's retries.
        if (told_trackers_lost(run, "trackers not still")) return false;
    }

    // Step 7: reset payload and the gyroscope notice.
    std::vector<int> notice_gyro;
    for (const int n : alive) {
        const auto i = static_cast<std::size_t>(n);
        // A tracker that never held still has no usable gravity reading, so a norm of 1.0 is sent
        // in place of the measured one. Its magnetic norm is used as measured.
        if (contains(failed_nodes, n)) lists.acc_norm[i] = 1.0;
        run.node_reset_data_dict.emplace_back(
            n, std::pair{static_cast<float>(lists.acc_norm[i]), static_cast<float>(lists.mag_norm[i])});
        // Judged by the largest axis, not by the length of the vector: (0.1, -0.7, 0.2) gives 0.7
        // and is noted. The finding leads to a notice only and does not stop the run.
        const Vec3& g = lists.gyro_value[i];
        // The largest magnitude, whichever its sign.
        if (std::max({std::abs(g[0]), std::abs(g[1]), std::abs(g[2])}) > 0.6) {
            notice_gyro.push_back(n);
            out << "node " << n << " gyro avg is:[" << py_float(g[0]) << " " << py_float(g[1]) << " "
                << py_float(g[2]) << "]\n";
        }
    }

    // Step 8: orientation reset.
    TARVIX_TRY_VOID(ctx_.driver.change_ahrs_to_9axis(*stop_, alive));
    // Leaves the trackers time between the mode change and the reset. A stop during this wait ends
    // the run before the reset is sent or its norms are published.
    if (!sleep(0.3)) return false;
    TARVIX_TRY(const SendResult sent, ctx_.driver.send_reset_orientation(*stop_, run.node_reset_data_dict));
    // Kept also when trackers failed: the others were reset with these norms.
    publish_now(push_, state_, [&](PoseCalibration& c) { c.node_reset_data_dict = run.node_reset_data_dict; });
    if (sent.status > 0 || !sent.failed.empty()) {
        // A failed message may be null or carry an id outside the slots. Such entries are listed
        // by number, with -1 for a null one, and are not passed to the name lookup.
        std::vector<QString> failed;
        for (const msg::MsgPtr& m : sent.failed)
            failed.push_back(m && m->target_node_id >= 0 && m->target_node_id < cal::kSlots
                                 ? ctx_.node_name(m->target_node_id)
                                 : QString::number(m ? m->target_node_id : -1));
        toast(run.title,
              tr_log(text::reset_failed) + QLatin1Char(':') + list_text(failed) + QStringLiteral(" code:") +
                  QString::number(sent.status),
              MsgLevel::Error, QStringLiteral("/QA/#send_failed"));
        return false;
    }

    // Step 9.
    if (!notice_gyro.empty()) {
        // Shown only after the reset went through, so that it does not compete with the error of a
        // failed reset.
        std::vector<QString> names;
        for (const int n : notice_gyro) names.push_back(ctx_.node_name(n));
        toast(run.title, tr_log(text::gyro_notice) + QStringLiteral(":\n") + list_text(names), MsgLevel::Info,
              QStringLiteral("/QA/#need_calibrate_gyro"));
    }

    // Step 10: fusion mode for the poses.
    if (s.get(s.cal_six_axis_mode).to_bool()) {
        // By default all live trackers switch to gyroscope and accelerometer fusion. With the
        // advanced setting only those both live and listed do: live 0, 3, 4 and listed 3, 9 leave
        // just 3, and the others stay in the 9-axis mode set for the reset.
        std::vector<int> tmp_nodes = alive;
        if (s.get(s.advanced_setting).to_bool()) {
            std::vector<int> listed;
            const ConfigValue six = s.get(s.six_axis_output_nodes);
            if (six.is_list())
                for (const ConfigValue& v : six.list()) listed.push_back(static_cast<int>(v.to_int()));
            tmp_nodes.clear();
            for (const int n : alive)
                if (contains(listed, n)) tmp_nodes.push_back(n);
        }
        TARVIX_TRY_VOID(ctx_.driver.change_ahrs_to_gyro_acc_only(*stop_, tmp_nodes));
    } else {
        TARVIX_TRY_VOID(ctx_.driver.change_ahrs_to_9axis(*stop_, alive));
    }
    return true;
}

// Holds the user in the pose for about a second, 20 steps of 0.05 s, with the bar running from 0
// to 0.95 and then back to 0. The samples are read from the trackers' history afterwards, so this
// is when the pose is recorded. The sleep result is ignored here; the caller asks running() when
// it returns.
void BodyCalibration::set_finish() {
    for (int k = 0; k < 20; ++k) {
        ctx_.guide.update_progress_bar(k / 20.0);
        sleep(0.05);
    }
    ctx_.guide.update_progress_bar(0.0);
}

// Guides the user into one pose: picture, prompt, a countdown of four steps of 0.2 s plus 0.8 s,
// then the recording second. It returns false only when the run was stopped, so callers can leave
// without a message.
bool BodyCalibration::wait_for_action(const Run& run, const std::optional<QString>& audio_path, const QString& pose_name,
                                      std::optional<int> step) {
    if (step) ctx_.guide.change_step_img(*step);
    // The A-pose passes no prompt, since its prompt was already played before the stillness wait.
    if (audio_path && run.use_voice) {
        if (!sleep(0.4)) return false;
        ctx_.voice.load(*audio_path);
        ctx_.voice.play();
    }
    for (int n = 4; n >= 1; --n) {
        if (!sleep(0.2)) return false;
        if (n == 3 && run.use_voice) {
            // The stage sound shares the player with the pose prompt, so it waits for that to end.
            // A long prompt stretches the countdown beyond its four seconds.
            wait_for_prompt(ctx_, *stop_);
            if (!running()) return false;
            ctx_.voice.load(QStringLiteral("data/voice/pose_cal_stage.mp3"));
            ctx_.voice.play();
        }
        ctx_.guide.update_cali_info(QLatin1Char('[') + pose_name + QLatin1Char(']') + tr_log(text::pose_request) +
                                    QStringLiteral(" [") + QString::number(n) + QStringLiteral("]S"));
        if (!sleep(0.8)) return false;
    }
    ctx_.guide.update_cali_info(tr_log(text::start_recording) + QLatin1Char(' ') + pose_name + QLatin1Char('!'));
    set_finish();
    return running();
}

// Records the poses in a fixed order, A, T, S and, if asked for, B. It changes no setting itself:
// heights derived on the way are kept in the run, so a stop between two poses leaves the user's
// configuration as it was.
Result<bool> BodyCalibration::capture(Run& run) {
    Config& s = ctx_.settings;
    const cal::HistReader reader = [this](int node, HistType type, int len) { return ctx_.worker.get_hist(node, type, len); };
    // Samples the live trackers at this moment and files the result through the replacement map.
    // The S-pose passes null for the magnetic norms, as no check uses them.
    const auto sample = [&](cal::SlotQuats& q, std::array<double, cal::kSlots>* mag) -> Result<void> {
        TARVIX_TRY(q, cal::get_last_stable_quat(reader, run.alive_nodes, HistType::Quat, identity_quat, 60,
                                                 run.replace_config));
        if (mag) {
            TARVIX_TRY(*mag, cal::get_last_stable_value_norm(reader, run.alive_nodes, HistType::Mag, 1.0,
                                                              run.replace_config));
        }
        return ok();
    };
    // Asked anew at each use instead of relying on run.vr_mode, because the headset can disconnect
    // between two poses.
    const auto vr_now = [&] { return s.get(s.mode).text() == "VR" && ctx_.dst.vr_connected.load(); };

    // Step 1: A-pose.
    if (!wait_for_action(run, std::nullopt, QStringLiteral("A-Pose"))) return false;
    TARVIX_TRY_VOID(sample(run.a_pose, &run.mag_apose));
    run.vr_out_message.clear();
    run.vr_msg_type = MsgLevel::Info;
    run.height_offset = 0.0;

    // Step 2: body height from the headset.
    if (vr_now()) {
        TARVIX_TRY(const HmdPose hmd, ctx_.worker.get_hmd_pos_and_q());
        const double eye = hmd.hmd_pos[1];
        if (!std::isfinite(eye) || eye < 0.1) {  // refused before any setting is computed from it
            toast(run.title,
                  tr_log(text::hmd_height) + QStringLiteral(": ") + qs(fmt::format("{: .1f}", eye * 100)) +
                      QStringLiteral("cm"),
                  MsgLevel::Error, QString::fromLatin1(kVrHelp));
            return false;
        }
        const auto& q = hmd.hmd_q;
        // A single NaN component would spread through each product computed with this rotation, so
        // the whole quaternion falls back to identity.
        run.hmd_apose_quat = std::any_of(q.begin(), q.end(), [](double c) { return std::isnan(c); })
                                 ? identity_quat
                                 : Quat{q[0], q[1], q[2], q[3]};
        // Rounded to 2 decimals as the decimal text rounds it.
        const double assume_body_height =
            decimal::rounded(eye * 100 * s.get(s.skeleton_eye_to_height_ratio).to_double(), 2);
        // The measured height above is in centimetres: an eye height of 1.5 m with a ratio of 1.1
        // gives 165. It is compared here with the height the user has set.
        const double final_height = s.get(s.final_height).to_double();
        if (s.get(s.cal_vr_auto_height).to_bool()) {
            run.height_offset = 0.0;
            const double ratio = s.get(s.skeleton_ratio).to_double();
            // Scales the skeleton so that final_height divided by skeleton_ratio stays the same.
            // With a stored height of 160 and ratio of 0.8 that quotient is 200, and a measured
            // 180 gives a new ratio of 0.9. Both values must be stored together, or the next run
            // would start from a wrong quotient.
            run.height_settings = std::pair{assume_body_height / (final_height / ratio), assume_body_height};
            run.vr_out_message += QStringLiteral("vr ") + tr_log(text::calculate_height) + QLatin1Char(':') +
                                  qs(fmt::format("{:.1f}", assume_body_height)) + QStringLiteral("cm, ") +
                                  tr_log(text::calibrate_hmd_height) + QLatin1Char('\n');
        } else {
            // The user's height is kept and the difference becomes an offset: 170 set and 165
            // measured give 0.05 m. The warning needs more than 5 cm, so this example passes
            // without one.
            run.height_offset = (final_height - assume_body_height) / 100.0;
            if (std::abs(final_height - assume_body_height) > 5) {
                run.vr_msg_type = MsgLevel::Warn;
                run.vr_out_message += tr_log(text::height_difference) + QLatin1Char(':') +
                                      qs(fmt::format("{:.0f}", assume_body_height)) + QStringLiteral("cm ") +
                                      tr_log(text::set_height) + QLatin1Char(':') +
                                      qs(fmt::format("{:.0f}", final_height)) + QStringLiteral("cm\n");
            }
        }
    }

    // Step 3: T-pose (without arm trackers: no prompt, sampled at once).
    if (!run.no_arm && !wait_for_action(run, voice("data/voice/T"), QStringLiteral("T-Pose"), 1)) return false;
    TARVIX_TRY_VOID(sample(run.t_pose, &run.mag_tpose));
    // With VR connected, slots 0 to 7 take their T-pose rotation from the A-pose, and only the
    // higher slots keep what was just sampled. The magnetic norms of the T-pose are not replaced.
    if (vr_now())
        for (std::size_t i = 0; i <= 7; ++i) run.t_pose[i] = run.a_pose[i];

    // Step 4: S-pose and the leg history.
    if (!wait_for_action(run, voice("data/voice/S"), QStringLiteral("S-Pose"), 2)) return false;
    TARVIX_TRY_VOID(sample(run.s_pose, nullptr));
    if (run.cal_legs) {
        std::map<int, int> reverse;  // place -> tracker; the later entry wins
        for (const auto& [k, v] : run.replace_config) reverse[v] = k;
        std::vector<HistArray> legs;
        for (const int slot : run.alive_legs) {
            // The history is stored per tracker while alive_legs names slots, so the map is read
            // backwards: with a rule 9 to 1, slot 1 takes its samples from tracker 9. A slot
            // without a rule is read under its own number.
            const auto it = reverse.find(slot);
            TARVIX_TRY(HistArray h, ctx_.worker.get_hist(it == reverse.end() ? slot : it->second, HistType::Quat, 390));
            legs.push_back(std::move(h));
        }
        // Stacks the histories sample by sample: row r holds the r-th quaternion of each leg, in
        // the order of alive_legs. 390 samples of four legs give 1560 entries. Histories of
        // different length would pair samples from different moments, so they are refused.
        cal::QuatTable table;
        table.rows = legs.front().rows();
        table.cols = legs.size();
        for (const HistArray& h : legs)
            if (h.rows() != table.rows || h.row_len() != 4)
                return fail(ErrorKind::invalid_argument, "leg histories of unequal length cannot be stacked");
        table.values.reserve(table.rows * table.cols);
        for (std::size_t r = 0; r < table.rows; ++r)
            for (const HistArray& h : legs) table.values.push_back({h.at(r, 0), h.at(r, 1), h.at(r, 2), h.at(r, 3)});
        run.hist_quat_s = std::move(table);
    }

    // Step 5: B-pose.
    if (run.mode == 1 || s.get(s.cal_six_axis_mode).to_bool()) {
        if (!wait_for_action(run, voice("data/voice/B"), QStringLiteral("B-Pose"), 3)) return false;
        // Both are created before sampling, because the sampler writes into existing storage.
        run.b_pose.emplace();
        run.mag_bpose.emplace();
        TARVIX_TRY_VOID(sample(*run.b_pose, &*run.mag_bpose));
    }

    // Step 6.
    play(run, voice("data/voice/done_data_collect"));
    return true;
}

// Computes everything first and publishes last. An error from the solve or the leg analysis
// returns before the tables, settings and rotations of the previous calibration have been touched.
Result<void> BodyCalibration::solve_and_publish(Run& run) {
    Config& s = ctx_.settings;
    std::ostream& out = ctx_.out ? *ctx_.out : std::cout;
    const bool six_axis = s.get(s.cal_six_axis_mode).to_bool();

    // Step 7: magnetic checks.
    {
        std::vector<int> all = run.alive_nodes_replaced;
        all.insert(all.end(), run.shoulder_origin.begin(), run.shoulder_origin.end());
        // Divides each norm by the mean of all worn slots, so that an odd sensor stands out: 40
        // and 60 give 0.8 and 1.2. This is printed for diagnosis only and decides nothing.
        const auto relative = [&](const std::array<double, cal::kSlots>& m) {
            std::vector<double> v;
            double sum = 0;
            for (const int s_ : all) sum += m[static_cast<std::size_t>(s_)];
            const double mean = all.empty() ? std::nan("") : sum / static_cast<double>(all.size());
            for (const int s_ : all) v.push_back(m[static_cast<std::size_t>(s_)] / mean);
            return v;
        };
        out << "tpose_mag_diff:" << array_text(relative(run.mag_tpose)) << ", apose_mag:"
            << array_text(relative(run.mag_apose)) << "\n";
    }
    QString mag_msg;
    const auto at = [](const std::array<double, cal::kSlots>& m, int slot) { return m[static_cast<std::size_t>(slot)]; };
    // Adds a line only when the largest change exceeds 5 uT, and names just that node: changes of
    // 3.0 at 9 and 6.2 at 10 report 10. An empty list yields 0.0 and therefore no line.
    const auto variation = [&](const char* tag, const std::vector<std::pair<int, double>>& diff) {
        const auto [name, value] = node_get_nv(diff, ctx_.node_name, true);
        if (value > 5)
            mag_msg += QStringLiteral("\n[") + QString::fromLatin1(tag) + QLatin1Char(' ') + tr_log(text::magnet_variation) +
                       QStringLiteral(" [") + name.value_or(QString()) + QStringLiteral("]:") +
                       qs(fmt::format("{:.1f}", value)) + QStringLiteral("uT]");
    };
    std::vector<std::pair<int, double>> mag_a2t_diff;
    for (const int slot : {9, 10, 11, 12, 13, 14})
        if (run.served(slot)) mag_a2t_diff.emplace_back(slot, std::abs(at(run.mag_tpose, slot) - at(run.mag_apose, slot)));
    logger().info(QStringLiteral("mag_apose 2 map_tpose diff:") + qs(dict_text(mag_a2t_diff)) + QStringLiteral(" uT"));
    variation("apose-tpose", mag_a2t_diff);
    // Slot 0 belongs to this group and to the lower one below, so a disturbed root can show up in
    // both reports.
    const std::vector<int> upper = {0, 7, 8, 9, 10, 11, 12, 13, 14};
    if (run.b_pose) {
        std::vector<std::pair<int, double>> mag_a2b_diff;
        for (const int slot : upper)
            if (run.served_or_shoulder(slot))
                mag_a2b_diff.emplace_back(slot, std::abs(at(*run.mag_bpose, slot) - at(run.mag_apose, slot)));
        logger().info(QStringLiteral("mag_apose 2 map_bpose diff:") + qs(dict_text(mag_a2b_diff)) + QStringLiteral(" uT"));
        variation("apose-bpose", mag_a2b_diff);
    }
    std::vector<std::pair<int, double>> up_body_mag, down_body_mag;
    for (const int slot : upper)
        if (run.served_or_shoulder(slot)) up_body_mag.emplace_back(slot, at(run.mag_tpose, slot));
    for (const int slot : {0, 1, 2, 3, 4, 5, 6})
        if (run.served(slot)) down_body_mag.emplace_back(slot, at(run.mag_tpose, slot));
    out << "up_body_mag is: " << dict_text(up_body_mag) << "\n";
    // Compares the strongest and the weakest field within one group: 48.0 and 39.5 differ by 8.5
    // uT and are reported, as the limit is 7. A group with a single node has a difference of zero
    // and stays silent.
    const auto spread = [&](const std::vector<std::pair<int, double>>& body, const char* label) {
        if (body.empty()) return;
        const auto [max_node, max_value] = node_get_nv(body, ctx_.node_name, true);
        const auto [min_node, min_value] = node_get_nv(body, ctx_.node_name, false);
        if (max_value - min_value > 7)
            mag_msg += QLatin1Char('\n') + tr_log(label) + QStringLiteral(":, ") + max_node.value_or(QString()) +
                       QStringLiteral(" - ") + min_node.value_or(QString()) + QStringLiteral(" = ") +
                       qs(fmt::format("{:.1f}", max_value - min_value)) + QStringLiteral("uT");
    };
    spread(up_body_mag, text::upper_body_magnet);
    spread(down_body_mag, text::lower_body_magnet);

    // Step 8: the pose dump; best-effort, it never fails the calibration.
    {
        const ConfigValue mag = real_list(std::span<const double>(run.mag_apose));
        // The entries carry no names, so a reader knows them by position alone. The last place is
        // therefore kept, with an empty value, when no B-pose was taken.
        const ConfigValue dump = ConfigValue::List{quat_list(run.a_pose),
                                                   quat_list(run.t_pose),
                                                   quat_list(run.s_pose),
                                                   int_list(run.alive_nodes_replaced),
                                                   int_list(run.shoulder_origin),
                                                   ConfigValue(mag),
                                                   run.b_pose ? quat_list(*run.b_pose) : ConfigValue()};
        const auto written = write_pickle(ctx_.work_dir / "log" / "temp_data" / "temp_0", dump);
        if (!written) logger().warning(QStringLiteral("calibration dump not written: ") + qs(written.error().describe()));
    }

    // Step 9: the solve.
    cal::SolveInput in;
    in.apose = run.a_pose;
    in.tpose = run.t_pose;
    in.spose = run.s_pose;
    // Body slots, not tracker ids, to match the pose arrays, which are indexed by slot.
    in.alive_nondes = run.alive_nodes_replaced;
    in.shoulder_origin = run.shoulder_origin;
    in.apose_mag = run.mag_apose;
    in.symmetry_mode = s.get(s.cal_equal_mode).to_bool() && !six_axis;
    in.b_pose = run.b_pose;
    TARVIX_TRY(const cal::SolveResult solved, cal::calculate_rucs_sensor_space_v2(in));

    // Step 10: the tables (kept here until the publication).
    const std::vector<Quat> reference_ucs(solved.global_ucs_i.begin(), solved.global_ucs_i.end());
    // The driver and the leg analysis take the reciprocals, which for unit quaternions are the
    // inverse rotations. The published state below keeps the solver's own, uninverted values.
    std::vector<Quat> tpose_ucs_i;
    for (const Quat& q : solved.t_pose_ucs) tpose_ucs_i.push_back(quat_reciprocal(q));

    // Step 11: leg compensation.
    std::vector<std::pair<ConfigItem*, int>> leg_settings;
    if (run.cal_legs && run.hist_quat_s) {
        std::optional<Error> dump_error;
        TARVIX_TRY(cal::LegAngles angles,
                   cal::analyse_a2s_pose(*run.hist_quat_s, reference_ucs, tpose_ucs_i, true, ctx_.work_dir, &dump_error));
        // The dump is best-effort: a log line, never a failed calibration.
        if (dump_error) logger().warning(QStringLiteral("leg analysis dump not written: ") + qs(dump_error->describe()));
        // Six-axis mode drops the sideways angles and keeps the up and down ones. An absent upper
        // angle stays absent, so it is not mistaken below for a measured zero.
        if (six_axis) {
            if (angles.up_side) angles.up_side = 0;
            angles.down_side = 0;
        }
        // The upper legs are adjusted only if all four legs were recorded and both angles exist.
        // In a run with just the lower legs, the stored upper settings remain. The values are
        // queued here and written at publication.
        if (run.alive_legs.size() == 4 && s.get(s.up_leg_auto_calculate).to_bool() && angles.up_side && angles.up_updown) {
            leg_settings.emplace_back(&s.up_leg_compensate_slide, *angles.up_side);
            leg_settings.emplace_back(&s.up_leg_compensate_updown, *angles.up_updown);
        }
        if (s.get(s.down_leg_auto_calculate).to_bool()) {
            leg_settings.emplace_back(&s.down_leg_compensate_slide, angles.down_side);
            leg_settings.emplace_back(&s.down_leg_compensate_updown, angles.down_updown);
        }
    }

    // Step 12: the root rotation of the A-pose.
    const std::size_t root_node = run.served(0) ? 0 : 7;
    const Quat r = quat_product(quat_product(reference_ucs[root_node], run.a_pose[root_node]), tpose_ucs_i[root_node]);
    // Moves the rotation to another set of axes: the first component stays, the others are
    // reordered and two change sign. For example (0.5, 0.5, 0.5, 0.5) becomes (0.5, -0.5, 0.5,
    // -0.5).
    const Quat root_apose_quat{r[0], -r[2], r[3], -r[1]};

    // Step 13: everything at once, then the push to the engine.
    PoseCalibration published = state_.get();
    published.replace_config = run.replace_config;
    published.node_reset_data_dict = run.node_reset_data_dict;
    published.origin_t_pose_ucs = solved.t_pose_ucs;
    if (run.hmd_apose_quat) published.hmd_apose_quat = *run.hmd_apose_quat;
    published.root_apose_quat = root_apose_quat;
    published.height_offset = run.height_offset;
    const Result<void> pushed = push_.publish_and_push([&] {
        // A setting that cannot be stored is logged and skipped. Giving up halfway would leave new
        // settings beside old tables.
        const auto store = [&](ConfigItem& item, const ConfigValue& v) {
            const auto set = s.set(item, v);
            if (!set) logger().warning(QStringLiteral("calibration setting not stored: ") + qs(set.error().describe()));
        };
        if (run.height_settings) {
            store(s.skeleton_ratio, run.height_settings->first);
            store(s.final_height, run.height_settings->second);
        }
        for (const auto& [item, value] : leg_settings) store(*item, value);
        ctx_.driver.set_calibration_tables(reference_ucs, tpose_ucs_i);
        state_.set(published);
    });
    if (!pushed) {
        // The results are in force and stored; only the engine did not take them.
        toast(run.title,
              tr_log(text::cal_done) + QLatin1Char(':') + settings_push_failed_text() + QLatin1Char(':') +
                  qs(pushed.error().describe()),
              MsgLevel::Error);
        return ok();
    }

    // Step 14: the report.
    const QString cal_done = tr_log(text::cal_done);
    // In six-axis mode the poses are taken with gyroscope and accelerometer fusion, so findings
    // about the magnetic field are not worth a warning.
    const bool magnet_warning = !mag_msg.isEmpty() && !six_axis;
    // Height and magnetic warnings are independent and may both appear. The success message is
    // shown only when there is neither.
    if (run.vr_msg_type == MsgLevel::Warn || magnet_warning) {
        if (run.vr_msg_type == MsgLevel::Warn)
            toast(run.title, cal_done + QLatin1Char(':') + run.vr_out_message, MsgLevel::Warn, QStringLiteral("/QA/#vr_height"));
        if (magnet_warning)
            toast(run.title, cal_done + QLatin1Char(':') + tr_log(text::magnet_unstable) + mag_msg, MsgLevel::Warn,
                  QStringLiteral("/QA/magnet.html"));
    } else {
        toast(run.title, cal_done + QLatin1Char('\n') + run.vr_out_message, MsgLevel::Suc,
              run.vr_out_message.isEmpty() ? QString() : QStringLiteral("/QA/#vr_height"));
    }
    // Step 15.
    play(run, voice("data/voice/cal_done"));
    return ok();
}

// ---- the developer's dump --------------------------------------------------------

Result<void> BodyCalibration::save_data() {
    TARVIX_TRY(const std::vector<int> alive, ctx_.driver.get_alive_nodes());
    // The dump is a list of six entries: EarthAcc, Acc, Gyro and Quat histories, then the two
    // calibration tables. Each history holds one item per live tracker in the driver's order, so
    // the third entry's first item is the gyroscope data of the first live tracker. The tracker
    // ids themselves are not written.
    ConfigValue::List items;
    for (const HistType type : {HistType::EarthAcc, HistType::Acc, HistType::Gyro, HistType::Quat}) {
        ConfigValue::List per_node;
        for (const int n : alive) {
            TARVIX_TRY(const HistArray h, ctx_.worker.get_hist(n, type, 600));
            ConfigValue::List rows(h.rows());
            for (std::size_t r = 0; r < h.rows(); ++r) rows[r] = real_list(h.row(r));
            per_node.push_back(std::move(rows));
        }
        items.push_back(std::move(per_node));
    }
    const ReadUtil::CalibrationTables tables = ctx_.driver.calibration_tables();
    // Both places are added at once, so the T-pose table is the sixth entry even when there is no
    // reference table and the fifth stays empty.
    items.resize(items.size() + 2);
    if (tables.reference_ucs) items[items.size() - 2] = quat_list(*tables.reference_ucs);
    items.back() = quat_list(tables.tpose_ucs_i);
    return write_pickle(ctx_.work_dir / "temp_dump_click_data", ConfigValue(std::move(items)));
}

}  // namespace tarvix
