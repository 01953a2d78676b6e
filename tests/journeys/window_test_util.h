// What the journeys of the real program share beyond starting it: XTEST
// input at a widget, the settings file and the device snapshot read back,
// and the program set up with the receiver's trackers streaming.
#pragma once

#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include "formats/config_value.h"
#include "journeys/a11y_test_util.h"
#include "journeys/journey_test_util.h"
#include "journeys/settings_file.h"

namespace tarvix::journey {

// XTEST input on the desktop's display.
void click_at(const Desktop& desktop, QPoint at);
void press_keys(const Desktop& desktop, const QStringList& keys);

// One entry, "group" "name"; nullptr when absent.
const ConfigValue* setting(const ConfigValue& all, const char* group, const char* name);

// The place of tracker `node` as the interface names it (source texts).
QString place_name(int node);
// The node of a place name; -1 for none.
int node_of_place(const QString& name);

// The simulator's view of one tracker (simctl tracker_state).
struct TrackerTruth {
    bool exists = false, alive = false;
    int r = 0, g = 0, b = 0, power_level = 0, mag_strict = 0;
    long long version = 0;
};
std::optional<TrackerTruth> tracker_truth(const ProgramRun& run, int node);

// The program with its window up and the accessibility reader on it.
struct Session {
    explicit Session(bool compositor = false, const QString& screen = QStringLiteral("1280x1024"))
        : desktop(compositor, screen) {}
    Desktop desktop;
    AccessBus bus{desktop};
    QTemporaryDir tmp;
    QString work = fresh_working_folder(tmp);
    std::optional<ProgramRun> run;
    QHash<QString, QString> env;  // for the program, set before start()

    // Starts the program (Chinese texts) and waits for its window.
    bool start(std::chrono::seconds timeout = std::chrono::seconds(40));
    Widgets widgets(const QRect& region = {}) { return bus.snapshot(run->pid(), region); }
    // The window's left column (body diagram, detail panel, list of trackers):
    // where a walk of the tracker views may stay.
    QRect left_column();
    // Polls the widget tree until `match` finds one; nullopt on timeout.
    std::optional<Widget> wait_for(const std::function<bool(const Widget&)>& match,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // The page bar's buttons, left to right: connect, capture parameters, skeleton, configuration.
    bool open_page(int index);

private:
    QRect left_column_;
};

// The detail panel of the selected tracker, above the list of trackers.
struct DetailPanel {
    int node = -1;       // the place it shows
    bool live = false;   // its Shutdown button enabled
    Widget shutdown;
    QStringList values;  // every value it shows (battery, signal, field …)
};
std::optional<DetailPanel> detail_panel(const Widgets& all);
std::optional<DetailPanel> detail_panel(Session& s);

// Waits until the Status panel shows the receiver connected (its Connect
// button disabled, its Shutdown button enabled).
bool wait_connected(Session& s, std::chrono::seconds timeout = std::chrono::seconds(40));

// The places the list shows live: a coloured reading in their signal column
// (a screenshot of the list, then of its end scrolled into view).
QSet<int> live_places(Session& s);

// Turns the wheel over `anchor` (on the configuration page's hardware
// settings) a few notches at a time until `found` answers the widget it looks
// for in the snapshot, wholly above the page bar; false at the limit.
bool scroll_until_above_page_bar(Session& s, const Widget& anchor,
                                 const std::function<std::optional<Widget>(const Widgets&)>& found,
                                 std::chrono::milliseconds timeout);

// The LED colour row of the configuration page: its three number fields
// (red, green, blue), left to right, and the Update button right of them.
struct LedRow {
    std::vector<Widget> fields;
    Widget update;
};
std::optional<LedRow> led_row(const Widgets& all);

// The widgets of `role` and accessible `name`, in tree order.
std::vector<Widget> all_of(const Widgets& all, const QString& role, const QString& name = {});
// A widget of `role` on the same row as `w` (its vertical centre inside the
// other's height) and right of it; the nearest such one.
std::optional<Widget> right_of(const Widgets& all, const Widget& w, const QString& role);

}  // namespace tarvix::journey
