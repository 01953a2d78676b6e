// The body calibration end to end: the real sequence, worker and command
// driver on the simulated engine with stepped clocks, the wearer following
// the guide's prompts.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <numbers>

#include "core/manager/pose_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix::testing {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;

class BodyCalibrationOnSim : public PoseSimTest {
protected:
    // Compares the published tables with the wearer's truth: each slot's
    // heading correction within 1 degree of its pair's mean (the solve shares
    // one heading per pair), each T-pose reference within 2 degrees.
    void expect_recovered(const std::vector<int>& slots, bool pairs = true) {
        const auto tables = driver->calibration_tables();
        ASSERT_TRUE(tables.reference_ucs);
        const PoseCalibration published = state.get();
        ASSERT_TRUE(published.origin_t_pose_ucs);
        static const std::array<int, 15> partner = {0, 2, 1, 4, 3, 5, 6, 7, 8, 10, 9, 12, 11, 13, 14};
        for (const int s : slots) {
            const double a = -truth_heading(s), b = -truth_heading(pairs ? partner[std::size_t(s)] : s);
            const double expected = a + wrap(b - a) / 2;
            EXPECT_LT(std::abs(wrap(heading_of((*tables.reference_ucs)[std::size_t(s)]) - expected)), 1 * deg)
                << "slot " << s;
            EXPECT_LT(quat_angle((*published.origin_t_pose_ucs)[std::size_t(s)], truth_reference(s)), 2 * deg)
                << "slot " << s;
            const Quat inv = quat_reciprocal((*published.origin_t_pose_ucs)[std::size_t(s)]);
            EXPECT_LT(quat_angle(tables.tpose_ucs_i[std::size_t(s)], inv), 1e-9) << "slot " << s;
        }
    }

    // The tables the engine received with its last settings update.
    void expect_engine_has_tables() {
        const auto args = last_call("zelvo_update_setting");
        ASSERT_EQ(args.size(), 14u);
        const auto tables = driver->calibration_tables();
        std::vector<double> ref, tpose;
        for (const Quat& q : *tables.reference_ucs) ref.insert(ref.end(), q.begin(), q.end());
        for (const Quat& q : tables.tpose_ucs_i) tpose.insert(tpose.end(), q.begin(), q.end());
        EXPECT_EQ(float64_values(std::get<std::vector<std::uint8_t>>(args[12])), ref);
        EXPECT_EQ(float64_values(std::get<std::vector<std::uint8_t>>(args[13])), tpose);
    }
};

TEST_F(BodyCalibrationOnSim, StandardPcCalibrationRecoversTheMountingsAndSendsThem) {
    const double started = sim.zelvo_sim_now();
    calibrate(0);
    const auto toasts = reporter.toasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.front().msg, QStringLiteral("开始校准[动作校准][PC]"));
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << toasts.back().msg.toStdString();
    EXPECT_EQ(reporter.starting(QStringLiteral("校准完成")).front().level, MsgLevel::Suc);
    expect_recovered({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    expect_engine_has_tables();
    // Frozen while it ran, released after; the guide closed and the panel unlocked.
    EXPECT_EQ(freeze_seen, 1);
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_POSE)), 0);
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_VR)), 0);
    EXPECT_EQ(guide.steps.back(), -1);
    EXPECT_EQ(enabled, 1);
    // No B pose in a standard nine-axis calibration.
    EXPECT_EQ(std::count(guide.steps.begin(), guide.steps.end(), 3), 0);
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("log/temp_data/temp_0"))));
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("data/temp_hist_frames"))));
    for (ConfigItem* item : {&settings->down_leg_compensate_slide, &settings->down_leg_compensate_updown,
                             &settings->up_leg_compensate_slide, &settings->up_leg_compensate_updown})
        EXPECT_LE(std::abs(settings->get(*item).to_int()), 1);
    std::printf("simulated duration of a standard calibration: %.1f s\n", sim.zelvo_sim_now() - started);
}

}  // namespace
}  // namespace tarvix::testing
