#include "ui/common/media_library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <condition_variable>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

#include "core/common/global_thread.h"
#include "core/common/job_stop.h"
#include "core/common/my_logger.h"
#include "formats/utf8.h"
#include "media/media_module.h"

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

// The check and whatever it started (GStreamer's plugin scanner): its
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

MediaLibrary::MediaLibrary(QString path, QString checker, std::chrono::milliseconds check_limit)
    : path_(std::move(path)), checker_(std::move(checker)), check_limit_(check_limit), state_(std::make_shared<State>()) {
    state_->owner = this;
    if (!checker_.isEmpty()) state_->check = Check::not_started;
}

MediaLibrary::MediaLibrary(const media::MediaModule* module, QString checker, std::chrono::milliseconds check_limit)
    : checker_(std::move(checker)), check_limit_(check_limit), module_(module), state_(std::make_shared<State>()) {
    state_->owner = this;
    if (!checker_.isEmpty()) state_->check = Check::not_started;
    std::call_once(loaded_, [] {});
}

MediaLibrary::~MediaLibrary() {
    state_->owner = nullptr;
    end_check();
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
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // A process group of its own, so that ending it ends GStreamer's plugin
    // scanner too (and a terminal's Ctrl+C reaches the program only).
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    QObject::connect(&p, &QProcess::readyReadStandardError, &p, [this, &p] {
        state_->said += p.readAllStandardError();
        if (state_->said.size() > kSaidKept) state_->said = state_->said.right(kSaidKept);
    });
    QObject::connect(&p, &QProcess::errorOccurred, &p, [this, &p, name](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            check_ended(QStringLiteral("its check %1 could not be started: %2").arg(name, printable_name(p.errorString())));
    });
    QObject::connect(&p, &QProcess::finished, &p, [this, name](int code, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit) check_ended(QStringLiteral("its check %1 was ended by signal %2").arg(name).arg(code));
        else if (code == 2) check_ended(QStringLiteral("its check %1 could not load it").arg(name));
        else if (code != 0) check_ended(QStringLiteral("its check %1 ended with exit code %2").arg(name).arg(code));
        else check_ended({});
    });
    QTimer::singleShot(check_limit_, &p, [this, &p, name] {
        kill_check(p);
        check_ended(QStringLiteral("its check %1 gave no answer within %2 s")
                        .arg(name)
                        .arg(std::chrono::duration<double>(check_limit_).count()));
    });
    p.start();
#ifdef Q_OS_UNIX
    // The parent's half of the classic race: the group is the check's before
    // either side goes on.
    if (const qint64 pid = p.processId(); pid > 0) ::setpgid(static_cast<pid_t>(pid), static_cast<pid_t>(pid));
#endif
}

void MediaLibrary::check_ended(const QString& why) {
    {
        std::lock_guard g(state_->lock);
        if (state_->check != Check::running) return;
        state_->check = why.isEmpty() ? Check::passed : Check::failed;
    }
    state_->changed.notify_all();
    if (why.isEmpty()) return;
    // The whole check's output has been read by now, but after a kill.
    if (check_) state_->said += check_->readAllStandardError();
    const QString said = said_tail(state_->said);
    logger().error(QStringLiteral("media module %1 could not be loaded (no guide video, no voice prompts): %2")
                       .arg(printable_name(path_), said.isEmpty() ? why : why + QStringLiteral(": ") + said));
}

void MediaLibrary::end_check() {
    {
        std::lock_guard g(state_->lock);
        if (state_->check == Check::not_started || state_->check == Check::running) state_->check = Check::failed;
    }
    state_->changed.notify_all();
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
    std::call_once(loaded_, [this] {
        // Never unloaded: QLibrary's destructor leaves the library mapped, and
        // the players and widgets it made live on.
        QLibrary library(path_);
        const auto entry = library.load() ? reinterpret_cast<media::Entry>(library.resolve(media::entry_point)) : nullptr;
        if (!entry) {
            logger().error(QStringLiteral("media module %1 could not be loaded (no guide video, no voice prompts): %2")
                               .arg(printable_name(path_), printable_name(library.errorString())));
            return;
        }
        module_ = entry();
    });
    return module_;
}

MediaLibrary& media_library() {
    // Never destroyed: its check, ended at the close, is not waited for.
    static MediaLibrary& library =
        *new MediaLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIX_MEDIA_MODULE_FILE),
                          QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIX_MEDIA_CHECK_FILE));
    return library;
}

}  // namespace tarvix::ui
