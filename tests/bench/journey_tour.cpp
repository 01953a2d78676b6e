// journey_tour: the real program under Xvfb on the simulated engine, for
// what a journey test does not assert.
//
//   journey_tour screenshots   every page and panel in the dark and the light
//                              theme, into artefacts/journeys/tour/ of the build
//   journey_tour soak [--seconds N]
//                              N seconds (default 120) of raised load: toasts
//                              and console lines from skeleton messages,
//                              trackers dropping out and back, the preview
//                              killed; reports the memory at start and end and
//                              the GUI thread's longest stall (answer time on
//                              the accessibility bus, polled every 50 ms)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "journeys/window_test_util.h"
#include "support/test_folders.h"
#include "support/wait_limit.h"

using namespace tarvix::journey;
using namespace std::chrono_literals;

namespace {

long rss_kib(qint64 pid) {
    const char* field = "VmRSS:";
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ').front().toLong();
    return -1;
}

// The preview the program started: its child named Tarvix3D.
std::vector<qint64> preview_pids(qint64 parent) {
    std::vector<qint64> out;
    QFile f(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& pid : f.readAll().simplified().split(' ')) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Tarvix3D") out.push_back(pid.toLongLong());
    }
    return out;
}

bool ready(Session& s) {
    if (!s.start()) {
        std::fprintf(stderr, "journey_tour: the window did not appear\n");
        return false;
    }
    if (!wait_connected(s) || !wait_until([&] { return live_places(s).size() == 15; }, 30s))
        std::fprintf(stderr, "journey_tour: not all trackers came on\n");
    return true;
}

// Picks a theme in the System Settings panel (its second list); `steps`
// Down presses from the top of the list.
void pick_theme(Session& s, int steps) {
    s.open_page(3);
    std::vector<Widget> lists;
    wait_until(
        [&] {
            lists.clear();
            const Widgets all = s.widgets();
            std::vector<Widget> boxes = all_of(all, "combo box");
            if (boxes.empty()) return false;
            int left = boxes.front().rect.x(), right = left;
            for (const Widget& w : boxes) left = std::min(left, w.rect.x()), right = std::max(right, w.rect.x());
            for (const Widget& w : boxes)
                if (w.rect.x() > (left + right) / 2) lists.push_back(w);
            std::sort(lists.begin(), lists.end(), [](const Widget& a, const Widget& b) { return a.rect.y() < b.rect.y(); });
            return lists.size() >= 2;
        },
        10s);
    if (lists.size() < 2) return;
    click_at(s.desktop, lists[1].centre());
    QStringList keys{"Home"};
    for (int k = 0; k < steps; ++k) keys << "Down";
    keys << "Return";
    press_keys(s.desktop, keys);
    QThread::msleep(tarvix::testing::quiet_window(1500));  // the theme repaints the window before the next step
}

int screenshots() {
    Session s;
    if (!ready(s)) return 1;
    const struct {
        const char* name;
        int steps;
    } themes[] = {{"dark", 0}, {"light", 2}};
    const char* const pages[] = {"connect", "capture_parameters", "skeleton", "configuration"};
    int shots = 0;
    for (const auto& theme : themes) {
        pick_theme(s, theme.steps);
        for (int page = 0; page < 4; ++page) {
            s.open_page(page);
            QThread::msleep(tarvix::testing::quiet_window(1200));  // the page settles before its picture
            s.desktop.screenshot(QStringLiteral("tour_%1_%2").arg(theme.name, pages[page]));
            ++shots;
        }
        // The connect page with a tracker's detail panel open.
        s.open_page(0);
        const auto rows = all_of(s.widgets(), "list item");
        if (!rows.empty()) {
            click_at(s.desktop, rows.front().centre());
            QThread::msleep(tarvix::testing::quiet_window(1500));  // the detail panel settles before its picture
            s.desktop.screenshot(QStringLiteral("tour_%1_detail_panel").arg(theme.name));
            click_at(s.desktop, rows.front().centre());
            ++shots;
        }
    }
    std::printf("%d screenshots in %s/artefacts/journeys\n", shots, TARVIX_BINARY_DIR);
    return s.run->close_and_wait() == 0 ? 0 : 1;
}

int soak(int seconds) {
    Session s;
    if (!ready(s)) return 1;
    const qint64 pid = s.run->pid();
    QThread::msleep(tarvix::testing::quiet_window(3000));  // past the start-up's own allocations
    const long rss_start = rss_kib(pid);
    double worst_ms = 0.0;
    long pings = 0, lost = 0, actions = 0, previews_killed = 0;
    const auto start = std::chrono::steady_clock::now();
    auto next_action = start;
    int round = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
        if (const auto ms = s.bus.ping_ms(pid)) {
            worst_ms = std::max(worst_ms, *ms);
            ++pings;
        } else {
            ++lost;
        }
        if (std::chrono::steady_clock::now() >= next_action) {
            next_action += 200ms;
            ++actions;
            const int node = round % 15;
            switch (round % 4) {
                case 0:  // a skeleton message: a toast and a console line
                    s.run->simctl(QStringLiteral(R"(inject_ws_message {"tag":"skeleton_update","root":[0,1,0]})"));
                    break;
                case 1: s.run->simctl(QStringLiteral("set_tracker_fault %1 1 1").arg(node)); break;
                case 2: s.run->simctl(QStringLiteral("set_tracker_fault %1 1 0").arg((round + 13) % 15)); break;
                case 3:
                    if (round % 60 == 3)
                        for (const qint64 p : preview_pids(pid)) previews_killed += ::kill(static_cast<pid_t>(p), SIGKILL) == 0;
                    break;
            }
            ++round;
        }
        QThread::msleep(tarvix::testing::poll_step(50));  // one round of the soak
    }
    for (int n = 0; n < 15; ++n) s.run->simctl(QStringLiteral("set_tracker_fault %1 1 0").arg(n));
    const long rss_end = rss_kib(pid);
    std::printf("soak: %d s, %ld actions (skeleton messages, drop-outs and returns), %ld preview kills\n", seconds,
                actions, previews_killed);
    std::printf("memory (RSS): %ld KiB at start, %ld KiB at the end (%+ld KiB)\n", rss_start, rss_end,
                rss_end - rss_start);
    std::printf("GUI thread: longest answer %.1f ms over %ld polls (%ld unanswered)\n", worst_ms, pings, lost);
    const int code = s.run->close_and_wait(60s);
    std::printf("exit code after the close: %d\n", code);
    return code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "screenshots") return screenshots();
    if (args.value(0) == "soak") {
        const int at = static_cast<int>(args.indexOf("--seconds"));
        return soak(at >= 0 ? args.value(at + 1).toInt() : 120);
    }
    std::fprintf(stderr, "usage: journey_tour screenshots | soak [--seconds N]\n");
    return 2;
}
