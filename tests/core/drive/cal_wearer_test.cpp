// The calibration maths end to end against the simulated wearer: the test
// drives the wearer through its poses, builds the inputs the calibration
// sequence would hand over (alive slots, A-pose field norms, the stacked leg
// history, the fusion mode) and compares the solve with the wearer's truth.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <tuple>

#include "core/drive/cal_analyse.h"
#include "core/drive/cal_util.h"
#include "core/drive/radio_sim_test_util.h"

namespace tarvix::cal {
namespace {

constexpr double half_turn = std::numbers::pi;
constexpr double degree = half_turn / 180.0;

using tarvix::testing::wearer_control;
using tarvix::testing::WearerControl;

double wrap(double a) { return std::remainder(a, 2 * half_turn); }
double quat_angle(const Quat& a, const Quat& b) {
    const double d = std::abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]) /
                     std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]) *
                               (b[0] * b[0] + b[1] * b[1] + b[2] * b[2] + b[3] * b[3]));
    return 2 * std::acos(std::min(d, 1.0));
}

// seed, common nine-axis heading (radians)
class CalibrationOnWearer : public tarvix::testing::RadioSimTest,
                            public ::testing::WithParamInterface<std::tuple<std::uint64_t, double>> {
protected:
    void SetUp() override {
        ASSERT_EQ(sim.zelvo_sim_set_seed(std::get<0>(GetParam())), ZELVO_SIM_OK);
        RadioSimTest::SetUp();
        ASSERT_EQ(wearer.zelvo_sim_wearer_set_heading(std::get<1>(GetParam())), ZELVO_SIM_OK);
        auto alive_r = driver->get_alive_nodes();
        ASSERT_TRUE(alive_r);
        alive = *alive_r;
        ASSERT_EQ(alive.size(), 15u);
    }

    HistReader reader() {
        return [this](int node, HistType type, int len) { return worker->get_hist(node, type, len); };
    }

    // Takes the pose and holds it past a full stillness window after the blend.
    void take(int pose) {
        ASSERT_EQ(wearer.zelvo_sim_wearer_set_pose(pose, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        step(2.6);
    }
    SlotQuats sample() {
        auto q = get_last_stable_quat(reader(), alive, HistType::Quat, identity_quat, 60, {});
        EXPECT_TRUE(q);
        return q ? *q : SlotQuats{};
    }

    // The poses of a calibration, as the sequence samples them.
    SolveInput capture(bool with_b_pose, bool symmetry) {
        SolveInput in;
        take(ZELVO_SIM_POSE_A);
        StillnessLists lists;
        for (const int n : alive) {
            auto still = check_node_stable_on_body(reader(), n, lists);
            EXPECT_TRUE(still && *still) << "tracker " << n << " not still in the A pose";
        }
        in.apose = sample();
        auto mag = get_last_stable_value_norm(reader(), alive, HistType::Mag, 1.0, {});
        EXPECT_TRUE(mag);
        if (mag) in.apose_mag = *mag;
        take(ZELVO_SIM_POSE_T);
        in.tpose = sample();
        take(ZELVO_SIM_POSE_S);
        in.spose = sample();
        leg_history = QuatTable{0, 4, {}};
        std::vector<HistArray> legs;
        for (const int slot : {1, 2, 3, 4}) legs.push_back(*worker->get_hist(slot, HistType::Quat, 390));
        leg_history.rows = legs[0].rows();
        for (std::size_t r = 0; r < leg_history.rows; ++r)
            for (const HistArray& h : legs) leg_history.values.push_back({h.at(r, 0), h.at(r, 1), h.at(r, 2), h.at(r, 3)});
        if (with_b_pose) {
            take(ZELVO_SIM_POSE_B);
            in.b_pose = sample();
        }
        in.alive_nondes = alive;
        in.symmetry_mode = symmetry;
        return in;
    }

    double truth_heading(int node) {
        double m[4], g = 0;
        EXPECT_EQ(wearer.zelvo_sim_wearer_truth(node, m, &g), ZELVO_SIM_OK);
        return g;
    }
    Quat truth_reference(int node) {
        double m[4], g = 0, b[4];
        EXPECT_EQ(wearer.zelvo_sim_wearer_truth(node, m, &g), ZELVO_SIM_OK);
        const bool torso = node == 0 || node == 7 || node == 8;
        EXPECT_EQ(wearer.zelvo_sim_wearer_segment(node, torso ? ZELVO_SIM_POSE_A : ZELVO_SIM_POSE_T, b), ZELVO_SIM_OK);
        return quat_product({b[0], b[1], b[2], b[3]}, {m[0], m[1], m[2], m[3]});
    }

    LegAngles leg_angles(const SolveResult& res) {
        std::vector<Quat> tpose_i(res.t_pose_ucs.begin(), res.t_pose_ucs.end());
        for (Quat& q : tpose_i) q = quat_reciprocal(q);
        QTemporaryDir dir;
        auto angles = analyse_a2s_pose(leg_history, std::vector<Quat>(res.global_ucs_i.begin(), res.global_ucs_i.end()),
                                       tpose_i, false, dir.path().toStdString());
        EXPECT_TRUE(angles);
        return angles ? *angles : LegAngles{};
    }

    const WearerControl& wearer = wearer_control();
    std::vector<int> alive;
    QuatTable leg_history;
};

TEST_P(CalibrationOnWearer, NineAxisRecoversEveryHeadingAndReference) {
    const auto res = calculate_rucs_sensor_space_v2(capture(false, true));
    ASSERT_TRUE(res) << res.error().describe();
    // The solve gives the two segments of a pair one heading: compare with the pair's mean.
    const auto expected = [&](int s) {
        static const std::array<int, 15> partner = {0, 2, 1, 4, 3, 5, 6, 7, 8, 10, 9, 12, 11, 13, 14};
        const double a = -truth_heading(s), b = -truth_heading(partner[std::size_t(s)]);
        return a + wrap(b - a) / 2;
    };
    for (int s = 0; s < 15; ++s) {
        EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(s)] - expected(s))), 1 * degree)
            << "slot " << s << ": " << res->global_ucs_r[std::size_t(s)] << " against " << expected(s);
        EXPECT_LT(quat_angle(res->t_pose_ucs[std::size_t(s)], truth_reference(s)), 2 * degree) << "slot " << s;
    }
    const LegAngles legs = leg_angles(*res);
    for (const int v : {*legs.up_side, *legs.up_updown, legs.down_side, legs.down_updown}) EXPECT_LE(std::abs(v), 1);
}

TEST_P(CalibrationOnWearer, HandsWithoutArmTrackersTakeTheSolvedChestHeading) {
    SolveInput in = capture(false, true);
    in.alive_nondes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14};  // no arm trackers worn
    const auto res = calculate_rucs_sensor_space_v2(in);
    ASSERT_TRUE(res) << res.error().describe();
    for (const int s : {7, 13, 14})
        EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(s)] + truth_heading(s))), 1 * degree) << "slot " << s;
    for (const int s : {13, 14}) EXPECT_LT(quat_angle(res->t_pose_ucs[std::size_t(s)], truth_reference(s)), 2 * degree) << s;
}

TEST_P(CalibrationOnWearer, SixAxisFollowsTheSolveRules) {
    ASSERT_TRUE(driver->change_ahrs_to_gyro_acc_only(job, alive));
    step(0.5);
    // Six-axis calibrations take the B pose and no pair symmetry.
    const auto res = calculate_rucs_sensor_space_v2(capture(true, false));
    ASSERT_TRUE(res) << res.error().describe();
    std::array<double, 15> own{};
    for (int s = 0; s < 15; ++s) own[std::size_t(s)] = -truth_heading(s);
    // Each single-segment vote lands within the grid step and the pose noise
    // of its own truth; the field is the same 45 uT at every tracker, so the
    // solve then shares one arm heading (the mean of the four), averages the
    // legs with it, and copies hands from the lower arms and feet from the
    // lower legs. The torso comes from the A-to-B bend, its own truth.
    const std::vector<double> arm_votes = {own[9], own[10], own[11], own[12]};
    const double arms = get_r_avg(arm_votes, false);
    const double upper = get_r_avg(std::vector<double>{arms, arms, arms, arms, own[1], own[2]}, false);
    const double lower = get_r_avg(std::vector<double>{arms, arms, arms, arms, own[3], own[4]}, false);
    const std::array<double, 15> expected = {own[0], upper, upper, lower, lower, lower, lower, own[7], own[8],
                                             arms,   arms,  arms,  arms,  arms,  arms};
    for (int s = 0; s < 15; ++s)
        EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(s)] - expected[std::size_t(s)])), 1 * degree) << "slot " << s;
    // Where the heading is the slot's own, so is its T-pose reference.
    for (const int s : {0, 7, 8}) EXPECT_LT(quat_angle(res->t_pose_ucs[std::size_t(s)], truth_reference(s)), 2 * degree) << s;
}

// Field differences between the trackers decide which segments share a
// heading. In six-axis fusion every tracker has a heading of its own, so a
// shared one shows. The disturbances are extra field straight down, in uT
// (the earth's field here is (22.5, 0, -38.97) uT).
TEST_P(CalibrationOnWearer, SixAxisFieldDifferencesDecideTheSharedHeadings) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> disturbed;
        bool arms_shared;   // up to 5 units (500 uT) of spread over the upper body
        bool upper_legs;    // averaged with the arms: within 10 % of the upper body's mean
        bool lower_legs;
    };
    const std::vector<Case> cases = {
        {"one field everywhere", {}, true, true, true},
        // 55.7 uT at the thighs: 24 % above the upper body's 45 uT.
        {"steel near the thighs", {{1, 12.0}, {2, 12.0}}, true, false, true},
        {"steel near the shins", {{3, 12.0}, {4, 12.0}}, true, true, false},
        // 839 uT at the waist: 6.6 units above the upper body's mean, which then
        // lies far from every leg's field as well.
        {"a magnet at the waist", {{0, 800.0}}, false, false, false},
    };
    ASSERT_TRUE(driver->change_ahrs_to_gyro_acc_only(job, alive));
    step(0.5);
    std::array<double, 15> own{};
    for (int s = 0; s < 15; ++s) own[std::size_t(s)] = -truth_heading(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 15; ++n) ASSERT_EQ(sim.zelvo_sim_set_field_disturbance(n, 0.0, 0.0, 0.0), ZELVO_SIM_OK);
        for (const auto& [node, down] : c.disturbed)
            ASSERT_EQ(sim.zelvo_sim_set_field_disturbance(node, 0.0, 0.0, -down), ZELVO_SIM_OK);
        const auto res = calculate_rucs_sensor_space_v2(capture(true, false));
        ASSERT_TRUE(res) << res.error().describe();

        std::array<double, 15> expected = own;
        const double arms = get_r_avg(std::vector<double>{own[9], own[10], own[11], own[12]}, false);
        if (c.arms_shared)
            for (const int s : {9, 10, 11, 12}) expected[std::size_t(s)] = arms;
        const auto with_arms = [&](int a, int b) {
            return get_r_avg(std::vector<double>{expected[9], expected[10], expected[11], expected[12], own[std::size_t(a)],
                                                 own[std::size_t(b)]},
                             false);
        };
        if (c.upper_legs) expected[1] = expected[2] = with_arms(1, 2);
        if (c.lower_legs) expected[3] = expected[4] = with_arms(3, 4);
        expected[5] = expected[3];  // feet and hands from their neighbours
        expected[6] = expected[4];
        expected[13] = expected[11];
        expected[14] = expected[12];
        for (int s = 0; s < 15; ++s)
            EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(s)] - expected[std::size_t(s)])), 1 * degree)
                << "slot " << s << ": " << res->global_ucs_r[std::size_t(s)] << " against " << expected[std::size_t(s)];
    }
}

// A wearer who barely bends in the S pose (0.3 rad) gives the torso trackers
// too little A-to-S motion to find their headings from. With one field over
// the upper body they take the limbs' heading; with more than 12 % of spread
// in it they take the heading their own T-pose orientation gives (its z axis
// laid along -x), of the two opposite ones the one nearer the left upper arm.
TEST_P(CalibrationOnWearer, ATorsoThatBarelyBendsTakesItsHeadingFromTheLimbsOrItsTPose) {
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_s_torso_pitch(-0.3), ZELVO_SIM_OK);
    const auto res = calculate_rucs_sensor_space_v2(capture(false, true));
    ASSERT_TRUE(res) << res.error().describe();
    for (const int n : {0, 7, 8})
        EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(n)] + truth_heading(n))), 1 * degree) << "slot " << n;

    // 55.7 uT at the chest: 19 % of the upper body's mean away from it.
    ASSERT_EQ(sim.zelvo_sim_set_field_disturbance(7, 0.0, 0.0, -12.0), ZELVO_SIM_OK);
    const auto disturbed = calculate_rucs_sensor_space_v2(capture(false, true));
    ASSERT_TRUE(disturbed) << disturbed.error().describe();
    const double arm = -truth_heading(9);
    int checked = 0;
    for (const int n : {0, 7, 8}) {
        double m[4], g = 0, b[4];
        ASSERT_EQ(wearer.zelvo_sim_wearer_truth(n, m, &g), ZELVO_SIM_OK);
        ASSERT_EQ(wearer.zelvo_sim_wearer_segment(n, ZELVO_SIM_POSE_T, b), ZELVO_SIM_OK);
        const Quat q = quat_product(quat_product({std::cos(g / 2), 0, 0, std::sin(g / 2)}, {b[0], b[1], b[2], b[3]}),
                                    {m[0], m[1], m[2], m[3]});
        // The sensor's z axis in the world, and the heading that turns its horizontal part onto -x.
        const double zx = 2 * (q[1] * q[3] + q[0] * q[2]), zy = 2 * (q[2] * q[3] - q[0] * q[1]);
        if (std::hypot(zx, zy) < 0.3) continue;  // nearly vertical: its heading is ill-conditioned
        const double r0 = half_turn - std::atan2(zy, zx), r1 = r0 + half_turn;
        if (std::abs(std::cos(r0 - arm)) < 0.2) continue;  // both about as near to the arm
        const double expected = std::cos(r0 - arm) > std::cos(r1 - arm) ? r0 : r1;
        EXPECT_LT(std::abs(wrap(disturbed->global_ucs_r[std::size_t(n)] - expected)), 2 * degree)
            << "slot " << n << ": " << disturbed->global_ucs_r[std::size_t(n)] << " against " << wrap(expected);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no torso tracker's mounting allowed the check";
}

TEST_P(CalibrationOnWearer, AsymmetricLegsAreMeasured) {
    // Left thigh splayed 8° outward and swung 5° further forward in the S pose.
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_leg_asymmetry(8 * degree, 5 * degree), ZELVO_SIM_OK);
    const auto res = calculate_rucs_sensor_space_v2(capture(false, true));
    ASSERT_TRUE(res);
    const LegAngles legs = leg_angles(*res);
    // Half the side difference, negated without the marker file; the up-down difference whole.
    EXPECT_NEAR(*legs.up_side, -4, 1);
    EXPECT_NEAR(*legs.up_updown, 5, 1);
    EXPECT_LE(std::abs(legs.down_side), 1);
    EXPECT_LE(std::abs(legs.down_updown), 1);
}

TEST_P(CalibrationOnWearer, FidgetDuringAPoseIsNotStill) {
    const double now = sim.zelvo_sim_now();
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_pose(ZELVO_SIM_POSE_A, now), ZELVO_SIM_OK);
    // Half a second of a 2 Hz wobble of 0.05 rad inside the examined two seconds.
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_fidget(11, now + 1.5, now + 2.0, 0.05), ZELVO_SIM_OK);
    step(2.6);
    StillnessLists lists;
    for (const int n : alive) {
        auto still = check_node_stable_on_body(reader(), n, lists);
        ASSERT_TRUE(still);
        EXPECT_EQ(*still, n != 11) << "tracker " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(SeedsAndHeadings, CalibrationOnWearer,
                         ::testing::Values(std::make_tuple(1u, 0.7), std::make_tuple(2u, -2.0),
                                           std::make_tuple(3u, half_turn - 0.001), std::make_tuple(4u, -half_turn + 0.002)));

}  // namespace
}  // namespace tarvix::cal
