/*
 * Tests PoseDriver, which holds a 24-joint body model built from a template and rebuilds it from
 * body measurements or from an imported skeleton. Most tests take a driver from make_driver(), run
 * a rebuild and compare the bones() snapshot with pinned numbers, with another driver or with the
 * unchanged origin tables. make_avatar() turns a measured body back into joints as input for the
 * import path. Later tests cover reading the settings, concurrent rebuilds, the flat blocks for
 * the engine and the pose and point helpers. The template file must be present in the build
 * directory.
 */
#include "core/drive/PoseDriveTemp.h"

#include "core/common/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace tarvix {
namespace {

constexpr double pi = std::numbers::pi;
const std::string template_file = std::string(TARVIX_BINARY_DIR) + "/work/data/data/data_hh";

// Loaded once, on first use, and shared by the tests. If loading fails, the failure is recorded in
// the test that came first, and later callers get the same empty template without another try.
const BodyTemplate& body_template() {
    static const BodyTemplate tpl = [] {
        auto t = load_body_template(template_file);
        if (!t) ADD_FAILURE() << t.error().describe();
        return t ? *t : BodyTemplate{};
    }();
    return tpl;
}

// EXPECT is used because the fatal ASSERT macros only work in functions that return void. On
// failure the error text is reported and the result is null.
std::unique_ptr<PoseDriver> make_driver(const Quat& q = identity_quat) {
    auto d = PoseDriver::create(body_template(), q);
    EXPECT_TRUE(d) << (d ? "" : d.error().describe());
    return d ? std::move(*d) : nullptr;
}

double dist(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// What a half turn about the vertical axis does to a point: x and z change sign, the height y
// stays.
Vec3 mirrored(const Vec3& a) { return {-a[0], a[1], -a[2]}; }
// A tolerance of 0.0 is allowed and asks for equal numbers.
void expect_vec_near(const Vec3& a, const Vec3& b, double tol, const std::string& what = {}) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " [" << i << "]";
}

// --- Construction ---

TEST(PoseDriverConstruction, PlacesRangesAndEntries) {
    auto d = make_driver();
    const auto b = d->bones();
    EXPECT_EQ(b->bind_map, d->bind_map_origin());
    // Points per place: the joint itself plus its offsets. A foot has 1 + 7 = 8, and the whole
    // list adds up to 48.
    EXPECT_THAT(d->pose_len(), ::testing::ElementsAre(3, 3, 3, 3, 3, 8, 8, 3, 2, 2, 2, 2, 2, 2, 2));
    // Half-open running sums of the lengths above: five places of 3 points fill 0 to 15, so the
    // first foot takes 15 to 23.
    const std::array<std::array<int, 2>, 15> ranges = {{{0, 3}, {3, 6}, {6, 9}, {9, 12}, {12, 15}, {15, 23}, {23, 31},
                                                        {31, 34}, {34, 36}, {36, 38}, {38, 40}, {40, 42}, {42, 44},
                                                        {44, 46}, {46, 48}}};
    EXPECT_EQ(d->pos_indices(), ranges);
    // These nine joints belong to none of the 15 places, so they carry no offsets; 15 + 9 makes
    // the 24 joints.
    for (int j : {3, 6, 10, 11, 12, 13, 14, 22, 23}) EXPECT_TRUE(b->bind_map[static_cast<std::size_t>(j)].offsets.empty()) << j;
    for (int j : {7, 8}) EXPECT_EQ(b->bind_map[static_cast<std::size_t>(j)].offsets.size(), 7u);
    for (int j : {0, 1, 2, 4, 5, 9}) EXPECT_EQ(b->bind_map[static_cast<std::size_t>(j)].offsets.size(), 2u);
    EXPECT_EQ(&b->bind_map_15(IndexConfig::left_foot15_index), &b->bind_map[7]);

    // Legs straightened, pelvis tracker at the origin, feet tables as built.
    EXPECT_EQ(b->bind_map[1].position[0], 0.102);
    EXPECT_EQ(b->bind_map[8].position[2], -0.0266);
    // Position plus first offset must give the origin, where the pelvis tracker sits, so the
    // offset is the negated position.
    expect_vec_near(b->bind_map[0].offsets[0], minus({0, 0, 0}, b->bind_map[0].position), 0.0);
    EXPECT_EQ(b->bind_map[7].offsets[2], (Vec3{0.0148, -0.0774, 0.155}));
    expect_vec_near(b->bind_map[8].offsets[1], {0.0322, -0.0751, 0.148}, 1e-15);  // left row 3 mirrored
    EXPECT_EQ(b->bind_map[8].offsets[0][0], -b->bind_map[7].offsets[0][0]);

    // The VR copy differs only in the tracker point of seven entries.
    for (std::size_t j = 0; j < 24; ++j) {
        const BindEntry& o = d->bind_map_origin()[j];
        const BindEntry& v = d->bind_map_origin_vrc()[j];
        EXPECT_EQ(o.position, v.position);
        ASSERT_EQ(o.offsets.size(), v.offsets.size());
        // Offset 0 is the tracker point. The rows after it must be the same in both copies, for
        // these seven joints too.
        const bool differs = j == 0 || j == 1 || j == 2 || j == 7 || j == 8 || j == 16 || j == 17;
        if (!o.offsets.empty()) {
            EXPECT_EQ(o.offsets[0] != v.offsets[0], differs) << j;
        }
        for (std::size_t r = 1; r < o.offsets.size(); ++r) EXPECT_EQ(o.offsets[r], v.offsets[r]);
    }

    EXPECT_GT(b->hip_height, 0.8);
    EXPECT_LT(b->hip_height, 1.1);
    EXPECT_EQ(b->leg_angle, 0.0);
    EXPECT_EQ(b->target_height_scale, 1.0);
    EXPECT_EQ(d->ui_to_actual_foot_ratio(), 0.755885);
}

// Offsets are measured from their own joint, so they stay short. The bound is coarse and is meant
// to catch a point stored against a far joint or as a body position, not a small error.
TEST(PoseDriverConstruction, TrackerPointsLieNearTheirSegments) {
    auto d = make_driver();
    const auto b = d->bones();
    for (int p = 0; p < 15; ++p) {
        const BindEntry& e = b->bind_map_15(p);
        for (const Vec3& o : e.offsets) EXPECT_LT(dist(o, {0, 0, 0}), 0.3) << "place " << p;
    }
    // The origin tables are indexed by the 24 joints, so the place number goes through
    // r15_r24_match first.
    for (const BindMap* m : {&d->bind_map_origin(), &d->bind_map_origin_vrc()})
        for (int p = 0; p < 15; ++p) EXPECT_LT(dist((*m)[static_cast<std::size_t>(r15_r24_match[p])].offsets[0], {0, 0, 0}), 0.3);
}

TEST(PoseDriverConstruction, TurnsByTheCoordinateRotation) {
    // This rotation is the half turn that mirrored() describes. Only the working model is turned;
    // the origin table keeps the template's direction and serves as the reference.
    auto d = make_driver({0.0, 0.0, -1.0, 0.0});
    const auto b = d->bones();
    for (std::size_t j = 0; j < 24; ++j) {
        expect_vec_near(b->bind_map[j].position, mirrored(d->bind_map_origin()[j].position), 1e-15);
        for (std::size_t r = 0; r < b->bind_map[j].offsets.size(); ++r)
            expect_vec_near(b->bind_map[j].offsets[r], mirrored(d->bind_map_origin()[j].offsets[r]), 1e-15);
    }
}

TEST(PoseDriverConstruction, RefusesATemplateWithoutItsRows) {
    BodyTemplate short_tpl = body_template();
    // Cuts the vertex table so short that a row the driver needs is gone; create() has to notice
    // this itself. A missing file is reported by load() as not_found instead.
    short_tpl.v.resize(6734);
    EXPECT_FALSE(PoseDriver::create(short_tpl));
    EXPECT_EQ(PoseDriver::load(identity_quat, "/nonexistent/data_hh").error().kind, ErrorKind::not_found);
    EXPECT_TRUE(PoseDriver::load(identity_quat, template_file));
}

TEST(PoseDriverQueries, HipHeightJointPositionsAndLegAngle) {
    auto d = make_driver();
    const auto b = d->bones();
    const auto joints = d->get_joint_position_24();
    // Asking twice gives the same joints, so the call adds nothing to the stored model. The root
    // is lifted to hip_height, which puts the soles at about height 0.
    EXPECT_EQ(joints, d->get_joint_position_24());
    EXPECT_DOUBLE_EQ(joints[0][1], b->hip_height);
    // The mean lowest point of the two feet is at height 0.
    const auto lowest = [&](int j) {
        // Starts above any real offset, so the first foot point replaces it. The result is the
        // height of the joint plus its lowest offset; only the mean over both feet has to be 0,
        // not each foot alone.
        double m = 1e9;
        for (const Vec3& o : b->bind_map[static_cast<std::size_t>(j)].offsets) m = std::min(m, o[1]);
        return joints[static_cast<std::size_t>(j)][1] + m;
    };
    EXPECT_NEAR((lowest(7) + lowest(8)) / 2, 0.0, 1e-12);

    // The template's left leg is nearly straight.
    d->get_leg_default_angle();
    EXPECT_GT(d->leg_angle(), 0.0);
    EXPECT_LT(d->leg_angle(), 0.05);
    EXPECT_EQ(d->leg_angle(), leg_default_angle(*b));
    // A changed copy of the snapshot; entries 2 and 4 are the left thigh and shin vectors. With
    // both 0.4 long, hip, knee and ankle form an isosceles triangle, and the result is its angle
    // at the hip: a right angle at the knee gives (180 - 90) / 2 = 45 degrees, a straight leg 0,
    // and a fully folded one 90.
    BodyBones bent = *b;
    bent.rotation_vector_15[2] = {0, -0.4, 0};
    bent.rotation_vector_15[4] = {0, 0, -0.4};  // knee at a right angle
    EXPECT_NEAR(leg_default_angle(bent), pi / 4, 1e-12);
    bent.rotation_vector_15[4] = {0, -0.4, 0};
    EXPECT_EQ(leg_default_angle(bent), 0.0);
    bent.rotation_vector_15[4] = {0, 0.4, 0};  // folded fully
    EXPECT_NEAR(leg_default_angle(bent), pi / 2, 1e-12);
    // A thigh of length zero has no direction to measure against, so the angle is defined as 0 and
    // must not come out as NaN.
    bent.rotation_vector_15[2] = {0, 0, 0};  // a collapsed thigh
    EXPECT_EQ(leg_default_angle(bent), 0.0);
}

// --- Bones from body measurements ---

TEST(PoseDriverMeasurements, DefaultMeasurementsGiveThePinnedBody) {
    auto d = make_driver();
    const BodyModelInputs in;
    ASSERT_TRUE(d->update_body_bone_by_setting(in));
    const auto b = d->bones();
    const auto P = [&](int j) { return b->bind_map[static_cast<std::size_t>(j)].position; };
    for (int j : {1, 2}) EXPECT_NEAR(P(j)[1], -0.082, 1e-12);
    for (int j : {4, 5}) EXPECT_NEAR(P(j)[1], -0.526, 1e-12);
    for (int j : {7, 8}) EXPECT_NEAR(P(j)[1], -0.896, 1e-12);
    EXPECT_NEAR(P(1)[0] - P(2)[0], 0.14, 1e-12);
    EXPECT_NEAR(P(16)[0] - P(17)[0], 0.35, 1e-12);
    EXPECT_NEAR(P(12)[1] - P(9)[1], 0.242, 1e-12);
    EXPECT_NEAR(P(18)[0] - P(16)[0], 0.257, 1e-12);
    EXPECT_NEAR(P(20)[0] - P(18)[0], 0.266, 1e-12);
    EXPECT_NEAR(P(17)[0] - P(19)[0], 0.257, 1e-12);
    // The spine joints and the neck lie exactly in the middle plane, so left and right can mirror
    // each other.
    for (int j : {0, 3, 6, 9, 12}) EXPECT_EQ(P(j)[0], 0.0);
    EXPECT_EQ(P(4)[1], P(5)[1]);
    EXPECT_EQ(P(4)[2], P(5)[2]);
    EXPECT_DOUBLE_EQ(P(4)[0] - P(1)[0], P(5)[0] - P(2)[0]);
    expect_vec_near(minus(P(11), P(8)), {-(P(10)[0] - P(7)[0]), P(10)[1] - P(7)[1], P(10)[2] - P(7)[2]}, 1e-15);

    const auto& foot = b->bind_map[7].offsets;
    // The extent is taken over the whole foot table, tracker point included. The expected length
    // 0.2037110075 is 0.2695 times 0.755885, the value that ui_to_actual_foot_ratio() returns.
    double zmin = 1e9, zmax = -1e9, ymin = 1e9;
    for (const Vec3& o : foot) {
        zmin = std::min(zmin, o[2]);
        zmax = std::max(zmax, o[2]);
        ymin = std::min(ymin, o[1]);
    }
    EXPECT_NEAR(zmax - zmin, 0.2037110075, 1e-12);
    EXPECT_NEAR(ymin, -0.072, 1e-12);

    // The eye point: head_height above and head_deep in front of the neck.
    const Vec3 eye = {P(15)[0] + b->bind_map[15].offsets[0][0], P(15)[1] + b->bind_map[15].offsets[0][1],
                      P(15)[2] + b->bind_map[15].offsets[0][2]};
    // Only the sum of joint 15 and its first offset is fixed here: 0.17 above and 0.13 in front of
    // the neck. The joint alone may move with the full height, as the next test shows.
    expect_vec_near(minus(eye, P(12)), {0.0, 0.17, 0.13}, 1e-12);

    // The left thigh bone seen through the shared place entries.
    EXPECT_DOUBLE_EQ(dist(b->rotation_vector_15[2], {0, 0, 0}), dist(P(4), P(1)));
    EXPECT_DOUBLE_EQ(b->hip_height, calculate_hip_height(*b));
    EXPECT_NEAR(b->hip_height, 0.968, 1e-12);  // the root height above the soles
    EXPECT_NEAR(b->leg_angle, leg_default_angle(*b), 0.0);
}

TEST(PoseDriverMeasurements, FullHeightScalesOnlyTheHeadDepth) {
    auto d = make_driver();
    BodyModelInputs tall;
    tall.final_height = 179.1;
    ASSERT_TRUE(d->update_body_bone_by_setting(tall));
    // The snapshot is kept across the next rebuild and compared with the later one, so a rebuild
    // must not write into a model already handed out.
    const auto at_179 = d->bones();
    BodyModelInputs normal;
    ASSERT_TRUE(d->update_body_bone_by_setting(normal));
    const auto at_175 = d->bones();
    // The depth of joint 15 in front of the neck, the one distance here that follows final_height.
    const double h179 = at_179->bind_map[15].position[2] - at_179->bind_map[12].position[2];
    const double h175 = at_175->bind_map[15].position[2] - at_175->bind_map[12].position[2];
    EXPECT_NEAR(h175, h179 * 175.7 / 179.1, 1e-15);  // body_scale ≈ 0.98102
    for (int j = 0; j < 24; ++j)
        if (j != 15) {
            EXPECT_EQ(at_179->bind_map[static_cast<std::size_t>(j)].position,
                      at_175->bind_map[static_cast<std::size_t>(j)].position);
        }
}

TEST(PoseDriverMeasurements, VrHalfTurnMirrorsXAndZ) {
    auto plain = make_driver();
    auto vr = make_driver();
    const BodyModelInputs in;
    ASSERT_TRUE(plain->update_body_bone_by_setting(in, false, false));
    // VR on, off and on again must end where a single switch to VR does. If the half turn were
    // laid over the previous model, the second one would cancel the first. The driver named once
    // gives the single-switch result to compare with.
    ASSERT_TRUE(vr->update_body_bone_by_setting(in, false, true));
    ASSERT_TRUE(vr->update_body_bone_by_setting(in, false, false));
    ASSERT_TRUE(vr->update_body_bone_by_setting(in, false, true));
    EXPECT_EQ(vr->coordinate_quat(), (Quat{0.0, 0.0, -1.0, 0.0}));
    const auto a = plain->bones();
    const auto b = vr->bones();
    for (std::size_t j = 0; j < 24; ++j) {
        expect_vec_near(b->bind_map[j].position, mirrored(a->bind_map[j].position), 1e-15);
        for (std::size_t r = 0; r < a->bind_map[j].offsets.size(); ++r)
            expect_vec_near(b->bind_map[j].offsets[r], mirrored(a->bind_map[j].offsets[r]), 1e-15);
    }
    for (std::size_t k = 0; k < 23; ++k) expect_vec_near(b->rotation_vector[k], mirrored(a->rotation_vector[k]), 1e-15);
    // Turning about the vertical axis changes neither heights nor the angles between bones, so
    // these two values must agree without mirroring.
    EXPECT_DOUBLE_EQ(a->hip_height, b->hip_height);
    EXPECT_NEAR(a->leg_angle, b->leg_angle, 1e-12);

    auto once = make_driver();
    ASSERT_TRUE(once->update_body_bone_by_setting(in, false, true));
    EXPECT_EQ(*once->bones(), *b);
}

TEST(PoseDriverMeasurements, VrcModeChangesTrackerPointsOnly) {
    auto d = make_driver();
    const BodyModelInputs in;
    ASSERT_TRUE(d->update_body_bone_by_setting(in, false));
    const auto plain = d->bones();
    ASSERT_TRUE(d->update_body_bone_by_setting(in, true));
    const auto vrc = d->bones();
    for (std::size_t j = 0; j < 24; ++j) {
        // Joints 10 and 11 are left out, so this test promises nothing about their positions in
        // VRC mode.
        if (j == 10 || j == 11) continue;
        EXPECT_EQ(plain->bind_map[j].position, vrc->bind_map[j].position) << j;
    }
    // Only offset 0, the tracker point, may change for these joints; the points after it must be
    // equal. For the feet, just the tracker point of joint 7 is checked, further down.
    for (std::size_t j : {0u, 1u, 2u, 16u, 17u}) {
        EXPECT_NE(plain->bind_map[j].offsets[0], vrc->bind_map[j].offsets[0]) << j;
        for (std::size_t r = 1; r < plain->bind_map[j].offsets.size(); ++r)
            EXPECT_EQ(plain->bind_map[j].offsets[r], vrc->bind_map[j].offsets[r]) << j;
    }
    EXPECT_NE(plain->bind_map[7].offsets[0], vrc->bind_map[7].offsets[0]);
}

TEST(PoseDriverMeasurements, RepeatedRebuildsDoNotDrift) {
    auto d = make_driver();
    BodyModelInputs in;
    // A knee height away from the default gives scale factors other than 1. If a rebuild started
    // from the last model and not from the template, the second run would apply them again and the
    // exact comparison would fail.
    in.dy.knee_height = 50.0;
    ASSERT_TRUE(d->update_body_bone_by_setting(in));
    const BodyBones first = *d->bones();
    ASSERT_TRUE(d->update_body_bone_by_setting(in));
    EXPECT_EQ(*d->bones(), first);
}

TEST(PoseDriverMeasurements, ZeroLengthSegmentCollapses) {
    auto d = make_driver();
    BodyModelInputs in;
    // The shin gets length zero, which is accepted: joint 7 lands on joint 4, and the offsets of
    // joint 4 shrink to zero with the segment.
    in.dy.knee_height = in.dy.ankle_height;
    ASSERT_TRUE(d->update_body_bone_by_setting(in));
    const auto b = d->bones();
    EXPECT_EQ(b->bind_map[7].position, b->bind_map[4].position);
    for (const Vec3& o : b->bind_map[4].offsets) EXPECT_EQ(o, (Vec3{0, 0, 0}));
}

TEST(PoseDriverMeasurements, RejectedInputsKeepThePreviousModel) {
    auto d = make_driver();
    ASSERT_TRUE(d->update_body_bone_by_setting(BodyModelInputs{}));
    // Copied by value, so that the comparison is with the old contents whatever the driver does
    // later.
    const BodyBones before = *d->bones();
    struct Case {
        const char* name;
        BodyModelInputs in;
    };
    std::vector<Case> cases;
    // A height must be finite and above zero. A refused rebuild returns invalid_argument and
    // leaves the model untouched, so callers can go on using it.
    for (double h : {0.0, -170.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        BodyModelInputs in;
        in.final_height = h;
        cases.push_back({"final_height", in});
    }
    BodyModelInputs nan_measure;
    nan_measure.dy.chest_height = std::nan("");
    cases.push_back({"NaN chest height", nan_measure});
    for (const Case& c : cases) {
        auto r = d->update_body_bone_by_setting(c.in);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().kind, ErrorKind::invalid_argument);
        EXPECT_EQ(*d->bones(), before) << c.name;
    }

    // A template whose knees stand above its hips cannot be scaled.
    BodyTemplate broken = body_template();
    broken.j[4][1] = broken.j[1][1] + 0.1;
    // create() accepts this template. The error comes only when measurements are applied, and its
    // message names the segment.
    auto bad = PoseDriver::create(broken);
    ASSERT_TRUE(bad);
    auto r = (*bad)->update_body_bone_by_setting(BodyModelInputs{});
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, ::testing::HasSubstr("thigh"));
}

// --- Bones from an imported skeleton ---

struct Avatar {
    std::vector<Vec3> joints;
    std::vector<Vec3> feet;
    double height;
    SkeletonData skeleton() const {
        SkeletonData d;
        d.skeleton_positions = joints;
        d.foot_vertex_positions = feet;
        d.calculate_height = height;
        return d;
    }
};

// An avatar built from the measurement model, shrunk to `scale`.
Avatar make_avatar(double scale, bool with_feet) {
    auto d = make_driver();
    EXPECT_TRUE(d->update_body_bone_by_setting(BodyModelInputs{}));
    Avatar a;
    // These joints have the soles near height 0, unlike the root-based positions in the bind map.
    for (const Vec3& p : d->get_joint_position_24()) a.joints.push_back({p[0] * scale, p[1] * scale, p[2] * scale});
    if (with_feet)
        for (int side : {7, 8})
            for (int r = 0; r < 6; ++r) {
                // The points are placed from the ankle of their own foot and spread outwards, to
                // +x on the left and -x on the right. They run from 0.05 behind the ankle to 0.20
                // in front of it and sink slightly, to 0.065 below. These distances are not
                // multiplied by scale.
                const Vec3& ankle = a.joints[static_cast<std::size_t>(side)];
                const double dx = side == 7 ? 0.01 * r : -0.01 * r;
                a.feet.push_back({ankle[0] + dx, ankle[1] - 0.06 - 0.001 * r, ankle[2] - 0.05 + 0.05 * r});
            }
    a.height = 1.79 * scale;
    return a;
}

TEST(PoseDriverImport, SizingOutsideAndInsideVr) {
    Avatar avatar = make_avatar(0.85, false);
    // Replaces the height from make_avatar() so that the ratios are easy to follow: 1.5 against a
    // wearer of 1.75.
    avatar.height = 1.5;
    BodyModelInputs in;
    in.final_height = 175.0;
    in.switch_use_skeleton_data = true;
    in.import_skeleton_data = avatar.skeleton();

    auto d = make_driver();
    ASSERT_TRUE(d->update_body_bone_by_setting(in));
    auto b = d->bones();
    // Avatar height over wearer height: 1.5 / 1.75. Outside VR the avatar keeps its own size and
    // this factor records the difference.
    EXPECT_EQ(b->target_height_scale, 0.8571428571428571);
    // These joints are taken over as imported. Missing from the list are 10, 11, 15, 22 and 23,
    // which the driver works out itself, and the neck 12, whose height it replaces.
    for (int j : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 16, 17, 18, 19, 20, 21})
        EXPECT_EQ(b->bind_map[static_cast<std::size_t>(j)].position, avatar.joints[static_cast<std::size_t>(j)]) << j;
    // The hand comes from the template, scaled by the avatar's height over 1.79, not from the
    // imported joint 22.
    const Vec3 hand = minus(b->bind_map[22].position, b->bind_map[20].position);
    const Vec3 tpl_hand = minus(d->bind_map_origin()[22].position, d->bind_map_origin()[20].position);
    EXPECT_NEAR(hand[0], tpl_hand[0] * 1.5 / 1.79, 1e-15);
    // Without foot points the foot tables stay the template's.
    EXPECT_EQ(b->bind_map[7].offsets, d->bind_map_origin()[7].offsets);
    // The toe joint likewise keeps the template's distance from the ankle, unscaled, as there are
    // no foot points to derive a factor from.
    EXPECT_EQ(minus(b->bind_map[10].position, b->bind_map[7].position),
              minus(d->bind_map_origin()[10].position, d->bind_map_origin()[7].position));
    // The eye point at the target height over the eye ratio, above the neck.
    const Vec3 eye = {b->bind_map[15].position[0] + b->bind_map[15].offsets[0][0],
                      b->bind_map[15].position[1] + b->bind_map[15].offsets[0][1],
                      b->bind_map[15].position[2] + b->bind_map[15].offsets[0][2]};
    // 1.5 / 1.054770318 gives an eye height of about 1.422. The neck is then set 0.17 * 0.857 =
    // 0.146 below it, so its height is computed, while its x and z stay imported.
    EXPECT_NEAR(eye[1], 1.5 / in.skeleton_eye_to_height_ratio, 1e-12);
    EXPECT_NEAR(eye[1] - b->bind_map[12].position[1], 0.17 * b->target_height_scale, 1e-12);
    EXPECT_NEAR(eye[2] - b->bind_map[12].position[2], 0.13 * b->target_height_scale, 1e-12);
    EXPECT_EQ(b->bind_map[12].position[0], avatar.joints[12][0]);
    EXPECT_EQ(b->bind_map[12].position[2], avatar.joints[12][2]);
    // Whatever the imported neck height, the eyes stay at that height.
    Avatar low_neck = avatar;
    // Lowers only the imported neck by 0.1; the eye height must not follow.
    low_neck.joints[12][1] -= 0.1;
    BodyModelInputs low_in = in;
    low_in.import_skeleton_data = low_neck.skeleton();
    auto e = make_driver();
    ASSERT_TRUE(e->update_body_bone_by_setting(low_in));
    EXPECT_DOUBLE_EQ(e->bones()->bind_map[15].position[1] + e->bones()->bind_map[15].offsets[0][1], eye[1]);

    // VR: resized to the wearer, height scale exactly 1, then turned half a turn.
    ASSERT_TRUE(d->update_body_bone_by_setting(in, false, true));
    b = d->bones();
    EXPECT_EQ(b->target_height_scale, 1.0);
    // The wearer's height over the avatar's, about 1.167: in VR the joints themselves are
    // enlarged, so no height difference is left for target_height_scale.
    const double ratio = 1.75 / 1.5;
    expect_vec_near(b->bind_map[4].position, mirrored({avatar.joints[4][0] * ratio, avatar.joints[4][1] * ratio,
                                                       avatar.joints[4][2] * ratio}), 1e-15);

    // A measurement rebuild afterwards keeps the height scale.
    in.switch_use_skeleton_data = false;
    ASSERT_TRUE(d->update_body_bone_by_setting(in));
    EXPECT_EQ(d->bones()->target_height_scale, 1.0);
}

TEST(PoseDriverImport, FootPointsBecomeTheFootTables) {
    const Avatar avatar = make_avatar(1.0, true);
    BodyModelInputs in;
    auto d = make_driver();
    ASSERT_TRUE(d->update_body_bone_by_import_skeleton(avatar.skeleton(), in));
    const auto b = d->bones();
    for (std::size_t r = 0; r < 6; ++r) {
        // Shifted by one because offset 0 of the table is the tracker point. The points become
        // relative to the ankle of their own foot, and the right foot's start at index 6 of the
        // list.
        EXPECT_EQ(b->bind_map[7].offsets[r + 1], minus(avatar.feet[r], avatar.joints[7]));
        EXPECT_EQ(b->bind_map[8].offsets[r + 1], minus(avatar.feet[6 + r], avatar.joints[8]));
    }
    // Foot factors from the left foot only: a longer right foot changes nothing else.
    Avatar long_right = avatar;
    // Index 11 is the last of the right foot's points. Joint 11 is compared below because it must
    // keep following the left foot's factors.
    long_right.feet[11][2] += 0.05;
    auto e = make_driver();
    ASSERT_TRUE(e->update_body_bone_by_import_skeleton(long_right.skeleton(), in));
    EXPECT_EQ(e->bones()->bind_map[7], b->bind_map[7]);
    EXPECT_EQ(e->bones()->bind_map[11], b->bind_map[11]);
}

TEST(PoseDriverImport, UnusedImportedJointsHaveNoEffect) {
    const Avatar avatar = make_avatar(0.9, false);
    Avatar moved = avatar;
    // Puts the joints the driver does not read far outside the body. If one of them were used
    // after all, the two models would differ.
    for (std::size_t j : {10u, 11u, 15u, 22u, 23u}) moved.joints[j] = {5.0, 5.0, 5.0};
    auto a = make_driver();
    auto b = make_driver();
    ASSERT_TRUE(a->update_body_bone_by_import_skeleton(avatar.skeleton(), BodyModelInputs{}));
    ASSERT_TRUE(b->update_body_bone_by_import_skeleton(moved.skeleton(), BodyModelInputs{}));
    EXPECT_EQ(*a->bones(), *b->bones());
}

TEST(PoseDriverImport, BadRecordsFailAndKeepTheModel) {
    auto d = make_driver();
    const BodyBones before = *d->bones();
    const Avatar good = make_avatar(1.0, true);
    struct Case {
        const char* name;
        Avatar avatar;
        double final_height;
    };
    std::vector<Case> cases;
    cases.push_back({"no joints", Avatar{{}, {}, 1.7}, 175.7});
    Avatar few = good;
    few.joints.resize(23);
    cases.push_back({"23 joints", few, 175.7});
    Avatar six_feet = good;
    // Foot points come as none or as twelve; a list for one foot only is refused.
    six_feet.feet.resize(6);
    cases.push_back({"6 foot points", six_feet, 175.7});
    Avatar flat = good;
    flat.height = 0.0;
    cases.push_back({"zero height", flat, 175.7});
    Avatar nan_joint = good;
    nan_joint.joints[3][1] = std::nan("");
    cases.push_back({"NaN joint", nan_joint, 175.7});
    cases.push_back({"zero wearer height", good, 0.0});
    // Both modes are tried on the same driver, so a refused import must not leave a half turn or a
    // part of the new joints behind for the next case.
    for (const Case& c : cases)
        for (bool vr : {false, true}) {
            BodyModelInputs in;
            in.final_height = c.final_height;
            auto r = d->update_body_bone_by_import_skeleton(c.avatar.skeleton(), in, false, vr);
            EXPECT_FALSE(r) << c.name;
            EXPECT_EQ(*d->bones(), before) << c.name;
        }
}

TEST(PoseDriverImport, PathChoice) {
    const Avatar avatar = make_avatar(0.8, false);
    auto measured = make_driver();
    ASSERT_TRUE(measured->update_body_bone_by_setting(BodyModelInputs{}));

    // The import path needs both the switch and a record. With only one of them the rebuild
    // succeeds and quietly uses the measurements, giving the same model as a driver that was never
    // offered an import.
    BodyModelInputs switch_only;
    switch_only.switch_use_skeleton_data = true;
    BodyModelInputs record_only;
    record_only.import_skeleton_data = avatar.skeleton();
    for (const BodyModelInputs& in : {switch_only, record_only}) {
        auto d = make_driver();
        ASSERT_TRUE(d->update_body_bone_by_setting(in));
        EXPECT_EQ(*d->bones(), *measured->bones());
    }
    BodyModelInputs both = record_only;
    both.switch_use_skeleton_data = true;
    auto d = make_driver();
    ASSERT_TRUE(d->update_body_bone_by_setting(both));
    // Exact equality with the imported knee shows that the import path ran, as measurements would
    // give another position.
    EXPECT_EQ(d->bones()->bind_map[4].position, avatar.joints[4]);
    EXPECT_NEAR(d->bones()->leg_angle, leg_default_angle(*d->bones()), 0.0);
}

TEST(PoseDriverSettings, InputsComeFromTheSettingsStore) {
    Config c;
    DynamicSettingResult dy;
    // The lengths are taken from dy as they stand and are not computed again from the Config.
    // root_height is left alone here and so shows the initial 96.8.
    dy.knee_height = 50.5;
    dy.head_deep = 11.0;
    ASSERT_TRUE(c.set(c.final_height, 181.0));
    auto in = read_body_model_inputs(c, dy);
    ASSERT_TRUE(in) << in.error().describe();
    EXPECT_EQ(in->final_height, 181.0);
    EXPECT_EQ(in->skeleton_eye_to_height_ratio, 1.054770318);
    EXPECT_EQ(in->dy.knee_height, 50.5);
    EXPECT_EQ(in->dy.head_deep, 11.0);
    EXPECT_EQ(in->dy.root_height, 96.8);
    EXPECT_FALSE(in->switch_use_skeleton_data);
    // A fresh Config holds no imported skeleton, so the record is empty and not a skeleton without
    // joints.
    EXPECT_FALSE(in->import_skeleton_data);

    const Avatar avatar = make_avatar(0.9, false);
    // The record goes into the store and comes out again with the same joints, then passes through
    // the rebuild, so this covers the whole way from setting to model.
    ASSERT_TRUE(c.set(c.import_skeleton_data, ConfigValue(avatar.skeleton())));
    ASSERT_TRUE(c.set(c.switch_use_skeleton_data, true));
    in = read_body_model_inputs(c, dy);
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->switch_use_skeleton_data);
    ASSERT_TRUE(in->import_skeleton_data);
    EXPECT_EQ(in->import_skeleton_data->skeleton_positions, avatar.joints);
    auto d = make_driver();
    ASSERT_TRUE(d->update_body_bone_by_setting(*in));
    EXPECT_EQ(d->bones()->bind_map[4].position, avatar.joints[4]);

    // The full height is a plain setting that stores anything; a text cannot size the body.
    ASSERT_TRUE(c.set(c.final_height, "tall"));
    EXPECT_FALSE(read_body_model_inputs(c, dy));
}

// --- Threads ---

TEST(PoseDriverThreads, ReadersNeverSeeAHalfBuiltModel) {
    auto d = make_driver();
    BodyModelInputs small, large;
    small.dy.knee_height = 40.0;
    large.dy.knee_height = 50.0;
    large.dy.shoulder_width = 42.0;
    const BodyModelTemplate& tpl = d->origin();
    // The two complete models that may ever be seen, built outside the driver from the same
    // template and inputs. The reader compares exactly, so the driver must arrive at equal
    // numbers.
    const BodyBones a = *bones_from_measurements(tpl, small, identity_quat, false, 1.0);
    const BodyBones b = *bones_from_measurements(tpl, large, identity_quat, false, 1.0);
    // Must run before the reader starts: the model from construction equals neither a nor b and
    // would be counted as torn.
    ASSERT_TRUE(d->update_body_bone_by_setting(small));

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            // One snapshot is used for both comparisons; fetching it twice could give two
            // different models.
            const auto snap = d->bones();
            if (!(*snap == a) && !(*snap == b)) ++torn;
        }
    });
    // A second writer with the two inputs in opposite order, so rebuilds overlap with each other
    // as well as with the reader.
    std::thread other_writer([&] {
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(d->update_body_bone_by_setting(i % 2 ? small : large));
    });
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(d->update_body_bone_by_setting(i % 2 ? large : small));
    other_writer.join();
    // Set only after both writers have finished, so the reader runs during all the rebuilds;
    // joining it makes torn final before the check.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

// --- Hand-over to the engine ---

TEST(PoseDriverEngine, BoundaryBlocks) {
    auto d = make_driver();
    ASSERT_TRUE(d->update_body_bone_by_setting(BodyModelInputs{}));
    const EngineBodyModel m = d->get_engine_body_model();
    const auto b = d->bones();
    // Flat arrays: 15 pairs give 30 indices, 24 joints 72 numbers, 48 points 144, 23 bone vectors
    // 69 and 14 place vectors 42. The last index, 48, is the total number of points.
    EXPECT_EQ(m.pos_indices.size(), 30u);
    EXPECT_EQ(m.pos_indices.back(), 48);
    EXPECT_THAT(m.parents_15, ::testing::ElementsAre(-1, 0, 0, 1, 2, 3, 4, 0, 7, 7, 7, 9, 10, 11, 12));
    EXPECT_EQ(m.bind_map.size(), 72u);
    EXPECT_EQ(m.bind_map_15.size(), 144u);
    EXPECT_EQ(m.rotation_vector.size(), 69u);
    EXPECT_EQ(m.rotation_vector_15.size(), 42u);
    // Place 5's range begins with the left ankle, then its seven foot points.
    const std::size_t start = static_cast<std::size_t>(m.pos_indices[10]) * 3;
    EXPECT_EQ(m.bind_map_15[start + 1], b->bind_map[7].position[1]);
    EXPECT_EQ(m.bind_map_15[start + 3 + 2], b->bind_map[7].offsets[0][2]);
    EXPECT_EQ(m.rotation_vector[3 * 22 + 0], b->rotation_vector[22][0]);
    EXPECT_EQ(m.target_height_scale, 1.0);
}

// --- Auxiliary pose operations ---

TEST(FullLocal15ToSmplLocal, SpreadsHeadAndChestAndLimitsAnkles) {
    std::vector<Quat> glb(15, identity_quat);
    auto zero = full_local15_to_smpl_local(glb);
    ASSERT_TRUE(zero);
    for (const Vec3& r : *zero) EXPECT_EQ(r, (Vec3{0, 0, 0}));

    const Vec3 r = {0.2, -0.1, 0.3};
    // A turn of the head alone is shared out, 0.4 to joint 12 and 0.6 to joint 15: 0.2 becomes
    // 0.08 and 0.12.
    glb[IndexConfig::head15_index] = quat_from_rotation_vector(r);
    auto head = *full_local15_to_smpl_local(glb);
    expect_vec_near(head[12], {0.08, -0.04, 0.12}, 1e-7);
    expect_vec_near(head[15], {0.12, -0.06, 0.18}, 1e-7);
    for (std::size_t j = 0; j < 24; ++j)
        if (j != 12 && j != 15) {
            EXPECT_EQ(head[j], (Vec3{0, 0, 0})) << j;
        }

    std::vector<Quat> chest(15, identity_quat);
    // Input rotations are global, so head and arms get the chest's turn as well; otherwise they
    // would show a counter-turn of their own. The chest turn is then split 0.3, 0.3 and 0.4 over
    // joints 3, 6 and 9.
    for (int p : {7, 8, 9, 10, 11, 12, 13, 14}) chest[static_cast<std::size_t>(p)] = quat_from_rotation_vector(r);
    auto spine = *full_local15_to_smpl_local(chest);
    expect_vec_near(spine[3], {0.06, -0.03, 0.09}, 1e-7);
    expect_vec_near(spine[6], {0.06, -0.03, 0.09}, 1e-7);
    expect_vec_near(spine[9], {0.08, -0.04, 0.12}, 1e-7);
    for (std::size_t j = 0; j < 24; ++j)
        if (j != 3 && j != 6 && j != 9) {
            expect_vec_near(spine[j], {0, 0, 0}, 1e-7, std::to_string(j));
        }

    std::vector<Quat> ankle(15, identity_quat);
    // Ankle turns are limited per component. The large left turn comes out as 1.57, 0.27 and 0.12;
    // on the right the first 0.1 passes, while the other two are reduced to 0.07 and 0.04.
    ankle[IndexConfig::left_foot15_index] = quat_from_rotation_vector({2.0, 0.5, 0.5});
    ankle[IndexConfig::right_foot15_index] = quat_from_rotation_vector({0.1, 0.1, 0.1});
    auto limited = *full_local15_to_smpl_local(ankle);
    EXPECT_EQ(limited[7], (Vec3{1.57, 0.27, 0.12}));
    expect_vec_near(limited[8], {0.1, 0.07, 0.04}, 1e-7);

    // One rotation per place is required; 14 of them give an error and no partly filled pose.
    EXPECT_EQ(full_local15_to_smpl_local(std::vector<Quat>(14, identity_quat)).error().kind, ErrorKind::out_of_range);
}

TEST(PointSets, LowestPointAndHeightCorrection) {
    const std::vector<Vec3> pts = {{0, 0.3, 0}, {1, 0.1, 0}, {2, 0.1, 0}};
    // Two points share the lowest height 0.1, and the first one wins. An empty set has no lowest
    // point and gives no result.
    EXPECT_EQ(*PoseDriver::find_min_height_index_by_vert(pts), (std::pair<std::size_t, double>{1, 0.1}));
    EXPECT_FALSE(PoseDriver::find_min_height_index_by_vert({}));

    struct Case {
        double lowest;
        bool only_above;
        double shift;
    };
    // One call moves the points only part of the way to the ground: -0.035 goes up by 0.01, and
    // 0.05 goes down by 0.012. Lowest points at -0.015, 0 and 0.01 are left alone, and with
    // only_above set the points are not pulled down.
    for (const Case& c : {Case{-0.035, false, 0.01}, Case{0.05, false, -0.012}, Case{0.05, true, 0.0},
                          Case{0.0, false, 0.0}, Case{-0.015, false, 0.0}, Case{0.01, false, 0.0}}) {
        std::vector<Vec3> v = {{0, c.lowest + 0.5, 0}, {0, c.lowest, 1}};
        ASSERT_TRUE(PoseDriver::recalculate_height(v, c.only_above));
        EXPECT_NEAR(v[1][1], c.lowest + c.shift, 1e-15) << c.lowest;
        // The upper point moves by the same amount as the lowest, so the figure keeps its shape.
        EXPECT_NEAR(v[0][1], c.lowest + 0.5 + c.shift, 1e-15);
    }
    std::vector<Vec3> none;
    EXPECT_FALSE(PoseDriver::recalculate_height(none));
}

TEST(PoseDriverIndices, ConvertVertIndexChecksBounds) {
    auto d = make_driver();
    // The index is the start of the place, plus 1 for the joint itself, plus the vertex: 15 + 1 +
    // 0 = 16, and 34 + 1 + 0 = 35. Vertex 6 gives 22, the last point of place 5, so 7 is refused,
    // as is vertex 1 in place 8, which has a single offset.
    EXPECT_EQ(*d->convert_vert_index_to_all_index(0, 5), 16);
    EXPECT_EQ(*d->convert_vert_index_to_all_index(0, 8), 35);
    EXPECT_EQ(*d->convert_vert_index_to_all_index(6, 5), 22);
    for (const auto& [vert, place] : {std::pair{7, 5}, std::pair{1, 8}, std::pair{-1, 0}, std::pair{0, 15}, std::pair{0, -1}})
        EXPECT_EQ(d->convert_vert_index_to_all_index(vert, place).error().kind, ErrorKind::out_of_range);
}

}  // namespace
}  // namespace tarvix
