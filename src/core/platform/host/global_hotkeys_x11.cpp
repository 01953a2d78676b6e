// System-wide hot keys on X11: passive key grabs (XGrabKey) of the chosen
// combinations only, on an Xlib connection of our own that only the listener
// thread uses. Every other thread hands its request to the listener thread
// and waits for the answer, so refusals by the X server come back as results.
#include "core/platform/global_hotkeys.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/common/my_logger.h"
#include "core/platform/host/x11_key_names.h"

// Xlib last: its macros (Bool, Status, None) break Qt headers included after it.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tarvix::platform {

namespace {

// X errors of a request are reported to the process-wide Xlib handler on the
// thread that waits for them (XSync). The listener thread points these at its
// own display and counter while it grabs; other displays go to the handler
// that was installed before.
thread_local Display* error_display = nullptr;
thread_local int error_code = 0;
XErrorHandler previous_handler = nullptr;

int record_error(Display* display, XErrorEvent* event) {
    if (display == error_display) {
        error_code = event->error_code;
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

void install_error_handler_once() {
    static std::once_flag once;
    std::call_once(once, [] { previous_handler = XSetErrorHandler(record_error); });
}

class X11Hotkeys final : public GlobalHotkeys {
public:
    X11Hotkeys() = default;
    X11Hotkeys(const X11Hotkeys&) = delete;
    X11Hotkeys& operator=(const X11Hotkeys&) = delete;
    ~X11Hotkeys() override {
        shutdown();
        ::close(wake_fd_);
    }

    Result<Id> add_hotkey(const QStringList& keys, Action on_release) override {
        auto combo = parse_combination(keys);
        if (!combo) return combo.error();
        if (auto started = ensure_thread(); !started) return started.error();
        return on_listener([&]() -> Result<Id> {
            Binding b{next_id_++, keys, combo->modifiers, 0, std::move(on_release), false, false};
            b.keysym = combo->keysym;
            b.keycode = XKeysymToKeycode(display_, combo->keysym);
            if (b.keycode == 0) {
                return Error(ErrorKind::invalid_argument,
                             "no key of this keyboard gives " + hotkey_text(keys).toStdString());
            }
            for (const auto& [id, other] : bindings_) {
                if (other.keycode == b.keycode && other.modifiers == b.modifiers) {
                    return Error(ErrorKind::access_denied, hotkey_text(keys).toStdString() + " is registered already");
                }
            }
            // A trial grab even while stopped, so that a combination another
            // program holds is refused now rather than silently at start.
            if (!grab(b)) {
                return Error(ErrorKind::access_denied, hotkey_text(keys).toStdString() + " is taken by another program");
            }
            if (!checking_) ungrab(b);
            const Id id = b.id;
            bindings_.emplace(id, std::move(b));
            return id;
        });
    }

    void remove_hotkey(Id id) override {
        if (!thread_running()) return;
        on_listener([&] {
            auto it = bindings_.find(id);
            if (it == bindings_.end()) return;
            ungrab(it->second);
            bindings_.erase(it);
        });
    }

    void clear_hotkeys() override {
        if (!thread_running()) return;
        on_listener([&] {
            for (auto& [id, b] : bindings_) ungrab(b);
            bindings_.clear();
        });
    }

    void start_checking() override {
        if (!thread_running()) {
            checking_flag_ = true;
            return;
        }
        on_listener([&] {
            if (checking_) return;
            checking_ = true;
            checking_flag_ = true;
            for (auto& [id, b] : bindings_) {
                if (!grab(b)) logger().warning(QStringLiteral("hot key %1 is taken by another program").arg(hotkey_text(b.keys)));
            }
        });
    }

    void stop_checking() override {
        if (!thread_running()) {
            checking_flag_ = false;
            return;
        }
        on_listener([&] {
            checking_ = false;
            checking_flag_ = false;
            for (auto& [id, b] : bindings_) ungrab(b);
        });
    }

    bool is_checking() const override { return checking_flag_; }

    void shutdown() override {
        std::thread t;
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            quit_ = true;
            t = std::move(thread_);
        }
        wake();
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else {
            t.join();
        }
        checking_flag_ = false;
    }

private:
    struct Binding {
        Id id;
        QStringList keys;
        unsigned modifiers;
        KeyCode keycode;
        Action action;
        bool grabbed;
        bool pressed;
        KeySym keysym = 0;  // the key's symbol; its keycode follows the keyboard mapping
        std::vector<unsigned> held{};  // the modifier sets grabbed, the plain one first
    };

    bool thread_running() {
        std::lock_guard lock(mutex_);
        return thread_.joinable();
    }

    Result<void> ensure_thread() {
        std::unique_lock lock(mutex_);
        if (quit_) return Error(ErrorKind::io, "the hot-key service has been shut down");
        if (ended_) return Error(ErrorKind::io, "the hot-key listener has ended");
        if (thread_.joinable()) return {};
        // Without its wake-up the listener would never see a request.
        if (wake_fd_ < 0) return Error(ErrorKind::io, "no wake-up for the hot-key listener (eventfd failed)");
        if (display_failed_) return Error(ErrorKind::io, "no X display for system-wide hot keys");
        std::promise<bool> opened;
        auto ready = opened.get_future();
        thread_ = std::thread([this, opened = std::move(opened)]() mutable { run(opened); });
        lock.unlock();
        if (!ready.get()) {
            std::lock_guard relock(mutex_);
            thread_.join();
            display_failed_ = true;
            logger().warning(QStringLiteral("system-wide hot keys: no X display (DISPLAY unset or unreachable)"));
            return Error(ErrorKind::io, "no X display for system-wide hot keys");
        }
        return {};
    }

    // Runs f on the listener thread (at once when called there) and returns its result.
    template <class F>
    auto on_listener(F&& f) -> decltype(f()) {
        using R = decltype(f());
        if (std::this_thread::get_id() == listener_id_) return f();
        std::packaged_task<R()> task(std::forward<F>(f));
        auto result = task.get_future();
        {
            std::lock_guard lock(mutex_);
            if (quit_ || ended_) {
                if constexpr (std::is_void_v<R>) {
                    return;
                } else {
                    return R(Error(ErrorKind::io, "the hot-key service has been shut down"));
                }
            }
            tasks_.emplace_back([&task] { task(); });
        }
        wake();
        return result.get();
    }

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
    }

    void run(std::promise<bool>& opened) {
        listener_id_ = std::this_thread::get_id();
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            opened.set_value(false);
            return;
        }
        install_error_handler_once();
        error_display = display_;
        Bool supported = False;
        // Held keys then repeat presses only, so one hold releases once.
        XkbSetDetectableAutoRepeat(display_, True, &supported);
        read_lock_modifiers();
        if (checking_flag_) checking_ = true;
        opened.set_value(true);

        const int x_fd = ConnectionNumber(display_);
        for (;;) {
            run_tasks();
            if (quit_flag()) break;
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                handle(event);
            }
            std::array<pollfd, 2> fds{{{x_fd, POLLIN, 0}, {wake_fd_, POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
                const int error = errno;
                logger().warning(QStringLiteral("system-wide hot keys: the listener ended (poll failed, errno %1)").arg(error));
                break;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = ::read(wake_fd_, &count, sizeof count);
            }
        }
        {
            // From here every request is answered at once with a failure; those queued before run below.
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        run_tasks();
        for (auto& [id, b] : bindings_) ungrab(b);
        bindings_.clear();
        XCloseDisplay(display_);
        display_ = nullptr;
        error_display = nullptr;
    }

    bool quit_flag() {
        std::lock_guard lock(mutex_);
        return quit_;
    }

    void run_tasks() {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    void handle(const XEvent& event) {
        if (event.type == MappingNotify) {
            follow_mapping(event.xmapping);
            return;
        }
        if (event.type != KeyPress && event.type != KeyRelease) return;
        const XKeyEvent& key = event.xkey;
        // Every modifier but the locks counts: AltGr (Mod5 on xkb layouts)
        // with the combination is another combination.
        const unsigned held = key.state & all_modifiers & ~lock_modifiers_;
        for (auto& [id, b] : bindings_) {
            if (!b.grabbed || b.keycode != key.keycode) continue;
            if (event.type == KeyPress) {
                if (held == b.modifiers) b.pressed = true;
            } else if (b.pressed) {
                b.pressed = false;
                Action action = b.action;
                if (action) action();
                return;
            }
        }
    }

    // A new keyboard mapping can give a hot key's symbol another key: the
    // grabs move with it. A grab whose key stays is kept: released and taken
    // again it would miss a press in between (a change made in two requests
    // brings two notices, the second often after the keys have settled).
    void follow_mapping(XMappingEvent mapping) {
        XRefreshKeyboardMapping(&mapping);
        if (mapping.request == MappingModifier) {
            // The lock keys may sit on other modifiers now: the grabs of
            // their variants follow.
            const unsigned before = lock_modifiers_;
            read_lock_modifiers();
            if (lock_modifiers_ == before) return;
            for (auto& [id, b] : bindings_) {
                if (!b.grabbed) continue;
                ungrab(b);
                if (!grab(b)) logger().warning(QStringLiteral("hot key %1 is taken by another program").arg(hotkey_text(b.keys)));
            }
            return;
        }
        if (mapping.request != MappingKeyboard) return;
        for (auto& [id, b] : bindings_) {
            const KeyCode keycode = XKeysymToKeycode(display_, b.keysym);
            if (keycode == b.keycode && (b.grabbed || !checking_)) continue;
            ungrab(b);
            b.keycode = keycode;
            // Whether it is grabbed follows the checking, not the last mapping:
            // a change made in two steps may leave a symbol on no key between them.
            if (!checking_) continue;
            if (b.keycode == 0) {
                logger().warning(QStringLiteral("hot key %1: no key of the new keyboard mapping gives it").arg(hotkey_text(b.keys)));
            } else if (!grab(b)) {
                logger().warning(QStringLiteral("hot key %1 is taken by another program").arg(hotkey_text(b.keys)));
            }
        }
    }

    // The modifiers the lock keys (Num Lock, Caps Lock, Scroll Lock) are on
    // in the server's modifier map now; on no modifier, a lock key adds
    // nothing to a key event's state.
    void read_lock_modifiers() {
        lock_modifiers_ = 0;
        XModifierKeymap* map = XGetModifierMapping(display_);
        if (map == nullptr) return;
        for (const KeySym lock : {KeySym{XK_Num_Lock}, KeySym{XK_Caps_Lock}, KeySym{XK_Scroll_Lock}}) {
            const KeyCode key = XKeysymToKeycode(display_, lock);
            if (key == 0) continue;
            for (int index = 0; index < 8; ++index) {
                for (int k = 0; k < map->max_keypermod; ++k) {
                    if (map->modifiermap[index * map->max_keypermod + k] == key) lock_modifiers_ |= 1U << index;
                }
            }
        }
        XFreeModifiermap(map);
        // A lock put on a modifier of the combinations stays that modifier.
        lock_modifiers_ &= ~modifier_mask;
    }

    // The binding's modifiers with each set of the lock modifiers that are
    // on, the plain combination (no lock) first: a grab matches its
    // modifiers exactly, and a lock left on stays in the state of every key
    // event.
    std::vector<unsigned> variants(const Binding& b) const {
        std::vector<unsigned> bits;
        for (unsigned bit = 1; bit <= Mod5Mask; bit <<= 1)
            if ((lock_modifiers_ & bit) != 0) bits.push_back(bit);
        std::vector<unsigned> out;
        for (std::size_t set = 0; set < (std::size_t{1} << bits.size()); ++set) {
            unsigned mods = b.modifiers;
            for (std::size_t i = 0; i < bits.size(); ++i)
                if ((set >> i & 1U) != 0) mods |= bits[i];
            out.push_back(mods);
        }
        return out;
    }

    // Whether the grab of one set of modifiers took.
    bool grab_one(KeyCode keycode, unsigned mods) {
        error_code = 0;
        XGrabKey(display_, keycode, mods, DefaultRootWindow(display_), True, GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
        const bool took = error_code == 0;
        error_code = 0;
        return took;
    }

    // The plain combination must be free; a lock variant another client
    // holds is left to it (with that lock on, the key is that client's).
    bool grab(Binding& b) {
        if (b.grabbed) return true;
        const std::vector<unsigned> all = variants(b);
        if (!grab_one(b.keycode, all.front())) return false;
        b.held = {all.front()};
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (grab_one(b.keycode, all[i])) {
                b.held.push_back(all[i]);
            } else {
                logger().warning(QStringLiteral("hot key %1: another program holds it with a lock key on")
                                     .arg(hotkey_text(b.keys)));
            }
        }
        b.grabbed = true;
        return true;
    }

    void ungrab(Binding& b) {
        if (!b.grabbed) return;
        const Window root = DefaultRootWindow(display_);
        for (unsigned mods : b.held) XUngrabKey(display_, b.keycode, mods, root);
        XSync(display_, False);
        error_code = 0;
        b.held.clear();
        b.grabbed = false;
        b.pressed = false;
    }

    // The modifiers a combination is made of.
    static constexpr unsigned modifier_mask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
    // The eight modifier bits of a key event's state (the rest are buttons).
    static constexpr unsigned all_modifiers = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

    std::mutex mutex_;
    std::thread thread_;
    std::atomic<std::thread::id> listener_id_{};
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    bool ended_ = false;  // the listener has left its loop (shut down, or poll failed)
    bool display_failed_ = false;
    int wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    // Listener thread only.
    Display* display_ = nullptr;
    std::map<Id, Binding> bindings_;
    Id next_id_ = 1;
    bool checking_ = false;
    unsigned lock_modifiers_ = 0;  // read_lock_modifiers()

    std::atomic<bool> checking_flag_{false};
};

}  // namespace

std::unique_ptr<GlobalHotkeys> make_platform_hotkeys() { return std::make_unique<X11Hotkeys>(); }

}  // namespace tarvix::platform
