// Reliability: the program killed (SIGKILL) at a random moment while its
// settings change, by a skeleton message from the websocket or by a theme or
// language picked in the window. Each time the settings file reads back
// whole and holds either the settings of before the change or those after
// it, never a mix, never the defaults that a damaged file would bring.
// A kill during a save leaves its temporary file: each start removes those
// older than the rule's age, so none older stands after a start, and once
// they are all that old, the next start leaves none.
//
// TARVIX_KILL_COUNT (default 5) kills, drawn from TARVIX_KILL_SEED (default
// 2412); scripts/kill_journeys runs 200.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "formats/atomic_file.h"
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

// The temporary files of killed saves of the settings file.
QFileInfoList leftovers(const QString& work) {
    static const QRegularExpression name(QStringLiteral(R"(^\.config\.data\.[0-9a-f]{12}\.tmp$)"));
    QFileInfoList out;
    for (const QFileInfo& f : QDir(work + "/data").entryInfoList(QDir::Files | QDir::Hidden))
        if (name.match(f.fileName()).hasMatch()) out << f;
    return out;
}

// Of `files`, those last written before `limit`.
QStringList older_than(const QFileInfoList& files, const QDateTime& limit) {
    QStringList out;
    for (const QFileInfo& f : files)
        if (f.lastModified() < limit) out << f.fileName() + " of " + f.lastModified().toString(Qt::ISODateWithMs);
    return out;
}

TEST(Journey, KilledWhileSettingsChangeTheFileHoldsTheStateBeforeOrAfterTheChange) {
    const int count = env_int("TARVIX_KILL_COUNT", 5);
    std::mt19937 rng(static_cast<unsigned>(env_int("TARVIX_KILL_SEED", 2412)));
    Session s;
    // A settings file to begin with: the first run's, saved on close.
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.run->close_and_wait(), 0);
    ASSERT_TRUE(read_settings(s.work).has_value());

    int after_change = 0;
    QSet<QString> ever_left;
    const auto rule_age = std::chrono::duration_cast<std::chrono::milliseconds>(AtomicFile::stale_age).count();
    for (int cycle = 0; cycle < count; ++cycle) {
        SCOPED_TRACE(::testing::Message() << "kill " << cycle);
        // One second of slack for the file system's clock.
        const QDateTime rule_limit = QDateTime::currentDateTime().addMSecs(-rule_age - 1000);
        ASSERT_TRUE(s.start());
        const QStringList too_old = older_than(leftovers(s.work), rule_limit);
        EXPECT_TRUE(too_old.isEmpty()) << "left after the start: " << too_old.join(", ").toStdString();
        const auto before = read_settings(s.work);
        ASSERT_TRUE(before);
        const Change change = static_cast<Change>(rng() % 3);
        QSet<QString> keys;
        if (change == Change::skeleton) {
            keys = {"usk.'import_skeleton_info'", "usk.'import_skeleton_data'", "usk.'switch_use_skeleton_data'"};
            ASSERT_TRUE(wait_until([&] { return s.run->simctl("ping").out == "ok"; }, 10s));
            // The head height tells one message's skeleton from the next one's.
            ASSERT_EQ(s.run->simctl("inject_ws_message " + skeleton_message(1.6 + 0.001 * (cycle % 50))).out, "ok");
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
        const QFileInfoList left = leftovers(s.work);
        for (const QFileInfo& f : left) ever_left.insert(f.fileName());
        std::printf("[ kill %3d ] %s, killed %d ms after it: %s; temporary files left: %lld\n", cycle,
                    kinds[static_cast<int>(change)], delay_ms, changed.isEmpty() ? "the state before" : "the state after",
                    static_cast<long long>(left.size()));
        if (change == Change::skeleton && !changed.isEmpty()) {
            // A message imports a skeleton whole: never half of it.
            EXPECT_TRUE(changed.contains("usk.'import_skeleton_info'") && changed.contains("usk.'import_skeleton_data'"))
                << QStringList(changed.values()).join(", ").toStdString();
        }
    }
    std::printf("[ kills    ] %d kills, %d after the change was saved\n", count, after_change);

    // Time passes: every leftover is now older than the rule's age, and the
    // next start removes them all.
    const QFileInfoList at_end = leftovers(s.work);
    for (const QFileInfo& f : at_end)
        std::filesystem::last_write_time(std::filesystem::path(f.filePath().toStdString()),
                                         std::filesystem::file_time_type::clock::now() - AtomicFile::stale_age -
                                             std::chrono::minutes(1));
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.run->close_and_wait(), 0);
    const QFileInfoList after_start = leftovers(s.work);
    std::printf("[ leftovers ] %lld temporary files of killed saves in all, %lld standing after the last kill, "
                "%lld after the next start\n",
                static_cast<long long>(ever_left.size()), static_cast<long long>(at_end.size()),
                static_cast<long long>(after_start.size()));
    QStringList names;
    for (const QFileInfo& f : after_start) names << f.fileName();
    EXPECT_TRUE(after_start.isEmpty()) << names.join(", ").toStdString();
}

}  // namespace
}  // namespace tarvix::journey
