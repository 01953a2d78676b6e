// What the hardware panel shows, computed without widgets: the texts and
// colours of a tracker row and of the node detail panel, the steadied battery
// bar, the magnetic reference of one refresh pass, the body diagram's layout
// with its drop areas, and the geometry of the overlays of the view panel.
//
// Plain functions and value types; any thread.
#pragma once

#include <QMetaType>
#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace tarvix::hardware_view {

inline constexpr int slot_count = 15;

// ---- tracker rows -----------------------------------------------------------

// Readings a row keeps to steady its battery bar.
inline constexpr std::size_t battery_cache_size = 15;
// The bar moves only once the cache holds more than this many readings.
inline constexpr std::size_t battery_cache_warm_up = 5;

// The most frequent reading of the cache; among equally frequent readings the
// smallest. The cache must not be empty.
double steady_battery(const std::deque<double>& cache);
// 1 + (steady / 100 * 16) rounded half to even: 1 at 0 %, 17 at 100 %;
// held within 1..17, and 1 for a figure that is no number.
int battery_bar_width(double steady);
// 0 (low) below 20 %, else 1 (normal).
int battery_state(double reading);

// "green" at 92 % and above, "yellow" above 75 %, else "red".
QString signal_colour(double quality);
// By the distance from the pass's reference: "green" up to 4 uT, "yellow"
// below 10, else "red".
QString magnet_colour(double field, double reference);
// The shade a level colour of the two above is drawn in, readable (4.5:1 or
// more) on the list's panels of the dark themes or of the light themes.
QString readable_level_colour(const QString& level, bool light_theme);
// The shade a console line's level colour (console_colour in my_logger.h) is
// shown in: the named colour itself on the dark themes; on the light themes'
// near-white console, where yellow reads at 1.05:1, the nearest shade of it
// (its hue and saturation, darker) that reads at 4.5:1. Any other colour is
// returned as it is.
QString readable_console_colour(const QString& colour, bool light_theme);
// The detail panel's dot for a reporting tracker: "rgb(0,255,38)" on the dark
// themes; on the light themes' cards that green cannot be told from the
// card, so the nearest green that reads there.
QString live_dot_colour(bool light_theme);
// "  7%", " 100%": the quality rounded half to even in at least 4 characters.
QString signal_text(double quality);
// " 46 uT": the field strength rounded half to even in at least 3 characters.
QString magnet_text(double field);

// The reference field strength of one pass over the alive trackers' values
// (`magnet` parallel to `alive_nodes`): with 8 or more alive, the mean of the
// non-foot values without one lowest and one highest; else the plain mean of
// all. Empty input gives 0.
double reference_field(const std::vector<int>& alive_nodes, const std::vector<double>& magnet);

// ---- node detail panel ------------------------------------------------------

// The detail record of the selected slot, in the order of the detail panel's
// update_value.
struct PanelInfo {
    int node_id = -1;
    bool alive = false;
    double battery = 0;
    double signal = 0;
    int sig_recv = -999;
    int sig_usb = -999;
    double magnet = 0.0;
    double magnet_ratio = 1.0;
    std::array<double, 3> acc{0.0, 0.0, 0.0};
    std::array<double, 3> gyro{0.0, 0.0, 0.0};

    // The record of a slot that is not reporting.
    static PanelInfo offline(int node_id);
    friend bool operator==(const PanelInfo&, const PanelInfo&) = default;
};

// " 85.3%": one decimal in at least 5 characters, then "%".
QString percent_text(double value);
// "-65dbm" above -200, else "  -  ".
QString dbm_text(int value);
// "45.68 ratio[0.987]".
QString magnet_ratio_text(double magnet, double ratio);
// Each value with `decimals` decimals, padded on the right to 7 characters,
// joined by single blanks.
QString get_list_str(const std::vector<double>& v, int decimals = 2);
// The shared width of the detail panel's captions: widest + 8, at most 105.
int caption_width(int widest_text);

// One refresh pass for the panel: the alive slots and their readings (the
// k-th value belongs to the k-th alive slot), and the detail record while a
// slot is selected. Built by the refresh loop, handed over whole.
struct TrackerRefresh {
    std::vector<int> alive_nodes;
    std::vector<double> sig_quality;
    std::vector<double> battery;
    std::vector<double> magnet;
    std::optional<PanelInfo> panel_info;
};

// ---- tracker list columns ---------------------------------------------------

struct ListColumns {
    int name = 0;
    int id = 48;
    int battery = 0;
    int signal = 0;
    int magnet = 0;

    int total() const { return name + id + battery + signal + magnet + 12 + 10; }
};

// Column widths from the measured text widths: the widest row name or the
// Name heading, and the three headings.
ListColumns list_columns(int widest_name, int battery_heading, int signal_heading, int magnet_heading);

// ---- body diagram -----------------------------------------------------------

inline constexpr double picture_width = 590;
inline constexpr double picture_height = 1400;
inline constexpr int left_shoulder = 15;
inline constexpr int right_shoulder = 16;

enum class DropSide { none, left, right, below };

struct SlotPlace {
    QPointF point;  // on the 590 x 1400 picture
    bool draggable;
    DropSide drop;
};

// The 15 tracker places, index = slot.
const std::array<SlotPlace, slot_count>& slot_places();
// The shoulder drop spots (targets 15, 16) and the places of the foot dots
// while the feet are worn on the shoulders, on the picture.
inline constexpr std::array<QPointF, 2> shoulder_points{QPointF(220, 260), QPointF(380, 260)};
inline constexpr std::array<QPointF, 2> foot_on_shoulder_points{QPointF(235, 305), QPointF(365, 305)};

// The spare trackers whose dots can be dragged: 11 to 14.
bool is_spare_dot(int slot);
// A theme is light when its name begins with "light" (case-sensitive).
bool is_light_theme(const QString& theme);

struct DropArea {
    QPointF centre;  // scene coordinates
    int target;      // 0..10, 15, 16
};

// The diagram laid out for a scene of width x height. Every point is the
// top-left corner of a dot-sized square (side 2 * radius), except the
// areas' centres.
struct DiagramLayout {
    int image_width = 0;
    double image_height = 0;
    double start_x = 0;
    double start_y = 10;
    int radius = 0;  // tracker_radius
    std::array<QPointF, slot_count> dot_corner;
    std::array<QPointF, 2> shoulder_corner;
    std::array<QPointF, 2> foot_on_shoulder_corner;
    std::vector<DropArea> areas;        // targets 0..10, then 15, 16
    std::map<int, QPointF> area_corner;  // target -> corner
};

// `picture` is the loaded white-line picture's size; an empty size (the
// picture did not load) lays out on a 364 : 832 box.
DiagramLayout layout_diagram(int width, int height, QSize picture);

// The first area in list order within `reach` (Manhattan, bound included) of
// `p`: where a dragged dot snaps.
std::optional<DropArea> snap_area(const std::vector<DropArea>& areas, QPointF p, double reach);
// The first area strictly within `reach` of `p` whose target nobody holds in
// `replace_config` (dot -> target): where a dot is dropped.
std::optional<DropArea> drop_area(const std::vector<DropArea>& areas, QPointF p, double reach,
                                  const std::map<int, int>& replace_config);

// ---- view panel overlays ----------------------------------------------------

// Height of the log console over a panel H high: H with full_height, else
// H - 80 but at least 180 and at most H (a strip stays free at the bottom).
int console_height(int panel_height, bool full_height);

struct GuideMedia {
    int min_width = 0;
    int max_height = 0;
};
inline constexpr double picture_ratio = 1.0;
inline constexpr double video_ratio = 0.5625;
// The picture area of a calibration guide whose size is `guide` (its parent
// less 30 on each side), for the height-to-width `ratio` of what it shows.
GuideMedia guide_media(QSize guide, double ratio);

}  // namespace tarvix::hardware_view

Q_DECLARE_METATYPE(tarvix::hardware_view::TrackerRefresh)
