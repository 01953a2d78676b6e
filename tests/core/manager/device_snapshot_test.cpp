#include "core/manager/device_snapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/drive/radio_sim_test_util.h"

namespace tarvix {
namespace {

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class SnapshotSimTest : public testing::RadioSimTest {
protected:
    void SetUp() override {
        RadioSimTest::SetUp();
        bind_driver(io, *driver);
        io.wall = [] { return 1700000000.25; };
        io.node_name = [](int place) {
            static const char* names[] = {"腰部", "左大腿", "右大腿", "左小腿", "右小腿", "左脚", "右脚", "胸部",
                                          "头部", "左上臂", "右上臂", "左前臂", "右前臂", "左手", "右手"};
            return QString::fromUtf8(names[place]);
        };
        ASSERT_TRUE(dir.isValid());
    }
    QString path() const { return dir.filePath("current_device_info.json"); }
    QString golden(const char* name) const {
        return QStringLiteral(TARVIX_SOURCE_DIR "/tests/core/manager/golden/") + QLatin1String(name);
    }

    SnapshotIo io;
    QTemporaryDir dir;
};

TEST_F(SnapshotSimTest, BytesAsTheGoldenFiles) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x0C), ZELVO_SIM_OK);  // nodes 2 and 3
    ASSERT_TRUE(driver->send_update_use_legacy_ahrs(1, std::vector<int>{2}));
    ASSERT_TRUE(driver->send_update_rgb(255, 0, 7, std::vector<int>{3}));
    io.replace_map = {{3, 7}};
    ASSERT_TRUE(update_device_info(io, path()));
    EXPECT_EQ(read(path()), read(golden("device_snapshot_two.json")));

    ASSERT_EQ(sim.zelvo_sim_set_trackers(0), ZELVO_SIM_OK);
    ASSERT_TRUE(update_device_info(io, path()));
    EXPECT_EQ(read(path()), read(golden("device_snapshot_none.json")));
}

TEST_F(SnapshotSimTest, AFailureLeavesThePreviousSnapshotWhole) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1), ZELVO_SIM_OK);
    ASSERT_TRUE(update_device_info(io, path()));
    const QByteArray before = read(path());
    ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(0, ZELVO_SIM_FAULT_NO_STATE, 1), ZELVO_SIM_OK);
    const auto r = update_device_info(io, path());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "node 0 has no state record");
    EXPECT_EQ(read(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"current_device_info.json"}) << "no temporary file left";
}

}  // namespace
}  // namespace tarvix
