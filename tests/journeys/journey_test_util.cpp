#include "journeys/journey_test_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include "support/artefacts.h"
#include "support/wait_limit.h"

namespace tarvix::journey {

namespace {

const QString kBin = QStringLiteral(TARVIX_BINARY_DIR "/bin");

bool copy_tree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        } else {
            QFile::setPermissions(target, info.permissions());
        }
    }
    return true;
}

}  // namespace

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto limit = testing::wait_limit(timeout);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        QThread::msleep(tarvix::testing::poll_step(100));
    }
    if (done()) return true;
    testing::report_wait_limit("a journey's condition", limit);
    return false;
}

qint64 parent_pid(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    // "pid (comm) state ppid ...": the name may hold spaces, so read after its ')'.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 1 ? rest[1].toLongLong() : -1;
}

QList<qint64> children_named(qint64 parent, const QString& name) {
    QList<qint64> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || parent_pid(pid) != parent) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name) out << pid;
    }
    return out;
}

char process_state(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return 0;
    // "pid (comm) state ...": the name may hold spaces, so read after its ')'.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.size() > close + 2 ? text[close + 2] : 0;
}

bool process_running(qint64 pid) {
    const char state = process_state(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

QList<qint64> processes_with(const QByteArray& part) {
    QList<qint64> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || !process_running(pid)) continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(part)) out << pid;
    }
    return out;
}

QList<qint64> processes_of_run(const QByteArray& name, const QByteArray& part) {
    QList<qint64> out;
    for (const qint64 pid : processes_with(name)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(part)) out << pid;
    }
    return out;
}

QList<qint64> group_members(qint64 group) {
    QList<qint64> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || !process_running(pid)) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid pgrp ...": the fields after the name.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group) out << pid;
    }
    return out;
}

QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString skeleton_message(double head) {
    return QStringLiteral(
               R"({"tag":"skeleton_update","root":[0,1.0,0],"spine":[0,1.1,0],"chest":[[0,1.25,0],[0,1.35,0]],)"
               R"("neck":[0,1.5,0],"head":[0,%1,0],"left_legs":[[0.1,0.9,0],[0.1,0.5,0],[0.1,0.1,0]],)"
               R"("right_legs":[[-0.1,0.9,0],[-0.1,0.5,0],[-0.1,0.1,0]],)"
               R"("left_arms":[[0.05,1.45,0],[0.2,1.45,0],[0.45,1.45,0],[0.7,1.45,0]],)"
               R"("right_arms":[[-0.05,1.45,0],[-0.2,1.45,0],[-0.45,1.45,0],[-0.7,1.45,0]]})")
        .arg(head, 0, 'f', 3);
}

namespace {
// The PATH the test process started with: a journey may give the program a
// PATH of its own (one without a browser, say) before it starts, and the
// harness's tools are still found where they are.
const QStringList kStartPath = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
}  // namespace

Outcome run_tool(const QString& display, const QString& name, const QStringList& args, int timeout_ms) {
    const QString found = QStandardPaths::findExecutable(name, kStartPath);
    const QString& program = found.isEmpty() ? name : found;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(testing::wait_limit_ms(timeout_ms))) {
        p.kill();
        p.waitForFinished(testing::wait_limit_ms(30000));
        return {{}, -1};
    }
    return {QString::fromUtf8(p.readAllStandardOutput()).trimmed(), p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

Desktop::Desktop(bool compositor, const QString& screen) {
    // A display number of our own: the first free one from a per-process start.
    for (int attempt = 0; attempt < 50 && !ok_; ++attempt) {
        const int n = 100 + (static_cast<int>(getpid()) + attempt * 7) % 800;
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
        display_ = QStringLiteral(":%1").arg(n);
        xvfb_.start(QStringLiteral("Xvfb"), {display_, "-screen", "0", screen + QStringLiteral("x24"), "-nolisten", "tcp", "-noreset"});
        if (!xvfb_.waitForStarted(testing::wait_limit_ms(5000))) continue;
        const auto answers = [&] { return run_tool(display_, "xdpyinfo", {}, 3000).exit_code == 0; };
        wait_until([&] { return xvfb_.state() != QProcess::Running || answers(); }, std::chrono::seconds(10));
        ok_ = xvfb_.state() == QProcess::Running && answers();
        if (!ok_) {
            xvfb_.kill();
            xvfb_.waitForFinished(testing::wait_limit_ms(30000));
        }
    }
    if (!ok_) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    wm_.setProcessEnvironment(env);
    wm_.start(QStringLiteral("openbox"), {});
    ok_ = wm_.waitForStarted(testing::wait_limit_ms(5000)) &&
          wait_until([&] { return run_tool(display_, "wmctrl", {"-m"}, 3000).exit_code == 0; }, std::chrono::seconds(10));
    if (!ok_ || !compositor) return;
    compositor_.setProcessEnvironment(env);
    compositor_.start(QStringLiteral("xcompmgr"), {});
    // It names the window it takes the compositing selection with.
    ok_ = compositor_.waitForStarted(testing::wait_limit_ms(5000)) &&
          wait_until([&] { return run_tool(display_, "xwininfo", {"-root", "-tree"}, 3000).out.contains("xcompmgr"); },
                     std::chrono::seconds(10));
}

Desktop::~Desktop() {
    for (QProcess* p : {&compositor_, &wm_, &xvfb_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(testing::wait_limit_ms(3000))) {
            p->kill();
            p->waitForFinished(testing::wait_limit_ms(30000));
        }
    }
}

AudioSink::AudioSink() {
    if (!runtime_.isValid()) return;
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Nothing of the machine's own sound set-up: no default script, no
    // configuration or cookie from the home folder, no D-Bus.
    QProcessEnvironment env;
    env.insert("PATH", QProcessEnvironment::systemEnvironment().value("PATH"));
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "XDG_CONFIG_HOME"})
        env.insert(name, runtime_.path());
    daemon_.setProcessEnvironment(env);
    daemon_.setStandardOutputFile(runtime_.filePath("pulseaudio.log"));
    daemon_.setStandardErrorFile(runtime_.filePath("pulseaudio.log"));
    daemon_.start(QStringLiteral("pulseaudio"),
                  {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                   "--log-target=stderr", "-L", "module-null-sink sink_name=journey",
                   "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + runtime_.filePath("native")});
    if (!daemon_.waitForStarted(testing::wait_limit_ms(10000))) return;
    ok_ = wait_until([&] { return pactl({"list", "short", "sinks"}).contains("journey"); }, std::chrono::seconds(20));
}

QString AudioSink::pactl(const QStringList& args) const {
    QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
    client.insert("PULSE_SERVER", server());
    QProcess p;
    p.setProcessEnvironment(client);
    p.start(QStringLiteral("pactl"), args);
    const bool ended = p.waitForFinished(testing::wait_limit_ms(5000)) && p.exitStatus() == QProcess::NormalExit;
    if (!ended || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool AudioSink::playing() const {
    // "index name module sample-spec state", split by tabs: a sink is
    // RUNNING while a stream that is not corked feeds it.
    for (const QString& line : pactl({"list", "short", "sinks"}).split('\n')) {
        const QStringList f = line.trimmed().split('\t');
        if (f.size() >= 5 && f[1] == QLatin1String("journey")) return f[4] == QLatin1String("RUNNING");
    }
    return false;
}

AudioSink::~AudioSink() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(testing::wait_limit_ms(3000))) {
        daemon_.kill();
        daemon_.waitForFinished(testing::wait_limit_ms(30000));
    }
}

QString Desktop::screenshot(const QString& name) const {
    const QString dir = tarvix::testing::artefact_dir(QStringLiteral("artefacts/journeys"));
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // Written beside and renamed over, so the file never holds half a shot.
    const QString part = path + QStringLiteral(".part.png");
    run_tool(display_, "import", {"-window", "root", part}, 20000);
    QFile::remove(path);
    QFile::rename(part, path);
    return path;
}

QString fresh_working_folder(QTemporaryDir& under) {
    const QString work = under.filePath("work");
    const QString shipped = QStringLiteral(TARVIX_BINARY_DIR "/work/data");
    if (!copy_tree(shipped, work + "/data")) return {};
    // Only what ships: no settings, markers or logs of earlier runs.
    for (const char* left : {"config.data", "__inited__", "0001.txt", "_cal_freq_offset_.txt", "__skip_freq_check__.txt",
                             "current_device_info.json"})
        QFile::remove(work + "/data/" + left);
    return work;
}

ProgramRun::ProgramRun(const Desktop& desktop, QString work) : desktop_(desktop), work_(std::move(work)) {}

ProgramRun::~ProgramRun() {
    if (process_.state() != QProcess::NotRunning) kill_hard();
}

bool ProgramRun::start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", desktop_.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TARVIX_ENGINE", kBin + "/libzelvo_sim.so");
    env.insert("TARVIX_SIM_CONTROL", runtime_.filePath("sim.sock"));
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.remove("TARVIX_SIM_PRESENCE_DIR");
    for (auto it = extra_env_.constBegin(); it != extra_env_.constEnd(); ++it) env.insert(it.key(), it.value());
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(work_);
    // Its own streams go to files: an unread pipe would stall it once full.
    process_.setStandardOutputFile(work_ + "/stdout.txt", QIODevice::Append);
    process_.setStandardErrorFile(work_ + "/stderr.txt", QIODevice::Append);
    // A process group of its own, so the preview it starts ends with it.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.start(kBin + "/tarvix", {});
    return process_.waitForStarted(testing::wait_limit_ms(10000));
}

QString ProgramRun::main_window_now() const {
    const QString pid = QString::number(process_.processId());
    // The window manager's own list of managed windows with their geometry
    // ("id desktop pid x y w h host title"): of the program's top-level
    // windows the largest that is not the splash (which stands alone for a
    // while), the main window, not a toast or one of its inner native windows
    // (the preview has a pid of its own).
    const Outcome listed = run_tool(desktop_.display(), "wmctrl", {"-l", "-p", "-G"}, 3000);
    QString largest;
    qint64 largest_area = 0;
    for (const QString& line : listed.out.split('\n')) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() < 8 || f[2] != pid) continue;
        const qint64 area = f[5].toLongLong() * f[6].toLongLong();
        if (area <= largest_area) continue;
        const Outcome type = run_tool(desktop_.display(), "xprop", {"-id", f[0], "_NET_WM_WINDOW_TYPE"}, 3000);
        if (!type.out.contains("_NET_WM_WINDOW_TYPE_SPLASH")) {
            largest_area = area;
            largest = f[0];
        }
    }
    return largest;
}

QString ProgramRun::wait_for_window(std::chrono::seconds timeout) {
    const QString pid = QString::number(process_.processId());
    // It counts once the same window has stood for a second: a window whose
    // flags change after it was first shown is a new X window.
    QString seen;
    int stable = 0;
    wait_until(
        [&] {
            const QString now = main_window_now();
            stable = (!now.isEmpty() && now == seen) ? stable + 1 : 0;
            seen = now;
            return stable >= 10;
        },
        timeout);
    window_ = stable >= 10 ? seen : QString();
    if (window_.isEmpty()) {
        // Whether the program is still starting or has ended, and how far
        // its log got.
        const QString state = process_.state() != QProcess::NotRunning ? QStringLiteral("still running")
                              : process_.exitStatus() == QProcess::CrashExit
                                  ? QStringLiteral("crashed")
                                  : QStringLiteral("ended with exit code %1").arg(process_.exitCode());
        QFile errors(work_ + "/stderr.txt");
        const QString printed = errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll().right(1500)) : QString();
        std::fprintf(stderr, "no main window of the program (%s); its error output and log end:\n%s\n%s\n", qPrintable(state),
                     qPrintable(printed), qPrintable(log_text().right(1500)));
        // A program still starting after so long waits on something: where each of its threads stands.
        if (process_.state() != QProcess::NotRunning) {
            const Outcome stacks = run_tool(desktop_.display(), "gdb",
                                            {"-q", "-batch", "-p", pid, "-ex", "thread apply all bt 30"}, 60000);
            QStringList frames;
            for (const QString& line : stacks.out.split('\n')) {
                if (line.startsWith(QLatin1String("Thread ")) || line.startsWith(QLatin1Char('#'))) frames << line.left(200);
            }
            std::fprintf(stderr, "its threads:\n%s\n", qPrintable(frames.mid(0, 400).join(QLatin1Char('\n'))));
        }
    }
    return window_;
}

int ProgramRun::wait_for_exit(std::chrono::seconds timeout) {
    const auto limit = testing::wait_limit(timeout);
    if (!process_.waitForFinished(static_cast<int>(limit.count()))) {
        testing::report_wait_limit("the program's exit", limit, log_text().right(2000).toStdString());
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool ProgramRun::wait_for_killed(std::chrono::seconds timeout) {
    const auto limit = testing::wait_limit(timeout);
    if (!process_.waitForFinished(static_cast<int>(limit.count()))) {
        testing::report_wait_limit("the program's end by a signal", limit, log_text().right(2000).toStdString());
        return false;
    }
    return process_.exitStatus() == QProcess::CrashExit;
}

int ProgramRun::close_and_wait(std::chrono::seconds timeout) {
    // Found again now: a window whose flags change after it was first shown
    // is a new X window.
    wait_for_window(std::chrono::seconds(5));
    return close_at_once_and_wait(timeout);
}

int ProgramRun::close_at_once_and_wait(std::chrono::seconds timeout) {
    // The window found before, if it still is the main window: a close that
    // must land inside a short phase of the program cannot wait the second
    // that finding a window anew takes.
    if (window_.isEmpty() || main_window_now() != window_) return -1;
    run_tool(desktop_.display(), "wmctrl", {"-i", "-c", window_});
    return wait_for_exit(timeout);
}

bool ProgramRun::close_window() {
    if (window_.isEmpty() || main_window_now() != window_) return false;
    return run_tool(desktop_.display(), "wmctrl", {"-i", "-c", window_}).exit_code == 0;
}

void ProgramRun::kill_hard() {
    const qint64 pid = process_.processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process_.waitForFinished(testing::wait_limit_ms(5000));
}

Outcome ProgramRun::simctl(const QString& command) const {
    return run_tool(desktop_.display(), kBin + "/simctl", QStringList{"--socket", runtime_.filePath("sim.sock")} + command.split(' '));
}

QString ProgramRun::log_text() const {
    QFile f(work_ + "/log/tarvix.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace tarvix::journey
