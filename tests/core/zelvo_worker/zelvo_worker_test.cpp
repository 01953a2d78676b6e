// ZelvoWorker against the simulated engine, loaded as the program loads it.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QWebSocket>

#include <atomic>
#include <limits>
#include <cmath>
#include <cstring>
#include <thread>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include <gmock/gmock.h>

#include "core/drive/radio_sim_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "../sim/engine/sim_frame.h"
#include "support/wait_limit.h"

namespace tarvix::testing {
namespace {

using ::testing::ElementsAre;

// A 36-byte frame between two 0xEA and two 0xAF bytes, with the target node in byte 5 and the
// message id in bytes 6 and 7, low byte first: 0x8005 is stored as 05 80.
std::array<std::uint8_t, 36> frame_with(int target, int msg_id) {
    std::array<std::uint8_t, 36> frame{};
    frame[0] = frame[1] = 0xEA;
    frame[2] = 0x41;
    frame[4] = 200;
    frame[5] = static_cast<std::uint8_t>(target);
    frame[6] = static_cast<std::uint8_t>(msg_id & 0xFF);
    frame[7] = static_cast<std::uint8_t>(msg_id >> 8);
    frame[34] = frame[35] = 0xAF;
    return frame;
}

// Pads a reply with zeros to 32 bytes, the length the worker decodes; a packet of 31 bytes fails
// in a test below.
std::vector<std::uint8_t> reply_bytes(std::vector<std::uint8_t> head) {
    head.resize(32, 0);
    return head;
}

// std::get throws when the argument is a number, so a wrong kind of argument fails the test rather
// than reading as an empty block.
std::vector<std::uint8_t> bytes_of(const CallArg& arg) { return std::get<std::vector<std::uint8_t>>(arg); }

class ZelvoWorkerTest : public SimWorkerTest {
protected:
    // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
    void open_receiver() { ASSERT_EQ(worker->open(), 0); }
    // Polls the reply queue while the engine thread delivers.
    std::optional<msg::MsgUSBDataReply> next_reply() {
        // Stays empty when the time limit passes. A reply that cannot be decoded is passed over
        // here, so a test about such a reply has to call get_usb_msg() itself.
        std::optional<msg::MsgUSBDataReply> reply;
        wait_for([&] {
            auto r = worker->get_usb_msg();
            if (r && *r) reply = **r;
            return reply.has_value();
        });
        return reply;
    }
};

// ---- open, write, replies ----

TEST_F(ZelvoWorkerTest, OpenReportsTheReceiverStatus) {
    EXPECT_TRUE(simulated_engine_in_use());
    EXPECT_EQ(worker->open_port("COM9"), -3);
    EXPECT_EQ(worker->open_port("SIMCOM0"), 0);
    // The worker hands the engine's status on as it is, 7 included, which is not one of the
    // negative codes.
    for (int status : {-1, -2, -3, 7}) {
        sim.zelvo_sim_set_open_result(status);
        EXPECT_EQ(worker->open(), status);
    }
    sim.zelvo_sim_set_open_result(0);
    EXPECT_EQ(worker->open(), 0);
}

TEST_F(ZelvoWorkerTest, ReplyQueueKeepsArrivalOrderAndNeverWaits) {
    auto empty = worker->get_usb_msg();
    // An empty queue is a success that holds no reply, which is different from a failed call.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
    for (int id : {0x11, 0x22, 0x33}) {
        // Bytes 2 and 3 are the acknowledged id, low byte first: 0x11 and 0x12 read as 0x1211.
        const auto r = reply_bytes({0x2F, 0x03, static_cast<std::uint8_t>(id), 0x12, 0x01, 0x00, 0x01});
        sim.zelvo_sim_push_reply(r.data(), r.size());
    }
    for (int id : {0x1211, 0x1222, 0x1233}) {
        const auto reply = next_reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->ack_msg_id, id);
        EXPECT_EQ(reply->node_id, 3);
        EXPECT_EQ(reply->cmd, 1);
        EXPECT_EQ(reply->tx_busy, 1);
    }
    auto after = worker->get_usb_msg();
    ASSERT_TRUE(after);
    EXPECT_FALSE(*after);
}

TEST_F(ZelvoWorkerTest, UndecodableReplyFailsAndLeavesTheQueue) {
    // One byte short of a reply. The good packet behind it shows that the failure used up the bad
    // one; were it left at the head, the next call would fail again.
    const std::vector<std::uint8_t> short_packet(31, 0x0F);
    sim.zelvo_sim_push_reply(short_packet.data(), short_packet.size());
    const auto good = reply_bytes({0x0F, 0x00, 0x05, 0x00});
    sim.zelvo_sim_push_reply(good.data(), good.size());
    bool failed = false;
    wait_for([&] {
        auto r = worker->get_usb_msg();
        failed = !r;
        return failed;
    });
    EXPECT_TRUE(failed);
    const auto reply = next_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ack_msg_id, 5);
}

TEST_F(ZelvoWorkerTest, WrittenFrameIsAnsweredAndAcknowledged) {
    open_receiver();
    worker->clear_ack();
    const auto frame = frame_with(4, 0x8005);
    std::vector<std::uint8_t> mutable_copy(frame.begin(), frame.end());
    EXPECT_EQ(worker->write(mutable_copy), 36);
    EXPECT_EQ(bytes_of(last_call("zelvo_write_msg").at(0)), mutable_copy);
    // Replies come by the simulated clock, which stands still until it is stepped.
    step(0.01);
    const auto reply = next_reply();
    ASSERT_TRUE(reply);
    // The reply carries the id without its top bit, 5 for 0x8005, while the acknowledgement list
    // holds the full id.
    EXPECT_EQ(reply->ack_msg_id, 5);
    EXPECT_EQ(reply->tx_busy, 0);
    auto acks = worker->get_suc_ack_list();
    ASSERT_TRUE(acks);
    EXPECT_THAT(*acks, ElementsAre(0x8005U));

    // Trackers 0 and 2 are alive, and target 255 addresses them all, so the acknowledgement is a
    // set of nodes under the message id.
    sim.zelvo_sim_set_trackers(0b101);
    worker->write(frame_with(255, 0x8006));
    auto broadcast = worker->get_broadcast_ack_list();
    ASSERT_TRUE(broadcast);
    EXPECT_EQ(*broadcast, (std::map<std::uint32_t, std::set<int>>{{0x8006, {0, 2}}}));
    worker->clear_ack();
    EXPECT_TRUE(worker->get_suc_ack_list()->empty());
    EXPECT_TRUE(worker->get_broadcast_ack_list()->empty());
}

TEST_F(ZelvoWorkerTest, ReceiverReplyFaults) {
    open_receiver();
    struct Case {
        int mode;
        std::vector<int> ids;  // ack ids of the replies, in order
        int busy;
    };
    // Each mode with the ids expected for message 0x8007, whose id without the top bit is 7. The
    // modes run one after another on one worker, so a reply left over from one case would spoil
    // the next.
    const Case cases[] = {{ZELVO_SIM_REPLY_NORMAL, {7}, 0},
                          {ZELVO_SIM_REPLY_BUSY, {7}, 1},
                          {ZELVO_SIM_REPLY_WRONG_ID, {6}, 0},
                          {ZELVO_SIM_REPLY_DUPLICATE, {7, 7}, 0},
                          {ZELVO_SIM_REPLY_MISSING, {}, 0}};
    for (const Case& c : cases) {
        sim.zelvo_sim_set_reply_mode(c.mode, 0.05);
        worker->write(frame_with(1, 0x8007));
        // The delay is 0.05 s of simulated time and the clock has not moved, so an early reply
        // here cannot come from slow threads.
        EXPECT_FALSE(worker->get_usb_msg().value()) << "the reply comes after its delay";
        step(0.1);
        for (int id : c.ids) {
            const auto reply = next_reply();
            ASSERT_TRUE(reply) << "mode " << c.mode;
            EXPECT_EQ(reply->ack_msg_id, id) << "mode " << c.mode;
            EXPECT_EQ(reply->tx_busy, c.busy) << "mode " << c.mode;
        }
        // Time for a reply too many to arrive, so that the check after it means something.
        step(0.1);
        EXPECT_FALSE(worker->get_usb_msg().value()) << "mode " << c.mode;
    }
}

TEST_F(ZelvoWorkerTest, ChangeColorWritesTheLedFrame) {
    open_receiver();
    worker->change_color();
    const auto sent = bytes_of(last_call("zelvo_write_msg").at(0));
    ASSERT_EQ(sent.size(), 36U);
    // Byte 4 is 0xC8, the 200 of frame_with(). Without a node the frame goes to target 0xFF, the
    // broadcast.
    EXPECT_THAT(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 6), ElementsAre(0xEA, 0xEA, 0x41, 0x00, 0xC8, 0xFF));
    // Only the top bit of the message id is checked, as its other bits are not fixed by this test.
    EXPECT_GE(sent[7], 0x80);
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin() + 8, sent.begin() + 31), std::vector<std::uint8_t>(23, 0));
    // Bytes 31 to 33 are the colour, full on all three channels when none is given; the frame's
    // two end bytes follow.
    EXPECT_THAT(std::vector<std::uint8_t>(sent.begin() + 31, sent.end()), ElementsAre(0xFF, 0xFF, 0xFF, 0xAF, 0xAF));
    worker->change_color(3, std::array<std::uint8_t, 3>{1, 2, 3});
    const auto second = bytes_of(last_call("zelvo_write_msg").at(0));
    EXPECT_EQ(second[5], 3);
    EXPECT_THAT(std::vector<std::uint8_t>(second.begin() + 31, second.begin() + 34), ElementsAre(1, 2, 3));
}

// ---- double-click latch ----

TEST_F(ZelvoWorkerTest, DoubleClickLatchKeepsTheLatestCode) {
    // -1 means no click since the last fetch. Fetching empties the latch, which is why the second
    // fetch after each click gives -1 again. Code 0 is a real click and must not be taken for
    // none.
    EXPECT_EQ(worker->fetch_double_click(), -1);
    sim.zelvo_sim_double_click(2);
    ASSERT_TRUE(wait_for([&] { return call_count("zelvo_get_current_frame") >= 0 && worker->fetch_double_click() == 2; }));
    EXPECT_EQ(worker->fetch_double_click(), -1);
    sim.zelvo_sim_double_click(0);
    ASSERT_TRUE(wait_for([&] { return worker->fetch_double_click() == 0; }));
    sim.zelvo_sim_double_click(1);
    sim.zelvo_sim_double_click(8);
    // Waiting by fetching would take code 1 out of the latch as soon as it came. The sleep lets
    // both clicks arrive untouched, so the single fetch shows which one was kept.
    SimWorkerTest::sleep_ms(20);
    EXPECT_EQ(worker->fetch_double_click(), 8);
}

// ---- frames ----

// Frames already due when a test starts may still be on their way from the
// engine thread; a test counts only frames numbered from its own start.
struct FrameWindow {
    std::atomic<std::int64_t> from{std::numeric_limits<std::int64_t>::max()};
    bool counts(std::span<const std::uint8_t> bytes) const {
        const auto frame = zelvo_sim::decode_frame(std::as_bytes(bytes));
        return frame && static_cast<std::int64_t>(frame->number) >= from.load();
    }
};

TEST_F(ZelvoWorkerTest, FramesReachTheConsumerAtTheSimulatedRate) {
    FrameWindow window;
    std::atomic<int> frames{0};
    std::atomic<bool> layout_ok{true};
    // Runs on the engine's thread, so the results are atomics, and a gap in the layout is noted in
    // a flag and checked on the test's own thread.
    worker->regist_rotation_update([&](std::span<const std::uint8_t> bytes) {
        const auto frame = zelvo_sim::decode_frame(std::as_bytes(bytes));
        if (!frame || std::abs(frame->root_position[2] - 0.95f) > 0.01f ||
            std::abs(frame->rotations[5][0] - 1.0f) > 1e-6f)
            layout_ok = false;
        if (window.counts(bytes)) ++frames;
    });
    // A step of no time still waits until the frames already due are made; only then is the start
    // number read.
    step(0.0);
    const auto start = sim.zelvo_sim_frame_count();
    window.from = start;
    step(1.0);
    EXPECT_EQ(sim.zelvo_sim_frame_count() - start, 60);
    EXPECT_TRUE(wait_for([&] { return frames.load() == 60; }));
    EXPECT_TRUE(layout_ok);
    // Frames are numbered from 0, so the newest is one below the count.
    EXPECT_EQ(worker->zelvo_get_current_frame(), sim.zelvo_sim_frame_count() - 1);
    worker->regist_rotation_update(nullptr);
    step(0.5);
    // Half a second more of frames, and none is counted once the consumer is taken away.
    EXPECT_EQ(frames.load(), 60);
}

// A receiver pulled out: the frames go on at their rate, but no tracker's
// data reaches the engine, so the pose stays where it was (a walking wearer
// is not seen walking) until the program has the receiver open again.
TEST_F(ZelvoWorkerTest, APulledReceiverHoldsThePoseUntilItIsOpenAgain) {
    open_receiver();
    ASSERT_EQ(wearer_control().zelvo_sim_wearer_set_pose(ZELVO_SIM_POSE_WALK, sim.zelvo_sim_now()), ZELVO_SIM_OK);
    // Guards `seen`, which the engine thread appends to while the test reads it.
    std::mutex lock;
    std::vector<zelvo_sim::SimFrame> seen;
    worker->regist_rotation_update([&](std::span<const std::uint8_t> bytes) {
        if (const auto frame = zelvo_sim::decode_frame(std::as_bytes(bytes))) {
            std::lock_guard guard(lock);
            seen.push_back(*frame);
        }
    });
    // The frames numbered from `from` on, once the engine has handed them all over.
    const auto frames_from = [&](std::int64_t from) {
        const std::int64_t through = sim.zelvo_sim_frame_count();
        EXPECT_TRUE(wait_for([&] {
            std::lock_guard guard(lock);
            return !seen.empty() && static_cast<std::int64_t>(seen.back().number) + 1 >= through;
        }));
        std::lock_guard guard(lock);
        std::vector<zelvo_sim::SimFrame> out;
        for (const auto& f : seen)
            if (static_cast<std::int64_t>(f.number) >= from) out.push_back(f);
        return out;
    };
    // Compared exactly, since a held pose must be repeated and not merely be close.
    const auto same_pose = [](const zelvo_sim::SimFrame& a, const zelvo_sim::SimFrame& b) {
        return a.root_position == b.root_position && a.rotations == b.rotations;
    };

    step(0.5);
    const auto before = frames_from(0);
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(same_pose(before.front(), before.back())) << "the wearer walks while the receiver is in";

    ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
    // Read while the clock stands still, so the next frame made is the first one with the receiver
    // out.
    std::int64_t from = sim.zelvo_sim_frame_count();
    step(0.5);
    ASSERT_EQ(sim.zelvo_sim_replug_receiver(), ZELVO_SIM_OK);
    step(0.5);  // plugged back, not yet opened
    // Half a second unplugged and half a second plugged in but not opened, one second in all, make
    // 60 frames.
    const auto held = frames_from(from);
    EXPECT_EQ(held.size(), 60u) << "the frames keep their rate";
    for (const auto& f : held)
        ASSERT_TRUE(same_pose(f, before.back())) << "frame " << f.number << " moved with the receiver out";

    open_receiver();
    // The first frame after the new open; frames held earlier are left out.
    from = sim.zelvo_sim_frame_count();
    step(0.5);
    const auto after = frames_from(from);
    ASSERT_FALSE(after.empty());
    EXPECT_FALSE(same_pose(after.back(), before.back())) << "the pose follows the wearer again";
    // The consumer refers to `lock` and `seen`, which end with this function, while the worker
    // lives until TearDown(). It has to be unregistered first.
    worker->regist_rotation_update(nullptr);
}

TEST_F(ZelvoWorkerTest, ConsumerIsSwappedWhileFramesArrive) {
    FrameWindow window;
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    auto to_first = [&](std::span<const std::uint8_t> bytes) { if (window.counts(bytes)) ++first; };
    auto to_second = [&](std::span<const std::uint8_t> bytes) { if (window.counts(bytes)) ++second; };
    worker->regist_rotation_update(to_first);
    step(0.0);
    const auto start = sim.zelvo_sim_frame_count();
    window.from = start;
    step(0.2);
    // 0.2 s at 60 frames a second is 12. Waiting for them here settles the count before the
    // swapping starts.
    ASSERT_TRUE(wait_for([&] { return first.load() == 12; }));

    // Another thread swaps the consumer back and forth while frames arrive.
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (int i = 0; !done; ++i) {
            if (i % 2) worker->regist_rotation_update(to_first);
            else worker->regist_rotation_update(to_second);
            std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::microseconds(100)));  // one turn of the re-registration
        }
    });
    // 16 steps of 0.1 s are 96 frames, which with the first 12 make the 108 expected below. How
    // they divide between the consumers depends on timing, so only the sum is checked.
    for (int k = 0; k < 16; ++k) step(0.1);
    done = true;
    // The swapper must have ended before the next registration, or it could put the first consumer
    // back.
    swapper.join();
    EXPECT_TRUE(wait_for([&] { return first.load() + second.load() == 108; }));

    const int second_before = second.load();
    worker->regist_rotation_update(to_second);
    step(0.2);
    // Every frame reached exactly one of the consumers, and the last swap took effect.
    EXPECT_EQ(sim.zelvo_sim_frame_count() - start, 120);
    EXPECT_TRUE(wait_for([&] { return first.load() + second.load() == 120; }));
    // All 12 frames of the last 0.2 s belong to the consumer registered last.
    EXPECT_EQ(second.load() - second_before, 12);
    worker->regist_rotation_update(nullptr);
}

TEST_F(ZelvoWorkerTest, UnregisteringWaitsForAFrameStillInTheConsumer) {
    // The pose manager frees the consumer's preview link right after
    // unregistering: a frame still inside the consumer must be done by then.
    std::promise<void> entered;
    std::atomic<bool> first{true}, returned{false}, returned_while_inside{false};
    worker->regist_rotation_update([&](std::span<const std::uint8_t>) {
        // Later frames leave at once: a promise can be set only once, and a second set_value()
        // would throw.
        if (!first.exchange(false)) return;
        entered.set_value();
        // Holds the frame until unregistering has had every chance to return.
        const auto until = std::chrono::steady_clock::now() + quiet_window(std::chrono::milliseconds(500));
        while (!returned && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(1)));
        // If unregistering came back early, the flag ended the loop and is recorded here. If it
        // waits as it must, the loop runs to its time limit and this stays false.
        returned_while_inside = returned.load();
    });
    // Time is stepped on another thread because the consumer blocks the engine thread, and this
    // thread has to be free to unregister meanwhile.
    std::thread stepper([&] { step(0.1); });
    ASSERT_EQ(entered.get_future().wait_for(wait_limit(std::chrono::seconds(20))), std::future_status::ready) << "a frame arrived";
    worker->regist_rotation_update(nullptr);
    // Set right after the call returns, since the consumer takes it as the sign that unregistering
    // is over.
    returned = true;
    // Joined before the locals that the consumer uses go out of scope.
    stepper.join();
    EXPECT_FALSE(returned_while_inside) << "unregistering returned while a frame was still in the consumer";
}

TEST_F(ZelvoWorkerTest, DestroyedWhileFramesArrive) {
    // Shared with the consumer by value, so the count can still be read after the worker has gone.
    auto frames = std::make_shared<std::atomic<int>>(0);
    worker->regist_rotation_update([frames](std::span<const std::uint8_t>) { ++*frames; });
    sim.zelvo_sim_set_clock_manual(0);
    // The clock runs by itself, 50 times as fast, which makes about 3000 frames a second, so the
    // worker is destroyed with frames on their way.
    sim.zelvo_sim_set_clock_scale(50.0);
    ASSERT_TRUE(wait_for([&] { return frames->load() > 10; }));
    worker.reset();  // the engine goes first; no frame reaches a freed consumer
    const int seen = frames->load();
    SimWorkerTest::sleep_ms(20);
    EXPECT_EQ(frames->load(), seen);
}

// ---- state, slow-update, Euler ----

TEST_F(ZelvoWorkerTest, StateOfAnAliveTracker) {
    auto none = worker->get_state(3);
    ASSERT_TRUE(none);
    // A call that worked but has nothing to tell gives an empty optional; get_state() fails as a
    // call only for other reasons.
    EXPECT_FALSE(*none) << "no tracker is alive before the receiver is open";
    open_receiver();
    auto got = worker->get_state(3);
    ASSERT_TRUE(got);
    ASSERT_TRUE(*got);
    const auto& state = (*got)->state;
    EXPECT_EQ(state.NodeId(), 3);
    ASSERT_TRUE(state.Freq());
    // The same 40 that get_host_freq() reports in second place in the status test.
    EXPECT_EQ(state.Freq()->X1(), 40);
    EXPECT_EQ(state.MagStrictValue(), 33);
    EXPECT_EQ(state.FrameDataListLength(), 1U);
    EXPECT_GT(state.BatteryVoltage(), 3.3f);
    // The field's steady magnitude reads in uT: MagScale brings the earth's 45 uT to 1.
    EXPECT_FLOAT_EQ(static_cast<float>((*got)->calibration.mag_scale), static_cast<float>(1.0 / 45.0));
    EXPECT_FLOAT_EQ((*got)->calibration.mag_trans_pos[1][1], 1.0f);
    EXPECT_EQ((*got)->calibration.align_q, (Quaternion{1.0, 0.0, 0.0, 0.0}));

    auto chip = worker->get_chip_id(3);
    ASSERT_TRUE(chip && *chip);
    // get_chip_id() and the state must agree on all 16 bytes.
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ((**chip)[k], state.ChipId()->at(k));
    auto other = worker->get_chip_id(4);
    EXPECT_NE(**other, **chip);

    // With this fault the tracker gives no state, and the chip id goes with it. Both calls still
    // succeed and answer with nothing.
    sim.zelvo_sim_set_tracker_fault(3, ZELVO_SIM_FAULT_NO_STATE, 1);
    EXPECT_FALSE(*worker->get_state(3));
    EXPECT_FALSE(*worker->get_chip_id(3));
}

TEST_F(ZelvoWorkerTest, SlowUpdateAndEuler) {
    auto none = worker->get_slow_update_msg(2);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    // The engine is asked even when no tracker is alive; 30 is the length used when the caller
    // names none.
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_get_slow_update_msg").at(1)), 30);
    open_receiver();
    auto msg = worker->get_slow_update_msg(2, 10);
    ASSERT_TRUE(msg && *msg);
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_get_slow_update_msg").at(1)), 10);
    // Wall time in seconds with a fraction. The message is stamped by the system clock, not by the
    // simulated one, so it is compared with real time, two seconds either way.
    const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count()) / 1000.0;
    EXPECT_NEAR((*msg)->update_ts, now, 2.0);
    EXPECT_GT((*msg)->node_quality, 90.0);
    const auto& a = (*msg)->acc_avg;
    EXPECT_NEAR(std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), 1.0, 0.01);
    EXPECT_FLOAT_EQ(static_cast<float>((*msg)->mag_scale), static_cast<float>(1.0 / 45.0));
    // The averages are in hundredths of what MagScale expects: a norm of 0.45 is 45 uT, and 45
    // times 1/45 gives the 1.0 checked below.
    EXPECT_NEAR(100.0 * (*msg)->mag_norm_avg, 45.0, 0.5) << "a hundred times the norm reads in uT";
    const auto& m = (*msg)->mag_avg;
    EXPECT_NEAR(100.0 * std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) * (*msg)->mag_scale, 1.0, 0.01);
    auto euler = worker->get_euler_msg(2);
    ASSERT_TRUE(euler && *euler);
    EXPECT_LT(std::abs((*euler)->roll), 180.0);
    // 40 is no node; the answer is empty, not a failure.
    EXPECT_FALSE(*worker->get_euler_msg(40));
}

TEST_F(ZelvoWorkerTest, MagnetometerReadsTheEarthFieldAndAnyDisturbance) {
    open_receiver();
    // A hundred times the mean norm of the calibrated history: the field in uT.
    const auto field = [&](int node) {
        const auto h = worker->get_hist(node, HistType::Mag, 60);
        // EXPECT and a return of 0, because ASSERT cannot be used in a lambda that returns a
        // value. The 0 then fails the comparison as well.
        EXPECT_TRUE(h && h->rows() == 60);
        if (!h) return 0.0;
        double sum = 0;
        for (std::size_t r = 0; r < h->rows(); ++r) {
            const auto v = h->row(r);
            // Widened to double before squaring, so the sum over 60 rows does not gather float
            // rounding.
            sum += std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        }
        return 100.0 * sum / static_cast<double>(h->rows());
    };
    EXPECT_NEAR(field(2), 45.0, 0.3);
    // 30 uT more straight down: |(22.5, 0, -38.97 - 30)| = 72.55 uT at tracker 2 only.
    ASSERT_EQ(sim.zelvo_sim_set_field_disturbance(2, 0.0, 0.0, -30.0), ZELVO_SIM_OK);
    EXPECT_NEAR(field(2), 72.55, 0.3);
    EXPECT_NEAR(field(3), 45.0, 0.3);
    // Asked over the same 60 samples as field(), so both ways of reading the disturbed field must
    // give the same 72.55.
    auto slow = worker->get_slow_update_msg(2, 60);
    ASSERT_TRUE(slow && *slow);
    EXPECT_NEAR(100.0 * (*slow)->mag_norm_avg, 72.55, 0.3);
    EXPECT_FLOAT_EQ(static_cast<float>((*slow)->mag_scale), static_cast<float>(1.0 / 45.0))
        << "the tracker's calibration stays that of the undisturbed field";
    // Setting zeros takes the disturbance away; the values replace the earlier ones and are not
    // added to them.
    ASSERT_EQ(sim.zelvo_sim_set_field_disturbance(2, 0.0, 0.0, 0.0), ZELVO_SIM_OK);
    EXPECT_NEAR(field(2), 45.0, 0.3);
    // Nodes run from 0 to 14, so 15 is the first one refused.
    EXPECT_EQ(sim.zelvo_sim_set_field_disturbance(15, 1.0, 0.0, 0.0), ZELVO_SIM_BAD_ARGUMENT);
}

// ---- status ----

TEST_F(ZelvoWorkerTest, StatusLists) {
    EXPECT_TRUE(worker->get_alive_nodes()->value().empty());
    EXPECT_FALSE(*worker->get_host_freq()) << "no channel before the receiver is open";
    open_receiver();
    // Bits 0, 1 and 9.
    sim.zelvo_sim_set_trackers(0b1000000011);
    EXPECT_THAT(**worker->get_alive_nodes(), ElementsAre(0, 1, 9));
    const auto quality = **worker->get_nodes_quality();
    // These lists have a place for each of the 15 nodes, alive or not, and are indexed by node:
    // tracker 2 is off and reads 0, while tracker 9 keeps its own place.
    ASSERT_EQ(quality.size(), 15U);
    EXPECT_GT(quality[9], 90.0);
    EXPECT_EQ(quality[2], 0.0);
    EXPECT_EQ((**worker->get_nodes_battery()).size(), 15U);
    EXPECT_LE((**worker->get_nodes_battery_percent())[0], 100.0);
    EXPECT_EQ((**worker->get_bin_version())[1], 20250);
    EXPECT_EQ(worker->get_host_bin_version(), 10203);
    EXPECT_EQ(worker->get_freq_offset()->value().size(), 15U);
    EXPECT_EQ(worker->get_sync_diff()->value().size(), 15U);
    EXPECT_EQ(worker->get_power_on_ts()->value().size(), 15U);
    EXPECT_EQ(worker->get_nodes_hardware_check()->value().size(), 15U);

    EXPECT_THAT(**worker->get_host_freq(), ElementsAre(0, 40, 80, 0));
    // Three leading zeros mean no channel whatever the fourth value is, yet {0, 40, 80, 0} above
    // is accepted: a zero in first place alone does not rule a channel out. An answer of three
    // values is no channel either.
    const std::int32_t unset[] = {0, 0, 0, 5};
    sim.zelvo_sim_set_host_freq(unset, 4);
    EXPECT_FALSE(*worker->get_host_freq());
    const std::int32_t three[] = {27, 30, 76};
    sim.zelvo_sim_set_host_freq(three, 3);
    EXPECT_FALSE(*worker->get_host_freq());
    const std::int32_t channel1[] = {27, 30, 76, 27};
    sim.zelvo_sim_set_host_freq(channel1, 4);
    EXPECT_THAT(**worker->get_host_freq(), ElementsAre(27, 30, 76, 27));

    sim.zelvo_sim_set_vr_status(1, 1, 0);
    const auto vr = worker->get_vr_status();
    ASSERT_TRUE(vr);
    EXPECT_EQ(vr->pipe_on, 1);
    EXPECT_EQ(vr->connected, 1);
    EXPECT_EQ(vr->path_failed, 0);
    const double pos[3] = {0.1, 1.6, 0.2};
    const double q[4] = {0.0, 0.0, 0.0, 1.0};
    sim.zelvo_sim_set_hmd_pose(pos, q);
    const auto pose = worker->get_hmd_pos_and_q();
    ASSERT_TRUE(pose);
    EXPECT_EQ(pose->hmd_pos, (std::array<double, 3>{0.1, 1.6, 0.2}));
    EXPECT_EQ(pose->hmd_q, (std::array<double, 4>{0.0, 0.0, 0.0, 1.0}));
    const auto angle = **worker->get_hmd_pos_and_angle();
    ASSERT_EQ(angle.size(), 4U);
    // 180 and -180 are the same direction, so the sign is left open.
    EXPECT_NEAR(std::abs(angle[3]), 180.0, 1e-9);
    EXPECT_EQ((**worker->get_hmd_smpl_space()).size(), 4U);
}

TEST_F(ZelvoWorkerTest, HistoriesHaveTheirShapes) {
    EXPECT_EQ(worker->get_hist(0, HistType::Quat)->rows(), 0U);
    // Even with no rows the history knows its row length: 4 for quaternions, 3 for vectors.
    EXPECT_EQ(worker->get_hist(0, HistType::Quat)->row_len(), 4);
    EXPECT_EQ(worker->get_hist(0, HistType::Mag)->row_len(), 3);
    open_receiver();
    step(2.0);
    const auto quat = worker->get_hist(5, HistType::Quat);
    ASSERT_TRUE(quat);
    EXPECT_EQ(quat->rows(), 60U);
    // The type goes to the engine as its number, 3 for Quat, and a length not given goes as -1,
    // for which 60 rows come back.
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_get_hist").at(1)), 3);
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_get_hist").at(2)), -1);
    for (std::size_t r = 0; r < quat->rows(); ++r) {
        const auto q = quat->row(r);
        // Each row must be a unit quaternion; a wrong row length or offset would mix values of
        // neighbouring rows and break the norm.
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-5);
    }
    struct Case {
        HistType type;
        int len;
        std::size_t rows;
    };
    // A length of 0 asks for no rows and gets none, unlike the default of -1.
    for (const Case c : {Case{HistType::Acc, 10, 10}, Case{HistType::Gyro, 0, 0}, Case{HistType::OriginMag, 30, 30},
                         Case{HistType::EarthAcc, 1, 1}}) {
        const auto h = worker->get_hist(5, c.type, c.len);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->rows(), c.rows);
        // The values lie flat, three to a row.
        EXPECT_EQ(h->values().size(), c.rows * 3);
    }
    const auto acc = worker->get_hist(5, HistType::Acc, 10);
    for (std::size_t r = 0; r < acc->rows(); ++r) {
        const auto a = acc->row(r);
        EXPECT_NEAR(std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), 1.0, 0.01) << "acc in g, standing still";
    }
}

TEST_F(ZelvoWorkerTest, HistoryThatCannotBeShapedFails) {
    open_receiver();
    // The next answer is replaced by raw bytes, so the worker's own shaping is tested: 40 bytes
    // are 10 floats, not divisible by 3, and 39 bytes are not even whole floats. Both must fail
    // rather than be cut to fit.
    const std::vector<std::uint8_t> ten_floats(40, 0);
    sim.zelvo_sim_set_next_hist_answer(ten_floats.data(), ten_floats.size());
    EXPECT_FALSE(worker->get_hist(1, HistType::Acc, 10)) << "10 floats are no rows of 3";
    const std::vector<std::uint8_t> ragged(39, 0);
    sim.zelvo_sim_set_next_hist_answer(ragged.data(), ragged.size());
    EXPECT_FALSE(worker->get_hist(1, HistType::Mag));
    const std::vector<std::uint8_t> sixty_four(64, 0);
    sim.zelvo_sim_set_next_hist_answer(sixty_four.data(), sixty_four.size());
    // 64 bytes are 16 floats, 4 rows of 4.
    EXPECT_EQ(worker->get_hist(1, HistType::Quat)->rows(), 4U);
    // Only the first 36 bytes are used: 9 floats, 3 rows of 3.
    sim.zelvo_sim_set_next_hist_answer(sixty_four.data(), 36);
    EXPECT_EQ(worker->get_hist(1, HistType::Mag)->rows(), 3U);
    sim.zelvo_sim_set_next_hist_answer(sixty_four.data(), 0);
    const auto empty = worker->get_hist(1, HistType::Quat);
    ASSERT_TRUE(empty);
    // No bytes at all is a valid history without rows.
    EXPECT_EQ(empty->rows(), 0U);
    EXPECT_EQ(empty->row_len(), 4);
}

TEST_F(ZelvoWorkerTest, SerialFailureLeavesTheWorkerUsable) {
    open_receiver();
    sim.zelvo_sim_fail_serial();
    step(0.1);
    EXPECT_TRUE(worker->get_alive_nodes());
    // A worker that had given up after the failure would not report the full 36 bytes written.
    EXPECT_EQ(worker->write(frame_with(1, 1)), 36);
}

// No fixture here: the seed has to be set before a worker is created, and this test makes three of
// its own, each destroyed when chip_of() returns.
TEST(SimulatedEngine, SameSeedSameTrackers) {
    const auto& sim = sim_control();
    const auto chip_of = [](std::uint64_t seed) {
        sim_control().zelvo_sim_set_seed(seed);
        auto worker = ZelvoWorker::create().value();
        EXPECT_EQ(worker->open(), 0);
        return worker->get_chip_id(6).value().value();
    };
    const auto a = chip_of(11);
    EXPECT_EQ(chip_of(11), a);
    EXPECT_NE(chip_of(12), a);
    // The seed belongs to the library, not to a worker, so it is set once more to keep 12 from
    // reaching later tests.
    sim.zelvo_sim_set_seed(0x5EED);
}

// ---- settings ----

TEST_F(ZelvoWorkerTest, UpdateSettingSendsScalarsFirstThenTheArrays) {
    std::vector<double> arrays[8];
    // Each array has its own values, so two arrays passed in the wrong order would show.
    for (int k = 0; k < 8; ++k) arrays[k] = {static_cast<double>(k), k + 0.5};
    // 60 values are 15 rotations of 4.
    std::vector<double> ref(60, 0.25), tpose(60, -0.5);
    std::vector<std::uint8_t> apose(64);
    const double apose_values[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(apose.data(), apose_values, 64);
    const std::vector<int> nodes{0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
    auto taken = worker->update_setting(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5], ref, tpose,
                                        apose, true, nodes);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(*taken);
    auto args = last_call("zelvo_update_setting");
    // One byte block, three integers, two floats and eight arrays: 1 + 3 + 2 + 8 = 14.
    ASSERT_EQ(args.size(), 14U);
    EXPECT_EQ(bytes_of(args[0]), apose);
    EXPECT_EQ(std::get<std::int64_t>(args[1]), 0) << "offline_init";
    EXPECT_EQ(std::get<std::int64_t>(args[2]), 1) << "update_vr";
    // The mask of the ten nodes: 255 for 0 to 7, plus 512 and 1024 for 9 and 10.
    EXPECT_EQ(std::get<std::int64_t>(args[3]), 1791);
    EXPECT_EQ(std::get<double>(args[4]), 1.0);
    EXPECT_EQ(std::get<double>(args[5]), 0.0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(float64_values(bytes_of(args[6 + k])), arrays[k]);
    EXPECT_EQ(float64_values(bytes_of(args[12])), ref);
    EXPECT_EQ(float64_values(bytes_of(args[13])), tpose);

    const std::vector<int> twice{3, 3};
    // The same call with the trailing arguments given: the two floats and offline_init replace
    // their defaults of 1.0, 0.0 and false. Node 3 named twice sets one bit, 8.
    EXPECT_TRUE(worker->update_setting(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5], ref, tpose,
                                       apose, false, twice, 1.1, 0.2, true).value());
    args = last_call("zelvo_update_setting");
    EXPECT_EQ(std::get<std::int64_t>(args[1]), 1);
    EXPECT_EQ(std::get<std::int64_t>(args[2]), 0);
    EXPECT_EQ(std::get<std::int64_t>(args[3]), 8);
    EXPECT_EQ(std::get<double>(args[4]), 1.1);
    EXPECT_EQ(std::get<double>(args[5]), 0.2);

    // The engine refuses an upload without 15 rotations; the refusal comes back as false.
    EXPECT_FALSE(worker->update_setting(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5], arrays[6],
                                        tpose, apose, false, {}).value());
    const std::vector<int> negative{-1};
    const auto before = call_count("zelvo_update_setting");
    // Here the result itself is a failure, not a false from the engine: a negative node has no bit
    // in the mask.
    EXPECT_FALSE(worker->update_setting(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5], ref, tpose,
                                        apose, false, negative));
    EXPECT_EQ(call_count("zelvo_update_setting"), before) << "no engine call when the mask cannot be built";
}

TEST_F(ZelvoWorkerTest, OtherUploadsReachTheEngineUnchanged) {
    std::vector<double> ref(60), tpose(60), hmd{1.0, 0.0, 0.0, 0.0};
    ref[0] = 0.75;
    worker->update_head_angle_calibration(ref, tpose, hmd);
    const auto block = bytes_of(last_call("zelvo_update_head_angle_calibration").at(0));
    // 60 + 60 + 4 doubles of 8 bytes, laid end to end; the headset's quaternion therefore starts
    // at index 120.
    ASSERT_EQ(block.size(), 992U);
    EXPECT_EQ(float64_values(block)[0], 0.75);
    EXPECT_EQ(float64_values(block)[120], 1.0);

    const std::vector<std::pair<int, int>> replace{{3, 15}, {8, 16}};
    worker->set_replace_nodes(replace);
    // The pairs travel as two int32 blocks, keys and values, matched by position. Two pairs take 8
    // bytes in each.
    auto args = last_call("zelvo_update_replace_nodes");
    std::int32_t keys[2], values[2];
    std::memcpy(keys, bytes_of(args[0]).data(), 8);
    std::memcpy(values, bytes_of(args[1]).data(), 8);
    EXPECT_THAT(keys, ElementsAre(3, 8));
    EXPECT_THAT(values, ElementsAre(15, 16));
    // An empty list is still sent, as an empty block, so the engine does not go on with the
    // earlier pairs unasked.
    worker->set_replace_nodes({});
    EXPECT_TRUE(bytes_of(last_call("zelvo_update_replace_nodes").at(0)).empty());

    std::vector<std::uint8_t> params(98);
    // A pattern that changes from byte to byte, so a shifted or shortened copy would not compare
    // equal.
    for (std::size_t k = 0; k < params.size(); ++k) params[k] = static_cast<std::uint8_t>(k * 7);
    worker->update_mocap_params(params);
    EXPECT_EQ(bytes_of(last_call("zelvo_update_mocap_params").at(0)), params);

    worker->set_sit_calibrate_params(1, 2, 3, 4, 5, 6, false);
    args = last_call("zelvo_set_sit_calibrate_data");
    ASSERT_EQ(args.size(), 7U);
    EXPECT_EQ(std::get<double>(args[5]), 6.0);
    // The flag arrives as an integer, after six floats.
    EXPECT_EQ(std::get<std::int64_t>(args[6]), 0);

    const std::vector<int> vr_nodes{0, 14};
    EXPECT_EQ(worker->update_vr_open_nodes(vr_nodes).value(), 1);
    // Bits 0 and 14, the lowest and the highest node.
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_update_mirror_open_nodes").at(0)), (1 << 14) | 1);
    worker->set_pc_model_version(1);
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_set_pc_model_version").at(0)), 1);
    const auto leg = worker->get_leg_compensate(params);
    ASSERT_TRUE(leg && *leg);
    EXPECT_EQ((**leg)->size(), 128U);
}

TEST_F(ZelvoWorkerTest, SwitchesAndOutputs) {
    worker->set_switch(ControlSwitch::SWITCH_VMC, true);
    EXPECT_EQ(sim.zelvo_sim_get_switch(1), 1);
    worker->set_switch(ControlSwitch::SWITCH_FILTER, false);
    EXPECT_EQ(sim.zelvo_sim_get_switch(0), 0);
    // A number that is no switch reads as -1, distinct from 0 for off.
    EXPECT_EQ(sim.zelvo_sim_get_switch(45), -1);
    worker->set_double_value(ConfigDoubleValue::CONFIG_REPLACE_HAND_ANGLE, 0.5235987755982988);
    double v = 0;
    EXPECT_EQ(sim.zelvo_sim_get_double_value(2, &v), ZELVO_VALUE);
    EXPECT_EQ(v, 0.5235987755982988);

    worker->change_vmc_reset_ts(5);
    // The worker multiplies by 60 before the call, 5 to 300 and 0.5 to 30, so its callers and the
    // engine use different units.
    EXPECT_EQ(std::get<double>(last_call("zelvo_change_vmc_reset_ts").at(0)), 300.0);
    worker->change_vmc_reset_ts(0.5);
    EXPECT_EQ(std::get<double>(last_call("zelvo_change_vmc_reset_ts").at(0)), 30.0);
    worker->update_pc_offset(0.25, 3);
    const auto offset = last_call("zelvo_update_pc_offset");
    EXPECT_EQ(std::get<double>(offset.at(0)), 0.25);
    EXPECT_EQ(std::get<std::int64_t>(offset.at(1)), 3);
    EXPECT_EQ(worker->set_hand_msg_ptr(std::nullopt, 7), 1);
    const auto hand = last_call("zelvo_set_hand_msg_ptr");
    // No hand message is sent as an empty block, and the second argument still goes along.
    EXPECT_TRUE(bytes_of(hand.at(0)).empty());
    EXPECT_EQ(std::get<std::int64_t>(hand.at(1)), 7);
    const std::vector<std::uint8_t> glb{'g', 'l', 'T', 'F'};
    worker->temp_run(glb);
    EXPECT_EQ(bytes_of(last_call("temp_run").at(0)), glb);
    EXPECT_EQ(worker->open_vmc(39539), 1);
    worker->open_euler_update(4);
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_open_euler_update").at(0)), 4);
}

TEST_F(ZelvoWorkerTest, VmcStreamsToTheLocalPortUntilSwitchedOff) {
    QUdpSocket listener;
    // Port 0 lets the system pick a free one, so runs side by side do not meet on a port.
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    EXPECT_EQ(worker->open_vmc(listener.localPort()), 1);
    step(0.1);
    ASSERT_TRUE(wait_for([&] { return listener.hasPendingDatagrams(); }));
    // readDatagram() cuts off what does not fit, so the buffer takes the size of the waiting
    // datagram.
    QByteArray datagram(static_cast<qsizetype>(listener.pendingDatagramSize()), '\0');
    listener.readDatagram(datagram.data(), datagram.size());
    EXPECT_TRUE(datagram.startsWith("/VMC/Ext/Root/Pos"));
    worker->set_switch(ControlSwitch::SWITCH_VMC, false);
    // Datagrams sent before the switch may still be on their way. One short step and the emptying
    // of the socket take them out, so what arrives later was sent with the output off.
    step(0.05);
    while (listener.hasPendingDatagrams()) listener.readDatagram(datagram.data(), datagram.size());
    step(0.1);
    // Silence gives nothing to wait for; the sleep gives a stray datagram time to arrive.
    SimWorkerTest::sleep_ms(20);
    EXPECT_FALSE(listener.hasPendingDatagrams());
    // Switched on again, the program opens the output again: the stream resumes.
    EXPECT_EQ(worker->open_vmc(listener.localPort()), 1);
    step(0.1);
    EXPECT_TRUE(wait_for([&] { return listener.hasPendingDatagrams(); })) << "streaming again after a new open";
}

TEST_F(ZelvoWorkerTest, PassThroughSettersSendTheirValues) {
    EXPECT_EQ(worker->set_mirror_params(0, 0.35, 0), 1);
    const auto mirror = last_call("zelvo_set_mirror_params");
    EXPECT_EQ(std::get<double>(mirror.at(0)), 0.0);
    EXPECT_EQ(std::get<double>(mirror.at(1)), 0.35);
    EXPECT_EQ(std::get<double>(mirror.at(2)), 0.0);
    worker->change_vmc_scale(1.25);
    EXPECT_EQ(std::get<double>(last_call("zelvo_change_vmc_scale").at(0)), 1.25);
    worker->set_vr_ground_height(0.12);
    EXPECT_EQ(std::get<double>(last_call("zelvo_set_vr_ground_height").at(0)), 0.12);
    // The count is compared with the one before the call, since sit_calibrate() passes no argument
    // that could be looked at.
    const auto sits = call_count("zelvo_sit_calibrate");
    worker->sit_calibrate();
    EXPECT_EQ(call_count("zelvo_sit_calibrate"), sits + 1);
}

// ---- websocket ----

TEST_F(ZelvoWorkerTest, WebsocketClientSkeletonReachesTheQuery) {
    // Without a message the block is there and empty, so callers test its size and not for null.
    EXPECT_TRUE(worker->get_skeleton_from_ws().value()->empty());
    ASSERT_TRUE(worker->open_websocket_server(0));
    // The server was opened on port 0, so the port really in use has to be asked of the simulator.
    const int port = sim.zelvo_sim_websocket_port();
    ASSERT_GT(port, 0);
    QWebSocket client;
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    ASSERT_TRUE(wait_for([&] {
        // The client lives on this thread and makes no progress unless its events are processed in
        // the loop.
        QCoreApplication::processEvents();
        return client.state() == QAbstractSocket::ConnectedState;
    }));
    client.sendTextMessage(QStringLiteral(R"({"tag": "other"})"));
    // The message with the other tag goes first, so a server that kept any message would have
    // returned it instead. The one kept comes back byte for byte, spaces included.
    client.sendTextMessage(QStringLiteral(R"({"tag": "skeleton_update", "bones": []})"));
    SharedBytes got;
    ASSERT_TRUE(wait_for([&] {
        QCoreApplication::processEvents();
        got = worker->get_skeleton_from_ws().value();
        return !got->empty();
    }));
    EXPECT_EQ(std::string(got->begin(), got->end()), R"({"tag": "skeleton_update", "bones": []})");
    // Reading takes the message: a second query finds nothing.
    EXPECT_TRUE(worker->get_skeleton_from_ws().value()->empty());
    sim.zelvo_sim_inject_ws_message(R"({"tag":"skeleton_update"})");
    // The 25 characters of the injected text, without a terminating zero.
    EXPECT_EQ(worker->get_skeleton_from_ws().value()->size(), 25U);
    client.close();
    worker->close_websocket_server();
    EXPECT_EQ(sim.zelvo_sim_websocket_port(), 0);
}

// ---- position origin ----

// The root position of the last frame, x y z.
std::array<double, 3> root_now(const SimControl& sim) {
    // Read from the engine rather than from a consumer, so it is current as soon as step()
    // returns.
    std::array<double, 3> r{};
    EXPECT_EQ(sim.zelvo_sim_root_position(r.data()), ZELVO_SIM_OK);
    return r;
}

// Each origin reset the program asks for (it only ever switches it on) puts
// the walking body back at the origin, standing at its height, and the walk
// goes on from there.
TEST_F(ZelvoWorkerTest, OriginResetBringsTheWalkingBodyBackEveryTime) {
    const WearerControl& wearer = wearer_control();
    step(0.0);
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_pose(ZELVO_SIM_POSE_WALK, sim.zelvo_sim_now()), ZELVO_SIM_OK);
    // Twice, because the switch is never set back to off: the second round shows that a request is
    // used up when it is carried out and can be made again.
    for (int reset = 0; reset < 2; ++reset) {
        step(2.0);
        const auto walked = root_now(sim);
        // The walk covers about 1.2 a second, so two seconds lead to about -2.4.
        EXPECT_LT(walked[0], -2.0) << "reset " << reset << ": the walk leads forward, along -x";
        worker->set_switch(ControlSwitch::SWITCH_VMC_RESET, true);
        // One frame is enough to carry out the reset. The walk moves about 0.02 in that frame,
        // within the 0.05 allowed below.
        step(1.0 / 60.0);
        const auto back = root_now(sim);
        EXPECT_NEAR(back[0], 0.0, 0.05) << "reset " << reset;
        EXPECT_NEAR(back[1], 0.0, 1e-6) << "reset " << reset;
        EXPECT_NEAR(back[2], walked[2], 1e-6) << "reset " << reset << ": the height stays";
    }
    step(1.0);
    EXPECT_NEAR(root_now(sim)[0], -1.2, 0.1) << "a second of walking from the origin";
}

// ---- recording, export, playback ----

TEST_F(ZelvoWorkerTest, RecordExportAndPlayBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    step(0.0);  // frames already due are made before the recording starts
    worker->set_switch(ControlSwitch::RECORD_FBX, true);
    step(1.0);
    worker->set_switch(ControlSwitch::RECORD_FBX, false);
    // Exactly the one second between on and off.
    EXPECT_EQ(sim.zelvo_sim_recorded_frames(), 60);

    const QString anim = dir.filePath(QStringLiteral("take.tarv_anim"));
    // Here the format is -10 for the program's own file and 9 for BVH; 0, 3 and 8 are refused
    // below with false.
    EXPECT_TRUE(worker->export_animation(utf16le_bytes(anim), -10));
    const QString bvh = dir.filePath(QStringLiteral("take.bvh"));
    EXPECT_TRUE(worker->export_animation(utf16le_bytes(bvh), 9));
    QFile bvh_file(bvh);
    ASSERT_TRUE(bvh_file.open(QIODevice::ReadOnly));
    const QByteArray text = bvh_file.readAll();
    EXPECT_TRUE(text.startsWith("HIERARCHY\nROOT pelvis"));
    // Both exports come from the same recording, which is kept after the switch goes off.
    EXPECT_TRUE(text.contains("Frames: 60\n"));
    for (int format : {0, 3, 8}) EXPECT_FALSE(worker->export_animation(utf16le_bytes(dir.filePath(QStringLiteral("x.fbx"))), format));

    const auto block = worker->export_vmd();
    ASSERT_TRUE(block);
    // 300 bytes for each of the 60 frames, then one float, the hip height read below.
    ASSERT_EQ((*block)->size(), 300U * 60 + 4);
    float hip = 0;
    std::memcpy(&hip, (*block)->data() + (*block)->size() - 4, 4);
    EXPECT_NEAR(hip, 0.95f, 0.01f);

    // The number of frames on success; -1 for a file that is not there and -2 for one in another
    // format.
    EXPECT_EQ(worker->load_offline_data(anim), 60);
    EXPECT_EQ(worker->load_offline_data(dir.filePath(QStringLiteral("missing.tarv_anim"))), -1);
    EXPECT_EQ(worker->load_offline_data(bvh), -2);
    worker->set_offline_frame_rate("1/6");
    // The text is turned into a factor before the call, exactly 1/6.
    EXPECT_EQ(std::get<double>(last_call("zelvo_set_offline_frame_rate").at(0)), 1.0 / 6.0);
    worker->set_offline_frame_num(0);
    worker->set_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING, true);
    std::atomic<int> played{0};
    worker->regist_rotation_update([&](std::span<const std::uint8_t>) { ++played; });
    step(0.5);
    // Half a second brings 30 calls even at a sixth of the speed: slow playback moves less from
    // frame to frame but does not lower the rate.
    EXPECT_TRUE(wait_for([&] { return played.load() >= 30; }));
    // The consumer refers to a local count, so it goes before the test returns.
    worker->regist_rotation_update(nullptr);
}

// ---- acknowledgement records ----

TEST_F(ZelvoWorkerTest, BroadcastRecordBecomesAMapOfNodeSets) {
    worker->clear_ack();
    const std::uint32_t ids[] = {0x8001, 0x8002};
    // Code 5 is nodes 0 and 2. Code 0 leaves its message in the map with an empty set: sent, but
    // acknowledged by nobody.
    const std::uint32_t codes[] = {5, 0};
    sim.zelvo_sim_push_broadcast_ack(ids, 2, codes, 2);
    EXPECT_EQ(worker->get_broadcast_ack_list().value(),
              (std::map<std::uint32_t, std::set<int>>{{0x8001, {0, 2}}, {0x8002, {}}}));
    worker->clear_ack();
    const std::uint32_t twice[] = {0x8005, 0x8005};
    const std::uint32_t later[] = {1, 2};
    // The codes 1 and 2 are bits 0 and 1, one node from each entry.
    sim.zelvo_sim_push_broadcast_ack(twice, 2, later, 2);
    // A later entry for the same message adds its nodes: node 0's acknowledgement stays.
    EXPECT_EQ(worker->get_broadcast_ack_list().value(), (std::map<std::uint32_t, std::set<int>>{{0x8005, {0, 1}}}));
    worker->clear_ack();
    // One id and no code: lists of different lengths cannot be paired, so the call fails instead
    // of guessing.
    sim.zelvo_sim_push_broadcast_ack(ids, 1, codes, 0);
    EXPECT_FALSE(worker->get_broadcast_ack_list());
    worker->clear_ack();
    // Enough ids to need a second, larger buffer; each of them has to come back.
    for (std::uint32_t id = 0x8000; id < 0x8000 + 100; ++id) sim.zelvo_sim_push_suc_ack(id);
    EXPECT_EQ(worker->get_suc_ack_list().value().size(), 100U) << "an answer longer than the first room";
}

// ---- many callers ----

TEST_F(ZelvoWorkerTest, ManyThreadsCallAtOnce) {
    open_receiver();
    // The clock runs freely, so the engine thread makes frames while the callers are at work.
    sim.zelvo_sim_set_clock_manual(0);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // The threads start one node apart and go round all 15, so several ask for the
                // same trackers at nearly the same time.
                const int node = (t + i) % 15;
                if (!worker->get_state(node) || !worker->get_hist(node, HistType::Quat, 30) ||
                    !worker->get_slow_update_msg(node) || !worker->get_alive_nodes())
                    ++failures;
                worker->set_switch(ControlSwitch::SWITCH_FILTER, i % 2 == 0);
                // The ids are distinct within a thread but repeat across threads.
                worker->write(frame_with(node, 0x8000 | i));
                (void)worker->get_usb_msg();
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // 8 threads of 50 turns: each call was recorded, none lost to another thread.
    EXPECT_EQ(call_count("zelvo_set_switch"), 400);
}

}  // namespace
}  // namespace tarvix::testing
