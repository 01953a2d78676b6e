// Journey: the program finds the receiver and opens it without a click; the
// fifteen trackers come on in the list and in the detail panel with their
// battery, signal and magnetic field; one drops out of the radio and comes
// back, one is shut down from the detail panel; the configuration page shows
// the firmware versions of the trackers and of the receiver.
#include <QRegularExpression>

#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

TEST(Journey, ConnectShowsTheTrackersFollowsADropOutAndShutsOneDown) {
    Session s;
    ASSERT_TRUE(s.start()) << "the window appears";

    // Connected by itself, every place live.
    std::vector<Widget> rows;
    ASSERT_TRUE(wait_until([&] { return (rows = all_of(s.widgets(s.left_column()), "list item")).size() >= 10; }, 10s));
    click_at(s.desktop, rows[0].centre());
    ASSERT_TRUE(wait_until([&] { const auto p = detail_panel(s); return p && p->live; }, 30s))
        << "the receiver is opened without a click and the trackers stream";
    EXPECT_GE(s.run->simctl("call_count zelvo_worker_open").out.section(' ', 1).toInt(), 1);
    click_at(s.desktop, rows[0].centre());
    EXPECT_EQ(live_places(s).size(), 15) << "all fifteen places show their tracker live";

    // The detail panel of one tracker: battery and link in per cent, the
    // signal strengths in dBm.
    const int node = 3;
    rows = all_of(s.widgets(s.left_column()), "list item");
    ASSERT_GT(rows.size(), static_cast<std::size_t>(node));
    click_at(s.desktop, rows[node].centre());
    const auto panel = [&] { return detail_panel(s); };
    ASSERT_TRUE(wait_until([&] { const auto p = panel(); return p && p->node == node && p->live; }, 10s));
    EXPECT_TRUE(wait_until(
        [&] {
            const auto p = panel();
            return p && p->values.filter(QRegularExpression("^\\d+\\.\\d%$")).size() == 2 &&
                   p->values.filter(QRegularExpression("^-\\d+dbm$")).size() == 2;
        },
        10s))
        << panel().value_or(DetailPanel{}).values.join(" | ").toStdString();
    s.desktop.screenshot("connect_fifteen_live");

    // It drops out of the radio and comes back.
    const auto live = [&]() -> std::optional<bool> {
        const auto p = panel();
        return p && p->node == node ? std::optional<bool>(p->live) : std::nullopt;
    };
    ASSERT_EQ(s.run->simctl(QStringLiteral("set_tracker_fault %1 1 1").arg(node)).out, "ok");
    EXPECT_TRUE(wait_until([&] { return live() == false; }, 10s)) << "shown offline";
    s.desktop.screenshot("connect_one_dropped_out");
    ASSERT_EQ(s.run->simctl(QStringLiteral("set_tracker_fault %1 1 0").arg(node)).out, "ok");
    ASSERT_TRUE(wait_until([&] { return live() == true; }, 10s)) << "live again";

    // Shut down from the detail panel: the tracker turns off, the panel shows it.
    const auto exists = [&](int n) -> std::optional<bool> {
        const auto t = tracker_truth(*s.run, n);
        return t ? std::optional<bool>(t->exists) : std::nullopt;
    };
    click_at(s.desktop, panel()->shutdown.centre());
    EXPECT_TRUE(wait_until([&] { return exists(node) == false; }, 10s)) << "the tracker is off";
    EXPECT_TRUE(wait_until([&] { return live() == false; }, 10s));
    for (int other = 0; other < 15; ++other)
        if (other != node) {
            EXPECT_EQ(exists(other), true) << "only the selected one, not " << other;
        }

    // The firmware versions on the configuration page; a tracker that
    // reports another version joins the label.
    const auto first = tracker_truth(*s.run, 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(s.open_page(3));
    const auto version_labels = [&] {
        QStringList texts;
        const Widgets all = s.widgets();
        for (const Widget& caption : all_of(all, "label", "当前版本"))
            if (const auto value = right_of(all, caption, "label")) texts << value->name;
        return texts;
    };
    const QString tracker_label = QStringLiteral("v_%1").arg(first->version);
    EXPECT_TRUE(wait_until([&] { return version_labels().value(0) == tracker_label; }, 10s))
        << version_labels().join(" | ").toStdString();
    EXPECT_TRUE(version_labels().value(1).startsWith("v_")) << "the receiver's version";
    ASSERT_EQ(s.run->simctl(QStringLiteral("set_tracker_version 5 %1").arg(first->version + 7)).out, "ok");
    const QString both = QStringLiteral("v_%1,v_%2").arg(first->version).arg(first->version + 7);
    EXPECT_TRUE(wait_until([&] { return version_labels().value(0) == both; }, 10s)) << version_labels().join(" | ").toStdString();
    s.desktop.screenshot("connect_versions");

    EXPECT_EQ(s.run->close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
