// Writing engine records: the counterpart of the views in zelvo_fb.h.
//
// `Builder` wraps the FlatBuffers builder and refuses what the record layout
// forbids: a table or vector opened while one is open, a value recorded or a
// table closed with no table open, a struct slot whose struct is not the item
// written last, an integer outside its field's range, finishing while a table
// or vector is open. The first refusal is kept (later operations do nothing)
// and `Finish` reports it; a refused operation has no effect of its own.
//
// The operations follow the table's module: `StateStart`, `StateAddNodeId`,
// ..., `StateEnd`, with the short forms `Start`, `AddNodeId`, ... in the
// namespace of the table (`zelvo_fb::state::Start`). A struct is written by
// `Create<Struct>` with one value per scalar member in memory order; it
// returns the struct's offset, which the matching add records at once.
//
// One builder belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "formats/result.h"
#include "formats/zelvo_fb/zelvo_fb.h"

namespace zelvo_fb {

using UOffset = flatbuffers::uoffset_t;

class Builder {
public:
    explicit Builder(std::size_t initial_size = 1024) : fbb_(initial_size) {}

    // Write scalar slots even when they equal their default.
    void ForceDefaults(bool force) { fbb_.ForceDefaults(force); force_defaults_ = force; }
    // Offset of the item written last (bytes from the buffer's end).
    UOffset Offset() const { return fbb_.GetSize(); }
    const std::optional<tarvix::Error>& refusal() const { return refusal_; }

    void StartObject(int slot_count);
    UOffset EndObject();
    // Integer slots: `value` outside [lo, hi] of the field type is refused.
    void PrependIntSlot(int slot, std::int64_t value, std::int64_t lo, std::int64_t hi, int width_bytes, bool is_signed);
    void PrependBoolSlot(int slot, bool value);
    void PrependFloat32Slot(int slot, float value);
    void PrependStructSlot(int slot, UOffset offset);
    void PrependUOffsetTRelativeSlot(int slot, UOffset offset);

    // Opens a vector of `count` elements of `element_size` bytes aligned to `alignment`.
    UOffset StartVector(std::size_t element_size, std::size_t count, std::size_t alignment);
    UOffset EndVector();
    void PrependUOffsetTRelative(UOffset offset);

    // Writes a struct value in place (alignment and zero pad bytes included).
    template <typename T>
    UOffset WriteStruct(const T& value) {
        if (refusal_) return 0;
        fbb_.Align(alignof(T));
        fbb_.PushBytes(reinterpret_cast<const std::uint8_t*>(&value), sizeof(T));
        return fbb_.GetSize();
    }

    // Completes the buffer with `root` as its root table (no identifier, no size prefix).
    tarvix::Result<RecordBuffer> Finish(UOffset root);
    tarvix::Result<SharedBuffer> FinishShared(UOffset root);

private:
    enum class Open { nothing, table, vector };
    void refuse(tarvix::Error error);
    bool table_open_for(int slot, bool writes);

    flatbuffers::FlatBufferBuilder fbb_;
    std::optional<tarvix::Error> refusal_;
    Open open_ = Open::nothing;
    UOffset table_start_ = 0;
    int slot_count_ = 0;
    std::size_t vector_count_ = 0;
    bool force_defaults_ = false;
};

// ---- structs ----
UOffset CreateVec3F(Builder& builder, float x, float y, float z);
UOffset CreateVec3U8(Builder& builder, std::uint8_t x, std::uint8_t y, std::uint8_t z);
UOffset CreateVec4U8(Builder& builder, std::uint8_t x0, std::uint8_t x1, std::uint8_t x2, std::uint8_t x3);
UOffset CreateVec16U8(Builder& builder, std::uint8_t x0, std::uint8_t x1, std::uint8_t x2, std::uint8_t x3,
                      std::uint8_t x4, std::uint8_t x5, std::uint8_t x6, std::uint8_t x7, std::uint8_t x8,
                      std::uint8_t x9, std::uint8_t x10, std::uint8_t x11, std::uint8_t x12, std::uint8_t x13,
                      std::uint8_t x14, std::uint8_t x15);
UOffset CreateQuaternionF(Builder& builder, float x, float y, float z, float w);
UOffset CreateEuler(Builder& builder, float roll, float pitch, float yaw);
UOffset CreateMartix3F(Builder& builder, float row0_x, float row0_y, float row0_z, float row1_x, float row1_y,
                       float row1_z, float row2_x, float row2_y, float row2_z);
UOffset CreateSensorData(Builder& builder, float acc_x, float acc_y, float acc_z, float mag_x, float mag_y,
                         float mag_z, float quaternion_x, float quaternion_y, float quaternion_z,
                         float quaternion_w, float gyro_x, float gyro_y, float gyro_z, std::uint8_t sendCount);
UOffset CreateSlowUpdateMsgData(Builder& builder, float batteryVoltage, float nodeQuality, float rssiHostRxThis,
                                float rssiRxFromHost, float accAvg_x, float accAvg_y, float accAvg_z,
                                float gyroAvg_x, float gyroAvg_y, float gyroAvg_z, float magAvg_x, float magAvg_y,
                                float magAvg_z, float magNormAvg, float magScale, std::uint64_t updateTs);
UOffset CreateFrameData(Builder& builder, bool errorFrame, float sensorData_acc_x, float sensorData_acc_y,
                        float sensorData_acc_z, float sensorData_mag_x, float sensorData_mag_y,
                        float sensorData_mag_z, float sensorData_quaternion_x, float sensorData_quaternion_y,
                        float sensorData_quaternion_z, float sensorData_quaternion_w, float sensorData_gyro_x,
                        float sensorData_gyro_y, float sensorData_gyro_z, std::uint8_t sensorData_sendCount,
                        float acc_x, float acc_y, float acc_z, float mag_x, float mag_y, float mag_z, float magNorm,
                        float alignedQ_x, float alignedQ_y, float alignedQ_z, float alignedQ_w, float euler_x,
                        float euler_y, float euler_z, float earthAcc_x, float earthAcc_y, float earthAcc_z,
                        float gyro_x, float gyro_y, float gyro_z, std::uint32_t counter, std::uint64_t updateTs);
// 68 floats in memory order: three offsets, six matrices (acc pos/neg, gyro
// pos/neg, mag pos/neg, each row by row), magScale, alignQ x, y, z, w.
UOffset CreateCalibrationData(Builder& builder, const float (&values)[68]);

// ---- table State (20 slots, slot 15 reserved) ----
void StateStart(Builder& builder);
void StateAddNodeId(Builder& builder, std::int64_t nodeId);
void StateAddAccessCode(Builder& builder, std::int64_t accessCode);
void StateAddFreq(Builder& builder, UOffset freq);
void StateAddChipId(Builder& builder, UOffset chipId);
void StateAddRssiHostRxThis(Builder& builder, float rssiHostRxThis);
void StateAddRssiRxFromHost(Builder& builder, float rssiRxFromHost);
void StateAddCurrentCounter(Builder& builder, std::int64_t currentCounter);
void StateAddHostVel(Builder& builder, UOffset hostVel);
void StateAddVelStaticCounter(Builder& builder, std::int64_t velStaticCounter);
void StateAddCalibrationData(Builder& builder, UOffset calibrationData);
void StateAddFrameDataList(Builder& builder, UOffset frameDataList);
UOffset StateStartFrameDataListVector(Builder& builder, std::size_t numElems);
void StateAddBatteryVoltage(Builder& builder, float batteryVoltage);
void StateAddFlashError(Builder& builder, bool flashError);
void StateAddRgb(Builder& builder, UOffset rgb);
void StateAddHardwareCheck(Builder& builder, std::int64_t hardwareCheck);
void StateAddMergeStatus(Builder& builder, std::int64_t mergeStatus);
void StateAddPowerLevel(Builder& builder, std::int64_t powerLevel);
void StateAddUseLegacyAhrs(Builder& builder, bool useLegacyAhrs);
void StateAddMagStrictValue(Builder& builder, std::int64_t magStrictValue);
UOffset StateEnd(Builder& builder);

// ---- table States ----
void StatesStart(Builder& builder);
void StatesAddData(Builder& builder, UOffset data);
UOffset StatesStartDataVector(Builder& builder, std::size_t numElems);
UOffset StatesEnd(Builder& builder);

// ---- table SlowUpdateMsg ----
void SlowUpdateMsgStart(Builder& builder);
void SlowUpdateMsgAddData(Builder& builder, UOffset data);
UOffset SlowUpdateMsgEnd(Builder& builder);

// ---- table EulerMsg ----
void EulerMsgStart(Builder& builder);
void EulerMsgAddData(Builder& builder, UOffset data);
UOffset EulerMsgEnd(Builder& builder);

// Short forms, one namespace per table module.
namespace state {
inline void Start(Builder& b) { StateStart(b); }
inline void AddNodeId(Builder& b, std::int64_t v) { StateAddNodeId(b, v); }
inline void AddAccessCode(Builder& b, std::int64_t v) { StateAddAccessCode(b, v); }
inline void AddFreq(Builder& b, UOffset v) { StateAddFreq(b, v); }
inline void AddChipId(Builder& b, UOffset v) { StateAddChipId(b, v); }
inline void AddRssiHostRxThis(Builder& b, float v) { StateAddRssiHostRxThis(b, v); }
inline void AddRssiRxFromHost(Builder& b, float v) { StateAddRssiRxFromHost(b, v); }
inline void AddCurrentCounter(Builder& b, std::int64_t v) { StateAddCurrentCounter(b, v); }
inline void AddHostVel(Builder& b, UOffset v) { StateAddHostVel(b, v); }
inline void AddVelStaticCounter(Builder& b, std::int64_t v) { StateAddVelStaticCounter(b, v); }
inline void AddCalibrationData(Builder& b, UOffset v) { StateAddCalibrationData(b, v); }
inline void AddFrameDataList(Builder& b, UOffset v) { StateAddFrameDataList(b, v); }
inline UOffset StartFrameDataListVector(Builder& b, std::size_t n) { return StateStartFrameDataListVector(b, n); }
inline void AddBatteryVoltage(Builder& b, float v) { StateAddBatteryVoltage(b, v); }
inline void AddFlashError(Builder& b, bool v) { StateAddFlashError(b, v); }
inline void AddRgb(Builder& b, UOffset v) { StateAddRgb(b, v); }
inline void AddHardwareCheck(Builder& b, std::int64_t v) { StateAddHardwareCheck(b, v); }
inline void AddMergeStatus(Builder& b, std::int64_t v) { StateAddMergeStatus(b, v); }
inline void AddPowerLevel(Builder& b, std::int64_t v) { StateAddPowerLevel(b, v); }
inline void AddUseLegacyAhrs(Builder& b, bool v) { StateAddUseLegacyAhrs(b, v); }
inline void AddMagStrictValue(Builder& b, std::int64_t v) { StateAddMagStrictValue(b, v); }
inline UOffset End(Builder& b) { return StateEnd(b); }
}  // namespace state

namespace states {
inline void Start(Builder& b) { StatesStart(b); }
inline void AddData(Builder& b, UOffset v) { StatesAddData(b, v); }
inline UOffset StartDataVector(Builder& b, std::size_t n) { return StatesStartDataVector(b, n); }
inline UOffset End(Builder& b) { return StatesEnd(b); }
}  // namespace states

namespace slow_update_msg {
inline void Start(Builder& b) { SlowUpdateMsgStart(b); }
inline void AddData(Builder& b, UOffset v) { SlowUpdateMsgAddData(b, v); }
inline UOffset End(Builder& b) { return SlowUpdateMsgEnd(b); }
}  // namespace slow_update_msg

namespace euler_msg {
inline void Start(Builder& b) { EulerMsgStart(b); }
inline void AddData(Builder& b, UOffset v) { EulerMsgAddData(b, v); }
inline UOffset End(Builder& b) { return EulerMsgEnd(b); }
}  // namespace euler_msg

}  // namespace zelvo_fb
