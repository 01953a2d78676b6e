// Plain records decoded from the engine's schema views (formats/zelvo_fb):
// a tracker's state, calibration, sensor samples and frames, and the
// worker's own slow-update and Euler records. Every record is built zeroed
// (quaternions included: all four components 0, not the identity) and filled
// in place by `load`; a `load` given no view leaves the record as it was.
// Records carry no lock: built and loaded on one thread, then handed on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "formats/zelvo_fb/zelvo_fb.h"

namespace tarvix {

using Vec3f = std::array<float, 3>;
using Mat3f = std::array<std::array<float, 3>, 3>;  // [row][column]

// Scalar first: w, x, y, z.
struct Quaternion {
    double w = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

// Each copies one schema struct into the program's form; no view leaves `dest` unchanged.
void load_quaternion_f(Quaternion& dest, const std::optional<zelvo_fb::QuaternionF>& src);
void load_vec4_u8(std::array<std::uint8_t, 4>& dest, const std::optional<zelvo_fb::Vec4U8>& src);
void load_vec3_u8(std::array<std::uint8_t, 3>& dest, const std::optional<zelvo_fb::Vec3U8>& src);
void load_vec16_u8(std::array<std::uint8_t, 16>& dest, const std::optional<zelvo_fb::Vec16U8>& src);
void load_vec3_f(Vec3f& dest, const std::optional<zelvo_fb::Vec3F>& src);
void load_matrix3_f(Mat3f& dest, const std::optional<zelvo_fb::Martix3F>& src);

struct TrackerCalibrationData {
    Vec3f acc_offset{};
    Vec3f gyro_offset{};
    Vec3f mag_offset{};
    Mat3f acc_trans_pos{};
    Mat3f acc_trans_neg{};
    Mat3f gyro_trans_pos{};
    Mat3f gyro_trans_neg{};
    Mat3f mag_trans_pos{};
    Mat3f mag_trans_neg{};
    double mag_scale = 0.0;
    Quaternion align_q;

    void load(const std::optional<zelvo_fb::CalibrationData>& data);
    static std::optional<TrackerCalibrationData> load_v1(const std::optional<zelvo_fb::CalibrationData>& data);
};

struct TrackerSensorData {
    Vec3f acc{};
    Vec3f mag{};
    Quaternion quaternion;
    Vec3f gyro{};
    std::uint8_t send_count = 0;

    void load(const std::optional<zelvo_fb::SensorData>& data);
};

struct TrackerFrameData {
    bool error_frame = false;
    TrackerSensorData sensor_data;
    Vec3f acc{};
    Vec3f mag{};
    double mag_norm = 0.0;
    Quaternion aligned_q;
    Vec3f euler{};  // the frame's 3-vector, not the Euler message
    Vec3f earth_acc{};
    Vec3f gyro{};
    std::uint32_t counter = 0;
    std::uint64_t update_ts = 0;  // the engine's raw stamp

    void load(const std::optional<zelvo_fb::FrameData>& data);
};

struct TrackerState {
    static constexpr std::size_t kMaxFrames = 3600;

    std::uint8_t node_id = 0;
    std::uint32_t access_code = 0;
    std::array<std::uint8_t, 4> freq{};
    std::array<std::uint8_t, 16> chip_id{};
    double rssi_host_rx_this = 0.0;
    double rssi_rx_from_host = 0.0;
    std::uint32_t current_counter = 0;
    Vec3f host_vel{};
    std::uint32_t vel_static_counter = 0;
    TrackerCalibrationData calibration_data;
    std::deque<TrackerFrameData> frame_data_list;  // oldest first, at most kMaxFrames
    double battery_voltage = 0.0;
    bool flash_error = false;
    std::array<std::uint8_t, 3> rgb{};
    std::int8_t hardware_check = 0;
    std::uint8_t merge_status = 0;
    std::uint8_t power_level = 0;
    bool use_legacy_ahrs = false;
    std::uint8_t mag_strict_value = 0;

    // Appends the table's frames and keeps the newest kMaxFrames.
    void load(const zelvo_fb::State& data);
};

// The worker's slow-update record (not the schema table of the same name).
struct SlowUpdateMsg {
    double battery_voltage = 0.0;
    double node_quality = 0.0;
    double rssi_host_rx_this = 0.0;
    double rssi_rx_from_host = 0.0;
    Vec3f acc_avg{};
    Vec3f gyro_avg{};
    Vec3f mag_avg{};
    double mag_norm_avg = 0.0;
    double mag_scale = 0.0;
    double update_ts = 0.0;  // seconds since the Unix epoch (the engine's nanoseconds / 1e9)

    void load(const zelvo_fb::SlowUpdateMsgData& data);
};

struct EulerMsg {
    double roll = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
};

}  // namespace tarvix
