/*
 * Corrects, against the headset, the heading and side tilt of the body trackers, and publishes the
 * resulting pair of 15-place tables. A tracker's pose is its reference turn times its sensor
 * rotation times its T-pose factor, converted to body space; side tilt is corrected in the T-pose
 * factor, heading in the reference turn. The run samples trackers and headset, levels the straps,
 * searches the headings of places below 8 and then optionally of the upper arms. All of it works
 * on a private copy of the tables, so a stop or failure before the last step leaves the driver's
 * tables as they were.
 */
#include "core/manager/vr_heading_calibration.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <numbers>

#include <fmt/format.h>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/drive/cal_util.h"
#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {
namespace {

namespace text {
// These literals are only marked for extraction; the translation happens where tr_log is called,
// so a message follows the language in force at that moment.
constexpr const char* posture = QT_TRANSLATE_NOOP("log", "请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准");
constexpr const char* start = QT_TRANSLATE_NOOP("log", "开始航向校准，请保持静止");
constexpr const char* audio_init = QT_TRANSLATE_NOOP("log", "音频设备初始化失败");
constexpr const char* hmd_tilt_angle = QT_TRANSLATE_NOOP("log", "头显侧歪角度");
constexpr const char* strap_tilt_angle = QT_TRANSLATE_NOOP("log", "绑带侧歪角度");
constexpr const char* strap_tilt_corrected = QT_TRANSLATE_NOOP("log", "以下节点检测到绑带侧歪，已完成纠正");
constexpr const char* hmd_tilted = QT_TRANSLATE_NOOP("log", "VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显");
constexpr const char* wrong_heading = QT_TRANSLATE_NOOP("log", "朝向错误，跳过校准");
constexpr const char* calibration_error = QT_TRANSLATE_NOOP("log", "校准异常！");
}  // namespace text

constexpr double pi = std::numbers::pi;

// q ⊗ (0, v) ⊗ q⁻¹, for quaternions that need not be of unit length.
Vec3 rotate(const Quat& q, const Vec3& v) {
    // The reciprocal divides by the squared length, so any scale of q cancels and the vector keeps
    // its length.
    const Quat r = quat_product(quat_product(q, {0.0, v[0], v[1], v[2]}), quat_reciprocal(q));
    return {r[1], r[2], r[3]};
}

// The rotation by `degrees` about the z axis.
Quat z_turn(double degrees) {
    // A quaternion holds half the angle: 90 degrees gives cos 45° and sin 45°, about [0.707 0 0
    // 0.707]. As a consequence, turns of -360, 0 and 360 degrees describe the same rotation, up to
    // the quaternion's sign.
    const double phi = degrees * pi / 180.0;
    return {std::cos(phi / 2), 0.0, 0.0, std::sin(phi / 2)};
}

// Rounding can push a component of a unit vector slightly past 1, for which asin would return NaN;
// the clamp turns 1.0000001 into exactly π/2.
double clamped_asin(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

std::string quat_text(const Quat& q) { return fmt::format("[{} {} {} {}]", q[0], q[1], q[2], q[3]); }

// Rows follow one another with the scalar part first, so 15 quaternions become 60 doubles.
std::vector<double> flat(const std::vector<Quat>& rows) {
    std::vector<double> out;
    for (const Quat& q : rows) out.insert(out.end(), q.begin(), q.end());
    return out;
}

}  // namespace

// Relabels the axes: body x is sensor -y, body y is sensor z, body z is sensor -x. The mapping is
// itself a proper rotation, so converting a product equals multiplying the converted factors. It
// also makes a turn about sensor z a turn about the body's vertical y axis, which is why headings
// are searched with z_turn.
Quat convert_sensor_space_to_smpl_space(const Quat& r) { return {r[0], -r[2], r[3], -r[1]}; }

std::vector<Quat> convert_sensor_space_to_smpl_space(std::span<const Quat> r) {
    std::vector<Quat> out;
    out.reserve(r.size());
    for (const Quat& q : r) out.push_back(convert_sensor_space_to_smpl_space(q));
    return out;
}

// Exact inverse of the conversion above: [w a b c] becomes [w -c -a b], and converting that back
// yields [w a b c].
Quat convert_smpl_space_to_sensor_space(const Quat& r) { return {r[0], -r[3], -r[1], r[2]}; }

// The order of the factors matters: the reference turn acts on the left, in the world, and the
// T-pose factor on the right, in the tracker's own frame. A node outside the tables makes at()
// throw.
Quat get_new_global_r_by_sensor_r(const HeadingTables& t, int node, const Quat& sensor_r) {
    const auto i = static_cast<std::size_t>(node);
    return convert_sensor_space_to_smpl_space(quat_product(quat_product(t.reference_ucs.at(i), sensor_r), t.tpose_ucs_i.at(i)));
}

// One round of the heading search: tries the centre and one step to either side, and returns the
// angle that best aligns the node's x axis with that of the reference. The score is the x
// component of the node's x axis seen from the reference, 1 when they coincide and -1 when
// opposed. On an exact tie the earlier candidate stays, since only a greater score replaces it.
double get_head_angle_for_single_node_v1_(const HeadingTables& t, int node, const Quat& sensor_r,
                                          const Quat& compensate_r, const Quat& ref_r_inverse, double center,
                                          double search_range) {
    const Quat& tpose = t.tpose_ucs_i.at(static_cast<std::size_t>(node));
    const std::array<double, 3> candidates = {center - search_range, center, center + search_range};
    double best = candidates[0], best_score = -1e300;
    for (const double theta : candidates) {
        const Quat g = convert_sensor_space_to_smpl_space(quat_product(quat_product(z_turn(theta), sensor_r), tpose));
        const Quat l = quat_product(ref_r_inverse, quat_product(g, compensate_r));
        const double score = rotate(l, {1.0, 0.0, 0.0})[0];
        if (score > best_score) {
            best_score = score;
            best = theta;
        }
    }
    return best;
}

// Finds the z turn that brings a node's x axis closest to that of ref_r, or nothing when the
// node's x axis, seen from the reference, rises or falls by more than about 44 degrees (sine 0.7).
// The result is a complete reference turn that replaces the old one, because the search applies it
// directly to sensor_r.
std::optional<Quat> heading_search(const HeadingTables& t, int node, const Quat& global_r, const Quat& sensor_r,
                                   const Quat& ref_r, const Quat& extra_compensate_r) {
    const Quat ref_r_inverse = quat_reciprocal(ref_r);
    if (std::abs(rotate(quat_product(ref_r_inverse, global_r), {1.0, 0.0, 0.0})[1]) > 0.7) return std::nullopt;
    double center = 0.0, search_range = 360.0;
    // The score varies as a cosine of the heading, with one peak per turn, so halving the step
    // closes in on it. Steps run 360, 180, 90 and so on down to 0.3515625, which makes 11 rounds;
    // the next step, 0.176, ends the loop. The first round compares equal headings and the 180
    // degree round picks the right half.
    while (search_range > 0.2) {
        center = get_head_angle_for_single_node_v1_(t, node, sensor_r, extra_compensate_r, ref_r_inverse, center,
                                                    search_range);
        search_range /= 2;
    }
    return z_turn(center);
}

// Chooses reference turns for the upper arms, places 9 and 10, by trying each whole degree and
// scoring the arm's direction relative to the chest. The caller must pass the chest rotation under
// its new heading, since all directions are measured in that frame.
std::pair<Quat, Quat> get_arm_r(const HeadingTables& t, const Quat& chest_r, const Quat& sensor_left_arm,
                                const Quat& sensor_right_arm, std::ostream& out) {
    const Quat chest_i = quat_reciprocal(chest_r);
    const Vec3 chest_up = rotate(chest_r, {0.0, 1.0, 0.0});
    const Vec3 chest_forward = rotate(chest_r, {0.0, 0.0, 1.0});
    double target_z;
    // The forward angle expected of the arms depends on how the chest leans. An upright chest has
    // an up angle of 1.57 rad after the clamp and gives 0.2739 * 1.57 + 0.26 = 0.69 rad. Once the
    // chest faces down by more than a sine of 0.2, the second formula applies and rises from about
    // 0.55 to 0.9 rad when it faces straight down.
    if (chest_forward[1] > -0.2) {
        const double up_y = clamped_asin(chest_up[1]);
        target_z = 0.2738853503184713 * std::clamp(up_y, 0.0, 1.57) + 0.26;
    } else {
        const double forward_y = clamped_asin(chest_forward[1]);
        target_z = -0.25477707006369427 * std::clamp(forward_y, -1.57, 0.0) + 0.5;
    }
    // One arm: the winning heading k (smallest score, ties to the smallest k), if any.
    const auto search = [&](const Quat& sensor, int place, bool left) -> std::optional<int> {
        std::optional<int> best;
        double best_score = 0.0;
        for (int k = 0; k < 360; ++k) {
            const Quat arm = quat_product(quat_product(z_turn(k), sensor), t.tpose_ucs_i.at(static_cast<std::size_t>(place)));
            const Quat rel = quat_product(chest_i, convert_sensor_space_to_smpl_space(arm));
            // The arm's axis is taken as +x on the left and -x on the right, so the two sets of
            // conditions below mirror each other in x.
            const Vec3 v = rotate(rel, {left ? 1.0 : -1.0, 0.0, 0.0});
            const Vec3 f = rotate(rel, {0.0, 0.0, 1.0});
            // Accepts only headings where the arm points to its own side, downwards and forwards,
            // while its z axis turns inwards, forwards and at most slightly down. Without this
            // filter the score could settle on a heading that puts the arm behind or across the
            // body.
            const bool admissible = left ? (v[0] > 0 && v[1] < 0 && v[2] > 0 && f[0] < 0 && f[1] > -0.15 && f[2] > 0)
                                         : (v[0] < 0 && v[1] < 0 && v[2] > 0 && f[0] > 0 && f[1] > -0.15 && f[2] > 0);
            if (!admissible) continue;
            const double angle_x = clamped_asin(left ? v[0] : -v[0]);
            const double angle_z = clamped_asin(v[2]);
            const double angle_forward_x = clamped_asin(left ? -f[0] : f[0]);
            // The right arm's third term has no target, as the left arm's 0.64 rad.
            const double third = left ? 0.25 * std::abs(angle_forward_x - 0.64) : 0.25 * angle_forward_x;
            // All terms are in radians: 0.2 sideways, target_z forwards, and the inward turn at a
            // quarter of the weight. For a left arm with angles 0.3, 0.6 and 0.44 and a target of
            // 0.69, the score is 0.1 + 0.09 + 0.05 = 0.24.
            const double score = std::abs(angle_x - 0.2) + std::abs(angle_z - target_z) + third;
            if (!best || score < best_score) {
                best = k;
                best_score = score;
            }
        }
        return best;
    };
    const auto result = [&](std::optional<int> k, int place, const char* side) {
        const Quat& current = t.reference_ucs.at(static_cast<std::size_t>(place));
        // With no admissible heading the arm keeps its present reference and nothing is written to
        // the output.
        if (!k) return current;
        out << side << " arm new ucs is:" << *k << ", origin ucs is:"
            << fmt::format("{}", quat_to_rotation_vector(current)[2] * 180.0 / pi) << "\n";
        return z_turn(*k);
    };
    const Quat left = result(search(sensor_left_arm, 9, true), 9, "left");
    const Quat right = result(search(sensor_right_arm, 10, false), 10, "right");
    return {left, right};
}

VrHeadingCalibration::VrHeadingCalibration(PoseContext& ctx, SettingsPush& push, PoseState& state,
                                           std::function<void()> enable_all)
    : ctx_(ctx), push_(push), state_(state), enable_all_(std::move(enable_all)) {}

// Runs one calibration and turns its outcome into at most one error toast. The stop's cause is
// examined before the failure text, so a lost receiver is named as such even when it also made a
// call fail. enable_all_ comes last, after success, stop and failure alike.
void VrHeadingCalibration::vr_calibrate_sensor_space_() {
    // Forgets the trackers of the previous run, so a failure before the list is read again cannot
    // blame one of them.
    alive_nodes_.clear();
    JobStop stop;
    QString failure;
    try {
        const auto done = vr_calibrate_sensor_space_async(stop);
        // A cancelled call after the stop has ended is the expected way out, not a failure. The
        // text is tested with isNull further down, so an error with an empty message still counts
        // as one.
        if (!done && !(done.error().kind == ErrorKind::cancelled && stop.ended()))
            failure = QString::fromStdString(done.error().describe());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    if (stop.cause() == StopCause::receiver_lost) {
        ctx_.reporter.show_toast_and_log(QStringLiteral("vr_calibrate"), receiver_lost_during_calibration_text(),
                                         MsgLevel::Error);
    } else if (stop.cause() == StopCause::no_answer) {
        // Given up by the answer watch: a failure, and nothing was published.
        ctx_.reporter.show_toast_and_log(QStringLiteral("vr_calibrate"),
                                         tr_log(text::calibration_error) + QLatin1Char('\n') +
                                             stop_cause_text(StopCause::no_answer),
                                         MsgLevel::Error);
    } else if (!failure.isNull()) {
        std::cerr << "vr calibration failed: " << failure.toStdString() << std::endl;
        logger().warning(QStringLiteral("calibrate vr error:") + failure);
        // A tracker that went silent fails the first sample of it: the toast names it instead.
        const QString lost = trackers_lost_text(ctx_, alive_nodes_);
        ctx_.reporter.show_toast_and_log(QStringLiteral("vr_calibrate"),
                                         lost.isEmpty() ? tr_log(text::calibration_error) + QLatin1Char('\n') + failure : lost,
                                         MsgLevel::Error);
    }
    if (enable_all_) enable_all_();
}

// Wraps heading_search for one node: when the node is turned too far sideways it warns with the
// node's name and returns the present reference, so the run goes on with the other nodes.
Quat VrHeadingCalibration::get_head_angle_for_single_node_v1(const HeadingTables& t, int node, const Quat& global_r,
                                                             const Quat& sensor_r, const Quat& ref_r,
                                                             const Quat& extra_compensate_r) {
    if (auto found = heading_search(t, node, global_r, sensor_r, ref_r, extra_compensate_r)) return *found;
    ctx_.reporter.show_toast_and_log(QStringLiteral("calibration"),
                                     ctx_.node_name(node) + QStringLiteral(": ") + tr_log(text::wrong_heading), MsgLevel::Warn);
    return t.reference_ucs.at(static_cast<std::size_t>(node));
}

// Performs the numbered steps in order; each builds on the tables and poses left by the one
// before. A stop returns ok, and the caller learns of it from stop.cause(); an error is returned
// only when a reading, a table or an engine answer is unusable.
Result<void> VrHeadingCalibration::vr_calibrate_sensor_space_async(JobStop& stop) {
    const auto closed = [&stop] {
        logger().info(stop.cause() == StopCause::closing
                          ? QStringLiteral("heading calibration ended by the close: nothing published")
                          : QStringLiteral("heading calibration ended by its stop: nothing published"));
        return ok();
    };
    // Any stop ends it, the answer watch's too: what follows would publish
    // tables made without the trackers' answer.
    const auto running = [&stop] { return !stop.ended() && stop.cause() != StopCause::no_answer; };
    Config& s = ctx_.settings;
    std::ostream& out = ctx_.out ? *ctx_.out : std::cout;
    const auto toast = [&](const QString& title, const QString& msg, MsgLevel level, const QString& help = {}) {
        ctx_.reporter.show_toast_and_log(title, msg, level, 5000, help);
    };

    // 1. Posture hint.
    if (!s.get(s.cal_vr_fast_align).to_bool()) {
        toast(QStringLiteral("calibration"), tr_log(text::posture), MsgLevel::Info);
        if (!stop.sleep(ctx_.clock.sleep, 3.0)) return closed();
    }

    // 2. Trackers and places.
    const PoseCalibration cal = state_.get();
    // Kept in the member as well, because the caller needs the list to name a silent tracker after
    // a failure here.
    TARVIX_TRY(const std::vector<int> alive_nodes, ctx_.driver.get_alive_nodes());
    alive_nodes_ = alive_nodes;
    const auto alive = [&](int n) { return std::find(alive_nodes.begin(), alive_nodes.end(), n) != alive_nodes.end(); };
    // A node without an entry in replace_config stands at the place of its own number.
    const auto place_of = [&](int node) {
        for (const auto& [k, v] : cal.replace_config)
            if (k == node) return v;
        return node;
    };
    std::vector<int> alive_nodes_replaced, shoulder_origin;
    // Trackers moved to a place above 14 are remembered by node id, the others by place. With node
    // 5 replaced by 15, shoulder_origin receives 5; with node 5 replaced by 6,
    // alive_nodes_replaced receives 6.
    for (int i = 0; i < 15; ++i) {
        const int v = place_of(i);
        if (v > 14 && alive(i)) shoulder_origin.push_back(i);
        else if (alive(i)) alive_nodes_replaced.push_back(v);
    }

    // 3.
    toast(QStringLiteral("calibration"), tr_log(text::start), MsgLevel::Info);

    // 4. Magnetic check and orientation reset.
    NodeResetData reset_trigger_nodes;
    for (const int node : alive_nodes) {
        TARVIX_TRY(const HistArray mag_hist, ctx_.worker.get_hist(node, HistType::Mag, 30));
        TARVIX_TRY(const int mag, cal::get_stable_mag_norm(mag_hist));
        TARVIX_TRY(const auto state, ctx_.worker.get_state(node));
        if (!state) return fail(ErrorKind::not_found, "no state record of tracker {}", node);
        // Only trackers whose scaled field strength is within 5% of 1 have their orientation
        // reset; the others are passed over without an error. For example, a norm of 50 with a
        // scale of 0.02 gives 1.0 and qualifies, while 55 gives 1.1 and does not. The negated test
        // also rejects NaN.
        const double mag_normalized = mag * state->calibration.mag_scale;
        if (!(0.95 < mag_normalized && mag_normalized < 1.05)) continue;
        for (const auto& entry : cal.node_reset_data_dict)
            if (entry.first == node) reset_trigger_nodes.push_back(entry);
    }
    if (!running()) return closed();
    if (!reset_trigger_nodes.empty()) TARVIX_TRY_VOID(ctx_.driver.send_reset_orientation(stop, reset_trigger_nodes));
    if (!running()) return closed();

    // 5. Voice prompt.
    bool use_voice = false;
    // The voice is optional: a player error is shown as a warning, another error passes silently,
    // and the calibration continues in both cases. Only a stop ends it.
    switch (ctx_.voice.init(stop)) {
    case VoicePlayer::Init::ok: use_voice = true; break;
    case VoicePlayer::Init::player_error:
        toast(QStringLiteral("head angle calibrate"), tr_log(text::audio_init), MsgLevel::Warn, QStringLiteral("/QA/#audio"));
        break;
    case VoicePlayer::Init::other_error: break;
    case VoicePlayer::Init::stopped: return closed();
    }
    if (use_voice) {
        wait_for_prompt(ctx_, stop);
        if (!running()) return closed();
        ctx_.voice.load(QStringLiteral("data/voice/head_angle_cal.mp3"));
        ctx_.voice.play();
    }
    if (!stop.sleep(ctx_.clock.sleep, 1.0)) return closed();

    // The working tables: the driver's, published again whole at the end.
    const ReadUtil::CalibrationTables in_force = ctx_.driver.calibration_tables();
    // The size check makes each later index from 0 to 14 valid in both tables.
    if (!in_force.reference_ucs || in_force.reference_ucs->size() != 15 || in_force.tpose_ucs_i.size() != 15)
        return fail(ErrorKind::invalid_argument, "no calibration tables to correct");
    HeadingTables t{*in_force.reference_ucs, in_force.tpose_ucs_i};
    // Captures t by reference, so a call after a correction uses the corrected tables. Step 9
    // relies on this when it recomputes a pose.
    const auto body_pose = [&](std::size_t p, const Quat& origin) {
        return convert_sensor_space_to_smpl_space(quat_product(quat_product(t.reference_ucs[p], origin), t.tpose_ucs_i[p]));
    };

    // 6. Sample the trackers.
    std::array<Quat, 15> current_origin_pose, current_aligned_pose;
    // Places without a tracker keep the identity, so the later steps, such as the leg block of
    // places 1 to 4, find a valid rotation there.
    current_origin_pose.fill(identity_quat);
    current_aligned_pose.fill(identity_quat);
    std::array<double, 15> angles{};
    for (const int node : alive_nodes) {
        const int p = place_of(node);
        if (p > 14 || p < 0) continue;
        TARVIX_TRY(const HistArray q_hist, ctx_.worker.get_hist(node, HistType::Quat, 5));
        TARVIX_TRY(const cal::StableAvg avg, cal::get_stable_avg(q_hist));
        if (avg.mean.size() != 4) return fail(ErrorKind::invalid_argument, "a quaternion needs four values");
        const auto i = static_cast<std::size_t>(p);
        current_origin_pose[i] = {avg.mean[0], avg.mean[1], avg.mean[2], avg.mean[3]};
        current_aligned_pose[i] = body_pose(i, current_origin_pose[i]);
        angles[i] = 0.0;
    }

    // 7. The headset as place 8. Its sensor-frame stand-in undoes the T-pose
    // factor too, so that B(ref · origin · T) is the headset's rotation again.
    TARVIX_TRY(const auto hmd, ctx_.worker.get_hmd_smpl_space());
    if (!hmd || hmd->size() != 4) return fail(ErrorKind::engine, "the headset's rotation needs four values");
    const Quat h{(*hmd)[0], (*hmd)[1], (*hmd)[2], (*hmd)[3]};
    out << "hmd smpl space is:" << quat_text(h) << "\n";
    current_aligned_pose[8] = h;
    current_origin_pose[8] = quat_product(quat_product(quat_reciprocal(t.reference_ucs[8]), convert_smpl_space_to_sensor_space(h)),
                                          quat_reciprocal(t.tpose_ucs_i[8]));
    angles[8] = 0.0;

    // 8. Tilt of each place's up axis from the vertical, degrees.
    std::vector<int> tilted = alive_nodes_replaced;
    tilted.push_back(8);
    for (const int p : tilted) {
        const auto i = static_cast<std::size_t>(p);
        // The horizontal part of the up axis is the sine of its tilt: an up axis of (0.5, 0.866,
        // 0) gives 30 degrees. The result lies between 0 and 90.
        const Vec3 u = rotate(current_aligned_pose[i], {0.0, 1.0, 0.0});
        angles[i] = clamped_asin(std::sqrt(u[0] * u[0] + u[2] * u[2])) * 180.0 / pi;
        const Quat& a = current_aligned_pose[i];
        out << "node:[" << p << "] quat norm:" << std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]) << "\n";
    }
    out << "node origin angle:(" << quat_text(t.tpose_ucs_i[0]) << ", " << quat_text(t.tpose_ucs_i[8]) << ")\n";

    // 9. Strap and headset side tilt.
    Quat headset_local = identity_quat;
    const auto worn = [&](int p) {
        return std::find(alive_nodes_replaced.begin(), alive_nodes_replaced.end(), p) != alive_nodes_replaced.end();
    };
    if (worn(0) && worn(7)) {
        QStringList slant_msg;
        std::vector<int> places = {0, 7, 8};
        places.insert(places.end(), shoulder_origin.begin(), shoulder_origin.end());
        for (const int p : places) {
            if (p < 0 || p > 14) continue;  // node ids used as places: stay inside the tables
            const auto i = static_cast<std::size_t>(p);
            // Beyond 30 degrees the place is left uncorrected.
            if (angles[i] > 30) {
                out << "[debug]angle node large!\n";
                continue;
            }
            TARVIX_TRY(const Vec3 euler, quat_as_euler(current_aligned_pose[i], "zxy"));
            const double euler_z = euler[0];
            out << "node:" << p << " euler_z is:" << euler_z << "\n";
            if (std::abs(euler_z) > 0.3) out << "[debug]angle node large!\n";
            // A turn about sensor x becomes the opposite turn about body z, so a roll of 0.1 rad
            // is answered by -0.1 rad there. Multiplied on the right of the T-pose factor, it acts
            // in the tracker's own frame and leaves the reference turn alone.
            const Quat c = quat_from_rotation_vector({euler_z, 0.0, 0.0});
            const double slants_angle = euler_z * 180.0 / pi;
            if (p == 8) headset_local = c;
            // The 3 degree limit decides only whether the place is mentioned in the log; smaller
            // rolls are corrected too.
            if (slants_angle > 3) {
                const QString angle = QString::fromStdString(fmt::format("{:.1f}", slants_angle)) + QStringLiteral("°");
                slant_msg << (p == 8 ? tr_log(text::hmd_tilt_angle) + QStringLiteral(": ") + angle
                                     : ctx_.node_name(p) + tr_log(text::strap_tilt_angle) + QStringLiteral(": ") + angle);
            }
            t.tpose_ucs_i[i] = quat_product(t.tpose_ucs_i[i], c);
            // The heading steps below read this pose, so it has to follow the corrected factor at
            // once.
            current_aligned_pose[i] = body_pose(i, current_origin_pose[i]);
        }
        if (!slant_msg.isEmpty()) {
            slant_msg.prepend(tr_log(text::strap_tilt_corrected) + QLatin1Char(':'));
            logger().info(slant_msg.join(QLatin1Char('\n')));
        }
    }

    // 10. The headset's side tilt gates the heading steps.
    const Vec3 hmd_left = rotate(current_aligned_pose[8], {1.0, 0.0, 0.0});
    // A sine of 0.4 is about 24 degrees, measured after the correction of step 9. A headset beyond
    // it skips the heading search, but the run still reaches step 15 and publishes the tilt
    // corrections made so far.
    if (std::abs(hmd_left[1]) > 0.4) {
        logger().error(tr_log(text::hmd_tilted));
        toast(QStringLiteral("calibration"), tr_log(text::hmd_tilted), MsgLevel::Error);
    } else {
        // 11. The engine's leg compensation.
        Bytes all_leg_r_bytes;
        // Four quaternions of four doubles make 128 bytes, the size the answer must have as well.
        // Place 1 sits at index 0, hence the i - 1 when compensate_r is read.
        for (std::size_t p = 1; p <= 4; ++p) append_float64_block(all_leg_r_bytes, current_aligned_pose[p]);
        TARVIX_TRY(const auto compensated, ctx_.worker.get_leg_compensate(all_leg_r_bytes));
        if (!compensated || !*compensated || (*compensated)->size() != 128)
            return fail(ErrorKind::engine, "the leg compensation needs 16 float64 values");
        std::array<Quat, 4> compensate_r;
        std::memcpy(compensate_r.data(), (*compensated)->data(), 128);

        // 12. The heading search against the headset.
        const Quat hmd_r = current_aligned_pose[8];
        const bool up_leg = s.get(s.up_leg_use_compensate).to_bool();
        const bool down_leg = s.get(s.down_leg_use_compensate).to_bool();
        // Each search reads only its own place's T-pose factor and the fixed headset pose, so the
        // order of the places does not affect the result.
        for (const int p : alive_nodes_replaced) {
            if (p >= 8) continue;
            const auto i = static_cast<std::size_t>(p);
            Quat current_compensate = identity_quat;
            if ((p == 1 || p == 2) && up_leg) current_compensate = compensate_r[i - 1];
            if ((p == 3 || p == 4) && down_leg) current_compensate = compensate_r[i - 1];
            const Quat r_extra = get_head_angle_for_single_node_v1(t, p, current_aligned_pose[i], current_origin_pose[i],
                                                                   hmd_r, current_compensate);
            out << "node:" << p << " r_extra is:" << quat_text(r_extra) << "\n";
            t.reference_ucs[i] = r_extra;
        }
        // 13, 14. The chest under its new heading, then the upper arms.
        const Quat new_chest_r = get_new_global_r_by_sensor_r(t, 7, current_origin_pose[7]);
        if (s.get(s.vr_head_calibrate_with_arm).to_bool() && worn(9) && worn(10)) {
            const auto [left, right] = get_arm_r(t, new_chest_r, current_origin_pose[9], current_origin_pose[10], out);
            t.reference_ucs[9] = left;
            t.reference_ucs[10] = right;
        }
    }

    // 15. Published whole, then handed to the engine in one call.
    if (!running()) return closed();
    // Both calls share one hold of the push lock, so another push that takes this lock cannot come
    // between the driver's tables and the engine's. headset_local is still the identity when step
    // 9 did not correct the headset.
    push_.under_push_lock([&] {
        ctx_.driver.set_calibration_tables(t.reference_ucs, t.tpose_ucs_i);
        ctx_.worker.update_head_angle_calibration(flat(t.reference_ucs), flat(t.tpose_ucs_i), headset_local);
    });
    return ok();
}

}  // namespace tarvix
