#include "core/common/instance_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace tarvix
