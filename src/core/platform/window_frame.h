// Windows window-frame queries and effects for the frameless main window,
// behind plain functions: a native window handle in, plain values out.
//
// The Windows form (platform/win32) calls user32, gdi32, shell32 and dwmapi;
// every failure becomes the negative answer (false, 0, no value,
// taskbar_no_position), nothing is logged. It only compiles here: DWM's
// effects, monitors and the taskbar cannot be observed under Wine on Xvfb, so
// there is nothing to test it against. The host form has no such
// window system and gives the "nothing found" answers: not maximised, not
// full screen, no monitor, composition off, metric 0, DPI 96, no taskbar,
// an empty platform description, build 0; moves and effects do nothing.
//
// The Qt-side pieces (finding the QWindow of a handle, the pixel-ratio
// fallback of the resize border, the version tests) live in
// ui/common/frameless/win32_utils.h. GUI thread, like the windows they ask about.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/c_structures.h"

namespace tarvix::platform::frame {

// A window's native handle as an integer (QWidget::winId()); 0 is null.
using NativeHandle = std::uintptr_t;

inline constexpr std::uint32_t MONITOR_DEFAULTTONULL = 0;
inline constexpr std::uint32_t MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr std::uint32_t MONITOR_DEFAULTTONEAREST = 2;

struct MonitorInfo {
    RECT rcMonitor;  // the whole monitor ("Monitor")
    RECT rcWork;
    std::uint32_t dwFlags = 0;
};

// ---- move ------------------------------------------------------------------
void release_capture();
// WM_SYSCOMMAND with SC_MOVE | HTCAPTION (0xF012), lParam 0, sent synchronously.
void system_move(NativeHandle hWnd);

// ---- window state and monitors --------------------------------------------
bool isMaximized(NativeHandle hWnd);
// The window rectangle equals its monitor's rectangle (primary monitor when it
// lies on none) in all four coordinates; false for a null handle.
bool isFullScreen(NativeHandle hWnd);
std::optional<MonitorInfo> getMonitorInfo(NativeHandle hWnd, std::uint32_t dwFlags);

// ---- DPI and metrics -------------------------------------------------------
bool isCompositionEnabled();
// GetSystemMetricsForDpi at the window's DPI where user32 has it, else GetSystemMetrics.
int getSystemMetrics(NativeHandle hWnd, int index, bool horizontal);
int getDpiForWindow(NativeHandle hWnd, bool horizontal = true);

// ---- taskbar and version ---------------------------------------------------
inline constexpr int taskbar_left = 0;
inline constexpr int taskbar_top = 1;
inline constexpr int taskbar_right = 2;
inline constexpr int taskbar_bottom = 3;
inline constexpr int taskbar_no_position = 4;

bool taskbar_is_auto_hide();
// The first edge (left, top, right, bottom) of the window's nearest monitor
// with an auto-hiding appbar (Windows 8.1 and later).
int taskbar_position_per_monitor(NativeHandle hWnd);
// The main taskbar's edge when it shares the window's monitor (older Windows).
int taskbar_position_main(NativeHandle hWnd);
// "Windows-10-10.0.19045-SP0"-like text; empty here.
std::string platform_description();
// The build the system reports to a program declaring Windows 10 compatibility; 0 here.
std::uint32_t windows_build_number();

// ---- window effects --------------------------------------------------------
// Binds SetWindowCompositionAttribute and three dwmapi functions when made;
// its accent-policy record and the composition record pointing at it live as
// long as the instance (not copyable, so the pointer stays its own).
class WindowsWindowEffect {
public:
    explicit WindowsWindowEffect(void* window);
    ~WindowsWindowEffect();
    WindowsWindowEffect(const WindowsWindowEffect&) = delete;
    WindowsWindowEffect& operator=(const WindowsWindowEffect&) = delete;

    static void moveWindow(NativeHandle hWnd);
    void addShadowEffect(NativeHandle hWnd);
    void removeShadowEffect(NativeHandle hWnd);
    // Adds WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CAPTION | CS_DBLCLKS | WS_THICKFRAME (0xC70008).
    static void addWindowAnimation(NativeHandle hWnd);
    void enableBlurBehindWindow(NativeHandle hWnd);

    void* window() const { return window_; }
    const ACCENT_POLICY& accentPolicy() const { return accentPolicy_; }
    const WINDOWCOMPOSITIONATTRIBDATA& winCompAttrData() const { return winCompAttrData_; }

private:
    struct Functions;
    void bind_records() {
        accentPolicy_ = ACCENT_POLICY{};
        winCompAttrData_ = WINDOWCOMPOSITIONATTRIBDATA{};
        winCompAttrData_.Attribute = static_cast<DWORD>(WINDOWCOMPOSITIONATTRIB::WCA_ACCENT_POLICY);
        winCompAttrData_.Data = &accentPolicy_;
        winCompAttrData_.SizeOfData = sizeof(ACCENT_POLICY);
    }

    void* window_;
    std::unique_ptr<Functions> functions_;
    ACCENT_POLICY accentPolicy_;
    WINDOWCOMPOSITIONATTRIBDATA winCompAttrData_;
};

// The style bits addWindowAnimation adds.
inline constexpr std::uint32_t window_animation_style = 0x20000u | 0x10000u | 0xC00000u | 0x8u | 0x40000u;

}  // namespace tarvix::platform::frame
