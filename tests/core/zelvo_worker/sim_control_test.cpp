// The simulated engine's control channel, driven through simctl as a journey
// test of the real program drives it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "core/zelvo_worker/sim_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::testing {
namespace {

using SimControlChannelTest = SimWorkerTest;

struct Answer {
    int exit_code;
    QString out;
};

Answer simctl(const QString& socket, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(TARVIX_BINARY_DIR "/bin/simctl"), QStringList{"--socket", socket} + args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(tarvix::testing::wait_limit_ms(10000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

TEST_F(SimControlChannelTest, CommandsReachTheControlApiAndAnswerOneLineEach) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("sim.sock");
    ASSERT_EQ(sim.zelvo_sim_control_listen(socket.toUtf8().constData()), ZELVO_SIM_OK);
    struct stat st {};
    ASSERT_EQ(::stat(socket.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U) << "only the owner may steer the simulator";

    ASSERT_EQ(worker->open(), 0);
    EXPECT_EQ(simctl(socket, {"set_trackers", "0x5"}).out, "ok");
    const auto alive = worker->get_alive_nodes();
    ASSERT_TRUE(alive && *alive);
    EXPECT_EQ(**alive, (std::vector<int>{0, 2}));

    // Several commands on the standard input, one answer line each.
    const Answer batch = simctl(socket, {}, "call_count zelvo_worker_open\nno_such_thing\nset_trackers x\n");
    EXPECT_EQ(batch.out, "ok 1\nerror unknown command no_such_thing\nerror bad arguments for set_trackers");
    EXPECT_EQ(batch.exit_code, 1);

    EXPECT_EQ(simctl(socket, {"unplug_receiver"}).out, "ok");
    EXPECT_EQ(worker->open(), -3);
    EXPECT_EQ(simctl(socket, {"replug_receiver"}).exit_code, 0);
    EXPECT_EQ(worker->open(), 0);
    EXPECT_EQ(simctl(socket, {"last_call", "zelvo_worker_open"}).out, "ok");

    // The sensor maintenance.
    EXPECT_EQ(simctl(socket, {"set_stored_mag_offset", "2", "1.5", "-2", "3"}).out, "ok");
    const auto state = worker->get_state(2);
    ASSERT_TRUE(state && *state);
    EXPECT_EQ((*state)->calibration.mag_offset, (Vec3f{1.5F, -2.0F, 3.0F}));
    EXPECT_EQ(simctl(socket, {"sensor_truth", "2"}).out.split(' ').size(), 16) << "ok, hard iron, soft iron, bias";
    EXPECT_EQ(simctl(socket, {"set_motion", "1", "0x4", "0"}).out, "ok");
    EXPECT_EQ(simctl(socket, {"set_flipped", "2", "1"}).out, "ok");
    // Lying upside down: gravity reads along the sensor's -z.
    const auto acc = worker->get_hist(2, HistType::Acc, 1);
    ASSERT_TRUE(acc);
    EXPECT_NEAR(acc->at(0, 2), -1.0, 0.01);
    EXPECT_EQ(simctl(socket, {"set_motion", "9", "0x4"}).out, "error bad argument");
    // The wearer's guide follower, for a person trying the program.
    EXPECT_EQ(simctl(socket, {"wearer_follow_guide", "1"}).out, "ok");
    EXPECT_EQ(simctl(socket, {"wearer_follow_guide", "0"}).out, "ok");
    EXPECT_EQ(simctl(dir.filePath("absent.sock"), {"ping"}).exit_code, 2);
}

}  // namespace
}  // namespace tarvix::testing
