#include "core/common/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "core/platform/window_finder.h"

namespace tarvix {

namespace {

// This machine's name as QLockFile writes it into the file.
QString machine_name() {
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

#ifdef Q_OS_UNIX
// Whether some process holds an flock on the file, as a live holder does;
// true too when the file cannot be opened to tell.
bool flock_held(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);  // drops the probe's own lock
    return held;
}
#endif

}  // namespace

InstanceLock::InstanceLock(const QString& folder) : file_(QDir(folder).filePath(QString::fromLatin1(file_name))) {
    // Held for the whole run: only a dead holder makes the file stale, never its age.
    file_.setStaleLockTime(0);
}

InstanceLock::Outcome InstanceLock::take() {
    if (file_.tryLock(0)) return Outcome::held;
    if (file_.error() != QLockFile::LockFailedError) return Outcome::unavailable;
    // QLockFile takes a killed run's file over by removing it, which a
    // read-only folder does not allow; such a file holds nothing either.
    return left_by_a_gone_run() ? Outcome::unavailable : Outcome::in_use;
}

bool InstanceLock::left_by_a_gone_run() const {
    const qint64 pid = holder_pid();
    if (pid <= 0 || platform::process_exists(pid)) return false;
#ifdef Q_OS_UNIX
    // Nor may another start be taking the file over just now: QLockFile
    // does that under "<file>.rmlock", which it holds meanwhile.
    if (flock_held(file_.fileName()) || flock_held(file_.fileName() + QStringLiteral(".rmlock"))) return false;
#endif
    return true;
}

qint64 InstanceLock::holder_pid() const {
    qint64 pid = 0;
    QString host;
    if (!file_.getLockInfo(&pid, &host, nullptr)) return 0;
    return host.isEmpty() || host == machine_name() ? pid : 0;
}

}  // namespace tarvix
