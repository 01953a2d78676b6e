// System-wide hot keys, behind a narrow interface.
//
// A combination is a list of key names: the modifier names "window",
// "control", "shift", "alt" first, then the main key's name, which is the
// name of a Qt key enumerator without "Key_" ("A", "5", "Space", "Comma").
// Only the chosen combinations are registered with the window system; the
// service never reads the whole keyboard. An action runs when its
// combination, after having been pressed, is released.
//
// Here (platform/host) the service grabs the keys on an X server of its own
// Xlib connection (DISPLAY), made and used only by its listener thread. On
// Windows (win32/global_hotkeys_win32.cpp) it registers them with
// RegisterHotKey on a message-only window of its listener thread: its Qt-free
// service (win32/hotkey_service_win32.h) is tested under Wine, the Qt layer
// on top only compiles here (there is no Qt for MinGW-w64 here).
//
//   GlobalHotkeys& keys = platform::global_hotkeys();
//   auto id = keys.add_hotkey({"control", "shift", "A"}, [] { /* listener thread */ });
//   keys.start_checking();   // the actions fire from now on
//   keys.stop_checking();    // no action fires (a shortcut field records)
//   keys.remove_hotkey(*id);
//
// Threads: every method may be called from any thread (the program calls them
// on the GUI thread). Actions run on the listener thread and must not touch
// widgets: they emit a queued signal and return.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "formats/result.h"

namespace tarvix::platform {

class GlobalHotkeys {
public:
    using Id = std::uint64_t;
    using Action = std::function<void()>;

    virtual ~GlobalHotkeys() = default;

    // Registers `keys` with its release action. Fails, registering nothing,
    // with invalid_argument when a name is unknown or there is no main key,
    // with access_denied when the combination is taken (by this program, or
    // by another program on the same display), and with io when there is no
    // window system to register with.
    virtual Result<Id> add_hotkey(const QStringList& keys, Action on_release) = 0;
    // Removes one registration; an unknown id is ignored.
    virtual void remove_hotkey(Id id) = 0;
    // Removes every registration.
    virtual void clear_hotkeys() = 0;

    // Starts (or resumes) the checking: registered combinations fire. Starting
    // twice is harmless.
    virtual void start_checking() = 0;
    // Stops the checking: nothing fires, and the keys are released to other
    // programs (and to a focused shortcut field) until start_checking.
    virtual void stop_checking() = 0;
    virtual bool is_checking() const = 0;

    // Stops the checking for good and joins the listener thread (shut-down).
    virtual void shutdown() = 0;
};

// The process-wide service: the one installed by set_global_hotkeys, else the
// platform's own (made on first use, shut down at process exit).
GlobalHotkeys& global_hotkeys();
// Installs `service` (not owned) as the process-wide one, nullptr restoring
// the platform's own; returns the one installed before (nullptr for the
// platform's own). Tests install a fake.
GlobalHotkeys* set_global_hotkeys(GlobalHotkeys* service);

// The platform's own service (a new one each call; for the accessor and tests).
std::unique_ptr<GlobalHotkeys> make_platform_hotkeys();

// "control + shift + A": the combination as the log and the messages show it.
QString hotkey_text(const QStringList& keys);

}  // namespace tarvix::platform
