// The window finder's Windows form: a top-level window is taken only when its
// title and its owning process both match.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/platform/window_finder.h"

namespace tarvix::platform {
namespace {

TEST(Win32WindowFinder, FindsOnlyTheWindowWhoseTitleAndProcessMatch) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TarvixTestPreview";
    RegisterClassExW(&wc);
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

}  // namespace
}  // namespace tarvix::platform
