// The wearer walks out of the capture's origin and the user brings the
// figure back with Reset Origin of the PC panel: the engine's output (the
// root position of its frames, which the preview draws) starts from the
// origin again, the figure standing at its height, and follows the walk on
// from there.
#include <QWidget>

#include <array>
#include <cmath>

#include "core/zelvo_worker/sim_test_util.h"
#include "core/zelvo_worker/zelvo_enums.h"
#include "journeys/inproc_journey_util.h"

namespace tarvix::journey {
namespace {

std::array<double, 3> root_position(const testing::SimControl& sim) {
    std::array<double, 3> r{};
    EXPECT_EQ(sim.zelvo_sim_root_position(r.data()), ZELVO_SIM_OK);
    return r;
}

TEST_F(InProcJourney, ResetOriginBringsTheWalkedFigureBack) {
    const int code = run_program([&] {
        ASSERT_TRUE(wait_connected(15));
        const double height = root_position(sim)[2];
        ASSERT_EQ(wearer.zelvo_sim_wearer_set_pose(ZELVO_SIM_POSE_WALK, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        ASSERT_TRUE(wait_for([&] { return root_position(sim)[0] < -2.0; }, 10s)) << "the figure walks away";

        // The PC panel's button, in PC mode.
        if (!widget("pushButton_31")->isVisible()) {
            ASSERT_TRUE(click("radio_PC"));
        }
        ASSERT_TRUE(click("pushButton_31"));
        EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_VMC_RESET)), 1);
        std::array<double, 3> back{};
        ASSERT_TRUE(wait_for([&] {
            back = root_position(sim);
            return std::hypot(back[0], back[1]) < 0.3;
        }, 10s)) << "back at the origin; at " << back[0] << ", " << back[1];
        EXPECT_NEAR(back[2], height, 0.01) << "standing at its height";
        ASSERT_TRUE(wait_for([&] { return root_position(sim)[0] < -1.0; }, 10s)) << "the walk goes on from the origin";

        // A second click resets it again: the switch stays on, each click counts.
        ASSERT_TRUE(click("pushButton_31"));
        ASSERT_TRUE(wait_for([&] {
            back = root_position(sim);
            return std::hypot(back[0], back[1]) < 0.3;
        }, 10s)) << "back again; at " << back[0] << ", " << back[1];
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarvix::journey
