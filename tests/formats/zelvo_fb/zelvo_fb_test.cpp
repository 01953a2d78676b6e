// Engine records: every type built with the builders reads back field by
// field, absent fields give their defaults, the builder refuses what the
// layout forbids, and damaged buffers are refused before any read.
#include <cmath>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "formats/zelvo_fb/zelvo_fb_test_util.h"

namespace zelvo_fb {
namespace {

using testing::calibration_values;
using testing::full_state;

// Wraps raw bytes without any check, so a test can hand damaged data straight to GetRootAs.
SharedBuffer share(RecordBuffer bytes) { return std::make_shared<const RecordBuffer>(std::move(bytes)); }

// Opens and closes a State without adding a field, which leaves every slot absent.
SharedBuffer empty_state() {
    Builder b;
    StateStart(b);
    return b.FinishShared(StateEnd(b)).value();
}

// Distance of p from the start of the record; p must point into this same buffer.
std::size_t offset_in(const SharedBuffer& buffer, const void* p) {
    return static_cast<std::size_t>(static_cast<const std::uint8_t*>(p) - buffer->data());
}

// The sizes include padding. SensorData is 13 floats (52 bytes) and a one-byte count, rounded up
// to 56. SlowUpdateMsgData is 15 floats (60 bytes), 4 bytes of padding and an 8-byte stamp, 72 in
// all.
TEST(StructSizes, MatchTheEngineLayout) {
    EXPECT_EQ(Vec3F::SizeOf(), 12U);
    EXPECT_EQ(Vec3U8::SizeOf(), 3U);
    EXPECT_EQ(Vec4U8::SizeOf(), 4U);
    EXPECT_EQ(Vec16U8::SizeOf(), 16U);
    EXPECT_EQ(QuaternionF::SizeOf(), 16U);
    EXPECT_EQ(Euler::SizeOf(), 12U);
    EXPECT_EQ(Martix3F::SizeOf(), 36U);
    EXPECT_EQ(SensorData::SizeOf(), 56U);
    EXPECT_EQ(FrameData::SizeOf(), 152U);
    EXPECT_EQ(CalibrationData::SizeOf(), 272U);
    EXPECT_EQ(SlowUpdateMsgData::SizeOf(), 72U);
}

TEST(State, EveryFieldReadsBack) {
    const SharedBuffer buffer = full_state(7, 3);
    auto view = State::GetRootAs(buffer);
    ASSERT_TRUE(view) << view.error().describe();
    const State& s = *view;
    EXPECT_EQ(s.NodeId(), 7);
    // The largest 32-bit value shows that the field is read as unsigned.
    EXPECT_EQ(s.AccessCode(), 4294967295U);
    ASSERT_TRUE(s.Freq());
    EXPECT_EQ((std::array{s.Freq()->X0(), s.Freq()->X1(), s.Freq()->X2(), s.Freq()->X3()}),
              (std::array<std::uint8_t, 4>{27, 30, 76, 27}));
    ASSERT_TRUE(s.ChipId());
    EXPECT_EQ(s.ChipId()->X0(), 0);
    EXPECT_EQ(s.ChipId()->X7(), 7);
    EXPECT_EQ(s.ChipId()->X15(), 255);
    EXPECT_FLOAT_EQ(s.RssiHostRxThis(), -55.5f);
    EXPECT_FLOAT_EQ(s.RssiRxFromHost(), -60.25f);
    EXPECT_EQ(s.CurrentCounter(), 123456U);
    ASSERT_TRUE(s.HostVel());
    EXPECT_FLOAT_EQ(s.HostVel()->Y(), -1.5f);
    EXPECT_EQ(s.VelStaticCounter(), 42U);
    EXPECT_FLOAT_EQ(s.BatteryVoltage(), 3.95f);
    EXPECT_TRUE(s.FlashError());
    ASSERT_TRUE(s.Rgb());
    EXPECT_EQ(s.Rgb()->X(), 255);
    EXPECT_EQ(s.Rgb()->Z(), 128);
    // This byte is signed while PowerLevel is unsigned: -1 and 255 share the same bits, so a
    // mix-up of the two types would show here.
    EXPECT_EQ(s.HardwareCheck(), -1);
    EXPECT_EQ(s.MergeStatus(), 2);
    EXPECT_EQ(s.PowerLevel(), 255);
    EXPECT_TRUE(s.UseLegacyAhrs());
    EXPECT_EQ(s.MagStrictValue(), 39);

    const auto cal = s.CalibrationData();
    ASSERT_TRUE(cal);
    // Value k is k + 0.5, so each check proves which of the 68 floats a getter reads. Indices 0 to
    // 8 are three vectors, 9 to 62 six 3x3 matrices stored row by row, 63 the magnetic scale and
    // 64 to 67 the quaternion. Row 1, Y of the matrix starting at 18 is thus 18 + 3 + 1 = 22,
    // written as 18 + 4.
    const auto& v = calibration_values();
    EXPECT_FLOAT_EQ(cal->AccOffset().X(), v[0]);
    EXPECT_FLOAT_EQ(cal->MagOffset().Z(), v[8]);
    EXPECT_FLOAT_EQ(cal->AccTransPos().Row0().X(), v[9]);
    EXPECT_FLOAT_EQ(cal->AccTransNeg().Row1().Y(), v[18 + 4]);
    EXPECT_FLOAT_EQ(cal->MagTransPos().Row0().X(), v[45]);
    EXPECT_FLOAT_EQ(cal->MagTransNeg().Row2().Z(), v[62]);
    EXPECT_FLOAT_EQ(cal->MagScale(), v[63]);
    EXPECT_FLOAT_EQ(cal->AlignQ().X(), v[64]);
    EXPECT_FLOAT_EQ(cal->AlignQ().W(), v[67]);

    EXPECT_FALSE(s.FrameDataListIsNone());
    ASSERT_EQ(s.FrameDataListLength(), 3U);
    for (std::size_t j = 0; j < 3; ++j) {
        // Two layers: value() unwraps the result, which fails for a bad index, and the next line
        // checks the optional, which is empty when the list is absent.
        const auto frame = s.FrameDataList(j).value();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->Counter(), j);
        EXPECT_EQ(frame->ErrorFrame(), j % 2 == 1);
        EXPECT_FLOAT_EQ(frame->SensorData().Acc().X(), static_cast<float>(j) + 0.1f);
        EXPECT_EQ(frame->SensorData().SendCount(), 200 + j);
        EXPECT_FLOAT_EQ(frame->SensorData().Quaternion().W(), 1.0f);
        EXPECT_FLOAT_EQ(frame->SensorData().Gyro().Z(), 9.0f);
        EXPECT_FLOAT_EQ(frame->Acc().X(), 10.0f);
        EXPECT_FLOAT_EQ(frame->Mag().Z(), 15.0f);
        EXPECT_FLOAT_EQ(frame->MagNorm(), 16.0f);
        EXPECT_FLOAT_EQ(frame->AlignedQ().X(), 17.0f);
        EXPECT_FLOAT_EQ(frame->AlignedQ().W(), 20.0f);
        EXPECT_FLOAT_EQ(frame->Euler().X(), 21.0f);
        EXPECT_FLOAT_EQ(frame->EarthAcc().Y(), 25.0f);
        EXPECT_FLOAT_EQ(frame->Gyro().Z(), 29.0f);
        // Compared as whole 64-bit integers; a float or double could not tell stamps this large
        // apart when they differ by one.
        EXPECT_EQ(frame->UpdateTs(), 1'700'000'000'000'000'000ULL + j);
    }
}

TEST(State, FramesAreAlignedAndPaddingIsZero) {
    const SharedBuffer buffer = full_state(1, 3);
    const auto* table = flatbuffers::GetRoot<fb::State>(buffer->data());
    const auto* frames = table->frame_data_list();
    ASSERT_NE(frames, nullptr);
    const auto* e0 = reinterpret_cast<const std::uint8_t*>(frames->Get(0));
    const auto* e2 = reinterpret_cast<const std::uint8_t*>(frames->Get(2));
    // Elements 0 and 2 lie two frames apart, 2 * 152 = 304, so nothing sits between frames.
    EXPECT_EQ(e2 - e0, 304);
    // The 64-bit stamp in each frame forces 8-byte alignment, measured here from the start of the
    // record and not from the memory address.
    EXPECT_EQ(offset_in(buffer, e0) % 8, 0U);
    // Byte 0 is the error flag and the sensor data begins at 4, hence padding at 1 to 3. Its 52
    // bytes of floats end at 56, where the send count sits, hence padding at 57 to 59.
    for (int pad : {1, 2, 3, 57, 58, 59}) EXPECT_EQ(e0[pad], 0) << "pad byte " << pad;
    EXPECT_EQ(offset_in(buffer, table->calibration_data()) % 4, 0U);
    const auto* cal = reinterpret_cast<const std::uint8_t*>(table->calibration_data());
    float mag_scale;
    // Index 63 times 4 bytes is 252. Copying the bytes avoids reading a float through a byte
    // pointer.
    std::memcpy(&mag_scale, cal + 252, 4);
    EXPECT_FLOAT_EQ(mag_scale, calibration_values()[63]);
}

// Absent scalars read as zero or false, absent structs as empty optionals, and an absent vector as
// none with length 0.
TEST(State, EmptyTableGivesEveryDefault) {
    auto view = State::GetRootAs(empty_state());
    ASSERT_TRUE(view);
    const State& s = *view;
    EXPECT_EQ(s.NodeId(), 0);
    EXPECT_EQ(s.AccessCode(), 0U);
    EXPECT_EQ(s.RssiHostRxThis(), 0.0f);
    EXPECT_EQ(s.CurrentCounter(), 0U);
    EXPECT_EQ(s.BatteryVoltage(), 0.0f);
    EXPECT_FALSE(s.FlashError());
    EXPECT_EQ(s.HardwareCheck(), 0);
    EXPECT_EQ(s.MergeStatus(), 0);
    EXPECT_FALSE(s.UseLegacyAhrs());
    EXPECT_EQ(s.MagStrictValue(), 0);
    EXPECT_FALSE(s.Freq());
    EXPECT_FALSE(s.ChipId());
    EXPECT_FALSE(s.HostVel());
    EXPECT_FALSE(s.CalibrationData());
    EXPECT_FALSE(s.Rgb());
    EXPECT_TRUE(s.FrameDataListIsNone());
    EXPECT_EQ(s.FrameDataListLength(), 0U);
    // With no vector at all, asking for element 0 succeeds and gives an empty optional. An empty
    // but present vector gives an error instead, as EmptyFrameVectorIsPresent checks.
    auto frame = s.FrameDataList(0);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(*frame);
}

TEST(State, ShortVtableReadsLaterSlotsAsAbsent) {
    Builder b;
    StateStart(b);
    StateAddNodeId(b, 9);
    StateAddHardwareCheck(b, 5);  // slot 14: the vtable ends there
    const SharedBuffer buffer = b.FinishShared(StateEnd(b)).value();
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(buffer->data());
    const auto* vtable = table->GetVTable();
    // The first two bytes of a vtable are its own size: 4 bytes of header plus 2 for each of slots
    // 0 to 14, so 4 + 30 = 34. Slots past that end do not exist, and the getters below must not
    // read beyond it.
    EXPECT_EQ(flatbuffers::ReadScalar<flatbuffers::voffset_t>(vtable), 34);
    const State s = State::GetRootAs(buffer).value();
    EXPECT_EQ(s.NodeId(), 9);
    EXPECT_EQ(s.HardwareCheck(), 5);
    EXPECT_EQ(s.MergeStatus(), 0);
    EXPECT_EQ(s.PowerLevel(), 0);
    EXPECT_FALSE(s.UseLegacyAhrs());
    EXPECT_EQ(s.MagStrictValue(), 0);
}

TEST(State, DefaultValuesAreNotWrittenUnlessForced) {
    const auto build = [](bool force) {
        Builder b;
        b.ForceDefaults(force);
        StateStart(b);
        StateAddNodeId(b, 0);
        // Negative zero compares equal to the default 0, so without forcing it is dropped and the
        // sign is lost; the plain record reads back as positive zero.
        StateAddBatteryVoltage(b, -0.0f);
        StateAddFlashError(b, false);
        StateAddFreq(b, 0);  // no struct
        return b.FinishShared(StateEnd(b)).value();
    };
    const SharedBuffer plain = build(false);
    const SharedBuffer forced = build(true);
    EXPECT_LT(plain->size(), forced->size());
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(plain->data());
    // A field offset of 0 means the slot is absent. The getter alone could not show this, since a
    // stored zero and a default look the same.
    EXPECT_EQ(table->GetOptionalFieldOffset(fb::State::VT_BATTERY_VOLTAGE), 0);
    const State s = State::GetRootAs(plain).value();
    EXPECT_FALSE(std::signbit(s.BatteryVoltage()));
    EXPECT_FALSE(s.Freq());
    const auto* forced_table = flatbuffers::GetRoot<flatbuffers::Table>(forced->data());
    EXPECT_NE(forced_table->GetOptionalFieldOffset(fb::State::VT_BATTERY_VOLTAGE), 0);
}

TEST(State, EmptyFrameVectorIsPresent) {
    Builder b;
    StateStartFrameDataListVector(b, 0);
    // The vector is closed before StateStart, because the builder does not allow a vector to be
    // written while a table is open.
    const UOffset list = b.EndVector();
    StateStart(b);
    StateAddFrameDataList(b, list);
    const State s = State::GetRootAs(b.FinishShared(StateEnd(b)).value()).value();
    EXPECT_FALSE(s.FrameDataListIsNone());
    EXPECT_EQ(s.FrameDataListLength(), 0U);
    EXPECT_FALSE(s.FrameDataList(0)) << "no index is valid in an empty vector";
}

TEST(State, IndexAtOrPastTheLengthIsAnError) {
    const State s = State::GetRootAs(full_state(1, 2)).value();
    EXPECT_TRUE(s.FrameDataList(1));
    // The last index, 2^40, becomes 0 if cut to 32 bits and would then look valid, so the bounds
    // check has to use the full width.
    for (std::size_t j : {std::size_t{2}, std::size_t{3}, std::size_t{1} << 40}) {
        auto r = s.FrameDataList(j);
        ASSERT_FALSE(r) << j;
        EXPECT_EQ(r.error().kind, tarvix::ErrorKind::out_of_range);
    }
}

TEST(State, RecordEmbeddedAtAnOffsetIsReadInPlace) {
    const SharedBuffer record = full_state(5, 1);
    // Eight bytes of filler keep the 8-byte alignment of the record, so its frames still pass the
    // alignment check at the new place.
    RecordBuffer bigger(8 + record->size(), 0xCC);
    ASSERT_FALSE(record->empty());
    std::memcpy(bigger.data() + 8, record->data(), record->size());
    const SharedBuffer shared = share(bigger);
    const auto at8 = State::GetRootAs(shared, 8);
    ASSERT_TRUE(at8) << at8.error().describe();
    EXPECT_EQ(at8->NodeId(), 5);
    const auto deprecated = State::GetRootAsState(shared, 8);
    ASSERT_TRUE(deprecated);
    EXPECT_EQ(deprecated->position(), at8->position());
    // Read at 0, the filler gives a root offset of 0xCCCCCCCC, far past the end.
    EXPECT_FALSE(State::GetRootAs(shared, 0)) << "the padding is no record";
}

TEST(Builder, RefusesWhatTheLayoutForbids) {
    struct Case {
        const char* name;
        void (*build)(Builder&);
    };
    const Case cases[] = {
        {"struct not written last",
         [](Builder& b) {
             StateStart(b);
             // Structs are stored inside the table, so one must be the last thing written when its
             // field is added. Here the node id comes between the two steps.
             const UOffset vel = CreateVec3F(b, 1, 2, 3);
             StateAddNodeId(b, 4);
             StateAddHostVel(b, vel);
         }},
        {"table inside a table", [](Builder& b) { StateStart(b); StateStart(b); }},
        {"vector inside a table", [](Builder& b) { StateStart(b); StateStartFrameDataListVector(b, 1); }},
        {"value with no table open", [](Builder& b) { StateAddNodeId(b, 3); }},
        {"close with no table open", [](Builder& b) { (void)StateEnd(b); }},
        {"unsigned byte out of range", [](Builder& b) { StateStart(b); StateAddNodeId(b, 256); }},
        {"signed byte out of range", [](Builder& b) { StateStart(b); StateAddHardwareCheck(b, -129); }},
        {"negative counter", [](Builder& b) { StateStart(b); StateAddCurrentCounter(b, -1); }},
        {"finish with a table open", [](Builder& b) { StateStart(b); StateAddNodeId(b, 1); }},
    };
    for (const Case& c : cases) {
        Builder b;
        c.build(b);
        // No builder call is checked on its own, so a refusal has to be remembered until Finish
        // reports it. In the last case the calls are fine and Finish itself is what must fail, as
        // the table is still open.
        EXPECT_FALSE(b.Finish(b.Offset())) << c.name;
    }
    // The outermost values that fit, 255 unsigned and -128 signed, are accepted; the cases above
    // lie one step beyond them.
    Builder fine;
    StateStart(fine);
    StateAddNodeId(fine, 255);
    StateAddHardwareCheck(fine, -128);
    EXPECT_TRUE(fine.Finish(StateEnd(fine)));
}

TEST(Views, DamagedBuffersAreRefused) {
    const SharedBuffer good = full_state(3, 2);
    std::vector<std::pair<std::string, RecordBuffer>> damaged = {
        {"empty", {}},
        {"three bytes", {4, 0, 0}},
        {"root past the end", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
    };
    // Every cut of a valid record.
    for (std::size_t n = 1; n < good->size(); n += 7)
        damaged.emplace_back("cut to " + std::to_string(n), RecordBuffer(good->begin(), good->begin() + static_cast<std::ptrdiff_t>(n)));
    RecordBuffer bad_vtable = *good;
    const auto root = flatbuffers::ReadScalar<std::uint32_t>(bad_vtable.data());
    // A table begins with a signed distance that is subtracted from its own position to find the
    // vtable. A large negative value therefore puts the vtable about 8 MB past the table.
    const std::int32_t far = -0x7FFFFF;
    std::memcpy(bad_vtable.data() + root, &far, 4);
    damaged.emplace_back("vtable outside", bad_vtable);
    RecordBuffer long_vector = *good;
    const auto* table = flatbuffers::GetRoot<fb::State>(long_vector.data());
    // The vector pointer refers to its length word, with the elements after it, so the four bytes
    // overwritten below are the element count.
    const auto vector_at = static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(table->frame_data_list()) - long_vector.data());
    const std::uint32_t huge = 0x40000000;
    std::memcpy(long_vector.data() + vector_at, &huge, 4);
    damaged.emplace_back("vector longer than the buffer", long_vector);

    for (const auto& [name, bytes] : damaged) {
        // The same bytes are tried as both root types, so each verifier has to refuse them by
        // itself.
        const SharedBuffer buffer = share(bytes);
        EXPECT_FALSE(State::GetRootAs(buffer)) << name;
        EXPECT_FALSE(States::GetRootAs(buffer)) << name;
    }
    // A null pointer and an empty buffer are reported as errors too, not dereferenced.
    EXPECT_FALSE(State::GetRootAs(nullptr));
    EXPECT_FALSE(SlowUpdateMsg::GetRootAs(share({})));
    EXPECT_FALSE(EulerMsg::GetRootAs(share({})));
}

// A State of one zeroed frame, laid out by hand: the vector's length word at
// `vector_at` (4-aligned, all the verifier asks), the elements right after it.
RecordBuffer state_with_frame_vector_at(std::size_t table_at, std::size_t vector_at, std::size_t root_at = 0) {
    // Room for everything up to the vector, its 4-byte length and one frame, all zero, so only the
    // nonzero words need writing.
    RecordBuffer b(vector_at + 4 + FrameData::SizeOf(), 0);
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); };
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    const std::size_t vtable_at = table_at - 28;  // 26 bytes: slots 0 to 10, then 2 bytes of padding
    // With a nonzero root_at the first word is left at zero for the caller to fill, as when the
    // State is an element of a list.
    if (root_at == 0) put32(0, static_cast<std::uint32_t>(table_at));
    put16(vtable_at, 26);
    // The table is 8 bytes: the distance to its vtable and one field.
    put16(vtable_at + 2, 8);
    put16(vtable_at + 4 + 2 * 10, 4);  // frame_data_list, 4 bytes into the table
    put32(table_at, static_cast<std::uint32_t>(table_at - vtable_at));
    // Offsets count from the word that holds them. For a table at 32 and a vector at 44 this
    // stores 44 - 36 = 8.
    put32(table_at + 4, static_cast<std::uint32_t>(vector_at - (table_at + 4)));
    put32(vector_at, 1);
    return b;
}

TEST(Views, StructVectorsOffTheirAlignmentAreRefused) {
    struct Case {
        const char* name;
        std::size_t vector_at;
        bool accepted;
    };
    // Elements start 4 bytes after the length word, so a vector at 44 puts the frame at 48, a
    // multiple of 8, and one at 40 puts it at 44, which is not.
    for (const Case& c : {Case{"elements on 8", 44, true}, Case{"elements on 4 mod 8", 40, false}}) {
        SCOPED_TRACE(c.name);
        const auto state = State::GetRootAs(share(state_with_frame_vector_at(32, c.vector_at)));
        ASSERT_EQ(state.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(state->FrameDataList(0).value()->Counter(), 0U);
        } else {
            EXPECT_EQ(state.error().kind, tarvix::ErrorKind::malformed) << state.error().describe();
        }

        // The same State inside a list of states: the list is refused whole.
        RecordBuffer list = state_with_frame_vector_at(56, c.vector_at + 24, 24);
        // The State moved up by 24, a multiple of 8, so the alignment of its frame is unchanged.
        // Its vtable now starts at 28, which leaves the bytes before it free for the root offset,
        // the States vtable and table, and a one-element vector.
        auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(list.data() + at, &v, 4); };
        auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(list.data() + at, &v, 2); };
        put32(0, 12);                 // root: the States table
        put16(4, 6);                  // its vtable: one slot
        put16(6, 8);
        put16(8, 4);
        put32(12, 8);                 // table -> vtable
        put32(16, 4);                 // data -> the vector at 20
        put32(20, 1);
        put32(24, 56 - 24);           // element 0 -> the State table
        const auto states = States::GetRootAs(share(list));
        // The check can fail either way round, so error() is called only when there is an error to
        // describe.
        ASSERT_EQ(states.has_value(), c.accepted) << (states ? "" : states.error().describe());
        if (!c.accepted) {
            EXPECT_EQ(states.error().kind, tarvix::ErrorKind::malformed);
        }
    }
}

TEST(SlowUpdateMsg, ReadsBackWithTheStampAfterThePadding) {
    Builder b;
    SlowUpdateMsgStart(b);
    // The struct is created within the call that adds it, so nothing can be written between the
    // two.
    SlowUpdateMsgAddData(b, CreateSlowUpdateMsgData(b, 3.9f, 98.5f, -50.0f, -201.0f, 0.1f, 0.2f, 1.0f, 0.01f, 0.02f,
                                                    0.03f, 0.5f, 0.0f, -0.85f, 0.99f, 1.02f, 1ULL << 63));
    const SharedBuffer buffer = b.FinishShared(SlowUpdateMsgEnd(b)).value();
    const auto msg = SlowUpdateMsg::GetRootAs(buffer);
    ASSERT_TRUE(msg);
    const auto data = msg->Data();
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->BatteryVoltage(), 3.9f);
    EXPECT_FLOAT_EQ(data->NodeQuality(), 98.5f);
    EXPECT_FLOAT_EQ(data->RssiHostRxThis(), -50.0f);
    EXPECT_FLOAT_EQ(data->RssiRxFromHost(), -201.0f);
    EXPECT_FLOAT_EQ(data->AccAvg().Z(), 1.0f);
    EXPECT_FLOAT_EQ(data->GyroAvg().Y(), 0.02f);
    EXPECT_FLOAT_EQ(data->MagAvg().Z(), -0.85f);
    EXPECT_FLOAT_EQ(data->MagNormAvg(), 0.99f);
    EXPECT_FLOAT_EQ(data->MagScale(), 1.02f);
    // The top bit is set, so a signed or narrower read of the stamp would give another value.
    EXPECT_EQ(data->UpdateTs(), 1ULL << 63);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(flatbuffers::GetRoot<fb::SlowUpdateMsg>(buffer->data())->data());
    EXPECT_EQ(offset_in(buffer, raw) % 8, 0U);
    // Fifteen floats fill bytes 0 to 59, and the stamp needs a multiple of 8, so it starts at 64
    // with zeros before it.
    for (int pad = 60; pad < 64; ++pad) EXPECT_EQ(raw[pad], 0);
    std::uint64_t stamp;
    std::memcpy(&stamp, raw + 64, 8);
    EXPECT_EQ(stamp, 1ULL << 63);

    Builder none;
    SlowUpdateMsgStart(none);
    // A message without its struct is still a valid record; only Data() comes back empty.
    EXPECT_FALSE(SlowUpdateMsg::GetRootAs(none.FinishShared(SlowUpdateMsgEnd(none)).value())->Data());
}

TEST(EulerMsg, ReadsBackAndMayBeEmpty) {
    Builder b;
    EulerMsgStart(b);
    // The values pass through unchanged: -200 is neither wrapped nor clamped, and NaN survives.
    // NaN never equals itself, hence isnan below.
    EulerMsgAddData(b, CreateEuler(b, 1.0f, -200.0f, std::nanf("")));
    const auto msg = EulerMsg::GetRootAs(b.FinishShared(EulerMsgEnd(b)).value());
    ASSERT_TRUE(msg && msg->Data());
    EXPECT_EQ(msg->Data()->Roll(), 1.0f);
    EXPECT_EQ(msg->Data()->Pitch(), -200.0f);
    EXPECT_TRUE(std::isnan(msg->Data()->Yaw()));
    Builder none;
    EulerMsgStart(none);
    EXPECT_FALSE(EulerMsg::GetRootAs(none.FinishShared(EulerMsgEnd(none)).value())->Data());
}

TEST(States, ListOfStatesReadsEachInPlace) {
    Builder b;
    UOffset states[3];
    // Each State is finished before the vector starts, because tables cannot nest; the list then
    // stores only offsets to them.
    for (int k = 0; k < 3; ++k) {
        StateStart(b);
        StateAddNodeId(b, k + 1);
        StateAddRgb(b, CreateVec3U8(b, 1, 2, static_cast<std::uint8_t>(k)));
        states[k] = StateEnd(b);
    }
    StatesStartDataVector(b, 3);
    // The buffer grows from back to front, so k runs 2, 1, 0 and states[0] ends up as element 0.
    for (int k = 3; k-- > 0;) b.PrependUOffsetTRelative(states[k]);
    const UOffset list = b.EndVector();
    StatesStart(b);
    StatesAddData(b, list);
    const auto view = States::GetRootAs(b.FinishShared(StatesEnd(b)).value());
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->DataIsNone());
    ASSERT_EQ(view->DataLength(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
        const auto s = view->Data(k).value();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->NodeId(), k + 1);
        EXPECT_EQ(s->Rgb()->Z(), k);
    }
    // Index 3 equals the length and is an error, while the absent list below gives a successful
    // but empty result for index 0.
    EXPECT_FALSE(view->Data(3));

    Builder none;
    StatesStart(none);
    const auto empty = States::GetRootAs(none.FinishShared(StatesEnd(none)).value());
    EXPECT_TRUE(empty->DataIsNone());
    EXPECT_EQ(empty->DataLength(), 0U);
    EXPECT_FALSE(*empty->Data(0));
}

TEST(ChipIdText, LowercaseHexHighDigitFirst) {
    std::array<std::uint8_t, 16> id{};
    EXPECT_EQ(chip_id_text(id), std::string(32, '0'));
    id[0] = 15;
    id[1] = 171;
    id[15] = 0xFF;
    // Bytes 15 and 171 give "0f" and "ab", bytes 2 to 14 give 26 zeros and the last gives "ff", 32
    // digits in all. The leading zero of "0f" must not be dropped.
    EXPECT_EQ(chip_id_text(id), "0fab0000000000000000000000000" "0ff");
}

}  // namespace
}  // namespace zelvo_fb
