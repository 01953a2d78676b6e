// Journey: the program told to stop at any moment of its start-up. A
// SIGTERM from the moment the program takes the signal to a second after its
// window appeared, and a close by the window manager from the window's first
// moment to a second later: each run ends by itself with exit code 0 and the
// settings file whole, holding what it held before. Each run starts in a home
// without GStreamer's plugin registry, as a first start finds it, so the
// later moments fall while the media host builds it in a process of its
// own. And whatever the session bus does (it never answers, takes no
// connection, is missing, closes at once), the window comes and a close
// ends the program.
//
// (Before the program has put its handler in place, in the first
// milliseconds of the process, a SIGTERM ends it the default way, before it
// has written anything; the earliest moment here is that handler's.)
#include <QFile>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "journeys/journey_test_util.h"
#include "journeys/settings_file.h"
#include "support/fake_session_bus.h"
#include "support/wait_limit.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// Whether process `pid` catches SIGTERM now (its status's SigCgt mask).
bool catches_sigterm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ULL << (SIGTERM - 1))) != 0;
    }
    return false;
}

// The main window of `pid` as the window manager lists it: larger than the
// splash. Empty while there is none.
QString main_window_of(const Desktop& desktop, qint64 pid) {
    const Outcome listed = run_tool(desktop.display(), "wmctrl", {"-l", "-p", "-G"}, 3000);
    for (const QString& line : listed.out.split('\n')) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() >= 8 && f[2] == QString::number(pid) && f[5].toInt() * f[6].toInt() > 640 * 400) return f[0];
    }
    return {};
}

// Polls `done` in short turns, so that the moment it turns true is caught
// within a few milliseconds; false when `idle` (four times over, see
// wait_limit.h) passed first.
bool catch_moment(const std::function<bool()>& done, std::chrono::milliseconds idle) {
    const auto end = std::chrono::steady_clock::now() + testing::wait_limit(idle);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(testing::poll_step(1ms));
    }
    return done();
}

enum class Act { sigterm, close };
enum class From { handler, window };

struct Moment {
    Act act;
    From from;
    std::chrono::milliseconds after;
};

std::string describe(const Moment& m) {
    return std::string(m.act == Act::sigterm ? "SIGTERM " : "close ") + std::to_string(m.after.count()) + " ms after " +
           (m.from == From::handler ? "the handler was in place" : "the window appeared");
}

TEST(Journey, ACloseOrASignalAtAnyMomentOfStartUpEndsTheProcessWithTheSettingsWhole) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    std::vector<Moment> moments;
    for (const int ms : {0, 20, 50, 100, 200, 400, 700}) moments.push_back({Act::sigterm, From::handler, std::chrono::milliseconds(ms)});
    for (const int ms : {0, 50, 100, 300, 1000}) moments.push_back({Act::sigterm, From::window, std::chrono::milliseconds(ms)});
    for (const int ms : {0, 20, 50, 100, 150, 300, 1000}) moments.push_back({Act::close, From::window, std::chrono::milliseconds(ms)});

    for (const Moment& m : moments) {
        SCOPED_TRACE(describe(m));
        QTemporaryDir tmp;
        const QString work = fresh_working_folder(tmp);
        ASSERT_FALSE(work.isEmpty());
        ASSERT_TRUE(write_settings(work, ConfigValue(ConfigMap{{"MainWindow", ConfigValue(ConfigMap{{"Language", "en_US"}})}})));
        ProgramRun run(desktop, work);
        run.set_env(QStringLiteral("GST_REGISTRY"), tmp.filePath(QStringLiteral("gstreamer-registry.bin")));
        ASSERT_TRUE(run.start());
        const qint64 pid = run.pid();
        QString window;
        if (m.from == From::handler) {
            ASSERT_TRUE(catch_moment([&] { return catches_sigterm(pid); }, 10s)) << "the program never took SIGTERM";
        } else {
            ASSERT_TRUE(catch_moment([&] { return !(window = main_window_of(desktop, pid)).isEmpty(); }, 40s)) << "no window";
        }
        std::this_thread::sleep_for(m.after);  // the moment itself, not a wait for an event
        if (m.act == Act::sigterm) {
            ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
        } else {
            run_tool(desktop.display(), "wmctrl", {"-i", "-c", window});
        }
        const int code = run.wait_for_exit(20s);
        QFile err(work + "/stderr.txt");
        const QString printed = err.open(QIODevice::ReadOnly) ? QString::fromUtf8(err.readAll().right(1500)) : QString();
        EXPECT_EQ(code, 0) << "it did not end by itself with 0: " << printed.toStdString();
        // Where it ended, for the record of the run: after a start-up step (its
        // error stream is the log's sys_err.log from step 9 on), or through the window.
        QFile redirected(work + "/log/sys_err.log");
        const QString both = printed + (redirected.open(QIODevice::ReadOnly) ? QString::fromUtf8(redirected.readAll()) : QString());
        const qsizetype stop = both.indexOf(QStringLiteral("stopped by a signal after step "));
        std::printf("%s: ended %s\n", describe(m).c_str(),
                    stop >= 0 ? qPrintable(both.mid(stop).section(QLatin1Char('\n'), 0, 0)) : "through the window's close");
        const auto saved = read_settings(work);
        ASSERT_TRUE(saved) << "the settings file reads back whole";
        const ConfigValue* language = setting_in(*saved, "MainWindow", "Language");
        ASSERT_NE(language, nullptr);
        EXPECT_TRUE(language->is_text() && language->text() == "en_US");
        if (code != 0) run.kill_hard();
    }
}

// Starts the program in a fresh working folder and hands `act` the run, the
// folder and the main window the moment the window is first listed (mapped).
void at_first_map(const Desktop& desktop,
                  const std::function<void(ProgramRun&, const QString& work, const QString& window)>& act) {
    QTemporaryDir tmp;
    const QString work = fresh_working_folder(tmp);
    ASSERT_FALSE(work.isEmpty());
    ProgramRun run(desktop, work);
    ASSERT_TRUE(run.start());
    QString window;
    ASSERT_TRUE(catch_moment([&] { return !(window = main_window_of(desktop, run.pid())).isEmpty(); }, 40s)) << "no window";
    act(run, work, window);
}

// A close the window manager sends the moment the main window is first
// listed (mapped), again and again: none of them is lost, each run ends by
// itself with exit code 0.
TEST(Journey, ACloseAtTheWindowsFirstMapEndsTheProgramEveryTime) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    constexpr int runs = 20;
    for (int i = 0; i < runs; ++i) {
        SCOPED_TRACE(i);
        at_first_map(desktop, [&](ProgramRun& run, const QString&, const QString& window) {
            run_tool(desktop.display(), "wmctrl", {"-i", "-c", window});
            const int code = run.wait_for_exit(20s);
            EXPECT_EQ(code, 0) << "the close at the first map was lost: " << run.log_text().right(1500).toStdString();
            if (code != 0) run.kill_hard();
        });
    }
}

// Another client destroys the main window (as `xdotool windowclose` does),
// at the first map and later: the program ends as at a close, with exit
// code 0 and its settings saved. Qt itself takes no notice of the destroy,
// so the program ran on without a window.
TEST(Journey, AMainWindowDestroyedByAnotherClientEndsTheProgramAsACloseDoes) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    for (const bool at_map : {true, false}) {
        SCOPED_TRACE(at_map ? "at the first map" : "once the window is up");
        at_first_map(desktop, [&](ProgramRun& run, const QString& work, const QString& window) {
            if (!at_map) {
                ASSERT_TRUE(wait_until([&] { return run.log_text().contains(QStringLiteral("finish create pipe")); }, 40s));
            }
            run_tool(desktop.display(), "xdotool", {"windowclose", window});
            const int code = run.wait_for_exit(20s);
            EXPECT_EQ(code, 0) << "the destroyed window did not end the program: " << run.log_text().right(1500).toStdString();
            if (code != 0) run.kill_hard();
            EXPECT_TRUE(read_settings(work)) << "the settings file reads back whole";
        });
    }
}

// The session bus the desktop names, each way it can take the program's
// connection. One that takes it and never answers (a stopped dbus-daemon,
// another program on its socket) held the program before its splash for
// good, Qt's accessibility bridge waiting for it on the GUI thread; one that
// takes no connection would hold it in the connect itself. The program does
// without such a bus and says so once in its log; a bus that fails at once
// costs nothing and is not mentioned.
TEST(Journey, TheWindowComesAndACloseEndsTheProgramWhateverTheSessionBusDoes) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    using Way = testing::FakeSessionBus::Way;
    struct Row {
        const char* what;
        std::optional<Way> way;  // nothing: no socket at the path
        bool warned;
        // Before the bus's entry, a malformed one (which libdbus and the check
        // pass over) holding a line break and what would forge a log line after it:
        // the address is quoted from outside.
        bool forging = false;
    };
    const QString forged = QStringLiteral("[20260101 00:00:00] a forged line");
    const Row rows[] = {
        {"a bus that never answers", Way::silent, true},
        {"a listener that takes no connection", Way::full, true},
        {"no socket at the path", std::nullopt, false},
        {"a listener that closes each connection", Way::closes, false},
        {"a bus that never answers, after an entry that would forge a log line", Way::silent, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir tmp;
        const QString work = fresh_working_folder(tmp);
        ASSERT_FALSE(work.isEmpty());
        const QString socket = tmp.filePath(QStringLiteral("bus"));
        const auto bus = testing::FakeSessionBus::at_file(socket.toStdString(), row.way);
        ASSERT_TRUE(bus == nullptr || bus->ok()) << "no listener at " << socket.toStdString();
        const QString address = QStringLiteral("unix:path=") + socket;
        const QString before = row.forging ? QStringLiteral("x\n") + forged + QLatin1Char(';') : QString();
        ProgramRun run(desktop, work);
        run.set_env(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), before + address);
        ASSERT_TRUE(run.start());
        ASSERT_FALSE(run.wait_for_window().isEmpty()) << "no window";
        const int code = run.close_and_wait();
        EXPECT_EQ(code, 0) << "the close did not end it with 0: " << run.log_text().right(1500).toStdString();
        const QString log = run.log_text();
        const QString quoted = QString(before).replace(QLatin1Char('\n'), QStringLiteral("\\x0a")) + address;
        const QString warning = QStringLiteral("the session bus (D-Bus) at %1 did not answer").arg(quoted);
        EXPECT_EQ(log.count(warning), row.warned ? 1 : 0) << log.right(1500).toStdString();
        EXPECT_FALSE(log.contains(QLatin1Char('\n') + forged)) << log.right(1500).toStdString();
        if (code != 0) run.kill_hard();
    }
}

}  // namespace
}  // namespace tarvix::journey
