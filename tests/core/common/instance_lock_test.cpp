#include "core/common/instance_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include "support/wait_limit.h"

namespace tarvix {
namespace {

// One run per working folder: the first to take the lock holds it for as long
// as it lives, however long that is; a later one gives way and learns who
// holds it. A run killed outright is the journeys' (instance_journey_test).
TEST(InstanceLock, TheFirstHoldsTheFolderUntilItGoesAndALaterOneGivesWay) {
    QTemporaryDir folder, other;
    ASSERT_TRUE(folder.isValid() && other.isValid());
    const QString file = folder.filePath(QString::fromLatin1(InstanceLock::file_name));
    {
        InstanceLock first(folder.path());
        ASSERT_EQ(first.take(), InstanceLock::Outcome::held);
        // Held for an hour now: a lock's age never makes it stale.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();

        InstanceLock second(folder.path());
        EXPECT_EQ(second.take(), InstanceLock::Outcome::in_use);
        EXPECT_EQ(second.holder_pid(), QCoreApplication::applicationPid());
        EXPECT_TRUE(QFile::exists(file)) << "the holder's file stays";
        EXPECT_EQ(InstanceLock(other.path()).take(), InstanceLock::Outcome::held) << "another folder is free";
    }
    EXPECT_FALSE(QFile::exists(file)) << "released when the holder goes";
    InstanceLock later(folder.path());
    EXPECT_EQ(later.take(), InstanceLock::Outcome::held);

    EXPECT_EQ(InstanceLock(folder.filePath(QStringLiteral("missing"))).take(), InstanceLock::Outcome::unavailable);
}

// A lock file as QLockFile writes it: process id, program name, machine.
void write_lock_file(const QString& path, qint64 pid) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(pid) + "\ntarvix\n" + QSysInfo::machineHostName().toUtf8() + '\n');
}

// A killed run's file that QLockFile cannot take over, as in a read-only
// folder: the folder is unavailable (the program starts without the lock),
// not in use by a process that is gone. Here the takeover is barred by a
// folder where QLockFile's guard file "<file>.rmlock" would go; a guard that
// another start holds means that start is taking the file over just now.
TEST(InstanceLock, AKilledRunsFileThatCannotBeTakenOverLeavesTheFolderUnavailableNotInUse) {
    // Two processes of ours: one alive, one ended (its id not yet given again).
    QProcess live, ended;
    for (QProcess* p : {&live, &ended}) {
        p->start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(p->waitForStarted(testing::wait_limit_ms(10000)));
    }
    const qint64 ended_pid = ended.processId();
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished(testing::wait_limit_ms(10000)));

    enum class Guard { barred, held_by_another_start };
    struct Case {
        const char* what;
        qint64 pid;
        Guard guard;
        InstanceLock::Outcome outcome;
    };
    const Case cases[] = {
        {"a process that is gone", ended_pid, Guard::barred, InstanceLock::Outcome::unavailable},
        // A live process named in a file nothing holds: not taken for gone.
        {"a live process", live.processId(), Guard::barred, InstanceLock::Outcome::in_use},
        {"a process that is gone, while another start takes the file over", ended_pid, Guard::held_by_another_start,
         InstanceLock::Outcome::in_use},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = folder.filePath(QString::fromLatin1(InstanceLock::file_name));
        const QString guard_file = file + QStringLiteral(".rmlock");
        QLockFile guard(guard_file);
        if (c.guard == Guard::barred)
            ASSERT_TRUE(QDir().mkdir(guard_file));
        else
            ASSERT_TRUE(guard.tryLock(0));
        write_lock_file(file, c.pid);
        InstanceLock lock(folder.path());
        EXPECT_EQ(lock.take(), c.outcome);
        EXPECT_TRUE(QFile::exists(file)) << "the file stays where it cannot be taken over";
    }
    live.kill();
    live.waitForFinished(testing::wait_limit_ms(10000));
}

}  // namespace
}  // namespace tarvix
