// The Windows form of the frame queries and effects: plain Win32 calls, no Qt.
// Failures turn into the negative answers; nothing is logged.
#include "core/platform/window_frame.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <dwmapi.h>
#include <shellapi.h>

#include <cstddef>
#include <stdexcept>

namespace tarvix::platform::frame {

// The frame's own records are handed to Windows in place of its own.
static_assert(sizeof(frame::MARGINS) == sizeof(::MARGINS));
static_assert(sizeof(frame::MINMAXINFO) == sizeof(::MINMAXINFO));
static_assert(sizeof(frame::PWINDOWPOS) == sizeof(::WINDOWPOS));
// Equal sizes alone would not notice two fields that had changed places, so the offset of the last
// field is checked as well.
static_assert(offsetof(frame::PWINDOWPOS, flags) == offsetof(::WINDOWPOS, flags));
static_assert(sizeof(frame::NCCALCSIZE_PARAMS) == sizeof(::NCCALCSIZE_PARAMS));
static_assert(offsetof(frame::NCCALCSIZE_PARAMS, lppos) == offsetof(::NCCALCSIZE_PARAMS, lppos));
static_assert(sizeof(frame::DWM_BLURBEHIND) == sizeof(::DWM_BLURBEHIND));
static_assert(offsetof(frame::DWM_BLURBEHIND, fTransitionOnMaximized) ==
              offsetof(::DWM_BLURBEHIND, fTransitionOnMaximized));

namespace {

HWND hwnd(NativeHandle h) { return reinterpret_cast<HWND>(h); }

// Unqualified RECT is the frame's own record here and ::RECT is the Windows one, so monitor
// rectangles are copied field by field at this border.
RECT to_rect(const ::RECT& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// A user32 export looked up at each call; null when this Windows lacks it.
template <class F>
F user32_export(const char* name) {
    // GetModuleHandleW adds no reference to the module, so there is nothing to free afterwards.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

// RtlGetVersion reports the true version whatever the manifest says.
struct TrueVersion {
    // These defaults are also the answer when the version cannot be read: 0.0 build 0, a
    // workstation without a service pack.
    DWORD major = 0, minor = 0, build = 0;
    BYTE product_type = VER_NT_WORKSTATION;
    std::wstring service_pack;
};
TrueVersion true_version() {
    TrueVersion v;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return v;
    auto get = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (get == nullptr) return v;
    OSVERSIONINFOEXW info{};
    // The size must be set before the call, as it tells RtlGetVersion that the extended record,
    // with product type and service pack, is wanted.
    info.dwOSVersionInfoSize = sizeof info;
    // The result is an NTSTATUS, where 0 means success, unlike the BOOL of most Win32 calls.
    if (get(&info) != 0) return v;
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.build = info.dwBuildNumber;
    v.product_type = info.wProductType;
    v.service_pack = info.szCSDVersion;
    return v;
}

}  // namespace

// Call this before system_move: while a window still holds the mouse capture from the button
// press, the system's move loop does not get the mouse.
void release_capture() { ReleaseCapture(); }

// The send is synchronous, so with default handling the call returns only when the user has
// finished the move.
void system_move(NativeHandle hWnd) { SendMessageW(hwnd(hWnd), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0); }

// A minimised window answers false even if it would be restored to maximised, because showCmd then
// tells of the minimised state.
bool isMaximized(NativeHandle hWnd) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd(hWnd), &placement)) return false;
    return placement.showCmd == SW_MAXIMIZE;
}

std::optional<MonitorInfo> getMonitorInfo(NativeHandle hWnd, std::uint32_t dwFlags) {
    // dwFlags decides what happens to a window that lies on no monitor: MONITOR_DEFAULTTONULL
    // gives null and so no value, the other two fall back to a real monitor.
    HMONITOR monitor = MonitorFromWindow(hwnd(hWnd), dwFlags);
    if (monitor == nullptr) return std::nullopt;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return std::nullopt;
    return MonitorInfo{to_rect(info.rcMonitor), to_rect(info.rcWork), info.dwFlags};
}

// Compares with the whole monitor, not its work area. On a 1920 x 1080 primary monitor a window at
// (0, 0, 1920, 1080) counts, while one that ends at 1040 above the taskbar does not.
bool isFullScreen(NativeHandle hWnd) {
    if (hWnd == 0) return false;
    ::RECT window_rect{};
    if (!GetWindowRect(hwnd(hWnd), &window_rect)) return false;
    const auto info = getMonitorInfo(hWnd, MONITOR_DEFAULTTOPRIMARY);
    if (!info) return false;
    const RECT& m = info->rcMonitor;
    return window_rect.left == m.left && window_rect.top == m.top && window_rect.right == m.right &&
           window_rect.bottom == m.bottom;
}

bool isCompositionEnabled() {
    // Starts at 0 and the call's own result is not looked at, so a failed query reads as
    // composition off.
    BOOL result = 0;
    DwmIsCompositionEnabled(&result);
    return result != 0;
}

int getDpiForWindow(NativeHandle hWnd, bool horizontal) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up at run time because older Windows has no such export. This path gives one value
    // for both axes, so `horizontal` matters only in the device-context fallback below.
    if (auto get = user32_export<GetDpiForWindowFn>("GetDpiForWindow")) return static_cast<int>(get(hwnd(hWnd)));
    HDC dc = GetDC(hwnd(hWnd));
    if (dc == nullptr) return 96;
    const int dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    // Released before any of the returns below, so the device context does not leak whichever axis
    // is asked for.
    ReleaseDC(hwnd(hWnd), dc);
    if (dpi_x > 0 && horizontal) return dpi_x;
    if (dpi_y > 0 && !horizontal) return dpi_y;
    return 96;
}

// `horizontal` only picks the axis of the DPI lookup. In the fallback neither it nor the window
// has any influence on the metric.
int getSystemMetrics(NativeHandle hWnd, int index, bool horizontal) {
    using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
    if (auto get = user32_export<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi")) {
        return get(index, static_cast<UINT>(getDpiForWindow(hWnd, horizontal)));
    }
    return GetSystemMetrics(index);
}

bool taskbar_is_auto_hide() {
    APPBARDATA data{};
    data.cbSize = sizeof data;
    return SHAppBarMessage(ABM_GETSTATE, &data) == ABS_AUTOHIDE;
}

int taskbar_position_per_monitor(NativeHandle hWnd) {
    const auto info = getMonitorInfo(hWnd, MONITOR_DEFAULTTONEAREST);
    if (!info) return taskbar_no_position;
    APPBARDATA data{};
    data.cbSize = sizeof data;
    // The rectangle tells the shell which monitor is meant, so it must be filled in before the
    // edges are tried.
    data.rc = ::RECT{info->rcMonitor.left, info->rcMonitor.top, info->rcMonitor.right, info->rcMonitor.bottom};
    // The edge constants 0 to 3 equal the shell's ABE_ values, so they pass straight into uEdge.
    // With auto-hiding bars on both the top and the bottom edge, top is returned since it is tried
    // first.
    for (int edge : {taskbar_left, taskbar_top, taskbar_right, taskbar_bottom}) {
        data.uEdge = static_cast<UINT>(edge);
        // ABM_GETAUTOHIDEBAREX: the auto-hiding appbar on that edge of that monitor.
        if (SHAppBarMessage(11, &data) != 0) return edge;
    }
    return taskbar_no_position;
}

int taskbar_position_main(NativeHandle hWnd) {
    APPBARDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (data.hWnd == nullptr) return taskbar_no_position;
    HMONITOR window_monitor = MonitorFromWindow(hwnd(hWnd), MONITOR_DEFAULTTONEAREST);
    if (window_monitor == nullptr) return taskbar_no_position;
    HMONITOR taskbar_monitor = MonitorFromWindow(data.hWnd, MONITOR_DEFAULTTOPRIMARY);
    if (taskbar_monitor == nullptr) return taskbar_no_position;
    // A taskbar on another monitor cannot get in this window's way, so it counts as no taskbar.
    if (taskbar_monitor != window_monitor) return taskbar_no_position;
    SHAppBarMessage(ABM_GETTASKBARPOS, &data);
    // The shell fills uEdge with an ABE_ value, which has the same number as the matching taskbar_
    // constant.
    return static_cast<int>(data.uEdge);
}

std::string platform_description() {
    const TrueVersion v = true_version();
    std::string release;
    const bool server = v.product_type != VER_NT_WORKSTATION;
    if (v.major == 10) {
        release = "10";
    } else if (v.major == 6) {
        static const char* const workstation[] = {"Vista", "7", "8", "8.1"};
        static const char* const servers[] = {"2008Server", "2008ServerR2", "2012Server", "2012ServerR2"};
        // The bound matches the four entries of both tables; a higher minor version leaves the
        // name empty for the fallback below.
        if (v.minor < 4) release = server ? servers[v.minor] : workstation[v.minor];
    }
    // Versions without a name use their numbers, so 5.1 becomes "5.1" and a version that could not
    // be read becomes "0.0".
    if (release.empty()) release = std::to_string(v.major) + "." + std::to_string(v.minor);
    std::string service_pack = "SP0";
    const std::wstring prefix = L"Service Pack ";
    if (v.service_pack.rfind(prefix, 0) == 0) {
        service_pack = "SP";
        // Narrowing each character suits the digits expected after the prefix; it is no general
        // text conversion.
        for (wchar_t c : v.service_pack.substr(prefix.size())) service_pack += static_cast<char>(c);
    }
    return "Windows-" + release + "-" + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.build) + "-" + service_pack;
}

std::uint32_t windows_build_number() { return true_version().build; }

// ---- window effects --------------------------------------------------------

struct WindowsWindowEffect::Functions {
    using SetWindowCompositionAttributeFn = BOOL(WINAPI*)(HWND, WINDOWCOMPOSITIONATTRIBDATA*);
    using DwmExtendFrameIntoClientAreaFn = HRESULT(WINAPI*)(HWND, const frame::MARGINS*);
    using DwmEnableBlurBehindWindowFn = HRESULT(WINAPI*)(HWND, const frame::DWM_BLURBEHIND*);
    using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

    // Each handle holds a library reference of its own, which keeps the function pointers below
    // valid until the destructor gives it back.
    HMODULE user32 = nullptr;
    HMODULE dwmapi = nullptr;
    SetWindowCompositionAttributeFn SetWindowCompositionAttribute = nullptr;
    DwmExtendFrameIntoClientAreaFn DwmExtendFrameIntoClientArea = nullptr;
    DwmEnableBlurBehindWindowFn DwmEnableBlurBehindWindow = nullptr;
    DwmSetWindowAttributeFn DwmSetWindowAttribute = nullptr;

    // Also runs when the constructor of WindowsWindowEffect throws halfway, since functions_ is a
    // finished member by then; the null checks cover a library not yet loaded.
    ~Functions() {
        if (dwmapi != nullptr) FreeLibrary(dwmapi);
        if (user32 != nullptr) FreeLibrary(user32);
    }

    template <class F>
    static F bind(HMODULE module, const char* name) {
        auto f = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
        // Throwing here means that a finished instance has all four pointers set, so the effect
        // methods call them without a null check.
        if (f == nullptr) throw std::runtime_error(std::string("window effects: no ") + name);
        return f;
    }
};

WindowsWindowEffect::WindowsWindowEffect(void* window) : window_(window), functions_(std::make_unique<Functions>()) {
    functions_->user32 = LoadLibraryW(L"user32");
    if (functions_->user32 == nullptr) throw std::runtime_error("window effects: user32 not loaded");
    functions_->dwmapi = LoadLibraryW(L"dwmapi");
    if (functions_->dwmapi == nullptr) throw std::runtime_error("window effects: dwmapi not loaded");
    functions_->SetWindowCompositionAttribute = Functions::bind<Functions::SetWindowCompositionAttributeFn>(
        functions_->user32, "SetWindowCompositionAttribute");
    functions_->DwmExtendFrameIntoClientArea =
        Functions::bind<Functions::DwmExtendFrameIntoClientAreaFn>(functions_->dwmapi, "DwmExtendFrameIntoClientArea");
    functions_->DwmEnableBlurBehindWindow =
        Functions::bind<Functions::DwmEnableBlurBehindWindowFn>(functions_->dwmapi, "DwmEnableBlurBehindWindow");
    functions_->DwmSetWindowAttribute =
        Functions::bind<Functions::DwmSetWindowAttributeFn>(functions_->dwmapi, "DwmSetWindowAttribute");
    // Points the composition record at this instance's own accent policy, which is why the class
    // must not be copied.
    bind_records();
}

// Defined here because unique_ptr needs the complete Functions type to delete it, and the header
// only declares that type.
WindowsWindowEffect::~WindowsWindowEffect() = default;

void WindowsWindowEffect::moveWindow(NativeHandle hWnd) {
    ReleaseCapture();
    // The sum equals the SC_MOVE | HTCAPTION of system_move, as the two share no bits: 0xF010 + 2
    // = 0xF012.
    SendMessageW(hwnd(hWnd), WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
}

void WindowsWindowEffect::addShadowEffect(NativeHandle hWnd) {
    if (!isCompositionEnabled()) return;
    // Negative margins extend the frame over the whole client area instead of a border of some
    // width.
    const frame::MARGINS margins{-1, -1, -1, -1};
    functions_->DwmExtendFrameIntoClientArea(hwnd(hWnd), &margins);
}

void WindowsWindowEffect::removeShadowEffect(NativeHandle hWnd) {
    const std::int32_t policy = static_cast<std::int32_t>(DWMNCRENDERINGPOLICY::DWMNCRP_DISABLED);
    // The attribute is read through a pointer with an explicit size; 4 is the size of `policy` and
    // must change with its type.
    functions_->DwmSetWindowAttribute(hwnd(hWnd), static_cast<DWORD>(DWMWINDOWATTRIBUTE::DWMWA_NCRENDERING_POLICY),
                                      &policy, 4);
}

void WindowsWindowEffect::addWindowAnimation(NativeHandle hWnd) {
    const LONG style = GetWindowLongW(hwnd(hWnd), GWL_STYLE);
    // The new bits are ORed into the current style, so the others stay and a second call changes
    // nothing. The casts keep the OR in unsigned arithmetic.
    SetWindowLongW(hwnd(hWnd), GWL_STYLE, static_cast<LONG>(static_cast<std::uint32_t>(style) | window_animation_style));
}

void WindowsWindowEffect::enableBlurBehindWindow(NativeHandle hWnd) {
    const frame::DWM_BLURBEHIND blur{1, TRUE, nullptr, FALSE};
    functions_->DwmEnableBlurBehindWindow(hwnd(hWnd), &blur);
}

}  // namespace tarvix::platform::frame
