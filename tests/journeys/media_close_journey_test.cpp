// Journey: the window closed 0, 1 and 3 s after it first appears, on each
// media stack of media_rows.h, in a fresh working folder: the program ends by
// itself with exit code 0, at once (its media host, still getting ready in
// the hung and fresh-home rows, is ended, never waited for), and nothing of
// the host (its process, GStreamer's plugin scanner) is left. The time from
// the close to the end is printed for docs/performance.md (goal: within
// 0.5 s). And a program killed outright takes a hung host with it.
#include <QElapsedTimer>

#include <signal.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <thread>

#include "journeys/journey_test_util.h"
#include "journeys/media_rows.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

class MediaCloseJourney : public ::testing::TestWithParam<MediaRow> {};

TEST_P(MediaCloseJourney, ACloseSoonAfterTheWindowAppearsEndsTheProgramAtOnce) {
    const MediaRow row = GetParam();
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    for (const auto after : {0ms, 1000ms, 3000ms}) {
        SCOPED_TRACE(std::to_string(after.count()) + " ms after the window appeared");
        QTemporaryDir tmp;
        const QString work = fresh_working_folder(tmp);
        ASSERT_FALSE(work.isEmpty());
        ProgramRun run(desktop, work);
        for (const auto& [name, value] : media_environment(row, tmp))
            run.set_env(QString::fromLatin1(name), QString::fromLocal8Bit(value));
        ASSERT_TRUE(run.start());
        ASSERT_FALSE(run.wait_for_window().isEmpty()) << "the main window appears";
        std::this_thread::sleep_for(after);  // the moment itself, not a wait for an event
        if (row.hung_scanner) {
            EXPECT_FALSE(processes_of_run("tarvix_media_host", run.runtime().toLocal8Bit()).isEmpty())
                << "the host still waits for its plugin scanner at the close";
        }
        QElapsedTimer since_close;
        since_close.start();
        ASSERT_TRUE(run.close_window());
        const int code = run.wait_for_exit(20s);
        const double ended_s = since_close.elapsed() / 1000.0;
        std::printf("%s, closed %lld ms after the window appeared: the process ended %.2f s after the close\n", row.name,
                    static_cast<long long>(after.count()), ended_s);
        EXPECT_EQ(code, 0) << run.log_text().right(1500).toStdString();
        // A bound on a hang, not the goal: an exit that waits for the host would take its whole time limit.
        EXPECT_LT(ended_s, 4.0) << "the exit waits for nothing of the media";
        EXPECT_TRUE(wait_until([&] { return processes_of_run("tarvix_media_host", run.runtime().toLocal8Bit()).isEmpty(); }, 5s))
            << "the host went with the program";
        if (row.hung_scanner) {
            EXPECT_TRUE(processes_with(hung_scanner_path(tmp).toLocal8Bit()).isEmpty()) << "the plugin scanner went with the host";
        }
        if (code != 0) run.kill_hard();
    }
}

// The program killed (SIGKILL: no close, no shut-down of its own) while its
// host hangs inside GStreamer, reading nothing: the host goes with it.
TEST(MediaHostJourney, AProgramKilledTakesItsHungMediaHostWithIt) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    QTemporaryDir tmp;
    const QString work = fresh_working_folder(tmp);
    ASSERT_FALSE(work.isEmpty());
    ProgramRun run(desktop, work);
    const MediaRow& hung = media_rows[4];
    ASSERT_TRUE(hung.hung_scanner);
    for (const auto& [name, value] : media_environment(hung, tmp)) run.set_env(QString::fromLatin1(name), QString::fromLocal8Bit(value));
    ASSERT_TRUE(run.start());
    ASSERT_FALSE(run.wait_for_window().isEmpty());
    const QByteArray runtime = run.runtime().toLocal8Bit();
    // The host itself, whose own process group kill_hard does not reach (the
    // plugin scanner also names the host, on its command line).
    QList<qint64> host;
    ASSERT_TRUE(wait_until([&] {
        host.clear();
        for (const qint64 pid : processes_of_run("tarvix_media_host", runtime))
            if (parent_pid(pid) == run.pid()) host << pid;
        return !host.isEmpty();
    }, 10s));
    run.kill_hard();
    EXPECT_TRUE(wait_until([&] { return std::none_of(host.begin(), host.end(), process_running); }, 5s))
        << "the host went with the program";
    // The stand-in scanner, unlike GStreamer's, does not end when the host goes.
    for (const qint64 pid : processes_with(hung_scanner_path(tmp).toLocal8Bit())) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Stacks, MediaCloseJourney, ::testing::ValuesIn(media_rows),
                         [](const ::testing::TestParamInfo<MediaRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix::journey
