// A tracker's records as the engine returns them, written with the schema's builders.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "formats/zelvo_fb/builders.h"
#include "sim_world.h"

namespace zelvo_sim {
namespace {

// Turns one tracker's simulated state into three FlatBuffers records: full state, averaged slow
// update and Euler angles. The builders sample orientations and sensor histories through the pose
// source at simulated time `now_s`, narrow the results to float and pass the table's root to
// `finish` for the bytes. They read the world without locking, so the caller must hold the engine
// lock. Sampling follows simulated time, but the nanosecond stamps come from the wall clock.
std::uint64_t wall_clock_ns() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Averages flat x, y, z rows per axis: {1, 2, 3, 3, 4, 5} gives {2, 3, 4}. Empty input gives
// zeros, and an incomplete last row is ignored.
Vec3 mean_rows(const std::vector<float>& rows) {
    Vec3 sum{};
    const std::size_t n = rows.size() / 3;
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t k = 0; k < 3; ++k) sum[k] += rows[3 * r + k];
    if (n > 0)
        for (double& v : sum) v /= static_cast<double>(n);
    return sum;
}

std::vector<std::uint8_t> finish(zelvo_fb::Builder& b, zelvo_fb::UOffset root) {
    auto bytes = b.Finish(root);
    // The layouts are fixed here; a refusal would be a fault of this file.
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>();
}

// Takes w first and returns roll, pitch and yaw about x, y and z. For q = (0.7071, 0, 0, 0.7071)
// yaw is atan2(1, 0), 90 degrees, and the others are 0.
Vec3 euler_degrees(const Quat& q) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double roll = std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y));
    // Rounding can push the sine just past 1, where asin would return NaN.
    const double pitch = std::asin(std::clamp(2 * (w * y - z * x), -1.0, 1.0));
    const double yaw = std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z));
    return {roll * 180.0 / M_PI, pitch * 180.0 / M_PI, yaw * 180.0 / M_PI};
}

}  // namespace

// `node` is used as an index unchecked, so it must be 0 to 14. Neither `alive` nor `no_state` is
// consulted here; that choice is the caller's.
std::vector<std::uint8_t> build_state_record(const World& world, PoseSource& pose, int node, double now_s) {
    const SimTracker& t = world.trackers[static_cast<std::size_t>(node)];
    using namespace zelvo_fb;
    Builder b(2048);
    // The newest frame of the tracker, from the same models as its histories.
    const Quat q = sensor_orientation(world, pose, node, now_s);
    const auto acc = build_history(world, pose, node, 0, 1, now_s);
    const auto mag = build_history(world, pose, node, 1, 1, now_s);
    const auto gyro = build_history(world, pose, node, 2, 1, now_s);
    const Vec3 e = euler_degrees(q);
    const float mag_norm = std::sqrt(mag[0] * mag[0] + mag[1] * mag[1] + mag[2] * mag[2]);
    const auto fq = [&](std::size_t k) { return static_cast<float>(q[k]); };
    // FlatBuffers cannot nest a vector inside an open table, so the frame list is finished before
    // StateStart and attached later by its offset.
    StateStartFrameDataListVector(b, 1);
    // The quaternion is written x, y, z, w, hence fq(0) last. The frame counter keeps its low
    // byte, so 300 becomes 44.
    CreateFrameData(b, false, acc[0], acc[1], acc[2], mag[0], mag[1], mag[2], fq(1), fq(2), fq(3), fq(0), gyro[0],
                    gyro[1], gyro[2], static_cast<std::uint8_t>(t.frame_counter & 0xFF), acc[0], acc[1], acc[2], mag[0],
                    mag[1], mag[2], mag_norm, fq(1), fq(2), fq(3), fq(0), static_cast<float>(e[0]),
                    static_cast<float>(e[1]), static_cast<float>(e[2]), 0.0f, 0.0f, 0.0f, gyro[0], gyro[1], gyro[2],
                    static_cast<std::uint32_t>(now_s * kFrameRate), wall_clock_ns());
    const UOffset frames = b.EndVector();

    StateStart(b);
    StateAddNodeId(b, node);
    StateAddAccessCode(b, t.access_code);
    // Structs are stored inline in the table, so they are created between StateStart and StateEnd,
    // right where they are added.
    StateAddFreq(b, CreateVec4U8(b, t.freq[0], t.freq[1], t.freq[2], t.freq[3]));
    const auto& c = t.chip_id;
    StateAddChipId(b, CreateVec16U8(b, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                                    c[12], c[13], c[14], c[15]));
    StateAddRssiHostRxThis(b, static_cast<float>(t.rssi_host_rx_this));
    StateAddRssiRxFromHost(b, static_cast<float>(t.rssi_rx_from_host));
    // Frames elapsed at 60 a second, kept to 32 bits: 10.5 s gives 630.
    StateAddCurrentCounter(b, static_cast<std::int64_t>(now_s * kFrameRate) & 0xFFFFFFFF);
    StateAddHostVel(b, CreateVec3F(b, 0.0f, 0.0f, 0.0f));
    StateAddVelStaticCounter(b, static_cast<std::int64_t>(now_s * kFrameRate) & 0xFFFFFFFF);
    float calibration[68];
    std::copy(t.calibration.begin(), t.calibration.end(), calibration);
    StateAddCalibrationData(b, CreateCalibrationData(b, calibration));
    StateAddFrameDataList(b, frames);
    StateAddBatteryVoltage(b, static_cast<float>(battery_voltage(t, now_s)));
    StateAddFlashError(b, t.flash_error);
    StateAddRgb(b, CreateVec3U8(b, t.rgb[0], t.rgb[1], t.rgb[2]));
    StateAddHardwareCheck(b, t.hardware_check);
    StateAddMergeStatus(b, t.merge_status);
    StateAddPowerLevel(b, t.power_level);
    StateAddUseLegacyAhrs(b, t.use_legacy_ahrs);
    StateAddMagStrictValue(b, t.mag_strict_value);
    return finish(b, StateEnd(b));
}

std::vector<std::uint8_t> build_slow_update_record(const World& world, PoseSource& pose, int node, double now_s,
                                                   int avg_n) {
    using namespace zelvo_fb;
    Builder b(256);
    const SimTracker& t = world.trackers[static_cast<std::size_t>(node)];
    // Limits the average to ten seconds of rows, and keeps the divisor below from being zero or
    // negative.
    const int n = std::clamp(avg_n, 1, 600);
    const Vec3 acc = mean_rows(build_history(world, pose, node, 0, n, now_s));
    const Vec3 gyro = mean_rows(build_history(world, pose, node, 2, n, now_s));
    const auto mag_rows = build_history(world, pose, node, 1, n, now_s);
    const Vec3 mag = mean_rows(mag_rows);
    // The mean of the row lengths, not the length of the mean: rows (30, 0, 0) and (0, 40, 0) give
    // 35, while their mean vector has length 25.
    double norm = 0.0;
    for (std::size_t r = 0; r < mag_rows.size() / 3; ++r)
        norm += std::sqrt(mag_rows[3 * r] * mag_rows[3 * r] + mag_rows[3 * r + 1] * mag_rows[3 * r + 1] +
                          mag_rows[3 * r + 2] * mag_rows[3 * r + 2]);
    norm /= static_cast<double>(n);
    const auto f = [](double v) { return static_cast<float>(v); };
    SlowUpdateMsgStart(b);
    // calibration[63] is the mag scale, after 9 offset and 54 matrix values. The stamp is set back
    // by the record's age, with negative ages counted as 0.
    SlowUpdateMsgAddData(
        b, CreateSlowUpdateMsgData(b, f(battery_voltage(t, now_s)), f(t.quality), f(t.rssi_host_rx_this),
                                   f(t.rssi_rx_from_host), f(acc[0]), f(acc[1]), f(acc[2]), f(gyro[0]), f(gyro[1]),
                                   f(gyro[2]), f(mag[0]), f(mag[1]), f(mag[2]), f(norm), t.calibration[63],
                                   wall_clock_ns() - static_cast<std::uint64_t>(std::max(0.0, t.record_age_s) * 1e9)));
    return finish(b, SlowUpdateMsgEnd(b));
}

std::vector<std::uint8_t> build_euler_record(const World& world, PoseSource& pose, int node, double now_s) {
    using namespace zelvo_fb;
    Builder b(64);
    EulerMsgStart(b);
    // A tracker that is not alive still gets a record, but with its data field absent.
    if (world.alive(node)) {
        const Vec3 e = euler_degrees(sensor_orientation(world, pose, node, now_s));
        EulerMsgAddData(b, CreateEuler(b, static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2])));
    }
    return finish(b, EulerMsgEnd(b));
}

}  // namespace zelvo_sim
