// Reliability: the program killed (SIGKILL) at a random moment while its
// settings change, by a skeleton message from the websocket or by a theme or
// language picked in the window. Each time the settings file reads back
// whole and holds either the settings of before the change or those after
// it, never a mix, never the defaults that a damaged file would bring.
//
// TARVIX_KILL_COUNT (default 5) kills, drawn from TARVIX_KILL_SEED (default
// 2412); scripts/kill_journeys runs 200.
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// "group.name" of every entry that differs between two settings maps.
QSet<QString> differing(const ConfigValue& a, const ConfigValue& b) {
    QSet<QString> out;
    const auto side = [&](const ConfigValue& x, const ConfigValue& y) {
        const ConfigMap& top = x.map();
        for (std::size_t i = 0; i < top.size(); ++i) {
            const QString group = QString::fromStdString(top.key_at(i).is_text() ? top.key_at(i).text() : top.key_at(i).repr());
            const ConfigValue& v = top.value_at(i);
            const ConfigValue* other = y.map().find(top.key_at(i));
            if (!v.is_map() || !other || !other->is_map()) {
                if (!other || !(*other == v)) out.insert(group);
                continue;
            }
            for (std::size_t j = 0; j < v.map().size(); ++j) {
                const ConfigValue* o = other->map().find(v.map().key_at(j));
                if (!o || !(*o == v.map().value_at(j)))
                    out.insert(group + '.' + QString::fromStdString(v.map().key_at(j).repr()));
            }
        }
    };
    side(a, b);
    side(b, a);
    return out;
}

QString skeleton_message(int cycle) {
    // The head height tells one message's skeleton from the next one's.
    const QString head = QString::number(1.6 + 0.001 * (cycle % 50), 'f', 3);
    return QStringLiteral(
               R"({"tag":"skeleton_update","root":[0,1.0,0],"spine":[0,1.1,0],"chest":[[0,1.25,0],[0,1.35,0]],)"
               R"("neck":[0,1.5,0],"head":[0,%1,0],"left_legs":[[0.1,0.9,0],[0.1,0.5,0],[0.1,0.1,0]],)"
               R"("right_legs":[[-0.1,0.9,0],[-0.1,0.5,0],[-0.1,0.1,0]],)"
               R"("left_arms":[[0.05,1.45,0],[0.2,1.45,0],[0.45,1.45,0],[0.7,1.45,0]],)"
               R"("right_arms":[[-0.05,1.45,0],[-0.2,1.45,0],[-0.45,1.45,0],[-0.7,1.45,0]]})")
        .arg(head);
}

// The System Settings panel's lists on the configuration page, top to
// bottom (language, theme …): the column of lists right of the others.
std::vector<Widget> system_lists(const Widgets& all) {
    std::vector<Widget> lists = all_of(all, "combo box");
    if (lists.empty()) return lists;
    int left = lists.front().rect.x(), right = left;
    for (const Widget& w : lists) {
        left = std::min(left, w.rect.x());
        right = std::max(right, w.rect.x());
    }
    std::vector<Widget> out;
    for (const Widget& w : lists)
        if (w.rect.x() > (left + right) / 2) out.push_back(w);
    std::sort(out.begin(), out.end(), [](const Widget& a, const Widget& b) { return a.rect.y() < b.rect.y(); });
    return out;
}

enum class Change { skeleton, theme, language };

TEST(Journey, KilledWhileSettingsChangeTheFileHoldsTheStateBeforeOrAfterTheChange) {
    const int count = env_int("TARVIX_KILL_COUNT", 5);
    std::mt19937 rng(static_cast<unsigned>(env_int("TARVIX_KILL_SEED", 2412)));
    Session s;
    // A settings file to begin with: the first run's, saved on close.
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.run->close_and_wait(), 0);
    ASSERT_TRUE(read_settings(s.work).has_value());

    int after_change = 0;
    for (int cycle = 0; cycle < count; ++cycle) {
        SCOPED_TRACE(testing::Message() << "kill " << cycle);
        ASSERT_TRUE(s.start());
        const auto before = read_settings(s.work);
        ASSERT_TRUE(before);
        const Change change = static_cast<Change>(rng() % 3);
        QSet<QString> keys;
        if (change == Change::skeleton) {
            keys = {"usk.'import_skeleton_info'", "usk.'import_skeleton_data'", "usk.'switch_use_skeleton_data'"};
            ASSERT_TRUE(wait_until([&] { return s.run->simctl("ping").out == "ok"; }, 10s));
            ASSERT_EQ(s.run->simctl("inject_ws_message " + skeleton_message(cycle)).out, "ok");
        } else {
            ASSERT_TRUE(s.open_page(3));
            std::vector<Widget> lists;
            ASSERT_TRUE(wait_until([&] { return (lists = system_lists(s.widgets())).size() >= 2; }, 10s));
            const Widget& list = lists[change == Change::language ? 0 : 1];
            keys = {change == Change::language ? "MainWindow.'Language'" : "com.'user_them0'"};
            click_at(s.desktop, list.centre());
            // One step along the list, back where the end is near.
            press_keys(s.desktop, {rng() % 2 ? "Up" : "Down", "Return"});
        }
        const int delay_ms = static_cast<int>(rng() % 1200);
        QThread::msleep(static_cast<unsigned long>(delay_ms));
        s.run->kill_hard();

        const auto after = read_settings(s.work);
        ASSERT_TRUE(after) << "the settings file reads back whole (killed " << delay_ms << " ms after the change)";
        const QSet<QString> changed = differing(*before, *after);
        for (const QString& key : changed) EXPECT_TRUE(keys.contains(key)) << key.toStdString() << " changed too";
        if (!changed.isEmpty()) ++after_change;
        const char* const kinds[] = {"skeleton message", "theme", "language"};
        std::printf("[ kill %3d ] %s, killed %d ms after it: %s\n", cycle, kinds[static_cast<int>(change)], delay_ms,
                    changed.isEmpty() ? "the state before" : "the state after");
        if (change == Change::skeleton && !changed.isEmpty()) {
            // A message imports a skeleton whole: never half of it.
            EXPECT_TRUE(changed.contains("usk.'import_skeleton_info'") && changed.contains("usk.'import_skeleton_data'"))
                << QStringList(changed.values()).join(", ").toStdString();
        }
    }
    std::printf("[ kills    ] %d kills, %d after the change was saved\n", count, after_change);
}

}  // namespace
}  // namespace tarvix::journey
