/*
 * Runs the pure arithmetic of toasts through tables of cases: where a toast goes on a screen,
 * which screen it belongs to and how wide its duration bar still is. The functions take plain
 * rectangles and numbers, so no widget, clock or real screen is needed, and screens left of the
 * primary can be tried. Each table row carries its expected value, and its name or inputs are
 * printed when it fails.
 */
#include "ui/common/toast/toast_geometry.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

const QRect full_hd(0, 0, 1920, 1080);

// With offsets 20 and 45, a further 5 px is taken off both coordinates. Bottom right: 1920 - 300 -
// 20 - 5 = 1595 and 1080 - 80 - 45 - 5 = 950. A y_offset of 90 moves that up to 860, but a top
// position down, 45 - 5 + 90 = 130. An odd width in the middle gives 960 - 150.5 - 5 = 804.5, cut
// to 804.
TEST(ToastPlacement, PositionsOnAScreen) {
    struct Case {
        const char* name;
        ToastPosition position;
        QRect screen;
        int width;
        int first_height;
        int y_offset;
        QPoint expected;
    };
    const Case cases[] = {
        {"bottom right, first", ToastPosition::BOTTOM_RIGHT, full_hd, 300, 80, 0, {1595, 950}},
        {"bottom right, second", ToastPosition::BOTTOM_RIGHT, full_hd, 300, 80, 90, {1595, 860}},
        {"bottom left", ToastPosition::BOTTOM_LEFT, full_hd, 300, 80, 0, {15, 950}},
        {"bottom middle", ToastPosition::BOTTOM_MIDDLE, full_hd, 300, 80, 0, {805, 950}},
        {"top left, second", ToastPosition::TOP_LEFT, full_hd, 300, 80, 90, {15, 130}},
        {"top right", ToastPosition::TOP_RIGHT, full_hd, 300, 80, 0, {1595, 40}},
        {"top middle, odd width", ToastPosition::TOP_MIDDLE, full_hd, 301, 80, 0, {804, 40}},
        // 809.5 - 5 - 1920 = -1115.5: cut toward zero, not down.
        {"top middle, screen left of the primary", ToastPosition::TOP_MIDDLE, QRect(-1920, 0, 1920, 1080), 301, 80,
         0, {-1115, 40}},
        {"bottom right, second screen", ToastPosition::BOTTOM_RIGHT, QRect(1920, 200, 1280, 1024), 400, 100, 0,
         {1920 + 1280 - 400 - 20 - 5, 200 + 1024 - 100 - 45 - 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toast_position(c.position, c.screen, c.width, c.first_height, c.y_offset, 20, 45), c.expected)
            << c.name;
    }
    EXPECT_EQ(toast_position(ToastPosition::TOP_RIGHT, full_hd, 300, 80, 0, 0, 0), QPoint(1615, -5)) << "no offsets";
    EXPECT_EQ(toast_position(ToastPosition::TOP_MIDDLE, full_hd, 300, 80, 0, 500, 10), QPoint(805, 5))
        << "the middle ignores the x offset";
}

// The parent's screen counts when the parent lies on one screen alone; a parent across two
// screens, or on none, falls back to the primary. The parent at x 4000, 800 wide, crosses the edge
// at 4480 and so gets the primary, although it touches neither side of it.
TEST(ToastPlacement, ScreenOfTheParent) {
    const QRect primary(0, 0, 1920, 1080);
    const QRect right(1920, 0, 2560, 1440);
    const QRect far_right(4480, 0, 1920, 1080);
    const QRect left(-1920, 0, 1920, 1080);
    struct Case {
        const char* name;
        QList<QRect> screens;
        QRect parent;
        bool always_on_main_screen;
        QRect expected;
    };
    const QList<QRect> four{primary, right, far_right, left};
    const Case cases[] = {
        {"on one screen", four, QRect(2000, 100, 800, 600), false, right},
        {"on the primary screen", four, QRect(100, 100, 800, 600), false, primary},
        {"left of the primary", four, QRect(-1000, 100, 10, 10), false, left},
        {"across the primary and another", four, QRect(-100, 100, 800, 600), false, primary},
        {"across two screens, neither the primary", four, QRect(4000, 100, 800, 600), false, primary},
        {"on no screen", four, QRect(10000, 10000, 10, 10), false, primary},
        {"always on the main screen", four, QRect(2000, 100, 800, 600), true, primary},
        {"primary listed last", QList<QRect>{right, far_right, primary}, QRect(2000, 100, 10, 10), false, right},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toast_screen(c.screens, primary, c.parent, c.always_on_main_screen), c.expected) << c.name;
    }
}

TEST(ToastDurationBar, ChunkShrinksWithTheTimeElapsed) {
    struct Case {
        int track;
        qint64 elapsed;
        int duration;
        // No value means that the bar is to be left alone, which differs from a width of 0.
        std::optional<int> width;
    };
    const Case cases[] = {
        {300, 0, 3000, 300},
        {300, 1, 3000, 299},  // 299.9 rounds down
        {300, 16, 3000, 298},  // the first tick of the bar timer
        {300, 1000, 3000, 200},
        {300, 1010, 3000, 199},
        {300, 2999, 3000, 0},
        {300, 3000, 3000, std::nullopt},  // time is up: the bar stops as it is
        {300, 4000, 3000, std::nullopt},
        {350, 2500, 5000, 175},
        {0, 100, 3000, 0},
        {300, 0, 0, std::nullopt},  // no countdown: never divides by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(duration_bar_chunk_width(c.track, c.elapsed, c.duration), c.width)
            << c.track << " px, " << c.elapsed << " of " << c.duration << " ms";
    }
}

}  // namespace
}  // namespace tarvix
