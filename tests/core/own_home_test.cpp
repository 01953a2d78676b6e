// Every test process runs in a home of its own (support/test_folders.h):
// what Qt keeps for the user lands there, not in the user's home, and
// nothing of it is left once the process has ended.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "support/scoped_variable.h"
#include "support/wait_limit.h"

namespace {

// Compares cleaned path text only, so symbolic links are not resolved. The added slash keeps
// /tmp/ab from counting as below /tmp/a, and a folder is not below itself. An empty folder is
// refused first, since the slash alone would match every absolute path.
bool below(const QString& path, const QString& folder) {
    return !folder.isEmpty() && QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

// On POSIX this follows TMPDIR, so a run of this binary under another TMPDIR measures its home
// against that folder.
QString temporary_folder() { return QString::fromStdString(std::filesystem::temp_directory_path().string()); }

TEST(OwnHome, WhatQtKeepsForTheUserLandsInTheProcesssOwnFolders) {
    const QString home = QDir::homePath();
    ASSERT_TRUE(below(home, temporary_folder())) << home.toStdString();
    // The account database gives the home directory independently of HOME, so it still names the
    // account's own home when HOME points elsewhere.
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_NE(QDir(home), QDir(QString::fromLocal8Bit(account->pw_dir))) << "the account's own home";

    // The paths are only asked for here; no setting is written.
    const std::pair<const char*, QString> kept[] = {
        {"the file dialogs' history", QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName()},
        {"settings", QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)},
        {"data", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)},
        {"caches", QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)},
    };
    for (const auto& [what, path] : kept) EXPECT_TRUE(below(path, home)) << what << ": " << path.toStdString();

    // Held against the temporary folder rather than the home, as it need not lie inside the home.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_TRUE(below(runtime, temporary_folder())) << runtime.toStdString();
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), runtime);
    std::error_code error;
    // The match is exact, 0700. If the folder can't be read or doesn't exist, status reports
    // unknown permissions instead of throwing, and the comparison fails.
    EXPECT_EQ(std::filesystem::status(runtime.toStdString(), error).permissions(), std::filesystem::perms::owner_all)
        << "the runtime folder is the user's alone";
}

TEST(OwnHome, NothingOfItIsLeftOnceTheProcessHasEnded) {
    // This binary again, its temporary folder ours: the test above, passing
    // there, says its home was made below that folder.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    // A locale shard's split would leave the one test out.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=OwnHome.WhatQtKeepsForTheUserLandsInTheProcesssOwnFolders")});
    // Also false when the child could not be started at all.
    ASSERT_TRUE(child.waitForFinished(tarvix::testing::wait_limit_ms(30000)));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test can still exit with 0, so the count of passed tests is what
    // proves the child ran the one above.
    ASSERT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    // Hidden and System bring in dot files, sockets and dangling links, which a plain listing
    // would leave out.
    const QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST(OwnHome, ATestThatSetsAVariableForItselfGivesItBack) {
    const QByteArray own_runtime = qgetenv("XDG_RUNTIME_DIR");
    ASSERT_FALSE(own_runtime.isEmpty());
    constexpr const char* unset_before = "TARVIX_OWN_HOME_TEST_VARIABLE";
    // One variable set beforehand and one unset cover both ways of giving back: the old value, or
    // removal.
    ASSERT_FALSE(qEnvironmentVariableIsSet(unset_before));
    {
        const tarvix::testing::ScopedVariable runtime("XDG_RUNTIME_DIR", "/somewhere/else");
        const tarvix::testing::ScopedVariable fresh(unset_before, "1");
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), "/somewhere/else");
        EXPECT_EQ(qgetenv(unset_before), "1");
    }
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), own_runtime) << "the process's own runtime folder again";
    // qgetenv returns an empty array for an unset and for an empty variable alike, so only this
    // call tells them apart.
    EXPECT_FALSE(qEnvironmentVariableIsSet(unset_before)) << "unset again, not left empty";
}

}  // namespace
