/*
 * Feeds readings to a single tracker row and checks its texts, colours, battery bar and on/off
 * state. The row treats its inputs differently: signal and field are shown when they change, while
 * the bar follows the commonest value in a cache of recent battery readings. Feeding a row also
 * switches it on, and switching it off clears what it remembers, so the order and number of feeds
 * in a test matter.
 */
#include "ui/views/hardware_panel/my_list_item_widget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

#include "core/common/hardware_view.h"
#include "ui/common/theme.h"

namespace tarvix::ui {
namespace {

// A row switched on by a first pass, as the panel does it.
struct Row {
    MyListItemWidget w{QString::fromUtf8("左手"), 13};
    // Goes through the direct path, which switches the row on and fills the battery cache. The row
    // is off until the first call.
    void feed(double signal, double battery, double magnet, double ref = 0) { w.update_info_sync(signal, battery, magnet, ref); }
};

TEST(TrackerRow, NewRowIsOffWithPlaceholders) {
    Row r;
    EXPECT_FALSE(r.w.isEnabled());
    EXPECT_FALSE(r.w.enabled());
    EXPECT_EQ(r.w.name->text(), QString::fromUtf8("左手"));  // no translation installed
    EXPECT_EQ(r.w.id->text(), "13");
    EXPECT_EQ(r.w.battery_bar->width(), 17);
    EXPECT_EQ(r.w.signal->text(), "  -  ");
    EXPECT_EQ(r.w.magnet->text(), "   -  ");
    EXPECT_EQ(r.w.container_panel->objectName(), "hfr_cp_13");
    EXPECT_EQ(r.w.name->accessibleName(), "hardware_label");
    EXPECT_EQ(r.w.battery_outline->accessibleName(), "battery_icon_outline");
    EXPECT_EQ(r.w.battery_bar->accessibleName(), "battery_icon");
}

TEST(TrackerRow, BatteryBarMovesFromTheSixthReadingOnTheSteadyValue) {
    Row r;
    const double readings[] = {40, 40, 40, 60, 60};
    for (double b : readings) r.feed(95, b, 45);
    EXPECT_EQ(r.w.battery_bar->width(), 17) << "five readings leave the bar alone";
    r.feed(95, 60, 45);
    // The cache holds three 40s and three 60s, and the tie goes to 40. The full bar is 17 wide, 40
    // % of it is 6.8, and the bar shows 7; had 60 won, it would be about 10.
    EXPECT_EQ(r.w.battery_bar->width(), 7) << "tie of 40 and 60: the smaller steadies the bar";
    EXPECT_TRUE(r.w.isEnabled());
}

TEST(TrackerRow, LowBatteryFollowsTheLatestReadingWhileTheBarFollowsTheSteadyValue) {
    Row r;
    for (int i = 0; i < 6; ++i) r.feed(95, 80, 45);
    EXPECT_EQ(r.w.battery_bar->width(), 14);
    EXPECT_TRUE(r.w.battery_bar->styleSheet().isEmpty());
    // The cache now holds six 80s and one 15, so the steady value is still 80 while the warning
    // colour reacts to the 15 at once.
    r.feed(95, 15, 45);
    EXPECT_EQ(r.w.battery_outline->styleSheet(), "border: 1px solid #6D0A0A;");
    EXPECT_EQ(r.w.battery_bar->styleSheet(), "background: #6D0A0A;");
    EXPECT_EQ(r.w.battery_bar->width(), 14) << "the bar still shows 80 %";
    // 20 already counts as enough, so the styles are taken off again at this very value.
    r.feed(95, 20, 45);
    EXPECT_TRUE(r.w.battery_outline->styleSheet().isEmpty());
    EXPECT_TRUE(r.w.battery_bar->styleSheet().isEmpty());
}

TEST(TrackerRow, BatteryAfterTheCacheIsWarmMovesOnlyOnAChangedReading) {
    Row r;
    for (int i = 0; i < 10; ++i) r.feed(95, 100, 45);
    EXPECT_EQ(r.w.battery_bar->width(), 17);
    // A new level is applied once, when it arrives; the steady value is then
    // still 100, and the constant reading does not reach the display again.
    for (int i = 0; i < 15; ++i) r.feed(95, 50, 45);
    EXPECT_EQ(r.w.battery_bar->width(), 17);
    // Twenty-five readings went in and fifteen are kept; the ten 100s have dropped out.
    EXPECT_EQ(r.w.battery_cache().size(), 15u);
    // Any change triggers a redraw. The cache has fourteen 50s and this 51, so the bar is drawn
    // for 50: half of 17 is 8.5, shown as 9.
    r.feed(95, 51, 45);
    EXPECT_EQ(r.w.battery_bar->width(), 9) << "cache all 50s but the new 51: steady 50";
}

// The levels' named colours in the shade that reads on the row's theme: the
// dark shades under a dark theme's captions, the light ones otherwise.
TEST(TrackerRow, SignalAndFieldColoursAndTexts) {
    struct Case {
        double signal;
        const char* signal_level;
        const char* signal_text;
        double field;
        double ref;
        const char* field_level;
    };
    // Colours come from the unrounded values. 91.9 prints as 92% yet is yellow, while 92 is green;
    // 75.5 is still yellow and 75 is red. For the field the distance from the reference counts: 4
    // is green, 5.1 yellow, 10 red.
    const Case cases[] = {
        {92, "green", "  92%", 50, 46, "green"},
        {91.9, "yellow", "  92%", 51, 45.9, "yellow"},
        {75.5, "yellow", "  76%", 60, 50, "red"},
        {75, "red", "  75%", 50, 50, "green"},
    };
    const auto style = [](const char* level, bool light) {
        return QStringLiteral("color:") + hardware_view::readable_level_colour(QString::fromLatin1(level), light) + ';';
    };
    for (const bool dark : {false, true}) {
        for (const Case& c : cases) {
            Row r;
            // The sheet has to be in place before the feed, since the shade is chosen to suit the
            // row's theme.
            if (dark) r.w.setStyleSheet(theme::read_text(QString::fromLatin1(theme::base_sheet_path)));
            r.feed(c.signal, 90, c.field, c.ref);
            EXPECT_EQ(r.w.signal->styleSheet(), style(c.signal_level, !dark)) << c.signal << (dark ? " dark" : "");
            EXPECT_EQ(r.w.signal->text(), c.signal_text) << c.signal;
            EXPECT_EQ(r.w.magnet->styleSheet(), style(c.field_level, !dark)) << c.field << " vs " << c.ref;
        }
    }
    Row r;
    r.feed(95, 90, 45.6, 46);
    EXPECT_EQ(r.w.magnet->text(), " 46 uT");
    // Against 30 the distance would be 15.6 and the colour red. It stays green because the field
    // value itself did not change.
    r.feed(95, 90, 45.6, 30);
    EXPECT_EQ(r.w.magnet->styleSheet(), style("green", true)) << "a new reference alone does not recolour";
}

// A theme switch recolours the figures in the new theme's shades, though a
// steady reading is not sent again (the signal's light green stayed on the
// light themes' white list).
TEST(TrackerRow, AThemeSwitchRecoloursTheSteadyFigures) {
    const QString base = theme::read_text(QString::fromLatin1(theme::base_sheet_path));
    const auto sheet = [&](const char* name) {
        const QString theme_name = QString::fromLatin1(name);
        return theme::themed_sheet(base, theme::extract_background_colors(theme::read_text(theme::table_path(theme_name))),
                                   theme_name);
    };
    const auto style = [](const char* level, bool light) {
        return QStringLiteral("color:") + hardware_view::readable_level_colour(QString::fromLatin1(level), light) + ';';
    };
    QWidget root;
    root.setStyleSheet(sheet("dark"));
    auto* row = new MyListItemWidget(QString::fromUtf8("左手"), 13, &root);
    // The only feed in this test: signal 97 is green, and field 60 is 14 away from 46, so red.
    // Every later colour change has to come from the theme switch alone.
    row->update_info_sync(97, 90, 60, 46);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(row->signal->styleSheet(), style("green", false));
    ASSERT_EQ(row->magnet->styleSheet(), style("red", false));
    // The order covers dark to light, light to dark and back again, ending on the theme it began
    // with.
    for (const char* name : {"light", "dark_bluegreen", "light_pink", "dark"}) {
        root.setStyleSheet(sheet(name));
        // Delivers what the style change has queued, so that the row has recoloured itself before
        // it is checked.
        QCoreApplication::sendPostedEvents();
        const bool light = QLatin1String(name).startsWith(QLatin1String("light"));
        EXPECT_EQ(row->signal->styleSheet(), style("green", light)) << name;
        EXPECT_EQ(row->magnet->styleSheet(), style("red", light)) << name;
    }
}

TEST(TrackerRow, ZeroAfterSwitchingOnLeavesThePlaceholders) {
    Row r;
    // Zero signal and field do not replace the placeholders with "0%" or "0 uT", even though the
    // same feed switches the row on.
    r.feed(0, 90, 0, 40);
    EXPECT_TRUE(r.w.enabled());
    EXPECT_EQ(r.w.signal->text(), "  -  ");
    EXPECT_EQ(r.w.magnet->text(), "   -  ");
}

TEST(TrackerRow, SwitchingOffForgetsEverythingButOnlyWhenQtEnabled) {
    Row r;
    // Seven feeds are enough for the bar to move, and battery 10 brings up the warning style, so
    // the reset below has something to clear.
    for (int i = 0; i < 7; ++i) r.feed(80, 10, 70, 40);
    ASSERT_FALSE(r.w.battery_bar->styleSheet().isEmpty());
    r.w.set_enable(false);
    EXPECT_FALSE(r.w.isEnabled());
    EXPECT_TRUE(r.w.battery_cache().empty());
    EXPECT_TRUE(r.w.signal->styleSheet().isEmpty());
    EXPECT_TRUE(r.w.battery_bar->styleSheet().isEmpty());
    EXPECT_EQ(r.w.signal->text(), "  -  ");
    EXPECT_EQ(r.w.battery_bar->width(), 3) << "the bar keeps its width until new readings";
    // The same value as before the reset reaches the display again.
    r.feed(80, 10, 70, 40);
    EXPECT_EQ(r.w.signal->text(), "  80%");

    // A row disabled through its parent only records the state.
    QWidget parent;
    auto* row = new MyListItemWidget(QStringLiteral("x"), 0, &parent);
    for (int i = 0; i < 7; ++i) row->update_info_sync(80, 50, 70, 40);
    // This makes the row's own isEnabled() false before set_enable is called. The row then finds
    // itself already off for Qt, so it notes the new state and keeps its cache and texts.
    parent.setEnabled(false);
    row->set_enable(false);
    EXPECT_FALSE(row->enabled());
    EXPECT_EQ(row->battery_cache().size(), 7u);
    EXPECT_EQ(row->signal->text(), "  80%");
}

TEST(TrackerRow, KindsOfTheSignalPath) {
    Row r;
    r.w.update_info(93, 50, 40, 40);
    EXPECT_TRUE(r.w.isEnabled());
    EXPECT_EQ(r.w.signal->text(), "  93%");
    EXPECT_TRUE(r.w.battery_cache().empty()) << "the signal path does not feed the cache";
    r.w.slot_update_value(7, 1, 0);  // unknown kind: ignored
    // Changes only Qt's enabled flag. The row's own record, read through enabled(), still says on,
    // so the two can differ after this path.
    r.w.slot_update_value(MyListItemWidget::enable_kind, 0, 0);
    EXPECT_FALSE(r.w.isEnabled());
    EXPECT_TRUE(r.w.enabled());
}

TEST(TrackerRow, MinimumSizesGoToTheColumnFrames) {
    Row r;
    // The order is name, ID, battery, signal, field. Five different numbers make any mix-up
    // between the columns visible.
    r.w.set_min_sizes(90, 48, 61, 62, 63);
    EXPECT_EQ(r.w.name_frame->minimumWidth(), 90);
    EXPECT_EQ(r.w.id_frame->minimumWidth(), 48);
    EXPECT_EQ(r.w.battery_container->minimumWidth(), 61);
    EXPECT_EQ(r.w.signal_frame->minimumWidth(), 62);
    EXPECT_EQ(r.w.magnet_frame->minimumWidth(), 63);
}

}  // namespace
}  // namespace tarvix::ui
