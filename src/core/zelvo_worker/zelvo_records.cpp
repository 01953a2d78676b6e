/*
 * Copies the engine's schema views into plain records that own their values. The small load_*
 * helpers each move one vector, matrix or quaternion, and the record loaders are built from them,
 * with TrackerState::load at the top pulling in calibration and frames. An absent optional view is
 * skipped at whatever level it occurs, so the destination keeps what it held before. Loading into
 * a used record can therefore mix old and new values; start from a fresh one where that matters.
 */
#include "core/zelvo_worker/zelvo_records.h"

namespace tarvix {

// Components are matched by name, which keeps the scalar-first order of Quaternion independent of
// the order in the schema.
void load_quaternion_f(Quaternion& dest, const std::optional<zelvo_fb::QuaternionF>& src) {
    if (!src) return;
    dest.w = src->W();
    dest.x = src->X();
    dest.y = src->Y();
    dest.z = src->Z();
}

void load_vec4_u8(std::array<std::uint8_t, 4>& dest, const std::optional<zelvo_fb::Vec4U8>& src) {
    if (!src) return;
    dest = {src->X0(), src->X1(), src->X2(), src->X3()};
}

void load_vec3_u8(std::array<std::uint8_t, 3>& dest, const std::optional<zelvo_fb::Vec3U8>& src) {
    if (!src) return;
    dest = {src->X(), src->Y(), src->Z()};
}

void load_vec16_u8(std::array<std::uint8_t, 16>& dest, const std::optional<zelvo_fb::Vec16U8>& src) {
    if (!src) return;
    for (std::size_t k = 0; k < dest.size(); ++k) dest[k] = src->at(k);
}

void load_vec3_f(Vec3f& dest, const std::optional<zelvo_fb::Vec3F>& src) {
    if (!src) return;
    dest = {src->X(), src->Y(), src->Z()};
}

// Row by row, so Row1's Y ends up in dest[1][1], in line with the [row][column] layout of Mat3f.
void load_matrix3_f(Mat3f& dest, const std::optional<zelvo_fb::Martix3F>& src) {
    if (!src) return;
    load_vec3_f(dest[0], src->Row0());
    load_vec3_f(dest[1], src->Row1());
    load_vec3_f(dest[2], src->Row2());
}

void TrackerCalibrationData::load(const std::optional<zelvo_fb::CalibrationData>& data) {
    if (!data) return;
    load_vec3_f(acc_offset, data->AccOffset());
    load_vec3_f(gyro_offset, data->GyroOffset());
    load_vec3_f(mag_offset, data->MagOffset());
    load_matrix3_f(acc_trans_pos, data->AccTransPos());
    load_matrix3_f(acc_trans_neg, data->AccTransNeg());
    load_matrix3_f(gyro_trans_pos, data->GyroTransPos());
    load_matrix3_f(gyro_trans_neg, data->GyroTransNeg());
    load_matrix3_f(mag_trans_pos, data->MagTransPos());
    load_matrix3_f(mag_trans_neg, data->MagTransNeg());
    mag_scale = data->MagScale();
    load_quaternion_f(align_q, data->AlignQ());
}

// Unlike load, this tells absent data apart from zeroed data: no view gives nullopt. It fills a
// new record, so nothing from an earlier load can remain in it.
std::optional<TrackerCalibrationData> TrackerCalibrationData::load_v1(
    const std::optional<zelvo_fb::CalibrationData>& data) {
    if (!data) return std::nullopt;
    TrackerCalibrationData record;
    record.load(data);
    return record;
}

void TrackerSensorData::load(const std::optional<zelvo_fb::SensorData>& data) {
    if (!data) return;
    load_vec3_f(acc, data->Acc());
    load_vec3_f(mag, data->Mag());
    load_quaternion_f(quaternion, data->Quaternion());
    load_vec3_f(gyro, data->Gyro());
    send_count = data->SendCount();
}

// The sample nested in sensor_data and the frame's own acc, mag and gyro are separate schema
// fields and are kept apart here.
void TrackerFrameData::load(const std::optional<zelvo_fb::FrameData>& data) {
    if (!data) return;
    error_frame = data->ErrorFrame();
    sensor_data.load(data->SensorData());
    load_vec3_f(acc, data->Acc());
    load_vec3_f(mag, data->Mag());
    mag_norm = data->MagNorm();
    load_quaternion_f(aligned_q, data->AlignedQ());
    load_vec3_f(euler, data->Euler());
    load_vec3_f(earth_acc, data->EarthAcc());
    load_vec3_f(gyro, data->Gyro());
    counter = data->Counter();
    update_ts = data->UpdateTs();
}

// Scalar fields are overwritten, but frames are appended: loading the same table twice into one
// record stores its frames twice, up to the limit.
void TrackerState::load(const zelvo_fb::State& data) {
    node_id = data.NodeId();
    access_code = data.AccessCode();
    load_vec4_u8(freq, data.Freq());
    load_vec16_u8(chip_id, data.ChipId());
    rssi_host_rx_this = data.RssiHostRxThis();
    rssi_rx_from_host = data.RssiRxFromHost();
    current_counter = data.CurrentCounter();
    load_vec3_f(host_vel, data.HostVel());
    vel_static_counter = data.VelStaticCounter();
    calibration_data.load(data.CalibrationData());
    // With 4000 frames in the table and a limit of 3600, first is 400 and frames 400 to 3999 are
    // read. If the list already held 100, it reaches 3700 and the trim below drops the 100 oldest.
    const std::size_t count = data.FrameDataListLength();
    // Frames that would be trimmed at once are not decoded at all.
    const std::size_t first = count > kMaxFrames ? count - kMaxFrames : 0;
    for (std::size_t i = first; i < count; ++i) {
        // A new frame on each pass, so a field absent from one frame stays zero instead of taking
        // the previous frame's value.
        TrackerFrameData frame;
        // i is below the length, so the element exists.
        frame.load(data.FrameDataList(i).value());
        frame_data_list.push_back(frame);
    }
    while (frame_data_list.size() > kMaxFrames) frame_data_list.pop_front();
    battery_voltage = data.BatteryVoltage();
    flash_error = data.FlashError();
    load_vec3_u8(rgb, data.Rgb());
    hardware_check = data.HardwareCheck();
    merge_status = data.MergeStatus();
    power_level = data.PowerLevel();
    use_legacy_ahrs = data.UseLegacyAhrs();
    mag_strict_value = data.MagStrictValue();
}

void SlowUpdateMsg::load(const zelvo_fb::SlowUpdateMsgData& data) {
    battery_voltage = data.BatteryVoltage();
    node_quality = data.NodeQuality();
    rssi_host_rx_this = data.RssiHostRxThis();
    rssi_rx_from_host = data.RssiRxFromHost();
    load_vec3_f(acc_avg, data.AccAvg());
    load_vec3_f(gyro_avg, data.GyroAvg());
    load_vec3_f(mag_avg, data.MagAvg());
    mag_norm_avg = data.MagNormAvg();
    mag_scale = data.MagScale();
    // Converted to seconds here, so 1,500,000,000 becomes 1.5; TrackerFrameData::update_ts, in
    // contrast, keeps the engine's raw number.
    update_ts = static_cast<double>(data.UpdateTs()) / 1e9;
}

}  // namespace tarvix
