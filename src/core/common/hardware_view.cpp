/*
 * Turns device readings into the texts, colours and sizes a panel shows, and lays out the body
 * diagram with its drop areas. The functions work from their arguments and constant tables and
 * keep no other state. layout_diagram scales the fixed points of slot_places to the widget and
 * lists the drop areas; snap_area and drop_area then search such a list in order, so its order
 * decides between overlapping areas.
 */
#include "core/common/hardware_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/my_logger.h"
#include "formats/finite_int.h"

namespace tarvix::hardware_view {

namespace {
QString text_of(const std::string& s) { return QString::fromStdString(s); }

bool is_foot(int slot) { return slot == 5 || slot == 6; }
}  // namespace

// Returns the most frequent reading, and the lowest of those on a tie: {80, 79, 80, 79} gives 79.
// The cache must not be empty, because front() is read before anything else.
double steady_battery(const std::deque<double>& cache) {
    double best = cache.front();
    std::size_t best_count = 0;
    for (double candidate : cache) {
        const auto count = static_cast<std::size_t>(std::count(cache.begin(), cache.end(), candidate));
        if (count > best_count || (count == best_count && candidate < best)) {
            best = candidate;
            best_count = count;
        }
    }
    return best;
}

// The width runs from 1 to 17: a steady 50 gives 50 / 100 * 16 = 8, and so 9.
int battery_bar_width(double steady) {
    // nearbyint rounds an exact half to the even neighbour, as the bar always
    // has. An engine figure that is no number shows an empty bar, and the bar
    // never leaves its frame.
    return 1 + std::clamp(truncated_int(std::nearbyint(steady / 100.0 * 16.0)).value_or(0), 0, 16);
}

int battery_state(double reading) { return reading < 20 ? 0 : 1; }

// The limits differ in kind: 92 itself is green, but 75 itself is red. A quality that is not a
// number fails both tests and is red.
QString signal_colour(double quality) {
    if (quality >= 92) return QStringLiteral("green");
    if (quality > 75) return QStringLiteral("yellow");
    return QStringLiteral("red");
}

// Only the distance from the reference counts, not its direction. A difference of exactly 4 is
// green and one of exactly 10 is red.
QString magnet_colour(double field, double reference) {
    const double diff = std::abs(field - reference);
    if (diff <= 4) return QStringLiteral("green");
    if (diff < 10) return QStringLiteral("yellow");
    return QStringLiteral("red");
}

QString live_dot_colour(bool light_theme) {
    return light_theme ? QStringLiteral("#007e13") : QStringLiteral("rgb(0,255,38)");
}

QString readable_level_colour(const QString& level, bool light_theme) {
    // The named colours themselves fall below 3:1: green and red on the dark
    // panels, yellow and red on the light ones. Each shade is the nearest to
    // its name that reads on every panel of its themes.
    struct Shades {
        const char* level;
        const char* dark;
        const char* light;
    };
    static constexpr Shades shades[] = {
        {"green", "#69b469", "#007d00"}, {"yellow", "#ffff00", "#707000"}, {"red", "#ff7a7a", "#db0000"}};
    for (const Shades& s : shades)
        if (level == QLatin1String(s.level)) return QString::fromLatin1(light_theme ? s.light : s.dark);
    // A level outside the table comes back unchanged, so other colours pass through.
    return level;
}

QString readable_console_colour(const QString& colour, bool light_theme) {
    // On the light console's #fcfcfc, with a little room above 4.5:1.
    struct Shade {
        const char* colour;
        const char* light;
    };
    static constexpr Shade shades[] = {{console_colour::success, "#148514"},
                                       {console_colour::warning, "#777700"},
                                       {console_colour::error, "#e00079"},
                                       {console_colour::exception, "#e80000"}};
    // The table holds light shades only; a dark console shows the colour as given.
    if (!light_theme) return colour;
    for (const Shade& s : shades)
        if (colour == QLatin1String(s.colour)) return QString::fromLatin1(s.light);
    return colour;
}

// Padding to four places keeps the length steady: 5 and 100 both give five characters with the
// percent sign.
QString signal_text(double quality) { return text_of(fmt::format("{:4.0f}%", quality)); }

QString magnet_text(double field) { return text_of(fmt::format("{:3.0f} uT", field)); }

double reference_field(const std::vector<int>& alive_nodes, const std::vector<double>& magnet) {
    // Readings are matched to nodes by index; the shorter list sets the count, so neither is read
    // past its end.
    const std::size_t n = std::min(alive_nodes.size(), magnet.size());
    if (n == 0) return 0.0;
    // With fewer than eight nodes the plain mean is taken, feet included, as leaving readings out
    // would rest the result on very few.
    if (n < 8) {
        double total = 0.0;
        for (std::size_t i = 0; i < n; ++i) total += magnet[i];
        return total / static_cast<double>(n);
    }
    // The feet stand near the floor, whose iron disturbs them most: leave
    // them out, and one lowest and one highest of the rest.
    double total = 0.0;
    double min_v = 1e10;
    double max_v = -1e10;
    // The 2 stands for the lowest and highest reading, and each foot takes off one more. Eight
    // distinct nodes with both feet leave 8 - 2 - 2 = 4 readings, so the divisor stays above zero.
    auto total_len = static_cast<double>(n) - 2;
    for (std::size_t i = 0; i < n; ++i) {
        if (is_foot(alive_nodes[i])) {
            total_len -= 1;
            continue;
        }
        total += magnet[i];
        min_v = std::min(min_v, magnet[i]);
        max_v = std::max(max_v, magnet[i]);
    }
    return (total - min_v - max_v) / total_len;
}

PanelInfo PanelInfo::offline(int node_id) {
    PanelInfo info;
    info.node_id = node_id;
    return info;
}

QString percent_text(double value) { return text_of(fmt::format("{:5.1f}%", value)); }

// Values of -200 and below show a dash instead of a figure.
QString dbm_text(int value) { return value > -200 ? text_of(fmt::format("{}dbm", value)) : QStringLiteral("  -  "); }

QString magnet_ratio_text(double magnet, double ratio) {
    return text_of(fmt::format("{:5.2f} ratio[{:5.3f}]", magnet, ratio));
}

QString get_list_str(const std::vector<double>& v, int decimals) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out += ' ';
        // Each number is left-aligned in seven places, so columns line up until a number needs
        // more.
        out += fmt::format("{:<7.{}f}", v[i], decimals);
    }
    return text_of(out);
}

// A widest text of 90 gives 98; one of 120 is held at 105.
int caption_width(int widest_text) { return std::min(widest_text + 8, 105); }

// Each column is its text plus 4, but no narrower than its minimum: a battery heading of 40 gives
// 55, one of 70 gives 74.
ListColumns list_columns(int widest_name, int battery_heading, int signal_heading, int magnet_heading) {
    ListColumns c;
    c.name = std::max(widest_name + 4, 60);
    c.battery = std::max(battery_heading + 4, 55);
    c.signal = std::max(signal_heading + 4, 55);
    c.magnet = std::max(magnet_heading + 4, 55);
    return c;
}

const std::array<SlotPlace, slot_count>& slot_places() {
    using enum DropSide;
    // The index is the slot number, so the order must stay. Points are in picture units, which
    // layout_diagram scales. Slots with `none` get no drop area; they are the ones is_spare_dot
    // names, so change both together.
    static const std::array<SlotPlace, slot_count> places{{
        {{300, 640}, false, below},   // 0 waist
        {{240, 840}, false, left},    // 1 left upper leg
        {{360, 840}, false, right},   // 2 right upper leg
        {{243, 1120}, false, left},   // 3 left lower leg
        {{357, 1120}, false, right},  // 4 right lower leg
        {{255, 1320}, false, left},   // 5 left foot
        {{345, 1320}, false, right},  // 6 right foot
        {{300, 380}, false, below},   // 7 chest
        {{300, 80}, false, below},    // 8 head
        {{125, 440}, false, left},    // 9 left upper arm
        {{475, 440}, false, right},   // 10 right upper arm
        {{85, 640}, true, none},      // 11 left lower arm
        {{515, 640}, true, none},     // 12 right lower arm
        {{65, 740}, true, none},      // 13 left hand
        {{535, 740}, true, none},     // 14 right hand
    }};
    return places;
}

bool is_spare_dot(int slot) { return slot >= 11 && slot <= 14; }

bool is_light_theme(const QString& theme) { return theme.startsWith(QLatin1String("light")); }

DiagramLayout layout_diagram(int width, int height, QSize picture) {
    DiagramLayout l;
    // The 20 leaves 10 above the picture, which is start_y, and 10 below.
    l.image_height = height - 20;
    // A picture that failed to load leaves a box of the figure's usual proportion.
    const double ratio_w = picture.width() > 0 ? picture.width() : 364.0;
    const double ratio_h = picture.width() > 0 ? picture.height() : 832.0;
    l.image_width = static_cast<int>(ratio_w * (l.image_height / ratio_h));
    l.start_x = (width - l.image_width) / 2.0;
    l.start_y = 10;
    // The dots grow with the picture but never shrink below 8: an image width of 364 gives 12 + 8
    // = 20.
    l.radius = static_cast<int>(0.035 * l.image_width) + 8;
    const double r = l.radius;
    // Scales a picture point to the widget, then takes off the radius, giving the top-left corner
    // of a dot centred on that point.
    auto corner = [&](QPointF on_picture) {
        return QPointF(on_picture.x() / picture_width * l.image_width + l.start_x - r,
                       on_picture.y() / picture_height * l.image_height + l.start_y - r);
    };
    // How far a slot's drop area is moved from its dot: 22 for a radius of 20.
    const int d = static_cast<int>(1.1 * r);
    for (int i = 0; i < slot_count; ++i) {
        const SlotPlace& place = slot_places()[static_cast<std::size_t>(i)];
        const QPointF c = corner(place.point);
        l.dot_corner[static_cast<std::size_t>(i)] = c;
        QPointF area = c;
        switch (place.drop) {
        // This continue ends the loop's turn, not just the switch: the dot keeps its corner, but
        // no area is added.
        case DropSide::none: continue;
        case DropSide::left: area.rx() -= d; break;
        case DropSide::right: area.rx() += d; break;
        case DropSide::below: area.ry() += d; break;
        }
        // The list holds centres, for measuring distances, while area_corner holds the corner;
        // adding the radius turns one into the other.
        l.areas.push_back({area + QPointF(r, r), i});
        l.area_corner[i] = area;
    }
    // The shoulders come after the slots, so a slot's area wins where both are within reach.
    for (std::size_t k = 0; k < 2; ++k) {
        const QPointF c = corner(shoulder_points[k]);
        l.shoulder_corner[k] = c;
        const int target = left_shoulder + static_cast<int>(k);
        l.areas.push_back({c + QPointF(r, r), target});
        l.area_corner[target] = c;
        l.foot_on_shoulder_corner[k] = corner(foot_on_shoulder_points[k]);
    }
    return l;
}

// Takes the first area within reach, not the nearest. The distance is |dx| + |dy|: with a reach of
// 20, an offset of (12, 8) still snaps.
std::optional<DropArea> snap_area(const std::vector<DropArea>& areas, QPointF p, double reach) {
    for (const DropArea& a : areas)
        if ((p - a.centre).manhattanLength() <= reach) return a;
    return std::nullopt;
}

std::optional<DropArea> drop_area(const std::vector<DropArea>& areas, QPointF p, double reach,
                                  const std::map<int, int>& replace_config) {
    for (const DropArea& a : areas) {
        // Here the limit itself is outside, unlike in snap_area.
        if (!((p - a.centre).manhattanLength() < reach)) continue;
        const bool taken = std::any_of(replace_config.begin(), replace_config.end(),
                                       [&](const auto& entry) { return entry.second == a.target; });
        // A target already assigned in replace_config is passed over, and the search goes on to
        // later areas within reach.
        if (taken) continue;
        return a;
    }
    return std::nullopt;
}

int console_height(int panel_height, bool full_height) {
    if (full_height) return panel_height;
    // A panel of 400 gives 320 and one of 200 gives 180; the outer min keeps a panel of 150 at
    // 150.
    return std::min(std::max(panel_height - 80, 180), panel_height);
}

GuideMedia guide_media(QSize guide, double ratio) {
    const int w = std::max(guide.width() - 40, 10);
    const int h = std::max(guide.height() - 155, 10);
    // `ratio` is height over width and must not be zero; wf is the width the media would have at
    // full height h. A guide of 440 by 755 has w = 400 and h = 600: ratio 2 gives wf = 300, so
    // height is the limit and min_width is 289. Ratio 1 gives wf = 600, so width is the limit,
    // with min_width 389 and max_height 395.
    const int wf = static_cast<int>(h / ratio);
    GuideMedia m;
    m.min_width = std::max(std::min(wf, w) - 11, 0);
    m.max_height = wf > w ? static_cast<int>(w * ratio) - 5 : 65555;
    return m;
}

}  // namespace tarvix::hardware_view
