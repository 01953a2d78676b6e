/*
 * Passes radio calls on to the engine worker the link owns and reshapes the answers for users of
 * RadioLink. Message ids are narrowed to 16 bits, a missing node list becomes an empty one, and a
 * node's record is reduced to its merge status and calibration. A worker query that fails returns
 * early through TARVIX_TRY, while write, clear_ack and the websocket calls report success whatever
 * the worker did.
 */
#include "core/drive/zelvo_radio_link.h"

#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

ZelvoRadioLink::ZelvoRadioLink(std::unique_ptr<ZelvoWorker> worker) : worker_(std::move(worker)) {}
// Defaulted here and not in the header, which only forward-declares ZelvoWorker: unique_ptr needs
// the complete type to delete it.
ZelvoRadioLink::~ZelvoRadioLink() = default;

int ZelvoRadioLink::open() { return worker_->open(); }

Result<void> ZelvoRadioLink::write(ByteView frame) {
    (void)worker_->write(frame);  // the engine's answer is not examined
    return ok();
}

Result<std::optional<msg::MsgUSBDataReply>> ZelvoRadioLink::get_usb_msg() { return worker_->get_usb_msg(); }

Result<void> ZelvoRadioLink::clear_ack() {
    worker_->clear_ack();
    return ok();
}

Result<std::vector<std::uint16_t>> ZelvoRadioLink::get_suc_ack_list() {
    TARVIX_TRY(const auto ids, worker_->get_suc_ack_list());
    std::vector<std::uint16_t> out;
    out.reserve(ids.size());
    // Ids wider than 16 bits can match no message of ours.
    for (auto id : ids)
        if (id <= 0xFFFF) out.push_back(static_cast<std::uint16_t>(id));
    return out;
}

Result<std::map<std::uint16_t, std::set<int>>> ZelvoRadioLink::get_broadcast_ack_list() {
    TARVIX_TRY(const auto acks, worker_->get_broadcast_ack_list());
    std::map<std::uint16_t, std::set<int>> out;
    // A wide id is dropped, not cut: 65537 cast to 16 bits would become 1 and credit its nodes to
    // message 1.
    for (const auto& [id, nodes] : acks)
        if (id <= 0xFFFF) out[static_cast<std::uint16_t>(id)] = nodes;
    return out;
}

// Callers cannot tell a worker without a list from one whose list is empty.
Result<std::vector<int>> ZelvoRadioLink::get_alive_nodes() {
    TARVIX_TRY(const auto alive, worker_->get_alive_nodes());
    return alive.value_or(std::vector<int>{});
}

Result<std::optional<RadioNodeState>> ZelvoRadioLink::get_state(int node_id) {
    TARVIX_TRY(const auto state, worker_->get_state(node_id));
    // No record gives an empty optional; a record without calibration still gives a value, with
    // only its merge status set.
    if (!state) return std::optional<RadioNodeState>{};
    RadioNodeState out;
    out.merge_status = state->state.MergeStatus();
    // The worker fills an all-zero record when the table has no calibration
    // struct; handing that on would have it sent over the tracker's own.
    if (state->state.CalibrationData()) {
        const auto& c = state->calibration;
        out.calibration = RadioNodeState::Calibration{{c.mag_offset[0], c.mag_offset[1], c.mag_offset[2]},
                                                      static_cast<float>(c.mag_scale)};
    }
    return std::optional<RadioNodeState>(out);
}

Result<void> ZelvoRadioLink::open_websocket_server(int port) {
    (void)worker_->open_websocket_server(port);
    return ok();
}

Result<void> ZelvoRadioLink::close_websocket_server() {
    (void)worker_->close_websocket_server();
    return ok();
}

void ZelvoRadioLink::regist_rotation_update(std::function<void(ByteView)> func) {
    worker_->regist_rotation_update(std::move(func));
}

}  // namespace tarvix
