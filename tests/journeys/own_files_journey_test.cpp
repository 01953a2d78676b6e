// Journeys: the program's own files at the edges, as a hostile environment
// leaves them. A start-up that fails with the 3D preview already started
// ends cleanly.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "journeys/journey_test_util.h"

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
    EXPECT_TRUE(sys_err().contains("start-up failed at step 15 controller")) << sys_err().toStdString();
    EXPECT_TRUE(sys_err().contains("data_hh")) << sys_err().toStdString();
    EXPECT_FALSE(QFile::exists(work + "/tarvix.lock")) << "the lock is released";
    EXPECT_TRUE(group_members(group).isEmpty()) << "the preview it started has ended too";
}

}  // namespace
}  // namespace tarvix::journey
