#include "ui/common/media_library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#include "core/common/global_thread.h"
#include "core/common/job_stop.h"
#include "core/common/my_logger.h"
#include "formats/utf8.h"
#include "media/media_host_protocol.h"
#include "media/media_module.h"
#include "ui/common/hosted_media.h"

namespace tarvix::ui {

namespace {

enum class Check { none_needed, not_started, running, passed, failed };

// How much of what the check says on its standard error is kept for the log:
// its last lines (a failing GStreamer prints many of the same).
constexpr qsizetype kSaidKept = 4096;
constexpr int kSaidLines = 4;

// The end of what the check said, as the log may quote it: its last lines,
// each with its control bytes shown escaped.
QString said_tail(const QByteArray& said) {
    QStringList lines;
    for (const QByteArray& line : said.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << QString::fromStdString(utf8::printable(trimmed.toStdString()));
    }
    if (lines.size() > kSaidLines) lines = lines.mid(lines.size() - kSaidLines);
    return lines.join(QStringLiteral(" | "));
}

// A ping unanswered for this many of the watch's ticks is a hung host.
constexpr int kAnswerTicks = 5;

using media::host_protocol::number;

// The host and whatever it started (GStreamer's plugin scanner): its
// process group, which it leads.
void kill_check(QProcess& check) {
    if (check.state() == QProcess::NotRunning) return;
#ifdef Q_OS_UNIX
    if (const qint64 pid = check.processId(); pid > 0) {
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        return;
    }
#endif
    check.kill();
}

}  // namespace

struct MediaLibrary::State {
    mutable std::mutex lock;
    std::condition_variable changed;
    Check check = Check::none_needed;
    QByteArray said;  // the check's standard error, its end; the application's thread
    // Cleared as the library goes: a start handed to the application's
    // thread finds it gone. The application's thread.
    MediaLibrary* owner = nullptr;

    bool ready() const { return check != Check::not_started && check != Check::running; }
    bool usable() const { return check == Check::none_needed || check == Check::passed; }
};

MediaLibrary::MediaLibrary(QString path, QString host, std::chrono::milliseconds check_limit,
                           std::chrono::milliseconds answer_limit)
    : path_(std::move(path)), checker_(std::move(host)), check_limit_(check_limit), answer_limit_(answer_limit),
      state_(std::make_shared<State>()) {
    state_->owner = this;
    state_->check = Check::not_started;
}

MediaLibrary::MediaLibrary(const media::MediaModule* module, QString checker, std::chrono::milliseconds check_limit)
    : checker_(std::move(checker)), check_limit_(check_limit), answer_limit_(default_answer_limit), module_(module),
      state_(std::make_shared<State>()) {
    state_->owner = this;
    if (!checker_.isEmpty()) state_->check = Check::not_started;
}

MediaLibrary::~MediaLibrary() {
    state_->owner = nullptr;
    end_check();
    hosted_.reset();
    if (!check_) return;
    check_->disconnect();
    // A process killed is reaped at once; one that is not (it sleeps in the
    // kernel) is left to the system rather than waited for.
    if (check_->state() != QProcess::NotRunning && !check_->waitForFinished(100)) (void)check_.release();
}

void MediaLibrary::check_in_background() {
    {
        std::lock_guard g(state_->lock);
        if (state_->check != Check::not_started) return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (QThread::currentThread() == app->thread()) {
        start_check();
        return;
    }
    QMetaObject::invokeMethod(app, [state = std::weak_ptr<State>(state_)] {
        if (const auto s = state.lock(); s && s->owner) s->owner->start_check();
    }, Qt::QueuedConnection);
}

void MediaLibrary::start_check() {
    {
        std::lock_guard g(state_->lock);
        if (state_->check != Check::not_started) return;
        state_->check = Check::running;
    }
    check_ = std::make_unique<QProcess>();
    QProcess& p = *check_;
    const QString name = printable_name(QFileInfo(checker_).fileName());
    p.setProgram(checker_);
    p.setArguments({path_});
    // Its standard input is what it is told to play, and its end tells it
    // that the program has gone.
#ifdef Q_OS_UNIX
    // A process group of its own, so that ending it ends GStreamer's plugin
    // scanner too (and a terminal's Ctrl+C reaches the program only). A
    // host hung inside GStreamer reads no end of its input: it is killed
    // with the program, should the program itself be killed.
    const pid_t program = ::getpid();
    p.setChildProcessModifier([program] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program) ::_exit(1);
#endif
    });
#endif
    QObject::connect(&p, &QProcess::readyReadStandardOutput, &p, [this] { read_host(); });
    QObject::connect(&p, &QProcess::readyReadStandardError, &p, [this, &p] {
        state_->said += p.readAllStandardError();
        if (state_->said.size() > kSaidKept) state_->said = state_->said.right(kSaidKept);
    });
    QObject::connect(&p, &QProcess::errorOccurred, &p, [this, &p, name](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            check_ended(QStringLiteral("its host %1 could not be started: %2").arg(name, printable_name(p.errorString())));
    });
    QObject::connect(&p, &QProcess::finished, &p, [this, name](int code, QProcess::ExitStatus status) {
        Check check;
        {
            std::lock_guard g(state_->lock);
            check = state_->check;
        }
        if (check == Check::passed) {
            if (status == QProcess::CrashExit) host_lost(QStringLiteral("it was ended by signal %1").arg(code));
            else host_lost(QStringLiteral("it ended with exit code %1").arg(code));
        } else if (status == QProcess::CrashExit) {
            check_ended(QStringLiteral("its host %1 was ended by signal %2").arg(name).arg(code));
        } else if (code == 2) {
            check_ended(QStringLiteral("its host %1 could not load it").arg(name));
        } else if (code != 0) {
            check_ended(QStringLiteral("its host %1 ended with exit code %2").arg(name).arg(code));
        } else {
            check_ended(QStringLiteral("its host %1 ended before it was ready").arg(name));
        }
    });
    QTimer::singleShot(check_limit_, &p, [this, &p, name] {
        if (ready()) return;
        kill_check(p);
        check_ended(QStringLiteral("its host %1 gave no answer within %2 s")
                        .arg(name)
                        .arg(std::chrono::duration<double>(check_limit_).count()));
    });
    p.start();
#ifdef Q_OS_UNIX
    // The parent's half of the classic race: the group is the host's before
    // either side goes on.
    if (const qint64 pid = p.processId(); pid > 0) ::setpgid(static_cast<pid_t>(pid), static_cast<pid_t>(pid));
#endif
}

void MediaLibrary::read_host() {
    if (!check_) return;
    heard_ += check_->readAllStandardOutput();
    for (;;) {
        const qsizetype end = heard_.indexOf('\n');
        if (end < 0) {
            if (heard_.size() > media::host_protocol::max_line) heard_.clear();
            return;
        }
        const QList<QByteArray> w = heard_.left(end).split(' ');
        if (w.size() == 5 && w[0] == "guide" && w[2] == "frame") {
            const auto id = number<int>(w[1]), width = number<int>(w[3]), height = number<int>(w[4]);
            constexpr int most = media::host_protocol::max_frame_side;
            if (!id || !width || !height || *width <= 0 || *height <= 0 || *width > most || *height > most) {
                // What follows cannot be told from a frame's bytes.
                kill_check(*check_);
                host_lost(QStringLiteral("it sent a frame of no size it may have"));
                return;
            }
            const qsizetype row = qsizetype(*width) * 4;
            if (heard_.size() < end + 1 + row * *height) return;  // the rest of it is on its way
            QImage frame(*width, *height, QImage::Format_RGB32);
            for (int y = 0; y < *height; ++y) std::memcpy(frame.scanLine(y), heard_.constData() + end + 1 + row * y, row);
            heard_.remove(0, end + 1 + row * *height);
            if (hosted_) hosted_->frame(*id, frame);
            continue;
        }
        heard_.remove(0, end + 1);
        if (w.size() == 2 && w[0] == "ready") {
            audio_ = w[1] == "1";
            check_ended({});
        } else if (w.size() == 2 && w[0] == "pong") {
            if (number<qint64>(w[1]) == pings_) unanswered_ticks_ = -1;
        } else if (w.size() == 4 && w[0] == "voice" && w[2] == "stopped") {
            const auto id = number<int>(w[1]);
            const auto play = number<qint64>(w[3]);
            if (hosted_ && id && play) hosted_->voice_stopped(*id, *play);
        }
    }
}

void MediaLibrary::check_ended(const QString& why) {
    {
        std::lock_guard g(state_->lock);
        if (state_->check != Check::running) return;
        state_->check = why.isEmpty() ? Check::passed : Check::failed;
    }
    if (why.isEmpty() && !path_.isEmpty() && check_) {
        // The host's table; the host is watched while it plays.
        hosted_ = std::make_unique<HostedMedia>([p = check_.get()](const QByteArray& line) { p->write(line + '\n'); },
                                                audio_);
        watch_ = std::make_unique<QTimer>();
        watch_->setInterval(std::max<std::chrono::milliseconds>(answer_limit_ / kAnswerTicks, std::chrono::milliseconds(1)));
        QObject::connect(watch_.get(), &QTimer::timeout, watch_.get(), [this] { watch_host(); });
        watch_->start();
    }
    state_->changed.notify_all();
    if (why.isEmpty()) return;
    // The whole host's output has been read by now, but after a kill.
    if (check_) state_->said += check_->readAllStandardError();
    const QString said = said_tail(state_->said);
    logger().error(QStringLiteral("media module %1 could not be loaded (no guide video, no voice prompts): %2")
                       .arg(printable_name(path_), said.isEmpty() ? why : why + QStringLiteral(": ") + said));
}

void MediaLibrary::watch_host() {
    // Counted in the loop's own ticks, not in time: a program too busy to
    // read the answer for a while does not count it as missing.
    if (unanswered_ticks_ >= 0) {
        if (++unanswered_ticks_ < kAnswerTicks) return;
        if (check_) kill_check(*check_);
        host_lost(QStringLiteral("it gave no answer within %1 s while it played")
                      .arg(std::chrono::duration<double>(answer_limit_).count()));
        return;
    }
    if (!hosted_ || !hosted_->busy() || !check_) return;
    ++pings_;
    unanswered_ticks_ = 0;
    check_->write("ping " + QByteArray::number(pings_) + '\n');
}

void MediaLibrary::host_lost(const QString& why) {
    {
        std::lock_guard g(state_->lock);
        if (state_->check != Check::passed) return;
        state_->check = Check::failed;
    }
    state_->changed.notify_all();
    if (watch_) watch_->stop();
    if (hosted_) hosted_->lost();
    if (check_) state_->said += check_->readAllStandardError();
    const QString said = said_tail(state_->said);
    logger().error(QStringLiteral("media host %1 was lost (no guide video, no voice prompts from now on): %2")
                       .arg(printable_name(QFileInfo(checker_).fileName()),
                            said.isEmpty() ? why : why + QStringLiteral(": ") + said));
}

void MediaLibrary::end_check() {
    {
        std::lock_guard g(state_->lock);
        if (state_->check != Check::none_needed) state_->check = Check::failed;
    }
    state_->changed.notify_all();
    if (watch_) watch_->stop();
    if (hosted_) hosted_->lost();
    if (check_) kill_check(*check_);
}

bool MediaLibrary::ready() const {
    std::lock_guard g(state_->lock);
    return state_->ready();
}

bool MediaLibrary::usable() const {
    std::lock_guard g(state_->lock);
    return state_->usable();
}

bool MediaLibrary::wait_until_ready(const JobStop& stop) const {
    // Looked at again every step: nothing tells this thread that the run
    // flag has fallen.
    constexpr auto step = std::chrono::milliseconds(20);
    std::unique_lock g(state_->lock);
    while (!state_->ready()) {
        if (stop.ended() || !app_status.app_running.load()) return false;
        state_->changed.wait_for(g, step);
    }
    return true;
}

bool MediaLibrary::wait_until_ready(std::chrono::milliseconds limit) const {
    std::unique_lock g(state_->lock);
    return state_->changed.wait_for(g, limit, [this] { return state_->ready(); });
}

const media::MediaModule* MediaLibrary::module() {
    if (!usable()) {
        check_in_background();
        return nullptr;
    }
    return hosted_ ? hosted_.get() : module_;
}

MediaLibrary& media_library() {
    // Never destroyed: its host, ended at the close, is not waited for.
    static MediaLibrary& library =
        *new MediaLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIX_MEDIA_MODULE_FILE),
                          QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIX_MEDIA_HOST_FILE));
    return library;
}

}  // namespace tarvix::ui
