// Journey: one run of the program per working folder. A second start in a
// folder where the program runs is refused, in the language saved there, and
// ends: it brings the running window to the front and writes nothing, and
// the first run goes on and saves its settings whole. A run killed outright
// leaves its lock file behind, which does not hold the next start back.
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

#include "journeys/window_test_util.h"
#include "ui/startup/startup.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

const QString kLockFile = QStringLiteral("/tarvix.lock");

// Whether X window `id` is shown now (a minimised window is unmapped).
bool viewable(const Desktop& desktop, const QString& id) {
    return run_tool(desktop.display(), "xwininfo", {"-id", id}).out.contains("IsViewable");
}

// The top-level windows that process `pid` has on the screen, as the window manager lists them.
QStringList windows_of(const Desktop& desktop, qint64 pid) {
    QStringList ids;
    for (const QString& line : run_tool(desktop.display(), "wmctrl", {"-l", "-p"}).out.split('\n')) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() > 2 && f[2] == QString::number(pid)) ids << f[0];
    }
    return ids;
}

TEST(Journey, ASecondStartInTheSameFolderIsRefusedAndTheFirstRunKeepsItsSettings) {
    Session s;
    ASSERT_TRUE(s.bus.ok()) << "the accessibility bus";
    // English saved, a Chinese system: the refusal must come in the saved language.
    ASSERT_TRUE(write_settings(s.work, ConfigValue(ConfigMap{{"MainWindow", ConfigValue(ConfigMap{{"Language", "en_US"}})}})));
    ASSERT_TRUE(s.start());
    const QString first_window = s.run->window();
    // Minimised, so that being brought to the front shows.
    run_tool(s.desktop.display(), "xdotool", {"windowminimize", first_window});
    ASSERT_TRUE(wait_until([&] { return !viewable(s.desktop, first_window); }, 10s)) << "the window did not minimise";
    const auto before = read_settings(s.work);
    ASSERT_TRUE(before);

    ProgramRun second(s.desktop, s.work);
    s.bus.attach(second);
    second.set_env("LANG", "zh_CN.UTF-8");
    second.set_env("LC_ALL", "");
    ASSERT_TRUE(second.start());
    const QString folder = QFileInfo(s.work).canonicalFilePath();
    const Widget* refusal = nullptr;
    Widgets shown;
    ASSERT_TRUE(wait_until(
        [&] {
            shown = s.bus.snapshot(second.pid());
            refusal = find_widget(shown, [](const Widget& w) { return w.name.contains("is already running in this folder"); });
            return refusal != nullptr;
        },
        40s))
        << "no refusal of the second start; its error output: " << read_text(s.work + "/stderr.txt").toStdString();
    EXPECT_TRUE(refusal->name.contains("Folder: " + folder)) << refusal->name.toStdString();
    EXPECT_TRUE(wait_until([&] { return viewable(s.desktop, first_window); }, 10s))
        << "the running window was brought back to the front";
    s.desktop.screenshot("second_start_refused");

    // Closed as a user closes the message: the second start ends.
    const QStringList boxes = windows_of(s.desktop, second.pid());
    ASSERT_EQ(boxes.size(), 1) << "one window, the message: " << boxes.join(", ").toStdString();
    run_tool(s.desktop.display(), "wmctrl", {"-i", "-c", boxes[0]});
    EXPECT_EQ(second.wait_for_exit(30s), startup::exit_folder_in_use);
    EXPECT_EQ(s.run->log_text().count("program started!!!"), 1) << "the refused start wrote no log";
    EXPECT_TRUE(read_text(s.work + kLockFile).startsWith(QString::number(s.run->pid()) + '\n'))
        << "the lock is still the first run's";

    // A refused start whose message waits ends on SIGTERM as a run ends on it.
    ProgramRun third(s.desktop, s.work);
    ASSERT_TRUE(third.start());
    ASSERT_TRUE(wait_until([&] { return windows_of(s.desktop, third.pid()).size() == 1; }, 40s)) << "its message";
    ASSERT_EQ(::kill(static_cast<pid_t>(third.pid()), SIGTERM), 0);
    EXPECT_EQ(third.wait_for_exit(30s), startup::exit_folder_in_use);

    // And when another client destroys the message (`xdotool windowclose`).
    ProgramRun fourth(s.desktop, s.work);
    ASSERT_TRUE(fourth.start());
    QStringList message;
    ASSERT_TRUE(wait_until([&] { return (message = windows_of(s.desktop, fourth.pid())).size() == 1; }, 40s)) << "its message";
    run_tool(s.desktop.display(), "xdotool", {"windowclose", message[0]});
    EXPECT_EQ(fourth.wait_for_exit(30s), startup::exit_folder_in_use);

    // The first run goes on: a change it makes now is saved, and stays.
    ASSERT_TRUE(wait_until([&] { return s.run->simctl("ping").out == "ok"; }, 10s));
    ASSERT_EQ(s.run->simctl("inject_ws_message " + skeleton_message(1.712)).out, "ok");
    const auto skeleton = [&](const std::optional<ConfigValue>& settings) {
        const ConfigValue* info = settings ? setting_in(*settings, "usk", "import_skeleton_info") : nullptr;
        return info ? info->repr() : std::string();
    };
    ASSERT_TRUE(wait_until([&] { return skeleton(read_settings(s.work)) != skeleton(before); }, 20s))
        << "the first run saved the imported skeleton";
    EXPECT_EQ(s.run->close_and_wait(), 0);
    const auto after = read_settings(s.work);
    ASSERT_TRUE(after) << "the settings file reads back whole";
    EXPECT_NE(skeleton(after), skeleton(before));
    const ConfigValue* language = setting_in(*after, "MainWindow", "Language");
    ASSERT_TRUE(language);
    EXPECT_EQ(*language, ConfigValue("en_US"));
    EXPECT_FALSE(QFile::exists(s.work + kLockFile)) << "a run that ends removes its lock file";
}

// `kill -9` of the program, as a user ends one that hangs.
TEST(Journey, ALockFileLeftByAKilledRunDoesNotHoldTheNextStartBack) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << "Xvfb with openbox";
    QTemporaryDir tmp;
    const QString work = fresh_working_folder(tmp);
    ASSERT_FALSE(work.isEmpty());
    ProgramRun killed(desktop, work);
    ASSERT_TRUE(killed.start());
    ASSERT_FALSE(killed.wait_for_window().isEmpty());
    ASSERT_EQ(::kill(static_cast<pid_t>(killed.pid()), SIGKILL), 0);
    EXPECT_EQ(killed.wait_for_exit(10s), -1) << "killed";
    ASSERT_TRUE(QFile::exists(work + kLockFile)) << "the killed run left its lock file";

    ProgramRun next(desktop, work);
    ASSERT_TRUE(next.start());
    ASSERT_FALSE(next.wait_for_window().isEmpty()) << "the next start goes ahead";
    EXPECT_TRUE(read_text(work + kLockFile).startsWith(QString::number(next.pid()) + '\n')) << "and holds the folder";
    EXPECT_EQ(next.close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
