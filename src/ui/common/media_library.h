// The media host (tarvix_media_host, media/media_host_main.cpp): the process
// of its own in which the guide's video and the voice prompts play, whether
// it works here, and the media table (media/media_module.h) the window
// drives it through (hosted_media.h).
//
// Qt Multimedia and GStreamer can crash, abort, hang or deadlock inside their
// own calls on a user's machine (GStreamer without its base plugins, no
// backend that loads, a plugin scanner that never answers, Qt's player
// racing its own streaming thread). So the program never calls them itself:
// the host does, started as the event loop starts, in a process group of its
// own, and never holds the GUI thread or the exit. Until it says it is ready
// the media wait (the check); once it is, the table drives it. Its crash,
// abort, failure or silence past its time limit makes this run of the
// program one without the guide's video and the voice prompts, said once in
// the log, whether before it was ready or later: a host that stops
// answering while it plays is ended.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>

class QProcess;
class QTimer;

namespace tarvix {
class JobStop;
}

namespace tarvix::media {
class MediaModule;
}

namespace tarvix::ui {

class HostedMedia;

class MediaLibrary {
public:
    // How long the host may take to be ready before it counts as hung: long
    // enough for a first build of GStreamer's plugin registry on a slow,
    // loaded machine.
    static constexpr std::chrono::milliseconds default_check_limit{30000};
    // How long a host that plays may leave a ping unanswered before it
    // counts as hung (its event loop answers within milliseconds).
    static constexpr std::chrono::milliseconds default_answer_limit{5000};

    // The host program `host` playing with the media module at `path` (its
    // argument), driven through the host's table once it says it is ready.
    MediaLibrary(QString path, QString host, std::chrono::milliseconds check_limit = default_check_limit,
                 std::chrono::milliseconds answer_limit = default_answer_limit);
    // A table already at hand (a test's own), given once the program
    // `checker` has said it is ready (a host's first line), when there is
    // one; whenever it is asked for when there is none.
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
    // Ends the host at once, ready or not: its whole process group killed
    // (GStreamer's plugin scanner with it), never waited for. This run then
    // goes without the media, quietly. The application's thread.
    void end_check();

    // Whether the media may be asked for now: no check is needed, or the
    // check has ended, either way. Any thread.
    bool ready() const;
    // Whether the host is ready and still there (or no check was needed):
    // false until then, and once it is lost.
    bool usable() const;
    // Waits for ready() until `stop` ends the job that waits (a close, a lost
    // receiver) or the run flag falls: whether it is ready. Never on the
    // application's thread, whose event loop ends the check.
    bool wait_until_ready(const JobStop& stop) const;
    // The same with a time limit instead of a stop (tests). Any thread.
    bool wait_until_ready(std::chrono::milliseconds limit) const;

    // The media's table while usable(): the host's (kept for the run, so its
    // stand-ins stay valid after a loss) or the one given; null until then
    // and once the host is lost. The application's thread (a thread of a
    // pool waits for ready() first); it never waits for the host.
    const media::MediaModule* module();

private:
    struct State;  // shared with the host's handlers

    void start_check();                   // the application's thread
    void check_ended(const QString& why);  // empty: ready
    void host_lost(const QString& why);
    void read_host();
    void watch_host();

    QString path_;
    QString checker_;
    std::chrono::milliseconds check_limit_;
    std::chrono::milliseconds answer_limit_;
    const media::MediaModule* module_ = nullptr;
    std::shared_ptr<State> state_;
    // The application's thread:
    std::unique_ptr<QProcess> check_;
    std::unique_ptr<HostedMedia> hosted_;
    std::unique_ptr<QTimer> watch_;
    QByteArray heard_;  // what the host said, not yet taken
    bool audio_ = false;
    qint64 pings_ = 0;
    int unanswered_ticks_ = -1;  // -1: no ping unanswered
};

// The program's: the media module and its host beside the executable (the
// application's folder).
MediaLibrary& media_library();

}  // namespace tarvix::ui
