// The frame link of ReadUtil: one frame with its receiver reply, ids, lock.
#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <thread>

#include "core/common/console_spy_test_util.h"
#include "core/drive/fake_radio_test_util.h"
#include "core/drive/pri_driver.h"
#include "support/wait_limit.h"

namespace tarvix::test {
namespace {

MsgPtr shutdown_with_id(int id) { return share(MsgSyncShutDown(FULL_BODY_HOST_NODEID, id)); }

class FrameTest : public ::testing::Test {
protected:
    FakeDriver f;
    FakeRadio& radio = *f.radio;
    ReadUtil& d = *f.driver;

    // Sends id `id`; `script` queues the replies the receiver gives right after the write.
    int send(int id, std::function<void()> script = {}) {
        if (script) {
            radio.on_write = [script](const Packet&, int) {
                script();
                return FakeRadio::Reply{.send = false};
            };
        }
        auto r = d.send_one_frame(f.job, *shutdown_with_id(id));
        EXPECT_TRUE(r) << r.error().describe();
        return r ? *r : -1;
    }
};

TEST_F(FrameTest, ReplyStatuses) {
    const double t0 = radio.now;
    radio.on_write = [](const Packet&, int) { return FakeRadio::Reply{.delay = 0.01}; };
    EXPECT_EQ(send(9), 0);
    // The reply came at 0.01 s, but is read at a poll and followed by one more sleep.
    EXPECT_GE(radio.now - t0, 0.015 + 0.015 - 1e-9);
    EXPECT_LT(radio.now - t0, 0.05);
    EXPECT_EQ(radio.written.size(), 1u);

    radio.on_write = [](const Packet&, int) { return FakeRadio::Reply{.tx_busy = 1}; };
    EXPECT_EQ(send(10), 2);
    // A message with the acknowledgement bit matches the reply of its 15-bit id.
    radio.on_write = [](const Packet&, int) { return FakeRadio::Reply{.ack_msg_id = 5}; };
    EXPECT_EQ(send(0x8005), 0);
}

TEST_F(FrameTest, NoReplyTimesOutAndFreesTheLock) {
    radio.on_write = [](const Packet&, int) { return FakeRadio::Reply{.send = false}; };
    const double t0 = radio.now;
    EXPECT_EQ(send(3), 1);
    EXPECT_GT(radio.now - t0, 0.25);
    EXPECT_LT(radio.now - t0, 0.25 + 0.03);
    EXPECT_TRUE(f.printed("reply timeout:0.2"));
    radio.on_write = nullptr;
    EXPECT_EQ(send(4), 0) << "the lock is free again";
}

TEST_F(FrameTest, LateButCorrectReplyStillCounts) {
    radio.on_write = [](const Packet&, int) { return FakeRadio::Reply{.delay = 0.252}; };
    EXPECT_EQ(send(3), 0);
}

TEST_F(FrameTest, StaleRepliesAreDrainedBeforeTheWrite) {
    radio.queue_reply(7);
    radio.queue_reply(8);
    EXPECT_EQ(send(9, [&] { radio.queue_reply(9, 0, 0.002); }), 0);
    EXPECT_TRUE(f.lines.empty());
}

TEST_F(FrameTest, MismatchHandling) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> replies;  // (id, delay after the write)
        int busy;
        int status;
        bool long_pause;  // the 0.2 s wait after a second previous-id reply
    };
    const std::vector<Case> cases{
        {"previous id then the right one", {{8, 0.001}, {9, 0.03}}, 0, 0, false},
        {"previous id then the right one, busy", {{8, 0.001}, {9, 0.03}}, 1, 2, false},
        {"previous id twice then the right one", {{8, 0.001}, {8, 0.02}, {9, 0.15}}, 0, 0, true},
        {"unrelated id and nothing else", {{77, 0.001}}, 0, 10, false},
        {"two unrelated ids", {{77, 0.001}, {78, 0.02}}, 0, 3, false},
        // A later reply replaces the one in hand only when it echoes the id or the one in hand does not.
        {"match with another reply queued behind", {{9, 0.001}, {40, 0.002}}, 0, 0, false},
        {"match with another reply queued behind, busy", {{9, 0.001}, {40, 0.002}}, 1, 2, false},
        {"previous id, the right one, another behind it", {{8, 0.001}, {9, 0.03}, {40, 0.031}}, 0, 0, false},
        {"unrelated id, then the right one in the last read", {{77, 0.001}, {78, 0.02}, {9, 0.06}}, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDriver fd;
        FakeRadio& r = *fd.radio;
        r.on_write = [&](const Packet&, int) {
            for (auto [id, delay] : c.replies) r.queue_reply(id, id == 9 ? c.busy : 0, delay);
            return FakeRadio::Reply{.send = false};
        };
        const double t0 = r.now;
        auto st = fd.driver->send_one_frame(fd.job, *shutdown_with_id(9));
        ASSERT_TRUE(st);
        EXPECT_EQ(*st, c.status);
        EXPECT_EQ(r.now - t0 > 0.2, c.long_pause);
        if (c.replies.front().first != 9) {
            EXPECT_TRUE(fd.printed("usb reply got un-supposed msg,9  "));
        }
        if (c.status == 3) {
            EXPECT_TRUE(fd.printed("send frame error!:(9,)"));
        }
    }
}

TEST_F(FrameTest, BrokenReplyOrEncodeGivesStatusTen) {
    ConsoleSpy console;
    EXPECT_EQ(send(9, [&] { radio.queue_raw(std::vector<std::uint8_t>(31, 0x0F)); }), 10);
    EXPECT_TRUE(console.lines().isEmpty()) << "a routine radio fault is no error on the console";
    radio.on_write = nullptr;
    EXPECT_EQ(send(10), 0) << "the driver stays usable";
    MsgSyncBase bare(11);
    auto st = d.send_one_frame(f.job, bare);
    ASSERT_TRUE(st);
    EXPECT_EQ(*st, 10);
}

TEST(MessageIds, CounterWrapsAfter32768) {
    FakeDriver f;
    for (int i = 1; i < 32768; ++i) ASSERT_EQ(f.driver->gen_msg_id(), i);
    EXPECT_EQ(f.driver->gen_msg_id(), 0);
    EXPECT_EQ(f.driver->gen_msg_id(true), 0x8001);
    // Ids handed out from two threads are all distinct.
    std::vector<int> a, b;
    std::thread t([&] {
        for (int i = 0; i < 5000; ++i) a.push_back(f.driver->gen_msg_id());
    });
    for (int i = 0; i < 5000; ++i) b.push_back(f.driver->gen_msg_id());
    t.join();
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 10000u);
}

TEST(FrameLock, SecondSenderFailsWhenTheFirstHoldsTheLockTooLong) {
    FakeDriver f;
    std::atomic<bool> first_is_writing{false};
    std::atomic<bool> second_gave_up{false};
    f.radio->on_write = [&](const Packet&, int index) {
        if (index == 0) {
            first_is_writing = true;
            // The first holds the lock until the second has given up waiting
            // for it, however late the second thread gets to run.
            const auto end = std::chrono::steady_clock::now() + tarvix::testing::wait_limit(std::chrono::seconds(5));
            while (!second_gave_up && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(1)));
        }
        return FakeRadio::Reply{};
    };
    std::thread first([&] { (void)f.driver->send_one_frame(f.job, *shutdown_with_id(1)); });
    // The second sender starts only once the first holds the lock.
    while (!first_is_writing) std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(1)));
    auto second = f.driver->send_one_frame(f.job, *shutdown_with_id(2));
    second_gave_up = true;
    first.join();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message, "got lock failed!!!");
    EXPECT_TRUE(f.printed("get lock failed!"));
    EXPECT_EQ(f.radio->written.size(), 1u);
}

TEST(SerialStart, FailedOpenIsPrintedAndReturned) {
    FakeDriver f;
    f.radio->open_code = -2;
    EXPECT_EQ(*f.driver->read_serial_start(), -2);
    EXPECT_TRUE(f.printed("open port failed"));
    f.radio->open_code = 0;
    f.lines.clear();
    EXPECT_EQ(*f.driver->read_serial_start(), 0);
    EXPECT_TRUE(f.lines.empty());
    EXPECT_EQ(ReadUtil::send_faile_msg().at(3), "device error! id not match");
}

}  // namespace
}  // namespace tarvix::test
