/*
 * Writes FlatBuffers tables, vectors and structs through a wrapper that keeps the first misuse and
 * turns later table and vector calls into no-ops. Callers therefore need not check each step, as
 * the finishing call reports the error. One table or vector is open at a time: vectors and child
 * tables are completed first and the parent then stores their offsets, while structs are written
 * inside the open table or vector that holds them. Offsets count back from the end of the buffer,
 * and 0 stands for nothing.
 */
#include "formats/zelvo_fb/builders.h"

#include <limits>

namespace zelvo_fb {
namespace {

using tarvix::ErrorKind;
using tarvix::fail;

// A vtable opens with two 16-bit sizes, its own and the table's, so slot 0 sits at byte 4 and slot
// 19 at byte 42.
flatbuffers::voffset_t vtable_offset(int slot) { return static_cast<flatbuffers::voffset_t>(4 + 2 * slot); }

constexpr int kStateSlots = 20;
// Upper bounds of the unsigned slots, held in 64 bits so that a negative or too large value can be
// compared before it is narrowed.
constexpr std::int64_t kU8 = std::numeric_limits<std::uint8_t>::max();
constexpr std::int64_t kU32 = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// The first error is kept, since later ones may be mere consequences of it.
void Builder::refuse(tarvix::Error error) {
    if (!refusal_) refusal_ = std::move(error);
}

// Decides whether a slot write goes ahead. A value that is not to be written returns false before
// the table and slot checks and without a refusal, because a FlatBuffers reader supplies the
// default for an absent slot.
bool Builder::table_open_for(int slot, bool writes) {
    if (refusal_) return false;
    if (!writes) return false;
    if (open_ != Open::table) {
        refuse(fail(ErrorKind::invalid_argument, "builder: slot {} recorded while no table is open", slot));
        return false;
    }
    if (slot < 0 || slot >= slot_count_) {
        refuse(fail(ErrorKind::out_of_range, "builder: slot {} outside the table's {} slots", slot, slot_count_));
        return false;
    }
    return true;
}

// FlatBuffers cannot build a table inside another unfinished object, so whatever the table points
// to has to be finished before this call. The slot count kept here bounds the slot checks until
// the next table opens.
void Builder::StartObject(int slot_count) {
    if (refusal_) return;
    if (open_ != Open::nothing) return refuse(fail(ErrorKind::invalid_argument, "builder: table opened while a table or vector is open"));
    table_start_ = fbb_.StartTable();
    slot_count_ = slot_count;
    open_ = Open::table;
}

// The offset returned is what a parent or Finish needs to refer to this table; after a refusal it
// is 0.
UOffset Builder::EndObject() {
    if (refusal_) return 0;
    if (open_ != Open::table) {
        refuse(fail(ErrorKind::invalid_argument, "builder: table closed while no table is open"));
        return 0;
    }
    open_ = Open::nothing;
    return fbb_.EndTable(table_start_);
}

void Builder::PrependIntSlot(int slot, std::int64_t value, std::int64_t lo, std::int64_t hi, int width_bytes,
                             bool is_signed) {
    if (refusal_) return;
    // The range is checked before the cast, so 300 for a slot limited to 255 is refused rather
    // than stored as 44.
    if (value < lo || value > hi)
        return refuse(fail(ErrorKind::out_of_range, "builder: value {} outside [{}, {}] for slot {}", value, lo, hi, slot));
    // Zero is the default of these slots and is left out unless defaults are forced.
    if (!table_open_for(slot, value != 0 || force_defaults_)) return;
    const auto field = vtable_offset(slot);
    switch (width_bytes) {
    case 1:
        if (is_signed) fbb_.AddElement<std::int8_t>(field, static_cast<std::int8_t>(value), 0);
        else fbb_.AddElement<std::uint8_t>(field, static_cast<std::uint8_t>(value), 0);
        break;
    // Every width other than 1 is stored as four unsigned bytes; is_signed counts only for one
    // byte.
    default:
        fbb_.AddElement<std::uint32_t>(field, static_cast<std::uint32_t>(value), 0);
        break;
    }
}

// Stored as one byte; false is the default and takes no space unless defaults are forced.
void Builder::PrependBoolSlot(int slot, bool value) {
    if (!table_open_for(slot, value || force_defaults_)) return;
    fbb_.AddElement<std::uint8_t>(vtable_offset(slot), value ? 1 : 0, 0);
}

// NaN compares unequal to 0.0, so it counts as a value to write.
void Builder::PrependFloat32Slot(int slot, float value) {
    // -0.0 equals the default 0.0 and is not written either.
    if (!table_open_for(slot, value != 0.0f || force_defaults_)) return;
    fbb_.AddElement<float>(vtable_offset(slot), value, 0.0f);
}

// A struct lives inside its table rather than behind a stored offset. Callers write it while the
// table is open and record it at once, because the check below accepts only an offset equal to the
// buffer's current size.
void Builder::PrependStructSlot(int slot, UOffset offset) {
    if (!table_open_for(slot, offset != 0)) return;
    if (offset != fbb_.GetSize())
        return refuse(fail(ErrorKind::invalid_argument,
                           "builder: struct for slot {} is not the item written last", slot));
    fbb_.AddStructOffset(vtable_offset(slot), offset);
}

// Links a finished vector or table. FlatBuffers stores the distance from the slot to its target,
// so the target must already be in the buffer; offset 0 leaves the slot absent.
void Builder::PrependUOffsetTRelativeSlot(int slot, UOffset offset) {
    if (!table_open_for(slot, offset != 0)) return;
    if (offset > fbb_.GetSize())
        return refuse(fail(ErrorKind::out_of_range, "builder: offset {} for slot {} is past the buffer", offset, slot));
    fbb_.AddOffset(vtable_offset(slot), flatbuffers::Offset<void>(offset));
}

UOffset Builder::StartVector(std::size_t element_size, std::size_t count, std::size_t alignment) {
    if (refusal_) return 0;
    if (open_ != Open::nothing) {
        refuse(fail(ErrorKind::invalid_argument, "builder: vector opened while a table or vector is open"));
        return 0;
    }
    // The zero test comes first because the remainder would divide by it. The element size must be
    // a multiple of the alignment, or the conversion to units below would not be exact.
    if (alignment == 0 || element_size % alignment != 0 || count > (std::size_t{1} << 24)) {
        refuse(fail(ErrorKind::invalid_argument, "builder: vector of {} elements of {} bytes aligned to {}", count,
                    element_size, alignment));
        return 0;
    }
    // The FlatBuffers builder takes the size in units of the alignment.
    fbb_.StartVector(count * element_size / alignment, alignment);
    // The size above is in units, so the element count is kept for the vector's length: 2 elements
    // of 24 bytes aligned to 8 are 6 units but a length of 2.
    vector_count_ = count;
    open_ = Open::vector;
    return fbb_.GetSize();
}

// The length written is the count given to StartVector, so exactly that many elements have to go
// in between. The buffer grows towards its front, so the element written last becomes element 0.
UOffset Builder::EndVector() {
    if (refusal_) return 0;
    if (open_ != Open::vector) {
        refuse(fail(ErrorKind::invalid_argument, "builder: vector closed while no vector is open"));
        return 0;
    }
    open_ = Open::nothing;
    return fbb_.EndVector(vector_count_);
}

// Adds one element to a vector of offsets. An element cannot be absent as a table slot can, so 0
// is refused here.
void Builder::PrependUOffsetTRelative(UOffset offset) {
    if (refusal_) return;
    if (offset == 0 || offset > fbb_.GetSize())
        return refuse(fail(ErrorKind::out_of_range, "builder: offset {} does not name a finished item", offset));
    fbb_.PushElement(flatbuffers::Offset<void>(offset));
}

// These checks do not replace an earlier refusal, so a root of 0 that came from a failed step
// still reports that step's error.
tarvix::Result<RecordBuffer> Builder::Finish(UOffset root) {
    if (!refusal_ && open_ != Open::nothing) refuse(fail(ErrorKind::invalid_argument, "builder: finished while a table or vector is open"));
    if (!refusal_ && (root == 0 || root > fbb_.GetSize()))
        refuse(fail(ErrorKind::invalid_argument, "builder: root offset {} does not name a table", root));
    if (refusal_) return *refusal_;
    // FlatBuffers gives out the buffer pointer only for a finished buffer, so this comes before
    // the read.
    fbb_.Finish(flatbuffers::Offset<void>(root));
    const std::uint8_t* bytes = fbb_.GetBufferPointer();
    return RecordBuffer(bytes, bytes + fbb_.GetSize());
}

// A refusal passes through as the error, and no shared buffer is made.
tarvix::Result<SharedBuffer> Builder::FinishShared(UOffset root) {
    TARVIX_TRY(RecordBuffer bytes, Finish(root));
    return SharedBuffer(std::make_shared<const RecordBuffer>(std::move(bytes)));
}

// ---- structs ----

UOffset CreateVec3F(Builder& b, float x, float y, float z) { return b.WriteStruct(fb::Vec3F(x, y, z)); }

// Within a table, the offset returned has to go to its slot before anything else is written.
UOffset CreateVec3U8(Builder& b, std::uint8_t x, std::uint8_t y, std::uint8_t z) {
    return b.WriteStruct(fb::Vec3U8(x, y, z));
}

UOffset CreateVec4U8(Builder& b, std::uint8_t x0, std::uint8_t x1, std::uint8_t x2, std::uint8_t x3) {
    return b.WriteStruct(fb::Vec4U8(x0, x1, x2, x3));
}

// All sixteen arguments share one type, so a swapped pair would compile without complaint.
UOffset CreateVec16U8(Builder& b, std::uint8_t x0, std::uint8_t x1, std::uint8_t x2, std::uint8_t x3,
                      std::uint8_t x4, std::uint8_t x5, std::uint8_t x6, std::uint8_t x7, std::uint8_t x8,
                      std::uint8_t x9, std::uint8_t x10, std::uint8_t x11, std::uint8_t x12, std::uint8_t x13,
                      std::uint8_t x14, std::uint8_t x15) {
    return b.WriteStruct(fb::Vec16U8(x0, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, x13, x14, x15));
}

UOffset CreateQuaternionF(Builder& b, float x, float y, float z, float w) {
    return b.WriteStruct(fb::QuaternionF(x, y, z, w));
}

UOffset CreateEuler(Builder& b, float roll, float pitch, float yaw) { return b.WriteStruct(fb::Euler(roll, pitch, yaw)); }

// The arguments run row by row: the fourth value is the first of the second row.
UOffset CreateMartix3F(Builder& b, float row0_x, float row0_y, float row0_z, float row1_x, float row1_y,
                       float row1_z, float row2_x, float row2_y, float row2_z) {
    return b.WriteStruct(fb::Martix3F(fb::Vec3F(row0_x, row0_y, row0_z), fb::Vec3F(row1_x, row1_y, row1_z),
                                      fb::Vec3F(row2_x, row2_y, row2_z)));
}

// Here mag comes before gyro, while the averages of CreateSlowUpdateMsgData run acc, gyro, mag.
// All are floats, so the compiler would not catch a mix-up.
UOffset CreateSensorData(Builder& b, float acc_x, float acc_y, float acc_z, float mag_x, float mag_y, float mag_z,
                         float quaternion_x, float quaternion_y, float quaternion_z, float quaternion_w,
                         float gyro_x, float gyro_y, float gyro_z, std::uint8_t sendCount) {
    return b.WriteStruct(fb::SensorData(fb::Vec3F(acc_x, acc_y, acc_z), fb::Vec3F(mag_x, mag_y, mag_z),
                                        fb::QuaternionF(quaternion_x, quaternion_y, quaternion_z, quaternion_w),
                                        fb::Vec3F(gyro_x, gyro_y, gyro_z), sendCount));
}

UOffset CreateSlowUpdateMsgData(Builder& b, float batteryVoltage, float nodeQuality, float rssiHostRxThis,
                                float rssiRxFromHost, float accAvg_x, float accAvg_y, float accAvg_z,
                                float gyroAvg_x, float gyroAvg_y, float gyroAvg_z, float magAvg_x, float magAvg_y,
                                float magAvg_z, float magNormAvg, float magScale, std::uint64_t updateTs) {
    return b.WriteStruct(fb::SlowUpdateMsgData(batteryVoltage, nodeQuality, rssiHostRxThis, rssiRxFromHost,
                                               fb::Vec3F(accAvg_x, accAvg_y, accAvg_z),
                                               fb::Vec3F(gyroAvg_x, gyroAvg_y, gyroAvg_z),
                                               fb::Vec3F(magAvg_x, magAvg_y, magAvg_z), magNormAvg, magScale,
                                               updateTs));
}

// The nested sensor struct has its own acc, mag and gyro, separate from the frame's values of the
// same names. The euler values go into a Vec3F as x, y, z and not into an Euler.
UOffset CreateFrameData(Builder& b, bool errorFrame, float sensorData_acc_x, float sensorData_acc_y,
                        float sensorData_acc_z, float sensorData_mag_x, float sensorData_mag_y,
                        float sensorData_mag_z, float sensorData_quaternion_x, float sensorData_quaternion_y,
                        float sensorData_quaternion_z, float sensorData_quaternion_w, float sensorData_gyro_x,
                        float sensorData_gyro_y, float sensorData_gyro_z, std::uint8_t sensorData_sendCount,
                        float acc_x, float acc_y, float acc_z, float mag_x, float mag_y, float mag_z, float magNorm,
                        float alignedQ_x, float alignedQ_y, float alignedQ_z, float alignedQ_w, float euler_x,
                        float euler_y, float euler_z, float earthAcc_x, float earthAcc_y, float earthAcc_z,
                        float gyro_x, float gyro_y, float gyro_z, std::uint32_t counter, std::uint64_t updateTs) {
    const fb::SensorData sensor(fb::Vec3F(sensorData_acc_x, sensorData_acc_y, sensorData_acc_z),
                                fb::Vec3F(sensorData_mag_x, sensorData_mag_y, sensorData_mag_z),
                                fb::QuaternionF(sensorData_quaternion_x, sensorData_quaternion_y,
                                                sensorData_quaternion_z, sensorData_quaternion_w),
                                fb::Vec3F(sensorData_gyro_x, sensorData_gyro_y, sensorData_gyro_z),
                                sensorData_sendCount);
    return b.WriteStruct(fb::FrameData(errorFrame, sensor, fb::Vec3F(acc_x, acc_y, acc_z),
                                       fb::Vec3F(mag_x, mag_y, mag_z), magNorm,
                                       fb::QuaternionF(alignedQ_x, alignedQ_y, alignedQ_z, alignedQ_w),
                                       fb::Vec3F(euler_x, euler_y, euler_z),
                                       fb::Vec3F(earthAcc_x, earthAcc_y, earthAcc_z),
                                       fb::Vec3F(gyro_x, gyro_y, gyro_z), counter, updateTs));
}

// Unpacks 68 floats by position: three vectors (0 to 8), six matrices (9 to 62), one scalar (63)
// and a quaternion (64 to 67). The array reference fixes the length, so an array of another size
// does not compile.
UOffset CreateCalibrationData(Builder& b, const float (&v)[68]) {
    const auto vec = [&](int at) { return fb::Vec3F(v[at], v[at + 1], v[at + 2]); };
    // mat(9) takes its rows from 9, 12 and 15, so the next matrix begins at 18.
    const auto mat = [&](int at) { return fb::Martix3F(vec(at), vec(at + 3), vec(at + 6)); };
    return b.WriteStruct(fb::CalibrationData(vec(0), vec(3), vec(6), mat(9), mat(18), mat(27), mat(36), mat(45),
                                             mat(54), v[63], fb::QuaternionF(v[64], v[65], v[66], v[67])));
}

// ---- State ----

void StateStart(Builder& b) { b.StartObject(kStateSlots); }
// The slot numbers are the stored layout: readers find a field by its slot, so a renumbered one
// would be read as another field.
void StateAddNodeId(Builder& b, std::int64_t v) { b.PrependIntSlot(0, v, 0, kU8, 1, false); }
void StateAddAccessCode(Builder& b, std::int64_t v) { b.PrependIntSlot(1, v, 0, kU32, 4, false); }
void StateAddFreq(Builder& b, UOffset v) { b.PrependStructSlot(2, v); }
void StateAddChipId(Builder& b, UOffset v) { b.PrependStructSlot(3, v); }
void StateAddRssiHostRxThis(Builder& b, float v) { b.PrependFloat32Slot(4, v); }
void StateAddRssiRxFromHost(Builder& b, float v) { b.PrependFloat32Slot(5, v); }
void StateAddCurrentCounter(Builder& b, std::int64_t v) { b.PrependIntSlot(6, v, 0, kU32, 4, false); }
void StateAddHostVel(Builder& b, UOffset v) { b.PrependStructSlot(7, v); }
void StateAddVelStaticCounter(Builder& b, std::int64_t v) { b.PrependIntSlot(8, v, 0, kU32, 4, false); }
void StateAddCalibrationData(Builder& b, UOffset v) { b.PrependStructSlot(9, v); }
void StateAddFrameDataList(Builder& b, UOffset v) { b.PrependUOffsetTRelativeSlot(10, v); }
// Aligned to 8 bytes for the 64-bit updateTs in each frame. The vector is opened, filled and
// closed before StateStart, since StartVector refuses while a table is open.
UOffset StateStartFrameDataListVector(Builder& b, std::size_t n) { return b.StartVector(sizeof(fb::FrameData), n, 8); }
void StateAddBatteryVoltage(Builder& b, float v) { b.PrependFloat32Slot(11, v); }
void StateAddFlashError(Builder& b, bool v) { b.PrependBoolSlot(12, v); }
void StateAddRgb(Builder& b, UOffset v) { b.PrependStructSlot(13, v); }
// The one signed integer slot of this table: -1 is accepted and stored as the byte FF.
void StateAddHardwareCheck(Builder& b, std::int64_t v) { b.PrependIntSlot(14, v, -128, 127, 1, true); }
// The numbering passes over slot 15, which still counts among the table's 20 slots.
void StateAddMergeStatus(Builder& b, std::int64_t v) { b.PrependIntSlot(16, v, 0, kU8, 1, false); }
void StateAddPowerLevel(Builder& b, std::int64_t v) { b.PrependIntSlot(17, v, 0, kU8, 1, false); }
void StateAddUseLegacyAhrs(Builder& b, bool v) { b.PrependBoolSlot(18, v); }
void StateAddMagStrictValue(Builder& b, std::int64_t v) { b.PrependIntSlot(19, v, 0, kU8, 1, false); }
UOffset StateEnd(Builder& b) { return b.EndObject(); }

// ---- States, SlowUpdateMsg, EulerMsg ----

void StatesStart(Builder& b) { b.StartObject(1); }
void StatesAddData(Builder& b, UOffset v) { b.PrependUOffsetTRelativeSlot(0, v); }
// The elements are 4-byte offsets of finished State tables, added with PrependUOffsetTRelative.
// The order is therefore the State tables, this vector, then StatesStart.
UOffset StatesStartDataVector(Builder& b, std::size_t n) { return b.StartVector(4, n, 4); }
UOffset StatesEnd(Builder& b) { return b.EndObject(); }

void SlowUpdateMsgStart(Builder& b) { b.StartObject(1); }
// The payload is a struct, so it is created after SlowUpdateMsgStart, the reverse of the order
// States needs for its vector.
void SlowUpdateMsgAddData(Builder& b, UOffset v) { b.PrependStructSlot(0, v); }
UOffset SlowUpdateMsgEnd(Builder& b) { return b.EndObject(); }

void EulerMsgStart(Builder& b) { b.StartObject(1); }
// Takes the struct just written, as SlowUpdateMsgAddData does; the offset of a vector or table
// does not belong here.
void EulerMsgAddData(Builder& b, UOffset v) { b.PrependStructSlot(0, v); }
UOffset EulerMsgEnd(Builder& b) { return b.EndObject(); }

}  // namespace zelvo_fb
