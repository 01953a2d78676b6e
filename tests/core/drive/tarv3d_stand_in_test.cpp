// The link against the stand-in preview program, as laid out in the working
// folder of the build (data/tarv3d/Tarvix3D). Builds without widgets have no
// stand-in; the test is skipped there.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <mutex>

#include "core/drive/tarv3d_driver_pipe.h"
#include "engine/sim_frame.h"
#include "support/wait_limit.h"

namespace tarvix {
namespace {

const QString kFolder = QStringLiteral(TARVIX_BINARY_DIR "/work/data/tarv3d");

// XDG_RUNTIME_DIR, where the pipe's socket goes, points at `folder` for as
// long as this lives; then it is as it was before, however the test ended.
class RuntimeFolder {
public:
    explicit RuntimeFolder(const QString& folder)
        : was_set_(qEnvironmentVariableIsSet(kName)), was_(qgetenv(kName)) {
        qputenv(kName, folder.toUtf8());
    }
    ~RuntimeFolder() {
        if (was_set_) qputenv(kName, was_);
        else qunsetenv(kName);
    }
    // A copy would put the variable back a second time, possibly over a value set in between.
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    static constexpr const char* kName = "XDG_RUNTIME_DIR";
    // qgetenv() returns an empty array both for an unset variable and for an empty one, so this
    // flag decides between restoring and unsetting.
    bool was_set_;
    QByteArray was_;
};

class StandIn {
public:
    // The environment is changed for the child alone. A test that also runs a link in this process
    // needs a RuntimeFolder on the same path, or the two sides look for the socket in different
    // places.
    explicit StandIn(const QString& runtime) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(kFolder);
        process.start(kFolder + "/Tarvix3D", {"light"});
    }
    ~StandIn() {
        process.kill();
        // Lets the killed program finish before the QProcess member is destroyed.
        process.waitForFinished(tarvix::testing::wait_limit_ms(2000));
    }
    // Waits for a line of the program's output that begins with `start`.
    bool wait_line(const QString& start, int within_ms = 10000) {
        QDeadlineTimer deadline(tarvix::testing::wait_limit_ms(within_ms));
        for (;;) {
            // Buffered lines are used up before the deadline and the process state are looked at,
            // so output printed just before an exit still counts. Lines passed over are gone for
            // later calls, which must therefore ask in the order of printing; seen keeps them for
            // failure messages.
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                seen << line;
                if (line.startsWith(start)) return true;
            }
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning) return false;
            process.waitForReadyRead(tarvix::testing::poll_step(50));
        }
    }
    QProcess process;
    QStringList seen;
};

QByteArray engine_frame(std::uint32_t number) {
    zelvo_sim::SimFrame f;
    f.number = number;
    f.root_position = {0.0f, 0.0f, 0.95f};
    for (auto& q : f.rotations) q = {1.0f, 0.0f, 0.0f, 0.0f};
    // The QByteArray constructor copies the bytes, so the encoded buffer may end with this
    // function.
    const auto bytes = zelvo_sim::encode_frame(f);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

TEST(Tarv3dStandIn, BacksOffWhileRefusedAndSaysWhy) {
    if (!QFileInfo::exists(kFolder + "/Tarvix3D")) GTEST_SKIP() << "built without the widget programs";
    QTemporaryDir runtime;  // no pipe in it: every attempt is refused
    StandIn preview(runtime.path());
    std::vector<int> waits;
    const QString refused = QStringLiteral("tarv3d: connection refused: ");
    // Runs until the reported wait reaches 5000 ms. The waits double from 200, and after 3200 the
    // cap replaces 6400. The longest pause before a line is thus 3200 ms, well within the ten
    // seconds wait_line() allows.
    while (waits.empty() || waits.back() < 5000) {
        ASSERT_TRUE(preview.wait_line(refused)) << preview.seen.join('\n').toStdString();
        const QString line = preview.seen.back();
        // The reason stands between the prefix and the semicolon, so a semicolon directly after
        // the prefix would mean an empty reason.
        EXPECT_GT(line.indexOf(';'), refused.size()) << "the reason is given: " << line.toStdString();
        const qsizetype at = line.lastIndexOf(QStringLiteral("next try in "));
        ASSERT_GE(at, 0) << line.toStdString();
        // "next try in " is 12 characters long; the first word after it is the number of
        // milliseconds.
        waits.push_back(line.mid(at + 12).section(' ', 0, 0).toInt());
        // Ends the loop if the waits never reach the cap; otherwise it would go on for as long as
        // refusals are printed.
        ASSERT_LE(waits.size(), 7U) << "reaches its cap";
    }
    EXPECT_EQ(waits, (std::vector<int>{200, 400, 800, 1600, 3200, 5000}));
}

TEST(Tarv3dStandIn, FollowsTheLinkAcrossRecreation) {
    if (!QFileInfo::exists(kFolder + "/Tarvix3D")) GTEST_SKIP() << "built without the widget programs";
    QTemporaryDir runtime;
    // The link reads the variable in this process, and the preview gets the same path through its
    // own environment.
    const RuntimeFolder runtime_folder(runtime.path());
    std::atomic<bool> app_running{true};
    QStringList errors;
    std::mutex notes_mutex;
    Tarv3DPipe::Options options;
    options.pipe_port_file = kFolder + "/pipe_port";
    options.note = [&](const QString& line) {
        // The link calls this from its own thread while the test owns the list.
        std::lock_guard lock(notes_mutex);
        if (line.startsWith("[PIPE ERROR]")) errors << line;
    };
    // One type byte and 288 bytes of zero floats: 24 joints with three floats of four bytes each.
    QByteArray skeleton(289, '\0');
    skeleton[0] = 3;

    StandIn preview(runtime.path());
    ASSERT_TRUE(preview.wait_line("tarv3d: window Tarvix3D_instance shown")) << preview.seen.join('\n').toStdString();
    {
        Tarv3DPipe link(app_running, options);
        ASSERT_TRUE(link.send_setting(1, 7690));
        link.send_change_them(true);
        link.send_msg(skeleton);
        ASSERT_TRUE(preview.wait_line("tarv3d: connected to")) << preview.seen.join('\n').toStdString();
        EXPECT_TRUE(preview.wait_line("tarv3d: settings ws_open=1 ws_port=7690"));
        EXPECT_TRUE(preview.wait_line("tarv3d: theme light"));
        EXPECT_TRUE(preview.wait_line("tarv3d: skeleton of 24 joints"));
        // Sends numbers 40 to 44; the preview names the first it receives, so #40 shows that none
        // was lost at the start.
        for (std::uint32_t n = 0; n < 5; ++n) link.send_engine_frame(engine_frame(40 + n));
        EXPECT_TRUE(preview.wait_line("tarv3d: first engine frame #40"));
        // The preview's status frame (sent on connection) was read without complaint.
        QThread::msleep(tarvix::testing::quiet_window(100));
    }
    // The link went out of scope just above, which closes the pipe; the preview keeps running and
    // has to find the next one by itself.
    EXPECT_TRUE(preview.wait_line("tarv3d: disconnected"));
    {
        Tarv3DPipe link(app_running, options);
        link.send_msg(skeleton);
        EXPECT_TRUE(preview.wait_line("tarv3d: connected to")) << "reconnects to the new pipe";
        EXPECT_TRUE(preview.wait_line("tarv3d: skeleton of 24 joints"));
    }
    std::lock_guard lock(notes_mutex);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A preview that an earlier run of the program left running connects to the
// same pipe name as this run's; it is not served, and this run's own preview
// (our child) gets the link.
TEST(Tarv3dStandIn, APreviewLeftByAnEarlierRunDoesNotKeepOursOut) {
    if (!QFileInfo::exists(kFolder + "/Tarvix3D")) GTEST_SKIP() << "built without the widget programs";
    QTemporaryDir runtime;
    const RuntimeFolder runtime_folder(runtime.path());
    // Started through a shell that ends at once: its parent is no longer us.
    const QString orphan_log = runtime.filePath("orphan.txt");
    QProcess shell;
    // Taken after runtime_folder has set XDG_RUNTIME_DIR, so the orphan inherits this test's
    // folder and finds its pipe.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(kFolder);
    // The argument after the script becomes $0, here the log path, which avoids quoting it inside
    // the script. The preview's output goes to that file, so the shell's own output is just the
    // process id from $!.
    shell.start("/bin/sh", {"-c", R"(./Tarvix3D >"$0" 2>&1 & echo $!)", orphan_log});
    ASSERT_TRUE(shell.waitForFinished(tarvix::testing::wait_limit_ms(10000)));
    const qint64 orphan = shell.readAllStandardOutput().trimmed().toLongLong();
    // toLongLong() returns 0 for text that is no number, and kill() with pid 0 would signal this
    // test's own process group. The check must therefore stay ahead of Ender.
    ASSERT_GT(orphan, 0);
    // The orphan is not a child of this process, so no QProcess ends it. The destructor does so on
    // each way out, a failed ASSERT included.
    struct Ender {
        qint64 pid;
        ~Ender() { ::kill(static_cast<pid_t>(pid), SIGKILL); }
    } ender{orphan};
    const auto orphan_said = [&](const char* text) {
        // Opened anew for each call, so text the orphan has added since the last poll is found.
        QFile f(orphan_log);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
    };
    QDeadlineTimer shown(tarvix::testing::wait_limit_ms(10000));
    while (!orphan_said("tarv3d: window") && !shown.hasExpired()) QThread::msleep(tarvix::testing::poll_step(50));
    ASSERT_TRUE(orphan_said("tarv3d: window")) << "the earlier run's preview is up, trying to connect";

    std::atomic<bool> app_running{true};
    Tarv3DPipe::Options options;
    options.pipe_port_file = kFolder + "/pipe_port";
    options.note = [](const QString&) {};
    Tarv3DPipe link(app_running, options);
    // Queued before the orphan is let go, so a link that served it would send it this setting; the
    // last check of the test relies on that.
    ASSERT_TRUE(link.send_setting(1, 7690));
    QDeadlineTimer tried(tarvix::testing::wait_limit_ms(10000));
    while (!orphan_said("tarv3d: connected") && !tried.hasExpired()) QThread::msleep(tarvix::testing::poll_step(50));
    ASSERT_TRUE(orphan_said("tarv3d: connected")) << "the earlier run's preview reached this run's pipe";
    // Refused: the link drops it at once, before sending it anything, and
    // the leftover says it was let go.
    QDeadlineTimer refused(tarvix::testing::wait_limit(std::chrono::seconds(10)));
    while (!orphan_said("tarv3d: disconnected") && !refused.hasExpired()) QThread::msleep(tarvix::testing::poll_step(50));
    ASSERT_TRUE(orphan_said("tarv3d: disconnected")) << "the earlier run's preview was let go";

    // Started after the orphan's refusal was seen, which shows that the link accepts a new client
    // afterwards.
    StandIn ours(runtime.path());
    ASSERT_TRUE(ours.wait_line("tarv3d: connected to")) << ours.seen.join('\n').toStdString();
    EXPECT_TRUE(ours.wait_line("tarv3d: settings ws_open=1 ws_port=7690")) << ours.seen.join('\n').toStdString();
    for (std::uint32_t n = 0; n < 5; ++n) link.send_engine_frame(engine_frame(70 + n));
    EXPECT_TRUE(ours.wait_line("tarv3d: first engine frame #70"));
    // Checked at the end, when our preview has had its settings and frames, so that a late
    // delivery to the orphan has had time to show.
    EXPECT_FALSE(orphan_said("tarv3d: settings")) << "the earlier run's preview was never served";
}

}  // namespace
}  // namespace tarvix
