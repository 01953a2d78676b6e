// Channel and node-id change, and the firmware update, on the scripted radio.
#include <gtest/gtest.h>

#include <string>

#include "core/drive/fake_radio_test_util.h"
#include "core/drive/pri_driver.h"

namespace tarvix::test {
namespace {

// The first and last entries are equal because update_freq refuses a list where they differ, as
// the {1, 2, 3, 4} case below shows.
const std::vector<int> kNewChannel{3, 40, 70, 3};

// Trackers that leave the old channel at the broadcast (or some of them) and
// are heard again once the receiver follows.
struct ChannelWorld {
    FakeDriver f;
    // Trackers in stubborn ignore the broadcast and stay on the old channel; those in late leave
    // it but are not heard once the receiver has moved. Tests fill both after construction, which
    // works because the handler reads them at each delivery.
    std::set<int> moved, stubborn, late;
    std::vector<int> on_old{0, 4, 6};
    bool receiver_moved = false;
    ChannelWorld() {
        f.radio->alive = on_old;
        // The handler captures this, so a ChannelWorld has to stay at the address where it was
        // built.
        f.radio->on_delivered = [this](const Packet& p) {
            // Only the low four bits name the message here: the broadcast's first byte is 0x13,
            // and the mask leaves 3.
            if ((p[0] & 0x0F) != RX_SYNC_CHANGE_FREQ_ADDR_NODE_ID) return;
            if (p[3] == kBroadcastNode) {
                for (int n : on_old)
                    if (!stubborn.count(n)) moved.insert(n);
            } else if (p[3] == FULL_BODY_HOST_NODEID) {
                receiver_moved = true;
            }
            refresh();
        };
    }
    // Recomputes who the receiver can hear after each change packet. With 4 stubborn and the
    // receiver not yet moved, 0 and 6 drop out and {4} is left, which is how stage 1 finds the
    // tracker that did not leave.
    void refresh() {
        std::vector<int> heard;
        for (int n : on_old) {
            const bool on_new = moved.count(n) > 0;
            // A tracker is heard when it and the receiver are on the same channel, old or new. The
            // late set matters only after the receiver has moved, so those trackers still pass
            // stage 1.
            if (on_new == receiver_moved && !(receiver_moved && late.count(n))) heard.push_back(n);
        }
        f.radio->alive = heard;
    }
};

TEST(ChannelChange, BothStagesSucceed) {
    ChannelWorld w;
    // The broadcast empties the alive list, which ends stage 1; the packet to the receiver then
    // brings all three trackers back, which ends stage 2.
    auto r = w.f.driver->update_freq(w.f.job, kNewChannel, {0, 4, 6});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 0);
    EXPECT_EQ(r->second, "");
    const auto broadcasts = w.f.radio->written_to(kBroadcastNode);
    ASSERT_EQ(broadcasts.size(), 1u) << "stage 1 ends after one attempt";
    EXPECT_EQ(broadcasts[0][0], 0x13);
    EXPECT_EQ(broadcasts[0][10], 3);
    const auto host = w.f.radio->written_to(FULL_BODY_HOST_NODEID);
    ASSERT_EQ(host.size(), 1u);
    EXPECT_EQ(host[0][2], 200);
}

TEST(ChannelChange, TrackerThatMissesStageOne) {
    ChannelWorld w;
    w.stubborn = {4};
    w.f.radio->alive = w.on_old;
    const double t0 = w.f.radio->now;
    auto r = w.f.driver->update_freq(w.f.job, kNewChannel, {0, 4, 6});
    ASSERT_TRUE(r);
    // The code tells the stages apart: 1 for a tracker still heard on the old channel, 10 for one
    // missing on the new channel, 0 for success.
    EXPECT_EQ(r->first, 1);
    EXPECT_EQ(r->second, "failed nodes is:[4]");
    EXPECT_TRUE(w.f.printed("update node freq failed!!!!!!!!!!!:[4]"));
    EXPECT_EQ(w.f.radio->written_to(kBroadcastNode).size(), 10u);
    EXPECT_TRUE(w.f.radio->written_to(FULL_BODY_HOST_NODEID).empty()) << "the receiver stays on the old channel";
    // Fake seconds, not real ones: the ten attempts together wait more than 6 s for tracker 4 to
    // fall silent.
    EXPECT_GT(w.f.radio->now - t0, 6.0);
}

TEST(ChannelChange, StageTwoMissingTrackerAndOutOfRangeNode) {
    ChannelWorld w;
    w.late = {6};
    // Node 20 is never in this world's alive list. Silence on the old channel looks the same as
    // having moved, so 20 does not hold up stage 1 and is named only in stage 2, next to 6.
    auto r = w.f.driver->update_freq(w.f.job, kNewChannel, {0, 4, 6, 20});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 10);
    EXPECT_EQ(r->second, "failed nodes is:[6, 20]");
    EXPECT_EQ(w.f.radio->written_to(FULL_BODY_HOST_NODEID).size(), 10u);
    EXPECT_TRUE(w.f.printed("update node freq failed on stage2!!!!!:[6, 20]"));
}

TEST(ChannelChange, NoTrackersSendsOnlyTheReceiversPacket) {
    FakeDriver f;
    // With nobody to move there is no broadcast, and the single packet written is the one
    // addressed to the receiver, node 200.
    auto r = f.driver->update_freq(f.job, kNewChannel, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 0);
    ASSERT_EQ(f.radio->written.size(), 1u);
    EXPECT_EQ(f.radio->written[0][3], 200);
    EXPECT_FALSE(f.driver->update_freq(f.job, {1, 2, 3, 4}, {}));  // first and last differ
}

TEST(NodeIdChange, RenumbersTheOneTracker) {
    FakeDriver f;
    f.radio->alive = {4};
    f.radio->on_delivered = [&](const Packet& p) {
        // Byte 3 is the tracker addressed and byte 14 its new id, so the radio hears 9 in place of
        // 4 from here on.
        if (p[0] == 0x23 && p[3] == 4) f.radio->alive = {p[14]};
    };
    auto r = f.driver->update_node_id(f.job, 4, 9);
    ASSERT_TRUE(r);
    EXPECT_TRUE(*r);
    // The top bit of byte 5 asks for an acknowledgement; the receiver's firmware path below must
    // leave it clear.
    EXPECT_TRUE(f.radio->written[0][5] & 0x80);

    // Without the handler the packet renumbers nothing: 9 stays heard and 3 never appears. That
    // gives a result holding false, unlike the refusals below, which are errors.
    f.radio->on_delivered = nullptr;
    f.radio->alive = {9};
    auto no_show = f.driver->update_node_id(f.job, 9, 3);
    ASSERT_TRUE(no_show);
    EXPECT_FALSE(*no_show);
    // The change is refused when a second tracker is alive, and also when the only one alive is
    // not the one addressed. Both refusals come before any write, so the record cleared here stays
    // empty.
    f.radio->alive = {1, 2};
    f.radio->written.clear();
    EXPECT_FALSE(f.driver->update_node_id(f.job, 1, 3));
    f.radio->alive = {2};
    EXPECT_FALSE(f.driver->update_node_id(f.job, 1, 3));
    EXPECT_TRUE(f.radio->written.empty());
}

TEST(FirmwareChecksum, WordsAndFilling) {
    EXPECT_EQ(*ReadUtil::my_hash_sign(0, {}), 0u);
    // With no data the start value comes back unchanged.
    EXPECT_EQ(*ReadUtil::my_hash_sign(7, {}), 7u);
    // Three bytes do not fill a 32-bit word, and the result is an error rather than a padded sum.
    EXPECT_FALSE(ReadUtil::my_hash_sign(0, std::vector<std::uint8_t>(3)));
    EXPECT_EQ(*ReadUtil::my_hash_sign(0, std::vector<std::uint8_t>(1024, 0xFF)), 0u);
    std::vector<std::uint8_t> seg(1024, 0xFF);
    seg[0] = 1;
    seg[1] = 2;
    seg[2] = 3;
    // The first four bytes, 01 02 03 FF, read as the little-endian word 0xFF030201. The expected
    // value is its complement, 0x00FCFDFE.
    EXPECT_EQ(*ReadUtil::my_hash_sign(0, seg), 0xFCFDFEu);
}

// Counts what the scripted trackers received.
struct Flashing {
    FakeDriver f;
    // Segment indexes in order of arrival, from the start (0x35) and check-and-write (0x15)
    // commands. A retried segment is entered again, so the sizes also count attempts.
    std::vector<int> starts, checks;
    int confirms = 0;
    std::uint32_t confirm_hash = 0xFFFFFFFF;
    // No byte can hold -1, so this value means that no confirmation has arrived.
    int confirm_count = -1;
    Flashing() {
        f.radio->alive = {0, 1};
        f.radio->on_delivered = [this](const Packet& p) {
            if (p[0] == 0x35) starts.push_back(p[16]);
            if (p[0] == 0x15) checks.push_back(p[16]);
            if (p[0] == 0x25) {
                ++confirms;
                // The hash travels low byte first in bytes 12 to 15. The last byte is widened
                // before the shift because 0x80 or more shifted by 24 would not fit in an int.
                confirm_hash = p[12] | (p[13] << 8) | (p[14] << 16) | (static_cast<std::uint32_t>(p[15]) << 24);
                confirm_count = p[17];
            }
        };
    }
};

TEST(FirmwareUpdate, SegmentsProgressAndConfirmation) {
    Flashing w;
    std::vector<int> progress;
    const std::vector<std::uint8_t> image(2500, 0x5A);
    // 2500 bytes make three segments of 1024, the last holding 452 bytes of image. The node list
    // is unsorted and names 1 twice, yet each segment is started only once.
    auto r = w.f.driver->otp_update(w.f.job, image, 12, {1, 0, 1}, [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success);
    EXPECT_TRUE(r->failed_nodes.empty());
    // One report per finished segment, as a percentage rounded down: 1 of 3 gives 33, 2 of 3 gives
    // 66.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(w.starts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(w.confirms, 1);
    EXPECT_EQ(w.confirm_count, 3);
    std::vector<std::uint8_t> filled = image;
    // The confirmed hash covers the image as flashed, with the last 572 bytes filled with 0xFF,
    // and not the bare 2500 bytes.
    filled.resize(3072, 0xFF);
    EXPECT_EQ(w.confirm_hash, *ReadUtil::my_hash_sign(0, filled));
    // 64 chunks per segment, each index once.
    std::set<std::pair<int, int>> chunks;
    // Bytes 26 and 27 are the segment and the chunk within it. The set drops repeated sends, so
    // 192 pairs show that every chunk went out at least once.
    for (const auto& p : w.f.radio->written)
        if (p[0] == 0x04) chunks.insert({p[26], p[27]});
    EXPECT_EQ(chunks.size(), 3u * 64u);
}

TEST(FirmwareUpdate, EmptyImageNobodyAndOversize) {
    // Nothing to write, or nobody to write it to: an error, and nothing is sent
    // (a success would read as an update that never happened).
    for (const bool host : {false, true}) {
        Flashing w;
        int calls = 0;
        auto r = w.f.driver->otp_update(w.f.job, {}, 12, {0}, [&](int) { ++calls; }, {}, host);
        ASSERT_FALSE(r) << host;
        EXPECT_EQ(r.error().kind, ErrorKind::invalid_argument);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(w.f.radio->written.empty());
    }
    {
        Flashing w;
        auto r = w.f.driver->otp_update(w.f.job, std::vector<std::uint8_t>(1024, 1), 12, {});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::invalid_argument);
        EXPECT_TRUE(w.f.radio->written.empty());
        // The receiver needs no alive tracker.
        EXPECT_TRUE(w.f.driver->otp_update(w.f.job, std::vector<std::uint8_t>(1024, 1), 12, {}, {}, {}, true).value().success);
    }
    {
        Flashing w;
        // One byte over 255 segments would need a 256th, and the confirmation carries the segment
        // count in a single byte. Exactly 255 * 1024 bytes is still accepted below.
        auto r = w.f.driver->otp_update(w.f.job, std::vector<std::uint8_t>(255 * 1024 + 1, 1), 12, {0});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::limit_exceeded);
        EXPECT_TRUE(w.f.radio->written.empty()) << "refused before anything is sent";
        EXPECT_TRUE(w.f.driver->otp_update(w.f.job, std::vector<std::uint8_t>(255 * 1024, 1), 12, {0}));
    }
}

// The Cancel is the flag the update's check reads after each segment and its
// progress report: a segment in progress runs to its end, the final
// confirmation is never cut, and a Cancel found after the last segment
// sends no confirmation.
TEST(FirmwareUpdate, TheCancelIsTakenOnlyAtTheCheckAfterEachSegment) {
    enum class ClickedIn { first_segment, last_segment, confirmation };
    struct Case {
        const char* name;
        ClickedIn when;
        std::vector<std::string> calls;  // the progress reports and the checks' answers, in order
        std::vector<int> written;        // the segments written whole (their check-and-write sent)
        bool confirmed;
    };
    const std::vector<Case> cases{
        {"in the first segment", ClickedIn::first_segment, {"33", "cancel"}, {0}, false},
        {"in the last segment", ClickedIn::last_segment, {"33", "go on", "66", "go on", "100", "cancel"}, {0, 1, 2}, false},
        {"in the final confirmation", ClickedIn::confirmation, {"33", "go on", "66", "go on", "100", "go on"}, {0, 1, 2},
         true},
    };
    for (const bool host : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (host ? "receiver, " : "trackers, ") << c.name);
            Flashing w;
            bool clicked = false;
            // Keeps the handler that Flashing installed, so its counters go on working when the
            // new handler calls it first.
            const auto count = w.f.radio->on_delivered;
            w.f.radio->on_delivered = [&](const Packet& p) {
                count(p);
                // p[0]: the message kind (0x04 a chunk, 0x25 the confirmation); p[26]: a chunk's segment.
                if (c.when == ClickedIn::first_segment && p[0] == 0x04 && p[26] == 0) clicked = true;
                if (c.when == ClickedIn::last_segment && p[0] == 0x04 && p[26] == 2) clicked = true;
                // By the time the confirmation is sent the last check has already answered "go
                // on", so this click is never read and the update still succeeds.
                if (c.when == ClickedIn::confirmation && p[0] == 0x25) clicked = true;
            };
            std::vector<std::string> calls;
            auto r = w.f.driver->otp_update(
                w.f.job, std::vector<std::uint8_t>(2500, 0x5A), 12, {0, 1},
                [&](int p) { calls.push_back(std::to_string(p)); },
                [&] {
                    calls.push_back(clicked ? "cancel" : "go on");
                    return clicked;
                },
                host);
            ASSERT_TRUE(r);
            EXPECT_TRUE(clicked);
            EXPECT_EQ(calls, c.calls);
            EXPECT_EQ(w.starts, c.written) << "a segment begun after the Cancel";
            EXPECT_EQ(w.checks.size(), c.written.size()) << "a segment cut short by the Cancel";
            EXPECT_EQ(w.confirms, c.confirmed ? 1 : 0);
            // A cancelled update is a value with success false and no failed nodes; the empty list
            // is what sets it apart from a tracker's failure.
            EXPECT_EQ(r->success, c.confirmed);
            EXPECT_TRUE(r->failed_nodes.empty()) << "a cancelled update names nobody";
            EXPECT_FALSE(w.f.job.stop_requested()) << "the Cancel is no stop of the job";
        }
    }
}

TEST(FirmwareUpdate, TrackerThatRejectsASegmentIsReported) {
    Flashing w;
    // Node 1 never acknowledges a check-and-write: its segment check failed.
    w.f.radio->acks = [](const Packet& p, int node) { return !(p[0] == 0x15 && node == 1); };
    const double t0 = w.f.radio->now;
    auto r = w.f.driver->otp_update(w.f.job, std::vector<std::uint8_t>(1024, 3), 12, {0, 1});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->failed_nodes, std::vector<int>{1});
    // Node 0 acknowledges every time, but one missing acknowledgement repeats the segment from its
    // start command.
    EXPECT_EQ(w.starts.size(), 5u) << "five attempts at the segment";
    // A segment that fails for good ends the update before the confirmation.
    EXPECT_EQ(w.confirms, 0);
    EXPECT_GE(w.f.radio->now - t0, 5 * 2.5);
}

TEST(FirmwareUpdate, ReceiverPath) {
    Flashing w;
    // 1025 bytes spill one byte into a second segment. Nodes 4 and 5 are passed but not addressed:
    // with the last argument true, each packet goes to node 200.
    auto r = w.f.driver->otp_update(w.f.job, std::vector<std::uint8_t>(1025, 9), 7, {4, 5}, {}, {}, true);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success);
    for (const auto& p : w.f.radio->written) {
        EXPECT_EQ(p[3], 200);
        EXPECT_FALSE(p[5] & 0x80) << "no acknowledgement asked of the receiver";
    }
    EXPECT_EQ(w.confirm_count, 2);

    Flashing dead;
    // The receiver gives no reply to any frame, so the update fails and names the receiver itself,
    // 200, as the failed node.
    dead.f.radio->on_write = [](const Packet&, int) { return FakeRadio::Reply{.send = false}; };
    auto failed = dead.f.driver->otp_update(dead.f.job, std::vector<std::uint8_t>(10, 9), 7, {}, {}, {}, true);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(failed->failed_nodes, std::vector<int>{200});
}

}  // namespace
}  // namespace tarvix::test
