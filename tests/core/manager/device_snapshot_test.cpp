/*
 * Checks that the device snapshot is written byte for byte as expected and that a failed update
 * does not damage the one before it. The first test feeds the snapshot from plain lambdas with a
 * fixed clock and compares the file with golden files. The second takes its data from the
 * simulated radio, writes one good snapshot, then makes a tracker lose its state record and looks
 * at what is left in the directory.
 */
#include "core/manager/device_snapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/drive/radio_sim_test_util.h"
#include "formats/zelvo_fb/builders.h"

namespace tarvix {
namespace {

// A file that cannot be opened reads as a marker text, so a failed comparison tells it apart from
// an empty file.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString golden(const char* name) { return QStringLiteral(TARVIX_SOURCE_DIR "/tests/core/manager/golden/") + QLatin1String(name); }

struct TrackerState {
    bool legacy;
    std::array<int, 3> rgb;
    int strict;
    int power;
    float battery;
};

// A state record of the engine's schema with the fields the snapshot reads.
StateAndCalibration state_record(const TrackerState& t) {
    using namespace zelvo_fb;
    // The fields are added between StateStart and StateEnd, and the record is then read back
    // through the schema's own reader, so the snapshot gets a real view and not a stand-alone
    // struct.
    Builder b(256);
    StateStart(b);
    StateAddRgb(b, CreateVec3U8(b, static_cast<std::uint8_t>(t.rgb[0]), static_cast<std::uint8_t>(t.rgb[1]),
                                static_cast<std::uint8_t>(t.rgb[2])));
    StateAddBatteryVoltage(b, t.battery);
    StateAddPowerLevel(b, t.power);
    StateAddUseLegacyAhrs(b, t.legacy);
    StateAddMagStrictValue(b, t.strict);
    auto bytes = b.FinishShared(StateEnd(b));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // one.
    EXPECT_TRUE(bytes);
    auto view = State::GetRootAs(*bytes);
    EXPECT_TRUE(view);
    return StateAndCalibration{*view, TrackerCalibrationData{}};
}

SnapshotIo fake_io(const std::vector<std::pair<int, TrackerState>>& trackers) {
    SnapshotIo io;
    // The callbacks hold their own copy of the trackers, since the returned io outlives the
    // argument, which is often a temporary.
    io.get_alive_nodes = [trackers]() -> Result<std::vector<int>> {
        std::vector<int> out;
        for (const auto& [n, t] : trackers) out.push_back(n);
        return out;
    };
    io.get_state = [trackers](int node) -> Result<std::optional<StateAndCalibration>> {
        for (const auto& [n, t] : trackers)
            if (n == node) return std::optional<StateAndCalibration>(state_record(t));
        // A node that is not in the list gives a successful result with nothing in it, which is
        // different from an error.
        return std::optional<StateAndCalibration>();
    };
    // A constant time, since a running clock would change the bytes from run to run.
    io.wall = [] { return 1700000000.25; };
    io.node_name = [](int place) {
        static const char* names[] = {"腰部", "左上腿", "右上腿", "左下腿", "右下腿", "左脚", "右脚", "胸部",
                                      "头部", "左上臂", "右上臂", "左下臂", "右下臂", "左手", "右手"};
        // The table has fifteen names and no range check, so place must lie between 0 and 14.
        return QString::fromUtf8(names[place]);
    };
    return io;
}

TEST(DeviceSnapshot, BytesAsTheGoldenFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("current_device_info.json");
    // In the engine's order of alive nodes, not ascending.
    SnapshotIo io = fake_io({{3, {false, {255, 0, 7}, 30, 18, 4.1F}}, {2, {true, {0, 40, 0}, 39, 3, 3.98F}}});
    io.replace_map = {{3, 7}};
    ASSERT_TRUE(update_device_info(io, path));
    EXPECT_EQ(read(path), read(golden("device_snapshot_two.json")));
    // Written over the two-tracker file on purpose: nothing of the longer content may remain.
    ASSERT_TRUE(update_device_info(fake_io({}), path));
    EXPECT_EQ(read(path), read(golden("device_snapshot_none.json")));
}

class SnapshotSimTest : public testing::RadioSimTest {};

TEST_F(SnapshotSimTest, AFailureLeavesThePreviousSnapshotWhole) {
    QTemporaryDir dir;
    const auto path = [&] { return dir.filePath("current_device_info.json"); };
    SnapshotIo io;
    bind_driver(io, *driver);
    io.node_name = [](int place) { return QString::number(place); };
    // The argument is a bit mask: 0x1 leaves tracker 0 alone in the simulation.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1), ZELVO_SIM_OK);
    ASSERT_TRUE(update_device_info(io, path()));
    const QByteArray before = read(path());
    // The tracker is still listed as alive but has no state, so the update fails after it has
    // begun to collect.
    ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(0, ZELVO_SIM_FAULT_NO_STATE, 1), ZELVO_SIM_OK);
    const auto r = update_device_info(io, path());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "node 0 has no state record");
    EXPECT_EQ(read(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"current_device_info.json"}) << "no temporary file left";
}

}  // namespace
}  // namespace tarvix
