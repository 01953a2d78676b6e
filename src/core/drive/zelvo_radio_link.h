// The radio face of the engine worker: RadioLink over ZelvoWorker, the link
// the program's ReadUtil uses (tests use fakes or the simulated engine).
#pragma once

#include <memory>

#include "core/drive/radio_link.h"

namespace tarvix {

class ZelvoWorker;

class ZelvoRadioLink final : public RadioLink {
public:
    explicit ZelvoRadioLink(std::unique_ptr<ZelvoWorker> worker);
    ~ZelvoRadioLink() override;

    ZelvoWorker& worker() { return *worker_; }

    int open() override;
    Result<void> write(ByteView frame) override;
    Result<std::optional<msg::MsgUSBDataReply>> get_usb_msg() override;
    Result<void> clear_ack() override;
    Result<std::vector<std::uint16_t>> get_suc_ack_list() override;
    Result<std::map<std::uint16_t, std::set<int>>> get_broadcast_ack_list() override;
    Result<std::vector<int>> get_alive_nodes() override;
    Result<std::optional<RadioNodeState>> get_state(int node_id) override;
    Result<void> open_websocket_server(int port) override;
    Result<void> close_websocket_server() override;
    void regist_rotation_update(std::function<void(ByteView)> func) override;

private:
    std::unique_ptr<ZelvoWorker> worker_;
};

}  // namespace tarvix
