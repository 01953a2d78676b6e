// The trackers off the body (zelvo_sim_sensors.h): lying still, or in the
// charging box turned through its orientations or swung in figure eights.
// Frame: z up. The box's orientation in the world is B(t); a tracker in its
// hole sits at a seat S turned about the vertical, so its sensor reads
// q = B(t) · S.
#include <cmath>
#include <functional>
#include <numbers>

#include "sim_world.h"
#include "zelvo_sim.h"
#include "zelvo_sim_sensors.h"

#ifdef _WIN32
#define ZELVO_SIM_SENSORS_EXPORT __declspec(dllexport)
#else
#define ZELVO_SIM_SENSORS_EXPORT __attribute__((visibility("default")))
#endif

namespace zelvo_sim {

int32_t with_current_world_mut(const std::function<int32_t(World&)>& fn);

namespace {

constexpr double pi = std::numbers::pi;
constexpr double kStepS = 7.0;       // one orientation of the box
constexpr int kBoxSteps = 6;
constexpr double kTurnsPerStep = 2.0;
constexpr double kRateStepS = 1.0 / 600.0;  // the rate is the turn over this much time

Quat rx(double a) { return quat_axis_angle({1.0, 0.0, 0.0}, a); }
Quat ry(double a) { return quat_axis_angle({0.0, 1.0, 0.0}, a); }
Quat rz(double a) { return quat_axis_angle({0.0, 0.0, 1.0}, a); }

bool moved(const World& world, int node, double t) {
    const SensorMotion& m = world.motion;
    if (m.mode == ZELVO_SIM_MOTION_WORN || ((m.nodes >> node) & 1U) == 0) return false;
    // Lying begins at from_s; the box holds its trackers from the start and turns from from_s on.
    return m.mode != ZELVO_SIM_MOTION_LYING || t >= m.from_s;
}

// The tracker's place in the box (or on the table): its own heading, a slight
// tilt of its hole, and upside down when flipped.
Quat seat(const World& world, int node) {
    const auto n = static_cast<std::uint64_t>(node);
    const double heading = 2.0 * pi * static_cast<double>(node % 8) / 8.0 + 0.2 * noise(world.seed, 7, n, 0);
    const Quat tilt = quat_axis_angle({noise(world.seed, 7, n, 1), noise(world.seed, 7, n, 2), 0.0},
                                      0.015 * noise(world.seed, 7, n, 3));
    Quat s = quat_mul(rz(heading), tilt);
    if ((world.motion.flipped >> node) & 1U) s = quat_mul(s, rx(pi));
    return s;
}

// The face of the box that is up in step k.
Quat box_face(int k) {
    switch (k) {
    case 0: return {1.0, 0.0, 0.0, 0.0};  // logo up
    case 1: return rx(pi);                // logo down
    case 2: return rx(pi / 2);            // front opening up
    case 3: return ry(pi / 2);            // charging port up
    case 4: return rx(-pi / 2);           // front opening down
    default: return ry(-pi / 2);          // charging port down
    }
}

Quat box_orientation(const SensorMotion& m, double t) {
    const double tau = t - m.from_s;
    if (tau < 0.0 || m.mode == ZELVO_SIM_MOTION_LYING) return {1.0, 0.0, 0.0, 0.0};
    if (m.mode == ZELVO_SIM_MOTION_BOX) {
        if (tau >= kStepS * kBoxSteps) return box_face(kBoxSteps - 1);
        const int k = static_cast<int>(tau / kStepS);
        const double u = (tau - kStepS * k) / kStepS;
        return quat_mul(rz(2.0 * pi * kTurnsPerStep * u), box_face(k));
    }
    // A figure eight drawn by hand: incommensurate swings of heading, pitch and roll.
    const double heading = 2.44 * std::sin(2.0 * pi * 0.4 * tau);
    const double pitch = 1.13 * std::sin(2.0 * pi * 0.8 * tau);
    const double roll = 0.87 * std::sin(2.0 * pi * 0.55 * tau + 0.7);
    return quat_mul(quat_mul(rz(heading), ry(pitch)), rx(roll));
}

Quat moved_orientation(const World& world, int node, double t) {
    return quat_mul(box_orientation(world.motion, t), seat(world, node));
}

}  // namespace

Quat sensor_orientation(const World& world, PoseSource& pose, int node, double t) {
    return moved(world, node, t) ? moved_orientation(world, node, t) : pose.tracker_orientation(world, node, t);
}

Vec3 sensor_rate(const World& world, PoseSource& pose, int node, double t) {
    if (!moved(world, node, t)) return pose.tracker_rate(world, node, t);
    const Quat a = moved_orientation(world, node, t);
    const Quat b = moved_orientation(world, node, t + kRateStepS);
    Quat d = quat_mul({a[0], -a[1], -a[2], -a[3]}, b);  // the turn in the sensor frame
    if (d[0] < 0.0)
        for (double& c : d) c = -c;
    return {2.0 * d[1] / kRateStepS, 2.0 * d[2] / kRateStepS, 2.0 * d[3] / kRateStepS};
}

}  // namespace zelvo_sim

namespace {

bool valid_node(int32_t node) { return node >= 0 && node < zelvo_sim::kTrackerCount; }

}  // namespace

extern "C" {

ZELVO_SIM_SENSORS_EXPORT int32_t zelvo_sim_set_motion(int32_t mode, uint32_t node_mask, double at_s) {
    if (mode < ZELVO_SIM_MOTION_WORN || mode > ZELVO_SIM_MOTION_FIGURE_EIGHT || !std::isfinite(at_s))
        return ZELVO_SIM_BAD_ARGUMENT;
    return zelvo_sim::with_current_world_mut([&](zelvo_sim::World& world) {
        world.motion.mode = mode;
        world.motion.nodes = node_mask;
        world.motion.from_s = at_s;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_SENSORS_EXPORT int32_t zelvo_sim_set_flipped(int32_t node, int32_t on) {
    if (!valid_node(node)) return ZELVO_SIM_BAD_ARGUMENT;
    return zelvo_sim::with_current_world_mut([&](zelvo_sim::World& world) {
        const std::uint32_t bit = 1U << node;
        world.motion.flipped = on != 0 ? world.motion.flipped | bit : world.motion.flipped & ~bit;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_SENSORS_EXPORT int32_t zelvo_sim_sensor_truth(int32_t node, double* hard_iron3, double* soft_iron9,
                                                        double* gyro_bias3) {
    if (!valid_node(node)) return ZELVO_SIM_BAD_ARGUMENT;
    return zelvo_sim::with_current_world_mut([&](zelvo_sim::World& world) {
        const zelvo_sim::SimTracker& t = world.trackers[static_cast<std::size_t>(node)];
        for (std::size_t k = 0; k < 3; ++k) {
            if (hard_iron3) hard_iron3[k] = t.mag_centre[k];
            if (gyro_bias3) gyro_bias3[k] = t.gyro_bias[k] * zelvo_sim::kRawGyroPerRadS;
        }
        if (soft_iron9)
            for (std::size_t k = 0; k < 9; ++k) soft_iron9[k] = t.soft_iron[k];
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_SENSORS_EXPORT int32_t zelvo_sim_set_stored_mag_offset(int32_t node, double x, double y, double z) {
    if (!valid_node(node) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return ZELVO_SIM_BAD_ARGUMENT;
    return zelvo_sim::with_current_world_mut([&](zelvo_sim::World& world) {
        auto& c = world.trackers[static_cast<std::size_t>(node)].calibration;
        c[6] = static_cast<float>(x);  // MagOffset, after the accelerometer's and the gyroscope's
        c[7] = static_cast<float>(y);
        c[8] = static_cast<float>(z);
        return int32_t{ZELVO_SIM_OK};
    });
}

}  // extern "C"
