// Start-up and shut-down, each run in a process of its own (the probe runs
// the program's start-up with test hooks in a fresh working folder).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

#include <csignal>

#include "core/common/config.h"
#include "support/artefacts.h"
#include "support/fake_session_bus.h"
#include "support/wait_limit.h"

namespace tarvix {
namespace {

const QString probe = QStringLiteral(TARVIX_BINARY_DIR "/bin/tarvix_startup_probe");
const QString splash_source = QStringLiteral(TARVIX_BINARY_DIR "/work/data/image/tarvix_logo_large.png");
const QString body_template = QStringLiteral(TARVIX_BINARY_DIR "/work/data/data/data_hh");
const QString artefacts = tarvix::testing::artefact_dir(QStringLiteral("test-artifacts"));

// The number of images in the program's icon, from its file's header.
int icon_images() {
    QFile f(QStringLiteral(TARVIX_BINARY_DIR "/resources/bundle/tarvix/images/tarvix.ico"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray head = f.read(6);
    return head.size() == 6 ? static_cast<unsigned char>(head[4]) | static_cast<unsigned char>(head[5]) << 8 : -1;
}

struct ProbeRun {
    int exit_code = -1;  // -1: ended by a signal
    int signal = 0;      // the signal that ended it
    QStringList records;
    QString err;
    QString folder;
};

class StartupTest : public ::testing::Test {
protected:
    // Runs the probe in a fresh working folder (with the splash picture when
    // asked) and collects what it recorded.
    ProbeRun start(QStringList args, bool with_picture = true, const QString& engine = {}, bool with_body_model = true) {
        QDir().mkpath(artefacts);
        dir_ = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(dir_->isValid());
        QDir(dir_->path()).mkpath(QStringLiteral("data/image"));
        QDir(dir_->path()).mkpath(QStringLiteral("data/data"));
        if (with_picture) {
            EXPECT_TRUE(QFile::copy(splash_source, dir_->filePath(QStringLiteral("data/image/tarvix_logo_large.png"))));
        }
        // The body model's template, which the pose manager reads at step 18.
        if (with_body_model) {
            EXPECT_TRUE(QFile::copy(body_template, dir_->filePath(QStringLiteral("data/data/data_hh"))));
        }
        const QString record = dir_->filePath(QStringLiteral("record.txt"));
        QProcess p;
        p.setWorkingDirectory(dir_->path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (engine.isEmpty()) {
            env.remove(QStringLiteral("TARVIX_ENGINE"));
        } else {
            env.insert(QStringLiteral("TARVIX_ENGINE"), engine);
        }
        for (const auto& [name, value] : environment_) {
            if (value)
                env.insert(name, *value);
            else
                env.remove(name);
        }
        p.setProcessEnvironment(env);
        p.start(probe, QStringList{QStringLiteral("--record"), record} + args);
        EXPECT_TRUE(p.waitForFinished(tarvix::testing::wait_limit_ms(60000))) << "start-up or shut-down did not end";
        ProbeRun run;
        run.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        if (p.exitStatus() == QProcess::CrashExit) run.signal = p.exitCode();
        run.err = QString::fromLocal8Bit(p.readAllStandardError());
        run.folder = dir_->path();
        QFile f(record);
        if (f.open(QIODevice::ReadOnly)) run.records = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }
    QString read(const QString& relative) {
        QFile f(dir_->filePath(relative));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<QTemporaryDir> dir_;  // a fresh working folder per run
    // Variables the next runs start with, set or (nothing) unset.
    std::map<QString, std::optional<QString>> environment_;
};

QStringList steps_of(const QStringList& records) {
    QStringList steps;
    for (const QString& r : records) {
        if (r.startsWith(QLatin1String("step "))) steps << r.mid(5).section(QLatin1Char(' '), 0, 0);
    }
    return steps;
}

TEST_F(StartupTest, StepsRunInOrderWithTheSplashPaintedBeforeTheHeavyLoads) {
    const ProbeRun run = start({QStringLiteral("--no-redirect"), QStringLiteral("--screenshot"), artefacts + QStringLiteral("/splash_with_picture.png")});
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_EQ(steps_of(run.records),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
                           "19", "20", "21"}));
    // On a screen too low for the start size and its frame (the offscreen
    // platform's 800 x 800) the frame lies inside the available area once the
    // window is exposed; the screen is
    // narrower than the window can be, so there the frame starts at its left.
    ASSERT_EQ(run.records.filter(QRegularExpression(QStringLiteral("^window \\d+x\\d+ visible=1$"))).size(), 1)
        << run.records.join(" | ").toStdString();
    const QRegularExpression placed(QStringLiteral("^window frame (-?\\d+),(-?\\d+) (\\d+)x(\\d+) in area (-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"));
    const QStringList frames = run.records.filter(placed);
    ASSERT_EQ(frames.size(), 1) << run.records.join(" | ").toStdString();
    const auto m = placed.match(frames.front());
    const QRect frame(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    const QRect area(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), m.captured(8).toInt());
    ASSERT_LT(area.height(), 850 + 48) << "the test's screen holds the start size";
    EXPECT_GE(frame.top(), area.top()) << frames.front().toStdString();
    EXPECT_LE(frame.bottom(), area.bottom()) << frames.front().toStdString();
    EXPECT_GE(frame.left(), area.left()) << frames.front().toStdString();
    EXPECT_TRUE(frame.right() <= area.right() || frame.left() == area.left()) << frames.front().toStdString();
    const qsizetype painted = run.records.indexOf(QStringLiteral("painted splash"));
    ASSERT_GE(painted, 0);
    EXPECT_LT(painted, run.records.indexOf(QStringLiteral("step 7 engine library")));
    EXPECT_TRUE(run.records.contains(QStringLiteral("splash 640x400 visible=1")));
    // The program's icon, every size of it, is the window's.
    ASSERT_GT(icon_images(), 1);
    EXPECT_TRUE(run.records.contains(QStringLiteral("window icon sizes %1").arg(icon_images())));
    EXPECT_TRUE(run.records.contains(QStringLiteral("window icon as its file: yes")));
    // Qt Multimedia (the media module) is no part of the start, nor of a run
    // that plays nothing: its check runs in a process of its own, and the
    // module is loaded only when a guide video or a prompt first needs it.
    EXPECT_TRUE(run.records.contains(QStringLiteral("qt multimedia loaded with the window up: no")));
    EXPECT_TRUE(run.records.contains(QStringLiteral("qt multimedia loaded: no")));
    EXPECT_EQ(run.records.last(), QStringLiteral("exit 0"));
    EXPECT_TRUE(QFile::exists(run.folder + QStringLiteral("/log/tarvix.log")));
    const QImage shot(artefacts + QStringLiteral("/splash_with_picture.png"));
    EXPECT_EQ(shot.size(), QSize(640, 400));
}

// The splash goes as the window is first exposed: its wait handles events
// until the window is up and no longer, so work the window has queued by
// then (the probe queues 2000 passes of the event loop at the show, each
// posting the next) runs once the splash is gone, not with the splash up
// over a window already shown.
TEST_F(StartupTest, TheSplashGoesAtTheFirstExposeWithTheWindowsWorkStillQueued) {
    const QRegularExpression gone(QStringLiteral("^splash gone: window exposed=(\\d), queued work done (\\d+) of (\\d+)$"));
    for (int run_index = 0; run_index < 3; ++run_index) {
        SCOPED_TRACE(run_index);
        const ProbeRun run = start({QStringLiteral("--no-redirect")});
        EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
        const QStringList lines = run.records.filter(gone);
        ASSERT_EQ(lines.size(), 1) << run.records.join(u'\n').toStdString();
        const QRegularExpressionMatch m = gone.match(lines.front());
        EXPECT_EQ(m.captured(1), QStringLiteral("1")) << "the splash went before the window was exposed";
        EXPECT_LT(m.captured(2).toInt(), m.captured(3).toInt() / 2) << lines.front().toStdString();
    }
}

// Libraries read the environment with plain getenv on threads of their own:
// a variable set once a thread runs (the engine's, at step 7, was; the
// renderer choice, at step 3 after the stop requests' watch, was) would be a
// data race with them. The program draws without OpenGL unless the user
// named an integration (an empty one is Qt's default, as if unset), and the
// preview gets the user's values, not the program's own.
TEST_F(StartupTest, TheEnvironmentIsWrittenBeforeTheFirstThreadAndThePreviewGetsTheUsers) {
    struct Case {
        const char* name;
        std::optional<QString> users;
        QString program;  // as the record shows it
        QString preview;
    };
    const Case cases[] = {
        {"unset", std::nullopt, R"("none")", "unset"},
        {"empty", QString(), R"("none")", R"("")"},
        {"named", QStringLiteral("xcb_glx"), R"("xcb_glx")", R"("xcb_glx")"},
    };
    environment_[QStringLiteral("FOR_DISABLE_CONSOLE_CTRL_HANDLER")] = std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment_[QStringLiteral("QT_XCB_GL_INTEGRATION")] = c.users;
        const ProbeRun run = start({QStringLiteral("--no-redirect")});
        EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
        const std::string all = run.records.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.records.filter(QRegularExpression(QStringLiteral("^second thread by step "))).size(), 1) << all;
        EXPECT_TRUE(run.records.contains(QStringLiteral("environment written once a second thread ran: none"))) << all;
        EXPECT_TRUE(run.records.contains(QStringLiteral("QT_XCB_GL_INTEGRATION: program %1, preview %2").arg(c.program, c.preview)))
            << all;
        EXPECT_TRUE(run.records.contains(QStringLiteral("FOR_DISABLE_CONSOLE_CTRL_HANDLER: program \"1\", preview unset"))) << all;
    }
}

// A session bus that takes connections and never answers would hold the
// first window for good (Qt's accessibility bridge waits for it on the GUI
// thread): the program does without it from the start, before any thread
// reads the environment, and so does the preview, which a silent bus held
// the same way. A bus that answers, or one that fails at once, is left as
// it is, for both.
TEST_F(StartupTest, ASilentSessionBusIsSetAsideBeforeTheFirstThreadForTheProgramAndThePreview) {
    using Way = testing::FakeSessionBus::Way;
    struct Case {
        const char* what;
        std::optional<Way> way;  // nothing: no socket at the path
        bool set_aside;
    };
    const Case cases[] = {
        {"a bus that never answers", Way::silent, true},
        {"a bus that answers", Way::answers, false},
        {"no socket at the path", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir bus_folder;
        ASSERT_TRUE(bus_folder.isValid());
        const QString socket = bus_folder.filePath(QStringLiteral("bus"));
        const auto bus = testing::FakeSessionBus::at_file(socket.toStdString(), c.way);
        ASSERT_TRUE(bus == nullptr || bus->ok()) << "no listener at " << socket.toStdString();
        const QString users = QStringLiteral("\"unix:path=%1\"").arg(socket);
        environment_[QStringLiteral("DBUS_SESSION_BUS_ADDRESS")] = QStringLiteral("unix:path=") + socket;
        const ProbeRun run = start({QStringLiteral("--no-redirect")});
        EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
        const std::string all = run.records.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.records.contains(QStringLiteral("environment written once a second thread ran: none"))) << all;
        EXPECT_TRUE(run.records.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS: program %1, preview %2")
                                             .arg(c.set_aside ? QStringLiteral("\"disabled:\"") : users,
                                                  c.set_aside ? QStringLiteral("\"disabled:\"") : users)))
            << all;
    }
}

TEST_F(StartupTest, WithoutItsPictureTheSplashIsPlainDarkGrey) {
    const QString shot_path = artefacts + QStringLiteral("/splash_without_picture.png");
    const ProbeRun run = start({QStringLiteral("--no-redirect"), QStringLiteral("--screenshot"), shot_path}, /*with_picture=*/false);
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.records.contains(QStringLiteral("splash 400x300 visible=1")));
    const QImage shot(shot_path);
    ASSERT_EQ(shot.size(), QSize(400, 300));
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(shot.pixelColor(399, 299), QColor(128, 128, 128));
}

TEST_F(StartupTest, AFailingStepEndsStartUpWithExitCodeOne) {
    struct Case {
        const char* name;
        QStringList args;
        QString engine;
        QString last_step;
        QString message;
        QString err_file;  // where the text goes once the streams are redirected
    };
    const std::vector<Case> cases = {
        {"engine library missing", {"--no-redirect"}, "/nonexistent/libzelvo_none.so", "6",
         "start-up failed at step 7 engine library", {}},
        {"after the settings thread started", {"--no-redirect", "--fail-at", "8"}, {}, "8",
         "start-up failed at step 8 settings: injected failure", {}},
        {"after the streams were redirected", {"--fail-at", "14"}, {}, "14",
         "start-up failed at step 14 translator: injected failure", "log/sys_err.log"},
        {"an exception without a message", {"--no-redirect", "--fail-at", "8", "--throw", "empty"}, {}, "8",
         "start-up failed at step 8 settings: std::runtime_error without a message", {}},
        {"an exception that is no std::exception", {"--fail-at", "16", "--throw", "int"}, {}, "16",
         "start-up failed at step 16 main window: an exception of type int", "log/sys_err.log"},
    };
    for (const Case& c : cases) {
        const ProbeRun run = start(c.args, true, c.engine);
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_EQ(steps_of(run.records).value(steps_of(run.records).size() - 1), c.last_step) << c.name;
        const QString text = c.err_file.isEmpty() ? run.err : read(c.err_file);
        EXPECT_TRUE(text.contains(c.message)) << c.name << ": " << text.toStdString();
        if (!c.engine.isEmpty()) {
            EXPECT_TRUE(text.contains(c.engine)) << "the error names the library";
        }
        EXPECT_EQ(run.records.value(run.records.size() - 1), QStringLiteral("exit 1")) << c.name << ": threads stopped, run() returned";
    }
}

TEST_F(StartupTest, WithoutTheBodyModelStartUpEndsAtTheController) {
    const ProbeRun run = start({QStringLiteral("--no-redirect")}, true, {}, /*with_body_model=*/false);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(steps_of(run.records).value(steps_of(run.records).size() - 1), QStringLiteral("17"))
        << "the pose manager is made with the controller";
    EXPECT_TRUE(run.err.contains(QStringLiteral("start-up failed at step 18 controller"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("data_hh"))) << "the error names the file: " << run.err.toStdString();
    EXPECT_EQ(run.records.value(run.records.size() - 1), QStringLiteral("exit 1"));
}

TEST_F(StartupTest, ASettingChangedJustBeforeClosingIsSaved) {
    const ProbeRun run = start({QStringLiteral("--no-redirect"), QStringLiteral("--set-language"), QStringLiteral("de_DE")});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    Config saved;
    saved.load(run.folder + QStringLiteral("/data/config.data"));
    EXPECT_EQ(saved.get(saved.language).text(), "de_DE");
}

// The standard error reopened onto its file is unbuffered, as on a terminal:
// a line written on the way out reaches the file even when the process
// ends without the exit's flush.
TEST_F(StartupTest, ANormalRunRedirectsTheStandardStreams) {
    const ProbeRun run = start({QStringLiteral("--last-words")});
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(run.folder + QStringLiteral("/log/sys_out.log")));
    EXPECT_TRUE(read(QStringLiteral("log/sys_err.log")).contains(QStringLiteral("probe: the last words")));
    EXPECT_FALSE(run.err.contains(QStringLiteral("probe: the last words"))) << "the terminal's stream was redirected";
}

// A SIGTERM during start-up ends it after the step it came in, as a close
// does: exit code 0 and, once the settings exist, a change made before the
// signal saved.
TEST_F(StartupTest, AStopSignalDuringStartUpEndsItAfterThatStep) {
    struct Case {
        const char* step;
        const char* name;
        bool change_saved;  // the language is changed after step 15
    };
    const Case cases[] = {
        {"3", "3 application", false},           {"7", "7 engine library", false}, {"8", "8 settings", false},
        {"15", "15 radio command driver", true}, {"16", "16 main window", true},  {"18", "18 controller", true},
        {"19", "19 show window", true},          {"20", "20 splash finish", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeRun run = start({"--no-redirect", "--signal-at", c.step, "--set-language", "de_DE"});
        EXPECT_EQ(run.exit_code, 0) << "signal " << run.signal << ": " << run.err.toStdString();
        EXPECT_EQ(steps_of(run.records).value(steps_of(run.records).size() - 1), QString::fromLatin1(c.step)) << "no step after it";
        EXPECT_TRUE(run.err.contains(QStringLiteral("stopped by a signal after step %1").arg(c.name))) << run.err.toStdString();
        EXPECT_EQ(run.records.value(run.records.size() - 1), QStringLiteral("exit 0"));
        if (c.change_saved) {
            Config saved;
            saved.load(run.folder + QStringLiteral("/data/config.data"));
            EXPECT_EQ(saved.get(saved.language).text(), "de_DE");
        }
    }
}

// A step that does not return after the signal holds the process for a few
// seconds only: then the signal takes its default course.
TEST_F(StartupTest, AStepThatHangsAfterAStopSignalDoesNotHoldTheProcess) {
    const ProbeRun run = start({"--no-redirect", "--signal-at", "15", "--hang-at", "15"});
    EXPECT_EQ(run.exit_code, -1) << run.err.toStdString();
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_TRUE(run.err.contains(QStringLiteral("start-up did not stop within 5000 ms"))) << run.err.toStdString();
    EXPECT_FALSE(run.records.contains(QStringLiteral("hang ended")));
}

// The window closed before the event loop runs (its close handled while the
// splash waits for it): the loop that close would have ended never starts,
// nor does the media module's check beside it.
TEST_F(StartupTest, AWindowClosedBeforeTheEventLoopEndsTheProcess) {
    const ProbeRun run = start({"--no-redirect", "--close-before-loop", "--set-language", "de_DE"});
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_EQ(steps_of(run.records).mid(steps_of(run.records).size() - 3), (QStringList{"19", "20", "21"}));
    EXPECT_TRUE(run.records.contains(QStringLiteral("qt multimedia loaded: no")));
    EXPECT_EQ(run.records.value(run.records.size() - 1), QStringLiteral("exit 0"));
    Config saved;
    saved.load(run.folder + QStringLiteral("/data/config.data"));
    EXPECT_EQ(saved.get(saved.language).text(), "de_DE");
}

}  // namespace
}  // namespace tarvix
