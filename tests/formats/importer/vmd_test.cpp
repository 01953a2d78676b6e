/*
 * Checks the VMD reader and writer from single keys up to whole files, mostly on bytes in memory.
 * Small builders make keys and their expected records, and two helpers run save and load while
 * keeping partial output and the read position. Key and section tests pin layouts, limits and what
 * survives a failed load. File tests then show how those failures are treated one level up, where
 * a cut or bad section ends loading without an error but a bad header does not. The last tests
 * work on real paths, links and failed saves.
 */
#include "formats/importer/vmd.h"

#include "formats/importer/vmd_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace tarvix {
namespace {

using namespace vmd;
using vmd_test::ascii;
using vmd_test::Bytes;
using vmd_test::concat;
using vmd_test::hex;
using vmd_test::LogCapture;
using vmd_test::repeat;

// The bytes are kept even when the save failed, so a test can see how far the writer got.
struct Saved {
    Result<void> result;
    Bytes bytes;
};

template <class T>
Saved save_to_bytes(const T& item) {
    MemoryOutStream out;
    Result<void> result = item.save(out);
    return {std::move(result), std::move(out.bytes)};
}

// Loads into the item as it is, without resetting it, so a test can load twice into the same one.
// The position is reported after a failure too, and shows where reading stopped.
template <class T>
Result<void> load_from(T& item, const Bytes& bytes, std::uint64_t* consumed = nullptr) {
    MemoryInStream in(bytes);
    Result<void> result = item.load(in);
    if (consumed) *consumed = in.position();
    return result;
}

// The signature text has 25 bytes; five zeros fill its field to 30. With the 20 bytes of the model
// name the header is 50 bytes long.
Bytes signature_field() { return concat({ascii(Header::VMD_SIGN), repeat(0, 5)}); }
Bytes empty_header() { return concat({signature_field(), repeat(0, 20)}); }
Bytes zero_count() { return repeat(0, 4); }

// A key that can be saved: the location needs 3 values, the rotation 4 and the interpolation 64,
// while a fresh key has empty lists. The x value tells apart keys of the same frame.
BoneFrameKey bone_key(std::uint32_t frame, double x = 0.0) {
    BoneFrameKey key;
    key.frame_number = frame;
    key.location = {x, 0.0, 0.0};
    key.rotation = {0.0, 0.0, 0.0, 1.0};
    key.interp.assign(64, 20);
    return key;
}

// 96 bytes of the bone key above with frame `frame`.
Bytes bone_record(std::uint8_t frame) {
    // The 24 zeros cover the location and the rotation's x, y and z; 00 00 80 3F is w = 1.0. Only
    // the low byte of the frame is set, which limits it to 255.
    return concat({Bytes{frame, 0, 0, 0}, repeat(0, 24), hex("00 00 80 3F"), repeat(0x14, 64)});
}

// Fits the 15-byte name field of the bone and shape-key records; a longer name would be cut.
Bytes name15(std::string_view name) {
    Bytes field = ascii(name);
    field.resize(15, 0);
    return field;
}

// ---------------------------------------------------------------- bone, shape-key and camera keys

TEST(VmdBoneFrameKey, SavesItsNinetySixBytesAndLoadsThemBack) {
    const Saved saved = save_to_bytes(bone_key(1));
    ASSERT_TRUE(saved.result);
    EXPECT_EQ(saved.bytes, bone_record(1));

    BoneFrameKey loaded;
    std::uint64_t consumed = 0;
    ASSERT_TRUE(load_from(loaded, saved.bytes, &consumed));
    // A load must stop right behind its record, because in a section the next one starts there.
    EXPECT_EQ(consumed, 96u);
    EXPECT_EQ(loaded.frame_number, 1u);
    EXPECT_EQ(loaded.location, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(loaded.rotation, (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(loaded.interp, std::vector<std::int8_t>(64, 20));
}

TEST(VmdBoneFrameKey, ZeroRotationLoadsAsIdentityButNanStays) {
    struct Case {
        const char* name;
        Bytes rotation;
        bool identity;
    };
    // Negative zero compares equal to zero and so counts as a zero rotation. NaN equals nothing,
    // so a rotation with one is kept.
    const Case cases[] = {
        {"all_zero", repeat(0, 16), true},
        {"negative_zero", concat({repeat(0, 12), hex("00 00 00 80")}), true},
        {"nan_w", concat({repeat(0, 12), hex("00 00 C0 7F")}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoneFrameKey key;
        // The 16 zeros in front are the frame number and the location.
        ASSERT_TRUE(load_from(key, concat({repeat(0, 16), c.rotation, repeat(0, 64)})));
        if (c.identity) {
            EXPECT_EQ(key.rotation, (std::vector<double>{0, 0, 0, 1}));
            // The replacement is written out: w is saved as 1.0, so an all-zero rotation does not
            // come back as zeros.
            EXPECT_EQ(save_to_bytes(key).bytes, concat({repeat(0, 28), hex("00 00 80 3F"), repeat(0, 64)}));
        } else {
            EXPECT_TRUE(std::isnan(key.rotation[3]));
        }
    }
}

TEST(VmdBoneFrameKey, InterpolationByteAbove7FRoundTrips) {
    Bytes record = bone_record(0);
    // Bytes 32 and 95 are the first and last of the interpolation block. They are held as signed
    // values, so FF reads as -1 and 80 as -128, and both must be saved unchanged.
    record[32] = 0xFF;
    record[95] = 0x80;
    BoneFrameKey key;
    ASSERT_TRUE(load_from(key, record));
    EXPECT_EQ(key.interp[0], -1);
    EXPECT_EQ(key.interp[63], -128);
    EXPECT_EQ(save_to_bytes(key).bytes, record);
}

TEST(VmdBoneFrameKey, CutRecordFailsAtInterpolationKeepingEarlierFields) {
    Bytes record = bone_record(7);
    // One byte short, 95 in all: the first 32 bytes load, and the 64-byte block does not.
    record.pop_back();
    BoneFrameKey key;
    const Result<void> result = load_from(key, record);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::truncated);
    EXPECT_TRUE(is_record_packing_error(result.error()));
    // The offset is where the cut field begins, not where the data ends. The block is taken whole
    // or not at all, so the list stays empty.
    EXPECT_EQ(result.error().offset, 32u);
    EXPECT_EQ(key.frame_number, 7u);
    EXPECT_EQ(key.rotation.size(), 4u);
    EXPECT_TRUE(key.interp.empty());
}

// Fields are written in order until a list has the wrong length, and nothing of that list is
// written. A bone key with 63 interpolation values thus leaves 4 + 12 + 16 = 32 bytes, and a fresh
// camera key its frame and distance, 8 bytes.
TEST(VmdKeys, IncompleteKeysFailAtTheirFirstShortList) {
    struct Case {
        const char* name;
        Saved saved;
        std::size_t bytes_before;
    };
    BoneFrameKey short_interp = bone_key(0);
    short_interp.interp.pop_back();
    LampKeyFrameKey lamp_without_direction;
    lamp_without_direction.color = {1, 1, 1};
    const Case cases[] = {
        {"fresh_bone", save_to_bytes(BoneFrameKey{}), 4},
        {"bone_with_63_interp", save_to_bytes(short_interp), 32},
        {"fresh_camera", save_to_bytes(CameraKeyFrameKey{}), 8},
        {"fresh_lamp", save_to_bytes(LampKeyFrameKey{}), 4},
        {"lamp_without_direction", save_to_bytes(lamp_without_direction), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.saved.result);
        EXPECT_TRUE(is_record_packing_error(c.saved.result.error()));
        EXPECT_EQ(c.saved.bytes.size(), c.bytes_before);
    }
}

TEST(VmdKeys, RealBeyondBinary32RangeCannotBeSaved) {
    BoneFrameKey key = bone_key(0);
    // Rounding to nearest sends the halfway value up to 2^128, which no finite binary32 holds, so
    // it must fail just like 1e39.
    for (const double too_large : {1e39, -3.4028235677973366e38}) {  // the second lies halfway to 2^128
        key.location[1] = too_large;
        const Saved saved = save_to_bytes(key);
        ASSERT_FALSE(saved.result);
        EXPECT_EQ(saved.result.error().kind, ErrorKind::out_of_range);
    }

    // Values that round to the largest binary32, and infinities, have a stored form.
    key.location = {3.4028235e38, -std::numeric_limits<double>::infinity(), 0.0};
    const Saved kept = save_to_bytes(key);
    ASSERT_TRUE(kept.result) << kept.result.error().message;
    // Bytes 4 to 11 are the location's x and y: the largest finite binary32 and minus infinity.
    EXPECT_EQ(Bytes(kept.bytes.begin() + 4, kept.bytes.begin() + 12), hex("FF FF 7F 7F 00 00 80 FF"));
}

TEST(VmdShapeKeyFrameKey, SavesEightBytes) {
    EXPECT_EQ(save_to_bytes(ShapeKeyFrameKey{}).bytes, repeat(0, 8));
    ShapeKeyFrameKey key;
    key.frame_number = 3;
    key.weight = 0.5;
    const Bytes bytes = hex("03 00 00 00 00 00 00 3F");
    EXPECT_EQ(save_to_bytes(key).bytes, bytes);
    ShapeKeyFrameKey loaded;
    ASSERT_TRUE(load_from(loaded, bytes));
    EXPECT_EQ(loaded.frame_number, 3u);
    EXPECT_EQ(loaded.weight, 0.5);
}

// The 61 bytes are frame 4, distance 4, location 12, rotation 12, interpolation 24, angle 4 and
// perspective 1. The last byte is inverted: a key with perspective on stores 00.
TEST(VmdCameraKeyFrameKey, SavesItsSixtyOneBytesAndLoadsThemBack) {
    CameraKeyFrameKey key;
    key.distance = -45.0;
    key.location = {0, 10, 0};
    key.rotation = {0, 0, 0};
    key.interp.assign(24, 20);
    key.angle = 30;
    const Bytes bytes = concat({hex("00 00 00 00 00 00 34 C2 00 00 00 00 00 00 20 41 00 00 00 00"), repeat(0, 12),
                                repeat(0x14, 24), hex("1E 00 00 00 00")});
    const Saved saved = save_to_bytes(key);
    ASSERT_TRUE(saved.result);
    EXPECT_EQ(saved.bytes, bytes);

    CameraKeyFrameKey loaded;
    ASSERT_TRUE(load_from(loaded, bytes));
    EXPECT_EQ(loaded.distance, -45.0);
    EXPECT_EQ(loaded.location, (std::vector<double>{0, 10, 0}));
    EXPECT_EQ(loaded.angle, 30u);
    EXPECT_TRUE(loaded.persp);
}

TEST(VmdCameraKeyFrameKey, PerspectiveByteAndFullAngleRange) {
    Bytes record = concat({repeat(0, 56), hex("FF FF FF FF"), Bytes{0}});
    // Any non-zero byte means perspective off, and it is saved as 01, so 02 and FF do not come
    // back as they were. The angle with all bits set must read as unsigned.
    for (const std::uint8_t persp : {0x01, 0x02, 0xFF}) {
        SCOPED_TRACE(persp);
        record[60] = persp;
        CameraKeyFrameKey key;
        ASSERT_TRUE(load_from(key, record));
        EXPECT_FALSE(key.persp);
        EXPECT_EQ(key.angle, 4294967295u);
        const Bytes saved = save_to_bytes(key).bytes;
        EXPECT_EQ(Bytes(saved.begin() + 56, saved.end()), hex("FF FF FF FF 01"));
    }
}

// ---------------------------------------------------------------- lamp, self-shadow and property keys

TEST(VmdLampKeyFrameKey, SavesTwentyEightBytesAndLoadsThemBack) {
    LampKeyFrameKey key;
    key.frame_number = 5;
    // These values are exact in binary32, so the loaded lists can be compared for equality.
    key.color = {1, 0.5, 0};
    key.direction = {-0.5, -1, 0.5};
    const Bytes bytes = hex("05 00 00 00 00 00 80 3F 00 00 00 3F 00 00 00 00 00 00 00 BF 00 00 80 BF 00 00 00 3F");
    EXPECT_EQ(save_to_bytes(key).bytes, bytes);
    LampKeyFrameKey loaded;
    ASSERT_TRUE(load_from(loaded, bytes));
    EXPECT_EQ(loaded.color, key.color);
    EXPECT_EQ(loaded.direction, key.direction);
}

// The file stores (10000 - distance) / 100000, and loading turns that around. A stored 0 is a
// distance of 10000, and 8875 is stored as 0.01125. Rounding to binary32 makes the way back
// slightly inexact, hence the odd decimals below.
TEST(VmdSelfShadowFrameKey, DistanceConversion) {
    LogCapture log;
    const Bytes record = hex("00 00 00 00 01 00 00 00 00");
    SelfShadowFrameKey key;
    ASSERT_TRUE(load_from(key, record));
    EXPECT_EQ(key.mode, 1);
    EXPECT_EQ(key.distance, 10000.0);
    // Checked right after the first load, since each later load of a valid key adds another line
    // to the capture.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::info);
    EXPECT_EQ(log.lines[0].second, "    <SelfShadowFrameKey frame 0, mode 1, distance 10000.0>");
    EXPECT_EQ(save_to_bytes(key).bytes, record);

    // A fresh key stores 0.1, which does not come back as 0.
    const Bytes fresh = save_to_bytes(SelfShadowFrameKey{}).bytes;
    EXPECT_EQ(fresh, hex("00 00 00 00 00 CD CC CC 3D"));
    ASSERT_TRUE(load_from(key, fresh));
    EXPECT_EQ(key.distance, -0.00014901161193847656);

    key.distance = 8875;
    const Bytes stored = save_to_bytes(key).bytes;
    EXPECT_EQ(Bytes(stored.begin() + 5, stored.end()), hex("EC 51 38 3C"));
    ASSERT_TRUE(load_from(key, stored));
    EXPECT_EQ(key.distance, 8874.999955296516);
}

TEST(VmdSelfShadowFrameKey, InvalidModeWarnsAndFailsBeforeTheDistance) {
    struct Case {
        std::uint8_t mode_byte;
        const char* warning;
    };
    // The mode is a signed byte, so FF is reported as -1. The frame in the warning comes from the
    // 0C read just before, which is 12.
    for (const Case& c : {Case{0x03, " * Invalid self shadow mode 3 at frame 12"},
                          Case{0xFF, " * Invalid self shadow mode -1 at frame 12"}}) {
        SCOPED_TRACE(c.warning);
        LogCapture log;
        SelfShadowFrameKey key;
        std::uint64_t consumed = 0;
        const Result<void> result = load_from(key, concat({hex("0C 00 00 00"), Bytes{c.mode_byte}, repeat(0, 4)}), &consumed);
        ASSERT_FALSE(result);
        EXPECT_TRUE(is_record_packing_error(result.error()));
        // The reason is in the log only; the error carries no text.
        EXPECT_EQ(result.error().message, "");
        // Four bytes of frame and one of mode: the distance is left unread.
        EXPECT_EQ(consumed, 5u);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], std::make_pair(LogLevel::warning, std::string(c.warning)));
    }
    // Saving does not check the mode, so such a key can be written although it cannot be loaded.
    SelfShadowFrameKey key;
    key.mode = 3;
    const Saved saved = save_to_bytes(key);
    ASSERT_TRUE(saved.result);
    EXPECT_EQ(saved.bytes[4], 0x03);
}

TEST(VmdPropertyFrameKey, RecordLayoutAndFlags) {
    // A fresh key is visible and has no IK states: 4 bytes of frame, 1 flag and 4 of count.
    EXPECT_EQ(save_to_bytes(PropertyFrameKey{}).bytes, hex("00 00 00 00 01 00 00 00 00"));

    PropertyFrameKey empty;
    ASSERT_TRUE(load_from(empty, hex("09 00 00 00 00 00 00 00 00")));
    EXPECT_FALSE(empty.visible);
    EXPECT_TRUE(empty.ik_states.empty());

    // An IK entry is a 20-byte name and a flag, 21 bytes. The first begins at 9, so its flag is
    // byte 29. The value 02 in both flags shows that any non-zero byte counts as true.
    const Bytes record = concat({hex("02 00 00 00 02 02 00 00 00"), hex("8d b6 91 ab 82 68 82 6a"), repeat(0, 12),
                                 Bytes{0x02}, ascii("b"), repeat(0, 19), Bytes{0x00}});
    PropertyFrameKey key;
    ASSERT_TRUE(load_from(key, record));
    EXPECT_TRUE(key.visible);
    ASSERT_EQ(key.ik_states.size(), 2u);
    EXPECT_EQ(key.ik_states[0], (IkState{"左足ＩＫ", true}));
    EXPECT_EQ(key.ik_states[1], (IkState{"b", false}));
    // Non-zero flags are written back as 01.
    Bytes expected = record;
    expected[4] = 0x01;
    expected[29] = 0x01;
    EXPECT_EQ(save_to_bytes(key).bytes, expected);
}

TEST(VmdPropertyFrameKey, IkNameFieldIsCutAtTwentyBytes) {
    PropertyFrameKey key;
    // The second name is 19 letters and one two-byte character, 21 bytes when encoded. The cut is
    // made on the encoded bytes, not between characters.
    key.ik_states = {{"abcdefghijklmnopqrst", true}, {"abcdefghijklmnopqrs上", false}};
    const Saved saved = save_to_bytes(key);
    ASSERT_TRUE(saved.result);
    ASSERT_EQ(saved.bytes.size(), 9u + 2 * 21);
    EXPECT_EQ(Bytes(saved.bytes.begin() + 9, saved.bytes.begin() + 29), ascii("abcdefghijklmnopqrst"));
    // The second entry starts at 9 + 21 = 30, which makes this the last byte of its name field.
    // Alone it decodes to U+FFFD, as the load below shows.
    EXPECT_EQ(saved.bytes[30 + 19], 0x8F);  // the cut keeps the lead byte of 上 only

    PropertyFrameKey loaded;
    ASSERT_TRUE(load_from(loaded, saved.bytes));
    EXPECT_EQ(loaded.ik_states[0].ik_name, "abcdefghijklmnopqrst");
    EXPECT_EQ(loaded.ik_states[1].ik_name, "abcdefghijklmnopqrs\uFFFD");
}

TEST(VmdPropertyFrameKey, CountBeyondTheDataKeepsTheEntriesRead) {
    const Bytes entry = concat({ascii("ik"), repeat(0, 18), Bytes{1}});
    PropertyFrameKey key;
    // The count says three but only two entries follow. Each entry is kept as soon as it is whole,
    // so the failure on the third leaves two.
    const Result<void> result = load_from(key, concat({hex("00 00 00 00 01 03 00 00 00"), entry, entry}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::truncated);
    EXPECT_EQ(key.ik_states.size(), 2u);

    // A huge count costs only what the data holds.
    PropertyFrameKey huge;
    EXPECT_FALSE(load_from(huge, concat({hex("00 00 00 00 01 FF FF FF FF"), entry})));
    EXPECT_EQ(huge.ik_states.size(), 1u);
}

// ---------------------------------------------------------------- names

TEST(VmdNames, ToShiftJisStringStopsAtTheFirstZeroByte) {
    EXPECT_EQ(_toShiftJisString(repeat(0, 15)), "");
    // Bytes of FD would each decode to U+FFFD, so they show that nothing after the zero is looked
    // at.
    EXPECT_EQ(_toShiftJisString(concat({ascii("abc"), Bytes{0}, repeat(0xFD, 11)})), "abc");
    EXPECT_EQ(_toShiftJisString(ascii("abcdefghijklmno")), "abcdefghijklmno");
    EXPECT_EQ(_toShiftJisString(concat({ascii("ab"), Bytes{0x81}})), "ab\uFFFD");
    EXPECT_EQ(_toShiftJisBytes("上半身2"), hex("8F E3 94 BC 90 67 32"));
    // A character without a code turns into '?', so encoding a name does not fail.
    EXPECT_EQ(_toShiftJisBytes("x～"), hex("78 3F"));
}

// ---------------------------------------------------------------- sections

TEST(VmdSections, EmptySectionsAreTheirZeroCount) {
    LogCapture log;
    EXPECT_EQ(save_to_bytes(BoneAnimation{}).bytes, zero_count());
    EXPECT_EQ(save_to_bytes(PropertyAnimation{}).bytes, zero_count());

    BoneAnimation bones;
    ASSERT_TRUE(load_from(bones, zero_count()));
    EXPECT_TRUE(bones.empty());
    CameraAnimation cameras;
    ASSERT_TRUE(load_from(cameras, zero_count()));
    EXPECT_TRUE(cameras.empty());
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].second, "loading BoneAnimation... 0");
    EXPECT_EQ(log.lines[1].second, "loading CameraAnimation... 0");

    // A name looked up without keys counts for nothing and writes nothing.
    BoneAnimation looked_up;
    // The index operator creates the entry. empty() asks for names, while the saved count is the
    // number of keys, so the two disagree here.
    looked_up["A"];
    EXPECT_FALSE(looked_up.empty());
    EXPECT_EQ(save_to_bytes(looked_up).bytes, zero_count());
}

TEST(VmdSections, FrameClassIsTheSectionsKeyType) {
    // Checked at compile time: a wrong type breaks the build, not the test run.
    static_assert(std::is_same_v<BoneAnimation::frameClass, BoneFrameKey>);
    static_assert(std::is_same_v<ShapeKeyAnimation::frameClass, ShapeKeyFrameKey>);
    static_assert(std::is_same_v<CameraAnimation::frameClass, CameraKeyFrameKey>);
    static_assert(std::is_same_v<LampAnimation::frameClass, LampKeyFrameKey>);
    static_assert(std::is_same_v<SelfShadowAnimation::frameClass, SelfShadowFrameKey>);
    static_assert(std::is_same_v<PropertyAnimation::frameClass, PropertyFrameKey>);
    // The bases cannot be made on their own.
    static_assert(!std::is_constructible_v<AnimationBase<BoneFrameKey>>);
    static_assert(!std::is_constructible_v<AnimationListBase<CameraKeyFrameKey>>);
}

TEST(VmdSections, NamedSectionGroupsByFirstAppearance) {
    // The names come as A, B, A with frames 1, 2, 3. Loading gathers frames 1 and 3 under A, and
    // saving writes A's two records before B's, so the bytes differ from the input.
    const Bytes file_order = concat({hex("03 00 00 00"), name15("A"), bone_record(1), name15("B"), bone_record(2),
                                     name15("A"), bone_record(3)});
    BoneAnimation bones;
    std::uint64_t consumed = 0;
    ASSERT_TRUE(load_from(bones, file_order, &consumed));
    EXPECT_EQ(consumed, 4u + 3 * 111);
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_EQ(bones.begin()->first, "A");
    ASSERT_EQ(bones["A"].size(), 2u);
    EXPECT_EQ(bones["A"][0].frame_number, 1u);
    EXPECT_EQ(bones["A"][1].frame_number, 3u);
    EXPECT_EQ(bones["B"][0].frame_number, 2u);

    EXPECT_EQ(save_to_bytes(bones).bytes, concat({hex("03 00 00 00"), name15("A"), bone_record(1), name15("A"),
                                                  bone_record(3), name15("B"), bone_record(2)}));

    // Loading again appends; under A the new keys follow the old ones.
    ASSERT_TRUE(load_from(bones, file_order));
    // Loading does not clear the section; A now holds frames 1, 3, 1, 3.
    EXPECT_EQ(bones["A"].size(), 4u);
    EXPECT_EQ(bones["A"][2].frame_number, 1u);
}

TEST(VmdSections, NameFieldsAreCutFilledAndReadToTheFirstZero) {
    ShapeKeyAnimation shapes;
    shapes["abcdefghijklmno"].push_back(ShapeKeyFrameKey{});
    shapes["abcdefghijklmn上"].push_back(ShapeKeyFrameKey{});  // 16 bytes: cut inside 上
    const Saved saved = save_to_bytes(shapes);
    ASSERT_TRUE(saved.result);
    // A shape-key record is a 15-byte name and 8 bytes of key.
    ASSERT_EQ(saved.bytes.size(), 4u + 2 * 23);
    EXPECT_EQ(Bytes(saved.bytes.begin() + 4, saved.bytes.begin() + 19), ascii("abcdefghijklmno"));
    // The second record starts at 4 + 23 = 27, and offset 14 is the last byte of its name, the
    // first half of the cut character.
    EXPECT_EQ(saved.bytes[27 + 14], 0x8F);

    ShapeKeyAnimation loaded;
    ASSERT_TRUE(load_from(loaded, saved.bytes));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(std::next(loaded.begin())->first, "abcdefghijklmn\uFFFD");

    // Bytes after the first zero do not count: these two records share a name.
    Bytes name_a = name15("A");
    Bytes name_a_junk = name_a;
    // Byte 1 is already zero, so the Z at byte 5 lies behind the end of the name. Saving fills the
    // field with zeros again and the Z is gone.
    name_a_junk[5] = 'Z';
    ShapeKeyAnimation merged;
    ASSERT_TRUE(load_from(merged, concat({hex("02 00 00 00"), name_a, repeat(0, 8), name_a_junk, repeat(0, 8)})));
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged["A"].size(), 2u);
    EXPECT_EQ(save_to_bytes(merged).bytes, concat({hex("02 00 00 00"), name_a, repeat(0, 8), name_a, repeat(0, 8)}));
}

TEST(VmdSections, KeysKeepTheirOrderAndRepeats) {
    // Frames 5, 2, 2 are out of order and repeated on purpose: neither saving nor loading sorts or
    // merges keys. The x of 1.0 marks the second key of frame 2.
    BoneAnimation bones;
    bones["A"].push_back(bone_key(5));
    bones["A"].push_back(bone_key(2));
    bones["A"].push_back(bone_key(2, 1.0));
    BoneAnimation loaded;
    ASSERT_TRUE(load_from(loaded, save_to_bytes(bones).bytes));
    ASSERT_EQ(loaded["A"].size(), 3u);
    EXPECT_EQ(loaded["A"][0].frame_number, 5u);
    EXPECT_EQ(loaded["A"][1].frame_number, 2u);
    EXPECT_EQ(loaded["A"][2].location[0], 1.0);
}

TEST(VmdSections, CountBeyondTheRecordsKeepsTheWholeOnes) {
    BoneAnimation bones;
    // The last 50 bytes hold a complete name field but only 35 of the 96 key bytes, so the third
    // record is dropped whole.
    const Result<void> result = load_from(
        bones, concat({hex("03 00 00 00"), name15("A"), bone_record(1), name15("B"), bone_record(2), repeat(0, 50)}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::truncated);
    EXPECT_EQ(bones.key_count(), 2u);
    EXPECT_EQ(bones.size(), 2u);  // the cut record's name gets no entry
}

// ---------------------------------------------------------------- header and file

// A file with keys in every section.
File full_document() {
    // Many fields differ from those of a fresh key, so one lost on the way would show. Values such
    // as 0.6 are not exact in binary32, which is why the whole document is best compared by its
    // saved bytes.
    File file;
    file.header.emplace();
    file.header->model_name = "初音ミク";
    file.boneAnimation.emplace();
    (*file.boneAnimation)["センター"].push_back(bone_key(0, 1.5));
    (*file.boneAnimation)["センター"].push_back(bone_key(1, 2.5));
    (*file.boneAnimation)["頭"].push_back(bone_key(0));
    file.shapeKeyAnimation.emplace();
    ShapeKeyFrameKey shape;
    shape.weight = 0.25;
    (*file.shapeKeyAnimation)["あ"].push_back(shape);
    CameraKeyFrameKey camera;
    camera.location = {1, 2, 3};
    camera.rotation = {0.5, 0, 0};
    camera.interp.assign(24, 107);
    camera.angle = 45;
    camera.persp = false;
    file.cameraAnimation.emplace().push_back(camera);
    LampKeyFrameKey lamp;
    lamp.color = {0.6, 0.6, 0.6};
    lamp.direction = {-0.5, -1, 0.5};
    file.lampAnimation.emplace().push_back(lamp);
    SelfShadowFrameKey shadow;
    shadow.mode = 2;
    shadow.distance = 8875;
    file.selfShadowAnimation.emplace().push_back(shadow);
    PropertyFrameKey property;
    property.visible = false;
    property.ik_states = {{"左足ＩＫ", true}, {"右足ＩＫ", false}};
    file.propertyAnimation.emplace().push_back(property);
    return file;
}

TEST(VmdFile, NewFileSavesSeventyFourBytes) {
    // Being const, the file cannot have missing parts filled in by the save. They are written as
    // an empty header and six zero counts, 50 + 24 bytes, and stay unset in memory.
    const File file;
    const Saved saved = save_to_bytes(file);
    ASSERT_TRUE(saved.result);
    EXPECT_EQ(saved.bytes, concat({ascii(Header::VMD_SIGN), repeat(0, 25), repeat(0, 24)}));
    EXPECT_FALSE(file.header.has_value());
    EXPECT_FALSE(file.boneAnimation.has_value());
}

TEST(VmdFile, EverySectionRoundTrips) {
    LogCapture log;
    const Saved saved = save_to_bytes(full_document());
    ASSERT_TRUE(saved.result);
    // The terms follow the file: header, three bone records, one shape key, one camera, one lamp,
    // one self-shadow key and a property key with two IK entries, 579 bytes in all.
    EXPECT_EQ(saved.bytes.size(), 50u + (4 + 3 * 111) + (4 + 23) + (4 + 61) + (4 + 28) + (4 + 9) + (4 + 9 + 2 * 21));

    File loaded;
    ASSERT_TRUE(load_from(loaded, saved.bytes));
    EXPECT_EQ(loaded.header->model_name, "初音ミク");
    EXPECT_EQ((*loaded.boneAnimation)["センター"][1].location[0], 2.5);
    EXPECT_EQ((*loaded.shapeKeyAnimation)["あ"][0].weight, 0.25);
    EXPECT_FALSE((*loaded.cameraAnimation)[0].persp);
    EXPECT_EQ((*loaded.selfShadowAnimation)[0].mode, 2);
    EXPECT_EQ((*loaded.propertyAnimation)[0].ik_states[0], (IkState{"左足ＩＫ", true}));
    // Holds although the self-shadow distance of 8875 does not load back exactly: the loaded value
    // rounds to the same stored bytes.
    EXPECT_EQ(save_to_bytes(loaded).bytes, saved.bytes);

    // The capture was already running during the save, so the count also shows that saving logs
    // nothing.
    ASSERT_EQ(log.lines.size(), 7u);  // six sections and the one self-shadow key
    EXPECT_EQ(log.lines[0].second, "loading BoneAnimation... 3");
    EXPECT_EQ(log.lines[6].second, "loading PropertyAnimation... 1");
}

TEST(VmdFile, ModelNameField) {
    struct Case {
        const char* name;
        std::string model_name;
        Bytes field;
        std::string loads_as;
    };
    // The last name encodes to 21 bytes; the field keeps the 19 letters and the first byte of the
    // final character.
    const Case cases[] = {
        {"empty", "", repeat(0, 20), ""},
        {"exactly_twenty", "abcdefghijklmnopqrst", ascii("abcdefghijklmnopqrst"), "abcdefghijklmnopqrst"},
        {"cut_inside_a_character", "abcdefghijklmnopqrs上", concat({ascii("abcdefghijklmnopqrs"), hex("8F")}),
         "abcdefghijklmnopqrs\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Header header;
        header.model_name = c.model_name;
        const Bytes saved = save_to_bytes(header).bytes;
        EXPECT_EQ(saved, concat({signature_field(), c.field}));
        Header loaded;
        ASSERT_TRUE(load_from(loaded, saved));
        EXPECT_EQ(loaded.model_name, c.loads_as);
    }
}

TEST(VmdFile, SignatureIsCheckedOnItsFirstTwentyFiveBytes) {
    Header header;
    const Bytes any_tail = concat({ascii(Header::VMD_SIGN), hex("01 02 03 04 05"), repeat(0, 20)});
    ASSERT_TRUE(load_from(header, any_tail));
    // The five bytes after the signature text are kept in memory as read, but saving writes zeros
    // in their place.
    EXPECT_EQ(Bytes(header.signature->begin() + 25, header.signature->end()), hex("01 02 03 04 05"));
    EXPECT_EQ(save_to_bytes(header).bytes, empty_header());

    struct Case {
        const char* name;
        Bytes field;
        const char* message;
    };
    // The message shows the field the way Python prints bytes: in single quotes, in double quotes
    // if it holds only a single quote, and with the single quote escaped if it holds both kinds.
    const Case cases[] = {
        {"older_version", concat({ascii("Vocaloid Motion Data 0001"), repeat(0, 5)}),
         R"(File signature "b'Vocaloid Motion Data 0001\x00\x00\x00\x00\x00'" is invalid.)"},
        {"quote_backslash_controls", concat({ascii("it's \\ \t\n\r"), hex("7F FF"), repeat(0x41, 18)}),
         R"(File signature "b"it's \\ \t\n\r\x7f\xffAAAAAAAAAAAAAAAAAA"" is invalid.)"},
        {"both_quotes", concat({ascii("'\""), repeat(0x20, 28)}),
         R"(File signature "b'\'"                            '" is invalid.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Header bad;
        bad.model_name = "kept";
        const Result<void> result = load_from(bad, concat({c.field, repeat(0, 20)}));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, ErrorKind::unsupported);
        // Loading a file ends quietly on a record packing error inside a section, so a wrong
        // signature has to be told apart from one.
        EXPECT_FALSE(is_record_packing_error(result.error()));
        EXPECT_EQ(result.error().message, c.message);
        // The signature is judged before the model name is stored.
        EXPECT_EQ(bad.model_name, "kept");
    }
}

TEST(VmdFile, ShortFiles) {
    const Bytes full = save_to_bytes(full_document()).bytes;
    struct Case {
        const char* name;
        std::size_t length;
        bool fails;
        // Looked at only in the cases that do not fail.
        std::uint64_t bone_keys;
    };
    // Loading fails only below 50 bytes, the length of the header. The last case has 15 bytes of
    // the third bone record, just its name, so two keys remain.
    const Case cases[] = {
        {"inside_the_signature", 29, true, 0},
        {"inside_the_model_name", 49, true, 0},
        {"header_only", 50, false, 0},
        {"inside_the_bone_count", 52, false, 0},
        {"inside_the_third_bone_record", 50 + 4 + 2 * 111 + 15, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        const Result<void> result = load_from(file, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.length)));
        EXPECT_EQ(!result, c.fails);
        if (!c.fails) {
            // Sections at or behind the cut are present but empty; dereferencing them relies on
            // that.
            EXPECT_EQ(file.boneAnimation->key_count(), c.bone_keys);
            EXPECT_TRUE(file.shapeKeyAnimation->empty());
            EXPECT_TRUE(file.propertyAnimation->empty());
        } else {
            EXPECT_EQ(result.error().kind, ErrorKind::truncated);
        }
    }
    // Every cut after the header loads without error, and keeps whole records only.
    for (std::size_t length = 50; length <= full.size(); ++length) {
        File file;
        ASSERT_TRUE(load_from(file, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)))) << length;
        // The last byte of the file is the flag of the second IK entry. Without it the property
        // key is not whole, and the section drops it together with its first, complete entry.
        if (length == full.size() - 1) {
            EXPECT_TRUE(file.propertyAnimation->empty());
        }
        if (length == full.size()) {
            EXPECT_EQ(file.propertyAnimation->size(), 1u);
        }
    }
}

TEST(VmdFile, TenthBoneRecordCutLoadsNine) {
    BoneAnimation bones;
    for (std::uint32_t f = 0; f < 10; ++f) bones["A"].push_back(bone_key(f));
    File file;
    file.boneAnimation = bones;
    Bytes bytes = save_to_bytes(file).bytes;
    // Keeps 60 of the tenth record's 111 bytes and also cuts off the counts of the other five
    // sections.
    bytes.resize(50 + 4 + 9 * 111 + 60);
    File loaded;
    ASSERT_TRUE(load_from(loaded, bytes));
    EXPECT_EQ((*loaded.boneAnimation)["A"].size(), 9u);
    EXPECT_TRUE(loaded.cameraAnimation->empty());
}

TEST(VmdFile, InvalidSelfShadowModeEndsLoadingQuietly) {
    File document = full_document();
    SelfShadowFrameKey bad;
    bad.mode = 3;
    document.selfShadowAnimation->push_back(bad);
    // A valid key behind the bad one: the size of 1 below shows that loading stops at the bad key
    // and does not skip over it.
    document.selfShadowAnimation->push_back(SelfShadowFrameKey{});
    LogCapture log;
    File loaded;
    ASSERT_TRUE(load_from(loaded, concat({save_to_bytes(document).bytes, ascii("trailing bytes")})));
    EXPECT_EQ(loaded.lampAnimation->size(), 1u);
    EXPECT_EQ(loaded.selfShadowAnimation->size(), 1u);
    EXPECT_TRUE(loaded.propertyAnimation->empty());
    // The warning is the last line, so the property section was not even started.
    EXPECT_EQ(log.lines.back(), std::make_pair(LogLevel::warning, std::string(" * Invalid self shadow mode 3 at frame 0")));
}

TEST(VmdFile, BytesAfterThePropertySectionAreIgnored) {
    const Bytes saved = save_to_bytes(full_document()).bytes;
    File loaded;
    ASSERT_TRUE(load_from(loaded, concat({saved, ascii("anything at all")})));
    // Saving gives the original bytes, so the extra ones are neither an error nor kept.
    EXPECT_EQ(save_to_bytes(loaded).bytes, saved);
}

TEST(VmdFile, SavesAndLoadsByPath) {
    const auto folder = vmd_test::scratch_folder("by_path");
    const auto path = folder / "take.vmd";
    ASSERT_TRUE(full_document().save(path));
    const Bytes written = vmd_test::read_bytes(path);
    EXPECT_EQ(written, save_to_bytes(full_document()).bytes);

    File file;
    ASSERT_TRUE(file.load(path));
    // Loading remembers the path, and the save without an argument further down depends on it.
    EXPECT_EQ(file.filepath, path);
    // Without an argument, save goes back to where the file came from.
    (*file.boneAnimation)["頭"].push_back(bone_key(9));
    ASSERT_TRUE(file.save());
    // One more bone key adds one record of 111 bytes.
    EXPECT_EQ(vmd_test::read_bytes(path).size(), written.size() + 111);
    // Just the file itself is in the folder, so the saves left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(VmdFile, SavingThroughALinkKeepsTheLinkAndThePermissions) {
    const auto folder = vmd_test::scratch_folder("through_link");
    std::filesystem::create_directory(folder / "takes");
    const auto real = folder / "takes" / "take.vmd";
    vmd_test::write_bytes(real, ascii("an older take"));
    // Not the mode a new file commonly gets, so the check below can notice a file put in place
    // without taking over the old permissions.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    // The relative target is resolved from the folder of the link, not from the working directory.
    std::filesystem::create_symlink(std::filesystem::path("takes") / "take.vmd", folder / "latest.vmd");

    ASSERT_TRUE(full_document().save(folder / "latest.vmd"));
    // Putting a new file in the link's place would also read back correctly through the link, so
    // the link and its target are checked separately.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "latest.vmd"));
    EXPECT_EQ(vmd_test::read_bytes(real), save_to_bytes(full_document()).bytes);
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "takes"), std::filesystem::directory_iterator()), 1);
}

TEST(VmdFile, FailuresLeaveFilesAndFieldsAlone) {
    const auto folder = vmd_test::scratch_folder("failures");
    const auto path = folder / "take.vmd";
    const Bytes old_content = ascii("an older take");
    vmd_test::write_bytes(path, old_content);

    // An incomplete key fails the save: the older file stays, no temporary remains.
    File broken;
    // The fresh key in this section has empty lists and fails in the middle of writing, after the
    // header would already be out.
    broken.boneAnimation.emplace();
    (*broken.boneAnimation)["A"].push_back(BoneFrameKey{});
    const Result<void> failed = broken.save(path);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(is_record_packing_error(failed.error()));
    EXPECT_EQ(vmd_test::read_bytes(path), old_content);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // Without any path, nothing is written.
    const Result<void> no_path = File{}.save();
    ASSERT_FALSE(no_path);
    EXPECT_EQ(no_path.error().kind, ErrorKind::invalid_argument);

    // A folder that does not exist, and a target that cannot be replaced.
    EXPECT_EQ(File{}.save(folder / "missing" / "x.vmd").error().kind, ErrorKind::not_found);
    std::filesystem::create_directory(folder / "a_folder.vmd");
    EXPECT_EQ(File{}.save(folder / "a_folder.vmd").error().kind, ErrorKind::io);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a_folder.vmd"));
    // The earlier take and the new folder are the two entries; the failed replacement left nothing
    // else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);

    File loaded = full_document();
    const Result<void> missing = loaded.load(folder / "absent.vmd");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::not_found);
    // A file that cannot be opened changes nothing: no path is remembered and the old header
    // stays.
    EXPECT_FALSE(loaded.filepath.has_value());
    EXPECT_EQ(loaded.header->model_name, "初音ミク");
    EXPECT_EQ(loaded.load(std::filesystem::path{}).error().kind, ErrorKind::invalid_argument);

    // A bad signature is reported; the fields are the new, empty ones.
    vmd_test::write_bytes(path, concat({ascii("Vocaloid Motion Data 0001"), repeat(0, 25)}));
    const Result<void> bad = loaded.load(path);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::unsupported);
    // Once the file is open, the path is taken over and the fields are reset before the signature
    // is read. This failure therefore loses the old document, unlike the missing file above.
    EXPECT_EQ(loaded.filepath, path);
    EXPECT_EQ(loaded.header->model_name, "");
    EXPECT_TRUE(loaded.boneAnimation->empty());
}

TEST(VmdFile, TextForms) {
    Header header;
    header.model_name = "ミク";
    EXPECT_EQ(to_string(header), "<Header model_name ミク>");
    // Numbers and lists are printed as Python does: whole values keep their .0, booleans are
    // capitalized, and an IK state appears as a tuple with a quoted name. The model name in the
    // header form has no quotes.
    EXPECT_EQ(to_string(bone_key(1)), "<BoneFrameKey frame 1, loa [0.0, 0.0, 0.0], rot [0.0, 0.0, 0.0, 1.0]>");
    PropertyFrameKey property;
    property.ik_states = {{"ik", false}};
    EXPECT_EQ(to_string(property), "<PropertyFrameKey frame 0, visible True, ik_states [('ik', False)]>");
}

}  // namespace
}  // namespace tarvix
