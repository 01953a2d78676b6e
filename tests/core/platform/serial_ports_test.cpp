#include "core/platform/serial_ports.h"

#include <QStringList>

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

// The kept enumeration: one enumeration while nothing changes, a new one as
// soon as the device folders change, and one when the answer has aged.
TEST(PortListCache, EnumeratesAgainOnlyWhenTheDevicesChangeOrTheAnswerAges) {
    int enumerations = 0;
    double now = 100.0;
    QByteArray stamp = "a";
    std::vector<platform::SerialPortEntry> system{{QStringLiteral("ttyS0"), std::nullopt}};
    platform::PortListCache cache({[&] {
                                       ++enumerations;
                                       return system;
                                   },
                                   [&] { return now; }, [&] { return stamp; }, 5.0});
    const auto names = [&] {
        QStringList out;
        for (const auto& p : cache.ports()) out << p.name;
        return out;
    };

    EXPECT_EQ(names(), QStringList{"ttyS0"});
    now += 4.9;
    EXPECT_EQ(names(), QStringList{"ttyS0"});
    EXPECT_EQ(enumerations, 1);

    // A receiver plugged in: its node changes the folder, the next call lists it.
    system.push_back({QStringLiteral("ttyUSB0"), QStringLiteral("VUZOZIR")});
    stamp = "b";
    EXPECT_EQ(names(), (QStringList{"ttyS0", "ttyUSB0"}));
    EXPECT_EQ(enumerations, 2);

    // A change the folders do not show is seen once the answer is 5 s old.
    system.pop_back();
    now += 4.0;
    EXPECT_EQ(names(), (QStringList{"ttyS0", "ttyUSB0"}));
    now += 1.0;
    EXPECT_EQ(names(), QStringList{"ttyS0"});
    EXPECT_EQ(enumerations, 3);
}

}  // namespace
}  // namespace tarvix::testing
