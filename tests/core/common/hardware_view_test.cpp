/*
 * Checks the functions that turn node readings into what the hardware view shows: figures, padded
 * texts, colours, column widths and the places of dots and drop areas. The tests call them
 * directly with plain values and Qt value types, so no widget is needed. Many run a table of cases
 * through one loop, where EXPECT lets later rows run after a failure and the streamed name or
 * input tells which row failed. The tests share no state, so their order does not matter.
 */
#include "core/common/hardware_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvix::hardware_view {
namespace {

// The expected figure is the mode of the cached readings, not their mean or the latest one: 80,
// 80, 15, 80, 15, 90 gives 80, which occurs three times, while the mean is 60. On a tie the lower
// charge is reported.
TEST(HardwareViewRow, SteadyBatteryIsTheMostFrequentSmallestOnTies) {
    struct Case {
        const char* name;
        std::deque<double> cache;
        double steady;
    };
    const Case cases[] = {
        {"tie goes to the smaller", {40, 40, 40, 60, 60, 60}, 40},
        {"most frequent wins", {80, 80, 15, 80, 15, 90}, 80},
        {"single reading", {55}, 55},
        {"order does not matter", {60, 40, 60, 40}, 40},
    };
    for (const Case& c : cases) EXPECT_EQ(steady_battery(c.cache), c.steady) << c.name;
}

// The widths fit 1 plus the rounded share of 16: 80 % is 12.8, rounded to 13, so 14; 40 % is 6.4,
// so 7. Results stay within 1 to 17. NaN and infinity both give 1, whereas the huge but finite
// 1e300 gives the full 17, so a clamp alone would not satisfy the infinity row.
TEST(HardwareViewRow, BarWidthRoundsHalfToEven) {
    const std::pair<double, int> cases[] = {{0, 1}, {50, 9}, {80, 14}, {100, 17}, {40, 7},
                                            // 3.125 % of 16 is exactly 0.5: to the even 0
                                            {3.125, 1},
                                            // 9.375 % is exactly 1.5: to the even 2
                                            {9.375, 3},
                                            // Engine figures outside 0..100 or no number stay in the frame.
                                            {-5, 1}, {250, 17}, {1e300, 17}, {-1e300, 1}, {std::nan(""), 1},
                                            {std::numeric_limits<double>::infinity(), 1}};
    for (auto [steady, width] : cases) EXPECT_EQ(battery_bar_width(steady), width) << steady;
}

// signal_colour goes by the value alone: 92 is already green, 75.5 is yellow and 75 still red.
// magnet_colour goes by the gap between value and reference: 4 is still green (92 and 88), 4.1 is
// yellow (50 and 45.9) and 10 is red (75 and 65).
TEST(HardwareViewRow, ThresholdColours) {
    struct Case {
        double value;
        double reference;
        const char* signal;
        const char* magnet;
    };
    const Case cases[] = {
        {92, 88, "green", "green"},    {91.9, 45.9, "yellow", "red"}, {75.5, 70, "yellow", "yellow"},
        {75, 65, "red", "red"},        {50, 46, "red", "green"},      {50, 45.9, "red", "yellow"},
        {50, 40, "red", "red"},        {100, 104, "green", "green"},  {0, 0, "red", "green"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signal_colour(c.value), QLatin1String(c.signal)) << c.value;
        EXPECT_EQ(magnet_colour(c.value, c.reference), QLatin1String(c.magnet)) << c.value << " vs " << c.reference;
    }
    // The state changes at exactly 20, which already counts as the higher one.
    EXPECT_EQ(battery_state(19.9), 0);
    EXPECT_EQ(battery_state(20), 1);
}

TEST(HardwareViewRow, NumberTexts) {
    EXPECT_EQ(signal_text(7), "   7%");
    EXPECT_EQ(signal_text(100), " 100%");
    EXPECT_EQ(signal_text(92), "  92%");
    // Halves go to the even neighbour, as in the bar width: 2.5 prints 2 but 3.5 prints 4. Padding
    // keeps the digits right-aligned, four places before the percent sign and three before the
    // unit.
    EXPECT_EQ(signal_text(2.5), "   2%");
    EXPECT_EQ(signal_text(3.5), "   4%");
    EXPECT_EQ(magnet_text(45.6), " 46 uT");
    EXPECT_EQ(magnet_text(123.4), "123 uT");
    EXPECT_EQ(magnet_text(0.5), "  0 uT");
}

// Seven nodes alive take a plain mean with the feet included: 350 / 7 = 50. From eight on, nodes 5
// and 6 are left out, then one lowest and one highest value, and the rest is averaged. Nobody
// alive gives 0 instead of a division by zero.
TEST(HardwareViewRefresh, ReferenceField) {
    struct Case {
        const char* name;
        // alive and magnet are paired by position, not by node id: in the eight-node case with
        // feet, 500 and 900 belong to nodes 5 and 6 because they stand in places 0 and 3. Trimming
        // then leaves 41, 42, 43 and 44, whose mean is 42.5.
        std::vector<int> alive;
        std::vector<double> magnet;
        double reference;
    };
    const Case cases[] = {
        {"nobody alive", {}, {}, 0.0},
        {"seven with both feet: plain mean", {0, 5, 6, 1, 2, 3, 4}, {10, 100, 200, 10, 10, 10, 10}, 50.0},
        // six non-foot values 40 41 42 43 44 99, lowest and highest left out
        {"eight with both feet: four values", {5, 0, 1, 6, 2, 3, 4, 7}, {500, 40, 41, 900, 42, 43, 44, 99}, 42.5},
        {"eight without feet: six values", {0, 1, 2, 3, 4, 7, 8, 9}, {1, 10, 10, 10, 10, 10, 10, 1000}, 10.0},
        {"all fifteen: eleven values",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         {50, 50, 50, 50, 50, 0, 0, 50, 50, 50, 50, 50, 50, 1, 99},
         (50.0 * 11) / 11},
        {"equal values everywhere", {0, 1, 2, 3, 4, 5, 6, 7, 8}, std::vector<double>(9, 47.0), 47.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(reference_field(c.alive, c.magnet), c.reference) << c.name;
}

TEST(HardwareViewDetail, Texts) {
    EXPECT_EQ(percent_text(100), "100.0%");
    EXPECT_EQ(percent_text(3.04), "  3.0%");
    EXPECT_EQ(percent_text(85.26), " 85.3%");
    EXPECT_EQ(percent_text(0), "  0.0%");
    // -200 and -999 print as a dash, -199 still as a number. -999 is also the sig_recv that
    // PanelInfo::offline sets, so an offline node's signal comes out as the dash.
    EXPECT_EQ(dbm_text(-200), "  -  ");
    EXPECT_EQ(dbm_text(-199), "-199dbm");
    EXPECT_EQ(dbm_text(-65), "-65dbm");
    EXPECT_EQ(dbm_text(-999), "  -  ");
    EXPECT_EQ(magnet_ratio_text(45.678, 0.987), "45.68 ratio[0.987]");
    EXPECT_EQ(magnet_ratio_text(123.456, 1.0), "123.46 ratio[1.000]");
    EXPECT_EQ(magnet_ratio_text(0, 1.0), " 0.00 ratio[1.000]");
    // Each value is left-aligned to seven places and joined by one space, which is why the last
    // 0.000 of the zero list ends in two spaces and not three. A longer value such as 1000.500 is
    // not cut. Without the second argument two decimals are used.
    EXPECT_EQ(get_list_str({-9.81, 0.123456, 1000.5}, 3), "-9.810  0.123   1000.500");
    EXPECT_EQ(get_list_str({1.5, -250.25, 12345.678}), "1.50    -250.25 12345.68");
    EXPECT_EQ(get_list_str({0, 0, 0}, 3), "0.000   0.000   0.000  ");
    EXPECT_EQ(get_list_str({}), "");
    EXPECT_EQ(caption_width(120), 105);
    EXPECT_EQ(caption_width(60), 68);
    const PanelInfo off = PanelInfo::offline(4);
    EXPECT_EQ(off.node_id, 4);
    EXPECT_FALSE(off.alive);
    EXPECT_EQ(off.sig_recv, -999);
    EXPECT_EQ(off.magnet_ratio, 1.0);
}

// A column is its text width plus 4 (120 gives 124, 51 gives 55) but keeps a minimum of its own:
// texts of 10 leave the name at 60 and the battery at 55.
TEST(HardwareViewList, ColumnWidths) {
    const ListColumns narrow = list_columns(10, 10, 10, 10);
    EXPECT_EQ(narrow.name, 60);
    EXPECT_EQ(narrow.battery, 55);
    EXPECT_EQ(narrow.total(), 295);
    const ListColumns wide = list_columns(120, 80, 51, 10);
    EXPECT_EQ(wide.name, 124);
    EXPECT_EQ(wide.battery, 84);
    EXPECT_EQ(wide.signal, 55);
    EXPECT_EQ(wide.id, 48);
}

// The figures follow from the scene: 20 come off the height, leaving 580; 580 * 590 / 1400 is
// about 244.4, so the width is 244; half of the remaining 56 is the 28 at the left.
TEST(HardwareViewDiagram, LayoutOfA300By600Scene) {
    const DiagramLayout l = layout_diagram(300, 600, QSize(590, 1400));
    EXPECT_EQ(l.image_height, 580);
    EXPECT_EQ(l.image_width, 244);
    EXPECT_DOUBLE_EQ(l.start_x, 28.0);
    EXPECT_EQ(l.radius, 16);
    // The expected points are written to two decimals, so half a unit of the last place is the
    // tolerance for each coordinate.
    auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 0.005 && std::abs(a.y() - b.y()) < 0.005; };
    struct Case {
        const char* name;
        QPointF got;
        QPointF want;
    };
    // A centre is its corner plus the radius: 136.07 + 16 = 152.07. An area lies 17 from its dot,
    // below it for the waist and outward for the upper legs: 111.25 - 17 = 94.25 on the left,
    // 160.88 + 17 = 177.88 on the right.
    const Case cases[] = {
        {"waist dot", l.dot_corner[0], {136.07, 259.14}},
        {"waist area", l.area_corner.at(0), {136.07, 276.14}},
        {"waist area centre", l.areas[0].centre, {152.07, 292.14}},
        {"left upper leg dot", l.dot_corner[1], {111.25, 342.00}},
        {"left upper leg area", l.area_corner.at(1), {94.25, 342.00}},
        {"right upper leg dot", l.dot_corner[2], {160.88, 342.00}},
        {"right upper leg area", l.area_corner.at(2), {177.88, 342.00}},
        {"left hand dot", l.dot_corner[13], {38.88, 300.57}},
        {"left foot on the shoulder", l.foot_on_shoulder_corner[0], {109.19, 120.36}},
        {"left shoulder centre", l.areas[11].centre, {118.98, 117.71}},
        {"right shoulder centre", l.areas[12].centre, {185.15, 117.71}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(c.got, c.want)) << c.name << ": " << c.got.x() << ", " << c.got.y();

    ASSERT_EQ(l.areas.size(), 13u);
    std::vector<int> targets;
    for (const DropArea& a : l.areas) targets.push_back(a.target);
    // The position in areas is not the target number: entries 11 and 12 are the shoulders, with
    // targets 15 and 16. Dots 11 to 14 get no area, though dot 13 does have a place of its own.
    EXPECT_EQ(targets, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16}));
    EXPECT_EQ(l.area_corner.size(), 13u);
    for (int spare = 11; spare <= 14; ++spare) EXPECT_EQ(l.area_corner.count(spare), 0u);
}

TEST(HardwareViewDiagram, MissingPictureAndNarrowScene) {
    // A default QSize is invalid and offers no proportions, so a fallback has to serve.
    const DiagramLayout missing = layout_diagram(300, 852, QSize());
    EXPECT_EQ(missing.image_width, 364);
    const DiagramLayout narrow = layout_diagram(100, 600, QSize(590, 1400));
    // The picture is still 244 wide, so start_x becomes (100 - 244) / 2 = -72.
    EXPECT_LT(narrow.start_x, 0);  // nothing is clamped
}

TEST(HardwareViewDiagram, SnapAndDropSearch) {
    // The first two areas are 10 apart, so (106, 100) reaches both, 6 from area 0 and 4 from area
    // 1. Expecting 0 there shows that nearness does not decide.
    const std::vector<DropArea> areas{{{100, 100}, 0}, {{110, 100}, 1}, {{300, 300}, 15}};
    const double reach = 22.5;  // exact in binary, so "at reach" is exact
    // Exactly at reach: a move snaps, a drop does not land.
    EXPECT_EQ(snap_area(areas, {300 + 22.5, 300}, reach)->target, 15);
    EXPECT_FALSE(drop_area(areas, {300 + 22.5, 300}, reach, {}).has_value());
    // Two areas within reach: the earlier in list order.
    EXPECT_EQ(snap_area(areas, {106, 100}, reach)->target, 0);
    EXPECT_EQ(drop_area(areas, {106, 100}, reach, {})->target, 0);
    // A taken area is skipped by the drop only; the dot's own entry counts as taken.
    EXPECT_EQ(drop_area(areas, {106, 100}, reach, {{12, 0}})->target, 1);
    // Each pair is a dot and the target it occupies; with 0 and 1 both occupied nothing within
    // reach is left.
    EXPECT_FALSE(drop_area(areas, {106, 100}, reach, {{12, 0}, {13, 1}}).has_value());
    EXPECT_EQ(snap_area(areas, {106, 100}, reach)->target, 0);
    EXPECT_FALSE(snap_area(areas, {500, 500}, reach).has_value());
    EXPECT_TRUE(is_light_theme("light_pink"));
    // Case matters.
    EXPECT_FALSE(is_light_theme("Light"));
    EXPECT_FALSE(is_light_theme("dark_bluegreen"));
}

// Unless full, the console takes the height less 80, at least 180, but no more than the height
// itself: 400 gives 320, 250 gives 180 and not 170, and 150 stays 150. The rows for 260 and 261
// mark where the minimum stops applying.
TEST(HardwareViewOverlay, ConsoleHeight) {
    const std::tuple<int, bool, int> cases[] = {{250, false, 180}, {260, false, 180}, {261, false, 181},
                                                {400, false, 320}, {150, false, 150}, {400, true, 400},
                                                {180, false, 180}};
    for (auto [h, full, want] : cases) EXPECT_EQ(console_height(h, full), want) << h << " " << full;
}

TEST(HardwareViewOverlay, GuideMedia) {
    struct Case {
        QSize guide;
        double ratio;
        int min_width;
        int max_height;
    };
    // The first two rows differ in ratio alone, which moves the minimum width from 374 to 673.
    // Narrowing the guide to 540 with the same video ratio is what brings the maximum height down
    // to 276.
    const Case cases[] = {
        {{740, 540}, picture_ratio, 374, 65555},
        {{740, 540}, video_ratio, 673, 65555},
        {{540, 540}, video_ratio, 489, 276},
        {{0, 0}, picture_ratio, 0, 65555},  // floors of 10: 10 - 11 counts as 0
    };
    for (const Case& c : cases) {
        const GuideMedia m = guide_media(c.guide, c.ratio);
        EXPECT_EQ(m.min_width, c.min_width) << c.guide.width() << "x" << c.guide.height();
        EXPECT_EQ(m.max_height, c.max_height) << c.guide.width() << "x" << c.guide.height();
    }
}

}  // namespace
}  // namespace tarvix::hardware_view
