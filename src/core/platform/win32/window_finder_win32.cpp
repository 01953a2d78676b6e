// Windows form of the window finder: the top-level windows in Z order, the
// first whose title and owning process match.
#include "core/platform/window_finder.h"

#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>

#include "core/platform/win32/wide_text.h"

namespace tarvix::platform {

namespace {

struct Search {
    std::wstring title;
    DWORD pid = 0;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != search->pid) return TRUE;
    wchar_t text[512];
    const int n = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    if (n < 0 || std::wstring(text, static_cast<std::size_t>(n)) != search->title) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// The main window of a process: its largest top-level window that is shown
// (minimised counts), owned by no other window and no tool window.
struct MainSearch {
    DWORD pid = 0;
    HWND found = nullptr;
    LONGLONG area = 0;
};

BOOL CALLBACK visit_main(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<MainSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != search->pid || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER) != nullptr ||
        (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0)
        return TRUE;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd, &placement)) return TRUE;
    // Its size when not minimised.
    const RECT& r = placement.rcNormalPosition;
    const LONGLONG area = LONGLONG{r.right - r.left} * LONGLONG{r.bottom - r.top};
    if (area > search->area) {
        search->area = area;
        search->found = hwnd;
    }
    return TRUE;
}

class Win32Windows final : public WindowFinder {
public:
    NativeWindow find_window(std::string_view title, std::int64_t pid) const override {
        auto wide_title = win32::to_wide(title);
        // A title that is not valid UTF-8 matches no window.
        if (!wide_title) return NativeWindow{};
        Search search;
        search.title = *std::move(wide_title);
        search.pid = static_cast<DWORD>(pid);
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
        return reinterpret_cast<NativeWindow>(search.found);
    }
    bool holds(NativeWindow outer, NativeWindow inner) const override {
        if (outer == 0 || inner == 0) return false;
        const auto o = reinterpret_cast<HWND>(outer);
        const auto i = reinterpret_cast<HWND>(inner);
        // Its own flag only, as X's map state: a minimised owner hides nothing.
        if ((GetWindowLongPtrW(i, GWL_STYLE) & WS_VISIBLE) == 0) return false;
        return o == i ? IsWindow(i) != FALSE : IsChild(o, i) != FALSE;
    }
};

}  // namespace

const WindowFinder& window_finder(std::string_view) {
    static const Win32Windows finder;
    return finder;
}

bool bring_to_front(std::string_view, std::int64_t pid) {
    if (pid <= 0) return false;
    MainSearch search;
    search.pid = static_cast<DWORD>(pid);
    EnumWindows(visit_main, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return false;
    ShowWindow(search.found, IsIconic(search.found) ? SW_RESTORE : SW_SHOW);
    // Granted to a process the user has just started; otherwise Windows
    // flashes the window's taskbar button instead.
    SetForegroundWindow(search.found);
    return true;
}

bool process_exists(std::int64_t pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace tarvix::platform
