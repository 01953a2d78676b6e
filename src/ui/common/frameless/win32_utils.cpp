/*
 * Answers questions about the native frame by combining platform::frame queries with Qt's window
 * list and version data. getResizeBorderThickness maps the handle to a QWindow through findWindow,
 * then uses the system metrics or falls back to scaled_border. Taskbar::getPosition picks its
 * query by a version test.
 */
#include "ui/common/frameless/win32_utils.h"

#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QVersionNumber>

#include <cmath>

namespace tarvix::ui::win32_utils {

namespace frame = platform::frame;

QWindow* findWindow(NativeHandle hWnd) {
    if (hWnd == 0) return nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        // winId() creates the native window where there is none yet, so the search itself can have
        // that effect.
        if (w != nullptr && static_cast<NativeHandle>(w->winId()) == hWnd) return w;
    }
    return nullptr;
}

// nearbyint follows the current rounding mode, by default to nearest even: 4 x 1.125 = 4.5 gives
// 4.
int scaled_border(int thickness, double ratio) { return static_cast<int>(std::nearbyint(thickness * ratio)); }

int getResizeBorderThickness(NativeHandle hWnd, bool horizontal) {
    QWindow* window = findWindow(hWnd);
    if (window == nullptr) return 0;
    constexpr int SM_CXSIZEFRAME = 32;
    constexpr int SM_CYSIZEFRAME = 33;
    constexpr int SM_CXPADDEDBORDER = 92;
    const int frame_metric = horizontal ? SM_CXSIZEFRAME : SM_CYSIZEFRAME;
    const int sum = frame::getSystemMetrics(hWnd, frame_metric, horizontal) +
                    frame::getSystemMetrics(hWnd, SM_CXPADDEDBORDER, horizontal);
    if (sum > 0) return sum;
    return scaled_border(frame::isCompositionEnabled() ? 8 : 4, window->devicePixelRatio());
}

bool isGreaterEqualWin8_1() {
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    return QVersionNumber(v.majorVersion(), v.minorVersion(), v.microVersion()) >= QVersionNumber(8, 1, 0);
}

bool isGreaterEqualWin10() { return frame::platform_description().find("Windows-10") != std::string::npos; }

// Needs both: a description without the Windows-10 text gives false whatever the build number.
bool isGreaterEqualWin11() { return isGreaterEqualWin10() && frame::windows_build_number() >= 22000; }

bool isWin7() { return frame::platform_description().find("Windows-7") != std::string::npos; }

int Taskbar::getPosition(NativeHandle hWnd) {
    return isGreaterEqualWin8_1() ? frame::taskbar_position_per_monitor(hWnd) : frame::taskbar_position_main(hWnd);
}

}  // namespace tarvix::ui::win32_utils
