/*
 * Drives the running program from outside with xdotool and reads it back through accessibility
 * snapshots, simctl replies and screenshots. Session::start has to succeed first, because taking a
 * snapshot dereferences the run it creates. Most helpers then take a fresh snapshot, pick widgets
 * by role, name and position, and click or poll until a condition holds. The tracker views share
 * the column rectangle that Session caches, which limits how much of the widget tree each later
 * snapshot covers.
 */
#include "journeys/window_test_util.h"

#include <QFile>
#include <QColor>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include "formats/pickle.h"

namespace tarvix::journey {

void click_at(const Desktop& desktop, QPoint at) {
    // With --sync xdotool waits until the pointer has moved before it goes on to the click, so the
    // press lands on the target and not at the old position.
    run_tool(desktop.display(), "xdotool",
             {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void press_keys(const Desktop& desktop, const QStringList& keys) {
    run_tool(desktop.display(), "xdotool", QStringList{"key", "--delay", "60"} + keys);
}

// The root must already be a map, as it is not checked here. A group that exists but is not a map
// counts as absent.
const ConfigValue* setting(const ConfigValue& all, const char* group, const char* name) {
    const ConfigValue* g = all.map().find(group);
    if (!g || !g->is_map()) return nullptr;
    return g->map().find(name);
}

namespace {
// The index is the node number, and node_of_place compares whole strings, so both the order and
// the exact text matter. The texts match the interface because Session::start runs it in Chinese.
const char* const kPlaces[15] = {"腰部", "左上腿", "右上腿", "左下腿", "右下腿", "左脚", "右脚", "胸部",
                                  "头部", "左上臂", "右上臂", "左下臂", "右下臂", "左手", "右手"};
}  // namespace

QString place_name(int node) { return node >= 0 && node < 15 ? QString::fromUtf8(kPlaces[node]) : QString(); }

int node_of_place(const QString& name) {
    for (int n = 0; n < 15; ++n)
        if (name == QString::fromUtf8(kPlaces[n])) return n;
    return -1;
}

std::optional<TrackerTruth> tracker_truth(const ProgramRun& run, int node) {
    const Outcome o = run.simctl(QStringLiteral("tracker_state %1").arg(node));
    const QStringList f = o.out.split(' ');
    // The reply must be "ok" and eight values parted by single spaces, nine fields in all. Any
    // other shape gives nullopt, but a field that is not a number reads as 0.
    if (f.size() != 9 || f[0] != "ok") return std::nullopt;
    TrackerTruth t;
    t.exists = f[1] == "1";
    t.alive = f[2] == "1";
    t.r = f[3].toInt();
    t.g = f[4].toInt();
    t.b = f[5].toInt();
    t.power_level = f[6].toInt();
    t.mag_strict = f[7].toInt();
    t.version = f[8].toLongLong();
    return t;
}

bool Session::start(std::chrono::seconds timeout) {
    if (!desktop.ok() || !bus.ok() || work.isEmpty()) return false;
    run.emplace(desktop, work);
    bus.attach(*run);
    // The interface in its source language, whatever the machine's locale.
    run->set_env("LANG", "zh_CN.UTF-8");
    // A non-empty LC_ALL would override LANG, so it is blanked. The test's own env comes after
    // both and can therefore replace either, for instance to choose another language.
    run->set_env("LC_ALL", "");
    for (auto it = env.constBegin(); it != env.constEnd(); ++it) run->set_env(it.key(), it.value());
    if (!run->start()) return false;
    return !run->wait_for_window(timeout).isEmpty();
}

std::optional<Widget> Session::wait_for(const std::function<bool(const Widget&)>& match, std::chrono::milliseconds timeout) {
    std::optional<Widget> found;
    wait_until(
        [&] {
            const Widgets all = widgets();
            // The widget is copied out because the snapshot it points into ends with each poll.
            if (const Widget* w = find_widget(all, match)) found = *w;
            return found.has_value();
        },
        timeout);
    return found;
}

bool Session::open_page(int index) {
    std::vector<Widget> bar;
    wait_until(
        [&] {
            bar = all_of(widgets(), "check box", "menu_button");
            return bar.size() >= 4;
        },
        std::chrono::seconds(15));
    if (bar.size() < 4) return false;
    std::sort(bar.begin(), bar.end(), [](const Widget& a, const Widget& b) { return a.rect.x() < b.rect.x(); });
    // The index is not checked: it must lie between 0 and the number of buttons less one. True
    // means only that the click was sent; the caller has to wait for the page itself.
    click_at(desktop, bar[static_cast<std::size_t>(index)].centre());
    return true;
}

std::optional<DetailPanel> detail_panel(const Widgets& all) {
    const Widget* list = find_widget(all, [](const Widget& w) { return w.role == "list"; });
    if (!list) return std::nullopt;
    const int right = list->rect.right();
    // The list serves as the landmark: what belongs to the panel ends above the list's top and no
    // further right than its right edge.
    const Widget* button = find_widget(all, [&](const Widget& w) {
        return w.role == "push button" && w.name == "round_btn_small" && w.rect.right() <= right && w.rect.bottom() < list->rect.top();
    });
    if (!button) return std::nullopt;
    DetailPanel panel;
    panel.shutdown = *button;
    panel.live = button->enabled;
    for (const Widget& w : all) {
        if (w.role != "label" || w.rect.right() > right || w.rect.bottom() >= list->rect.top()) continue;
        if (w.name.isEmpty() || w.name == "l_bold" || w.name == "hardware_label") continue;
        // A label that equals a place name sets the node, and if several do, the last in tree
        // order wins. Every other remaining label is kept as a value, trimmed.
        if (const int node = node_of_place(w.name); node >= 0) panel.node = node;
        else panel.values << w.name.trimmed();
    }
    return panel;
}

QRect Session::left_column() {
    // Until a list has been found the rectangle stays null, which is also the default region of
    // widgets(), and the next call tries again. Once found it is kept for the session.
    // QRect::right() is the last pixel inside, so a list ending at x = 399 gives a width of 400.
    if (left_column_.isNull()) {
        const Widgets all = widgets();
        if (const Widget* list = find_widget(all, [](const Widget& w) { return w.role == "list"; }))
            left_column_ = QRect(0, 0, list->rect.right() + 1, 4000);
    }
    return left_column_;
}

std::optional<DetailPanel> detail_panel(Session& s) { return detail_panel(s.widgets(s.left_column())); }

namespace {

// Whether the signal cell `cell` of a screenshot shows a coloured reading
// (a live tracker) rather than the grey dash of an offline one.
bool coloured(const QImage& shot, const QRect& cell) {
    int hits = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // Saturation alone would let near-black pixels pass: (20, 10, 10) has a saturation of
            // about 127 but a value of only 20. Six matching pixels are needed, so a few stray
            // ones do not make a row live.
            const QColor c = shot.pixelColor(x, y);
            // A live figure is drawn in a colour of its level (the dark themes'
            // green #69b469 is the least saturated, about 106), a lost one in the
            // row's grey (about 0); anti-aliased edges lie between.
            hits += c.hsvSaturation() > 80 && c.value() > 90;
        }
    return hits >= 6;
}

}  // namespace

bool wait_connected(Session& s, std::chrono::seconds timeout) {
    return wait_until(
        [&] {
            const std::vector<Widget> buttons = all_of(s.widgets(), "push button", "round_btn");
            return buttons.size() >= 2 && !buttons[0].enabled && buttons[1].enabled;
        },
        timeout);
}

// Works in two passes, since a short list cannot show all 15 rows at once. The first numbers the
// rows from the top and the second from the end; rows seen in both merge in the set. The list must
// be at its top when this is called.
QSet<int> live_places(Session& s) {
    QSet<int> live;
    // The pointer off the list while it is pictured: the row under it draws
    // its hover frame in the accent colour, which reads as a live reading.
    const auto pointer_away = [&] { run_tool(s.desktop.display(), "xdotool", {"mousemove", "--sync", "1", "1"}); };
    pointer_away();
    // The list's header: name, id, battery, signal, magnetic field.
    const auto look = [&](bool from_end) {
        const Widgets all = s.widgets(s.left_column());
        const Widget* list = find_widget(all, [](const Widget& w) { return w.role == "list"; });
        if (!list) return std::vector<Widget>();
        std::vector<Widget> header;
        for (const Widget& w : all)
            if (w.role == "label" && w.name == "hardware_label" && w.rect.bottom() < list->rect.top()) header.push_back(w);
        std::sort(header.begin(), header.end(), [](const Widget& a, const Widget& b) { return a.rect.x() < b.rect.x(); });
        // Rows cut off by the list's edge are left out, as their signal cell could not be read
        // whole.
        std::vector<Widget> rows;
        for (const Widget& r : all_of(all, "list item"))
            if (r.rect.top() >= list->rect.top() && r.rect.bottom() <= list->rect.bottom()) rows.push_back(r);
        if (header.size() < 4 || rows.empty()) return rows;
        // Journeys run side by side: each keeps a shot of its own.
        const QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The test's name comes from GoogleTest's current test, so this has to run inside a test
        // body.
        const QImage shot(s.desktop.screenshot("live_places_" + test));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // With nine rows in view, the first pass gives them nodes 0 to 8. After scrolling to
            // the end, k = 0 gives 15 - 9 = 6 and k = 8 gives 14.
            const int node = from_end ? 15 - static_cast<int>(rows.size() - k) : static_cast<int>(k);
            const QRect cell(header[3].rect.left(), rows[k].rect.top() + 2, header[3].rect.width(), rows[k].rect.height() - 4);
            if (coloured(shot, cell)) live.insert(node);
        }
        return rows;
    };
    const std::vector<Widget> rows = look(false);
    // With no rows there is nothing to scroll, and with all 15 in view the first pass has already
    // covered them.
    if (rows.empty() || rows.size() >= 15) return live;
    // Which of the list's items is the first in view: the list has scrolled
    // once it changes (a wheel turn is taken when the program gets to it).
    const auto first_in_view = [&] {
        const Widgets all = s.widgets(s.left_column());
        const Widget* list = find_widget(all, [](const Widget& w) { return w.role == "list"; });
        if (!list) return -1;
        const std::vector<Widget> items = all_of(all, "list item");
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].rect.top() >= list->rect.top() && items[k].rect.bottom() <= list->rect.bottom()) return static_cast<int>(k);
        return -1;
    };
    // Taken before the wheel turns, since both waits below compare against it.
    const int top = first_in_view();
    // The last rows: the list scrolled to its end, and back.
    const QString x = QString::number(rows.front().centre().x()), y = QString::number(rows.front().centre().y());
    // Button 5 is the wheel turning down and button 4 turning up. The pointer must be over a row
    // for the list to receive the turns, so it is moved away again before the picture.
    run_tool(s.desktop.display(), "xdotool", {"mousemove", "--sync", x, y, "click", "--repeat", "10", "5"});
    pointer_away();
    wait_until([&] { return first_in_view() > top; }, std::chrono::seconds(2));
    look(true);
    run_tool(s.desktop.display(), "xdotool", {"mousemove", "--sync", x, y, "click", "--repeat", "10", "4"});
    pointer_away();
    // Waits for the list to be back where it began, because a later call again counts its first
    // visible row as node 0.
    wait_until([&] { return first_in_view() == top; }, std::chrono::seconds(2));
    return live;
}

std::vector<Widget> all_of(const Widgets& all, const QString& role, const QString& name) {
    std::vector<Widget> out;
    // A null name matches every widget of the role.
    for (const Widget& w : all)
        if (w.role == role && (name.isNull() || w.name == name)) out.push_back(w);
    return out;
}

std::optional<Widget> right_of(const Widgets& all, const Widget& w, const QString& role) {
    std::optional<Widget> best;
    for (const Widget& o : all) {
        if (o.role != role || o.rect.left() < w.rect.right()) continue;
        const int cy = o.rect.center().y();
        if (cy < w.rect.top() || cy > w.rect.bottom()) continue;
        // The strict comparison keeps the earlier widget in tree order when two start at the same
        // x.
        if (!best || o.rect.left() < best->rect.left()) best = o;
    }
    return best;
}

bool scroll_until_above_page_bar(Session& s, const Widget& anchor,
                                 const std::function<std::optional<Widget>(const Widgets&)>& found,
                                 std::chrono::milliseconds timeout) {
    return wait_until(
        [&] {
            // The wheel turns before each look, so the page moves three notches even if the widget
            // was already in view.
            run_tool(s.desktop.display(), "xdotool",
                     {"mousemove", "--sync", QString::number(anchor.centre().x()), QString::number(anchor.centre().y()),
                      "click", "--repeat", "3", "5"});
            const Widgets all = s.widgets();
            const auto bar = all_of(all, "check box", "menu_button");
            const auto w = found(all);
            return w && !bar.empty() && w->rect.bottom() < bar.front().rect.top();
        },
        timeout);
}

// Tries each text field as the start of a row and gathers those whose vertical centres lie within
// two pixels of its own: centres at 300, 301 and 302 form one row when measured from 300. Only a
// group of exactly three with a push button to its right counts, and the first such group is
// returned.
std::optional<LedRow> led_row(const Widgets& all) {
    const std::vector<Widget> texts = all_of(all, "text");
    for (const Widget& first : texts) {
        LedRow row;
        for (const Widget& t : texts)
            if (std::abs(t.rect.center().y() - first.rect.center().y()) <= 2) row.fields.push_back(t);
        if (row.fields.size() != 3) continue;
        std::sort(row.fields.begin(), row.fields.end(), [](const Widget& a, const Widget& b) { return a.rect.x() < b.rect.x(); });
        const auto button = right_of(all, row.fields.back(), "push button");
        if (!button) continue;
        row.update = *button;
        return row;
    }
    return std::nullopt;
}

}  // namespace tarvix::journey
