// Batch sends of ReadUtil: passes, acknowledgements, pacing, retry wrapper.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "core/drive/fake_radio_test_util.h"
#include "core/drive/pri_driver.h"

namespace tarvix::test {
namespace {

// Reads the message id from bytes 4 and 5, low byte first, so ids in written frames can be
// compared with msg_id.
int id_of(const Packet& p) { return p[4] | (p[5] << 8); }

// Gives every entry its own fresh id, so a node that is listed several times gets several separate
// messages. With `ack` set the id carries the bit that asks the tracker for an acknowledgement.
std::vector<MsgPtr> rgb_batch(ReadUtil& d, const std::vector<int>& nodes, bool ack = true) {
    std::vector<MsgPtr> msgs;
    for (int n : nodes) msgs.push_back(share(MsgSyncRGB(FULL_BODY_HOST_NODEID, n, d.gen_msg_id(ack), 0, 40, 0)));
    return msgs;
}

// Even with nothing to send, the old acknowledgements are cleared once.
TEST(SendMsgList, EmptyListClearsAndSucceeds) {
    FakeDriver f;
    auto r = f.driver->send_msg_list(f.job, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 0);
    EXPECT_TRUE(r->failed.empty());
    EXPECT_EQ(f.radio->clear_ack_calls, 1);
    EXPECT_TRUE(f.radio->written.empty());
}

TEST(SendMsgList, PassBudgetDependsOnListLength) {
    // Fifteen messages are the longest list that gets 50 passes; one more drops to 15. With no
    // acknowledgement and no write failure each pass writes every message once, so the frames
    // number 15 * 50 = 750 and 16 * 15 = 240.
    for (auto [count, passes] : {std::pair{15, 50}, std::pair{16, 15}}) {
        FakeDriver f;
        f.radio->acks = [](const Packet&, int) { return false; };
        std::vector<int> nodes(static_cast<std::size_t>(count), 1);
        const auto msgs = rgb_batch(*f.driver, nodes);
        // The budget itself: a job that never gives up for silent trackers.
        JobStop whole_budget(JobStop::Options{.close_stops = true, .watch_answers = false});
        auto r = f.driver->send_msg_list(whole_budget, msgs);
        ASSERT_TRUE(r);
        // Status 100 stands for messages that stayed unacknowledged although their writes went
        // through.
        EXPECT_EQ(r->status, 100);
        EXPECT_EQ(r->failed.size(), msgs.size());
        EXPECT_EQ(r->failed.front(), msgs.front()) << "registration order";
        EXPECT_EQ(f.radio->written.size(), static_cast<std::size_t>(count * passes));
    }
}

TEST(SendMsgList, FramesArePacedAtFiftyASecond) {
    FakeDriver f;
    const auto msgs = rgb_batch(*f.driver, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
    const double t0 = f.radio->now;
    ASSERT_TRUE(f.driver->send_msg_list(f.job, msgs));
    // Ten frames and two closing ticks, each at least 20 ms after the one before.
    EXPECT_GE(f.radio->now - t0, 12 * 0.020 - 1e-9);
}

TEST(SendMsgList, RetriesOnlyUnacknowledgedMessages) {
    FakeDriver f;
    int first_pass_of_node2 = 0;
    // The counter moves only for node 2, because || stops early for the others. Its first frame
    // goes unacknowledged and its second is accepted, so the writes are 0, 1, 2 and then 2 again.
    f.radio->acks = [&](const Packet&, int node) { return node != 2 || ++first_pass_of_node2 > 1; };
    const auto msgs = rgb_batch(*f.driver, {0, 1, 2});
    auto r = f.driver->send_msg_list(f.job, msgs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 0);
    ASSERT_EQ(f.radio->written.size(), 4u);
    EXPECT_EQ(id_of(f.radio->written[3]), msgs[2]->msg_id) << "same id on the re-send";
}

TEST(SendMsgList, FiveFailuresEndThePass) {
    FakeDriver f;
    auto& radio = *f.radio;
    const auto msgs = rgb_batch(*f.driver, {0, 1, 2, 3, 4});
    radio.alive = {0, 1, 2, 3, 4};
    // The third message's frames fail five times in the first pass.
    int third_failures = 0;
    // A failing write here is neither delivered nor answered by the receiver. After five of them
    // the handler answers normally, so the second pass can succeed. Messages 3 and 4 are not
    // written in the first pass, which shows that the failures end the whole pass and not just the
    // one message.
    radio.on_write = [&](const Packet& p, int) {
        if (id_of(p) == msgs[2]->msg_id && third_failures < 5) {
            ++third_failures;
            return FakeRadio::Reply{.send = false, .deliver = false};
        }
        return FakeRadio::Reply{};
    };
    auto r = f.driver->send_msg_list(f.job, msgs);
    ASSERT_TRUE(r);
    // The first pass failed, but the second made everything good, so the failure does not remain
    // in the status.
    EXPECT_EQ(r->status, 0);
    // Pass 1: 0, 1, 2 x5; pass 2: the unacknowledged 2, 3, 4.
    std::vector<int> ids;
    for (const auto& p : radio.written) ids.push_back(id_of(p));
    const std::vector<int> expected{msgs[0]->msg_id, msgs[1]->msg_id, msgs[2]->msg_id, msgs[2]->msg_id, msgs[2]->msg_id,
                                    msgs[2]->msg_id, msgs[2]->msg_id, msgs[2]->msg_id, msgs[3]->msg_id, msgs[4]->msg_id};
    EXPECT_EQ(ids, expected);
}

TEST(SendMsgList, FailureStatusWinsEvenWhenEverythingWasAcknowledged) {
    FakeDriver f;
    // Delivered and acknowledged, but the receiver's replies never come.
    f.radio->on_write = [](const Packet&, int) { return FakeRadio::Reply{.send = false}; };
    auto r = f.driver->send_msg_list(f.job, rgb_batch(*f.driver, {1}));
    ASSERT_TRUE(r);
    // An empty `failed` list alone does not mean success. The tracker acknowledged, so no message
    // is left over, yet five missing receiver replies leave status 1, and callers have to look at
    // both.
    EXPECT_EQ(r->status, 1);
    EXPECT_TRUE(r->failed.empty());
    EXPECT_EQ(f.radio->written.size(), 5u);
}

TEST(SendMsgList, MessagesWithoutAckBitAreSentOnceAndNeverLost) {
    {
        FakeDriver f;
        auto r = f.driver->send_msg_list(f.job, rgb_batch(*f.driver, {0}, false));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 0);
        // Without the acknowledgement bit a successful write is all that can be known, so one
        // frame completes the message.
        EXPECT_EQ(f.radio->written.size(), 1u);
    }
    {
        // Every write fails: five attempts, no second pass, and the message is reported.
        FakeDriver f;
        f.radio->on_write = [](const Packet&, int) { return FakeRadio::Reply{.tx_busy = 1}; };
        const auto msgs = rgb_batch(*f.driver, {0}, false);
        auto r = f.driver->send_msg_list(f.job, msgs);
        ASSERT_TRUE(r);
        // A busy transmitter gives status 2, as opposed to 1 for a reply that does not come.
        EXPECT_EQ(r->status, 2);
        EXPECT_EQ(r->failed, msgs);
        EXPECT_EQ(f.radio->written.size(), 5u);
    }
    {
        // An untracked message that failed in the first pass is not hidden by a
        // tracked one that got through later.
        FakeDriver f;
        std::vector<MsgPtr> msgs = rgb_batch(*f.driver, {0}, false);
        const auto tracked = rgb_batch(*f.driver, {1}, true);
        msgs.push_back(tracked[0]);
        // Only the untracked message meets a busy transmitter. Its five failures end the first
        // pass before the tracked one is written, and the tracked one then goes through in the
        // next pass.
        f.radio->on_write = [&](const Packet& p, int) {
            return FakeRadio::Reply{.tx_busy = id_of(p) == msgs[0]->msg_id ? 1 : 0};
        };
        auto r = f.driver->send_msg_list(f.job, msgs);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 2);
        EXPECT_EQ(r->failed, std::vector<MsgPtr>{msgs[0]});
    }
}

TEST(SendMsgList, RepeatedIdIsResentAtTheFirstPlace) {
    FakeDriver f;
    f.radio->acks = [](const Packet&, int) { return false; };
    const int id = f.driver->gen_msg_id(true);
    const MsgPtr a = share(MsgSyncRGB(FULL_BODY_HOST_NODEID, 1, id, 1, 1, 1));
    const MsgPtr other = rgb_batch(*f.driver, {2})[0];
    const MsgPtr b = share(MsgSyncRGB(FULL_BODY_HOST_NODEID, 1, id, 2, 2, 2));
    // Messages waiting for acknowledgement are kept by id. `b` has the id of `a`, so it takes over
    // the content while the place in the order stays that of `a`. The first pass writes a, other,
    // b; from the second pass on it is b, other, which makes frame 3 a copy of b.
    auto r = f.driver->send_msg_list(f.job, {a, other, b});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->failed.size(), 2u);
    EXPECT_EQ(r->failed[0], b);
    EXPECT_EQ(r->failed[1], other);
    // The second pass writes the later message first.
    EXPECT_EQ(f.radio->written[3][29], 2);
}

TEST(BroadcastList, BudgetsEmptyAliveAndSilentNode) {
    {
        FakeDriver f;
        auto r = f.driver->broad_cast_msg_list(f.job, {}, {1, 2});
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->success);
        EXPECT_TRUE(f.printed("rest retry_num:50"));
        // One more clearing than the plain list send makes for an empty list.
        EXPECT_EQ(f.radio->clear_ack_calls, 2);
    }
    // The limit for broadcasts lies lower than for single sends: ten messages get 50 passes,
    // eleven get 15. A message is done only when every listed node has acknowledged it, so the one
    // silent node keeps all of them in each pass, giving 500 and 165 frames.
    for (auto [count, passes] : {std::pair{10, 50}, std::pair{11, 15}}) {
        FakeDriver f;
        f.radio->acks = [](const Packet&, int node) { return node != 2; };
        std::vector<MsgPtr> msgs;
        for (int i = 0; i < count; ++i)
            msgs.push_back(share(MsgSyncShutDown(FULL_BODY_HOST_NODEID, f.driver->gen_msg_id(true))));
        auto r = f.driver->broad_cast_msg_list(f.job, msgs, {0, 1, 2});
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->success);
        EXPECT_EQ(r->msgs.size(), msgs.size());
        EXPECT_EQ(r->failed_nodes, (std::set<int>{2}));
        EXPECT_EQ(f.radio->written.size(), static_cast<std::size_t>(count * passes));
        EXPECT_TRUE(f.printed("rest retry_num:0"));
    }
    {
        FakeDriver f;
        f.radio->on_write = [](const Packet&, int) { return FakeRadio::Reply{.deliver = false}; };
        // With no nodes listed there is nobody to wait for, so even an undelivered frame counts as
        // done after one pass, and 49 of the 50 remain.
        auto r = f.driver->broad_cast_msg_list(f.job, {share(MsgSyncShutDown(200, 0x8001))}, {});
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->success);
        EXPECT_TRUE(f.printed("rest retry_num:49"));
    }
}

TEST(RetryWrapper, ResendsOnlyFailedMessagesAndNamesTheirNodes) {
    FakeDriver f;
    f.radio->acks = [](const Packet&, int node) { return node != 2; };
    const auto msgs = rgb_batch(*f.driver, {1, 2});
    auto r = f.driver->send_with_msgs_with_retry(f.job, msgs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 100);
    EXPECT_EQ(r->failed_nodes, std::vector<int>{2});
    // Attempt 1: both in pass 1, then only node 2; attempt 2 only node 2, same id.
    for (std::size_t i = 2; i < f.radio->written.size(); ++i) EXPECT_EQ(id_of(f.radio->written[i]), msgs[1]->msg_id);

    FakeDriver g;
    int calls = 0;
    // The one message uses up the 50 passes of the first attempt with 50 refused answers; the 51st
    // question falls into the second attempt and is accepted.
    g.radio->acks = [&](const Packet&, int) { return ++calls > 50; };  // gets through on the second attempt
    auto second = g.driver->send_with_msgs_with_retry(g.job, rgb_batch(*g.driver, {1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 0);
    // A third argument of 0 makes the call fail, even though there is nothing to send.
    EXPECT_FALSE(g.driver->send_with_msgs_with_retry(g.job, {}, 0));
}

TEST(SettingCommands, RangesAddressingAndMessages) {
    FakeDriver f;
    ReadUtil& d = *f.driver;
    struct Range {
        int shown;
        std::optional<int> sent;
    };
    // The value sent is 28 minus the value shown: 18 becomes 10 and -5 becomes 33. One step beyond
    // either end is refused before a frame is written.
    for (auto c : {Range{18, 10}, Range{-5, 33}, Range{19, std::nullopt}, Range{-6, std::nullopt}}) {
        f.radio->written.clear();
        auto r = d.send_update_rf_power(f.job, c.shown, std::vector<int>{1});
        EXPECT_EQ(static_cast<bool>(r), c.sent.has_value()) << c.shown;
        if (c.sent) {
            ASSERT_EQ(f.radio->written.size(), 1u);
            EXPECT_EQ(f.radio->written[0][23], *c.sent);
            EXPECT_EQ(f.radio->written[0][0], 0x91);
        } else {
            EXPECT_TRUE(f.radio->written.empty());
        }
    }
    f.radio->states[1] = RadioNodeState{0, RadioNodeState::Calibration{{1.0f, 2.0f, 3.0f}, 0.0f}};
    // The value sent is 41 minus the value shown, so 40 becomes 1 and 1 becomes 40. The message
    // also carries the tracker's stored offsets and scale, so node 2, which has no state, gets no
    // frame and only one is written.
    for (auto c : {Range{40, 1}, Range{1, 40}, Range{0, std::nullopt}, Range{41, std::nullopt}}) {
        f.radio->written.clear();
        auto r = d.send_update_mag_reject(f.job, c.shown, std::vector<int>{1, 2});  // node 2 has no state
        EXPECT_EQ(static_cast<bool>(r), c.sent.has_value()) << c.shown;
        // A refused value leaves no frame to inspect, and indexing the empty list below would be
        // undefined.
        if (!c.sent) continue;
        ASSERT_EQ(f.radio->written.size(), 1u);
        const Packet& p = f.radio->written[0];
        EXPECT_EQ(p[0], 0x31);
        EXPECT_EQ(p[28], *c.sent);
        EXPECT_EQ(p[24] | p[25] | p[26] | p[27], 0) << "a stored scale of 0.0 stays 0.0";
    }
    // No target list: every alive tracker; an empty list: nobody.
    f.radio->written.clear();
    ASSERT_TRUE(d.send_update_rgb(f.job, 0, 40, 0));
    EXPECT_EQ(f.radio->written.size(), f.radio->alive.size());
    f.radio->written.clear();
    // An empty list is not the same as no list: it addresses nobody and succeeds with status 0.
    auto none = d.send_update_use_legacy_ahrs(f.job, 1, std::vector<int>{});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 0);
    EXPECT_TRUE(f.radio->written.empty());
    // Addressed trackers need not be alive.
    ASSERT_TRUE(d.send_update_use_legacy_ahrs(f.job, 1, std::vector<int>{9}));
    EXPECT_EQ(f.radio->written.front()[3], 9);
    EXPECT_EQ(f.radio->written.front()[22], 10);
}

TEST(CalibrationUpload, MessagesAndArgumentChecks) {
    FakeDriver f;
    ReadUtil& d = *f.driver;
    f.radio->alive = {1, 2, 3, 5};
    auto r = d.send_mag_offsets(f.job, {{2, {1, 2, 3}}, {5, {4, 5, 6}}}, {{2, 1.1}, {5, 0.9}});
    ASSERT_TRUE(r);
    ASSERT_EQ(f.radio->written.size(), 2u);
    for (const auto& [p, node, scale] : {std::tuple{f.radio->written[0], 2, 1.1f}, std::tuple{f.radio->written[1], 5, 0.9f}}) {
        EXPECT_EQ(p[0], 0x31);
        EXPECT_EQ(p[3], node);
        float s;
        std::memcpy(&s, &p[24], 4);
        EXPECT_EQ(s, scale);
        EXPECT_EQ(p[28], 0);
        // The high bit of the id asks for an acknowledgement, so these uploads are tracked and
        // resent.
        EXPECT_TRUE(id_of(p) & 0x8000);
    }
    f.radio->written.clear();
    ASSERT_TRUE(d.send_gyro_offsets(f.job, {{1, {0.1, 0.2, 0.3}}}));
    float s;
    std::memcpy(&s, &f.radio->written[0][24], 4);
    // The gyroscope call takes no scales, so the scale field goes out as 1.0.
    EXPECT_EQ(s, 1.0f);

    f.radio->written.clear();
    // Node 1 is valid, but node 15 makes the whole call fail. The arguments are checked before the
    // first write, so a bad entry cannot leave some trackers updated and others not.
    EXPECT_FALSE(d.send_acc_offsets(f.job, {{1, {1, 2, 3}}, {15, {1, 2, 3}}}));
    EXPECT_FALSE(d.send_acc_offsets(f.job, {{1, {1, 2}}}));
    EXPECT_FALSE(d.send_sync_float3(f.job, {{1, {1, 2, 3}}}, MsgSyncDataCmd::RGB));
    EXPECT_FALSE(d.send_sync_float3(f.job, {{1, {1, 2, 3}}}, MsgSyncDataCmd::MERGE_MODE));
    // The offsets and the scales have to name the same nodes.
    EXPECT_FALSE(d.send_mag_offsets(f.job, {{1, {1, 2, 3}}}, {{2, 1.0}}));
    EXPECT_FALSE(d.send_trans(f.job, {}, MsgSyncDataCmd::ACC_OFFSET));
    EXPECT_FALSE(d.send_acc_trans(f.job, {{1, {std::vector<double>(8, 1.0), std::vector<double>(9, 1.0)}}}));
    EXPECT_TRUE(f.radio->written.empty()) << "a failing call sends nothing";

    const ReadUtil::TransPair pair{{1.01, 0.02, 0, 0, 0.99, 0, 0, 0, 1.02}, {0.98, 0.04, 0, 0, 1.03, 0, 0, 0, 1.00}};
    const auto f12 = ReadUtil::float_12_of(pair);
    ASSERT_TRUE(f12);
    // The first nine values are the first matrix, with each off-diagonal entry averaged over both
    // matrices: (0.02 + 0.04) / 2 = 0.03. The last three are the diagonal of the second matrix,
    // 0.98, 1.03 and 1.00.
    const std::array<float, 12> expected{1.01f, 0.03f, 0, 0, 0.99f, 0, 0, 0, 1.02f, 0.98f, 1.03f, 1.00f};
    EXPECT_EQ(*f12, expected);
    ASSERT_TRUE(d.send_gyro_trans(f.job, {{3, pair}}));
    EXPECT_EQ(f.radio->written[0][0], 0x71);
}

TEST(WholeTrackerCommands, OrientationShutdownRestartFrequency) {
    FakeDriver f;
    ReadUtil& d = *f.driver;
    f.radio->alive = {0, 1, 2};
    auto none = d.send_reset_orientation(f.job, {{5, {1.0f, 50.0f}}});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 0);
    EXPECT_TRUE(f.radio->written.empty());

    f.radio->acks = [](const Packet&, int node) { return node != 1; };
    // Node 7 is not alive, so it is left out and is not reported as failed. Node 1 is alive but
    // silent, so its message is the one that remains.
    auto r = d.send_reset_orientation(f.job, {{0, {1.0f, 50.0f}}, {1, {0.98f, 48.0f}}, {2, {1.0f, 51.0f}}, {7, {1.0f, 1.0f}}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 100);
    ASSERT_EQ(r->failed.size(), 1u);
    EXPECT_EQ(r->failed[0]->target_node_id, 1);
    f.radio->acks = nullptr;

    // Everything goes off at the first broadcast.
    f.radio->written.clear();
    // Emptying the alive list on delivery plays the trackers going off. The shutdown looks at who
    // is still alive, so it ends after this one frame without using its further attempts.
    f.radio->on_delivered = [&](const Packet& p) {
        if (p[0] == 0x07 && p[11] == 0) f.radio->alive.clear();
    };
    const double t0 = f.radio->now;
    auto off = d.send_shutdown(f.job);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->empty());
    ASSERT_EQ(f.radio->written.size(), 1u);
    EXPECT_EQ(f.radio->written[0][3], 255);
    EXPECT_LT(f.radio->now - t0, 0.7);

    // Node 3 stays on: eight attempts, and only node 3 counts.
    f.radio->on_delivered = nullptr;
    f.radio->alive = {1, 3};
    f.radio->written.clear();
    auto stays = d.send_shutdown(f.job, std::vector<int>{3});
    ASSERT_TRUE(stays);
    // Node 1 also stays on, but it was not asked to go off and is not in the result.
    EXPECT_EQ(*stays, std::vector<int>{3});
    EXPECT_EQ(f.radio->written.size(), 8u);
    EXPECT_EQ(f.radio->written[0][3], 3);

    f.radio->written.clear();
    ASSERT_TRUE(d.send_restart(f.job));
    ASSERT_EQ(f.radio->written.size(), 5u);
    // The whole frames are equal, ids included, so a restart is one message written five times.
    for (const auto& p : f.radio->written) EXPECT_EQ(p, f.radio->written[0]);
    EXPECT_EQ(f.radio->written[0][11], 35);

    f.radio->written.clear();
    // Both ends, 69 and 124, are accepted, and the next value on either side is refused without a
    // frame.
    for (int offset : {69, 124}) EXPECT_TRUE(d.update_freq_offset(f.job, offset, 4));
    for (int offset : {68, 125}) EXPECT_FALSE(d.update_freq_offset(f.job, offset, 4));
    ASSERT_EQ(f.radio->written.size(), 2u);
    EXPECT_EQ(f.radio->written[0][0], 0x43);
    EXPECT_EQ(f.radio->written[0][16], 69);
}

TEST(FusionMode, VerifyRestoreAndChecks) {
    struct Case {
        const char* name;
        int lagging_node;   // keeps its old mode (-1: none)
        int silent_node;    // never acknowledges the switch (-1: none)
        bool success;
        std::vector<int> failed;
    };
    for (const Case& c : {Case{"all switch", -1, -1, true, {}}, Case{"one keeps its mode", 1, -1, false, {}},
                          Case{"one never acknowledges", -1, 2, false, {2}}}) {
        SCOPED_TRACE(c.name);
        FakeDriver f;
        auto& radio = *f.radio;
        for (int n : {0, 1, 2}) radio.states[n].merge_status = MERGE_MODE_9_AHRS;
        radio.acks = [&](const Packet&, int node) { return node != c.silent_node; };
        // Plays the trackers taking over the mode: byte 3 names the node and byte 22 the mode. The
        // lagging node acknowledges but ignores the order. The silent node does take the mode, so
        // its case fails for the missing acknowledgement alone.
        radio.on_delivered = [&](const Packet& p) {
            if (p[0] != 0x51) return;
            if (p[3] != c.lagging_node && radio.states.count(p[3])) radio.states[p[3]].merge_status = p[22];
        };
        const double t0 = radio.now;
        auto r = f.driver->change_ahrs_to_gyro_acc_only(f.job, {0, 1, 2});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, c.success);
        // A node that acknowledged but kept its mode makes the switch fail without being named;
        // the list holds the nodes whose messages were not acknowledged.
        EXPECT_EQ(r->second, c.failed);
        std::size_t restores = 0;
        for (const auto& p : radio.written) restores += p[0] == 0x51 && p[22] == MERGE_MODE_9_AHRS;
        if (c.success) {
            EXPECT_EQ(restores, 0u);
            EXPECT_LT(radio.now - t0, 0.5);
        } else {
            // After a failure all three nodes are sent their earlier mode, including those that
            // had switched, so the trackers do not end up in different modes.
            EXPECT_GE(restores, 3u) << "the backup goes to every node";
        }
        if (c.lagging_node >= 0) {
            // The switch goes on looking for the new mode for more than 30 * 0.2 = 6 s before it
            // gives up, whereas a complete switch is seen in under 0.5 s.
            EXPECT_GT(radio.now - t0, 30 * 0.2);
        }
    }
    FakeDriver f;
    // The mode 3 and the node 15 are both refused before any frame is written, while an empty node
    // list counts as a switch that succeeded.
    EXPECT_FALSE(f.driver->change_and_verify_merge_status(f.job, {0}, 3));
    EXPECT_FALSE(f.driver->change_ahrs_to_9axis(f.job, {15}));
    EXPECT_TRUE(f.radio->written.empty());
    auto empty = f.driver->change_ahrs_to_9axis(f.job, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->first);
    // A node without state counts as nine-axis, so it never holds up that switch.
    auto no_state = f.driver->change_ahrs_to_9axis(f.job, {0, 1});
    ASSERT_TRUE(no_state);
    EXPECT_TRUE(no_state->first);
}

}  // namespace
}  // namespace tarvix::test
