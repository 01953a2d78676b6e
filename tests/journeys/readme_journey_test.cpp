// Journey: the README's first session as a newcomer follows it. The program
// starts as the run command starts it, in a working folder as the build
// leaves it, with nothing set but what the section has the reader set (the
// simulator's socket; the system's language, English). The section's
// commands run in order, its clicks are clicks on the widgets it names
// (found on the accessibility bus), the panel is scrolled with the wheel as
// the section says, the dialogs are typed into, and what the section says
// the window shows is read from the window: Connected, the tracker rows,
// the toasts.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "core/zelvo_worker/zelvo_enums.h"
#include "journeys/window_test_util.h"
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

// The arguments of the section's indented lines that run `tool` from the build tree.
QStringList readme_tool_lines(const QString& section, const QString& tool) {
    QStringList out;
    const QRegularExpression line(QStringLiteral(R"(^ {4,}build/release/bin/%1 (.+)$)").arg(tool),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(section); it.hasNext();) out << it.next().captured(1).trimmed();
    return out;
}

// A toast (or any label) that shows `text`.
bool readme_shows(const Widget& w, const QString& text) { return w.role == "label" && w.name.contains(text); }

// The form's buttons and most of its labels carry the style sheet's tag as
// their accessible name ("round_btn", "label_label"), so the section's
// buttons are found by where they stand: the Connect page's panels, left to
// right (Status, General Calibration, PC), and the rows of the PC panel.
struct ConnectPage {
    std::vector<int> panels;  // indices of the panels' frames, left to right
};
ConnectPage connect_page(const Widgets& all) {
    ConnectPage page;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k].role == "frame" && all[k].name == "frame_small_cor") page.panels.push_back(static_cast<int>(k));
    std::sort(page.panels.begin(), page.panels.end(),
              [&](int a, int b) { return all[std::size_t(a)].rect.x() < all[std::size_t(b)].rect.x(); });
    return page;
}
std::vector<Widget> buttons_in(const Widgets& all, int panel) {
    std::vector<Widget> out;
    for (const Widget& w : all)
        if (w.role == "push button" && w.name == "round_btn" && is_inside(all, w, panel)) out.push_back(w);
    return out;
}

// The PC panel's recording row: the format box (its accessible name is the
// format it shows), Motion Export left of it, Start Recording left of that.
struct RecordingRow {
    Widget format, export_button, record_button;
};
std::optional<Widget> left_of(const Widgets& all, const Widget& w, const QString& role, const QString& name) {
    std::optional<Widget> best;
    for (const Widget& o : all) {
        // Left of it: the form lets neighbours overlap by a pixel or two.
        if (o.role != role || o.name != name || o.rect.center().x() >= w.rect.left()) continue;
        if (std::abs(o.rect.center().y() - w.rect.center().y()) > w.rect.height() / 2) continue;
        if (!best || o.rect.right() > best->rect.right()) best = o;
    }
    return best;
}
std::optional<RecordingRow> recording_row(const Widgets& all) {
    const ConnectPage page = connect_page(all);
    if (page.panels.size() < 3) return std::nullopt;
    for (const Widget& box : all) {
        if (box.role != "combo box" || !is_inside(all, box, page.panels[2])) continue;
        if (!QStringList{"fbx", "fbx6", "bvh", "dae", "vmd"}.contains(box.name)) continue;
        const auto exp = left_of(all, box, "push button", "round_btn");
        if (!exp) continue;
        const auto rec = left_of(all, *exp, "push button", "round_btn");
        if (!rec) continue;
        return RecordingRow{box, *exp, *rec};
    }
    return std::nullopt;
}

// The widgets as the bus lists them, for a failure's message.
std::string readme_listing(const Widgets& all) {
    std::string out;
    for (const Widget& w : all)
        out += QStringLiteral("  %1 \"%2\" %3,%4 %5x%6%7\n")
                   .arg(w.role, w.name)
                   .arg(w.rect.x())
                   .arg(w.rect.y())
                   .arg(w.rect.width())
                   .arg(w.rect.height())
                   .arg(w.enabled ? "" : " (disabled)")
                   .toStdString();
    return out;
}

class ReadmeSession {
public:
    explicit ReadmeSession(Session& s) : s_(s) {}

    bool toasted(const QString& text, std::chrono::milliseconds limit) { return toast_text(text, limit).has_value(); }
    // The text a toast shows, once one shows `text`. Toasts stack down from
    // the top of the screen and go after five seconds: only that band is
    // walked, which a walk of a whole page could outlast.
    std::optional<QString> toast_text(const QString& text, std::chrono::milliseconds limit) {
        std::optional<QString> found;
        wait_until(
            [&] {
                for (const Widget& w : s_.widgets(QRect(0, 0, 8000, 400)))
                    if (readme_shows(w, text)) found = w.name;
                return found.has_value();
            },
            limit);
        return found;
    }
    // A dialog titled `title` is up (the file dialogs take the keyboard).
    bool dialog_up(const QString& title) {
        return s_.wait_for([&](const Widget& w) { return w.name == title && (w.role == "dialog" || w.role == "file chooser"); })
            .has_value();
    }
    // Types into the dialog that has the focus, then Enter.
    void type_and_enter(const QString& text) {
        run_tool(s_.desktop.display(), "xdotool", {"type", "--delay", "20", text});
        press_keys(s_.desktop, {"Return"});
    }

private:
    Session& s_;
};

TEST(Journey, TheReadmesFirstSessionWorksAsWritten) {
    const QString section = readme_first_session();
    ASSERT_FALSE(section.isEmpty()) << "README.md has its first-session section";
    EXPECT_TRUE(section.contains(QStringLiteral("export TARVIX_SIM_CONTROL="))) << "the variable the simulator listens by";
    EXPECT_TRUE(section.contains(QStringLiteral("scripts/run &")));
    const QStringList commands = readme_tool_lines(section, QStringLiteral("simctl"));
    ASSERT_GE(commands.size(), 6) << section.toStdString();
    const QStringList avatar_lines = readme_tool_lines(section, QStringLiteral("pmx_humanoid_gen"));
    ASSERT_EQ(avatar_lines.size(), 1);
    // What the section names, clicks and quotes; the journey clicks and reads the same.
    for (const char* quoted : {"**Connected**", "**General Calibration**", "**Calibration**", "**Calibration Complete**",
                               "**PC**", "**Start Recording**", "**Stop Recording**", "**Motion Export**", "**fbx**",
                               "**bvh**", "**Export Successful!**", "**Skeleton Settings**", "**Browse File**",
                               "**Start Parsing /tmp/avatar.pmx**", "**Skeleton import successful, auto apply skeleton data**",
                               "**Receiver Disconnected**", "mouse wheel"})
        EXPECT_TRUE(section.contains(QLatin1String(quoted))) << quoted;

    Session s;
    // The system's language is English; the socket is the test's own.
    s.env.insert("LANG", "en_US.UTF-8");
    ASSERT_TRUE(s.start()) << "the window appears";
    ReadmeSession readme(s);

    // 1. Connect: by itself (the Status panel's Connect button gives way to
    // Shutdown), 15 trackers live in the list.
    ASSERT_TRUE(wait_connected(s)) << readme_listing(s.widgets());
    QSet<int> live;
    EXPECT_TRUE(wait_until([&] { return (live = live_places(s)).size() == 15; }, 40s)) << live.size() << " rows live";

    const auto recorded = [&] { return s.run->simctl("recorded_frames").out.section(' ', 1).toLongLong(); };
    const QString recording_switch = QStringLiteral("get_switch %1").arg(static_cast<int>(ControlSwitch::RECORD_FBX));
    // 5. Import an avatar: the section's, made where the test owns its files
    // rather than in /tmp, opened through Browse File.
    const auto import_avatar = [&] {
        const QString avatar = s.tmp.filePath("avatar.pmx");
        const QString made = QString(avatar_lines.front()).replace(QStringLiteral("/tmp/avatar.pmx"), avatar);
        ASSERT_EQ(run_tool({}, QStringLiteral(TARVIX_BINARY_DIR "/bin/pmx_humanoid_gen"), made.split(' ')).exit_code, 0);
        ASSERT_TRUE(s.open_page(2)) << "the Skeleton Settings page";
        // Browse File is the link under the dashed frame's texts.
        const auto browse = s.wait_for([](const Widget& w) { return w.role == "label" && w.name == "browseLabel"; });
        ASSERT_TRUE(browse) << readme_listing(s.widgets());
        click_at(s.desktop, browse->centre());
        ASSERT_TRUE(s.wait_for([](const Widget& w) { return w.role == "dialog" || w.role == "file chooser"; }))
            << readme_listing(s.widgets());
        readme.type_and_enter(avatar);
        EXPECT_TRUE(readme.toasted("Start Parsing " + avatar, 15s));
        EXPECT_TRUE(readme.toasted("Skeleton import successful, auto apply skeleton data", 30s))
            << s.run->log_text().right(1500).toStdString();
        ASSERT_TRUE(s.open_page(0));
    };
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        const QString verb = command.section(' ', 0, 0);
        if (verb == "unplug_receiver") import_avatar();
        if (verb == "tracker_state") {
            EXPECT_TRUE(wait_until([&] { return s.run->simctl(command).out.startsWith("ok 1 1 "); }, 30s))
                << s.run->simctl(command).out.toStdString();
        } else if (verb == "recorded_frames") {
            // 3. Record: the PC panel scrolled with the mouse wheel down to Start Recording.
            const Widgets all = s.widgets();
            const ConnectPage page = connect_page(all);
            ASSERT_GE(page.panels.size(), 3u) << readme_listing(all);
            const Widget pc_panel = all[std::size_t(page.panels[2])];
            // The wheel turned over the panel's margin: over a slider or a
            // list box it would move that instead of the page.
            const Widget anchor{pc_panel.role, pc_panel.name, QRect(pc_panel.rect.topLeft() + QPoint(3, 60), QSize(4, 20))};
            ASSERT_TRUE(scroll_until_above_page_bar(
                s, anchor, [](const Widgets& now) {
                    const auto r = recording_row(now);
                    return r ? std::optional<Widget>(r->format) : std::nullopt;
                },
                20s))
                << "Start Recording scrolled into view\n" << readme_listing(s.widgets());
            auto row = recording_row(s.widgets());
            ASSERT_TRUE(row);
            EXPECT_EQ(row->format.name, "fbx") << "the format box starts on fbx";
            EXPECT_FALSE(row->export_button.enabled) << "nothing to export yet";
            const long long before = recorded();
            click_at(s.desktop, row->record_button.centre());
            ASSERT_TRUE(wait_until([&] { return s.run->simctl(recording_switch).out == "ok 1"; }, 10s)) << "recording";
            EXPECT_TRUE(wait_until([&] { return s.run->simctl(command).out.section(' ', 1).toLongLong() >= before + 60; }, 10s))
                << s.run->simctl(command).out.toStdString();
            // Stop Recording, in the same place.
            click_at(s.desktop, row->record_button.centre());
            ASSERT_TRUE(wait_until([&] { return s.run->simctl(recording_switch).out == "ok 0"; }, 10s)) << "stopped";
            ASSERT_TRUE(wait_until([&] { return (row = recording_row(s.widgets())) && row->export_button.enabled; }, 10s))
                << "Motion Export is enabled";

            // 4. Export: bvh picked in the format box, a name typed into the save dialog.
            click_at(s.desktop, row->format.centre());
            const auto bvh = s.wait_for([](const Widget& w) { return w.name == "bvh" && w.role != "combo box"; });
            ASSERT_TRUE(bvh) << "the format box's list\n" << readme_listing(s.widgets());
            click_at(s.desktop, bvh->centre());
            ASSERT_TRUE(wait_until([&] { return (row = recording_row(s.widgets())) && row->format.name == "bvh"; }, 10s));
            click_at(s.desktop, row->export_button.centre());
            ASSERT_TRUE(readme.dialog_up("Save Recording File")) << readme_listing(s.widgets());
            s.desktop.screenshot("readme_save_dialog");
            readme.type_and_enter("take1");
            const auto done = readme.toast_text("Export Successful!", 30s);
            ASSERT_TRUE(done) << "the export's toast\n" << s.run->log_text().right(1500).toStdString();
            // The toast names the file: the name took its format's extension.
            const QString written = done->section('\n', 1).trimmed();
            EXPECT_TRUE(written.endsWith("/take1.bvh")) << done->toStdString();
            QFile bvh_file(written);
            ASSERT_TRUE(bvh_file.open(QIODevice::ReadOnly)) << written.toStdString();
            EXPECT_TRUE(bvh_file.readAll().startsWith("HIERARCHY"));
            bvh_file.remove();
            continue;
        } else {
            // A command that no longer works ends the session here, as it would a newcomer's.
            const Outcome answer = s.run->simctl(command);
            ASSERT_EQ(answer.exit_code, 0) << answer.out.toStdString();
            ASSERT_TRUE(answer.out.startsWith("ok")) << answer.out.toStdString();
        }
        if (command == "wearer_follow_guide on") {
            // 2. Calibrate: the General Calibration panel's Calibration button, the guide, its toast.
            const Widgets all = s.widgets();
            const ConnectPage page = connect_page(all);
            ASSERT_GE(page.panels.size(), 3u) << readme_listing(all);
            const std::vector<Widget> buttons = buttons_in(all, page.panels[1]);
            ASSERT_FALSE(buttons.empty()) << readme_listing(all);
            click_at(s.desktop, buttons.front().centre());
            EXPECT_TRUE(readme.toasted("Calibration Complete", 90s)) << s.run->log_text().right(2000).toStdString();
        } else if (verb == "unplug_receiver") {
            // 6. Unplugged: the toast, the rows grey.
            EXPECT_TRUE(readme.toasted("Receiver Disconnected", 20s)) << s.run->log_text().right(1500).toStdString();
            EXPECT_TRUE(wait_until([&] { return live_places(s).isEmpty(); }, 20s)) << "the rows turn grey";
        } else if (verb == "replug_receiver") {
            EXPECT_TRUE(wait_until([&] { return live_places(s).size() == 15; }, 40s)) << "live again without a click";
            EXPECT_TRUE(wait_connected(s, 10s));
        }
    }
    const Outcome help = run_tool(s.desktop.display(), QStringLiteral(TARVIX_BINARY_DIR "/bin/simctl"), {"help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("wearer_set_pose POSE"))) << help.out.toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("build/release/bin/simctl help")));
    EXPECT_EQ(s.run->close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
