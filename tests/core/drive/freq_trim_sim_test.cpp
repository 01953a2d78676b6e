// The frequency trim against the simulated trackers, whose readings follow
// their hidden frequency error and the trim they were sent.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/drive/freq_trim.h"
#include "core/drive/radio_sim_test_util.h"

namespace tarvix::testing {
namespace {

using FreqTrimOnSim = RadioSimTest;

TEST_F(FreqTrimOnSim, TrimsConvergeToEachTrackersHiddenError) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b111), ZELVO_SIM_OK);
    const auto opened = driver->read_serial_start();
    ASSERT_TRUE(opened && *opened == 0);
    const double errors[] = {-4.2, 0.5, 6.0};
    for (int n = 0; n < 3; ++n) ASSERT_EQ(sim.zelvo_sim_set_freq_error(n, errors[n]), ZELVO_SIM_OK);

    QTemporaryDir dir;
    FreqTrim trim(true, dir.filePath("data_hh00"));
    const FreqTrim::Io io{
        [&] { return worker->get_freq_offset(); },
        [&](int node) { return worker->get_chip_id(node); },
        [&](int value, int node) -> Result<int> {
            // The driver answers with a whole NodesResult while the trim wants a plain status, so
            // the sink passes the status on and keeps a failed call apart from a refused one.
            auto r = driver->update_freq_offset(job, value, node);
            if (!r) return r.error();
            return r->status;
        },
    };
    // A decision takes eleven readings, so 110 cycles leave room for ten decisions per tracker,
    // more than the five that the worst error needs.
    for (int cycle = 0; cycle < 11 * 10; ++cycle) {
        ASSERT_TRUE(trim.handle_freq_offset({0, 1, 2}, io)) << cycle;
        step(0.1);
    }
    // Each tracker's trim moved one step per decision toward cancelling its error.
    EXPECT_EQ(sim.zelvo_sim_get_freq_trim(0), 96 + 4 - 1) << "-4.2 → -0.2 stops within the 1.8 band at 99 (reading -1.2)";
    EXPECT_EQ(sim.zelvo_sim_get_freq_trim(1), 96);
    // From 6.0, four steps of one leave 2.0, still over the 1.8 threshold; the fifth leaves about
    // 1.0 and the trim rests at 91.
    EXPECT_EQ(sim.zelvo_sim_get_freq_trim(2), 96 - 5);
    const auto readings = worker->get_freq_offset();
    ASSERT_TRUE(readings && *readings);
    for (int n = 0; n < 3; ++n) EXPECT_LT(std::abs((**readings)[static_cast<std::size_t>(n)]), 1.8) << n;

    FreqTrim reloaded(true, dir.filePath("data_hh00"));
    reloaded.load_freq_offset();
    // Tracker 1 started at 0.5, inside the band, so nothing was sent to it and it has no entry.
    EXPECT_EQ(reloaded.table().size(), 2U) << "only the trackers that were trimmed";
}

}  // namespace
}  // namespace tarvix::testing
