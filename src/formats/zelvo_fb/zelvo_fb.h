// Checked views over the records the capture engine returns.
//
// A record buffer is the bytes of one engine answer (FlatBuffers, root offset
// first, no file identifier). `State::GetRootAs` and the other table entries
// run the FlatBuffers verifier over the whole buffer, and check that the
// elements of every struct vector lie on their struct's alignment, before they
// make a view, so every accessor afterwards reads inside the buffer. An empty, truncated or
// corrupted buffer is an error, never undefined behaviour; an element index at
// or past a vector's length is an error, never bytes from elsewhere.
//
// Table views (State, States, SlowUpdateMsg, EulerMsg) share their buffer
// (std::shared_ptr), so a view handed on keeps its bytes alive. Struct views
// (Vec3F ... SlowUpdateMsgData) are a pointer into a buffer: they borrow from
// the table view that made them and are read at once, never kept.
//
// Accessors keep the engine's field names. An absent scalar reads as 0, 0.0 or
// false; an absent struct or vector gives no object (std::nullopt).
// Views are immutable; any number of threads may read one buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/result.h"
#include "zelvo_fb_generated.h"

namespace zelvo_fb {

using RecordBuffer = std::vector<std::uint8_t>;
using SharedBuffer = std::shared_ptr<const RecordBuffer>;

class Vec3F {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::Vec3F); }
    explicit Vec3F(const fb::Vec3F& s) : s_(&s) {}
    float X() const { return s_->x(); }
    float Y() const { return s_->y(); }
    float Z() const { return s_->z(); }
private:
    const fb::Vec3F* s_;
};

class Vec3U8 {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::Vec3U8); }
    explicit Vec3U8(const fb::Vec3U8& s) : s_(&s) {}
    std::uint8_t X() const { return s_->x(); }
    std::uint8_t Y() const { return s_->y(); }
    std::uint8_t Z() const { return s_->z(); }
private:
    const fb::Vec3U8* s_;
};

class Vec4U8 {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::Vec4U8); }
    explicit Vec4U8(const fb::Vec4U8& s) : s_(&s) {}
    std::uint8_t X0() const { return s_->x0(); }
    std::uint8_t X1() const { return s_->x1(); }
    std::uint8_t X2() const { return s_->x2(); }
    std::uint8_t X3() const { return s_->x3(); }
    // Byte k (0 to 3), for readers that want the array in order.
    std::uint8_t at(std::size_t k) const { return reinterpret_cast<const std::uint8_t*>(s_)[k & 3]; }
private:
    const fb::Vec4U8* s_;
};

class Vec16U8 {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::Vec16U8); }
    explicit Vec16U8(const fb::Vec16U8& s) : s_(&s) {}
    std::uint8_t X0() const { return s_->x0(); }
    std::uint8_t X1() const { return s_->x1(); }
    std::uint8_t X2() const { return s_->x2(); }
    std::uint8_t X3() const { return s_->x3(); }
    std::uint8_t X4() const { return s_->x4(); }
    std::uint8_t X5() const { return s_->x5(); }
    std::uint8_t X6() const { return s_->x6(); }
    std::uint8_t X7() const { return s_->x7(); }
    std::uint8_t X8() const { return s_->x8(); }
    std::uint8_t X9() const { return s_->x9(); }
    std::uint8_t X10() const { return s_->x10(); }
    std::uint8_t X11() const { return s_->x11(); }
    std::uint8_t X12() const { return s_->x12(); }
    std::uint8_t X13() const { return s_->x13(); }
    std::uint8_t X14() const { return s_->x14(); }
    std::uint8_t X15() const { return s_->x15(); }
    // Byte k (0 to 15), X0 first.
    std::uint8_t at(std::size_t k) const { return reinterpret_cast<const std::uint8_t*>(s_)[k & 15]; }
private:
    const fb::Vec16U8* s_;
};

// Scalar part W last, as the engine stores it.
class QuaternionF {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::QuaternionF); }
    explicit QuaternionF(const fb::QuaternionF& s) : s_(&s) {}
    float X() const { return s_->x(); }
    float Y() const { return s_->y(); }
    float Z() const { return s_->z(); }
    float W() const { return s_->w(); }
private:
    const fb::QuaternionF* s_;
};

class Euler {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::Euler); }
    explicit Euler(const fb::Euler& s) : s_(&s) {}
    float Roll() const { return s_->roll(); }
    float Pitch() const { return s_->pitch(); }
    float Yaw() const { return s_->yaw(); }
private:
    const fb::Euler* s_;
};

// Row i holds columns 0, 1, 2 of row i as X, Y, Z.
class Martix3F {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::Martix3F); }
    explicit Martix3F(const fb::Martix3F& s) : s_(&s) {}
    Vec3F Row0() const { return Vec3F(s_->row0()); }
    Vec3F Row1() const { return Vec3F(s_->row1()); }
    Vec3F Row2() const { return Vec3F(s_->row2()); }
private:
    const fb::Martix3F* s_;
};

class SensorData {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::SensorData); }
    explicit SensorData(const fb::SensorData& s) : s_(&s) {}
    Vec3F Acc() const { return Vec3F(s_->acc()); }
    Vec3F Mag() const { return Vec3F(s_->mag()); }
    QuaternionF Quaternion() const { return QuaternionF(s_->quaternion()); }
    Vec3F Gyro() const { return Vec3F(s_->gyro()); }
    std::uint8_t SendCount() const { return s_->send_count(); }
private:
    const fb::SensorData* s_;
};

class FrameData {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::FrameData); }
    explicit FrameData(const fb::FrameData& s) : s_(&s) {}
    bool ErrorFrame() const { return s_->error_frame(); }
    zelvo_fb::SensorData SensorData() const { return zelvo_fb::SensorData(s_->sensor_data()); }
    Vec3F Acc() const { return Vec3F(s_->acc()); }
    Vec3F Mag() const { return Vec3F(s_->mag()); }
    float MagNorm() const { return s_->mag_norm(); }
    QuaternionF AlignedQ() const { return QuaternionF(s_->aligned_q()); }
    // A 3-vector (X, Y, Z), not the Euler struct of the Euler message.
    Vec3F Euler() const { return Vec3F(s_->euler()); }
    Vec3F EarthAcc() const { return Vec3F(s_->earth_acc()); }
    Vec3F Gyro() const { return Vec3F(s_->gyro()); }
    std::uint32_t Counter() const { return s_->counter(); }
    std::uint64_t UpdateTs() const { return s_->update_ts(); }
private:
    const fb::FrameData* s_;
};

class CalibrationData {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::CalibrationData); }
    explicit CalibrationData(const fb::CalibrationData& s) : s_(&s) {}
    Vec3F AccOffset() const { return Vec3F(s_->acc_offset()); }
    Vec3F GyroOffset() const { return Vec3F(s_->gyro_offset()); }
    Vec3F MagOffset() const { return Vec3F(s_->mag_offset()); }
    Martix3F AccTransPos() const { return Martix3F(s_->acc_trans_pos()); }
    Martix3F AccTransNeg() const { return Martix3F(s_->acc_trans_neg()); }
    Martix3F GyroTransPos() const { return Martix3F(s_->gyro_trans_pos()); }
    Martix3F GyroTransNeg() const { return Martix3F(s_->gyro_trans_neg()); }
    Martix3F MagTransPos() const { return Martix3F(s_->mag_trans_pos()); }
    Martix3F MagTransNeg() const { return Martix3F(s_->mag_trans_neg()); }
    float MagScale() const { return s_->mag_scale(); }
    QuaternionF AlignQ() const { return QuaternionF(s_->align_q()); }
private:
    const fb::CalibrationData* s_;
};

class SlowUpdateMsgData {
public:
    static constexpr std::size_t SizeOf() { return sizeof(fb::SlowUpdateMsgData); }
    explicit SlowUpdateMsgData(const fb::SlowUpdateMsgData& s) : s_(&s) {}
    float BatteryVoltage() const { return s_->battery_voltage(); }
    float NodeQuality() const { return s_->node_quality(); }
    float RssiHostRxThis() const { return s_->rssi_host_rx_this(); }
    float RssiRxFromHost() const { return s_->rssi_rx_from_host(); }
    Vec3F AccAvg() const { return Vec3F(s_->acc_avg()); }
    Vec3F GyroAvg() const { return Vec3F(s_->gyro_avg()); }
    Vec3F MagAvg() const { return Vec3F(s_->mag_avg()); }
    float MagNormAvg() const { return s_->mag_norm_avg(); }
    float MagScale() const { return s_->mag_scale(); }
    // Nanoseconds since the Unix epoch, host wall clock.
    std::uint64_t UpdateTs() const { return s_->update_ts(); }
private:
    const fb::SlowUpdateMsgData* s_;
};

// One tracker's state, the root of every answer of zelvo_get_state.
class State {
public:
    // Verifies the record that starts at `offset` of `buffer` and places a view on its root.
    static tarvix::Result<State> GetRootAs(SharedBuffer buffer, std::size_t offset = 0);
    // This method is deprecated. Please switch to GetRootAs.
    static tarvix::Result<State> GetRootAsState(SharedBuffer buffer, std::size_t offset = 0) {
        return GetRootAs(std::move(buffer), offset);
    }

    std::uint8_t NodeId() const { return t_->node_id(); }
    std::uint32_t AccessCode() const { return t_->access_code(); }
    std::optional<Vec4U8> Freq() const;
    std::optional<Vec16U8> ChipId() const;
    float RssiHostRxThis() const { return t_->rssi_host_rx_this(); }
    float RssiRxFromHost() const { return t_->rssi_rx_from_host(); }
    std::uint32_t CurrentCounter() const { return t_->current_counter(); }
    std::optional<Vec3F> HostVel() const;
    std::uint32_t VelStaticCounter() const { return t_->vel_static_counter(); }
    std::optional<zelvo_fb::CalibrationData> CalibrationData() const;
    // Element j: no object when the vector is absent; an error when j >= FrameDataListLength().
    tarvix::Result<std::optional<FrameData>> FrameDataList(std::size_t j) const;
    std::size_t FrameDataListLength() const;
    bool FrameDataListIsNone() const { return t_->frame_data_list() == nullptr; }
    float BatteryVoltage() const { return t_->battery_voltage(); }
    bool FlashError() const { return t_->flash_error(); }
    std::optional<Vec3U8> Rgb() const;
    std::int8_t HardwareCheck() const { return t_->hardware_check(); }
    std::uint8_t MergeStatus() const { return t_->merge_status(); }
    std::uint8_t PowerLevel() const { return t_->power_level(); }
    bool UseLegacyAhrs() const { return t_->use_legacy_ahrs(); }
    std::uint8_t MagStrictValue() const { return t_->mag_strict_value(); }

    const SharedBuffer& buffer() const { return buffer_; }
    // Position of the table in the buffer.
    std::size_t position() const;

private:
    friend class States;
    State(SharedBuffer buffer, const fb::State* table) : buffer_(std::move(buffer)), t_(table) {}
    SharedBuffer buffer_;
    const fb::State* t_;
};

// A list of tracker states in one buffer.
class States {
public:
    static tarvix::Result<States> GetRootAs(SharedBuffer buffer, std::size_t offset = 0);
    // This method is deprecated. Please switch to GetRootAs.
    static tarvix::Result<States> GetRootAsStates(SharedBuffer buffer, std::size_t offset = 0) {
        return GetRootAs(std::move(buffer), offset);
    }
    tarvix::Result<std::optional<State>> Data(std::size_t j) const;
    std::size_t DataLength() const;
    bool DataIsNone() const { return t_->data() == nullptr; }
    std::size_t position() const;

private:
    States(SharedBuffer buffer, const fb::States* table) : buffer_(std::move(buffer)), t_(table) {}
    SharedBuffer buffer_;
    const fb::States* t_;
};

// The root of every answer of zelvo_get_slow_update_msg.
class SlowUpdateMsg {
public:
    static tarvix::Result<SlowUpdateMsg> GetRootAs(SharedBuffer buffer, std::size_t offset = 0);
    // This method is deprecated. Please switch to GetRootAs.
    static tarvix::Result<SlowUpdateMsg> GetRootAsSlowUpdateMsg(SharedBuffer buffer, std::size_t offset = 0) {
        return GetRootAs(std::move(buffer), offset);
    }
    std::optional<SlowUpdateMsgData> Data() const;
    std::size_t position() const;

private:
    SlowUpdateMsg(SharedBuffer buffer, const fb::SlowUpdateMsg* table) : buffer_(std::move(buffer)), t_(table) {}
    SharedBuffer buffer_;
    const fb::SlowUpdateMsg* t_;
};

// The root of every answer of zelvo_get_euler.
class EulerMsg {
public:
    static tarvix::Result<EulerMsg> GetRootAs(SharedBuffer buffer, std::size_t offset = 0);
    // This method is deprecated. Please switch to GetRootAs.
    static tarvix::Result<EulerMsg> GetRootAsEulerMsg(SharedBuffer buffer, std::size_t offset = 0) {
        return GetRootAs(std::move(buffer), offset);
    }
    std::optional<zelvo_fb::Euler> Data() const;
    std::size_t position() const;

private:
    EulerMsg(SharedBuffer buffer, const fb::EulerMsg* table) : buffer_(std::move(buffer)), t_(table) {}
    SharedBuffer buffer_;
    const fb::EulerMsg* t_;
};

// Lowercase hexadecimal text of a chip id, X0 first: 32 characters.
std::string chip_id_text(const std::array<std::uint8_t, 16>& chip_id);

}  // namespace zelvo_fb
