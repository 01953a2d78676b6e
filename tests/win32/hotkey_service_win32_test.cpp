// The hot keys' Windows form against a real window system (Wine's): key
// presses come from SendInput, and a combination's owner is found by trying
// to register it from a window of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/win32/hotkey_service_win32.h"
#include "support/wait_limit.h"

namespace tarvix::platform::win32 {
namespace {

using namespace std::chrono_literals;

// Exercises the hot key service from outside, through injected key events and through rival
// registrations of the same combination. Windows lets a combination be registered only once, so a
// `Holder` that fails to take it shows that the service has it, and one that succeeds shows that
// it is free. Whatever a `Holder` takes must be released before the service is to register it.
// Actions are counted in an atomic that the test polls, followed by a quiet period wherever a
// surplus call has to be ruled out.
void send_key(WORD vk, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1U);
}

// Waits for `count` to reach `at_least` under the tests' wait limit.
bool wait_for(const std::atomic<int>& count, int at_least) {
    const auto until = std::chrono::steady_clock::now() + tarvix::testing::wait_limit(30s);
    // The count is looked at before the clock, so a count already reached succeeds without any
    // sleep.
    while (count.load() < at_least) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(tarvix::testing::poll_step(5ms));
    }
    // Returns as soon as the count is reached, so it cannot tell one call from several; the caller
    // waits on and compares the exact number.
    return true;
}

// A message-only window of the test's own, to hold or probe a combination.
class Holder {
public:
    // The window belongs to the thread that constructs the object. Windows ties a window's hot key
    // to that thread, so `hold()` has to be called there as well.
    Holder() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TarvixTestHolder";
        // The class stays registered after the window is gone, so a later `Holder` fails here. The
        // result is ignored because the window can be created from the existing class.
        RegisterClassExW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    // Unregistering a combination that is not held merely fails, so this works with or without an
    // earlier `release()`.
    ~Holder() {
        UnregisterHotKey(window_, 1);
        DestroyWindow(window_);
    }
    // Whether the combination was free (it is held until release()).
    bool hold(HotkeyCombination c) { return RegisterHotKey(window_, 1, c.modifiers, c.virtual_key) != FALSE; }
    // The same id serves every `hold()`, so release one combination before taking another.
    void release() { UnregisterHotKey(window_, 1); }

private:
    HWND window_ = nullptr;
};

TEST(Win32HotkeyNames, MapKeyNamesAndRefuseWhatIsNotAKey) {
    // `expected` is compared only when `ok` is true; refused rows leave it empty.
    struct Case {
        std::vector<std::string> names;
        bool ok;
        HotkeyCombination expected;
    };
    // The accepted rows put any modifiers first and exactly one main key last: "control", "shift",
    // "A" gives both modifier bits and 'A'. The refused rows break one rule each: a function key
    // beyond F24 or with a leading zero, a lower-case letter, an unknown name, a modifier after
    // the key, two keys, no key, or nothing at all.
    const std::vector<Case> cases{
        {{"control", "shift", "A"}, true, {MOD_CONTROL | MOD_SHIFT, 'A'}},
        {{"window", "alt", "5"}, true, {MOD_WIN | MOD_ALT, '5'}},
        {{"F1"}, true, {0, VK_F1}},
        {{"control", "F24"}, true, {MOD_CONTROL, VK_F24}},
        {{"alt", "Space"}, true, {MOD_ALT, VK_SPACE}},
        {{"shift", "Return"}, true, {MOD_SHIFT, VK_RETURN}},
        {{"control", "Escape"}, true, {MOD_CONTROL, VK_ESCAPE}},
        {{"control", "Comma"}, true, {MOD_CONTROL, VK_OEM_COMMA}},
        {{"F25"}, false, {}},
        {{"F01"}, false, {}},
        {{"a"}, false, {}},
        {{"control", "Nope"}, false, {}},
        {{"A", "control"}, false, {}},
        {{"A", "B"}, false, {}},
        {{"control", "shift"}, false, {}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const auto& n : c.names) text += (text.empty() ? "" : " + ") + n;
        SCOPED_TRACE(text);
        const auto got = parse_combination(c.names, text);
        // Fatal, because the branches below read either the value or the error, and only one of
        // them exists.
        ASSERT_EQ(got.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*got, c.expected);
        } else {
            EXPECT_EQ(got.error().kind, ErrorKind::invalid_argument);
        }
    }
}

TEST(Win32Hotkeys, ACombinationFiresOnceWhenReleasedAfterBeingPressed) {
    HotkeyService service;
    // Atomic so that the action may run on another thread while the test polls.
    std::atomic<int> fired{0};
    const HotkeyCombination combination{MOD_CONTROL | MOD_SHIFT, 'J'};
    auto id = service.add(combination, "control + shift + J", [&] { ++fired; });
    ASSERT_TRUE(id) << id.error().message;
    service.start();
    ASSERT_TRUE(service.checking());

    send_key(VK_CONTROL, true);
    send_key(VK_SHIFT, true);
    send_key('J', true);
    // Held, it has not fired (a later release is what counts).
    std::this_thread::sleep_for(tarvix::testing::quiet_window(300ms));
    EXPECT_EQ(fired.load(), 0);
    // The main key goes up first, with both modifiers still down.
    send_key('J', false);
    send_key(VK_SHIFT, false);
    send_key(VK_CONTROL, false);
    ASSERT_TRUE(wait_for(fired, 1)) << "the release never fired the action";
    // Leaves time for a second call, which the releases of Shift and Control might otherwise cause
    // unnoticed.
    std::this_thread::sleep_for(tarvix::testing::quiet_window(200ms));
    EXPECT_EQ(fired.load(), 1);

    // The same main key without its modifiers is not the combination.
    send_key('J', true);
    // The count must stay at 1, which shows that the modifiers are checked anew for each press.
    send_key('J', false);
    std::this_thread::sleep_for(tarvix::testing::quiet_window(300ms));
    EXPECT_EQ(fired.load(), 1);
}

TEST(Win32Hotkeys, PausingReleasesTheCombinationsToOtherProgramsAndResumingTakesThemBack) {
    HotkeyService service;
    const HotkeyCombination combination{MOD_CONTROL | MOD_ALT, 'K'};
    ASSERT_TRUE(service.add(combination, "control + alt + K", [] {}));
    Holder other;

    // Registered but not yet checking: the trial registration was let go.
    EXPECT_TRUE(other.hold(combination));
    // Without this the test's own window would still own the combination when the service starts.
    other.release();

    service.start();
    // The refusal is the proof of ownership, and as nothing was taken there is nothing to release.
    EXPECT_FALSE(other.hold(combination)) << "checking, the service holds its combination";
    service.stop();
    EXPECT_FALSE(service.checking());
    EXPECT_TRUE(other.hold(combination)) << "paused, the combination is free for others";
    other.release();
    service.start();
    EXPECT_FALSE(other.hold(combination));
}

// The service is never started here, so both conflicts have to be reported by `add()` itself.
TEST(Win32Hotkeys, ACombinationHeldElsewhereOrTwiceIsNotRegistered) {
    HotkeyService service;
    Holder other;
    const HotkeyCombination held{MOD_CONTROL | MOD_ALT, VK_F7};
    ASSERT_TRUE(other.hold(held));
    const auto taken = service.add(held, "control + alt + F7", [] {});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind, ErrorKind::access_denied);
    // The text passed to `add()` must reappear in the message, so the user can tell which
    // combination was refused.
    EXPECT_NE(taken.error().message.find("control + alt + F7"), std::string::npos);
    other.release();

    const HotkeyCombination mine{MOD_SHIFT | MOD_ALT, 'L'};
    ASSERT_TRUE(service.add(mine, "shift + alt + L", [] {}));
    const auto twice = service.add(mine, "shift + alt + L", [] {});
    ASSERT_FALSE(twice);
    // A duplicate within one service gives the same error kind as a combination held by another
    // window.
    EXPECT_EQ(twice.error().kind, ErrorKind::access_denied);
}

TEST(Win32Hotkeys, RemovingFreesTheCombinationAndAnEndedServiceAnswersAtOnce) {
    HotkeyService service;
    Holder other;
    const HotkeyCombination combination{MOD_CONTROL | MOD_SHIFT, 'M'};
    auto id = service.add(combination, "control + shift + M", [] {});
    ASSERT_TRUE(id);
    service.start();
    // Removed while the service is checking, so the combination must come free without a `stop()`.
    service.remove(*id);
    EXPECT_TRUE(other.hold(combination));
    other.release();

    service.shutdown();
    EXPECT_FALSE(service.checking());
    const auto after = service.add(combination, "control + shift + M", [] {});
    ASSERT_FALSE(after);
    // A different kind from the `access_denied` of a conflict: the combination is free here, but
    // the service has ended.
    EXPECT_EQ(after.error().kind, ErrorKind::io);
    // None of these waits for a listener that is gone.
    service.start();
    // No assertion follows: the check is that each of these calls returns.
    service.stop();
    service.clear();
    service.remove(42);
}

}  // namespace
}  // namespace tarvix::platform::win32
