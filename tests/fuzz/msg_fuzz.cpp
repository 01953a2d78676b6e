// Every radio reader and the receiver frame over any bytes.
#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/msg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tarvix::ByteView raw(data, size);
    static const std::array<std::uint16_t, 8> key{1, 2, 3, 4, 5, 6, 7, 8};
    tarvix::msg::MsgUSBDataReply reply;
    if (reply.decode(raw)) {
        // A reply writes back its first seven bytes (the top bit of byte 0
        // is no field) and zeros after them, and reads back the same fields.
        const auto encoded = reply.encode();
        if (encoded[0] != (data[0] & 0x7F)) __builtin_trap();
        for (std::size_t i = 1; i < encoded.size(); ++i)
            if (encoded[i] != (i < 7 ? data[i] : 0)) __builtin_trap();
        tarvix::msg::MsgUSBDataReply again;
        if (!again.decode(encoded) || again.node_id != reply.node_id || again.ack_msg_id != reply.ack_msg_id ||
            again.ack_type != reply.ack_type || again.flash_error != reply.flash_error || again.tx_busy != reply.tx_busy ||
            again.cmd != reply.cmd || again.reserve_b0 != reply.reserve_b0 || again.pkg_type != reply.pkg_type)
            __builtin_trap();
    }
    (void)tarvix::msg::MsgHardwareInfo{}.decode(raw);
    (void)tarvix::msg::MsgSensorData{}.decode(raw, key);
    (void)tarvix::msg::MsgTxDataExtra{}.decode(raw, std::nullopt);
    (void)tarvix::msg::MsgTxDataExtra1{}.decode(raw);
    (void)tarvix::msg::MsgTxDataExtraV2{}.decode(raw);
    (void)tarvix::msg::MsgTxDataExtraV2_1{}.decode(raw);
    auto packet = tarvix::msg::frame_message(raw);
    if (packet) {
        tarvix::msg::Frame f = tarvix::msg::empty_frame();
        tarvix::msg::put_frame_message(f, *packet);
        for (std::size_t i = 0; i < size; ++i)
            if (f[i] != data[i]) __builtin_trap();
    }
    return 0;
}
