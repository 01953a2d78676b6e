// The simulated wearer: a kinematic body whose trackers carry hidden
// mountings and heading offsets, the pose source the calibration is proven
// against. Frame: z up, the wearer facing -x, +y its right. Segment
// rotations B take the segment's rest direction (straight down) to its
// direction in the pose by the shortest arc; the torso pitches about y.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <numbers>
#include <optional>
#include <vector>

#include "sim_world.h"
#include "zelvo_sim.h"
#include "zelvo_sim_wearer.h"

#ifdef _WIN32
#define ZELVO_SIM_WEARER_EXPORT __declspec(dllexport)
#else
#define ZELVO_SIM_WEARER_EXPORT __attribute__((visibility("default")))
#endif

namespace zelvo_sim {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double kBlendS = 0.5;          // pose-to-pose transition
constexpr double kMaxNineAxisErr = 0.2 * pi / 180.0;
constexpr double kTorsoPitch = -0.6;     // S and B: forward, a negative turn about y
constexpr double kThighForward = 0.8;    // S: rad from vertical
constexpr double kShankBack = 0.5;       // S: rad from vertical
constexpr int kSixAxis = 1;              // merge status of gyroscope-and-accelerometer fusion
constexpr double kStrideHz = 0.9;        // walk: strides a second
constexpr double kLegSwing = 0.4;        // walk: thigh swing, rad
constexpr double kKneeBend = 0.3;        // walk: half the largest knee bend, rad
constexpr double kArmSwing = 0.3;        // walk: arm swing, rad
constexpr double kWalkSpeed = 1.2;       // walk: m/s

Vec3 unit(Vec3 v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

// Shortest arc from the direction `a` onto `b` (unit vectors, not opposite).
Quat arc(const Vec3& a, const Vec3& b) {
    const Vec3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return quat_axis_angle(c, std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), d));
}

Quat slerp(const Quat& a, Quat b, double tau) {
    double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (d < 0) {
        for (double& c : b) c = -c;
        d = -d;
    }
    if (d > 0.9999995) return b;
    const double th = std::acos(std::min(d, 1.0));
    const double wa = std::sin((1 - tau) * th) / std::sin(th), wb = std::sin(tau * th) / std::sin(th);
    return {wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2], wa * a[3] + wb * b[3]};
}

Quat heading(double g) { return {std::cos(g / 2), 0.0, 0.0, std::sin(g / 2)}; }

enum Side { left, right };
Side side_of(int slot) { return slot % 2 == 1 ? left : right; }  // odd limb slots are the left ones

struct Settings {
    std::vector<std::pair<double, int>> timeline{{-1e12, ZELVO_SIM_POSE_STAND}};
    std::optional<double> common_heading;
    double splay = 0.0, forward = 0.0;
    struct Fidget {
        double from, to, amplitude;
    };
    std::map<int, Fidget> fidgets;
    double s_torso_pitch = kTorsoPitch;
    int headset_mode = ZELVO_SIM_HEADSET_FOLLOW;
    double eye_height = 1.66;
    std::optional<double> headset_heading;
    double headset_roll = 0.0;
    // The body slot each tracker is strapped to (a spare tracker moved to another place).
    std::map<int, int> worn_on;
    // Following the calibrations' guides by itself (zelvo_sim_wearer_follow_guide).
    struct Follower {
        bool on = false;
        int stage = -1;       // the body calibration's pose in force (index into the guide), -1 outside one
        std::set<int> read;   // the trackers whose sample of that pose was read
    } follow;
};

// The body calibration's guide: A, T, S and B.
constexpr std::array<int, 4> kGuidePoses = {ZELVO_SIM_POSE_A, ZELVO_SIM_POSE_T, ZELVO_SIM_POSE_S, ZELVO_SIM_POSE_B};
// A pose's sample: one second of a tracker's orientations.
constexpr int kPoseSampleRows = 60;
// The heading calibration's magnetic check before it samples the stance.
constexpr int kHeadingCheckRows = 30;

// The frame change from the wearer's frame (z up, facing -x, +y right) to the
// body frame (x left, y up, z forward).
Quat to_body(const Quat& q) { return {q[0], -q[2], q[3], -q[1]}; }
Quat from_body(const Quat& q) { return {q[0], -q[3], -q[1], q[2]}; }

Quat conj(const Quat& q) { return {q[0], -q[1], -q[2], -q[3]}; }

// The rotation whose x axis goes to `x` and z axis to `z` (orthonormal).
Quat from_axes(const Vec3& x, const Vec3& z) {
    const Vec3 y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double m00 = x[0], m11 = y[1], m22 = z[2];
    const double tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        const double s = std::sqrt(tr + 1.0) * 2;
        q = {0.25 * s, (y[2] - z[1]) / s, (z[0] - x[2]) / s, (x[1] - y[0]) / s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {(y[2] - z[1]) / s, 0.25 * s, (y[0] + x[1]) / s, (z[0] + x[2]) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(z[0] - x[2]) / s, (y[0] + x[1]) / s, 0.25 * s, (z[1] + y[2]) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(x[1] - y[0]) / s, (z[0] + x[2]) / s, (z[1] + y[2]) / s, 0.25 * s};
    }
    return q;
}

// The left upper arm in the VR stance, relative to its T pose, in the body
// frame: its long axis (body x in the T pose) 0.2 rad out and 0.69 rad
// forward of straight down, its forward axis turned 0.64 rad inward: the
// posture the heading calibration's arm search scores best.
Quat vr_left_arm_body() {
    const Vec3 v{std::sin(0.2), -std::sqrt(1 - std::sin(0.2) * std::sin(0.2) - std::sin(0.69) * std::sin(0.69)), std::sin(0.69)};
    const double fx = -std::sin(0.64);
    // f ⊥ v with |f| = 1: vy fy + vz fz = c on the circle fy² + fz² = r².
    const double c = -v[0] * fx, r2 = 1 - fx * fx, d = v[1] * v[1] + v[2] * v[2];
    const double root = std::sqrt(std::max(0.0, r2 * d - c * c));
    const Vec3 f{fx, (c * v[1] + v[2] * root) / d, (c * v[2] - v[1] * root) / d};
    return from_axes(v, f);
}

class Wearer;
std::mutex g_wearers_lock;
Wearer* g_latest = nullptr;

class Wearer final : public PoseSource {
public:
    Wearer() {
        std::lock_guard g(g_wearers_lock);
        g_latest = this;
    }
    ~Wearer() override {
        std::lock_guard g(g_wearers_lock);
        if (g_latest == this) g_latest = nullptr;
    }

    // The segment rotation of a body slot in a pose.
    Quat segment(int slot, int pose) const {
        std::lock_guard g(lock_);
        return segment_locked(slot, pose, 0.0);
    }

    Quat mounting(const World& world, int node) const {
        const auto n = static_cast<std::uint64_t>(node);
        const Vec3 axis{noise(world.seed, 400, n, 0), noise(world.seed, 400, n, 1), noise(world.seed, 400, n, 2)};
        return quat_axis_angle(axis, pi * noise(world.seed, 401, n, 0));  // anywhere up to half a turn
    }

    double heading_offset(const World& world, int node) const {
        const auto n = static_cast<std::uint64_t>(node);
        if (world.trackers[static_cast<std::size_t>(node)].merge_status == kSixAxis)
            return pi * noise(world.seed, 402, n, 0);
        std::lock_guard g(lock_);
        const double common = settings_.common_heading.value_or(pi * noise(world.seed, 403, 0, 0));
        return common + kMaxNineAxisErr * noise(world.seed, 404, n, 0);
    }

    // The body's 24 joints: each joint's rotation relative to its parent, the
    // pelvis's to the world, all relative to the rest skeleton (legs down,
    // arms out sideways). Joints without a tracker of their own follow the
    // nearest segment that has one.
    void body_pose(const World& world, double t, SimFrame& out) override {
        static constexpr std::array<int, 24> parents = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                                        9, 9, 9, 12, 13, 14, 16, 17, 18, 19, 20, 21};
        static constexpr std::array<int, 24> slot_of = {0, 1, 2, 0, 3, 4, 7, 5, 6, 7, 5, 6,
                                                        7, 7, 7, 8, 9, 10, 11, 12, 13, 14, 13, 14};
        std::array<Quat, 24> global;
        for (std::size_t j = 0; j < 24; ++j) {
            const int slot = slot_of[j];
            Quat rest;
            {
                std::lock_guard g(lock_);
                rest = segment_locked(slot, ZELVO_SIM_POSE_T, t);
            }
            global[j] = quat_mul(body_segment(world, slot, t), conj(rest));
        }
        for (std::size_t j = 0; j < 24; ++j) {
            const Quat local = j == 0 ? global[0] : quat_mul(conj(global[static_cast<std::size_t>(parents[j])]), global[j]);
            out.rotations[j] = {static_cast<float>(local[0]), static_cast<float>(local[1]), static_cast<float>(local[2]),
                                static_cast<float>(local[3])};
        }
        out.root_position = {static_cast<float>(root_forward(t) * -1.0), 0.0f, 0.95f};
    }

    bool headset(const World& world, double t, Vec3& pos, Quat& q) override {
        int mode;
        double eye, roll, g;
        {
            std::lock_guard l(lock_);
            mode = settings_.headset_mode;
            eye = settings_.eye_height;
            roll = settings_.headset_roll;
            g = settings_.headset_heading.value_or(pi * noise(world.seed, 408, 0, 0));
        }
        if (mode == ZELVO_SIM_HEADSET_OFF) {
            pos = {0.0, 0.0, 0.0};
            q = {std::nan(""), std::nan(""), std::nan(""), std::nan("")};
            return true;
        }
        // Roll about the forward axis, -x in the wearer's frame.
        const Quat worn = quat_mul(quat_mul(heading(g), body_segment(world, 8, t)), quat_axis_angle({-1.0, 0.0, 0.0}, roll));
        q = to_body(worn);
        pos = {0.0, eye, root_forward(t)};
        return true;
    }

    Quat tracker_orientation(const World& world, int node, double t) override {
        // A small sensor jitter (about 0.03 degrees) on top of the body's motion.
        const auto sample = static_cast<std::uint64_t>(std::llround(t * kFrameRate));
        const auto n = static_cast<std::uint64_t>(node);
        const Vec3 jitter{noise(world.seed, 405, n, sample), noise(world.seed, 406, n, sample), noise(world.seed, 407, n, sample)};
        const Quat j = quat_axis_angle(jitter, 0.0005);
        return quat_mul(quat_mul(heading(heading_offset(world, node)), quat_mul(body_segment(world, worn_on(node), t), j)),
                        mounting(world, node));
    }

    Vec3 tracker_rate(const World& world, int node, double t) override {
        // Body-frame rate from two orientations 1 ms apart.
        const double dt = 1e-3;
        const Quat a = tracker_orientation(world, node, t), b = tracker_orientation(world, node, t + dt);
        const Quat d = quat_mul({a[0], -a[1], -a[2], -a[3]}, b);
        const double s = d[0] < 0 ? -2.0 / dt : 2.0 / dt;
        return {d[1] * s, d[2] * s, d[3] * s};
    }

    // The guide follower: a person who takes each pose as the guide shows
    // it, told by what the program asks of the engine. A body calibration
    // holds the pose freeze while it runs and shows A at once; each later
    // pose's picture comes right after the one before was sampled (a second
    // of orientations of every tracker, read one tracker after another), so
    // the first read of a sample moves the wearer on from that moment, the
    // rows read being those before it. Without arm trackers the T pose is
    // sampled at once, still in A, as the program expects. The heading
    // calibration checks the field (half a second of magnetometer rows)
    // before it samples the stance it asked for. Lock held by the engine.
    void switch_set(int switch_type, bool on, double now) override {
        std::lock_guard g(lock_);
        auto& f = settings_.follow;
        if (!f.on || switch_type != kSwitchPcFreezePose) return;
        if (on && f.stage < 0) {
            f.stage = 0;
            f.read.clear();
            set_pose_locked(kGuidePoses[0], now);
        } else if (!on && f.stage >= 0) {
            f.stage = -1;
            set_pose_locked(ZELVO_SIM_POSE_STAND, now);
        }
    }
    void history_read(int node, int hist_type, int rows, double now) override {
        std::lock_guard g(lock_);
        auto& f = settings_.follow;
        if (!f.on) return;
        if (f.stage < 0) {
            if (hist_type == kHistMag && rows == kHeadingCheckRows) set_pose_locked(ZELVO_SIM_POSE_VR, now);
            return;
        }
        if (hist_type != kHistQuat || rows != kPoseSampleRows) return;
        if (f.read.count(node) != 0) {  // the next pose's sample
            ++f.stage;
            f.read.clear();
        }
        const auto next = static_cast<std::size_t>(f.stage + 1);
        if (f.read.empty() && next < kGuidePoses.size()) set_pose_locked(kGuidePoses[next], now);
        f.read.insert(node);
    }

    // Control API, from any thread.
    void set_pose(int pose, double at_s) {
        std::lock_guard g(lock_);
        set_pose_locked(pose, at_s);
    }
    void set_follow_guide(bool on) {
        std::lock_guard g(lock_);
        settings_.follow = {};
        settings_.follow.on = on;
    }
    void set_heading(double g) {
        std::lock_guard l(lock_);
        settings_.common_heading = g;
    }
    void set_leg_asymmetry(double splay, double forward) {
        std::lock_guard l(lock_);
        settings_.splay = splay;
        settings_.forward = forward;
    }
    void set_fidget(int node, double from, double to, double amplitude) {
        std::lock_guard l(lock_);
        settings_.fidgets[node] = {from, to, amplitude};
    }
    void set_headset(int mode, double eye_height, double g, double roll) {
        std::lock_guard l(lock_);
        settings_.headset_mode = mode;
        settings_.eye_height = eye_height;
        settings_.headset_heading = g;
        settings_.headset_roll = roll;
    }
    void set_worn_on(int node, int slot) {
        std::lock_guard l(lock_);
        if (slot == node) settings_.worn_on.erase(node);
        else settings_.worn_on[node] = slot;
    }
    int worn_on(int node) const {
        std::lock_guard l(lock_);
        const auto it = settings_.worn_on.find(node);
        return it == settings_.worn_on.end() ? node : it->second;
    }
    void set_s_torso_pitch(double pitch) {
        std::lock_guard l(lock_);
        settings_.s_torso_pitch = pitch;
    }

private:
    void set_pose_locked(int pose, double at_s) {
        auto& tl = settings_.timeline;
        tl.erase(std::remove_if(tl.begin(), tl.end(), [&](const auto& e) { return e.first >= at_s; }), tl.end());
        tl.emplace_back(at_s, pose);
    }

    Quat segment_locked(int slot, int pose, double t) const {
        const bool l = side_of(slot) == left;
        const double y = l ? -1.0 : 1.0;  // the side's sideways direction
        const bool upper_arm = slot == 9 || slot == 10, lower_arm = slot >= 11;
        const bool torso = slot == 0 || slot == 7 || slot == 8;
        const Vec3 down{0.0, 0.0, -1.0};
        const Quat a_arm = upper_arm ? arc(down, unit({-0.05, 0.026 * y, -0.998})) : arc(down, unit({-0.111, 0.065 * y, -0.992}));
        if (pose == ZELVO_SIM_POSE_WALK) {
            // Legs swing about the sideways axis, the arms against them.
            const double phase = 2.0 * pi * kStrideHz * t;
            const double swing = (l ? 1.0 : -1.0) * kLegSwing * std::sin(phase);
            if (torso || slot == 5 || slot == 6) return {1.0, 0.0, 0.0, 0.0};
            if (slot == 1 || slot == 2) return quat_axis_angle({0.0, 1.0, 0.0}, swing);
            if (slot == 3 || slot == 4) {
                const double knee = kKneeBend * (1.0 + (l ? -1.0 : 1.0) * std::cos(phase));
                return quat_axis_angle({0.0, 1.0, 0.0}, swing - knee);
            }
            return quat_mul(quat_axis_angle({0.0, 1.0, 0.0}, -kArmSwing / kLegSwing * swing), a_arm);
        }
        if (torso) {
            if (pose == ZELVO_SIM_POSE_S) return quat_axis_angle({0.0, 1.0, 0.0}, settings_.s_torso_pitch);
            return pose == ZELVO_SIM_POSE_B ? quat_axis_angle({0.0, 1.0, 0.0}, kTorsoPitch) : Quat{1.0, 0.0, 0.0, 0.0};
        }
        if (upper_arm || lower_arm) {
            const Quat t_arm = arc(down, {0.0, y, 0.0});
            switch (pose) {
            case ZELVO_SIM_POSE_T: return t_arm;
            case ZELVO_SIM_POSE_S: return arc(down, {-1.0, 0.0, 0.0});
            case ZELVO_SIM_POSE_STAND: return {1.0, 0.0, 0.0, 0.0};
            case ZELVO_SIM_POSE_VR: {
                Quat body = vr_left_arm_body();
                if (!l) body = {body[0], body[1], -body[2], -body[3]};  // mirrored across the body's middle
                return quat_mul(from_body(body), t_arm);
            }
            default: return a_arm;  // A and B: the arm hangs slightly forward and out
            }
        }
        if (pose != ZELVO_SIM_POSE_S || slot == 5 || slot == 6) return {1.0, 0.0, 0.0, 0.0};  // legs straight, feet flat
        if (slot == 1 || slot == 2) {
            const double f = kThighForward + (l ? settings_.forward : 0.0);
            const double s = l ? settings_.splay : 0.0;
            return arc(down, unit({-std::sin(f) * std::cos(s), -std::sin(s), -std::cos(f) * std::cos(s)}));
        }
        return arc(down, {std::sin(kShankBack), 0.0, -std::cos(kShankBack)});
    }

    // How far the pelvis has walked forward by time t, metres.
    double root_forward(double t) const {
        std::lock_guard g(lock_);
        double walked = 0.0;
        const auto& tl = settings_.timeline;
        for (std::size_t k = 0; k < tl.size(); ++k) {
            if (tl[k].second != ZELVO_SIM_POSE_WALK || tl[k].first > t) continue;
            const double end = k + 1 < tl.size() ? std::min(t, tl[k + 1].first) : t;
            walked += kWalkSpeed * std::max(0.0, end - std::max(tl[k].first, 0.0));
        }
        return walked;
    }

    // The segment at time t: the pose in force, blended from the one before,
    // with a slight sway of the whole body and any fidget of the segment.
    Quat body_segment(const World&, int slot, double t) const {
        std::lock_guard g(lock_);
        const auto& tl = settings_.timeline;
        std::size_t i = 0;
        for (std::size_t k = 0; k < tl.size(); ++k)
            if (tl[k].first <= t) i = k;
        Quat b = segment_locked(slot, tl[i].second, t);
        if (i > 0 && t - tl[i].first < kBlendS)
            b = slerp(segment_locked(slot, tl[i - 1].second, t), b, (t - tl[i].first) / kBlendS);
        const double sway = 0.003 * std::sin(2.0 * pi * 0.3 * t);
        b = quat_mul(quat_axis_angle({0.0, 1.0, 0.0}, sway), b);
        const auto f = settings_.fidgets.find(slot);
        if (f != settings_.fidgets.end() && t >= f->second.from && t < f->second.to)
            b = quat_mul(quat_axis_angle({1.0, 0.0, 0.0}, f->second.amplitude * std::sin(2.0 * pi * 2.0 * t)), b);
        return b;
    }

    mutable std::mutex lock_;  // settings_; taken under the engine lock, never the other way
    Settings settings_;
};

[[maybe_unused]] const bool registered = (sim_hooks().pose = [] { return std::unique_ptr<PoseSource>(std::make_unique<Wearer>()); }, true);

// The latest wearer and its engine's world; the world is read under the engine lock.
template <typename Fn>
int32_t with_wearer(Fn&& fn) {
    std::lock_guard g(g_wearers_lock);
    if (!g_latest) return ZELVO_SIM_NO_ENGINE;
    return fn(*g_latest);
}

}  // namespace

// The engine whose world the truth is read from (sim_exports.cpp).
int32_t with_current_world(const std::function<int32_t(const World&)>& fn);

}  // namespace zelvo_sim

using zelvo_sim::with_wearer;
using zelvo_sim::Wearer;

extern "C" {

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_set_pose(int32_t pose, double at_s) {
    if (pose < 0 || pose >= ZELVO_SIM_POSE_COUNT) return ZELVO_SIM_BAD_ARGUMENT;
    return with_wearer([&](Wearer& w) { w.set_pose(pose, at_s); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_follow_guide(int32_t on) {
    return with_wearer([&](Wearer& w) { w.set_follow_guide(on != 0); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_set_heading(double radians) {
    return with_wearer([&](Wearer& w) { w.set_heading(radians); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_set_leg_asymmetry(double splay, double forward) {
    return with_wearer([&](Wearer& w) { w.set_leg_asymmetry(splay, forward); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_set_fidget(int32_t node, double from_s, double to_s, double amplitude) {
    if (node < 0 || node >= zelvo_sim::kTrackerCount) return ZELVO_SIM_BAD_ARGUMENT;
    return with_wearer([&](Wearer& w) { w.set_fidget(node, from_s, to_s, amplitude); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_set_s_torso_pitch(double radians) {
    if (!std::isfinite(radians)) return ZELVO_SIM_BAD_ARGUMENT;
    return with_wearer([&](Wearer& w) { w.set_s_torso_pitch(radians); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_truth(int32_t node, double* mounting4, double* heading) {
    if (node < 0 || node >= zelvo_sim::kTrackerCount || !mounting4 || !heading) return ZELVO_SIM_BAD_ARGUMENT;
    // Engine lock first, then the wearer registry: the order the engine's own
    // construction and destruction take them.
    return zelvo_sim::with_current_world([&](const zelvo_sim::World& world) {
        return with_wearer([&](Wearer& w) {
            const zelvo_sim::Quat m = w.mounting(world, node);
            std::copy(m.begin(), m.end(), mounting4);
            *heading = w.heading_offset(world, node);
            return int32_t{ZELVO_SIM_OK};
        });
    });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_set_headset(int32_t mode, double eye_height, double heading,
                                                             double roll) {
    if (mode != ZELVO_SIM_HEADSET_OFF && mode != ZELVO_SIM_HEADSET_FOLLOW) return ZELVO_SIM_BAD_ARGUMENT;
    return with_wearer([&](Wearer& w) { w.set_headset(mode, eye_height, heading, roll); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_set_worn_on(int32_t node, int32_t slot) {
    if (node < 0 || node >= zelvo_sim::kTrackerCount || slot < 0 || slot >= zelvo_sim::kTrackerCount)
        return ZELVO_SIM_BAD_ARGUMENT;
    return with_wearer([&](Wearer& w) { w.set_worn_on(node, slot); return int32_t{ZELVO_SIM_OK}; });
}

ZELVO_SIM_WEARER_EXPORT int32_t zelvo_sim_wearer_segment(int32_t node, int32_t pose, double* quat4) {
    if (node < 0 || node >= zelvo_sim::kTrackerCount || pose < 0 || pose >= ZELVO_SIM_POSE_COUNT || !quat4)
        return ZELVO_SIM_BAD_ARGUMENT;
    return with_wearer([&](Wearer& w) {
        const zelvo_sim::Quat b = w.segment(node, pose);
        std::copy(b.begin(), b.end(), quat4);
        return int32_t{ZELVO_SIM_OK};
    });
}

}  // extern "C"
