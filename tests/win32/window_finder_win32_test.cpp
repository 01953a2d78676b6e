// The window finder's Windows form: a top-level window is taken only when its
// title and its owning process both match.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/platform/window_finder.h"

namespace tarvix::platform {
namespace {

// The test's window class (registered once; a second registration fails harmlessly).
const WNDCLASSEXW& test_class() {
    static const WNDCLASSEXW wc = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"TarvixTestPreview";
        RegisterClassExW(&c);
        return c;
    }();
    return wc;
}

TEST(Win32WindowFinder, FindsOnlyTheWindowWhoseTitleAndProcessMatch) {
    const WNDCLASSEXW& wc = test_class();
    // "Tarvix3D_instance 测试", as UTF-16.
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Tarvix3D_instance \u6d4b\u8bd5", WS_OVERLAPPEDWINDOW, 0, 0,
                                  200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    const auto pid = static_cast<std::int64_t>(GetCurrentProcessId());
    const WindowFinder& finder = window_finder("windows");

    EXPECT_EQ(finder.find_window("Tarvix3D_instance \u6d4b\u8bd5", pid), reinterpret_cast<NativeWindow>(window));
    EXPECT_EQ(finder.find_window("Tarvix3D_instance", pid), NativeWindow{}) << "a title matches whole";
    EXPECT_EQ(finder.find_window("Tarvix3D_instance \u6d4b\u8bd5", pid + 4), NativeWindow{}) << "another process";
    EXPECT_EQ(finder.find_window("\xff\xfe", pid), NativeWindow{}) << "a title that is not UTF-8";

    // Where a window is now: inside the window it was embedded in, or out of it.
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    const auto id = [](HWND w) { return reinterpret_cast<NativeWindow>(w); };
    EXPECT_FALSE(finder.holds(id(host), id(window)));
    SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(SetParent(window, host), nullptr);
    EXPECT_TRUE(finder.holds(id(host), id(window)));
    EXPECT_TRUE(finder.holds(id(host), id(host)));
    EXPECT_FALSE(finder.holds(id(window), id(host)));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(finder.holds(id(host), id(window))) << "inside but hidden";
    ShowWindow(window, SW_SHOWNA);
    SetParent(window, nullptr);
    SetWindowLongPtrW(window, GWL_STYLE, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(finder.holds(id(host), id(window))) << "taken back out";
    DestroyWindow(host);
    DestroyWindow(window);
    EXPECT_EQ(finder.find_window("Tarvix3D_instance \u6d4b\u8bd5", pid), NativeWindow{});

    EXPECT_TRUE(process_exists(pid));
}

// A second start of the program brings the first one's window to the front:
// its largest ordinary window, restored when minimised.
TEST(Win32WindowFinder, BringsTheMainWindowOfAProcessToTheFrontRestored) {
    const WNDCLASSEXW& wc = test_class();
    const auto pid = static_cast<std::int64_t>(GetCurrentProcessId());
    const auto make = [&](DWORD ex_style, int width, int height) {
        return CreateWindowExW(ex_style, wc.lpszClassName, L"window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width,
                               height, nullptr, nullptr, wc.hInstance, nullptr);
    };
    HWND small = make(0, 200, 100);
    HWND main = make(0, 800, 600);
    HWND tool = make(WS_EX_TOOLWINDOW, 1000, 900);
    ASSERT_TRUE(small && main && tool);
    ShowWindow(main, SW_MINIMIZE);
    ShowWindow(small, SW_MINIMIZE);
    ShowWindow(tool, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(main));

    EXPECT_TRUE(bring_to_front("windows", pid));
    EXPECT_FALSE(IsIconic(main)) << "the largest ordinary window is restored";
    EXPECT_TRUE(IsIconic(small)) << "the others stay as they are";
    EXPECT_TRUE(IsIconic(tool)) << "a tool window is no main window";
    for (HWND w : {small, main, tool}) DestroyWindow(w);
    EXPECT_FALSE(bring_to_front("windows", pid + 4)) << "another process, without windows here";
}

}  // namespace
}  // namespace tarvix::platform
