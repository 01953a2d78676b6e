// Radio messages between the PC, the USB receiver and the trackers: the
// 32-byte packet layout, every protocol constant, the base of the downlink
// messages and the readers of the receiver's reply and hardware-info packets.
//
// Downlink packet: byte 0 = pkg_type | cmd << 4, byte 1 = 0, byte 2 the
// sender's node id (the PC writes FULL_BODY_HOST_NODEID), byte 3 the target
// (a tracker, 255 for all, 200 the receiver), bytes 4-5 the message id
// (little-endian; bit 15 asks for an acknowledgement), bytes 6-31 payload.
// Uplink packets are read by reader classes whose decode accepts exactly 32
// bytes of their packet type and fails otherwise (the reader keeps what it
// had stored when it failed).
//
// Plain values; no state, no threads.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string_view>

#include "formats/result.h"

namespace tarvix::msg {

inline constexpr std::size_t kPacketSize = 32;
using Packet = std::array<std::uint8_t, kPacketSize>;

// Downlink packet types.
inline constexpr int RX_SYNC = 0;
inline constexpr int RX_SYNC_CALIBRATE = 1;
inline constexpr int RX_SYNC_CALIBRATE_MAG = 2;
inline constexpr int RX_SYNC_CHANGE_FREQ_ADDR_NODE_ID = 3;
inline constexpr int RX_SYNC_FLASH_DATA = 4;
inline constexpr int RX_SYNC_FLASH_CMD = 5;
inline constexpr int RX_SYNC_SHUTDOWN = 7;

// Uplink packet types.
inline constexpr int TX_NORM = 8;
inline constexpr int TX_EXTRA = 9;
inline constexpr int TX_EXTRA1 = 10;
inline constexpr int TX_HARDWARE_INFO = 13;
inline constexpr int TX_USB_REPLY = 15;

// Firmware commands (cmd of MsgSyncFlashCMD).
inline constexpr int CMD_SYNC_FLASH_512_CHECK_AND_WRITE = 1;
inline constexpr int CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM = 2;
inline constexpr int CMD_SYNC_FLASH_START_NEW_SEG = 3;

// Sensor-fusion modes.
inline constexpr int MERGE_MODE_9_AHRS = 0;  // gyroscope, accelerometer and magnetometer
inline constexpr int MERGE_MODE_6_AHRS = 1;  // gyroscope and accelerometer
inline constexpr int MERGE_MODE_3_AHRS = 2;  // gyroscope only

// The PC as sender and, as target, the receiver.
inline constexpr int FULL_BODY_HOST_NODEID = 200;

// Scale constants of the tracker's fixed-point values.
inline constexpr double GRAVITY = 9.8015;
inline constexpr double fix_param_d2r = 0.017453292519944444;
inline constexpr double fix_param_acc_scale = GRAVITY * 8 / 32767.5;
inline constexpr double fix_param_acc_scale_d = 0.00024414435034714275;
inline constexpr double fix_param_mag_scale = 0.0015;
inline constexpr double fix_param_gyro_scale_d = 0.061036087586785685;
inline constexpr double fix_param_gyro_scale = fix_param_d2r * fix_param_gyro_scale_d;
inline constexpr double fix_param_vel_scale_d = GRAVITY / 10000;

// Channel key ("0_37_67_0") to colour name, and colour name to LED levels.
struct ChannelColour {
    std::string_view key;
    std::string_view colour;
};
inline constexpr std::array<ChannelColour, 4> rgb_table{{
    {"0_37_67_0", "yellow"}, {"3_40_70_3", "blue"}, {"6_43_73_6", "purple"}, {"9_46_75_9", "cyan"}}};
struct ColourLevels {
    std::string_view colour;
    std::array<std::uint8_t, 3> rgb;
};
inline constexpr std::array<ColourLevels, 5> color_to_rgb{{{"green", {0, 40, 0}},
                                                           {"yellow", {40, 30, 0}},
                                                           {"blue", {0, 0, 40}},
                                                           {"purple", {37, 10, 40}},
                                                           {"cyan", {0, 30, 35}}}};

// Sub-commands of RX_SYNC_CALIBRATE.
struct MsgSyncDataCmd {
    static constexpr int ACC_OFFSET = 1;
    static constexpr int GYRO_OFFSET = 2;
    static constexpr int MAGNET_OFFSET = 3;
    static constexpr int RGB = 4;
    static constexpr int MERGE_MODE = 5;
    static constexpr int ACC_SCALE = 6;
    static constexpr int GYRO_SCALE = 7;
    static constexpr int MAG_SCALE = 8;
    // Sub-commands whose payload is three floats (MsgSyncData).
    static std::set<int> get_float_3_cmds() { return {ACC_OFFSET, GYRO_OFFSET, MAGNET_OFFSET}; }
    // Sub-commands whose payload is a pair of scale matrices (MsgSyncDataTrans).
    static std::set<int> get_trans_cmds() { return {ACC_SCALE, GYRO_SCALE, MAG_SCALE}; }
};

// Base of every downlink message.
class MsgSyncBase {
public:
    explicit MsgSyncBase(int msg_id) : msg_id(msg_id) {}
    virtual ~MsgSyncBase() = default;
    // The 32 packet bytes; the base itself has no packet and fails.
    virtual Result<Packet> encode() const;
    int msg_id;

protected:
    MsgSyncBase(const MsgSyncBase&) = default;
    MsgSyncBase& operator=(const MsgSyncBase&) = default;
};

// Writes the shared header (bytes 0 to 5) into a zeroed packet.
Packet packet_header(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id);

// The receiver's reply to a downlink message.
class MsgUSBDataReply {
public:
    Result<void> decode(std::span<const std::uint8_t> raw_data);

    int pkg_type = 0;
    int reserve_b0 = 0;
    int cmd = 0;
    int node_id = 0;
    int ack_msg_id = 0;  // the acknowledged message's id, bit 15 cleared
    int ack_type = 0;
    int flash_error = 0;
    int tx_busy = 0;  // 0: not busy
};

// A hardware-information packet.
class MsgHardwareInfo {
public:
    Result<void> decode(std::span<const std::uint8_t> raw_data);

    int pkg_type = 0;
    int cmd = 0;
    int node_id = 0;
    std::uint32_t access_code = 0;
    std::array<std::uint8_t, 4> freq{};
};

// Checks length and packet type as every reader does; stores pkg_type first.
Result<void> check_uplink(std::span<const std::uint8_t> raw_data, int expected_type, int& pkg_type,
                          std::string_view reader);

}  // namespace tarvix::msg
