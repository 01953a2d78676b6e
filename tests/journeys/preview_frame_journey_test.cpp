// Journey: the embedded 3D preview and the program's own window frame. The
// user has turned the system title bar off and chosen the light theme; the
// preview shows inside the window in that theme, comes back by itself after
// it was killed, and the frame's title bar moves, maximises, restores and
// closes the window.
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "journeys/journey_test_util.h"
#include "journeys/settings_file.h"
#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
    return os << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
}

quint64 x_id(const QString& text) { return text.trimmed().toULongLong(nullptr, 0); }

// A window's absolute geometry from xwininfo.
std::optional<Geometry> geometry_of(const QString& display, const QString& window) {
    const Outcome info = run_tool(display, "xwininfo", {"-id", window});
    if (info.exit_code != 0) return std::nullopt;
    const auto field = [&](const char* name) {
        const auto m = QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(info.out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return Geometry{field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

// Whether `ancestor` is among the X parents of `window`.
bool inside(const QString& display, const QString& window, const QString& ancestor) {
    QString current = window;
    for (int depth = 0; depth < 30; ++depth) {
        const Outcome tree = run_tool(display, "xwininfo", {"-tree", "-id", current});
        const auto m = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-fA-F]+)")).match(tree.out);
        if (!m.hasMatch()) return false;
        current = m.captured(1);
        if (x_id(current) == x_id(ancestor)) return true;
        if (tree.out.contains(QStringLiteral("Parent window id: %1 (the root window)").arg(current))) return false;
    }
    return false;
}

qint64 window_pid(const QString& display, const QString& window) {
    const Outcome pid = run_tool(display, "xdotool", {"getwindowpid", window});
    return pid.exit_code == 0 ? pid.out.toLongLong() : -1;
}

// The preview's window embedded in `main`, owned by a child of `program`.
struct Preview {
    QString window;
    qint64 pid = -1;
};

// What a search for the preview's window sees: each window of its title with
// its owner, the owner's parent and whether it sits inside `main`.
std::string preview_windows(const QString& display, const QString& main) {
    std::string seen;
    for (const bool visible : {true, false}) {
        QStringList args{"search"};
        if (visible) args << "--onlyvisible";
        args << "--name" << "^Tarvix3D_instance$";
        const Outcome found = run_tool(display, "xdotool", args);
        seen += visible ? "visible:" : "\nall:";
        for (const QString& window : found.out.split('\n', Qt::SkipEmptyParts)) {
            const qint64 pid = window_pid(display, window);
            seen += " " + window.toStdString() + " (pid " + std::to_string(pid) + ", parent " +
                    std::to_string(pid > 0 ? parent_pid(pid) : -1) + (inside(display, window, main) ? ", inside" : "") + ")";
        }
    }
    return seen;
}

std::optional<Preview> embedded_preview(const QString& display, const QString& main, qint64 program) {
    const Outcome found = run_tool(display, "xdotool", {"search", "--onlyvisible", "--name", "^Tarvix3D_instance$"});
    for (const QString& window : found.out.split('\n', Qt::SkipEmptyParts)) {
        const qint64 pid = window_pid(display, window);
        if (pid > 0 && parent_pid(pid) == program && inside(display, window, main)) return Preview{window, pid};
    }
    return std::nullopt;
}

// The share of a grid of points in `area` of a screenshot that have `colour`.
double share_of(const QString& png, const Geometry& area, QRgb colour) {
    const QImage image(png);
    if (image.isNull() || area.w <= 0 || area.h <= 0) return 0.0;
    int total = 0, matching = 0;
    for (int y = area.y + 2; y < area.y + area.h - 2; y += 6)
        for (int x = area.x + 2; x < area.x + area.w - 2; x += 6) {
            if (!image.valid(x, y)) continue;
            ++total;
            matching += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
    return total > 0 ? static_cast<double>(matching) / total : 0.0;
}

// The stand-in preview's background in the light theme.
constexpr QRgb kLightBackground = 0xF2F2F2;

void click(const QString& display, int x, int y) {
    run_tool(display, "xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y), "click", "1"});
}

// Presses the left button at (x, y) on `window`'s title bar, moves the
// pointer by (dx, dy) in ten steps and lets go. The move the title bar hands
// to the window manager begins at the first motion it sees, so the window
// follows by the drag less at most a step; the pointer goes on only once the
// window manager has taken it over (the window follows the second step).
void drag(const QString& display, const QString& window, int x, int y, int dx, int dy) {
    const auto at = [&](int step) {
        run_tool(display, "xdotool",
                 {"mousemove", "--sync", QString::number(x + dx * step / 10), QString::number(y + dy * step / 10)});
    };
    const auto before = geometry_of(display, window);
    run_tool(display, "xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y), "mousedown", "1"});
    at(1);
    wait_until(
        [&] {
            at(1);
            at(2);
            const auto now = geometry_of(display, window);
            return before && now && (now->x != before->x || now->y != before->y);
        },
        std::chrono::seconds(2));
    for (int step = 3; step <= 10; ++step) at(step);
    run_tool(display, "xdotool", {"mouseup", "1"});
}

// The frame's title-bar buttons: 46 x 32 each at the right end of the window,
// minimise, maximise, close.
constexpr int kButtonWidth = 46;
constexpr int kTitleHeight = 32;
QPoint maximise_button(const Geometry& g) { return {g.x + g.w - kButtonWidth * 3 / 2, g.y + kTitleHeight / 2}; }
QPoint close_button(const Geometry& g) { return {g.x + g.w - kButtonWidth / 2, g.y + kTitleHeight / 2}; }

TEST(Journey, EmbeddedPreviewFollowsTheThemeAndComesBackAndTheOwnFrameMovesMaximisesRestoresCloses) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << "Xvfb with openbox";
    const QString& display = desktop.display();
    QTemporaryDir tmp;
    const QString work = fresh_working_folder(tmp);
    ASSERT_FALSE(work.isEmpty());
    QFile marker(work + "/data/__inited__");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(write_settings(work, ConfigValue::Map{{"com", ConfigValue::Map{{"use_system_titlebar", false},
                                                                                {"user_them0", "light"},
                                                                                {"global_render_3d1", true}}}}));

    ProgramRun run(desktop, work);
    ASSERT_TRUE(run.start());
    const QString main = run.wait_for_window();
    ASSERT_FALSE(main.isEmpty()) << "the main window appears";
    const qint64 program = window_pid(display, main);
    ASSERT_GT(program, 0);

    // The preview runs as the program's child, its window inside the main window.
    std::optional<Preview> first;
    ASSERT_TRUE(wait_until([&] { return (first = embedded_preview(display, main, program)).has_value(); }, 30s))
        << "the preview is embedded";
    const auto area = geometry_of(display, first->window);
    ASSERT_TRUE(area);
    EXPECT_GT(area->w, 200);
    EXPECT_GT(area->h, 150);
    EXPECT_GT(share_of(desktop.screenshot("preview_embedded_light"), *area, kLightBackground), 0.6)
        << "the preview is drawn in the light theme";

    // Killed, the preview is started again by the program's watchdog and embedded anew.
    ASSERT_EQ(::kill(static_cast<pid_t>(first->pid), SIGKILL), 0);
    std::optional<Preview> second;
    ASSERT_TRUE(wait_until(
        [&] {
            second = embedded_preview(display, main, program);
            return second && second->pid != first->pid;
        },
        40s))
        << "the watchdog restarts the preview; log: " << run.log_text().toStdString() << "\nprogram " << program
        << ", killed preview " << first->pid << "; windows " << preview_windows(display, main);
    const auto again = geometry_of(display, second->window);
    ASSERT_TRUE(again);
    EXPECT_GT(share_of(desktop.screenshot("preview_restarted_light"), *again, kLightBackground), 0.6)
        << "the restarted preview keeps the theme";

    // The window has no frame of the window manager's: its title bar is the program's.
    EXPECT_EQ(run_tool(display, "xprop", {"-id", main, "_NET_FRAME_EXTENTS"}).out, "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0");
    const auto start = geometry_of(display, main);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->w, 1280);
    EXPECT_EQ(start->h, 850);
    desktop.screenshot("frameless_window");

    // Moved by its title bar.
    // (Clear of the screen's edges, where the window manager holds a window back.)
    drag(display, main, start->x + 300, start->y + kTitleHeight / 2, -60, -50);
    std::optional<Geometry> moved;
    EXPECT_TRUE(wait_until(
        [&] {
            moved = geometry_of(display, main);
            return moved && std::abs(moved->x - (start->x - 60)) <= 6 && std::abs(moved->y - (start->y - 50)) <= 5;
        },
        5s))
        << "moved from " << *start << " to " << (moved ? *moved : Geometry{});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->w, start->w);

    // Maximised by its maximise button: the whole screen.
    const QPoint max = maximise_button(*moved);
    click(display, max.x(), max.y());
    std::optional<Geometry> maximised;
    EXPECT_TRUE(wait_until(
        [&] {
            maximised = geometry_of(display, main);
            return maximised && *maximised == Geometry{0, 0, 1280, 1024};
        },
        5s))
        << "maximised to " << (maximised ? *maximised : Geometry{});
    EXPECT_TRUE(run_tool(display, "xprop", {"-id", main, "_NET_WM_STATE"}).out.contains("_NET_WM_STATE_MAXIMIZED_HORZ"));
    desktop.screenshot("frameless_maximised");

    // Restored by the same button, to where it was.
    const QPoint restore = maximise_button(maximised ? *maximised : Geometry{0, 0, 1280, 1024});
    click(display, restore.x(), restore.y());
    std::optional<Geometry> restored;
    EXPECT_TRUE(wait_until(
        [&] {
            restored = geometry_of(display, main);
            return restored && *restored == *moved;
        },
        5s))
        << "restored to " << (restored ? *restored : Geometry{}) << ", was " << *moved;

    // Closed by its close button: the program ends normally and saves.
    const QPoint close = close_button(restored ? *restored : *moved);
    click(display, close.x(), close.y());
    EXPECT_EQ(run.wait_for_exit(40s), 0);

    bool restart_logged = false;
    for (const QString& name : {QStringLiteral("stdout.txt"), QStringLiteral("log/sys_out.log")}) {
        QFile f(work + "/" + name);
        if (f.open(QIODevice::ReadOnly)) restart_logged |= f.readAll().contains("Tarv3d exist, restart 3d preview now!");
    }
    EXPECT_TRUE(restart_logged) << "the watchdog's restart is written down";
    const auto saved = read_settings(work);
    ASSERT_TRUE(saved);
    const ConfigValue* titlebar = setting_in(*saved, "com", "use_system_titlebar");
    ASSERT_TRUE(titlebar);
    EXPECT_EQ(*titlebar, ConfigValue(false));
}

// Pixels of `area` that differ between two screenshots.
int changed_pixels(const QString& before_png, const QString& after_png, const QRect& area) {
    const QImage before(before_png);
    const QImage after(after_png);
    if (before.isNull() || after.size() != before.size()) return -1;
    int changed = 0;
    const QRect inside = area & before.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

// The own frame over a native child window (the embedded preview) shows
// every change of the window's content, on a plain X server and under a
// compositing manager alike.
TEST(Journey, TheOwnFrameShowsWhatChangesWithAndWithoutACompositor) {
    for (const bool compositor : {false, true}) {
        SCOPED_TRACE(compositor ? "openbox with xcompmgr" : "openbox alone");
        const QString tag = compositor ? QStringLiteral("composited") : QStringLiteral("plain");
        Session s(compositor);
        ASSERT_TRUE(s.desktop.ok()) << "Xvfb with openbox" << (compositor ? " and xcompmgr" : "");
        QFile marker(s.work + "/data/__inited__");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        ASSERT_TRUE(write_settings(s.work, ConfigValue::Map{{"com", ConfigValue::Map{{"use_system_titlebar", false},
                                                                                      {"global_render_3d1", true}}}}));
        ASSERT_TRUE(s.start()) << "the window appears";
        const QString& display = s.desktop.display();
        const QString main = s.run->wait_for_window();
        const qint64 program = window_pid(display, main);
        std::optional<Preview> preview;
        ASSERT_TRUE(wait_until([&] { return (preview = embedded_preview(display, main, program)).has_value(); }, 30s))
            << "the preview is embedded";
        ASSERT_TRUE(wait_connected(s)) << "connected by itself";

        // The tracker list, where the receiver's unplug shows (the toasts stay
        // at the screen's right edge, the preview in the middle).
        const QRect list = s.left_column();
        ASSERT_FALSE(list.isEmpty());
        const QString connected = s.desktop.screenshot("frame_repaint_connected_" + tag);
        ASSERT_EQ(s.run->simctl("unplug_receiver").out, "ok");
        int changed = 0;
        EXPECT_TRUE(wait_until(
            [&] {
                changed = changed_pixels(connected, s.desktop.screenshot("frame_repaint_unplugged_" + tag), list);
                return changed > 2000;
            },
            30s))
            << changed << " pixels of the tracker list changed after the unplug"
            << run_tool(display, "xwininfo", {"-root", "-tree"}).out.toStdString();

        // A page switch repaints the page bar and the page.
        const QString first_page = s.desktop.screenshot("frame_repaint_first_page_" + tag);
        ASSERT_TRUE(s.open_page(3));
        const auto g = geometry_of(display, main);
        const auto shown = geometry_of(display, preview->window);
        ASSERT_TRUE(g && shown);
        // The pages lie below the preview (which draws itself); the left half
        // of the page column, clear of where the toasts stack.
        const int top = shown->y + shown->h;
        const QRect page(list.right() + 1, top, (g->x + g->w - list.right() - 1) / 2, g->y + g->h - top);
        EXPECT_TRUE(wait_until(
            [&] {
                changed = changed_pixels(first_page, s.desktop.screenshot("frame_repaint_config_page_" + tag), page);
                return changed > 2000;
            },
            30s))
            << changed << " pixels of the page changed after the switch";
        EXPECT_EQ(s.run->close_and_wait(), 0);
    }
}

}  // namespace
}  // namespace tarvix::journey
