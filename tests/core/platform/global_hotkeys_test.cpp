#include "core/platform/global_hotkeys.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include <sys/resource.h>
#include <unistd.h>

#include "core/common/my_logger.h"
#include "core/platform/host/x11_key_names.h"
#include "core/platform/xvfb_test_util.h"

// After the Qt-using helpers: X11 macros break Qt headers.
#include <X11/X.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

// Counts the action's calls and waits for the n-th (under the tests' wait limit).
struct FireCounter {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    GlobalHotkeys::Action action() {
        return [this] {
            std::lock_guard lock(mutex);
            ++count;
            changed.notify_all();
        };
    }
    int calls() {
        std::lock_guard lock(mutex);
        return count;
    }
    bool wait_for(int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, tarvix::testing::wait_limit(std::chrono::seconds(20)), [&] { return count >= n; });
    }
};

// Changes the server's keyboard as a layout switch or a user's xmodmap does.
class KeyboardMapping {
public:
    explicit KeyboardMapping(const QString& display) : d_(XOpenDisplay(display.toLatin1().constData())) {}
    ~KeyboardMapping() {
        if (d_ != nullptr) XCloseDisplay(d_);
    }
    KeyboardMapping(const KeyboardMapping&) = delete;
    KeyboardMapping& operator=(const KeyboardMapping&) = delete;
    bool open() const { return d_ != nullptr; }
    // Puts the key of `keysym` on the modifier `index` (Mod3MapIndex, ...).
    bool add_modifier(KeySym keysym, int index) {
        const KeyCode key = XKeysymToKeycode(d_, keysym);
        if (key == 0) return false;
        XModifierKeymap* map = XGetModifierMapping(d_);
        map = XInsertModifiermapEntry(map, key, index);
        const int result = XSetModifierMapping(d_, map);
        XFreeModifiermap(map);
        XSync(d_, False);
        return result == MappingSuccess;
    }
    // The keys of `a` and `b` give each other's symbols from now on.
    void swap(KeySym a, KeySym b) {
        const KeyCode ka = XKeysymToKeycode(d_, a);
        const KeyCode kb = XKeysymToKeycode(d_, b);
        KeySym syms_a[] = {b, upper_of(b)};
        KeySym syms_b[] = {a, upper_of(a)};
        XChangeKeyboardMapping(d_, ka, 2, syms_a, 1);
        XChangeKeyboardMapping(d_, kb, 2, syms_b, 1);
        XSync(d_, False);
    }

private:
    static KeySym upper_of(KeySym s) {
        KeySym lower = 0;
        KeySym upper = 0;
        XConvertCase(s, &lower, &upper);
        return upper;
    }
    Display* d_;
};

TEST_F(X11HotkeysTest, AnyLockModifierOnStillFires) {
    KeyboardMapping keyboard(server.display());
    ASSERT_TRUE(keyboard.open());
    // Scroll Lock is on no modifier of the server's default map; layouts put
    // it on Mod3 or elsewhere: the service finds it there.
    ASSERT_TRUE(keyboard.add_modifier(XK_Scroll_Lock, Mod3MapIndex));
    auto service = make_platform_hotkeys();
    FireCounter fired;
    auto id = service->add_hotkey({"control", "shift", "K"}, fired.action());
    ASSERT_TRUE(id) << id.error().describe();
    service->start_checking();
    const QStringList presses[] = {
        {"key", "ctrl+shift+k"},
        {"keydown", "Scroll_Lock", "key", "ctrl+shift+k", "keyup", "Scroll_Lock"},
        {"key", "Num_Lock", "keydown", "Scroll_Lock", "key", "ctrl+shift+k", "keyup", "Scroll_Lock"},
        {"key", "Caps_Lock", "key", "ctrl+shift+k"},
    };
    int n = 0;
    for (const QStringList& press : presses) {
        ASSERT_TRUE(server.run("xdotool", press));
        EXPECT_TRUE(fired.wait_for(++n)) << press.join(' ').toStdString() << ": " << fired.count << " calls";
    }
    service->shutdown();
}

// A client of the test's own on the private server, grabbing keys as
// another program would; the X errors of its connection are its own.
class OtherClient {
public:
    explicit OtherClient(const QString& display) : d_(XOpenDisplay(display.toLatin1().constData())) {
        if (d_ == nullptr) return;
        current_ = this;
        const XErrorHandler before = XSetErrorHandler(&OtherClient::on_error);
        if (before != &OtherClient::on_error) previous_ = before;
    }
    ~OtherClient() {
        if (d_ == nullptr) return;
        XCloseDisplay(d_);
        current_ = nullptr;
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;
    bool open() const { return d_ != nullptr; }
    Display* display() const { return d_; }
    // Whether the grab of `keysym` with exactly `mods` took.
    bool grab(KeySym keysym, unsigned mods) {
        error_ = 0;
        XGrabKey(d_, XKeysymToKeycode(d_, keysym), mods, DefaultRootWindow(d_), True, GrabModeAsync, GrabModeAsync);
        XSync(d_, False);
        return error_ == 0;
    }
    // Whether the server has `keysym`'s key on modifier `index`.
    bool on_modifier(KeySym keysym, int index) {
        const KeyCode key = XKeysymToKeycode(d_, keysym);
        XModifierKeymap* map = XGetModifierMapping(d_);
        bool found = false;
        for (int k = 0; k < map->max_keypermod; ++k) found = found || map->modifiermap[index * map->max_keypermod + k] == key;
        XFreeModifiermap(map);
        return key != 0 && found;
    }

private:
    // Errors of other connections (the service's) go on to the handler before.
    static int on_error(Display* display, XErrorEvent* event) {
        if (current_ != nullptr && display == current_->d_) {
            current_->error_ = event->error_code;
            return 0;
        }
        return previous_ != nullptr ? previous_(display, event) : 0;
    }
    static inline OtherClient* current_ = nullptr;
    static inline XErrorHandler previous_ = nullptr;
    Display* d_;
    int error_ = 0;
};

// AltGr (ISO_Level3_Shift, on Mod5 in xkb layouts) with the combination is
// another combination: it does not fire the hot key, and another program may
// have it.
TEST_F(X11HotkeysTest, AltGrWithTheCombinationIsNotTheHotKey) {
    KeyboardMapping keyboard(server.display());
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.add_modifier(XK_ISO_Level3_Shift, Mod5MapIndex));
    OtherClient other(server.display());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.on_modifier(XK_ISO_Level3_Shift, Mod5MapIndex));
    auto service = make_platform_hotkeys();
    FireCounter fired, sentinel;
    ASSERT_TRUE(service->add_hotkey({"control", "shift", "K"}, fired.action()));
    ASSERT_TRUE(service->add_hotkey({"control", "shift", "J"}, sentinel.action()));
    service->start_checking();
    EXPECT_TRUE(other.grab(XK_l, ControlMask | ShiftMask | Mod5Mask)) << "an unrelated key: the client grabs at all";
    // The service hears the server's events in order: once the sentinel's
    // press has fired, the AltGr press before it has been heard too.
    ASSERT_TRUE(server.run("xdotool", {"keydown", "ISO_Level3_Shift", "key", "ctrl+shift+k", "keyup", "ISO_Level3_Shift",
                                       "key", "ctrl+shift+j"}));
    ASSERT_TRUE(sentinel.wait_for(1));
    EXPECT_EQ(fired.calls(), 0) << "AltGr + control + shift + K fired the hot key";
    EXPECT_TRUE(other.grab(XK_k, ControlMask | ShiftMask | Mod5Mask)) << "the AltGr variant is free for other programs";
    ASSERT_TRUE(server.run("xdotool", {"key", "ctrl+shift+k"}));
    EXPECT_TRUE(fired.wait_for(1)) << "the plain combination fires";
    service->shutdown();
}

// Another program that holds the combination with one lock on (here Caps
// Lock) leaves the plain combination free: it is not "taken".
TEST_F(X11HotkeysTest, AnotherClientsLockVariantDoesNotMakeAFreeCombinationTaken) {
    OtherClient other(server.display());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.grab(XK_k, ControlMask | ShiftMask | LockMask));
    auto service = make_platform_hotkeys();
    FireCounter fired;
    auto id = service->add_hotkey({"control", "shift", "K"}, fired.action());
    ASSERT_TRUE(id) << id.error().describe();
    service->start_checking();
    ASSERT_TRUE(server.run("xdotool", {"key", "ctrl+shift+k"}));
    EXPECT_TRUE(fired.wait_for(1));
    // The plain combination is the service's now.
    EXPECT_FALSE(other.grab(XK_k, ControlMask | ShiftMask));
    service->shutdown();
}

// A lock key put on a modifier while the service checks: its variant is
// grabbed then, so the hot key fires with that lock on too.
TEST_F(X11HotkeysTest, TheLockVariantsFollowAChangedModifierMap) {
    auto service = make_platform_hotkeys();
    FireCounter fired;
    ASSERT_TRUE(service->add_hotkey({"control", "shift", "K"}, fired.action()));
    service->start_checking();
    const QStringList with_scroll_lock = {"keydown", "Scroll_Lock", "key", "ctrl+shift+k", "keyup", "Scroll_Lock"};
    // Scroll Lock on no modifier adds nothing to the state: the press fires.
    ASSERT_TRUE(server.run("xdotool", with_scroll_lock));
    ASSERT_TRUE(fired.wait_for(1));
    KeyboardMapping keyboard(server.display());
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.add_modifier(XK_Scroll_Lock, Mod3MapIndex));
    // Now it adds Mod3; the service hears of the change when the server gets
    // to it, and a press meanwhile reaches no one.
    const auto limit = std::chrono::steady_clock::now() + tarvix::testing::wait_limit(std::chrono::seconds(5));
    bool fires = false;
    while (!fires && std::chrono::steady_clock::now() < limit) {
        ASSERT_TRUE(server.run("xdotool", with_scroll_lock));
        std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(50)));
        fires = fired.calls() >= 2;
    }
    EXPECT_TRUE(fires) << "the Scroll Lock variant is grabbed once Scroll Lock is on Mod3";
    service->shutdown();
}

TEST_F(X11HotkeysTest, GrabsFollowAChangedKeyboardMapping) {
    auto service = make_platform_hotkeys();
    FireCounter fired;
    auto id = service->add_hotkey({"control", "shift", "K"}, fired.action());
    ASSERT_TRUE(id) << id.error().describe();
    service->start_checking();
    KeyboardMapping keyboard(server.display());
    ASSERT_TRUE(keyboard.open());
    keyboard.swap(XK_k, XK_j);
    // The service hears of the change when the server gets to it: its grab
    // has moved once another client finds the combination taken.
    auto probe = make_platform_hotkeys();
    const auto limit = std::chrono::steady_clock::now() + tarvix::testing::wait_limit(std::chrono::seconds(5));
    bool moved = false;
    while (!moved && std::chrono::steady_clock::now() < limit) {
        auto trial = probe->add_hotkey({"control", "shift", "K"}, [] {});
        moved = !trial;
        if (trial) {
            probe->remove_hotkey(*trial);
            std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(20)));  // before the next trial combination
        }
    }
    probe->shutdown();
    ASSERT_TRUE(moved) << "the grab follows the new mapping";
    // xdotool types K on the key that gives it now.
    ASSERT_TRUE(server.run("xdotool", {"key", "ctrl+shift+k"}));
    EXPECT_TRUE(fired.wait_for(1));
    service->stop_checking();
    auto other = make_platform_hotkeys();
    auto free_again = other->add_hotkey({"control", "shift", "K"}, [] {});
    EXPECT_TRUE(free_again) << "the moved grab is released too: " << free_again.error().describe();
    other->shutdown();
    service->shutdown();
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

// A request's answer, or the end of the test binary with what was seen: a
// request to a listener that has ended would otherwise wait for ever.
template <class F>
auto answered(const char* what, F request) {
    using R = decltype(request());
    auto promise = std::make_shared<std::promise<R>>();
    auto answer = promise->get_future();
    std::thread([promise, request] {
        if constexpr (std::is_void_v<R>) {
            request();
            promise->set_value();
        } else {
            promise->set_value(request());
        }
    }).detach();
    const auto limit = tarvix::testing::wait_limit(std::chrono::seconds(30));
    if (answer.wait_for(limit) != std::future_status::ready) {
        tarvix::testing::report_wait_limit(what, limit, "no answer; the service still counts its ended listener as running");
        std::_Exit(1);
    }
    return answer.get();
}

// The soft limit of open files for the scope (restored after).
class FileLimit {
public:
    explicit FileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    bool ok_ = false;
};

// The lowest free descriptor number: a limit of it leaves none to open.
rlim_t lowest_free_descriptor() {
    const int fd = ::dup(0);
    ::close(fd);
    return static_cast<rlim_t>(fd);
}

TEST_F(X11HotkeysTest, AnEndedListenerAnswersEveryRequestWithAFailure) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizers' runtime misreads objects once the descriptors run out (the ordinary build runs this)";
#endif
#endif
    // The log exists before the descriptors run out, as in the program.
    logger().info(QStringLiteral("hot-key listener failures follow"));
    // The listener's wake-up (eventfd) could not be made.
    std::unique_ptr<GlobalHotkeys> no_wake;
    {
        FileLimit none_left(lowest_free_descriptor());
        ASSERT_TRUE(none_left.ok());
        no_wake = make_platform_hotkeys();
    }
    const auto refused = answered("add_hotkey without a wake-up", [&] { return no_wake->add_hotkey({"control", "shift", "J"}, [] {}); });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::io);
    answered("start_checking without a wake-up", [&] { no_wake->start_checking(); });
    EXPECT_FALSE(answered("a second add_hotkey", [&] { return no_wake->add_hotkey({"control", "shift", "J"}, [] {}); }));
    no_wake->shutdown();

    // The listener's poll fails (more descriptors than the limit allows: EINVAL).
    auto service = make_platform_hotkeys();
    const auto id = service->add_hotkey({"control", "shift", "L"}, [] {});
    ASSERT_TRUE(id) << id.error().describe();
    {
        FileLimit one(1);
        ASSERT_TRUE(one.ok());
        // Requests until one is refused: the listener polls again after each
        // answer, and that poll fails.
        bool ended = false;
        for (int k = 0; k < 20 && !ended; ++k) {
            const auto r = answered("a request after the listener's poll failed",
                                    [&] { return service->add_hotkey({"control", "shift", "L"}, [] {}); });
            ended = !r && r.error().kind == ErrorKind::io;
        }
        EXPECT_TRUE(ended) << "the listener ended";
    }
    answered("remove_hotkey", [&] { service->remove_hotkey(*id); });
    answered("stop_checking", [&] { service->stop_checking(); });
    const auto after = answered("add_hotkey", [&] { return service->add_hotkey({"control", "shift", "M"}, [] {}); });
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().kind, ErrorKind::io);
    service->shutdown();
}

}  // namespace
}  // namespace tarvix::platform
