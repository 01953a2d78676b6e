// Journey: the window at its start size has one layout whatever the screen
// it is on. The tracker list is where that showed: on a 1920 x 1080 screen
// the left column was narrower than on a 1280 x 1024 one, and in English the
// list's contents no longer fitted it, so a sideways scroll bar took the
// bottom of the list's frame.
#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

// The left column's tracker list as it is laid out, relative to the window.
struct ListLayout {
    QRect frame;      // the column's lower pane, the list's frame
    QRect contents;   // what the frame's scroll area shows: the heading row and the list
    QRect list;
    std::vector<QRect> headings;  // the five column headings, left to right
    QRect first_row;

    std::string text() const {
        std::string out = "frame " + rect_text(frame) + "; contents " + rect_text(contents) + "; list " + rect_text(list);
        for (const QRect& h : headings) out += "; heading " + rect_text(h);
        return out + "; first row " + rect_text(first_row);
    }
    static std::string rect_text(const QRect& r) {
        std::ostringstream out;
        out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
        return out.str();
    }
};

int top_of(const Widgets& all, int i) {
    while (all[static_cast<std::size_t>(i)].parent >= 0) i = all[static_cast<std::size_t>(i)].parent;
    return i;
}

// The list's layout in `all`; nullopt when a part of it is not on screen.
std::optional<ListLayout> list_layout(const Widgets& all) {
    int list = -1;
    for (std::size_t i = 0; i < all.size() && list < 0; ++i)
        if (all[i].role == "list") list = static_cast<int>(i);
    if (list < 0) return std::nullopt;
    const QPoint origin = all[static_cast<std::size_t>(top_of(all, list))].rect.topLeft();
    const auto at = [&](int i) { return all[static_cast<std::size_t>(i)].rect.translated(-origin); };
    // Outwards from the list: the panel that holds the heading row and the
    // list, shown in a scroll area inside the column's pane.
    std::vector<int> panels;
    for (int i = all[static_cast<std::size_t>(list)].parent; i >= 0; i = all[static_cast<std::size_t>(i)].parent)
        if (all[static_cast<std::size_t>(i)].name == "top_frame_panel") panels.push_back(i);
    if (panels.size() < 2) return std::nullopt;
    ListLayout l;
    l.contents = at(panels[0]);
    l.frame = at(panels[1]);
    l.list = at(list);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Widget& w = all[i];
        if (w.role == "frame" && w.name == "hardware_label" && is_inside(all, w, panels[0])) l.headings.push_back(at(static_cast<int>(i)));
        if (w.role == "list item" && w.parent == list && l.first_row.isNull()) l.first_row = at(static_cast<int>(i));
    }
    std::sort(l.headings.begin(), l.headings.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    if (l.headings.size() != 5 || l.first_row.isNull()) return std::nullopt;
    return l;
}

// The program started in English on a screen of `screen` pixels, its list
// laid out once its trackers are listed.
std::optional<ListLayout> started_on(const char* screen) {
    Session s(false, QString::fromLatin1(screen));
    EXPECT_TRUE(write_settings(s.work, ConfigValue(ConfigMap{{"MainWindow", ConfigValue(ConfigMap{{"Language", "en_US"}})}})));
    if (!s.start()) {
        ADD_FAILURE() << "the window on " << screen;
        return std::nullopt;
    }
    EXPECT_TRUE(wait_connected(s)) << screen;
    std::optional<ListLayout> layout;
    EXPECT_TRUE(wait_until([&] { return (layout = list_layout(s.widgets())).has_value(); }, std::chrono::seconds(15)))
        << "the tracker list on " << screen;
    s.desktop.screenshot(QStringLiteral("window_layout_%1").arg(QString::fromLatin1(screen)));
    return layout;
}

TEST(Journey, StartWindowHasOneLayoutOnBothScreens) {
    const std::optional<ListLayout> large = started_on("1920x1080");
    const std::optional<ListLayout> small = started_on("1280x1024");
    ASSERT_TRUE(large && small);
    for (const auto& [screen, l] : {std::pair{"1920x1080", *large}, std::pair{"1280x1024", *small}}) {
        SCOPED_TRACE(std::string(screen) + ": " + l.text());
        // The scroll area shows all of its contents: no sideways scroll bar
        // takes the bottom of the frame, and the list reaches down to it.
        EXPECT_EQ(ListLayout::rect_text(l.contents), ListLayout::rect_text(l.frame));
        EXPECT_EQ(l.list.bottom(), l.frame.bottom());
        EXPECT_LE(l.list.right(), l.frame.right());
        EXPECT_LE(l.first_row.right(), l.list.right());
    }
    EXPECT_EQ(large->text(), small->text()) << "the same window size, the same layout";
}

// The main window's client area and its frame as the window manager drew it.
struct Placed {
    QRect client, frame;
};
std::optional<Placed> placed(const Session& s) {
    const QString id = s.run->window();
    const Outcome info = run_tool(s.desktop.display(), "xwininfo", {"-id", id});
    const Outcome extents = run_tool(s.desktop.display(), "xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    if (info.exit_code != 0) return std::nullopt;
    const auto field = [&](const char* name) {
        const auto m = QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(info.out);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    Placed p;
    p.client = QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    // left, right, top, bottom; none for a window that draws its own.
    const auto m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents.out);
    const QMargins frame = m.hasMatch() ? QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                                                   m.captured(4).toInt())
                                        : QMargins();
    p.frame = p.client.marginsAdded(frame);
    return p;
}

// The window opens where its whole frame can be reached: on a screen that
// holds its start size it is centred as ever; on a laptop's smaller one it
// is fitted into the screen, its title bar (the system's or its own) and its
// page bar in view, and every page can be opened.
TEST(Journey, TheWindowsFrameLiesInsideTheScreenItOpensOn) {
    struct Case {
        const char* screen;
        bool system_titlebar;
    };
    for (const Case c : {Case{"1366x768", true}, Case{"1366x768", false}, Case{"1280x800", true}, Case{"1280x800", false},
                         Case{"1920x1080", true}, Case{"1920x1080", false}}) {
        const QString screen = QString::fromLatin1(c.screen);
        SCOPED_TRACE(screen.toStdString() + (c.system_titlebar ? ", the system's title bar" : ", its own title bar"));
        Session s(false, screen);
        ASSERT_TRUE(write_settings(s.work, ConfigValue(ConfigMap{{"com", ConfigValue(ConfigMap{{"use_system_titlebar", c.system_titlebar}})}})));
        ASSERT_TRUE(s.start());
        const QRect desktop(QPoint(0, 0), QSize(screen.section('x', 0, 0).toInt(), screen.section('x', 1, 1).toInt()));
        std::optional<Placed> p;
        // The window manager's placing settles within a moment of the map.
        ASSERT_TRUE(wait_until([&] { return (p = placed(s)) && p->client.width() > 0; }, std::chrono::seconds(10)));
        ASSERT_TRUE(wait_until([&] { p = placed(s); return p && desktop.contains(p->frame); }, std::chrono::seconds(5)))
            << "frame " << p->frame.x() << "," << p->frame.y() << " " << p->frame.width() << "x" << p->frame.height();
        if (desktop.height() >= 1000) {
            // The start size, its frame's corner where the start size centres (the
            // window manager draws a system frame from there).
            EXPECT_EQ(p->client.size(), QSize(1280, 850));
            EXPECT_EQ(p->frame.topLeft(), QPoint((desktop.width() - 1280) / 2, (desktop.height() - 850) / 2));
        }
        // The page bar: all four buttons on the screen, each page opens.
        std::vector<Widget> bar;
        ASSERT_TRUE(wait_until([&] { return (bar = all_of(s.widgets(), "check box", "menu_button")).size() >= 4; },
                               std::chrono::seconds(15)));
        for (const Widget& b : bar) EXPECT_TRUE(desktop.contains(b.rect)) << "a page button off the screen";
        s.desktop.screenshot(QStringLiteral("window_fits_%1_%2").arg(screen, c.system_titlebar ? "system" : "own"));
        EXPECT_EQ(s.run->close_and_wait(), 0);
    }
}

}  // namespace
}  // namespace tarvix::journey
