#include "core/platform/global_hotkeys.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include "core/platform/host/x11_key_names.h"
#include "core/platform/xvfb_test_util.h"

// After the Qt-using helpers: X11 macros break Qt headers.
#include <X11/X.h>
#include <X11/keysym.h>
#include "support/wait_limit.h"

namespace tarvix::platform {
namespace {

TEST(HotkeyNames, CombinationsToModifiersAndKeysyms) {
    struct Case {
        const char* name;
        QStringList keys;
        std::optional<X11Combination> expected;  // nullopt: refused
    } cases[] = {
        {"control shift A", {"control", "shift", "A"}, X11Combination{ControlMask | ShiftMask, XK_a}},
        {"window alt 5", {"window", "alt", "5"}, X11Combination{Mod4Mask | Mod1Mask, XK_5}},
        {"punctuation name", {"shift", "Exclam"}, X11Combination{ShiftMask, XK_exclam}},
        {"space", {"control", "Space"}, X11Combination{ControlMask, XK_space}},
        {"function key", {"alt", "F12"}, X11Combination{Mod1Mask, XK_F12}},
        {"lower-case letter is no Qt name", {"control", "a"}, std::nullopt},
        {"unknown name", {"control", "Banana"}, std::nullopt},
        {"no main key", {"control", "shift"}, std::nullopt},
        {"two main keys", {"control", "A", "B"}, std::nullopt},
        {"modifier after the main key", {"A", "control"}, std::nullopt},
        {"F0 is no key", {"alt", "F0"}, std::nullopt},
        {"F01 is not a Qt name", {"alt", "F01"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parse_combination(c.keys);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(parsed->modifiers, c.expected->modifiers);
            EXPECT_EQ(parsed->keysym, c.expected->keysym);
        } else {
            EXPECT_EQ(parsed.error().kind, ErrorKind::invalid_argument);
        }
    }
    EXPECT_EQ(hotkey_text({"control", "shift", "A"}), "control + shift + A");
}

TEST(GlobalHotkeys, InstalledServiceReplacesThePlatformOne) {
    auto own = make_platform_hotkeys();
    GlobalHotkeys* before = set_global_hotkeys(own.get());
    EXPECT_EQ(&global_hotkeys(), own.get());
    EXPECT_EQ(set_global_hotkeys(before), own.get());
    EXPECT_NE(&global_hotkeys(), own.get());
}

// The service on a real X server: grabs only while checking, fires on the
// release of a real key press (also with Caps Lock on), and refuses a
// combination another client holds.
class X11HotkeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.available()) GTEST_SKIP() << "Xvfb is not available";
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not available";
        old_display = qgetenv("DISPLAY");
        qputenv("DISPLAY", server.display().toLatin1());
    }
    void TearDown() override { qputenv("DISPLAY", old_display); }

    testing::PrivateXServer server;
    QByteArray old_display;
};

TEST_F(X11HotkeysTest, RealKeyPressFiresTheAction) {
    auto service = make_platform_hotkeys();
    std::promise<void> fired;
    auto fired_once = std::make_shared<std::once_flag>();
    auto id = service->add_hotkey({"control", "shift", "K"}, [&fired, fired_once] {
        std::call_once(*fired_once, [&fired] { fired.set_value(); });
    });
    ASSERT_TRUE(id) << id.error().describe();
    EXPECT_FALSE(service->is_checking());

    // Stopped: the keys stay free for other clients.
    auto other = make_platform_hotkeys();
    auto probe = other->add_hotkey({"control", "shift", "K"}, [] {});
    ASSERT_TRUE(probe) << probe.error().describe();
    other->remove_hotkey(*probe);

    service->start_checking();
    EXPECT_TRUE(service->is_checking());
    auto taken = other->add_hotkey({"control", "shift", "K"}, [] {});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind, ErrorKind::access_denied);

    ASSERT_TRUE(server.run("xdotool", {"key", "Caps_Lock"}));
    ASSERT_TRUE(server.run("xdotool", {"key", "ctrl+shift+k"}));
    EXPECT_EQ(fired.get_future().wait_for(tarvix::testing::wait_limit(std::chrono::seconds(20))), std::future_status::ready);

    // Paused: the grab is released, so a focused shortcut field can record it.
    service->stop_checking();
    auto free_again = other->add_hotkey({"control", "shift", "K"}, [] {});
    EXPECT_TRUE(free_again) << free_again.error().describe();

    // The same combination twice in one service is refused.
    auto twice = service->add_hotkey({"control", "shift", "K"}, [] {});
    EXPECT_FALSE(twice);
    service->clear_hotkeys();
    other->clear_hotkeys();
    service->shutdown();
    other->shutdown();
}

TEST_F(X11HotkeysTest, UnknownNamesAndMissingDisplayAreRefused) {
    auto service = make_platform_hotkeys();
    auto unknown = service->add_hotkey({"control", "Banana"}, [] {});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind, ErrorKind::invalid_argument);

    qputenv("DISPLAY", ":4095");
    auto no_display = make_platform_hotkeys();
    auto refused = no_display->add_hotkey({"control", "A"}, [] {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::io);
    no_display->start_checking();  // harmless without a display
    no_display->shutdown();
}

}  // namespace
}  // namespace tarvix::platform
