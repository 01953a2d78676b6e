// Journeys: the ways a session ends other than a close. A polite signal
// (SIGTERM at a log-out, SIGINT from a terminal) ends the program as a close
// does; a kill takes the 3D preview with it, and a preview left from an
// earlier run does not keep the next run's one from its frames; the debris of
// a killed save and a settings file the program cannot read are dealt with
// at the next run.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "formats/atomic_file.h"
#include "journeys/journey_test_util.h"
#include "journeys/settings_file.h"
#include "support/wait_limit.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

const QString kPreviewName = QStringLiteral("Tarvix3D");

QString file_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString skeleton_info(const QString& work) {
    const auto saved = read_settings(work);
    const ConfigValue* info = saved ? setting_in(*saved, "usk", "import_skeleton_info") : nullptr;
    return info && info->is_text() ? QString::fromStdString(info->text()) : QString();
}

// A run of the program in `work`, in its source language (the log lines
// looked for are Chinese).
struct ChineseRun : ProgramRun {
    ChineseRun(const Desktop& desktop, const QString& work) : ProgramRun(desktop, work) {
        set_env("LANG", "zh_CN.UTF-8");
        set_env("LC_ALL", "");
    }
};

// A desktop and a fresh working folder.
struct Fresh {
    Desktop desktop;
    QTemporaryDir tmp;
    QString work = fresh_working_folder(tmp);
    bool ok() const { return desktop.ok() && !work.isEmpty(); }
};

// The program's preview, once it runs; -1 when none came.
qint64 wait_for_preview(const ProgramRun& run) {
    QList<qint64> found;
    wait_until([&] { return !(found = children_named(run.pid(), kPreviewName)).isEmpty(); }, 30s);
    return found.value(0, -1);
}

TEST(Journey, SigtermAndSigintEndTheProgramAsACloseDoesWithTheLastSaveAndNoPreviewLeft) {
    Fresh f;
    ASSERT_TRUE(f.ok());
    const Desktop& desktop = f.desktop;
    const QString& work = f.work;
    struct Case {
        const char* name;
        int signal_number;
        double head;  // of the skeleton imported just before the signal
    };
    for (const Case& c : {Case{"SIGTERM", SIGTERM, 1.63}, Case{"SIGINT", SIGINT, 1.71}}) {
        SCOPED_TRACE(c.name);
        ChineseRun run(desktop, work);
        ASSERT_TRUE(run.start());
        ASSERT_FALSE(run.wait_for_window().isEmpty());
        const qint64 preview = wait_for_preview(run);
        ASSERT_GT(preview, 0) << "the preview runs";
        const QString before = skeleton_info(work);

        // A setting changed just before the signal: only the last save can keep it.
        ASSERT_TRUE(wait_until([&] { return run.simctl("ping").out == "ok"; }, 10s));
        ASSERT_EQ(run.simctl("inject_ws_message " + skeleton_message(c.head)).out, "ok");
        const qsizetype detected_before = run.log_text().count("检测到新的骨架信息");
        ASSERT_TRUE(wait_until([&] { return run.log_text().count("检测到新的骨架信息") > detected_before; }, 10s));
        QElapsedTimer since_signal;
        since_signal.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(run.pid()), c.signal_number), 0);

        EXPECT_EQ(run.wait_for_exit(60s), 0) << "ends as after a close; stderr: "
                                             << file_text(work + "/stderr.txt").toStdString();
        std::printf("[ %s ] the process ended %lld ms after the signal\n", c.name,
                    static_cast<long long>(since_signal.elapsed()));
        const QString after = skeleton_info(work);
        EXPECT_FALSE(after.isEmpty());
        EXPECT_NE(after.toStdString(), before.toStdString()) << "the skeleton imported just before the signal was saved";
        EXPECT_FALSE(process_running(preview)) << "the preview ended with the program";
        if (process_running(preview)) ::kill(static_cast<pid_t>(preview), SIGKILL);
    }
}

TEST(Journey, AKilledProgramTakesItsPreviewAlongAndALeftoverPreviewKeepsNoLaterOneFromItsFrames) {
    Fresh f;
    ASSERT_TRUE(f.ok());
    const Desktop& desktop = f.desktop;
    const QString& work = f.work;
    // Both runs in one runtime folder, as on a desktop: the same pipe name.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString trace = f.tmp.filePath("trace");
    QDir().mkpath(trace);
    const auto said = [&](qint64 preview, const char* text) {
        return file_text(QStringLiteral("%1/tarv3d.%2.txt").arg(trace).arg(preview)).contains(text);
    };
    const auto prepare = [&](ChineseRun& run) {
        run.set_env("XDG_RUNTIME_DIR", runtime.path());
        run.set_env("TARV3D_TRACE_DIR", trace);
    };

    qint64 first_preview = -1;
    {
        ChineseRun first(desktop, work);
        prepare(first);
        ASSERT_TRUE(first.start());
        ASSERT_FALSE(first.wait_for_window().isEmpty());
        first_preview = wait_for_preview(first);
        ASSERT_GT(first_preview, 0);
        ASSERT_TRUE(wait_until([&] { return said(first_preview, "first engine frame"); }, 30s)) << "it draws";
        // The program alone, not its process group: as a crash or the OOM killer end it.
        ASSERT_EQ(::kill(static_cast<pid_t>(first.pid()), SIGKILL), 0);
        EXPECT_TRUE(first.wait_for_killed(20s)) << "the kill ends it";
    }
    EXPECT_TRUE(wait_until([&] { return !process_running(first_preview); }, 10s))
        << "the preview ends with the program";

    // A preview that outlived its program all the same (an older version's,
    // one started by hand): it waits on the same pipe name.
    QProcess leftover;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", desktop.display());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("TARV3D_TRACE_DIR", trace);
    leftover.setProcessEnvironment(env);
    leftover.setWorkingDirectory(work + "/data/tarv3d");
    leftover.setStandardOutputFile(QProcess::nullDevice());
    leftover.start(work + "/data/tarv3d/" + kPreviewName, {});
    ASSERT_TRUE(leftover.waitForStarted(testing::wait_limit_ms(10000)));

    ChineseRun second(desktop, work);
    prepare(second);
    ASSERT_TRUE(second.start());
    ASSERT_FALSE(second.wait_for_window().isEmpty());
    const qint64 second_preview = wait_for_preview(second);
    ASSERT_GT(second_preview, 0);
    EXPECT_TRUE(wait_until([&] { return said(leftover.processId(), "connected to"); }, 30s))
        << "the leftover reaches the new run's pipe";
    EXPECT_TRUE(wait_until([&] { return said(second_preview, "first engine frame"); }, 30s))
        << "the new preview gets the frames; it said: "
        << file_text(QStringLiteral("%1/tarv3d.%2.txt").arg(trace).arg(second_preview)).toStdString();
    EXPECT_FALSE(said(leftover.processId(), "settings")) << "the leftover preview is not served";
    EXPECT_EQ(second.close_and_wait(), 0);
    EXPECT_FALSE(process_running(second_preview));
    leftover.kill();
    leftover.waitForFinished(testing::wait_limit_ms(5000));
    if (process_running(first_preview)) ::kill(static_cast<pid_t>(first_preview), SIGKILL);
}

// The temporary file of a save killed long ago, and a settings file the
// reader refuses (an opcode outside its subset, as another tool or a later
// version might write): after one run the leftover is gone and the refused
// file is kept beside the new one.
TEST(Journey, AStaleTemporaryFileGoesAndAnUnreadableSettingsFileIsKeptAside) {
    Fresh f;
    ASSERT_TRUE(f.ok());
    const Desktop& desktop = f.desktop;
    const QString& work = f.work;
    const QString data = work + "/data/";
    const QByteArray pickled = QByteArray::fromHex("80046373797374656d0a2e");  // GLOBAL os.system
    const QByteArray refused = pickled.mid(kSettingsRotation) + pickled.left(kSettingsRotation);
    {
        QFile f(data + "config.data");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(refused);
    }
    const QString stale = data + ".config.data.0123456789ab.tmp";
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    namespace fs = std::filesystem;
    fs::last_write_time(fs::path(stale.toStdString()),
                        fs::file_time_type::clock::now() - AtomicFile::stale_age - std::chrono::minutes(5));

    ChineseRun run(desktop, work);
    ASSERT_TRUE(run.start());
    ASSERT_FALSE(run.wait_for_window().isEmpty());
    EXPECT_FALSE(QFile::exists(stale)) << "a killed save's file is gone at start-up";
    ASSERT_TRUE(wait_until([&] { return run.simctl("ping").out == "ok"; }, 10s));
    ASSERT_EQ(run.simctl("inject_ws_message " + skeleton_message(1.66)).out, "ok");
    ASSERT_TRUE(wait_until([&] { return run.log_text().contains("检测到新的骨架信息"); }, 10s));
    EXPECT_EQ(run.close_and_wait(), 0);

    QFile bad(data + "config.data.bad");
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly)) << "the refused file is kept";
    EXPECT_EQ(bad.readAll(), refused);
    EXPECT_FALSE(skeleton_info(work).isEmpty()) << "the new settings file holds this run's settings";
    EXPECT_TRUE(run.log_text().contains("kept as")) << "the log says where the refused file went";
    const QStringList left = QDir(data).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

}  // namespace
}  // namespace tarvix::journey
