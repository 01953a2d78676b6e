// Journey: the receiver is pulled out while the trackers stream and put back;
// the program notices, opens it again by itself, and every tracker streams
// again without being switched off and on.
#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// The count is the second word of simctl's answer; toInt makes it 0 when that word is missing or
// not a number.
int open_calls(const ProgramRun& run) { return run.simctl("call_count zelvo_worker_open").out.section(' ', 1).toInt(); }

TEST(Journey, AReceiverPluggedBackIsReopenedAndEveryTrackerStreamsAgain) {
    Session s;
    ASSERT_TRUE(s.start());
    std::vector<Widget> rows;
    // The poll keeps the list it last read, so rows[0] below is the first row of a list with at
    // least ten items.
    ASSERT_TRUE(wait_until([&] { return (rows = all_of(s.widgets(s.left_column()), "list item")).size() >= 10; }, 10s));
    click_at(s.desktop, rows[0].centre());
    // Empty while no detail panel is read or it shows another node. An empty optional equals
    // neither true nor false, so a missing panel passes neither as streaming nor as offline.
    const auto first_live = [&]() -> std::optional<bool> {
        const auto p = detail_panel(s);
        return p && p->node == 0 ? std::optional<bool>(p->live) : std::nullopt;
    };
    ASSERT_TRUE(wait_until([&] { return first_live() == true; }, 30s)) << "connected, the trackers stream";
    // Read once the first tracker streams, so the opens of the start-up are already in the
    // baseline and only a later one raises the count above it.
    const int opened = open_calls(*s.run);

    ASSERT_EQ(s.run->simctl("unplug_receiver").out, "ok");
    EXPECT_TRUE(wait_until([&] { return s.run->log_text().contains("接收器已断开连接"); }, 10s)) << "the loss is reported";
    EXPECT_TRUE(wait_until([&] { return first_live() == false; }, 10s)) << "the trackers are shown offline";
    s.desktop.screenshot("receiver_unplugged");

    ASSERT_EQ(s.run->simctl("replug_receiver").out, "ok");
    EXPECT_TRUE(wait_until([&] { return open_calls(*s.run) > opened; }, 20s)) << "opened again without a click";
    EXPECT_TRUE(wait_until([&] { return first_live() == true; }, 20s)) << "the first tracker streams again";
    click_at(s.desktop, rows[0].centre());  // clears the selection
    EXPECT_EQ(live_places(s).size(), 15) << "every place streams again";
    // Asked per node through simctl's side rather than the window; an empty answer fails the check
    // too.
    for (int node = 0; node < 15; ++node) {
        const auto t = tracker_truth(*s.run, node);
        EXPECT_TRUE(t && t->exists) << "never switched off: node " << node;
    }
    s.desktop.screenshot("receiver_plugged_back");
    EXPECT_EQ(s.run->close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
