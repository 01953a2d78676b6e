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
};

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
        return segment_locked(slot, pose);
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

    void body_pose(const World& world, double t, SimFrame& out) override {
        out.root_position = {0.0f, 0.0f, 0.95f};
        for (auto& q : out.rotations) q = {1.0f, 0.0f, 0.0f, 0.0f};
        const Quat root = body_segment(world, 0, t);
        out.rotations[0] = {static_cast<float>(root[0]), static_cast<float>(root[1]), static_cast<float>(root[2]),
                            static_cast<float>(root[3])};
    }

    Quat tracker_orientation(const World& world, int node, double t) override {
        // A small sensor jitter (about 0.03 degrees) on top of the body's motion.
        const auto sample = static_cast<std::uint64_t>(std::llround(t * kFrameRate));
        const auto n = static_cast<std::uint64_t>(node);
        const Vec3 jitter{noise(world.seed, 405, n, sample), noise(world.seed, 406, n, sample), noise(world.seed, 407, n, sample)};
        const Quat j = quat_axis_angle(jitter, 0.0005);
        return quat_mul(quat_mul(heading(heading_offset(world, node)), quat_mul(body_segment(world, node, t), j)),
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

    // Control API, from any thread.
    void set_pose(int pose, double at_s) {
        std::lock_guard g(lock_);
        auto& tl = settings_.timeline;
        tl.erase(std::remove_if(tl.begin(), tl.end(), [&](const auto& e) { return e.first >= at_s; }), tl.end());
        tl.emplace_back(at_s, pose);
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
    void set_s_torso_pitch(double pitch) {
        std::lock_guard l(lock_);
        settings_.s_torso_pitch = pitch;
    }

private:
    Quat segment_locked(int slot, int pose) const {
        const bool l = side_of(slot) == left;
        const double y = l ? -1.0 : 1.0;  // the side's sideways direction
        const bool upper_arm = slot == 9 || slot == 10, lower_arm = slot >= 11;
        const bool torso = slot == 0 || slot == 7 || slot == 8;
        const Vec3 down{0.0, 0.0, -1.0};
        if (torso) {
            if (pose == ZELVO_SIM_POSE_S) return quat_axis_angle({0.0, 1.0, 0.0}, settings_.s_torso_pitch);
            return pose == ZELVO_SIM_POSE_B ? quat_axis_angle({0.0, 1.0, 0.0}, kTorsoPitch) : Quat{1.0, 0.0, 0.0, 0.0};
        }
        if (upper_arm || lower_arm) {
            switch (pose) {
            case ZELVO_SIM_POSE_T: return arc(down, {0.0, y, 0.0});
            case ZELVO_SIM_POSE_S: return arc(down, {-1.0, 0.0, 0.0});
            case ZELVO_SIM_POSE_STAND: return {1.0, 0.0, 0.0, 0.0};
            default:  // A and B: the arm hangs slightly forward and out
                return upper_arm ? arc(down, unit({-0.05, 0.026 * y, -0.998})) : arc(down, unit({-0.111, 0.065 * y, -0.992}));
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

    // The segment at time t: the pose in force, blended from the one before,
    // with a slight sway of the whole body and any fidget of the segment.
    Quat body_segment(const World&, int slot, double t) const {
        std::lock_guard g(lock_);
        const auto& tl = settings_.timeline;
        std::size_t i = 0;
        for (std::size_t k = 0; k < tl.size(); ++k)
            if (tl[k].first <= t) i = k;
        Quat b = segment_locked(slot, tl[i].second);
        if (i > 0 && t - tl[i].first < kBlendS)
            b = slerp(segment_locked(slot, tl[i - 1].second), b, (t - tl[i].first) / kBlendS);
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
