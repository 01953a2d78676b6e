// The program's start-up and shut-down, one straight sequence that main()
// runs and tests reuse.
//
// Start-up, on the GUI thread, each step after the one before. The number is
// the step's place in the run, which its name in the log and in start-up's
// error texts carries ("8 settings"); this table is the one list of them.
//    1 run_flag           the run flag true
//    2 resources          the resource bundle
//    3 application        QApplication
//    4 instance_lock      the working folder's lock (one run of the program per
//                         folder: see core/common/instance_lock.h); a second start
//                         there is refused
//    5 splash_picture     the splash picture
//    6 splash             the splash shown and painted
//    7 engine             the engine library
//    8 settings           the settings (their thread, then the file)
//    9 log                the log; the standard streams redirected
//   10 window_icon        the window icon
//   11 running            the run flag true
//   12 mono_font          the monospace font registered, with the icon fonts; the
//                         form's font substitutes put in place
//   13 event_compression  event compression
//   14 translator         the translator
//   15 radio_driver       the radio command driver
//   16 main_window        the main window (the frame's own collection registered in 9);
//                         the opener of web links (ui/manager/link_opener.h), which
//                         every link and help button reaches until run() returns
//   17 signal_hub         the signal hub
//   18 controller         the controller (UiManager, a child of the window; it
//                         makes the pose manager, which reads data/data/data_hh)
//   19 show_window        the window shown, raised, activated, with only what it
//                         shows styled (ui::show_first; its other pages are
//                         styled while the GUI thread is idle once it is up)
//   20 splash_finish      the splash closed at the window's first expose
//   21 event_loop         the event loop, the media host started beside it in a
//                         process of its own (ui/common/media_library.h)
//
// The order start-up keeps, and why:
// - Everything it writes into the environment (the engine's
//   FOR_DISABLE_CONSOLE_CTRL_HANDLER, and QT_XCB_GL_INTEGRATION=none where
//   it is unset or empty) is written first, before the process's first
//   thread (the stop requests' watch, in 1): libraries read it with plain
//   getenv on threads of their own. Both are the program's own
//   (core/common/own_environment.h): the 3D preview runs with the user's
//   values. The one later write is Qt's: its X11 platform takes
//   DESKTOP_STARTUP_ID out in the application's constructor (3), while only
//   the watch runs, which reads no environment.
// - The window icon (10) is read once the application exists: its image
//   plugin is looked for in the library paths, which the application's
//   constructor replaces.
// - The settings thread starts in 8, before the file is read, and stops
//   last, after the pools, so that their jobs' last changes are saved.
// - The window is shown (19) before the splash is closed on it (20): the
//   splash waits for the window's first expose, and goes then, so it is
//   never up over a window that is already shown, nor gone before the
//   window is up (with nothing on screen between the two). Its wait handles
//   events until the expose and no longer: whatever the window has queued by
//   then runs once the splash is gone.
// SIGTERM and SIGINT close the main window from step 21 on, so they end the
// process as a close does. One that comes earlier ends start-up after the
// step it came in: the window closed when there is one, the threads stopped
// (the settings saved from 8 on), and run() returns 0; a step that still
// runs five seconds after the signal no longer holds the process, which the
// signal then ends its default way. A close of the window before the event
// loop runs (while the splash waits for it) ends the process in the same way.
// Shut-down: the main window's close handler clears the run flag; after the
// event loop the process waits for the controller's pool and the pose
// manager's (their running and queued jobs finish first), then for the
// settings thread (its last save included), and returns 0; the media
// host is ended first and not waited for. When that last
// save fails, the changes it held are lost: the window has gone by then, and
// a message box of its own, in front and in the user's language, says so
// with the reason (not after a close by SIGTERM or SIGINT, which waits for no
// one); run() returns 1 once it is closed.
//
// A failing step (any exception, a library that does not load) writes its
// text (or, without one, its type) and what was done so far to the standard error stream (log/sys_err.log
// once 9 has redirected it), stops the threads already started (the settings
// thread from 8) and makes run() return 1.
//
// A start in a working folder that another live run of the program holds
// (4) touches nothing there: it brings that run's window to the front where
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
    run_flag,
    resources,
    application,
    instance_lock,
    splash_picture,
    splash,
    engine,
    settings,
    log,
    window_icon,
    running,
    mono_font,
    event_compression,
    translator,
    radio_driver,
    main_window,
    signal_hub,
    controller,
    show_window,
    splash_finish,
    event_loop,
};

// "7 engine library" and the like: the step's number and name.
QString step_name(Step step);

// What start-up has built so far (null until its step).
struct Context {
    QApplication* app = nullptr;
    QSplashScreen* splash = nullptr;
    const QPixmap* splash_pix = nullptr;
    UserTranslator* trans = nullptr;
    ReadUtil* hard_drive = nullptr;
    QWidget* main_window = nullptr;  // the top-level window of step 16
    ui::MySignals* hub = nullptr;     // step 17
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
    // The radio command driver's clock (step 15); unset: the system's.
    std::optional<DriverClock> driver_clock;
    // Edits the controller's dependencies just before step 18 builds it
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
