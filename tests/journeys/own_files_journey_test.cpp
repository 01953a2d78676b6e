// Journeys: the program's own files at the edges, as a hostile environment
// leaves them. A start-up that fails with the 3D preview already started
// ends cleanly; a FIFO where the settings file should be is damage, not a
// wait; a FIFO where a shipped file should be is refused as a missing one.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include "journeys/journey_test_util.h"
#include "support/not_regular_files.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// A desktop and a working folder that holds only the shipped data/.
class OwnFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ok());
        work = fresh_working_folder(tmp);
        ASSERT_FALSE(work.isEmpty());
    }
    // `relative` (below the working folder) made a FIFO in place of what was there.
    bool fifo_in_place_of(const QString& relative) {
        QFile::remove(work + '/' + relative);
        return testing::make_fifo_at(work + '/' + relative);
    }
    QString sys_err() const { return read_text(work + "/log/sys_err.log"); }

    Desktop desktop;
    QTemporaryDir tmp;
    QString work;
};

// Start-up fails at the controller (its pose manager reads the body template)
// after the window has started the preview: the process ends with exit code
// 1, no crash, the preview ended, the lock released, the error in the log.
TEST_F(OwnFiles, AStartUpThatFailsWithThePreviewRunningEndsWithExitCodeOneAndLeavesNothing) {
    ASSERT_TRUE(QFileInfo(work + "/data/tarv3d/Tarvix3D").isExecutable()) << "the preview program is there";
    ASSERT_TRUE(QFile::remove(work + "/data/data/data_hh"));
    ProgramRun run(desktop, work);
    ASSERT_TRUE(run.start());
    const qint64 group = run.pid();
    EXPECT_EQ(run.wait_for_exit(60s), 1) << "not a crash: " << read_text(work + "/stderr.txt").right(1500).toStdString();
    EXPECT_TRUE(sys_err().contains("start-up failed at step 18 controller")) << sys_err().toStdString();
    EXPECT_TRUE(sys_err().contains("data_hh")) << sys_err().toStdString();
    EXPECT_FALSE(QFile::exists(work + "/tarvix.lock")) << "the lock is released";
    EXPECT_TRUE(group_members(group).isEmpty()) << "the preview it started has ended too";
}

// A FIFO in place of the settings file: the program starts all the same, the
// damage logged, the FIFO kept aside and a fresh settings file saved.
TEST_F(OwnFiles, AFifoAsTheSettingsFileIsDamageNotAWait) {
    ASSERT_TRUE(fifo_in_place_of("data/config.data"));
    ProgramRun run(desktop, work);
    ASSERT_TRUE(run.start());
    ASSERT_FALSE(run.wait_for_window().isEmpty()) << "start-up did not wait on the FIFO";
    EXPECT_TRUE(run.log_text().contains("is damaged")) << run.log_text().right(2000).toStdString();
    EXPECT_EQ(run.close_and_wait(), 0);
    const QFileInfo kept(work + "/data/config.data.bad");
    EXPECT_TRUE(kept.exists() && !kept.isFile()) << "the FIFO is kept aside";
    EXPECT_TRUE(QFileInfo(work + "/data/config.data").isFile()) << "a fresh settings file in its place";
    EXPECT_TRUE(run.log_text().contains("kept as")) << run.log_text().right(2000).toStdString();
}

// A FIFO in place of a file the build ships is refused as a missing one is,
// without waiting: the body template's makes start-up fail at step 18.
TEST_F(OwnFiles, AFifoAsAShippedFileIsRefusedWithoutWaiting) {
    ASSERT_TRUE(fifo_in_place_of("data/data/data_hh"));
    ProgramRun run(desktop, work);
    ASSERT_TRUE(run.start());
    EXPECT_EQ(run.wait_for_exit(60s), 1);
    EXPECT_TRUE(sys_err().contains("start-up failed at step 18 controller")) << sys_err().toStdString();
    EXPECT_TRUE(sys_err().contains("FIFO")) << sys_err().toStdString();
    EXPECT_FALSE(QFile::exists(work + "/tarvix.lock"));
}

// Each kind of thing that is no file, in place of all three logs at once:
// start-up never waits on it nor runs without a log. A FIFO, a folder or a
// link to a FIFO is moved aside and a fresh log begun, the user told once
// (the toast goes to the log as well); a device takes the logs as it is.
TEST_F(OwnFiles, WhatIsNoFileInPlaceOfTheLogsIsMovedAsideAndAFreshLogBegun) {
    const QStringList logs{"log/tarvix.log", "log/sys_out.log", "log/sys_err.log"};
    for (const testing::NotRegularFile& kind : testing::not_regular_files()) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir here;
        const QString folder = fresh_working_folder(here);
        ASSERT_TRUE(QDir().mkpath(folder + "/log"));
        for (const QString& log : logs) ASSERT_TRUE(kind.make(folder + '/' + log)) << log.toStdString();
        const bool device = QString::fromLatin1(kind.name).contains("device");
        const bool link = QFileInfo(folder + '/' + logs.front()).isSymLink();
        ProgramRun run(desktop, folder);
        ASSERT_TRUE(run.start());
        ASSERT_FALSE(run.wait_for_window().isEmpty()) << "start-up waited on a log";
        EXPECT_EQ(run.close_and_wait(), 0);
        for (const QString& log : logs) {
            const QFileInfo now(folder + '/' + log);
            if (device) {
                EXPECT_EQ(now.isSymLink(), link) << log.toStdString() << ": the device stays as it was";
                EXPECT_TRUE(std::filesystem::is_character_file(QFile::encodeName(now.filePath()).constData()))
                    << log.toStdString();
                EXPECT_FALSE(QFileInfo::exists(now.filePath() + ".bad")) << log.toStdString();
                continue;
            }
            EXPECT_TRUE(now.isFile() && !now.isSymLink()) << log.toStdString() << ": a fresh log in its place";
            const QFileInfo kept(now.filePath() + ".bad");
            EXPECT_TRUE(kept.exists() || kept.isSymLink()) << log.toStdString() << ": kept aside";
            EXPECT_FALSE(kept.isFile() && !kept.isSymLink()) << log.toStdString() << ": what was there is what is kept";
        }
        if (!device) {
            const QString text = run.log_text();
            EXPECT_TRUE(text.contains("program started!!!")) << text.right(2000).toStdString();
            EXPECT_EQ(text.count("log/tarvix.log → log/tarvix.log.bad"), 1) << "told once: " << text.right(2000).toStdString();
        }
    }
}

}  // namespace
}  // namespace tarvix::journey
