/*
 * Pins down the window frame structures and enumeration numbers that Windows expects, and what the
 * frame functions answer where no window is found. Sizes and offsets are checked at compile time,
 * so a wrong layout stops the build. The tests then check numbers, default values and the record
 * that hands the accent policy over.
 */
#include "core/platform/window_frame.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace tarvix::platform::frame {
namespace {

// The layouts Windows reads in place (64-bit).
static_assert(sizeof(ACCENT_POLICY) == 16);
static_assert(sizeof(WINDOWCOMPOSITIONATTRIBDATA) == 24);
static_assert(offsetof(WINDOWCOMPOSITIONATTRIBDATA, Data) == 8);
static_assert(offsetof(WINDOWCOMPOSITIONATTRIBDATA, SizeOfData) == 16);
// PWINDOWPOS is the structure here, not a pointer, which would be 8 bytes.
static_assert(sizeof(PWINDOWPOS) == 40 && offsetof(PWINDOWPOS, flags) == 32);
// Three rectangles of 16 bytes come first, which puts the pointer at 48 and the end at 56.
static_assert(sizeof(NCCALCSIZE_PARAMS) == 56 && offsetof(NCCALCSIZE_PARAMS, lppos) == 48);
// Holds only when packed: natural alignment of the 8-byte region handle would round 20 up to 24.
static_assert(sizeof(DWM_BLURBEHIND) == 20);
static_assert(sizeof(MARGINS) == 16 && sizeof(MINMAXINFO) == 40);

TEST(FrameStructures, NumbersOfTheEnumerations) {
    EXPECT_EQ(static_cast<int>(WINDOWCOMPOSITIONATTRIB::WCA_UNDEFINED), 0);
    EXPECT_EQ(static_cast<int>(WINDOWCOMPOSITIONATTRIB::WCA_ACCENT_POLICY), 19);
    EXPECT_EQ(static_cast<int>(WINDOWCOMPOSITIONATTRIB::WCA_LAST), 30);
    EXPECT_EQ(static_cast<int>(ACCENT_STATE::ACCENT_INVALID_STATE), 6);
    EXPECT_EQ(static_cast<int>(DWMNCRENDERINGPOLICY::DWMNCRP_LAS), 3);
    EXPECT_EQ(static_cast<int>(DWMWINDOWATTRIBUTE::DWMWA_NCRENDERING_POLICY), 2);
    EXPECT_EQ(window_animation_style, 0xC70008u);

    // A const object without an initializer compiles only if the type supplies its own defaults.
    const ACCENT_POLICY policy;
    EXPECT_EQ(policy.AccentState, static_cast<DWORD>(ACCENT_STATE::ACCENT_DISABLED));
    const NCCALCSIZE_PARAMS params;
    EXPECT_EQ(params.rgrc[2].bottom, 0);
    EXPECT_EQ(params.lppos, nullptr);
}

TEST(WindowEffect, CompositionRecordPointsAtItsOwnPolicy) {
    int window = 0;
    WindowsWindowEffect effect(&window);
    EXPECT_EQ(effect.window(), &window);
    EXPECT_EQ(effect.winCompAttrData().Attribute, 19u);
    // The record carries an address, so it must be that of the policy inside this same effect.
    EXPECT_EQ(effect.winCompAttrData().Data, &effect.accentPolicy());
    EXPECT_EQ(effect.winCompAttrData().SizeOfData, 16u);
    EXPECT_EQ(effect.accentPolicy().AccentFlags, 0u);
}

TEST(WindowFrameHost, NothingFoundAnswers) {
    EXPECT_FALSE(isMaximized(0));
    EXPECT_FALSE(isFullScreen(0));
    EXPECT_FALSE(getMonitorInfo(1, MONITOR_DEFAULTTONEAREST).has_value());
    // 96 DPI is the Windows value for 100 % scaling.
    EXPECT_EQ(getDpiForWindow(1), 96);
    EXPECT_EQ(taskbar_position_per_monitor(1), taskbar_no_position);
    EXPECT_TRUE(platform_description().empty());
}

}  // namespace
}  // namespace tarvix::platform::frame
