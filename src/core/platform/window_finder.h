// Finding the top-level window of a process we started (the 3D preview), so
// that the window can be embedded, telling whether a process still runs, and
// bringing another process's main window to the front.
//
// A window is taken only when both its title and its owning process match:
// another program's window with the same title is never taken. On X11 the
// owner is the window's _NET_WM_PID property; on Windows the thread's process
// (win32/window_finder_win32.cpp, tested under Wine against its windows).
//
// Threads: the GUI thread (the finder keeps one connection to the window
// system for its lifetime). process_exists may be called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvix::platform {

// A native window handle (an X11 window id, a Windows HWND); 0 for none.
using NativeWindow = std::uintptr_t;

class WindowFinder {
public:
    virtual ~WindowFinder() = default;
    // The top-level window titled exactly `title` (UTF-8) that process `pid` owns, or 0.
    virtual NativeWindow find_window(std::string_view title, std::int64_t pid) const = 0;
    // Whether `inner` is `outer` or lies inside it now, and is shown itself
    // (mapped; a window whose ancestor is hidden, as in a minimised window,
    // counts); true where the platform has no native windows to tell by.
    virtual bool holds(NativeWindow outer, NativeWindow inner) const = 0;
};

// The finder for the GUI platform in use (QGuiApplication::platformName()):
// "xcb" searches the X server's windows; a platform without native windows
// (offscreen, minimal) gets a finder that finds nothing. On Windows the name
// is not read.
const WindowFinder& window_finder(std::string_view gui_platform);

// Asks the window system to bring the main window of process `pid` (its
// largest ordinary top-level window) to the front, restored if minimised, as
// a request of the user's: the user has just started us. Returns whether a
// window was found and asked for; the window system may still refuse. On
// X11 this needs a window manager that lists its windows and takes
// _NET_ACTIVE_WINDOW (EWMH); a platform without native windows finds none.
// On Windows the name is not read. The GUI thread.
bool bring_to_front(std::string_view gui_platform, std::int64_t pid);

// Whether a process with this id exists (a process-existence check, not a
// test that it is our child).
bool process_exists(std::int64_t pid);

}  // namespace tarvix::platform
