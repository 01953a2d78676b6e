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

bool process_exists(std::int64_t pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace tarvix::platform
