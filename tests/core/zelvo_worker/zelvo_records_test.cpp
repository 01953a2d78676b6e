// The worker's plain records loaded from schema views.
#include <gtest/gtest.h>

#include "core/zelvo_worker/zelvo_records.h"
#include "formats/zelvo_fb/builders.h"

namespace tarvix {
namespace {

using namespace zelvo_fb;

// Builds a State whose frames count up from first_counter. The frame vector is finished before
// StateStart, since a FlatBuffers table cannot be open while another object is built. Without
// with_structs the optional fields are left out altogether, not written as zeros.
SharedBuffer state_with_frames(std::size_t frames, std::uint32_t first_counter, bool with_structs) {
    Builder b(frames * 160 + 1024);
    StateStartFrameDataListVector(b, frames);
    // FlatBuffers fills a vector from the back, so the last frame is created first. The timestamp
    // 2^53 + 1 has no exact double, so a loader that passed it through one would lose the 1.
    for (std::size_t j = frames; j-- > 0;)
        CreateFrameData(b, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(first_counter + j), (1ULL << 53) + 1);
    const UOffset list = b.EndVector();
    StateStart(b);
    StateAddNodeId(b, 2);
    StateAddFrameDataList(b, list);
    if (with_structs) {
        StateAddFreq(b, CreateVec4U8(b, 0, 40, 80, 0));
        StateAddBatteryVoltage(b, 4.1f);
        float cal[68] = {};
        // The matrix starts at index 45 in rows of three: 45 + 2 * 3 + 0 is row 2, X.
        cal[45 + 6] = 2.5f;  // MagTransPos row 2, X
        cal[45 + 2] = 3.5f;  // MagTransPos row 0, Z
        // The last four values are the alignment quaternion with its scalar last; the record holds
        // it first, so the test expects {1.0, 0.25, 0.5, 0.75}.
        cal[64] = 0.25f;
        cal[65] = 0.5f;
        cal[66] = 0.75f;
        cal[67] = 1.0f;
        StateAddCalibrationData(b, CreateCalibrationData(b, cal));
    }
    return b.FinishShared(StateEnd(b)).value();
}

State view(const SharedBuffer& buffer) { return State::GetRootAs(buffer).value(); }

// Of 5000 frames the oldest 1400 go, so the front is counter 1400. Across two loads the limit
// holds for the sum: 4000 frames lose the first 400, 1600 of the first load remain, and index 1600
// is the first frame of the second. A load without frames removes nothing.
TEST(TrackerState, KeepsTheNewest3600Frames) {
    TrackerState one;
    one.load(view(state_with_frames(5000, 0, false)));
    ASSERT_EQ(one.frame_data_list.size(), 3600U);
    EXPECT_EQ(one.frame_data_list.front().counter, 1400U);
    EXPECT_EQ(one.frame_data_list.back().counter, 4999U);
    EXPECT_EQ(one.frame_data_list.back().update_ts, (1ULL << 53) + 1);

    TrackerState two;
    two.load(view(state_with_frames(2000, 0, false)));
    two.load(view(state_with_frames(2000, 10000, false)));
    ASSERT_EQ(two.frame_data_list.size(), 3600U);
    EXPECT_EQ(two.frame_data_list.front().counter, 400U);
    EXPECT_EQ(two.frame_data_list[1600].counter, 10000U);
    two.load(view(state_with_frames(0, 0, false)));
    EXPECT_EQ(two.frame_data_list.size(), 3600U);
}

// The second load has neither structs nor a voltage: the structs keep their earlier values, while
// the absent scalar reads as its default and overwrites the 4.1.
TEST(TrackerState, AbsentStructsLeaveFieldsAbsentScalarsOverwrite) {
    TrackerState record;
    record.load(view(state_with_frames(1, 0, true)));
    EXPECT_EQ(record.freq, (std::array<std::uint8_t, 4>{0, 40, 80, 0}));
    EXPECT_FLOAT_EQ(static_cast<float>(record.battery_voltage), 4.1f);
    EXPECT_EQ(record.calibration_data.mag_trans_pos[2][0], 2.5f);
    EXPECT_EQ(record.calibration_data.mag_trans_pos[0][2], 3.5f);
    EXPECT_EQ(record.calibration_data.align_q, (Quaternion{1.0, 0.25, 0.5, 0.75}));
    record.load(view(state_with_frames(1, 0, false)));
    EXPECT_EQ(record.freq, (std::array<std::uint8_t, 4>{0, 40, 80, 0})) << "no Freq: kept";
    EXPECT_EQ(record.battery_voltage, 0.0) << "no BatteryVoltage: the default";
    EXPECT_EQ(record.calibration_data.mag_trans_pos[2][0], 2.5f);
    EXPECT_EQ(record.rgb, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

// An absent view is no error for load(): the earlier value stays. load_v1() returns a new record
// instead, so without a view it returns none. Fresh quaternions are all zeros, not the identity,
// so they are no valid rotation until loaded.
TEST(Records, NoViewLeavesTheRecordAndQuaternionsStartAtZero) {
    TrackerCalibrationData cal;
    cal.mag_scale = 7.0;
    cal.load(std::nullopt);
    EXPECT_EQ(cal.mag_scale, 7.0);
    EXPECT_FALSE(TrackerCalibrationData::load_v1(std::nullopt));
    EXPECT_EQ(TrackerFrameData().aligned_q, (Quaternion{0, 0, 0, 0}));
    EXPECT_EQ(TrackerSensorData().quaternion, (Quaternion{0, 0, 0, 0}));
    Mat3f m{};
    m[1][1] = 4.0f;
    load_matrix3_f(m, std::nullopt);
    EXPECT_EQ(m[1][1], 4.0f);
}

}  // namespace
}  // namespace tarvix
