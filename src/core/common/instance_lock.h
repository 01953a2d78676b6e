// One program per working folder.
//
// Two programs in one working folder would each save their whole settings
// map over the other's, write one log and wait on one preview pipe. The
// first to start holds the folder's lock file (tarvix.lock) until it ends; a
// later start finds it held and gives way. A lock file left by a run that was
// killed holds nothing: its process is gone (told by process id, program name
// and boot, QLockFile's stale detection), so the next start takes the file
// over. A live holder's file is never taken over, even where its process id
// has been given to another program: on POSIX the holder keeps an flock on
// it, which the kernel drops with the process, and on Windows a file its
// holder has open cannot be removed. Where the folder takes no change (a
// read-only one), a killed run's file cannot be taken over and stays; the
// folder is then as unavailable as one where no lock file can be made.
//
//   InstanceLock lock(QDir::currentPath());
//   if (lock.take() == InstanceLock::Outcome::in_use) refuse(lock.holder_pid());
//
// The GUI thread, at start-up; the lock is released when the object goes.
#pragma once

#include <QLockFile>
#include <QString>

namespace tarvix {

class InstanceLock {
public:
    static constexpr const char* file_name = "tarvix.lock";

    enum class Outcome {
        held,         // this process holds the folder now
        in_use,       // another live process holds it
        unavailable,  // the lock file cannot be made or taken over (a read-only folder, a full disk)
    };

    explicit InstanceLock(const QString& folder);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock unless a live process holds it; never waits for one.
    Outcome take();
    // When in_use: the holder's process id if it runs on this machine
    // (a shared folder may be held from another), else 0.
    qint64 holder_pid() const;
    // The lock file's path, for messages.
    QString path() const { return file_.fileName(); }

private:
    // The lock file names a process of this machine that is gone, and
    // nothing holds it.
    bool left_by_a_gone_run() const;

    QLockFile file_;
};

}  // namespace tarvix
