/*
 * Checks the window helpers where no Windows system metrics exist, so the border width comes from
 * the scaled fallback.
 */
#include "ui/common/frameless/win32_utils.h"

#include <QWidget>

#include <gmock/gmock.h>

namespace tarvix::ui::win32_utils {
namespace {

TEST(Win32Utils, BorderFallbackRoundsHalvesToEven) {
    // The ties tell the rounding rule: 4 * 1.125 = 4.5 goes down to 4, while 4 * 1.375 = 5.5 goes
    // up to 6.
    struct Case {
        int thickness;
        double ratio;
        int expected;
    } cases[] = {{4, 1.125, 4}, {4, 1.375, 6}, {8, 1.25, 10}, {8, 1.5, 12}, {4, 1.5, 6}, {8, 1.0, 8}};
    for (const Case& c : cases) EXPECT_EQ(scaled_border(c.thickness, c.ratio), c.expected) << c.ratio;
}

TEST(Win32Utils, FindWindowByNativeHandle) {
    EXPECT_EQ(findWindow(0), nullptr);
    QWidget w;
    w.show();
    const auto id = static_cast<NativeHandle>(w.winId());
    EXPECT_EQ(findWindow(id), w.windowHandle());
    EXPECT_EQ(findWindow(id + 1000), nullptr);
    // No system metrics here: the fallback of 4 pixels at the window's ratio.
    EXPECT_EQ(getResizeBorderThickness(id), scaled_border(4, w.windowHandle()->devicePixelRatio()));
    // A handle that matches no window gives a border of 0, not the fallback.
    EXPECT_EQ(getResizeBorderThickness(id + 1000), 0);
    EXPECT_FALSE(isGreaterEqualWin10());
    EXPECT_EQ(Taskbar::getPosition(id), Taskbar::NO_POSITION);
}

}  // namespace
}  // namespace tarvix::ui::win32_utils
