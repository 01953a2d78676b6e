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

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;

using tarvix::testing::wearer_control;
using tarvix::testing::WearerControl;

double wrap(double a) { return std::remainder(a, 2 * pi); }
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
        EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(s)] - expected(s))), 1 * deg)
            << "slot " << s << ": " << res->global_ucs_r[std::size_t(s)] << " against " << expected(s);
        EXPECT_LT(quat_angle(res->t_pose_ucs[std::size_t(s)], truth_reference(s)), 2 * deg) << "slot " << s;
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
        EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(s)] + truth_heading(s))), 1 * deg) << "slot " << s;
    for (const int s : {13, 14}) EXPECT_LT(quat_angle(res->t_pose_ucs[std::size_t(s)], truth_reference(s)), 2 * deg) << s;
}

TEST_P(CalibrationOnWearer, SixAxisFollowsTheSolveRules) {
    ASSERT_TRUE(driver->change_ahrs_to_gyro_acc_only(alive));
    step(0.5);
    // Six-axis calibrations take the B pose and no pair symmetry.
    const auto res = calculate_rucs_sensor_space_v2(capture(true, false));
    ASSERT_TRUE(res) << res.error().describe();
    std::array<double, 15> own{};
    for (int s = 0; s < 15; ++s) own[std::size_t(s)] = -truth_heading(s);
    // Each single-segment vote lands within the grid step and the pose noise
    // of its own truth; the field is homogeneous (unit-norm histories), so the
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
        EXPECT_LT(std::abs(wrap(res->global_ucs_r[std::size_t(s)] - expected[std::size_t(s)])), 1 * deg) << "slot " << s;
    // Where the heading is the slot's own, so is its T-pose reference.
    for (const int s : {0, 7, 8}) EXPECT_LT(quat_angle(res->t_pose_ucs[std::size_t(s)], truth_reference(s)), 2 * deg) << s;
}

TEST_P(CalibrationOnWearer, AsymmetricLegsAreMeasured) {
    // Left thigh splayed 8° outward and swung 5° further forward in the S pose.
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_leg_asymmetry(8 * deg, 5 * deg), ZELVO_SIM_OK);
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
                                           std::make_tuple(3u, pi - 0.001), std::make_tuple(4u, -pi + 0.002)));

}  // namespace
}  // namespace tarvix::cal
