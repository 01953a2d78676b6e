// Every radio reader and the receiver frame over any bytes.
#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/msg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tarvix::ByteView raw(data, size);
    static const std::array<std::uint16_t, 8> key{1, 2, 3, 4, 5, 6, 7, 8};
    tarvix::msg::MsgUSBDataReply reply;
    if (reply.decode(raw) && reply.encode()[0] != (data[0] & 0x7F)) __builtin_trap();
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
