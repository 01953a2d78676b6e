#include "core/common/instance_lock.h"

#include <QDir>
#include <QSysInfo>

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

}  // namespace

InstanceLock::InstanceLock(const QString& folder) : file_(QDir(folder).filePath(QString::fromLatin1(file_name))) {
    // Held for the whole run: only a dead holder makes the file stale, never its age.
    file_.setStaleLockTime(0);
}

InstanceLock::Outcome InstanceLock::take() {
    if (file_.tryLock(0)) return Outcome::held;
    return file_.error() == QLockFile::LockFailedError ? Outcome::in_use : Outcome::unavailable;
}

qint64 InstanceLock::holder_pid() const {
    qint64 pid = 0;
    QString host;
    if (!file_.getLockInfo(&pid, &host, nullptr)) return 0;
    return host.isEmpty() || host == machine_name() ? pid : 0;
}

}  // namespace tarvix
