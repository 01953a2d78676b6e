// No Windows window manager here: every query gives its "nothing found"
// answer and moves and effects do nothing (Qt moves and resizes the window).
#include "core/platform/window_frame.h"

namespace tarvix::platform::frame {

void release_capture() {}
void system_move(NativeHandle) {}

bool isMaximized(NativeHandle) { return false; }
bool isFullScreen(NativeHandle) { return false; }
// The optional is empty for any window and flags, so a caller has to test it before use.
std::optional<MonitorInfo> getMonitorInfo(NativeHandle, std::uint32_t) { return std::nullopt; }

bool isCompositionEnabled() { return false; }
int getSystemMetrics(NativeHandle, int, bool) { return 0; }
// 96 is the DPI of 100 % scaling on Windows, so a size computed as value * dpi / 96 stays as it
// is: 30 * 96 / 96 = 30, where a 0 would give 0.
int getDpiForWindow(NativeHandle, bool) { return 96; }

bool taskbar_is_auto_hide() { return false; }
int taskbar_position_per_monitor(NativeHandle) { return taskbar_no_position; }
int taskbar_position_main(NativeHandle) { return taskbar_no_position; }
std::string platform_description() { return {}; }
std::uint32_t windows_build_number() { return 0; }

// Empty, but it completes the nested type before the destructor below is defaulted; a
// std::unique_ptr, for one, can only destroy a complete type.
struct WindowsWindowEffect::Functions {};

WindowsWindowEffect::WindowsWindowEffect(void* window) : window_(window) { bind_records(); }
WindowsWindowEffect::~WindowsWindowEffect() = default;
void WindowsWindowEffect::moveWindow(NativeHandle) {}
void WindowsWindowEffect::addShadowEffect(NativeHandle) {}
void WindowsWindowEffect::removeShadowEffect(NativeHandle) {}
void WindowsWindowEffect::addWindowAnimation(NativeHandle) {}
void WindowsWindowEffect::enableBlurBehindWindow(NativeHandle) {}

}  // namespace tarvix::platform::frame
