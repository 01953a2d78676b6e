// The simulated wearer following every calibration's guide by itself
// (zelvo_sim_wearer_follow_guide), as a person trying the program on the
// simulated engine has it: nobody tells it a pose, yet each calibration
// completes and recovers the wearer's truth.
#include <gtest/gtest.h>

#include "core/manager/pose_test_util.h"
#include "core/manager/vr_heading_calibration.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix::testing {
namespace {

struct FollowCase {
    const char* name;
    int mode;                   // 0 standard, 1 advanced
    bool six_axis;              // cal_six_axis_mode
    std::uint32_t trackers;     // the trackers switched on
    std::vector<int> steps;     // the guide's pictures, -1 its close
    std::vector<int> recovered; // the slots held to the wearer's truth
    friend void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }
};

class GuideFollowerOnSim : public PoseSimTest, public ::testing::WithParamInterface<FollowCase> {
protected:
    void SetUp() override {
        PoseSimTest::SetUp();
        if (HasFatalFailure()) return;
        guide.on_step = nullptr;  // no pose is sent from here on
        ASSERT_EQ(wearer.zelvo_sim_wearer_follow_guide(1), ZELVO_SIM_OK);
    }

    // Each slot's T-pose reference within 2 degrees of the truth.
    void expect_recovered(const std::vector<int>& slots) {
        const PoseCalibration published = state.get();
        ASSERT_TRUE(published.origin_t_pose_ucs);
        for (const int s : slots)
            EXPECT_LT(quat_angle((*published.origin_t_pose_ucs)[std::size_t(s)], truth_reference(s)), 2 * deg) << "slot " << s;
    }
};

TEST_P(GuideFollowerOnSim, TheBodyCalibrationCompletesWithNobodyTellingTheWearerAPose) {
    const FollowCase& c = GetParam();
    ASSERT_EQ(sim.zelvo_sim_set_trackers(c.trackers), ZELVO_SIM_OK);
    ASSERT_TRUE(settings->set(settings->cal_six_axis_mode, c.six_axis));
    step(2.0);
    calibrate(c.mode);
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(guide.steps, c.steps);
    expect_recovered(c.recovered);
    // Done: the wearer stands upright again (its last pose sampled bent the torso forward).
    double b[4] = {};
    ASSERT_EQ(wearer.zelvo_sim_wearer_segment(0, ZELVO_SIM_POSE_STAND, b), ZELVO_SIM_OK);
    step(1.0);
    const auto q = worker->get_hist(0, HistType::Quat, 1);
    ASSERT_TRUE(q && q->rows() == 1);
    double m[4] = {}, g = 0;
    ASSERT_EQ(wearer.zelvo_sim_wearer_truth(0, m, &g), ZELVO_SIM_OK);
    const Quat standing = quat_product(quat_product(Quat{std::cos(g / 2), 0, 0, std::sin(g / 2)}, Quat{b[0], b[1], b[2], b[3]}),
                                       Quat{m[0], m[1], m[2], m[3]});
    EXPECT_LT(quat_angle({q->at(0, 0), q->at(0, 1), q->at(0, 2), q->at(0, 3)}, standing), 1 * deg) << "the waist upright";
}

INSTANTIATE_TEST_SUITE_P(
    Calibrations, GuideFollowerOnSim,
    ::testing::Values(
        FollowCase{"Standard", 0, false, 0x7FFF, {0, 1, 2, -1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        FollowCase{"AdvancedAddsTheBPose", 1, false, 0x7FFF, {0, 1, 2, 3, -1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        // Each tracker's heading is its own in six-axis fusion: the torso is what the solve can be held to.
        FollowCase{"SixAxisAddsTheBPose", 0, true, 0x7FFF, {0, 1, 2, 3, -1}, {0, 7, 8}},
        // Without arm trackers the T pose is sampled at once, with no picture.
        FollowCase{"WithoutArmTrackers", 0, false, 0x1FF, {0, 2, -1}, {0, 1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

// The heading calibration after a VR body calibration: the wearer takes the
// stance it asks for by itself, and the trackers turn onto the headset's heading.
class HeadingFollowerOnSim : public GuideFollowerOnSim {};

TEST_F(HeadingFollowerOnSim, TheHeadingCalibrationFindsTheWearerInItsStance) {
    constexpr double hmd_heading = 0.9;
    ASSERT_TRUE(settings->set(settings->mode, "VR"));
    ASSERT_TRUE(settings->set(settings->cal_vr_fast_align, true));
    dst.vr_connected = true;
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_headset(ZELVO_SIM_HEADSET_FOLLOW, 1.66, hmd_heading, 0.0), ZELVO_SIM_OK);
    calibrate(0);
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << reporter.toasts().back().msg.toStdString();
    step(2.0);
    VrHeadingCalibration vr(*ctx, *push, state, [] {});
    vr.vr_calibrate_sensor_space_();
    EXPECT_FALSE(reporter.has_level(MsgLevel::Error)) << reporter.toasts().back().msg.toStdString();
    const auto after = driver->calibration_tables();
    ASSERT_TRUE(after.reference_ucs);
    for (int p = 0; p <= 7; ++p) {
        const double expected = wrap(hmd_heading - truth_heading(p));
        EXPECT_LT(std::abs(wrap(heading_of((*after.reference_ucs)[std::size_t(p)]) - expected)), 1 * deg) << "place " << p;
    }
    // The stance is what the arms' search scores best: both upper arms as the stance holds them.
    for (const int arm : {9, 10}) {
        double b[4] = {}, m[4] = {}, g = 0;
        ASSERT_EQ(wearer.zelvo_sim_wearer_segment(arm, ZELVO_SIM_POSE_VR, b), ZELVO_SIM_OK);
        ASSERT_EQ(wearer.zelvo_sim_wearer_truth(arm, m, &g), ZELVO_SIM_OK);
        const auto q = worker->get_hist(arm, HistType::Quat, 1);
        ASSERT_TRUE(q && q->rows() == 1);
        const Quat in_stance = quat_product(
            quat_product(Quat{std::cos(g / 2), 0, 0, std::sin(g / 2)}, Quat{b[0], b[1], b[2], b[3]}), Quat{m[0], m[1], m[2], m[3]});
        EXPECT_LT(quat_angle({q->at(0, 0), q->at(0, 1), q->at(0, 2), q->at(0, 3)}, in_stance), 2 * deg) << "arm " << arm;
    }
}

}  // namespace
}  // namespace tarvix::testing
