/*
 * Turns key names into hot-key combinations and runs them on one listener thread that owns a
 * message-only window. A public call queues a task, wakes the thread with a posted message and
 * blocks until the task is done; the same call from inside an action runs directly. WM_HOTKEY
 * marks a binding as pressed and starts a timer, and the timer's polls run the action once the
 * main key is up. The mutex guards the thread, the task queue and the end flags, while the
 * bindings belong to the listener and need no lock.
 */
#include "core/platform/win32/hotkey_service_win32.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace tarvix::platform::win32 {

namespace {

// The character is looked up in the current keyboard layout when a name is resolved, because the
// key that types it differs between layouts.
struct Named {
    const char* name;
    wchar_t character;
};

// Qt's enumerator names of keys that type a character, beyond letters and digits.
constexpr std::array<Named, 33> printable_keys{{
    {"Exclam", L'!'},      {"QuoteDbl", L'"'},     {"NumberSign", L'#'},  {"Dollar", L'$'},
    {"Percent", L'%'},     {"Ampersand", L'&'},    {"Apostrophe", L'\''}, {"ParenLeft", L'('},
    {"ParenRight", L')'},  {"Asterisk", L'*'},     {"Plus", L'+'},        {"Comma", L','},
    {"Minus", L'-'},       {"Period", L'.'},       {"Slash", L'/'},       {"Colon", L':'},
    {"Semicolon", L';'},   {"Less", L'<'},         {"Equal", L'='},       {"Greater", L'>'},
    {"Question", L'?'},    {"At", L'@'},           {"BracketLeft", L'['}, {"Backslash", L'\\'},
    {"BracketRight", L']'}, {"AsciiCircum", L'^'}, {"Underscore", L'_'},  {"QuoteLeft", L'`'},
    {"BraceLeft", L'{'},   {"Bar", L'|'},          {"BraceRight", L'}'},  {"AsciiTilde", L'~'},
    {"Space", L' '},
}};

struct NamedKey {
    const char* name;
    unsigned virtual_key;
};

// Keys that type no printable character have fixed virtual-key codes, so they need no layout
// lookup. Return and Enter share one code and therefore cannot be told apart.
constexpr std::array<NamedKey, 6> control_keys{{
    {"Return", VK_RETURN}, {"Enter", VK_RETURN},   {"Tab", VK_TAB},
    {"Backspace", VK_BACK}, {"Escape", VK_ESCAPE}, {"Delete", VK_DELETE},
}};

// Here the virtual_key field holds a MOD_ flag, not a key code.
constexpr std::array<NamedKey, 4> modifier_names{{
    {"window", MOD_WIN},
    {"control", MOD_CONTROL},
    {"shift", MOD_SHIFT},
    {"alt", MOD_ALT},
}};

// Application hot-key ids are 0x0000..0xBFFF.
constexpr int last_hotkey_id = 0xBFFF;
// Carries no data: it only makes GetMessageW return so that the loop looks at the task queue and
// the quit flag.
constexpr UINT wake_message = WM_APP + 1;
constexpr UINT_PTR release_timer = 1;
// How often a pressed combination's main key is looked at until it is released.
constexpr UINT release_poll_ms = 15;

Error stopped() { return Error(ErrorKind::io, "the hot-key service is not running"); }

}  // namespace

// Tries the forms in turn: one character, control key, space, punctuation, function key. 0 is no
// valid virtual key and so can mean that the name is unknown.
unsigned virtual_key_of(std::string_view name) {
    if (name.size() == 1) {
        const char c = name.front();
        // The virtual-key codes of capitals and digits equal their ASCII codes, so 'A' gives 0x41.
        // Small letters are refused, as their codes belong to other keys: 'a' is 0x61, which is
        // VK_NUMPAD1.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<unsigned>(c);
        return 0;
    }
    for (const NamedKey& k : control_keys) {
        if (name == k.name) return k.virtual_key;
    }
    if (name == "Space") return VK_SPACE;
    for (const Named& k : printable_keys) {
        if (name != k.name) continue;
        const SHORT scan = VkKeyScanW(k.character);
        // The low byte is the key; -1 in both bytes means no key types it.
        if (scan == -1 || LOBYTE(scan) == 0xFF) return 0;
        // The high byte, the shift state needed to type the character, is dropped. On a US layout
        // '!' scans as 0x0131 and gives 0x31, the key of the digit 1.
        return LOBYTE(scan);
    }
    // A leading zero is refused here, so neither "F0" nor "F01" is a key. "F12" gives n = 12 and
    // VK_F1 + 11, while "F25" passes this test but falls through to 0.
    if (name.size() >= 2 && name.size() <= 3 && name.front() == 'F' && name[1] != '0') {
        unsigned n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        if (n >= 1 && n <= 24) return VK_F1 + n - 1;
    }
    return 0;
}

// A virtual_key of 0 means that no main key has been seen yet. "control", "shift", "F5" gives
// MOD_CONTROL | MOD_SHIFT = 6 and VK_F5; a repeated modifier changes nothing, and an empty list
// fails for want of a main key.
Result<HotkeyCombination> parse_combination(const std::vector<std::string>& names, std::string_view text) {
    HotkeyCombination combination;
    for (const std::string& name : names) {
        bool is_modifier = false;
        for (const NamedKey& m : modifier_names) {
            if (name == m.name) {
                combination.modifiers |= m.virtual_key;
                is_modifier = true;
            }
        }
        if (is_modifier) {
            if (combination.virtual_key != 0) return fail(ErrorKind::invalid_argument, "a modifier after the main key in {}", text);
            continue;
        }
        if (combination.virtual_key != 0) return fail(ErrorKind::invalid_argument, "two main keys in {}", text);
        combination.virtual_key = virtual_key_of(name);
        if (combination.virtual_key == 0) return fail(ErrorKind::invalid_argument, "no key is named {}", name);
    }
    if (combination.virtual_key == 0) return fail(ErrorKind::invalid_argument, "no main key in {}", text);
    return combination;
}

struct HotkeyService::State {
    // hotkey_id is the number Windows knows the binding by, apart from the Id given to callers.
    // registered is false while the checking is stopped, and pressed lasts from WM_HOTKEY until
    // the main key is seen up.
    struct Binding {
        HotkeyCombination combination;
        std::string text;
        Action action;
        int hotkey_id = 0;
        bool registered = false;
        bool pressed = false;
    };

    Warn warn;

    // Guards thread, tasks, quit, ended and failed. It is not held while a task or an action runs,
    // so those may make requests of their own.
    std::mutex mutex;
    std::thread thread;
    std::deque<std::function<void()>> tasks;
    bool quit = false;
    bool ended = false;
    // A listener without a window has been joined and looks like one that never started; this flag
    // stops later adds from trying again.
    bool failed = false;
    // Written by the listener and read by wake on other threads; null before the window exists and
    // again once the listener is ending.
    std::atomic<HWND> window{nullptr};
    std::atomic<DWORD> listener_id{0};
    // Copy of checking that can be read from other threads. It also keeps a start made before the
    // listener exists, which run then picks up.
    std::atomic<bool> checking_flag{false};

    // Listener thread only.
    std::map<Id, Binding> bindings;
    // Counts up and is not reused, so an old Id cannot come to mean a newer binding.
    Id next_id = 1;
    bool checking = false;
    bool timer_running = false;

    Result<void> ensure_thread() {
        std::unique_lock lock(mutex);
        if (thread.joinable()) return ended ? Result<void>(stopped()) : ok();
        if (quit) return Error(ErrorKind::io, "the hot-key service has been shut down");
        if (failed) return Error(ErrorKind::io, "no window for system-wide hot keys");
        std::promise<bool> opened;
        auto ready = opened.get_future();
        thread = std::thread([this, opened = std::move(opened)]() mutable { run(opened); });
        lock.unlock();
        if (!ready.get()) {
            std::lock_guard relock(mutex);
            // On this path run returns without taking the mutex, so the join can be made while
            // holding it.
            thread.join();
            failed = true;
            return Error(ErrorKind::io, "no window for system-wide hot keys");
        }
        return ok();
    }

    // Runs f on the listener thread (at once when called there) and returns its
    // result; a listener that has ended answers with a failure at once.
    template <class F>
    auto on_listener(F&& f) -> decltype(f()) {
        using R = decltype(f());
        // An action that calls the service is already on the listener thread; queueing the request
        // and waiting would block that thread on itself.
        if (GetCurrentThreadId() == listener_id.load()) return f();
        std::packaged_task<R()> task(std::forward<F>(f));
        auto result = task.get_future();
        {
            std::lock_guard lock(mutex);
            // Checked under the same lock that sets ended, so a task is either refused here or
            // queued in time for the last run_tasks.
            if (!thread.joinable() || ended || quit) {
                if constexpr (std::is_void_v<R>) {
                    return;
                } else {
                    return R(stopped());
                }
            }
            // std::function needs a copyable callable and packaged_task is not one, so the queue
            // holds a reference. The task stays alive because this call waits for its result.
            tasks.emplace_back([&task] { task(); });
        }
        wake();
        return result.get();
    }

    void wake() {
        // With no window yet, nothing is lost: the task is already queued, and run empties the
        // queue before its first GetMessageW.
        if (HWND w = window.load()) PostMessageW(w, wake_message, 0, 0);
    }

    static HWND make_window() {
        static constexpr wchar_t class_name[] = L"TarvixHotkeyListener";
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = class_name;
        // The class stays registered after a window is destroyed, so a second listener in the same
        // process finds it there and can use it.
        if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
        return CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }

    void run(std::promise<bool>& opened) {
        listener_id = GetCurrentThreadId();
        HWND w = make_window();
        if (w == nullptr) {
            opened.set_value(false);
            return;
        }
        window = w;
        if (checking_flag) checking = true;
        opened.set_value(true);

        MSG msg;
        for (;;) {
            // Tasks come before the wait. One queued after this has its wake message in the
            // thread's queue, so GetMessageW returns for it.
            run_tasks();
            if (quit_requested()) break;
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) break;
            if (msg.message == WM_HOTKEY) {
                pressed(static_cast<int>(msg.wParam));
            } else if (msg.message == WM_TIMER && msg.hwnd == w && msg.wParam == release_timer) {
                poll_release();
            } else if (msg.message != wake_message) {
                DispatchMessageW(&msg);
            }
        }
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        // Unregistering needs the window handle, so it comes before window is cleared. With window
        // null, an add still in the queue is answered with a failure instead of registering
        // anything.
        for (auto& [id, b] : bindings) unregister(b);
        bindings.clear();
        window = nullptr;
        DestroyWindow(w);
        checking_flag = false;
        // Requests queued before the end was marked get their answer.
        run_tasks();
    }

    bool quit_requested() {
        std::lock_guard lock(mutex);
        return quit;
    }

    void run_tasks() {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex);
                if (tasks.empty()) return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            // Runs without the lock, since a task may take long and other threads must be able to
            // queue more meanwhile.
            task();
        }
    }

    bool register_binding(Binding& b) {
        if (b.registered) return true;
        HWND w = window.load();
        if (w == nullptr) return false;
        // MOD_NOREPEAT keeps a held combination from sending WM_HOTKEY again and again.
        b.registered = RegisterHotKey(w, b.hotkey_id, b.combination.modifiers | MOD_NOREPEAT,
                                      b.combination.virtual_key) != FALSE;
        return b.registered;
    }

    void unregister(Binding& b) {
        if (b.registered) UnregisterHotKey(window.load(), b.hotkey_id);
        b.registered = false;
        // A press that was waiting for its release is forgotten, so stopping or removing in
        // between means that the action does not run.
        b.pressed = false;
    }

    int free_hotkey_id() const {
        // Takes the lowest number not in use, so numbers of removed bindings come back: with 1 and
        // 3 taken it gives 2.
        for (int candidate = 1; candidate <= last_hotkey_id; ++candidate) {
            bool used = false;
            for (const auto& [id, b] : bindings) used = used || b.hotkey_id == candidate;
            if (!used) return candidate;
        }
        return -1;
    }

    // Runs on the listener thread, because RegisterHotKey works only for a window of the calling
    // thread.
    Result<Id> add(HotkeyCombination combination, std::string text, Action action) {
        if (window.load() == nullptr) return stopped();
        for (const auto& [id, other] : bindings) {
            if (other.combination == combination) return fail(ErrorKind::access_denied, "{} is registered already", text);
        }
        Binding b{combination, std::move(text), std::move(action), free_hotkey_id(), false, false};
        if (b.hotkey_id < 0) return fail(ErrorKind::limit_exceeded, "too many hot keys for {}", b.text);
        // A trial registration even while stopped, so that a combination another
        // program holds is refused now rather than silently at start.
        if (!register_binding(b)) {
            const DWORD code = GetLastError();
            if (code == ERROR_HOTKEY_ALREADY_REGISTERED)
                return fail(ErrorKind::access_denied, "{} is taken by another program", b.text);
            return fail(ErrorKind::io, "[WinError {}] {} could not be registered", code, b.text);
        }
        if (!checking) unregister(b);
        const Id id = next_id++;
        bindings.emplace(id, std::move(b));
        return id;
    }

    void pressed(int hotkey_id) {
        for (auto& [id, b] : bindings) {
            // A WM_HOTKEY still queued from a binding that has since been unregistered matches
            // nothing here, and the first poll stops the timer again.
            if (b.registered && b.hotkey_id == hotkey_id) b.pressed = true;
        }
        if (!timer_running) timer_running = SetTimer(window.load(), release_timer, release_poll_ms, nullptr) != 0;
    }

    // Only the main keys of combinations that were pressed are looked at.
    void poll_release() {
        // The actions are copied and run after the loop, because one may remove or clear bindings
        // and so invalidate the iteration.
        std::vector<Action> released;
        bool still_down = false;
        for (auto& [id, b] : bindings) {
            if (!b.pressed) continue;
            if ((GetAsyncKeyState(static_cast<int>(b.combination.virtual_key)) & 0x8000) != 0) {
                still_down = true;
                continue;
            }
            b.pressed = false;
            if (b.action) released.push_back(b.action);
        }
        // Stopped before the actions run, so a slow action does not leave a timer going with no
        // key to watch.
        if (!still_down) stop_timer();
        for (const Action& action : released) action();
    }

    void stop_timer() {
        if (timer_running) KillTimer(window.load(), release_timer);
        timer_running = false;
    }
};

HotkeyService::HotkeyService(Warn warn) : state_(std::make_unique<State>()) { state_->warn = std::move(warn); }

HotkeyService::~HotkeyService() { shutdown(); }

Result<HotkeyService::Id> HotkeyService::add(HotkeyCombination combination, std::string text, Action on_release) {
    if (auto started = state_->ensure_thread(); !started) return std::move(started).error();
    return state_->on_listener(
        [&]() -> Result<Id> { return state_->add(combination, std::move(text), std::move(on_release)); });
}

void HotkeyService::remove(Id id) {
    state_->on_listener([&] {
        auto it = state_->bindings.find(id);
        // An unknown or already removed id is ignored.
        if (it == state_->bindings.end()) return;
        state_->unregister(it->second);
        state_->bindings.erase(it);
    });
}

void HotkeyService::clear() {
    state_->on_listener([&] {
        for (auto& [id, b] : state_->bindings) state_->unregister(b);
        state_->bindings.clear();
    });
}

void HotkeyService::start() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->thread.joinable()) {
            // No thread is started just for this: the flag is kept and the first add's listener
            // begins with checking on.
            state_->checking_flag = true;
            return;
        }
    }
    state_->on_listener([&] {
        if (state_->checking) return;
        state_->checking = true;
        state_->checking_flag = true;
        for (auto& [id, b] : state_->bindings) {
            // A binding that fails stays in the map unregistered, so a later stop and start tries
            // it again.
            if (!state_->register_binding(b) && state_->warn) state_->warn(b.text + " is taken by another program");
        }
    });
}

void HotkeyService::stop() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->thread.joinable()) {
            state_->checking_flag = false;
            return;
        }
    }
    state_->on_listener([&] {
        state_->checking = false;
        state_->checking_flag = false;
        state_->stop_timer();
        for (auto& [id, b] : state_->bindings) state_->unregister(b);
    });
}

bool HotkeyService::checking() const { return state_->checking_flag; }

void HotkeyService::shutdown() {
    std::thread t;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->thread.joinable()) return;
        state_->quit = true;
        // With the thread moved out, later requests find none and fail, and the join happens
        // without the mutex, which the listener needs in order to see quit.
        t = std::move(state_->thread);
    }
    state_->wake();
    // An action may shut the service down; a thread cannot join itself, so it is detached and
    // leaves its loop after the action returns.
    if (t.get_id() == std::this_thread::get_id()) {
        t.detach();
    } else {
        t.join();
    }
    state_->checking_flag = false;
}

}  // namespace tarvix::platform::win32
