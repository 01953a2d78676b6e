// The gyroscope calibration on the simulated trackers lying on a table: the
// biases sent are the hidden ones, in the trackers' axis order; a tracker
// that is moved meanwhile fails the stillness test and keeps its bias.
#include <gtest/gtest.h>

#include "core/drive/gyro_calibration.h"
#include "core/drive/radio_sim_test_util.h"
#include "core/manager/sensors_sim_test_util.h"

namespace tarvix {
namespace {

class GyroSimTest : public testing::RadioSimTest {
protected:
    std::array<double, 3> bias(int node) {
        std::array<double, 3> b{};
        EXPECT_EQ(sensors.zelvo_sim_sensor_truth(node, nullptr, nullptr, b.data()), ZELVO_SIM_OK);
        return b;
    }
    Vec3f stored_gyro_offset(int node) {
        auto s = worker->get_state(node);
        EXPECT_TRUE(s && *s);
        return s && *s ? (*s)->calibration.gyro_offset : Vec3f{};
    }

    const testing::SensorsControl& sensors = testing::sensors_control();
    const testing::WearerControl& wearer = testing::wearer_control();
};

TEST_F(GyroSimTest, LyingStillRecoversTheHiddenBiasesAndAMovedTrackerFails) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1F), ZELVO_SIM_OK);
    // Trackers 0..3 lie on the table; tracker 4 is still worn, and its wearer fidgets.
    ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_LYING, 0x0F, sim.zelvo_sim_now()), ZELVO_SIM_OK);
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_fidget(4, sim.zelvo_sim_now(), sim.zelvo_sim_now() + 20, 0.05), ZELVO_SIM_OK);
    const Vec3f untouched = stored_gyro_offset(4);

    std::vector<QString> notices, warnings;
    GyroCalibrationIo io{
        [this] { return driver->get_alive_nodes(); },
        [this](int node, HistType kind, int rows) { return worker->get_hist(node, kind, rows); },
        [this](JobStop& stop, const ReadUtil::Floats3& offsets) { return driver->send_gyro_offsets(stop, offsets); },
        [this](double s) { step(s); },
        [&](const QString& text, GyroCalibrationIo::Level, int) { notices.push_back(text); },
        [&](const QString& w) { warnings.push_back(w); },
    };
    ASSERT_TRUE(run_gyro_calibration(io, job));

    for (int n = 0; n < 4; ++n) {
        const auto b = bias(n);
        ASSERT_GT(std::abs(b[0]) + std::abs(b[1]) + std::abs(b[2]), 3.0) << "a bias worth finding";
        const Vec3f sent = stored_gyro_offset(n);
        // Sent in the trackers' order: (y, x, -z) of the raw gyroscope's axes.
        EXPECT_NEAR(sent[0], b[1], 0.3) << "node " << n;
        EXPECT_NEAR(sent[1], b[0], 0.3) << "node " << n;
        EXPECT_NEAR(sent[2], -b[2], 0.3) << "node " << n;
    }
    EXPECT_EQ(stored_gyro_offset(4), untouched);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), "部分节点检测到移动或者震动，校准失败！:\n[4]");
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_TRUE(warnings[0].startsWith("[sensor_calibrate] node:4 not stable"));
}

// A tracker that stops sending while the data is collected leaves no rows:
// it is told as lost, apart from the tracker that moved, and the trackers
// lying still get their biases.
TEST_F(GyroSimTest, ATrackerLostDuringTheCollectionIsToldAsLostNotAsMoved) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1F), ZELVO_SIM_OK);
    ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_LYING, 0x07, sim.zelvo_sim_now()), ZELVO_SIM_OK);
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_fidget(4, sim.zelvo_sim_now(), sim.zelvo_sim_now() + 20, 0.05), ZELVO_SIM_OK);
    const double drop_at = sim.zelvo_sim_now() + 3.0;
    bool dropped = false;
    std::vector<QString> notices;
    GyroCalibrationIo io{
        [this] { return driver->get_alive_nodes(); },
        [this](int node, HistType kind, int rows) { return worker->get_hist(node, kind, rows); },
        [this](JobStop& stop, const ReadUtil::Floats3& offsets) { return driver->send_gyro_offsets(stop, offsets); },
        [&](double s) {
            if (!dropped && sim.zelvo_sim_now() >= drop_at) {
                EXPECT_EQ(sim.zelvo_sim_set_tracker_fault(3, ZELVO_SIM_FAULT_DROP_OUT, 1), ZELVO_SIM_OK);
                dropped = true;
            }
            step(s);
        },
        [&](const QString& text, GyroCalibrationIo::Level, int) { notices.push_back(text); },
        [](const QString&) {},
    };
    ASSERT_TRUE(run_gyro_calibration(io, job));
    ASSERT_TRUE(dropped);
    ASSERT_GE(notices.size(), 2U);
    EXPECT_EQ(notices[notices.size() - 2], "校准时以下节点已断开连接，请检查节点后再校准:\n[3]");
    EXPECT_EQ(notices.back(), "部分节点检测到移动或者震动，校准失败！:\n[4]");
    for (int n = 0; n < 3; ++n) {
        const auto b = bias(n);
        const Vec3f sent = stored_gyro_offset(n);
        EXPECT_NEAR(sent[0], b[1], 0.3) << "node " << n;
    }
}

}  // namespace
}  // namespace tarvix
