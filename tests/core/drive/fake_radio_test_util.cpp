/*
 * Plays the receiver on a clock that tests move by hand. A written frame is unpacked and recorded,
 * then the hooks decide whether a reply is queued and which trackers acknowledge. The driver later
 * collects replies once they are due and reads the acknowledgement stores. One recursive lock
 * covers these steps, because write() reaches queue_raw() while already holding it.
 */
#include "core/drive/fake_radio_test_util.h"

#include <algorithm>

namespace tarvix::test {

// Sleeping returns at once after moving `now` on. The functions keep `this`, so the clock must not
// outlive the radio.
DriverClock FakeRadio::clock() {
    return DriverClock{[this] { return now; }, [this] { return now; }, [this](double s) { advance(s); }};
}

void FakeRadio::advance(double seconds) {
    std::lock_guard g(lock_);
    if (seconds > 0) now += seconds;
}

void FakeRadio::queue_raw(std::vector<std::uint8_t> bytes, double delay) {
    std::lock_guard g(lock_);
    replies_.push_back(Item{now + delay, std::move(bytes)});
    // get_usb_msg() looks only at the front, so the earliest due must be there; a stable sort
    // keeps replies due together in queueing order.
    std::stable_sort(replies_.begin(), replies_.end(), [](const Item& a, const Item& b) { return a.due < b.due; });
}

void FakeRadio::queue_reply(int ack_msg_id, int tx_busy, double delay) {
    MsgUSBDataReply r;
    r.pkg_type = TX_USB_REPLY;
    r.ack_msg_id = ack_msg_id;
    r.tx_busy = tx_busy;
    const Packet p = r.encode();
    queue_raw(std::vector<std::uint8_t>(p.begin(), p.end()), delay);
}

Result<void> FakeRadio::write(ByteView frame) {
    std::lock_guard g(lock_);
    // A refused frame leaves no trace in `written` and calls no hook.
    if (write_fails) return fail(ErrorKind::io, "the serial port is gone");
    auto packet = frame_message(frame);
    if (!packet) return packet.error();
    const int index = static_cast<int>(written.size());
    written.push_back(*packet);
    // The id is little-endian, and its top bit asks for an acknowledgement: bytes 05 80 give
    // 0x8005, which the default reply echoes as 5.
    const int msg_id = (*packet)[4] | ((*packet)[5] << 8);
    Reply reply = on_write ? on_write(*packet, index) : Reply{};
    if (reply.send) queue_reply(reply.ack_msg_id >= 0 ? reply.ack_msg_id : (msg_id & 0x7FFF), reply.tx_busy, reply.delay);
    // An undelivered message is still recorded and may still get its reply, but no tracker
    // acknowledges it.
    if (!reply.deliver) return ok();
    const int target = (*packet)[3];
    if (msg_id & 0x8000) {
        std::set<int> acked;
        for (int node : alive)
            if ((target == kBroadcastNode || target == node) && (!acks || acks(*packet, node))) acked.insert(node);
        if (target == kBroadcastNode) {
            // The entry is made even when no tracker acknowledged, and a resend under the same id
            // adds to it.
            broadcast_acks_[static_cast<std::uint16_t>(msg_id)].insert(acked.begin(), acked.end());
        } else if (!acked.empty()) {
            suc_acks_.push_back(static_cast<std::uint16_t>(msg_id));
        }
    }
    if (on_delivered) on_delivered(*packet);
    return ok();
}

Result<std::optional<MsgUSBDataReply>> FakeRadio::get_usb_msg() {
    std::lock_guard g(lock_);
    if (replies_.empty() || replies_.front().due > now) return std::optional<MsgUSBDataReply>{};
    // Taken off the queue before decoding, so an invalid item gives one error and does not block
    // those behind it.
    Item item = std::move(replies_.front());
    replies_.pop_front();
    MsgUSBDataReply r;
    TARVIX_TRY_VOID(r.decode(item.bytes));
    return std::optional<MsgUSBDataReply>(r);
}

Result<void> FakeRadio::clear_ack() {
    std::lock_guard g(lock_);
    ++clear_ack_calls;
    suc_acks_.clear();
    broadcast_acks_.clear();
    return ok();
}

Result<std::vector<std::uint16_t>> FakeRadio::get_suc_ack_list() {
    std::lock_guard g(lock_);
    return suc_acks_;
}

Result<std::map<std::uint16_t, std::set<int>>> FakeRadio::get_broadcast_ack_list() {
    std::lock_guard g(lock_);
    return broadcast_acks_;
}

Result<std::vector<int>> FakeRadio::get_alive_nodes() {
    std::lock_guard g(lock_);
    return alive;
}

Result<std::optional<RadioNodeState>> FakeRadio::get_state(int node_id) {
    std::lock_guard g(lock_);
    const auto it = states.find(node_id);
    if (it == states.end()) return std::optional<RadioNodeState>{};
    return std::optional<RadioNodeState>(it->second);
}

// Selects by byte 3 alone, the byte write() takes as the target.
std::vector<Packet> FakeRadio::written_to(int target) const {
    std::vector<Packet> out;
    std::copy_if(written.begin(), written.end(), std::back_inserter(out), [&](const Packet& p) { return p[3] == target; });
    return out;
}

FakeDriver::FakeDriver() {
    driver = std::make_unique<ReadUtil>(radio, radio->clock());
    // The sink keeps `this`, so a FakeDriver must stay where it was built.
    driver->set_diagnostic_sink([this](const std::string& line) { lines.push_back(line); });
}

bool FakeDriver::printed(const std::string& prefix) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

}  // namespace tarvix::test
