/*
 * Tests the view that starts an external preview program, searches for its window and embeds it.
 * The PreviewHost tests give it a fake process and a scripted window finder, so the test decides
 * the process state, when a start is reported and what a lookup finds. The PreviewProcess tests
 * run real shell programs through make_preview_process to check how they end and which environment
 * they see. A reported start sets off a search on a timer, and attach_finished then tells whether
 * a window was found.
 */
#include "ui/views/hardware_panel/third_party_view.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "core/common/own_environment.h"
#include "hardware_panel_test_util.h"
#include "ui/views/hardware_panel/info_frame.h"
#include "support/wait_limit.h"

namespace tarvix::ui {
namespace {

using testing::FakeProcess;
using testing::ScriptedFinder;

// The record is shared between the test and the fake process, so its counts can still be read
// after the view that owns the process is gone. The finder is lent by address and declared before
// the view, so it outlives it.
struct Host {
    Config config;
    QFrame parent;
    QVBoxLayout* layout = new QVBoxLayout(&parent);
    std::shared_ptr<FakeProcess::Record> process = std::make_shared<FakeProcess::Record>();
    FakeProcess* fake = nullptr;
    ScriptedFinder finder;
    std::unique_ptr<ThirdPartyView> host;

    explicit Host(const char* theme = "dark") {
        (void)config.set(config.user_them, theme);
        auto p = std::make_unique<FakeProcess>(process);
        // Taken before the process is moved into the view; the pointer holds only as long as the
        // view keeps that process.
        fake = p.get();
        host = std::make_unique<ThirdPartyView>(QStringLiteral("./data/tarv3d/Tarvix3D"), QStringLiteral("Tarvix3D_instance"),
                                                layout, &parent, config, std::move(p), &finder);
    }
};

TEST(PreviewHost, BuildsItsAreaAndPreparesTheProgram) {
    Host h;
    EXPECT_EQ(h.layout->indexOf(static_cast<QWidget*>(h.host->mdiArea)), 0);
    EXPECT_EQ(h.host->mdiArea->objectName(), "mdiArea");
    EXPECT_EQ(h.host->subWindow->windowTitle(), "Internal");
    EXPECT_TRUE(h.host->subWindow->windowFlags() & Qt::FramelessWindowHint);
    // The layout for the embedded window stays empty until a window has been found.
    EXPECT_EQ(h.host->lay->count(), 0);
    // Building the view only prepares the program; nothing runs before start().
    EXPECT_EQ(h.process->starts, 0);
    // The relative path given to the constructor has been made absolute here, and the program's
    // own folder serves as its working directory.
    EXPECT_TRUE(h.host->program().endsWith("/data/tarv3d/Tarvix3D"));
    EXPECT_TRUE(QFileInfo(h.host->program()).isAbsolute());
    EXPECT_EQ(h.host->working_directory(), QFileInfo(h.host->program()).absolutePath());
    h.host->start();
    EXPECT_EQ(h.process->starts, 1);
    EXPECT_EQ(h.process->working_directory, h.host->working_directory());
}

TEST(PreviewHost, LightThemesStartWithTheLightArgument) {
    // Each round switches the config to the opposite kind of theme before the start, so a theme
    // read only then would give the wrong argument.
    for (auto [theme, light] : {std::pair{"light", true}, {"light_pink", true}, {"dark", false}, {"dark_bluegreen", false}}) {
        Host h(theme);
        (void)h.config.set(h.config.user_them, light ? "dark" : "light");  // later changes do not count
        h.host->start();
        EXPECT_EQ(h.process->arguments, light ? QStringList{"light"} : QStringList{}) << theme;
    }
}

TEST(PreviewHost, DeadOrAlive) {
    struct Case {
        QProcess::ProcessState state;
        bool exists;
        bool dead;
        int closes;
    };
    // A process still starting counts as alive although it does not exist yet. One reported as
    // running that no longer exists is dead, and asking about it also closes it, once.
    const Case cases[] = {{QProcess::NotRunning, true, true, 0},
                          {QProcess::Starting, false, false, 0},
                          {QProcess::Running, true, false, 0},
                          {QProcess::Running, false, true, 1}};
    for (const Case& c : cases) {
        Host h;
        h.process->state = c.state;
        h.process->exists = c.exists;
        EXPECT_EQ(h.host->is_dead(), c.dead) << c.state << " " << c.exists;
        EXPECT_EQ(h.process->closes, c.closes) << c.state << " " << c.exists;
    }
}

// Shut-down ends the real program: one that quits when asked, and one that
// ignores the request (it says so with a file) and is killed after the wait.
TEST(PreviewProcess, EndLeavesNoProgramRunning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The shell gets this path as $0, the first argument after the script, and creates the file
    // there.
    const QString ignoring = dir.filePath(QStringLiteral("ignoring"));
    struct Case {
        QString program;
        QStringList arguments;
        QString ready;  // exists once the program is set up; empty: at once
    };
    const Case cases[] = {
        {QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, {}},
        {QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("trap '' TERM; touch \"$0\"; while :; do sleep 0.2; done"), ignoring},
         ignoring},
    };
    for (const Case& c : cases) {
        auto process = make_preview_process();
        process->start(c.program, c.arguments, QStringLiteral("/"));
        // The script sets its trap before it touches the file, so once the file exists the request
        // to quit is ignored. Ended sooner, the shell could quit on request and the kill would go
        // untested.
        if (!c.ready.isEmpty()) QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(c.ready), tarvix::testing::wait_limit_ms(10000));
        // Kept for the check after the end, when the process object has no pid to give any more.
        const qint64 pid = process->processId();
        ASSERT_GT(pid, 0) << c.program.toStdString();
        ASSERT_TRUE(process->exists()) << c.program.toStdString();
        process->end();
        EXPECT_EQ(process->state(), QProcess::NotRunning) << c.program.toStdString();
        // Asks the system about the pid, independently of the state the process object reports.
        EXPECT_FALSE(platform::process_exists(pid)) << c.program.toStdString() << " is gone, not left behind";
        process->end();  // once more: nothing to do
    }
}

// The preview runs with the user's environment: a variable the program set
// for itself is not there, one whose value the user had set has that value
// back, and the rest is as the program's.
TEST(PreviewProcess, RunsWithTheUsersEnvironment) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The user's values have to be in place before set_own_variable runs, as those are what the
    // preview must get back.
    qunsetenv("TARVIX_PREVIEW_TEST_OWN");
    qputenv("TARVIX_PREVIEW_TEST_USERS", "mine");
    qputenv("TARVIX_PREVIEW_TEST_UNTOUCHED", "as it was");
    set_own_variable("TARVIX_PREVIEW_TEST_OWN", "none");
    set_own_variable("TARVIX_PREVIEW_TEST_USERS", "none");
    const QString seen = dir.filePath(QStringLiteral("environment"));
    auto process = make_preview_process();
    // Written aside and moved, so that the file, once there, is whole.
    process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("env > \"$0.part\"; mv \"$0.part\" \"$0\""), seen},
                   dir.path());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(seen), tarvix::testing::wait_limit_ms(10000));
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The equals sign in the prefix keeps a longer name with the same beginning from matching.
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("TARVIX_PREVIEW_TEST_OWN="); }));
    EXPECT_TRUE(lines.contains("TARVIX_PREVIEW_TEST_USERS=mine"));
    EXPECT_TRUE(lines.contains("TARVIX_PREVIEW_TEST_UNTOUCHED=as it was"));
    process->end();
}

// The end of a program still starting waits for its start, which it then
// reports: at shut-down, or when start-up fails and the window that would
// hold the preview goes, nothing is searched for or embedded any more.
TEST(PreviewHost, AStartReportedWhileTheProgramEndsEmbedsNothing) {
    struct Case {
        const char* name;
        std::function<void(Host&)> end;
    };
    const Case cases[] = {
        {"end()", [](Host& h) { h.host->end(); }},
        {"the host destroyed", [](Host& h) { h.host.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        // The finder would return a window at the first lookup, so a search that did run would
        // show in the counts.
        h.finder.answer = [](const QString&, std::int64_t) { return platform::NativeWindow{0x1234}; };
        h.host->start();
        h.process->state = QProcess::Starting;
        // Makes the fake report its start from within end(), the moment at which the view must no
        // longer react.
        h.process->starts_while_ending = true;
        c.end(h);
        EXPECT_EQ(h.process->ends, 1);
        EXPECT_EQ(h.finder.lookups, 0) << "no window searched for";
        // In the second case the view is gone, and only the record and the finder can still be
        // checked.
        if (h.host) {
            EXPECT_EQ(h.host->lay->count(), 0) << "nothing embedded";
            EXPECT_FALSE(h.host->searching());
        }
    }
}

TEST(PreviewHost, AWindowThatNeverShowsCostsFortyLookupsAndOneErrorLine) {
    Host h;
    QTextBrowser console;
    register_log_console(&console);
    std::int64_t asked_pid = 0;
    h.finder.answer = [&](const QString& title, std::int64_t pid) {
        EXPECT_EQ(title, "Tarvix3D_instance");
        asked_pid = pid;
        // A window of 0 means "not found", so the search goes on to its next try.
        return platform::NativeWindow{0};
    };
    // The spy has to listen before the start is reported, or it could miss the signal.
    QSignalSpy finished(h.host.get(), &ThirdPartyView::attach_finished);
    h.fake->report_started();
    EXPECT_TRUE(h.host->searching()) << "the search waits on a timer, not on the GUI thread";
    // Waiting runs the event loop, without which the search timer would not fire.
    ASSERT_TRUE(finished.wait(tarvix::testing::wait_limit_ms(10000)));
    EXPECT_FALSE(finished.front().front().toBool());
    EXPECT_EQ(h.finder.lookups, ThirdPartyView::search_tries);
    EXPECT_EQ(asked_pid, h.process->pid) << "the search names the process it started";
    EXPECT_EQ(h.host->hwnd, 0u);
    EXPECT_EQ(h.host->lay->count(), 0);
    EXPECT_TRUE(console.toPlainText().contains("starting 3d view failed!!!!!!"));
    // An empty document also counts one block, so this shows a single line only together with the
    // text check above.
    EXPECT_EQ(console.document()->blockCount(), 1);
}

}  // namespace
}  // namespace tarvix::ui
