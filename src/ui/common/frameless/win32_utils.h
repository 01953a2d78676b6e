// The Qt side of the Windows frame queries: finding the application's
// QWindow of a native handle, the resize-border thickness with its
// pixel-ratio fallback, the Windows version tests and the taskbar. The
// system calls themselves are platform::frame (core/platform/window_frame.h);
// on this platform they give the "nothing found" answers, so these do too.
//
// GUI thread (they read the application's top-level windows).
#pragma once

#include <QWindow>

#include "core/platform/window_frame.h"

namespace tarvix::ui::win32_utils {

using platform::frame::NativeHandle;

// The application's top-level window whose winId is hWnd; null for a null
// handle, no windows or no match.
QWindow* findWindow(NativeHandle hWnd);

// Physical pixels; 0 for a handle of none of the application's windows.
// When the system's frame and padded-border metrics sum to 0 or less, 8
// (composition on) or 4 device-independent pixels scaled by the window's
// pixel ratio, halves to even.
int getResizeBorderThickness(NativeHandle hWnd, bool horizontal = true);
// The fallback alone: thickness x ratio, rounded half to even.
int scaled_border(int thickness, double ratio);

bool isGreaterEqualWin8_1();
bool isGreaterEqualWin10();
bool isGreaterEqualWin11();
bool isWin7();

class Taskbar {
public:
    static constexpr int LEFT = platform::frame::taskbar_left;
    static constexpr int TOP = platform::frame::taskbar_top;
    static constexpr int RIGHT = platform::frame::taskbar_right;
    static constexpr int BOTTOM = platform::frame::taskbar_bottom;
    static constexpr int NO_POSITION = platform::frame::taskbar_no_position;
    static constexpr int AUTO_HIDE_THICKNESS = 2;

    static bool isAutoHide() { return platform::frame::taskbar_is_auto_hide(); }
    static int getPosition(NativeHandle hWnd);
};

}  // namespace tarvix::ui::win32_utils
