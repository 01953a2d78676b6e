// The program's start-up and shut-down, one straight sequence that main()
// runs and tests reuse.
//
// Start-up, on the GUI thread, each step after the one before:
//    1 run flag true            2 resource bundle           3 QApplication
//   3b the working folder's lock (one run of the program per folder: see
//      core/common/instance_lock.h); a second start there is refused
//    4 splash picture           5 splash shown and painted
//    6a engine library          6b settings (thread, file)  6c log, streams redirected
//    7 window icon              8 run flag true             9 monospace font (registered,
//      with the icon fonts; the form's font substitutes put in place)
//   10 event compression       11 translator               12 radio command driver
//   13 main window (the frame's own collection registered in 6)
//   14 signal hub              15 controller (UiManager, a child of the window;
//      it makes the pose manager, which reads data/data/data_hh)
//   16 window shown, raised, activated
//   17 splash closed at the window's first expose          18 event loop
//
// The order start-up keeps, and why:
// - Everything it writes into the environment (the engine's
//   FOR_DISABLE_CONSOLE_CTRL_HANDLER) is written first, before the
//   application's constructor (which takes Qt's X11 DESKTOP_STARTUP_ID out):
//   no thread that reads it (libraries read it with plain getenv) runs
//   before. The stop requests' watch (from 1) reads none of it.
// - The window icon (7) is read once the application exists: its image
//   plugin is looked for in the library paths, which the application's
//   constructor replaces.
// - The settings thread starts in 6b, before the file is read, and stops
//   last, after the pools, so that their jobs' last changes are saved.
// - The window is shown (16) before the splash finishes on it (17): the
//   splash waits for the window's first expose, and goes then, so it is
//   never up over a window that is already shown, nor gone before the
//   window is up. Its wait handles events until the expose and no longer:
//   whatever the window has queued by then runs once the splash is gone.
// SIGTERM and SIGINT close the main window from step 18 on, so they end the
// process as a close does. One that comes earlier ends start-up after the
// step it came in: the window closed when there is one, the threads stopped
// (the settings saved from 6b on), and run() returns 0; a step that still
// runs five seconds after the signal no longer holds the process, which the
// signal then ends its default way. A close of the window before the event
// loop runs (while the splash waits for it) ends the process in the same way.
// Shut-down: the main window's close handler clears the run flag; after the
// event loop the process waits for the controller's pool and the pose
// manager's (their running and queued jobs finish first), then for the
// settings thread (its last save included), and returns 0. When that last
// save fails, the changes it held are lost: the window has gone by then, and
// a message box of its own, in front and in the user's language, says so
// with the reason (not after a close by SIGTERM or SIGINT, which waits for no
// one); run() returns 1 once it is closed.
//
// A failing step (any exception, a library that does not load) writes its
// text (or, without one, its type) and what was done so far to the standard error stream (log/sys_err.log
// once 6c has redirected it), stops the threads already started (the settings
// thread from 6b) and makes run() return 1.
//
// A start in a working folder that another live run of the program holds
// (3b) touches nothing there: it brings that run's window to the front where
// the window system lets it (the same display, a window still open: a run
// whose window has closed may still be finishing its jobs), says why it
// stops in the language of the settings saved there, in a message box, and
// makes run() return exit_folder_in_use once the box is closed. A lock file
// left by a run that was killed does not stop a start.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/drive/radio_link.h"

class QApplication;
class QPixmap;
class QSplashScreen;
class QWidget;

namespace tarvix {

class ReadUtil;
class UserTranslator;
namespace ui {
class MySignals;
class UiManager;
struct UiManagerDeps;
}  // namespace ui

namespace startup {

enum class Step {
    run_flag,           // 1
    resources,          // 2
    application,        // 3
    instance_lock,      // 3b
    splash_picture,     // 4
    splash,             // 5
    engine,             // 6a
    settings,           // 6b
    log,                // 6c
    window_icon,        // 7
    running,            // 8
    mono_font,          // 9
    event_compression,  // 10
    translator,         // 11
    radio_driver,       // 12
    main_window,        // 13
    signal_hub,         // 14
    controller,         // 15
    show_window,        // 16
    splash_finish,      // 17
    event_loop,         // 18
};

// "6a engine library" and the like.
QString step_name(Step step);

// What start-up has built so far (null until its step).
struct Context {
    QApplication* app = nullptr;
    QSplashScreen* splash = nullptr;
    const QPixmap* splash_pix = nullptr;
    UserTranslator* trans = nullptr;
    ReadUtil* hard_drive = nullptr;
    QWidget* main_window = nullptr;  // the top-level window of step 13
    ui::MySignals* hub = nullptr;     // step 14
    ui::UiManager* controller = nullptr;
};

struct Options {
    // false: the standard streams stay where they are (tests, terminals).
    bool redirect_streams = true;
    // The working folder to start in; unset: the process's own, never changed.
    std::optional<QString> working_folder;
    // Called after each step on the GUI thread; an exception it throws fails
    // start-up at that step like any other error (tests).
    std::function<void(Step, Context&)> after_step;
    // The radio command driver's clock (step 12); unset: the system's.
    std::optional<DriverClock> driver_clock;
    // Edits the controller's dependencies just before step 15 builds it
    // (tests: its clocks, the file dialogs).
    std::function<void(ui::UiManagerDeps&)> controller_deps;
};

// The exit code of a start refused because another run of the program holds
// the working folder: neither a normal close (0) nor a failed start-up (1),
// so that a script can tell that the program is running already.
inline constexpr int exit_folder_in_use = 2;

// Runs start-up, the event loop and shut-down; returns the exit code
// (0 after a normal close, 1 after a failed start-up or a close whose last
// save of the settings failed, exit_folder_in_use). Once per process.
int run(int& argc, char** argv, const Options& options = {});

}  // namespace startup
}  // namespace tarvix
