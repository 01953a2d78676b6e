// Journey: the README's first session as a newcomer follows it. The simctl
// lines of that section run in order against the real program on the
// simulated engine, and the program shows what the section says it will:
// connected with 15 trackers, the calibration complete, frames recorded,
// the receiver's loss and its return. The section's clicks on Calibration
// and Start Recording are their hot keys here; the export and the avatar
// import are left to the recording and avatar journeys.
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "core/zelvo_worker/zelvo_enums.h"
#include "formats/base64.h"
#include "formats/pickle.h"
#include "journeys/journey_test_util.h"
#include "journeys/settings_file.h"
#include "support/wait_limit.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// The README's "A first session" section, up to the next heading.
QString readme_first_session() {
    QFile f(QStringLiteral(TARVIX_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("\n## A first session\n"));
    if (from < 0) return {};
    const qsizetype to = text.indexOf(QStringLiteral("\n## "), from + 1);
    return text.mid(from, to < 0 ? -1 : to - from);
}

// The commands of the section's indented lines that run `tool` from the build tree.
QStringList readme_tool_lines(const QString& section, const QString& tool) {
    QStringList out;
    const QRegularExpression line(QStringLiteral(R"(^ {4,}build/release/bin/%1 (.+)$)").arg(tool),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(section); it.hasNext();) out << it.next().captured(1).trimmed();
    return out;
}

// English texts, so that the log reads as the README quotes the window; hot
// keys for the two clicks.
bool readme_prepare(const QString& work) {
    ConfigValue::List calibrate{ConfigValue("control"), ConfigValue("shift"), ConfigValue("F9")};
    ConfigValue::List record{ConfigValue("control"), ConfigValue("shift"), ConfigValue("F8")};
    const auto packed = pickle::write(ConfigValue(ConfigMap{{"pose_cal", ConfigValue(std::move(calibrate))},
                                                            {"fbx_record", ConfigValue(std::move(record))}}));
    if (!packed) return false;
    const ConfigMap groups{{"MainWindow", ConfigValue(ConfigMap{{"mode", "PC"}, {"Language", "en_US"}})},
                           {"common", ConfigValue(ConfigMap{{"shortcut_config", ConfigValue(base64::encode(*packed))}})}};
    if (!write_settings(work, ConfigValue(groups))) return false;
    QFile marker(work + "/data/__inited__");
    return marker.open(QIODevice::WriteOnly);
}

TEST(Journey, TheReadmesFirstSessionWorksAsWritten) {
    const QString section = readme_first_session();
    ASSERT_FALSE(section.isEmpty()) << "README.md has its first-session section";
    EXPECT_TRUE(section.contains(QStringLiteral("export TARVIX_SIM_CONTROL="))) << "the variable the simulator listens by";
    const QStringList commands = readme_tool_lines(section, QStringLiteral("simctl"));
    ASSERT_GE(commands.size(), 6) << section.toStdString();
    // What the section says the window shows; the log holds the same texts.
    for (const char* shown : {"**Calibration Complete**", "**Receiver Disconnected**"})
        EXPECT_TRUE(section.contains(QLatin1String(shown))) << shown;

    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << "Xvfb with openbox";
    QTemporaryDir tmp;
    const QString work = fresh_working_folder(tmp);
    ASSERT_FALSE(work.isEmpty());
    ASSERT_TRUE(readme_prepare(work));
    ProgramRun run(desktop, work);
    ASSERT_TRUE(run.start());
    ASSERT_FALSE(run.wait_for_window().isEmpty()) << "the main window appears";
    ASSERT_TRUE(wait_until([&] { return run.simctl("call_count zelvo_worker_open").out == "ok 1"; }, 30s))
        << "the program connects to the receiver by itself";
    const auto log_has = [&](const QString& text, qsizetype from) { return run.log_text().indexOf(text, from) >= 0; };
    // A hot key pressed until `done` holds, again every few seconds as a
    // person presses again (before the program holds its hot keys, while the
    // link settles, while the calibration guide closes).
    const auto press_until = [&](const char* combination, const std::function<bool()>& done, std::chrono::seconds limit) {
        QElapsedTimer since;
        return wait_until(
            [&] {
                if (done()) return true;
                if (!since.isValid() || since.elapsed() > testing::poll_step(3000)) {
                    run_tool(desktop.display(), "xdotool", {"key", combination});
                    since.start();
                }
                return false;
            },
            limit);
    };
    const auto recorded = [&] { return run.simctl("recorded_frames").out.section(' ', 1).toLongLong(); };
    const QString recording_switch = QStringLiteral("get_switch %1").arg(static_cast<int>(ControlSwitch::RECORD_FBX));

    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        const qsizetype mark = run.log_text().size();
        const QString verb = command.section(' ', 0, 0);
        if (verb == "tracker_state") {
            // Exists and alive, once the trackers stream.
            EXPECT_TRUE(wait_until([&] { return run.simctl(command).out.startsWith("ok 1 1 "); }, 30s))
                << run.simctl(command).out.toStdString();
        } else if (verb == "recorded_frames") {
            // Asked while recording: the section's Start Recording comes first.
            const long long before = recorded();
            EXPECT_TRUE(press_until("ctrl+shift+F8", [&] { return recorded() > before; }, 30s)) << "the recording starts";
            EXPECT_TRUE(wait_until([&] { return run.simctl(command).out.section(' ', 1).toLongLong() >= before + 60; }, 10s))
                << run.simctl(command).out.toStdString();
            // Stop Recording.
            EXPECT_TRUE(press_until("ctrl+shift+F8", [&] { return run.simctl(recording_switch).out == "ok 0"; }, 30s));
        } else {
            // A command that no longer works ends the session here, as it would a newcomer's.
            const Outcome answer = run.simctl(command);
            ASSERT_EQ(answer.exit_code, 0) << answer.out.toStdString();
            ASSERT_TRUE(answer.out.startsWith("ok")) << answer.out.toStdString();
        }
        if (command == "wearer_follow_guide on") {
            // The section's click on Calibration.
            EXPECT_TRUE(press_until("ctrl+shift+F9", [&] { return log_has(QStringLiteral("calibration guide step 0"), mark); }, 30s))
                << "the calibration starts";
            EXPECT_TRUE(wait_until([&] { return log_has(QStringLiteral("Calibration Complete"), mark); }, 90s))
                << run.log_text().mid(mark).toStdString();
            EXPECT_TRUE(wait_until([&] { return log_has(QStringLiteral("calibration guide step -1"), mark); }, 20s))
                << "the guide closes";
        } else if (verb == "unplug_receiver") {
            EXPECT_TRUE(wait_until([&] { return log_has(QStringLiteral("Receiver Disconnected"), mark); }, 20s));
            EXPECT_TRUE(wait_until([&] { return run.simctl("tracker_state 0").out.startsWith("ok 1 0 "); }, 20s))
                << "the trackers are not heard";
        } else if (verb == "replug_receiver") {
            EXPECT_TRUE(wait_until([&] { return run.simctl("tracker_state 14").out.startsWith("ok 1 1 "); }, 30s))
                << "opened again without a click, the trackers heard again";
        }
    }
    const Outcome help = run_tool(desktop.display(), QStringLiteral(TARVIX_BINARY_DIR "/bin/simctl"), {"help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("wearer_set_pose POSE"))) << help.out.toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("build/release/bin/simctl help")));
    EXPECT_EQ(run.close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
