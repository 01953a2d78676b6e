// The standing body (the pose source until the wearer arrives), the
// trackers' start values, and the sensor histories sampled from the pose
// source. Frames: z up, the body facing -x, +y its right.
#include <algorithm>
#include <cstring>
#include <chrono>
#include <cmath>
#include <random>

#include "sim_world.h"

namespace zelvo_sim {

// ---- small maths ----

Quat quat_mul(const Quat& a, const Quat& b) {
    return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
            a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}

Quat quat_axis_angle(const Vec3& axis, double angle) {
    const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (n == 0.0) return {1.0, 0.0, 0.0, 0.0};
    const double s = std::sin(angle / 2) / n;
    return {std::cos(angle / 2), axis[0] * s, axis[1] * s, axis[2] * s};
}

Vec3 quat_rotate_inverse(const Quat& q, const Vec3& v) {
    const Quat conj{q[0], -q[1], -q[2], -q[3]};
    const Quat r = quat_mul(quat_mul(conj, {0.0, v[0], v[1], v[2]}), q);
    return {r[1], r[2], r[3]};
}

double noise(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    // splitmix64 over the mixed inputs: stable across runs and platforms.
    std::uint64_t z = seed ^ (a * 0x9E3779B97F4A7C15ULL) ^ (b * 0xC2B2AE3D27D4EB4FULL) ^ (c * 0x165667B19E3779F9ULL);
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

// ---- trackers ----

namespace {
// The earth's field where the wearer stands: 45 uT, 60 degrees inclination,
// north along +x.
constexpr Vec3 kField{0.5, 0.0, -0.8660254037844386};
constexpr double kFieldMicroTesla = 45.0;
// The calibrated magnetometer history counts in units of 100 uT: a hundred
// times its robust norm reads in uT (the refresh display, and the steady
// magnitude the VR heading calibration multiplies by MagScale), and
// MagScale, the factor that brings that magnitude to 1, is 1 / 45 in the
// undisturbed field.
constexpr double kMicroTeslaPerUnit = 100.0;
}  // namespace

void init_trackers(World& world, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int node = 0; node < kTrackerCount; ++node) {
        SimTracker& t = world.trackers[static_cast<std::size_t>(node)];
        t.node = node;
        for (auto& b : t.chip_id) b = static_cast<std::uint8_t>(random() & 0xFF);
        t.access_code = static_cast<std::uint32_t>(random());
        t.version = 20250;
        t.rssi_host_rx_this = -50.0 - 10.0 * std::abs(unit(random));
        t.rssi_rx_from_host = -50.0 - 10.0 * std::abs(unit(random));
        t.quality = 97.0 + 3.0 * std::abs(unit(random));
        t.freq_error = std::round(unit(random) * 20.0 * 10.0) / 10.0;
        t.sync_diff = std::abs(unit(random)) * 0.5;
        t.battery_capacity_h = 7.0 + std::abs(unit(random)) * 2.0;
        t.power_on_s = -std::abs(unit(random)) * 1800.0;  // switched on up to half an hour before
        t.mag_centre = {unit(random) * 30.0, unit(random) * 30.0, unit(random) * 30.0};
        t.soft_iron = {1.0 + 0.05 * unit(random), 0.02 * unit(random), 0.0, 0.02 * unit(random),
                       1.0 + 0.05 * unit(random), 0.0, 0.0, 0.0, 1.0 + 0.05 * unit(random)};
        t.gyro_bias = {0.02 * unit(random), 0.02 * unit(random), 0.02 * unit(random)};
        auto& c = t.calibration;
        c.fill(0.0f);
        for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(6 + k)] = static_cast<float>(t.mag_centre[static_cast<std::size_t>(k)]);
        // Six identity matrices from index 9 on, nine floats each.
        for (int m = 0; m < 6; ++m)
            for (int d = 0; d < 3; ++d) c[static_cast<std::size_t>(9 + 9 * m + 4 * d)] = 1.0f;
        c[63] = static_cast<float>(1.0 / kFieldMicroTesla);  // MagScale
        c[67] = 1.0f;   // AlignQ W
    }
}

double battery_percent(const SimTracker& t, double now_s) {
    const double hours = std::max(0.0, now_s - t.power_on_s) / 3600.0;
    return std::clamp(100.0 * (1.0 - hours / t.battery_capacity_h), 0.0, 100.0);
}

double battery_voltage(const SimTracker& t, double now_s) {
    // A lithium cell: flat in the middle, steep near empty.
    const double p = battery_percent(t, now_s) / 100.0;
    return 3.3 + 0.55 * std::pow(p, 0.6) + 0.3 * p * p;
}

// ---- the standing body ----

namespace {

// Fixed sensor mounting per node: a seeded turn of up to about 30 degrees.
Quat mounting(const World& world, int node) {
    const Vec3 axis{noise(world.seed, 1, static_cast<std::uint64_t>(node), 0), noise(world.seed, 1, static_cast<std::uint64_t>(node), 1),
                    noise(world.seed, 1, static_cast<std::uint64_t>(node), 2)};
    return quat_axis_angle(axis, 0.5 * noise(world.seed, 2, static_cast<std::uint64_t>(node), 0));
}

// Slight sway about the body's left-right axis (y), a few tenths of a degree at 0.3 Hz.
double sway(double t) { return 0.004 * std::sin(2.0 * M_PI * 0.3 * t); }

class StandingBody final : public PoseSource {
public:
    void body_pose(const World&, double t, SimFrame& out) override {
        out.root_position = {0.0f, 0.0f, 0.95f};
        const Quat root = quat_axis_angle({0.0, 1.0, 0.0}, sway(t));
        for (auto& q : out.rotations) q = {1.0f, 0.0f, 0.0f, 0.0f};
        out.rotations[0] = {static_cast<float>(root[0]), static_cast<float>(root[1]), static_cast<float>(root[2]),
                            static_cast<float>(root[3])};
    }

    Quat tracker_orientation(const World& world, int node, double t) override {
        return quat_mul(quat_axis_angle({0.0, 1.0, 0.0}, sway(t)), mounting(world, node));
    }

    Vec3 tracker_rate(const World& world, int node, double t) override {
        const double rate = 0.004 * 2.0 * M_PI * 0.3 * std::cos(2.0 * M_PI * 0.3 * t);
        return quat_rotate_inverse(tracker_orientation(world, node, t), {0.0, rate, 0.0});
    }
};

// The field a tracker sees, uT in the world frame: the earth's and any disturbance where it is worn.
Vec3 field_at(const SimTracker& tracker) {
    Vec3 b{};
    for (std::size_t k = 0; k < 3; ++k) b[k] = kField[k] * kFieldMicroTesla + tracker.field_disturbance[k];
    return b;
}

}  // namespace

std::unique_ptr<PoseSource> make_standing_body() { return std::make_unique<StandingBody>(); }

void headset_pose(const World& world, PoseSource& pose, double now_s, Vec3& pos, Quat& q) {
    if (!world.hmd_set && pose.headset(world, now_s, pos, q)) return;
    pos = world.hmd_pos;
    q = world.hmd_q;
}

std::vector<std::uint8_t> last_mocap_params(const World& world) {
    const auto it = world.calls.calls.find("zelvo_update_mocap_params");
    if (it == world.calls.calls.end()) return {};
    // The record is one byte block: tag 'b', u32 length, the bytes.
    const auto& r = it->second.last;
    if (r.size() < 5 || r[0] != 'b') return {};
    std::uint32_t n = 0;
    std::memcpy(&n, r.data() + 1, 4);
    if (r.size() < 5 + static_cast<std::size_t>(n)) return {};
    return {r.begin() + 5, r.begin() + 5 + n};
}

std::array<double, 16> leg_compensation(const std::vector<std::uint8_t>& params) {
    std::array<double, 16> out{};
    const auto angle = [&](std::size_t offset) {
        std::int32_t v = 0;
        if (params.size() >= offset + 4) std::memcpy(&v, params.data() + offset, 4);
        return static_cast<double>(v) * M_PI / 180.0;
    };
    // Offsets of up_leg_compensate_slide / _updown and down_leg_compensate_slide / _updown.
    const double up_side = angle(0), up_updown = angle(4), down_side = angle(18), down_updown = angle(22);
    for (int place = 1; place <= 4; ++place) {
        const bool upper = place <= 2, left = place % 2 == 1;
        const double side = (upper ? up_side : down_side) * (left ? 1.0 : -1.0);
        const Quat q = quat_mul(quat_axis_angle({0.0, 0.0, 1.0}, side), quat_axis_angle({1.0, 0.0, 0.0}, upper ? up_updown : down_updown));
        std::copy(q.begin(), q.end(), out.begin() + 4 * (place - 1));
    }
    return out;
}

std::vector<float> build_history(const World& world, PoseSource& pose, int node, int hist_type, int rows,
                                 double now_s) {
    const SimTracker& tracker = world.trackers[static_cast<std::size_t>(node)];
    const int width = hist_type == 3 ? 4 : 3;
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(rows * width));
    const auto newest = static_cast<std::int64_t>(std::floor(now_s * kFrameRate));
    Quat previous{1.0, 0.0, 0.0, 0.0};
    for (int r = 0; r < rows; ++r) {
        const std::int64_t sample = newest - (rows - 1 - r);
        const double t = static_cast<double>(sample) / kFrameRate;
        const auto s = static_cast<std::uint64_t>(sample);
        const auto n = [&](std::uint64_t axis) { return noise(world.seed, 100 + static_cast<std::uint64_t>(hist_type), (static_cast<std::uint64_t>(node) << 8) | axis, s); };
        const Quat q = sensor_orientation(world, pose, node, t);
        Vec3 v{};
        switch (hist_type) {
        case 3: {
            Quat row = q;
            // Never flipped to the other hemisphere between rows; the first row
            // keeps the pose source's sign, so that reads at different times
            // continue one another (the solve's rotation vectors keep the sign).
            const double dot = row[0] * previous[0] + row[1] * previous[1] + row[2] * previous[2] + row[3] * previous[3];
            if (r > 0 && dot < 0)
                for (double& c : row) c = -c;
            previous = row;
            for (double c : row) out.push_back(static_cast<float>(c));
            continue;
        }
        case 0:  // acceleration in g, sensor frame (raw: accelerometer counts)
        case 5: {
            v = quat_rotate_inverse(q, {0.0, 0.0, 1.0});
            for (std::uint64_t k = 0; k < 3; ++k) v[k] += 0.002 * n(k);
            if (hist_type == 5) {
                v[0] += 0.01;  // the raw accelerometer's offset
                for (double& c : v) c *= kRawAccPerG;
            }
            break;
        }
        case 2:  // angular rate, rad/s (raw: gyroscope counts)
        case 6: {
            v = sensor_rate(world, pose, node, t);
            for (std::uint64_t k = 0; k < 3; ++k) {
                v[k] += 0.001 * n(k) + (hist_type == 6 ? tracker.gyro_bias[k] : 0.0);
                if (hist_type == 6) v[k] *= kRawGyroPerRadS;
            }
            break;
        }
        case 1: {  // calibrated field, 100 uT units
            v = quat_rotate_inverse(q, field_at(tracker));
            for (std::uint64_t k = 0; k < 3; ++k) v[k] = (v[k] + 0.15 * n(k)) / kMicroTeslaPerUnit;
            break;
        }
        case 4: {  // raw field, uT: soft iron and hard iron applied
            const Vec3 b = quat_rotate_inverse(q, field_at(tracker));
            for (std::size_t i = 0; i < 3; ++i) {
                double sum = tracker.mag_centre[i];
                for (std::size_t j = 0; j < 3; ++j) sum += tracker.soft_iron[3 * i + j] * b[j];
                v[i] = sum + 0.1 * n(i);
            }
            break;
        }
        default: {  // 7: acceleration in the earth frame without gravity
            for (std::uint64_t k = 0; k < 3; ++k) v[k] = 0.002 * n(k);
            break;
        }
        }
        for (double c : v) out.push_back(static_cast<float>(c));
    }
    return out;
}

}  // namespace zelvo_sim
