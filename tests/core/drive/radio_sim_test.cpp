// The command driver against the simulated engine, loaded as in production.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <iterator>
#include <thread>

#include "core/drive/firmware_key.h"
#include "core/drive/radio_sim_test_util.h"
#include "formats/ddm.h"

namespace tarvix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// Node ids 0 to 14 in ascending order, both the target list for commands and the loop range when
// each tracker is read back.
const std::vector<int> kAll = [] {
    std::vector<int> v;
    for (int n = 0; n < 15; ++n) v.push_back(n);
    return v;
}();

// An absent node list becomes an empty one, so callers can compare the result directly; no list
// and a list without nodes look the same here.
std::vector<int> alive(ZelvoWorker& w) { return w.get_alive_nodes()->value_or(std::vector<int>{}); }

bool is_alive(ZelvoWorker& w, int node) {
    const auto nodes = alive(w);
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// The check is an EXPECT because gtest's ASSERT macros need a function returning void. Execution
// goes on to the dereference either way, so the node must be one that reports a state.
zelvo_fb::State state_of(ZelvoWorker& w, int node) {
    auto s = w.get_state(node);
    EXPECT_TRUE(s && *s) << node;
    return (*s)->state;
}

// A struct view lives only as long as its State; these keep the State while reading.
std::array<int, 3> rgb_of(ZelvoWorker& w, int node) {
    const zelvo_fb::State s = state_of(w, node);
    const auto c = s.Rgb();
    EXPECT_TRUE(c) << node;
    // The -1 values lie outside any colour a test sends, so a missing colour shows up as a
    // mismatch instead of a null read.
    return c ? std::array<int, 3>{c->X(), c->Y(), c->Z()} : std::array<int, 3>{-1, -1, -1};
}

// Unlike rgb_of this records no failure of its own when the channels are absent; the -1 makes the
// caller's comparison fail.
int channel0_of(ZelvoWorker& w, int node) {
    const zelvo_fb::State s = state_of(w, node);
    const auto f = s.Freq();
    return f ? f->X0() : -1;
}

// Reads a fixture whole and decodes it. The version comes back through the reference, overwriting
// what the caller had; if decoding fails, the test is marked failed and gets version 0 and an
// empty image.
Bytes firmware_image(const char* name, std::uint32_t& version) {
    std::ifstream f(std::string(TARVIX_FIRMWARE_FIXTURES) + "/" + name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto decoded = DDM::decode_file_from_bytes(raw, firmware_keys(QString()).base);
    EXPECT_TRUE(decoded) << name;
    version = decoded ? decoded->bin_version : 0;
    return decoded ? decoded->image : Bytes{};
}

// The empty subclass gives these tests a suite name of their own, while RadioSimTest's SetUp
// builds a new worker and driver for each one.
class DriverOnSim : public RadioSimTest {};

TEST_F(DriverOnSim, FrameStatusForEachReplyFault) {
    struct Case {
        const char* name;
        int mode;
        double delay;
        int status;
    };
    // The order matters at the end: "normal after late" must directly follow "late", to show that
    // a reply held back 0.4 s does not spoil the next frame. "late" uses the normal mode and
    // differs by its delay alone, yet expects the same status 1 as a missing reply.
    const std::vector<Case> cases{
        {"normal", ZELVO_SIM_REPLY_NORMAL, 0.002, 0},   {"missing", ZELVO_SIM_REPLY_MISSING, 0.002, 1},
        {"busy", ZELVO_SIM_REPLY_BUSY, 0.002, 2},       {"duplicate", ZELVO_SIM_REPLY_DUPLICATE, 0.002, 0},
        {"wrong id", ZELVO_SIM_REPLY_WRONG_ID, 0.002, 10}, {"late", ZELVO_SIM_REPLY_NORMAL, 0.4, 1},
        {"normal after late", ZELVO_SIM_REPLY_NORMAL, 0.002, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim.zelvo_sim_set_reply_mode(c.mode, c.delay), ZELVO_SIM_OK);
        const msg::MsgSyncRGB m(msg::FULL_BODY_HOST_NODEID, 1, driver->gen_msg_id(true), 1, 2, 3);
        auto st = driver->send_one_frame(job, m);
        // A bad reply is an ordinary status value, so the call itself must succeed even in the
        // fault cases.
        ASSERT_TRUE(st);
        EXPECT_EQ(*st, c.status);
    }
}

TEST_F(DriverOnSim, SettingCommandsReachTheTrackers) {
    ASSERT_THAT(alive(*worker), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14));
    auto rgb = driver->send_update_rgb(job, 10, 20, 30, std::vector<int>{2, 5});
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->status, 0);
    EXPECT_EQ(rgb_of(*worker, 5), (std::array<int, 3>{10, 20, 30}));
    // Node 6 was not addressed and serves as the control: a command sent to everyone would have
    // set its blue to 30.
    EXPECT_NE(rgb_of(*worker, 6)[2], 30);

    // These three calls name no nodes, which must reach all trackers; the loop below samples the
    // two ends of the id range.
    ASSERT_EQ(driver->send_update_rf_power(job, 5)->status, 0);
    ASSERT_EQ(driver->send_update_mag_reject(job, 33)->status, 0);
    ASSERT_EQ(driver->send_update_use_legacy_ahrs(job, 1)->status, 0);
    for (int n : {0, 14}) {
        const auto s = state_of(*worker, n);
        EXPECT_EQ(s.PowerLevel(), 5);
        EXPECT_EQ(s.MagStrictValue(), 33);
        EXPECT_TRUE(s.UseLegacyAhrs());
    }
    ASSERT_EQ(driver->send_gyro_offsets(job, {{3, {0.01, -0.02, 0.03}}})->status, 0);
    // Node 3 gets two matrices of nine values, listed row by row, so index 1 is [0][1] and index 4
    // is [1][1].
    ASSERT_EQ(driver->send_mag_trans(job, {{3, {{1.01, 0.02, 0, 0, 0.99, 0, 0, 0, 1.02}, {0.98, 0.04, 0, 0, 1.03, 0, 0, 0, 1.0}}}})
                  ->status,
              0);
    const auto cal = (*worker->get_state(3))->calibration;
    EXPECT_FLOAT_EQ(cal.gyro_offset[1], -0.02f);
    // The expected 0.03 is in neither matrix: it is the mean of their 0.02 and 0.04. The diagonal
    // is not averaged, as the next check wants the second matrix's own 1.03, where the mean with
    // 0.99 would be 1.01.
    EXPECT_NEAR(cal.mag_trans_pos[0][1], 0.03f, 1e-5f);
    EXPECT_NEAR(cal.mag_trans_neg[1][1], 1.03f, 1e-5f);
}

TEST_F(DriverOnSim, BatchUnderThirtyPercentLossSucceedsOrNamesTheFailedNodes) {
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.3), ZELVO_SIM_OK);
    // Simulated time, not wall time. The bound checked below works out as 15 * 0.05 + 0.06 = 0.81
    // s a pass, 40.5 s for 50 passes and 81 s for both attempts.
    const double t0 = sim.zelvo_sim_now();
    auto r = driver->send_update_rgb(job, 1, 2, 3);
    ASSERT_TRUE(r);
    // Random loss may or may not defeat the batch, so no fixed outcome is expected. The trackers
    // that really missed the colour are collected from their blue value, and the driver's own list
    // must match them in any order.
    std::vector<int> unchanged;
    for (int n : kAll)
        if (rgb_of(*worker, n)[2] != 3) unchanged.push_back(n);
    EXPECT_THAT(r->failed_nodes, UnorderedElementsAreArray(unchanged));
    EXPECT_EQ(r->status == 0, unchanged.empty());
    // Two attempts of at most 50 passes, each pass one paced frame per message left.
    EXPECT_LT(sim.zelvo_sim_now() - t0, 2 * 50 * (15 * 0.05 + 0.06));

    // A dropped-out tracker is named, the others are updated.
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
    ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(7, ZELVO_SIM_FAULT_DROP_OUT, 1), ZELVO_SIM_OK);
    // With loss back at zero the dropped-out tracker is the one remaining cause of failure, so the
    // list must be exactly 7, and status 100 is expected although the other fourteen are not
    // named.
    auto dropped = driver->send_update_rgb(job, 4, 5, 6, kAll);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->status, 100);
    EXPECT_THAT(dropped->failed_nodes, ElementsAre(7));
}

TEST_F(DriverOnSim, TwoSendersAtOnceEachGetTheirOwnAcknowledgements) {
    std::optional<Result<NodesResult>> a, b;
    // The two node sets do not overlap and the commands differ, so an acknowledgement handed to
    // the wrong sender would leave its owner with a failed node.
    std::thread other([&] { a = driver->send_update_rgb(job, 7, 7, 7, std::vector<int>{0, 1, 2, 3, 4, 5, 6}); });
    b = driver->send_update_rf_power(job, 2, std::vector<int>{8, 9, 10, 11, 12, 13, 14});
    // The join has to precede every assertion: it makes the other thread's result visible, and an
    // ASSERT returning earlier would destroy a joinable thread and end the process.
    other.join();
    ASSERT_TRUE(*a);
    ASSERT_TRUE(*b);
    EXPECT_EQ((*a)->status, 0);
    EXPECT_THAT((*a)->failed_nodes, IsEmpty());
    EXPECT_EQ((*b)->status, 0);
    EXPECT_THAT((*b)->failed_nodes, IsEmpty());
    EXPECT_EQ(rgb_of(*worker, 3)[0], 7);
    EXPECT_EQ(state_of(*worker, 12).PowerLevel(), 2);
}

TEST_F(DriverOnSim, FusionModeFollowsAfterItsLag) {
    // The lag of 0.3 s is chosen to fall between the polls at 0.2 s and 0.4 s, so the change can
    // be seen at the second one at the earliest. The 1e-6 below absorbs rounding in the summed
    // clock steps.
    ASSERT_EQ(radio.zelvo_sim_radio_set_merge_lag(0.3), ZELVO_SIM_OK);
    const double t0 = sim.zelvo_sim_now();
    auto r = driver->change_ahrs_to_gyro_acc_only(job, {1, 2, 3});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->first);
    EXPECT_GE(sim.zelvo_sim_now() - t0, 0.4 - 1e-6) << "the first poll at 0.2 s still sees the old mode";
    EXPECT_EQ(state_of(*worker, 2).MergeStatus(), msg::MERGE_MODE_6_AHRS);
    // Node 4 was left out of the request and must keep its old mode.
    EXPECT_EQ(state_of(*worker, 4).MergeStatus(), msg::MERGE_MODE_9_AHRS);
}

TEST_F(DriverOnSim, OrientationShutdownRestartAndNodeId) {
    auto reset = driver->send_reset_orientation(job, {{0, {1.0f, 48.5f}}, {1, {0.99f, 50.0f}}});
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->status, 0);
    float norms[2] = {0, 0};
    // Reads back what the radio received for node 1, to show that each node got its own pair and
    // not node 0's 1.0 and 48.5.
    ASSERT_EQ(radio.zelvo_sim_radio_reset_norms(1, norms), 1);
    EXPECT_FLOAT_EQ(norms[0], 0.99f);
    EXPECT_FLOAT_EQ(norms[1], 50.0f);

    auto off = driver->send_shutdown(job, std::vector<int>{3});
    ASSERT_TRUE(off);
    EXPECT_THAT(*off, IsEmpty());
    EXPECT_FALSE(is_alive(*worker, 3));

    ASSERT_TRUE(driver->send_restart(job, std::vector<int>{4}));
    EXPECT_FALSE(is_alive(*worker, 4)) << "restarting";
    step(1.5);
    EXPECT_TRUE(is_alive(*worker, 4)) << "back after a second";

    // The mask has bit 6 alone set, so no other tracker holds id 11 when tracker 6 takes it, and
    // the final list can be exactly 11.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(1u << 6), ZELVO_SIM_OK);
    auto renumbered = driver->update_node_id(job, 6, 11);
    ASSERT_TRUE(renumbered);
    EXPECT_TRUE(*renumbered);
    EXPECT_THAT(alive(*worker), ElementsAre(11));

    auto all_off = driver->send_shutdown(job);
    ASSERT_TRUE(all_off);
    EXPECT_THAT(*all_off, IsEmpty());
    EXPECT_THAT(alive(*worker), IsEmpty());
}

TEST_F(DriverOnSim, ChannelChangeBothStages) {
    const std::vector<int> channel{27, 30, 76, 27};
    auto r = driver->update_freq(job, channel, kAll);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 0) << r->second;
    EXPECT_THAT(**worker->get_host_freq(), ElementsAre(27, 30, 76, 27));
    // Hearing all fifteen afterwards shows that trackers and receiver moved together; a receiver
    // on another channel would lose them.
    EXPECT_EQ(alive(*worker).size(), 15u);
    EXPECT_EQ(channel0_of(*worker, 9), 27);
}

TEST_F(DriverOnSim, TrackerThatMissesStageOneKeepsTheReceiverBehind) {
    // Tracker 5 ignores the channel command while the other fourteen follow it. The receiver is
    // then expected to stay on 0, 40, 80, 0, which keeps tracker 5 in reach but leaves the moved
    // ones unheard.
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(5, ZELVO_SIM_RADIO_DEAF_TO_CHANNEL, 1), ZELVO_SIM_OK);
    auto r = driver->update_freq(job, {27, 30, 76, 27}, kAll);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 1);
    EXPECT_EQ(r->second, "failed nodes is:[5]");
    EXPECT_THAT(**worker->get_host_freq(), ElementsAre(0, 40, 80, 0));
    EXPECT_THAT(alive(*worker), ElementsAre(5)) << "only the tracker left on the old channel is heard";
}

class FirmwareOnSim : public RadioSimTest {};

TEST_F(FirmwareOnSim, UpdatesEveryTrackerWithProgressAndNewVersion) {
    std::uint32_t version = 0;
    const Bytes image = firmware_image("firm_small.bin", version);
    ASSERT_EQ(image.size(), 3000u);
    std::vector<int> progress;
    auto r = driver->otp_update(job, image, static_cast<int>(version), alive(*worker), [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success);
    EXPECT_THAT(r->failed_nodes, IsEmpty());
    // Progress is a percentage rounded down after each of three segments: 1/3 gives 33, 2/3 gives
    // 66 and not 67, and the last gives 100.
    EXPECT_THAT(progress, ElementsAre(33, 66, 100));
    EXPECT_EQ(radio.zelvo_sim_radio_verified_segments(0), 0) << "the confirmed image closed the session";
    // The new version shows after the restart.
    EXPECT_NE((**worker->get_bin_version())[0], static_cast<std::int64_t>(version));
    ASSERT_TRUE(driver->send_restart(job));
    step(1.5);
    const auto versions = **worker->get_bin_version();
    ASSERT_EQ(versions.size(), 15u);
    for (auto v : versions) EXPECT_EQ(v, static_cast<std::int64_t>(version));
}

// At the same 30% loss the colour batch may report failed nodes, but a firmware update has to get
// through completely.
TEST_F(FirmwareOnSim, UnderLossTheUpdateStillCompletes) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b111), ZELVO_SIM_OK);
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.3), ZELVO_SIM_OK);
    std::uint32_t version = 0;
    const Bytes image = firmware_image("firm_two_seg.bin", version);
    auto r = driver->otp_update(job, image, static_cast<int>(version), alive(*worker));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success) << ::testing::PrintToString(r->failed_nodes);
}

TEST_F(FirmwareOnSim, RejectedSegmentIsReportedAndNobodyIsUpdated) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b1111), ZELVO_SIM_OK);
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(2, ZELVO_SIM_RADIO_REJECT_SEGMENT, 1), ZELVO_SIM_OK);
    // Taken before the update, since it is the reference for all four trackers, including the
    // three that accept the segment.
    const auto before = **worker->get_bin_version();
    std::uint32_t version = 0;
    const Bytes image = firmware_image("firm_one.bin", version);
    auto r = driver->otp_update(job, image, static_cast<int>(version), alive(*worker));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    EXPECT_THAT(r->failed_nodes, ElementsAre(2));
    // A new version shows only after a restart, so without this the comparison would pass even if
    // an image had been installed.
    ASSERT_TRUE(driver->send_restart(job));
    step(1.5);
    EXPECT_EQ(**worker->get_bin_version(), before);
}

TEST_F(FirmwareOnSim, RejectedConfirmationAndCancel) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b11), ZELVO_SIM_OK);
    // Confirmation is per tracker, unlike a rejected segment, which stops everyone: node 0 ends up
    // on the new version while node 1 keeps its old one.
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(1, ZELVO_SIM_RADIO_REJECT_CONFIRM, 1), ZELVO_SIM_OK);
    std::uint32_t version = 0;
    const Bytes image = firmware_image("firm_one.bin", version);
    auto r = driver->otp_update(job, image, static_cast<int>(version), alive(*worker));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    EXPECT_THAT(r->failed_nodes, ElementsAre(1));
    ASSERT_TRUE(driver->send_restart(job));
    step(1.5);
    const auto versions = **worker->get_bin_version();
    EXPECT_EQ(versions[0], static_cast<std::int64_t>(version)) << "node 0 confirmed its image";
    EXPECT_NE(versions[1], static_cast<std::int64_t>(version));

    const Bytes two = firmware_image("firm_two_seg.bin", version);
    // The Cancel clicked before the update began or during its first segment:
    // the check after that segment stops it, the segment went in whole, the
    // second is never sent and nothing is confirmed.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "clicked before the update" : "clicked in the first segment");
        const auto writes = radio.zelvo_sim_radio_delivered();
        bool clicked = before;
        // The hook runs after every clock step the driver takes. It sets the flag once the
        // delivered count passes the baseline, which places the click inside the first segment.
        on_step = [&](double) {
            if (radio.zelvo_sim_radio_delivered() > writes) clicked = true;
        };
        int segments = 0, checks = 0;
        auto cancelled = driver->otp_update(job, two, static_cast<int>(version), {0}, [&](int) { ++segments; }, [&] {
            ++checks;
            return clicked;
        });
        // The hook refers to locals of this loop round, so it must be cleared before they go out
        // of scope.
        on_step = nullptr;
        ASSERT_TRUE(cancelled);
        EXPECT_FALSE(cancelled->success);
        // A cancelled update is unsuccessful but blames no tracker, which sets it apart from a
        // rejection.
        EXPECT_THAT(cancelled->failed_nodes, IsEmpty());
        EXPECT_EQ(segments, 1);
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(radio.zelvo_sim_radio_verified_segments(0), 1) << "the first segment whole, never confirmed";
    }
}

TEST_F(FirmwareOnSim, AReceiverUpdateCancelledMidwayLeavesItsVersion) {
    const std::int64_t before = worker->get_host_bin_version();
    ASSERT_GT(before, 0);
    std::uint32_t version = 0;
    const Bytes image = firmware_image("firm_two_seg.bin", version);
    // If the image carried the version already running, the final comparison would hold whatever
    // the update did.
    ASSERT_NE(static_cast<std::int64_t>(version), before);
    // The Cancel found at the check after the first segment.
    auto r = driver->otp_update(job, image, static_cast<int>(version), {200}, {}, [] { return true; }, true);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(radio.zelvo_sim_radio_verified_segments(200), 1) << "a segment went in, nothing was confirmed";
    EXPECT_EQ(worker->get_host_bin_version(), before) << "the receiver still runs the firmware it had";
}

TEST_F(FirmwareOnSim, ReceiverUpdateAndOversizedImage) {
    std::uint32_t version = 0;
    const Bytes image = firmware_image("host_firm_small.bin", version);
    // Node 200 with the last argument true addresses the receiver; the two empty braces stand for
    // no progress callback and no cancel check.
    auto r = driver->otp_update(job, image, static_cast<int>(version), {200}, {}, {}, true);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success);
    // No restart is requested here, unlike for trackers: the receiver must report the new version
    // as soon as the update returns.
    EXPECT_EQ(worker->get_host_bin_version(), static_cast<std::int64_t>(version));

    const Bytes big = firmware_image("firm_oversized.bin", version);
    // 262145 is 256 * 1024 + 1, one byte over 256 KiB.
    ASSERT_EQ(big.size(), 262145u);
    const auto delivered = radio.zelvo_sim_radio_delivered();
    auto refused = driver->otp_update(job, big, static_cast<int>(version), alive(*worker));
    // The refusal is an error result, not a finished update with success false, and the unchanged
    // delivery count shows it comes before any sending.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::limit_exceeded);
    EXPECT_EQ(radio.zelvo_sim_radio_delivered(), delivered) << "nothing was sent";
}

}  // namespace
}  // namespace tarvix::testing
