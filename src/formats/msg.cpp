#include "formats/msg.h"

namespace tarvix::msg {

Result<Packet> MsgSyncBase::encode() const {
    return fail(ErrorKind::unsupported, "encode is not implemented for message {}", msg_id);
}

Packet packet_header(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id) {
    Packet p{};
    p[0] = static_cast<std::uint8_t>(pkg_type | (cmd << 4));
    p[2] = static_cast<std::uint8_t>(node_id);
    p[3] = static_cast<std::uint8_t>(target_node_id);
    p[4] = static_cast<std::uint8_t>(msg_id & 0xFF);
    p[5] = static_cast<std::uint8_t>((msg_id >> 8) & 0xFF);
    return p;
}

Result<void> check_uplink(std::span<const std::uint8_t> raw_data, int expected_type, int& pkg_type,
                          std::string_view reader) {
    if (raw_data.size() != kPacketSize)
        return fail(ErrorKind::malformed, "{}: packet of {} bytes, expected {}", reader, raw_data.size(), kPacketSize);
    pkg_type = raw_data[0] & 15;
    if (pkg_type != expected_type)
        return fail(ErrorKind::malformed, "{}: packet type {}, expected {}", reader, pkg_type, expected_type);
    return ok();
}

Result<void> MsgUSBDataReply::decode(std::span<const std::uint8_t> raw_data) {
    TARVIX_TRY_VOID(check_uplink(raw_data, TX_USB_REPLY, pkg_type, "MsgUSBDataReply"));
    reserve_b0 = (raw_data[0] >> 4) & 1;
    cmd = (raw_data[0] >> 5) & 3;
    node_id = raw_data[1];
    ack_msg_id = raw_data[2] | (raw_data[3] << 8);
    ack_type = raw_data[4];
    flash_error = raw_data[5];
    tx_busy = raw_data[6];
    return ok();
}

Result<void> MsgHardwareInfo::decode(std::span<const std::uint8_t> raw_data) {
    TARVIX_TRY_VOID(check_uplink(raw_data, TX_HARDWARE_INFO, pkg_type, "MsgHardwareInfo"));
    cmd = (raw_data[0] >> 4) & 15;
    node_id = raw_data[2];
    access_code = static_cast<std::uint32_t>(raw_data[3]) | static_cast<std::uint32_t>(raw_data[4]) << 8 |
                  static_cast<std::uint32_t>(raw_data[5]) << 16 | static_cast<std::uint32_t>(raw_data[6]) << 24;
    for (std::size_t k = 0; k < 4; ++k) freq[k] = raw_data[7 + k];
    return ok();
}

}  // namespace tarvix::msg
