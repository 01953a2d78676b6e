// The 3D preview host: runs the outside preview program and, each time it
// reports that it has started, finds the program's top-level window (by its
// title and by the process that owns it) and embeds it in the caller's
// layout, inside a frameless, maximized sub-window of a transparent MDI area.
// It can tell whether the program has died, so that its owner restarts it.
//
// GUI thread only. The window search makes 40 tries 20 ms apart, driven by a
// timer, so the GUI thread never waits.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "core/platform/window_finder.h"

class QMdiArea;
class QMdiSubWindow;
class QVBoxLayout;
class QWindow;

namespace tarvix {
class Config;
}

namespace tarvix::ui {

// The preview program's process, behind a thin interface so that the host's
// rules can be checked without starting a program.
class PreviewProcess : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void start(const QString& program, const QStringList& arguments, const QString& working_directory) = 0;
    virtual QProcess::ProcessState state() const = 0;
    virtual qint64 processId() const = 0;
    // Whether a process with processId() still exists.
    virtual bool exists() const = 0;
    // Ends all communication with the program and kills it if it still runs.
    virtual void close() = 0;
    // Shut-down: asks the program to quit, gives it quit_wait_ms to do so,
    // kills it if it stays, and returns once it has gone (quit_wait_ms more
    // at most). Nothing when it does not run. A program that ignores the
    // request holds the exit no longer than that: a program ends on the
    // request within milliseconds unless it is hung.
    virtual void end() = 0;
    static constexpr int quit_wait_ms = 300;

Q_SIGNALS:
    void started();
};

// A QProcess whose output is discarded (the host never reads it, and an
// unread pipe would hold it in memory), run with the user's environment
// (core/common/own_environment.h) as it is at each start. Destroyed while
// the program runs, it ends it as end() does. The program ends with this
// process however this one ends (platform/child_process.h); start it on the
// GUI thread.
std::unique_ptr<PreviewProcess> make_preview_process();

class ThirdPartyView : public QWidget {
    Q_OBJECT

public:
    static constexpr int search_tries = 40;
    static constexpr int search_interval_ms = 20;

    // `path`: the program, relative to the working folder; it runs from its
    // own folder with the argument "light" when user_them is a light theme
    // now. `process`/`finder` null: a real process and the platform's finder.
    ThirdPartyView(QString path, QString title_name, QVBoxLayout* layout, QWidget* parent, Config& config,
                   std::unique_ptr<PreviewProcess> process = nullptr, const platform::WindowFinder* finder = nullptr);
    // Ends the program as end() does.
    ~ThirdPartyView() override;

    void start();
    bool is_dead();
    // For a preview that runs: when its window has been out of its container,
    // or hidden in it, at two checks in a row, searches for it and embeds it
    // again. The window system can take an embedded window back out: an X
    // window manager still handling the preview's own map when the program
    // took the window withdraws it, on the root or where it is. True when it
    // searches again.
    bool keep_embedded();
    // Shut-down: the window search stops and the program is ended
    // (PreviewProcess::end); a start it reports meanwhile embeds nothing.
    void end();

    QMdiArea* mdiArea = nullptr;
    QWidget* parent_widget = nullptr;
    QMdiSubWindow* subWindow = nullptr;
    QVBoxLayout* lay = nullptr;
    QPointer<QWindow> window;
    QPointer<QWidget> windowcontainer;
    platform::NativeWindow hwnd = 0;

    const QString& title_name() const { return title_name_; }
    const QString& program() const { return program_; }
    const QStringList& arguments() const { return arguments_; }
    const QString& working_directory() const { return working_directory_; }
    PreviewProcess& process() { return *process_; }
    bool searching() const { return search_timer_.isActive(); }

Q_SIGNALS:
    // The search after a start ended: with the window embedded, or not found.
    void attach_finished(bool embedded);

public Q_SLOTS:
    void attach();

private:
    void try_find();
    bool embed();
    // Deletes the container; `keep_window`: the embedded window still lives
    // (the preview runs) and is set free first.
    void release_window(bool keep_window);

    int outside_checks_ = 0;
    bool embedded_again_ = false;

    QString program_;
    QString working_directory_;
    QStringList arguments_;
    QString title_name_;
    std::unique_ptr<PreviewProcess> process_;
    const platform::WindowFinder& finder_;
    QTimer search_timer_;
    int tries_ = 0;
};

}  // namespace tarvix::ui
