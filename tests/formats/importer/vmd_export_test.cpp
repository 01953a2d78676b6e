/*
 * Checks the step from joint rotations and root positions to a VMD bone animation, and the bytes
 * of the exported file. Most tests start from a take of identity poses, change a few joints,
 * export in memory and look up the keys of one bone by name. Others write a file in a scratch
 * folder and compare its size, names and blocks, or call the sign and interpolation helpers
 * directly. Rotations are in x, y, z, w order on both sides.
 */
#include "formats/importer/vmd_export.h"

#include "formats/importer/vmd_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tarvix {
namespace {

using namespace vmd_export;
using vmd_test::Bytes;
using vmd_test::hex;

constexpr Quaternion identity = {0, 0, 0, 1};

std::vector<FramePose> still_take(std::size_t frames) {
    FramePose pose;
    pose.fill(identity);
    return std::vector<FramePose>(frames, pose);
}

// Throws for an unknown bone, so a wrong name fails the test instead of yielding an empty list.
// The reference points into the animation: with a temporary animation, the caller has to copy what
// it needs within the same expression.
const std::vector<vmd::BoneFrameKey>& keys_of(const vmd::BoneAnimation& animation, std::string_view bone) {
    for (const auto& [name, keys] : animation) {
        if (name == bone) return keys;
    }
    throw std::out_of_range(std::string(bone));
}

vmd::BoneAnimation animation_of(const std::vector<FramePose>& pose, std::vector<RootPosition> position = {}) {
    // Fills up missing root rows, so tests about rotations can leave the positions out. Surplus
    // rows are kept.
    position.resize(std::max(position.size(), pose.size()));
    Result<vmd::BoneAnimation> animation = export_bone_animation(pose, position, mmd_scale);
    if (!animation) throw std::runtime_error(animation.error().message);
    return std::move(animation).value();
}

// Positive when two rotations lie in the same hemisphere, negative when one of them has the
// opposite sign.
double dot(const std::vector<double>& a, const std::vector<double>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

TEST(VmdExport, FileSizeAndLayout) {
    const auto folder = vmd_test::scratch_folder("export_layout");
    for (const std::size_t frames : {0u, 1u, 3u}) {
        SCOPED_TRACE(frames);
        const auto path = folder / "take.vmd";
        ASSERT_TRUE(export_vmd(path, still_take(frames), std::vector<RootPosition>(frames)));
        const Bytes bytes = vmd_test::read_bytes(path);
        // 74 is the 50-byte header plus six section counts of 4 bytes. A frame adds 21 bones of
        // 111 bytes, which is 2331, so three frames give 7067 bytes.
        ASSERT_EQ(bytes.size(), 74u + 2331u * frames);
        EXPECT_EQ(Bytes(bytes.begin() + 30, bytes.begin() + 50), vmd_test::ascii("tarvix_vmd_animation"));
        const std::uint32_t count = bytes[50] | bytes[51] << 8 | bytes[52] << 16 | bytes[53] << 24;
        EXPECT_EQ(count, 21 * frames);
        EXPECT_EQ(Bytes(bytes.end() - 20, bytes.end()), Bytes(20, 0));  // five empty sections
    }
}

TEST(VmdExport, TwentyOneBonesInJointOrderWithTheirShiftJisNames) {
    const Bytes names[] = {
        hex("91 53 82 c4 82 cc 90 65"), hex("8d b6 91 ab"),       hex("89 45 91 ab"),       hex("8f e3 94 bc 90 67"),
        hex("8d b6 82 d0 82 b4"),       hex("89 45 82 d0 82 b4"), hex("8d b6 91 ab 8e f1"), hex("89 45 91 ab 8e f1"),
        hex("8f e3 94 bc 90 67 32"),    hex("8d b6 82 c2 82 dc 90 e6"), hex("89 45 82 c2 82 dc 90 e6"),
        hex("8e f1"),                   hex("8d b6 8c a8"),       hex("89 45 8c a8"),       hex("93 aa"),
        hex("8d b6 98 72"),             hex("89 45 98 72"),       hex("8d b6 82 d0 82 b6"), hex("89 45 82 d0 82 b6"),
        hex("8d b6 8e e8 8e f1"),       hex("89 45 8e e8 8e f1"),
    };
    const auto path = vmd_test::scratch_folder("export_names") / "take.vmd";
    const std::size_t frames = 2;
    ASSERT_TRUE(export_vmd(path, still_take(frames), std::vector<RootPosition>(frames)));
    const Bytes bytes = vmd_test::read_bytes(path);
    // The block every key carries: four rows of 16, each the one above shifted left.
    Bytes interp;
    // Row 0 is eight 20s and eight 107s. Row 1 is seven 20s, eight 107s and one zero, and so on
    // down to five 20s and three zeros in row 3.
    for (int row = 0; row < 4; ++row) {
        Bytes values(8 - row, 20);
        values.resize(16 - row, 107);
        values.resize(16, 0);
        interp.insert(interp.end(), values.begin(), values.end());
    }
    // The first record follows the 50 header bytes and the 4 bytes of the bone count.
    std::size_t at = 54;
    for (const Bytes& name : names) {
        // The frames form the inner loop because the file holds all keys of one bone before the
        // next bone begins.
        for (std::uint8_t frame = 0; frame < frames; ++frame) {
            Bytes field = name;
            field.resize(15, 0);
            EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 15), field);
            EXPECT_EQ(bytes[at + 15], frame);
            // The block starts at 47: 15 name bytes, 4 for the frame, 12 for the location and 16
            // for the rotation. With its 64 bytes the record ends at 111.
            EXPECT_EQ(Bytes(bytes.begin() + at + 47, bytes.begin() + at + 111), interp);
            at += 111;
        }
    }

    // Reading the file back shows that the loader finds the same 21 names the raw bytes were
    // checked for.
    vmd::File loaded;
    ASSERT_TRUE(loaded.load(path));
    ASSERT_EQ(loaded.boneAnimation->size(), 21u);
    EXPECT_EQ(keys_of(*loaded.boneAnimation, "上半身2").size(), frames);
}

TEST(VmdExport, EmptyTakeKeepsTheBoneNames) {
    const vmd::BoneAnimation animation = animation_of({});
    // The bones are entered even without frames; only their key lists are empty.
    EXPECT_EQ(animation.size(), 21u);
    EXPECT_EQ(animation.key_count(), 0u);
}

TEST(VmdExport, RootLocationIsMirroredAndInMmdUnits) {
    const vmd::BoneAnimation animation = animation_of(still_take(2), {{0.40, 0.90, 1.20}, {0.0, 0.0, 0.0}});
    // The scale works out as 12.5: 0.40 becomes 5.0, 0.90 becomes 11.25, and 1.20 becomes 15 with
    // its sign turned, as z is mirrored.
    EXPECT_EQ(keys_of(animation, "全ての親")[0].location, (std::vector<double>{5.0, 11.25, -15.0}));
    for (const auto& [name, keys] : animation) {
        if (name == "全ての親") continue;
        for (const vmd::BoneFrameKey& key : keys) EXPECT_EQ(key.location, (std::vector<double>{0, 0, 0})) << name;
    }
}

TEST(VmdExport, UncorrectedRotationIsMirrored) {
    std::vector<FramePose> take = still_take(1);
    // Joint 3 drives the bone looked up below. Mirroring negates x and y and keeps z and w.
    take[0][3] = {0.6, 0.0, 0.0, 0.8};
    const std::vector<double> rotation = keys_of(animation_of(take), "上半身")[0].rotation;
    EXPECT_EQ(rotation, (std::vector<double>{-0.6, 0.0, 0.0, 0.8}));
    // Comparing with == cannot tell -0.0 from 0.0, so the sign bits show that y was negated and z
    // was not.
    EXPECT_TRUE(std::signbit(rotation[1]));
    EXPECT_FALSE(std::signbit(rotation[2]));
}

// Here w comes first, unlike in the rotations, where it is last. The right-hand rows mirror the
// left ones by turning the signs of y and z.
struct WorkedCorrection {
    const char* bone;
    double w, x, y, z;  // the local correction, 9 decimals
};

constexpr WorkedCorrection worked_corrections[] = {
    {"左肩", 0.996416934, 0, 0.000266233, 0.084576731},
    {"左腕", 0.964257988, 0.001873629, -0.021242269, 0.264105639},
    {"左ひじ", 0.998826988, -0.013365546, 0.038027142, -0.026831808},
    {"右肩", 0.996416934, 0, -0.000266233, -0.084576731},
    {"右腕", 0.964257988, 0.001873629, 0.021242269, -0.264105639},
    {"右ひじ", 0.998826989, -0.013365525, -0.038027087, 0.026831857},
};

// A value rounded to nine decimals is off by at most half a unit of the last one, 5e-10. The small
// surplus leaves room for floating-point error in the comparison.
constexpr double nine_decimals = 5.000001e-10;

TEST(VmdExport, ArmCorrectionsOfTheIdentityPose) {
    const vmd::BoneAnimation animation = animation_of(still_take(1));
    for (const WorkedCorrection& c : worked_corrections) {
        SCOPED_TRACE(c.bone);
        const std::vector<double>& r = keys_of(animation, c.bone)[0].rotation;
        // The identity times a correction is the correction itself, so what remains is the
        // mirroring of x and y. For the second row the key is about (-0.0019, 0.0212, 0.2641,
        // 0.9643).
        EXPECT_NEAR(r[0], -c.x, nine_decimals);
        EXPECT_NEAR(r[1], -c.y, nine_decimals);
        EXPECT_NEAR(r[2], c.z, nine_decimals);
        EXPECT_NEAR(r[3], c.w, nine_decimals);
    }
    // The wrist has no correction and keeps the mirrored identity.
    EXPECT_EQ(keys_of(animation, "左手首")[0].rotation, (std::vector<double>{-0.0, -0.0, 0.0, 1.0}));
}

TEST(VmdExport, CorrectionMultipliesOnTheRight) {
    // A quarter turn about x at the left shoulder: q * c, not c * q.
    const double s = std::sqrt(0.5);
    std::vector<FramePose> take = still_take(1);
    take[0][16] = {s, 0, 0, s};
    const WorkedCorrection& c = worked_corrections[1];
    const std::vector<double> r = keys_of(animation_of(take), "左腕")[0].rotation;
    constexpr double tolerance = 1e-9;  // two rounded factors
    // With q = (s, 0, 0, s), q * c has y = s(c.y - c.z) and z = s(c.z + c.y). In c * q the inner
    // signs of these two are swapped, so y and z tell the orders apart. The leading minus on x and
    // y is the mirroring.
    EXPECT_NEAR(r[0], -s * (c.x + c.w), tolerance);
    EXPECT_NEAR(r[1], -s * (c.y - c.z), tolerance);
    EXPECT_NEAR(r[2], s * (c.z + c.y), tolerance);
    EXPECT_NEAR(r[3], s * (c.w - c.x), tolerance);
}

TEST(VmdExport, SignsStayContinuousAcrossATake) {
    // A head turning one and a half times about y, each input quaternion
    // taken with w >= 0, so the input jumps hemisphere at half a turn.
    const std::size_t frames = 90;
    std::vector<FramePose> take = still_take(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // Runs from 0 to 3 pi. At frame 30 the half angle first passes a quarter turn, w turns
        // negative, and the line below flips the input.
        const double angle = 3.0 * std::numbers::pi * static_cast<double>(f) / (frames - 1);
        Quaternion q = {0, std::sin(angle / 2), 0, std::cos(angle / 2)};
        if (q[3] < 0) q = {-q[0], -q[1], -q[2], -q[3]};
        take[f][15] = q;
        // The left hip alternates sign every frame.
        take[f][1] = f % 2 == 0 ? Quaternion{0.1, 0.2, 0.3, std::sqrt(0.86)} : Quaternion{-0.1, -0.2, -0.3, -std::sqrt(0.86)};
    }
    const vmd::BoneAnimation animation = animation_of(take);
    const auto& head = keys_of(animation, "頭");
    EXPECT_EQ(head[0].rotation, (std::vector<double>{-0.0, -0.0, 0.0, 1.0}));  // the first key is never negated
    bool crossed = false;
    for (std::size_t f = 1; f < frames; ++f) {
        // Neighbouring frames are only about 0.05 apart in half angle, so the product is close to
        // 1 unless a sign jumped.
        EXPECT_GT(dot(head[f - 1].rotation, head[f].rotation), 0.0) << f;
        crossed = crossed || head[f].rotation[3] < 0;
    }
    // Keeps the loop from passing for the wrong reason: the input never has a negative w, so one
    // in the output proves that keys were negated.
    EXPECT_TRUE(crossed);
    // The hip's inputs are one rotation written with two signs, so all its keys must equal the
    // first.
    for (const vmd::BoneFrameKey& key : keys_of(animation, "左足")) {
        EXPECT_EQ(key.rotation, (std::vector<double>{-0.1, -0.2, 0.3, std::sqrt(0.86)}));
    }
}

// The current rotation is negated only if that brings it closer to the previous one. In far_side
// the product is -0.8, so it flips; at a product of 0 both signs are equally near and the input
// stays.
TEST(VmdExport, MinRotationDiffKeepsTiesAndNegatesOpposites) {
    struct Case {
        const char* name;
        Quaternion prev, curr, chosen;
    };
    const Case cases[] = {
        {"exact_negation", {0, 0, 0.6, 0.8}, {0, 0, -0.6, -0.8}, {0, 0, 0.6, 0.8}},
        {"same_hemisphere", {0, 0, 0.6, 0.8}, {0, 0.6, 0, 0.8}, {0, 0.6, 0, 0.8}},
        {"orthogonal_is_a_tie", {0, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"far_side", {0, 0, 0, 1}, {0.6, 0, 0, -0.8}, {-0.6, -0.0, -0.0, 0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(minRotationDiff(c.prev, c.curr), c.chosen);
    }
}

// Numbering the inputs 1 to 16 makes each position traceable. Row 0 takes the first number of the
// four curves (1, 5, 9, 13), then their second, third and fourth. Row 1 starts at 5 and ends with
// 16 and one zero.
TEST(VmdExport, InterpolationBlockLayout) {
    const std::vector<std::int8_t> block =
        getVMDBoneInterpolation({{{1, 2}, {3, 4}}}, {{{5, 6}, {7, 8}}}, {{{9, 10}, {11, 12}}}, {{{13, 14}, {15, 16}}});
    const std::vector<std::int8_t> row0 = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    ASSERT_EQ(block.size(), 64u);
    for (std::size_t k = 0; k < 4; ++k) {
        std::vector<std::int8_t> row(row0.begin() + static_cast<std::ptrdiff_t>(k), row0.end());
        row.resize(16, 0);
        EXPECT_EQ(std::vector<std::int8_t>(block.begin() + 16 * k, block.begin() + 16 * (k + 1)), row) << k;
    }
}

TEST(VmdExport, SpineTwoIsNotRead) {
    std::vector<FramePose> take = still_take(1);
    take[0][9] = {0.0, 0.6, 0.0, 0.8};
    std::vector<FramePose> with_row_six = take;
    // NaN is unequal even to itself, so if row 6 leaked into a rotation, the comparison below
    // would fail.
    with_row_six[0][6] = {std::nan(""), 5.0, -7.0, 1e30};
    const vmd::BoneAnimation a = animation_of(take);
    const vmd::BoneAnimation b = animation_of(with_row_six);
    // Only the first iterator is checked against its end, which relies on both animations holding
    // the same bones.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        EXPECT_EQ(ia->first, ib->first);
        EXPECT_EQ(ia->second[0].rotation, ib->second[0].rotation) << ia->first;
    }
    EXPECT_EQ(keys_of(a, "上半身2")[0].rotation, (std::vector<double>{-0.0, -0.6, 0.0, 0.8}));
}

TEST(VmdExport, TooFewRootPositionsFailBeforeTheFileIsTouched) {
    const auto path = vmd_test::scratch_folder("export_short_position") / "take.vmd";
    // The old content serves as a marker: a target opened for writing before the lengths were
    // checked would have lost it.
    vmd_test::write_bytes(path, vmd_test::ascii("earlier export"));
    const Result<void> result = export_vmd(path, still_take(3), std::vector<RootPosition>(2));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::invalid_argument);
    EXPECT_EQ(vmd_test::read_bytes(path), vmd_test::ascii("earlier export"));
    // Extra rows are not read.
    EXPECT_TRUE(export_vmd(path, still_take(1), std::vector<RootPosition>(5)));
    EXPECT_EQ(vmd_test::read_bytes(path).size(), 74u + 2331u);
}

}  // namespace
}  // namespace tarvix
