// Journey: a normal run on the simulated engine with 15 trackers and no
// SteamVR: the receiver is connected on its own, the refresh pass adopts the
// trackers' settings and writes the device snapshot, nothing is reported as
// broken, and the close ends the 3D preview the program started.
#include <QFile>

#include <signal.h>

#include "journeys/journey_test_util.h"

namespace tarvix::journey {
namespace {

QString read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The preview programs started from `work`.
QList<qint64> previews_of(const QString& work) {
    const Outcome listed = run_tool({}, "pgrep", {"-f", "^" + work + "/data/tarv3d/Tarvix3D"}, 3000);
    QList<qint64> pids;
    for (const QString& line : listed.out.split('\n', Qt::SkipEmptyParts)) pids << line.trimmed().toLongLong();
    return pids;
}

TEST(Journey, ANormalRunConnectsAdoptsTheTrackersAndEndsItsPreviewOnClose) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << "Xvfb with openbox";
    QTemporaryDir tmp;
    const QString work = fresh_working_folder(tmp);
    ASSERT_FALSE(work.isEmpty());

    ProgramRun run(desktop, work);
    ASSERT_TRUE(run.start());
    ASSERT_FALSE(run.wait_for_window().isEmpty()) << "the main window appears";
    ASSERT_EQ(run.simctl("set_trackers 0x7fff").out, "ok");

    // The snapshot the pass writes once it has adopted the trackers' settings.
    const QString snapshot = work + "/data/current_device_info.json";
    ASSERT_TRUE(wait_until([&] { return read(snapshot).count("\"node\":") == 15; }, std::chrono::seconds(30)))
        << read(snapshot).toStdString();
    EXPECT_EQ(read(snapshot).count("\"anti_magnet_strength\": 6"), 15) << "the simulated trackers' strictness 33";
    // Past the SteamVR step (3 s) and the driver installation (4 s).
    ASSERT_TRUE(wait_until([&] { return run.log_text().contains("steam"); }, std::chrono::seconds(30)))
        << run.log_text().toStdString();
    const QList<qint64> previews = previews_of(work);
    EXPECT_EQ(previews.size(), 1) << "the 3D preview runs";
    desktop.screenshot("normal_run");

    EXPECT_EQ(run.close_and_wait(), 0);
    const QString log = run.log_text();
    EXPECT_FALSE(log.contains(QStringLiteral("内部管道")) || log.contains("Internal pipe")) << log.toStdString();
    QString streams;
    for (const char* file : {"/stdout.txt", "/stderr.txt", "/log/sys_err.log", "/log/sys_out.log"})
        streams += read(work + file);
    EXPECT_FALSE(streams.contains("Destroyed while process")) << streams.toStdString();
    for (const qint64 pid : previews) EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "preview " << pid << " ended";
}

}  // namespace
}  // namespace tarvix::journey
