// A scripted receiver and tracker set behind the RadioLink interface, on a
// stepped clock: sleeping advances the fake time and delivers what is due.
//
// By default every frame gets a matching, not-busy reply after `reply_delay`
// and every message with the acknowledgement bit is acknowledged by each
// addressed alive tracker. Tests change that with the hooks.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "core/drive/pri_driver.h"
#include "core/drive/radio_link.h"

namespace tarvix::test {

using namespace tarvix::msg;

class FakeRadio : public RadioLink {
public:
    // What the receiver does with one written packet.
    struct Reply {
        bool send = true;
        double delay = 0.004;
        int ack_msg_id = -1;  // -1: echo the message's id
        int tx_busy = 0;
        bool deliver = true;  // the message reaches the trackers
    };

    double now = 1000.0;
    std::vector<int> alive{0, 1, 2};
    std::map<int, RadioNodeState> states;
    int open_code = 0;
    bool write_fails = false;  // the link refuses every frame (a receiver pulled mid-write)

    // Per written packet: how the receiver answers. Default: one prompt reply.
    std::function<Reply(const Packet&, int write_index)> on_write;
    // Whether node `node` acknowledges a delivered message (ack bit set). Default: yes.
    std::function<bool(const Packet&, int node)> acks;
    // Called for every delivered packet (after acknowledgement bookkeeping).
    std::function<void(const Packet&)> on_delivered;

    std::vector<Packet> written;  // every packet in write order
    int clear_ack_calls = 0;

    DriverClock clock();
    // Queues a raw reply item (also invalid ones) due at now + delay.
    void queue_raw(std::vector<std::uint8_t> bytes, double delay = 0.0);
    void queue_reply(int ack_msg_id, int tx_busy = 0, double delay = 0.0);
    void advance(double seconds);

    int open() override { return open_code; }
    Result<void> write(ByteView frame) override;
    Result<std::optional<MsgUSBDataReply>> get_usb_msg() override;
    Result<void> clear_ack() override;
    Result<std::vector<std::uint16_t>> get_suc_ack_list() override;
    Result<std::map<std::uint16_t, std::set<int>>> get_broadcast_ack_list() override;
    Result<std::vector<int>> get_alive_nodes() override;
    Result<std::optional<RadioNodeState>> get_state(int node_id) override;
    Result<void> open_websocket_server(int) override { return ok(); }
    Result<void> close_websocket_server() override { return ok(); }
    void regist_rotation_update(std::function<void(ByteView)>) override {}

    // Packets written with this target and first byte, in order.
    std::vector<Packet> written_to(int target) const;

private:
    struct Item {
        double due;
        std::vector<std::uint8_t> bytes;
    };
    std::recursive_mutex lock_;
    std::deque<Item> replies_;
    std::vector<std::uint16_t> suc_acks_;
    std::map<std::uint16_t, std::set<int>> broadcast_acks_;
};

// A driver on the fake's clock, with its diagnostic lines captured.
struct FakeDriver {
    std::shared_ptr<FakeRadio> radio = std::make_shared<FakeRadio>();
    std::unique_ptr<ReadUtil> driver;
    // The job the test's operations serve.
    JobStop job;
    std::vector<std::string> lines;
    FakeDriver();
    bool printed(const std::string& prefix) const;
};

}  // namespace tarvix::test
