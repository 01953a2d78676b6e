// Reliability: commands to every tracker over a radio that loses 30 % of the
// messages (and their acknowledgements), the last one over 85 % with two
// trackers that hear nothing. Each command ends within its time,
// and what it reports agrees with the trackers: the places it names as failed
// are exactly those that did not take the command, and it reports success
// only when every tracker took it.
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdlib>

#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

QSet<int> places_in(const QString& line) {
    QSet<int> nodes;
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    for (auto it = quoted.globalMatch(line); it.hasNext();) nodes.insert(node_of_place(it.next().captured(1)));
    return nodes;
}

TEST(Journey, UnderRadioLossTheLedCommandReportsExactlyTheTrackersThatMissedIt) {
    Session s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(wait_connected(s));
    ASSERT_TRUE(wait_until([&] { return live_places(s).size() == 15; }, 30s)) << "all trackers stream";
    ASSERT_TRUE(s.open_page(3));
    // The Hardware Settings panel scrolled until the LED row is in view, above the page bar.
    const auto caption = s.wait_for([](const Widget& w) { return w.role == "label" && w.name == "当前版本"; });
    ASSERT_TRUE(caption);
    std::optional<LedRow> row;
    ASSERT_TRUE(scroll_until_above_page_bar(
        s, *caption,
        [&](const Widgets& all) -> std::optional<Widget> {
            row = led_row(all);
            if (!row) return std::nullopt;
            return row->update;
        },
        15s))
        << "the LED colour row";
    ASSERT_EQ(s.run->simctl("radio_set_loss 0.3").out, "ok");

    // The last command goes over a radio that loses 85 %, and two trackers
    // hear nothing at all: the report must name exactly those two.
    const int colours[][3] = {{180, 60, 20}, {30, 160, 90}, {90, 20, 200}, {200, 200, 40}, {60, 90, 120}, {150, 30, 150}};
    int reported_failures = 0;
    for (const auto& rgb : colours) {
        if (&rgb == &colours[std::size(colours) - 1]) {
            ASSERT_EQ(s.run->simctl("radio_set_loss 0.85").out, "ok");
            // Two trackers that hear nothing more: they must be the ones named.
            for (const int deaf : {6, 11}) ASSERT_EQ(s.run->simctl(QStringLiteral("radio_set_fault %1 3 1").arg(deaf)).out, "ok");
        }
        SCOPED_TRACE(::testing::Message() << "colour " << rgb[0] << "," << rgb[1] << "," << rgb[2]);
        for (int k = 0; k < 3; ++k) {
            click_at(s.desktop, row->fields[static_cast<std::size_t>(k)].centre());
            press_keys(s.desktop, {"ctrl+a", "BackSpace"});
            run_tool(s.desktop.display(), "xdotool", {"type", "--delay", "40", QString::number(rgb[k])});
            press_keys(s.desktop, {"Tab"});
        }
        const qsizetype from = s.run->log_text().size();
        click_at(s.desktop, row->update.centre());
        QString outcome;
        ASSERT_TRUE(wait_until(
            [&] {
                for (const QString& line : s.run->log_text().mid(from).split('\n'))
                    if (line.contains("更新RGB完成") || line.contains("LED颜色设置失败")) outcome = line;
                return !outcome.isEmpty();
            },
            30s))
            << "the command ends within its time";
        QSet<int> missed;
        for (int node = 0; node < 15; ++node) {
            const auto t = tracker_truth(*s.run, node);
            ASSERT_TRUE(t);
            if (t->r != rgb[0] || t->g != rgb[1] || t->b != rgb[2]) missed.insert(node);
        }
        if (outcome.contains("更新RGB完成")) {
            EXPECT_TRUE(missed.isEmpty()) << "success only when every tracker took it";
        } else {
            ++reported_failures;
            EXPECT_EQ(places_in(outcome), missed) << outcome.toStdString();
        }
    }
    std::printf("[ loss     ] %d of %zu LED commands reported trackers that missed them\n", reported_failures,
                std::size(colours));
    EXPECT_GE(reported_failures, 1) << "the last command, which two trackers never heard";
    EXPECT_EQ(s.run->close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
