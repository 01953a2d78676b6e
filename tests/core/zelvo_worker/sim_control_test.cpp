// The simulated engine's control channel, driven through simctl as a journey
// test of the real program drives it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "../sim/engine/zelvo_sim_wearer.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::testing {
namespace {

using SimControlChannelTest = SimWorkerTest;

// What one run of simctl gave. In these tests the exit code is 0 when the commands were taken, 1
// when a batch held refused lines and 2 when no engine listens on the socket; the answers
// themselves are in the output, trimmed of its last newline.
struct Answer {
    int exit_code;
    QString out;
};

// Runs the real simctl as a child process. With no arguments it takes its commands from the
// standard input, one a line. The write channel is closed in either case, so a simctl that reads
// its input comes to the end of it instead of waiting for more.
Answer simctl(const QString& socket, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(TARVIX_BINARY_DIR "/bin/simctl"), QStringList{"--socket", socket} + args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(tarvix::testing::wait_limit_ms(10000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

// The simulator serves one control socket a process, so the tests of a
// process share it; empty when it could not be made.
QString control_socket(const SimControl& sim) {
    // Both statics last until the process ends: the directory outlives each test that uses the
    // socket, and the listen call runs once, for the first caller.
    static QTemporaryDir dir;
    static const QString path = [&] {
        const QString p = dir.filePath("sim.sock");
        return sim.zelvo_sim_control_listen(p.toUtf8().constData()) == ZELVO_SIM_OK ? p : QString();
    }();
    return path;
}

TEST_F(SimControlChannelTest, CommandsReachTheControlApiAndAnswerOneLineEach) {
    QTemporaryDir dir;
    const QString socket = control_socket(sim);
    ASSERT_FALSE(socket.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(socket.toUtf8().constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600U) << "only the owner may steer the simulator";

    ASSERT_EQ(worker->open(), 0);
    // 0x5 has bits 0 and 2 set, hence nodes 0 and 2 below.
    EXPECT_EQ(simctl(socket, {"set_trackers", "0x5"}).out, "ok");
    const auto alive = worker->get_alive_nodes();
    ASSERT_TRUE(alive && *alive);
    EXPECT_EQ(**alive, (std::vector<int>{0, 2}));

    // Several commands on the standard input, one answer line each.
    const Answer batch = simctl(socket, {}, "call_count zelvo_worker_open\nno_such_thing\nset_trackers x\n");
    // The count of 1 is the open() above. A refused line does not stop the lines after it, but
    // turns the exit code of the whole batch to 1.
    EXPECT_EQ(batch.out, "ok 1\nerror unknown command no_such_thing\nerror bad arguments for set_trackers");
    EXPECT_EQ(batch.exit_code, 1);

    EXPECT_EQ(simctl(socket, {"unplug_receiver"}).out, "ok");
    // The unplugged receiver shows in the worker's own status, so the command reached the engine
    // that the worker uses, not a second copy.
    EXPECT_EQ(worker->open(), -3);
    EXPECT_EQ(simctl(socket, {"replug_receiver"}).exit_code, 0);
    EXPECT_EQ(worker->open(), 0);
    EXPECT_EQ(simctl(socket, {"last_call", "zelvo_worker_open"}).out, "ok");

    // The sensor maintenance.
    EXPECT_EQ(simctl(socket, {"set_stored_mag_offset", "2", "1.5", "-2", "3"}).out, "ok");
    const auto state = worker->get_state(2);
    ASSERT_TRUE(state && *state);
    // Exact comparison holds because 1.5, -2 and 3 have exact float values.
    EXPECT_EQ((*state)->calibration.mag_offset, (Vec3f{1.5F, -2.0F, 3.0F}));
    EXPECT_EQ(simctl(socket, {"sensor_truth", "2"}).out.split(' ').size(), 16) << "ok, hard iron, soft iron, bias";
    // The tracker argument is a mask here, 0x4 for tracker 2, while set_flipped takes the node
    // number itself.
    EXPECT_EQ(simctl(socket, {"set_motion", "1", "0x4", "0"}).out, "ok");
    EXPECT_EQ(simctl(socket, {"set_flipped", "2", "1"}).out, "ok");
    // Lying upside down: gravity reads along the sensor's -z.
    const auto acc = worker->get_hist(2, HistType::Acc, 1);
    ASSERT_TRUE(acc);
    EXPECT_NEAR(acc->at(0, 2), -1.0, 0.01);
    // 9 reads as a number and is refused as a value, which answers differently from a word that
    // cannot be read ("bad arguments for" the command).
    EXPECT_EQ(simctl(socket, {"set_motion", "9", "0x4"}).out, "error bad argument");
    // The wearer's guide follower, for a person trying the program.
    EXPECT_EQ(simctl(socket, {"wearer_follow_guide", "1"}).out, "ok");
    EXPECT_EQ(simctl(socket, {"wearer_follow_guide", "0"}).out, "ok");
    EXPECT_EQ(simctl(dir.filePath("absent.sock"), {"ping"}).exit_code, 2);
}

TEST_F(SimControlChannelTest, PosesAndOtherChoicesTakeTheirNamesAsWellAsNumbers) {
    const QString socket = control_socket(sim);
    ASSERT_FALSE(socket.isEmpty());
    // An upper arm: its segment differs between the poses.
    const auto segment = [&](const QString& pose) { return simctl(socket, {"wearer_segment", "9", pose}).out; };
    const struct {
        const char* name;
        int number;
    } poses[] = {{"standing", ZELVO_SIM_POSE_STAND}, {"stand", ZELVO_SIM_POSE_STAND}, {"a", ZELVO_SIM_POSE_A},
                 {"T", ZELVO_SIM_POSE_T},            {"S", ZELVO_SIM_POSE_S},         {"b", ZELVO_SIM_POSE_B},
                 {"Walking", ZELVO_SIM_POSE_WALK},   {"walk", ZELVO_SIM_POSE_WALK},   {"VR", ZELVO_SIM_POSE_VR}};
    // Two refusals would compare equal as well, so the answer by name must first be an ok before
    // it is compared with the answer by number. The spellings mix upper and lower case on purpose.
    for (const auto& p : poses) {
        const QString by_name = segment(p.name);
        EXPECT_TRUE(by_name.startsWith("ok ")) << p.name << ": " << by_name.toStdString();
        EXPECT_EQ(by_name, segment(QString::number(p.number))) << p.name;
        EXPECT_EQ(simctl(socket, {"wearer_set_pose", p.name}).out, "ok") << p.name;
    }
    // Without this, a command that ignored its pose argument would pass the loop above.
    EXPECT_NE(segment("A"), segment("T"));
    EXPECT_EQ(simctl(socket, {"wearer_set_pose", "sitting"}).out, "error bad arguments for wearer_set_pose");
    EXPECT_EQ(simctl(socket, {"wearer_follow_guide", "on"}).out, "ok");
    EXPECT_EQ(simctl(socket, {"wearer_follow_guide", "off"}).out, "ok");
    EXPECT_EQ(simctl(socket, {"set_motion", "lying", "0x4", "0"}).out, "ok");
    EXPECT_EQ(simctl(socket, {"set_motion", "sideways", "0x4"}).out, "error bad arguments for set_motion");
}

TEST_F(SimControlChannelTest, HelpListsEveryCommandTheChannelKnowsWithoutAnEngineToAsk) {
    QTemporaryDir dir;
    // Nothing listens on this path, so simctl must answer help by itself.
    const Answer help = simctl(dir.filePath("absent.sock"), {"help"});
    ASSERT_EQ(help.exit_code, 0);
    QStringList names;
    QString pose_line;
    for (const QString& line : help.out.split('\n')) {
        if (line.startsWith("NODE ")) continue;  // the note on the arguments
        // The first word of a help line is the command; the rest is its arguments.
        names << line.section(' ', 0, 0);
        if (names.back() == "wearer_set_pose") pose_line = line;
    }
    for (const char* used : {"set_trackers", "unplug_receiver", "replug_receiver", "wearer_follow_guide",
                             "wearer_set_pose", "set_stored_mag_offset", "tracker_state", "radio_set_fault"})
        EXPECT_TRUE(names.contains(used)) << used;
    EXPECT_TRUE(pose_line.contains("POSE [AT_S]") && pose_line.contains("standing|") && pose_line.contains("|VR"))
        << pose_line.toStdString();

    // Each listed name is one the channel runs (asked without its arguments,
    // it refuses them rather than the command).
    const QString socket = control_socket(sim);
    ASSERT_FALSE(socket.isEmpty());
    // Commands that take no arguments, such as unplug_receiver, really run here, so the
    // simulator's state is not to be relied on afterwards.
    const Answer answers = simctl(socket, {}, (names.join('\n') + '\n').toUtf8());
    const QStringList lines = answers.out.split('\n');
    // Names and answers are paired by index below, which holds only with one answer line for each
    // name.
    ASSERT_EQ(lines.size(), names.size()) << answers.out.toStdString();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_FALSE(lines[i].startsWith("error unknown command")) << names[i].toStdString();
}

}  // namespace
}  // namespace tarvix::testing
