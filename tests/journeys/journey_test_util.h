// Journeys of the real program: the `tarvix` executable in its own X server
// with a window manager, on the simulated engine, steered through the
// simulator's control channel (simctl) and driven with XTEST input
// (xdotool), as a user and the world around them would.
//
// Each test runs in a process of its own (CTest runs them one by one), with a
// fresh X server, a private runtime folder and a working folder that holds
// only the shipped data/.
#pragma once

#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvix::journey {

// An Xvfb server with openbox on a display of its own.
class Desktop {
public:
    // Xvfb with openbox on a screen of `screen` pixels ("1280x1024");
    // with `compositor`, xcompmgr composites the screen too.
    explicit Desktop(bool compositor = false, const QString& screen = QStringLiteral("1280x1024"));
    ~Desktop();
    bool ok() const { return ok_; }
    const QString& display() const { return display_; }
    // The X server's process, for a journey that holds it stopped a moment.
    qint64 server_pid() const { return xvfb_.processId(); }
    // Root-window screenshot into the build tree's journey artefacts.
    QString screenshot(const QString& name) const;

private:
    QProcess xvfb_, wm_, compositor_;
    QString display_;
    bool ok_ = false;
};

// A PulseAudio server of the journey's own, in a runtime folder of its own,
// with a null sink as its one audio device: the program's voice prompts play
// (in real time, to nowhere) as on a machine with a sound card. Give the
// program `server()` as PULSE_SERVER.
class AudioSink {
public:
    AudioSink();
    ~AudioSink();
    bool ok() const { return ok_; }
    QString server() const { return QStringLiteral("unix:") + runtime_.filePath("native"); }
    // Whether something plays on the sink now (a stream that is not paused).
    bool playing() const;

private:
    // pactl's answer to `args` on this server; empty when it failed.
    QString pactl(const QStringList& args) const;

    QTemporaryDir runtime_;
    QProcess daemon_;
    bool ok_ = false;
};

struct Outcome {
    QString out;
    int exit_code = -1;
};

// Runs a helper program (xdotool, wmctrl, simctl …) on `display`.
Outcome run_tool(const QString& display, const QString& program, const QStringList& args, int timeout_ms = 15000);

class ProgramRun {
public:
    // `work` is the working folder (see fresh_working_folder()).
    ProgramRun(const Desktop& desktop, QString work);
    ~ProgramRun();  // ends the whole process group, the preview included

    // Variables set for the program on top of the test's own (before start()).
    void set_env(const QString& name, const QString& value) { extra_env_.insert(name, value); }
    bool start();
    // The main window's X id, waiting up to `timeout`; 0 when it never came.
    QString wait_for_window(std::chrono::seconds timeout = std::chrono::seconds(40));
    // Closes the window as a user does (the window manager's close request)
    // and waits for the process; its exit code, or -1 when it did not end.
    int close_and_wait(std::chrono::seconds timeout = std::chrono::seconds(40));
    // The same for the window found last (wait_for_window), at once; -1 when
    // that is no longer the main window.
    int close_at_once_and_wait(std::chrono::seconds timeout);
    // Asks the window found last to close and returns at once; false when
    // that is no longer the main window.
    bool close_window();
    // The exit code, or -1 when the process did not end within `timeout` or
    // was ended by a signal.
    int wait_for_exit(std::chrono::seconds timeout);
    // Whether the process was ended by a signal within `timeout` (a program
    // that exits by itself or never ends is not).
    bool wait_for_killed(std::chrono::seconds timeout);
    void kill_hard();
    Outcome simctl(const QString& command) const;
    QString log_text() const;
    const QString& work() const { return work_; }
    QString window() const { return window_; }
    qint64 pid() const { return process_.processId(); }
    // The program's own runtime folder (its simulator control socket; its
    // XDG_RUNTIME_DIR unless set_env gives another).
    QString runtime() const { return runtime_.path(); }

private:
    // The main window's X id as the window manager lists it now; empty when none.
    QString main_window_now() const;

    const Desktop& desktop_;
    QString work_;
    QTemporaryDir runtime_;
    QProcess process_;
    QString window_;
    QHash<QString, QString> extra_env_;
};

// A skeleton update as a client sends it over the WebSocket (simctl
// inject_ws_message): the program imports it into the setting
// usk/import_skeleton_info, a change a journey can look for in the saved file.
inline constexpr const char* kSkeletonUpdate =
    R"({"tag":"skeleton_update","root":[0,1.0,0],"spine":[0,1.1,0],"chest":[[0,1.25,0],[0,1.35,0]],)"
    R"("neck":[0,1.5,0],"head":[0,1.63,0],"left_legs":[[0.1,0.9,0],[0.1,0.5,0],[0.1,0.1,0]],)"
    R"("right_legs":[[-0.1,0.9,0],[-0.1,0.5,0],[-0.1,0.1,0]],)"
    R"("left_arms":[[0.05,1.45,0],[0.2,1.45,0],[0.45,1.45,0],[0.7,1.45,0]],)"
    R"("right_arms":[[-0.05,1.45,0],[-0.2,1.45,0],[-0.45,1.45,0],[-0.7,1.45,0]]})";

// A working folder holding only the shipped data/ of the build's prepared one.
QString fresh_working_folder(QTemporaryDir& under);

// Polls `done` every 100 ms until it holds or `timeout` passes.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The parent of process `pid` (from /proc), or -1.
qint64 parent_pid(qint64 pid);
// The processes named `name` (their /proc comm) whose parent is `parent`.
QList<qint64> children_named(qint64 parent, const QString& name);
// The state letter of process `pid` (R, S, T for stopped, Z …), 0 when there is none.
char process_state(qint64 pid);
// Whether `pid` still runs (it exists and is not a zombie waiting to be reaped).
bool process_running(qint64 pid);
// The processes of process group `group` that still run (a ProgramRun's
// program leads a group of its own, and the preview it starts is in it).
QList<qint64> group_members(qint64 group);
// The processes still running whose command line holds `part` (a program's
// path, a script's).
QList<qint64> processes_with(const QByteArray& part);
// The processes still running named `name` (their command's file name)
// whose environment holds `part` (a run's own runtime folder): what one run
// started, told apart from what tests beside it started.
QList<qint64> processes_of_run(const QByteArray& name, const QByteArray& part);

// A text file's content; empty when it cannot be read.
QString read_text(const QString& path);

// A skeleton message of the websocket whose head stands `head` metres high
// (so one import can be told from the next by the height it gives).
QString skeleton_message(double head);

}  // namespace tarvix::journey
