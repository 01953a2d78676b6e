// Where the media module (media/media_module.h, the program's Qt Multimedia
// parts) is loaded from, whether it may be, and the module once loaded.
//
// Qt Multimedia and GStreamer can crash, abort or hang inside their own calls
// on a user's machine (GStreamer without its base plugins, no backend that
// loads, a plugin scanner that never answers). So the program calls them
// only once its check, tarvix_media_check (media/media_check_main.cpp), has
// shown in a process of its own that they start here: the check runs as the
// event loop starts, in a process group of its own, and never holds the
// GUI thread or the exit. Its good end lets the module be loaded when it is
// first needed (on the GUI thread: the check has built GStreamer's registry
// by then, so loading costs milliseconds). Its crash, abort, failure or
// silence past its time limit makes this run of the program one without the
// guide's video and the voice prompts, said once in the log.
#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <mutex>

class QProcess;

namespace tarvix {
class JobStop;
}

namespace tarvix::media {
class MediaModule;
}

namespace tarvix::ui {

class MediaLibrary {
public:
    // How long the check may take before it counts as hung: long enough for
    // a first build of GStreamer's plugin registry on a slow, loaded machine.
    static constexpr std::chrono::milliseconds default_check_limit{30000};

    // The module at `path`, loaded once the check program `checker` has
    // ended well (check_in_background); with no checker, whenever it is
    // first asked for.
    explicit MediaLibrary(QString path, QString checker = {},
                          std::chrono::milliseconds check_limit = default_check_limit);
    // A module already at hand (a test's own table), never loaded from a
    // file; given once `checker` has ended well, when there is one.
    explicit MediaLibrary(const media::MediaModule* module, QString checker = {},
                          std::chrono::milliseconds check_limit = default_check_limit);
    MediaLibrary(const MediaLibrary&) = delete;
    MediaLibrary& operator=(const MediaLibrary&) = delete;
    // Ends a check still under way, as end_check() does. The GUI thread.
    ~MediaLibrary();

    // Starts the check, once: later calls do nothing, and so does a call
    // where no check is needed. From any thread: another than the
    // application's hands it to the application's, whose event loop then
    // sees the check end (a check started after the loop has ended never
    // ends, and a close ends it anyway).
    void check_in_background();
    // Ends a check still under way at once: its whole process group killed
    // (GStreamer's plugin scanner with it), never waited for. This run then
    // goes without the module, quietly. The application's thread.
    void end_check();

    // Whether the module may be asked for now: no check is needed, or the
    // check has ended, either way. Any thread.
    bool ready() const;
    // Whether the check ended well (or none was needed): false until then.
    bool usable() const;
    // Waits for ready() until `stop` ends the job that waits (a close, a lost
    // receiver) or the run flag falls: whether it is ready. Never on the
    // application's thread, whose event loop ends the check.
    bool wait_until_ready(const JobStop& stop) const;
    // The same with a time limit instead of a stop (tests). Any thread.
    bool wait_until_ready(std::chrono::milliseconds limit) const;

    // The module's table, loaded on the first call once usable() and never
    // unloaded; null until then, when the check failed, or when the module
    // cannot be loaded (which that call logs with the loader's reason). The
    // application's thread (a thread of a pool waits for ready() first);
    // it never waits for the check.
    const media::MediaModule* module();

private:
    struct State;  // shared with the check's handlers

    void start_check();                   // the application's thread
    void check_ended(const QString& why);  // empty: ended well

    QString path_;
    QString checker_;
    std::chrono::milliseconds check_limit_;
    std::once_flag loaded_;
    const media::MediaModule* module_ = nullptr;
    std::shared_ptr<State> state_;
    std::unique_ptr<QProcess> check_;  // the application's thread
};

// The program's: the module and its check beside the executable (the
// application's folder).
MediaLibrary& media_library();

}  // namespace tarvix::ui
