#include "core/platform/serial_ports.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix::testing {
namespace {

bool receiver_listed() {
    const auto ports = platform::list_serial_ports();
    return std::any_of(ports.begin(), ports.end(), [](const platform::SerialPortEntry& p) {
        return p.name == QStringLiteral("SIMCOM0") && p.serial_number == QStringLiteral("VUZOZIR");
    });
}

using ReceiverPlugTest = SimWorkerTest;

// Unplugging takes the port off the host's list and closes the receiver;
// plugging back lets the program open it again and the trackers stream.
TEST_F(ReceiverPlugTest, UnplugAndReplug) {
    ASSERT_TRUE(simulated_engine_in_use());
    EXPECT_TRUE(receiver_listed());
    ASSERT_EQ(worker->open(), 0);
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7FFF), ZELVO_SIM_OK);
    auto alive = worker->get_alive_nodes();
    ASSERT_TRUE(alive && *alive);
    EXPECT_EQ((*alive)->size(), 15U);

    ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
    EXPECT_FALSE(receiver_listed());
    EXPECT_EQ(worker->open(), -3) << "no suitable port while unplugged";
    alive = worker->get_alive_nodes();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(!*alive || (*alive)->empty()) << "an unplugged receiver hears no tracker";

    ASSERT_EQ(sim.zelvo_sim_replug_receiver(), ZELVO_SIM_OK);
    EXPECT_TRUE(receiver_listed());
    ASSERT_EQ(worker->open(), 0);
    alive = worker->get_alive_nodes();
    ASSERT_TRUE(alive && *alive);
    EXPECT_EQ((*alive)->size(), 15U) << "every tracker streams again without a power cycle";
}

}  // namespace
}  // namespace tarvix::testing
