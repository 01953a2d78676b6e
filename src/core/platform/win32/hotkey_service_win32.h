// The Windows form of the system-wide hot keys, without Qt: RegisterHotKey of
// the chosen combinations only, on a message-only window that the service's
// listener thread makes and owns. A combination fires when its main key is
// released after WM_HOTKEY said it was pressed; in between only that key is
// watched (GetAsyncKeyState of the one key, never the whole keyboard).
// global_hotkeys_win32.cpp puts the GlobalHotkeys interface on top of it.
//
// Threads: every method may be called from any thread; requests are carried
// out on the listener thread, which the first add starts. Actions run on the
// listener thread. Once the listener has ended (shut down, or its window
// could not be made), every request fails at once instead of waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result.h"

namespace tarvix::platform::win32 {

// MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN flags and a virtual-key code.
struct HotkeyCombination {
    unsigned modifiers = 0;
    unsigned virtual_key = 0;
    friend bool operator==(const HotkeyCombination&, const HotkeyCombination&) = default;
};

// The virtual key of a main key's name (a Qt key enumerator name without
// "Key_": letters, digits, the printable punctuation names such as "Comma",
// "Space", "Return", "Enter", "Tab", "Backspace", "Escape", "Delete",
// "F1".."F24"); 0 when it has none. Punctuation goes through the keyboard
// layout (VkKeyScanW), as a key that types it.
unsigned virtual_key_of(std::string_view name);

// "window", "control", "shift", "alt" first, then one main key. Fails with
// invalid_argument for an unknown name, a modifier after the main key, two
// main keys or none; `text` names the combination in the message.
Result<HotkeyCombination> parse_combination(const std::vector<std::string>& names, std::string_view text);

class HotkeyService {
public:
    using Id = std::uint64_t;
    using Action = std::function<void()>;
    using Warn = std::function<void(const std::string&)>;

    // `warn` hears of a combination that could not be registered again when
    // the checking resumed (it may be called on the listener thread).
    explicit HotkeyService(Warn warn = {});
    HotkeyService(const HotkeyService&) = delete;
    HotkeyService& operator=(const HotkeyService&) = delete;
    ~HotkeyService();

    // Registers the combination (also while stopped, then releases it again,
    // so a combination another program holds is refused now). access_denied
    // when it is taken, io when the listener cannot run.
    Result<Id> add(HotkeyCombination combination, std::string text, Action on_release);
    void remove(Id id);
    void clear();
    void start();
    void stop();
    bool checking() const;
    // Ends the listener for good and joins it.
    void shutdown();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tarvix::platform::win32
