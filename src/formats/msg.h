// Radio messages between the PC, the USB receiver and the trackers (drive.Msg).
//
// Every radio packet is 32 bytes. Downlink messages (PC to receiver or
// trackers) derive from MsgSyncBase and turn into their packet with encode();
// uplink packets are read by reader classes whose decode() checks the length
// (exactly 32 bytes) and the packet type before it stores anything else.
// Multi-byte fields are little-endian, floats are IEEE 32-bit, and every byte a
// message does not name is 0.
//
// The receiver frame wraps one downlink packet for the serial link:
// 0xEA 0xEA, the 32 packet bytes, 0xAF 0xAF.
//
// Messages are plain values: build, encode, drop. Nothing here is shared or
// locked; any thread may use its own objects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/result.h"

namespace tarvix {
using ByteView = std::span<const std::uint8_t>;
}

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

// Firmware commands (the cmd of MsgSyncFlashCMD).
inline constexpr int CMD_SYNC_FLASH_512_CHECK_AND_WRITE = 1;
inline constexpr int CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM = 2;
inline constexpr int CMD_SYNC_FLASH_START_NEW_SEG = 3;

// Sensor-fusion modes.
inline constexpr int MERGE_MODE_9_AHRS = 0;  // gyroscope, accelerometer and magnetometer
inline constexpr int MERGE_MODE_6_AHRS = 1;  // gyroscope and accelerometer
inline constexpr int MERGE_MODE_3_AHRS = 2;  // gyroscope only

// The PC's node id as sender and, as target, the receiver itself. Target 255
// addresses every tracker.
inline constexpr int FULL_BODY_HOST_NODEID = 200;
inline constexpr int kBroadcastNode = 255;

// Sub-commands of packet type RX_SYNC_CALIBRATE. Further commands without a
// name: 9 radio power (MsgSyncRFPower), 10 legacy fusion (MsgSyncAHRSMode).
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

// Raw-to-unit scales of the sensor words.
inline constexpr double GRAVITY = 9.8015;
inline constexpr double fix_param_d2r = 0.017453292519944444;
inline constexpr double fix_param_acc_scale = GRAVITY * 8 / 32767.5;
inline constexpr double fix_param_acc_scale_d = 0.00024414435034714275;
inline constexpr double fix_param_mag_scale = 0.0015;
inline constexpr double fix_param_gyro_scale = fix_param_d2r * 0.061036087586785685;
inline constexpr double fix_param_gyro_scale_d = 0.061036087586785685;
inline constexpr double fix_param_vel_scale_d = GRAVITY / 10000;

// Channel table key ("0_37_67_0") to LED colour name, and colour name to LED levels.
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

// The shared header (bytes 0 to 5) in a zeroed packet.
Packet packet_header(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id);
// Length (exactly 32 bytes) first, then the packet type; a wrong type leaves
// pkg_type stored. Every reader starts with it.
Result<void> check_uplink(ByteView raw_data, int expected_type, int& pkg_type, std::string_view reader);

// ---------------------------------------------------------------- downlink

// Base of every downlink message. Its own encode() fails as not implemented.
class MsgSyncBase {
public:
    explicit MsgSyncBase(int msg_id) : msg_id(msg_id & 0xFFFF) {}
    virtual ~MsgSyncBase() = default;
    MsgSyncBase(const MsgSyncBase&) = default;
    MsgSyncBase& operator=(const MsgSyncBase&) = default;

    // The 32-byte packet; the same bytes on every call.
    virtual Result<Packet> encode() const;

    int pkg_type = RX_SYNC;
    int cmd = 0;
    int node_id = 0;
    int target_node_id = kBroadcastNode;
    int msg_id;  // 16 bits; bit 15 asks for an acknowledgement

protected:
    MsgSyncBase(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id);
    // Bytes 0 to 5: type and command, sender, target, message id.
    Packet header() const;
};

// Downlink messages travel between threads as shared immutable values.
using MsgPtr = std::shared_ptr<const MsgSyncBase>;

// Offsets (three floats), magnetometer scale and rejection level, or the
// sensor-fusion mode.
class MsgSyncData : public MsgSyncBase {
public:
    // Fails when merge_mode is greater than MERGE_MODE_3_AHRS. A missing scale
    // becomes 1.0, a missing rejection value 0.
    static Result<MsgSyncData> create(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id,
                                      std::array<float, 3> float_3, int merge_mode = 0,
                                      std::optional<float> scale = std::nullopt,
                                      std::optional<int> mag_reject_value = std::nullopt);
    Result<Packet> encode() const override;

    std::array<float, 3> float_3{};
    int merge_mode = 0;
    float scale = 1.0f;
    int mag_reject_value = 0;  // written only when 1..40

private:
    MsgSyncData(int pkg_type_, int cmd_, int node_id_, int target_node_id_, int msg_id_)
        : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_) {}
};

// A pair of 3 x 3 scale matrices as twelve 16-bit codes: entries 0, 4, 8, 9,
// 10, 11 are diagonal terms in 0.85..1.25, the others off-diagonal terms in
// -0.2..0.2, one code step being 1/150000. Values beyond a span are clipped.
class MsgSyncDataTrans : public MsgSyncBase {
public:
    MsgSyncDataTrans(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id,
                     const std::array<float, 12>& trans_data);
    // Fails when an entry is not a number.
    Result<Packet> encode() const override;

    static constexpr std::array<int, 6> scale_indexes{0, 4, 8, 9, 10, 11};
    static constexpr std::array<int, 6> cross_scale_indexes{1, 2, 3, 5, 6, 7};

    std::array<float, 12> trans_data{};
};

// One 16-byte firmware chunk with its segment number, its index in the
// segment and its check value.
class MsgSyncFlashData : public MsgSyncBase {
public:
    // Fails unless data holds exactly 16 bytes.
    static Result<MsgSyncFlashData> create(int node_id, int msg_id, ByteView data, int all_offset, int seg_offset,
                                           int target_node_id = kBroadcastNode,
                                           int pkg_type = RX_SYNC_FLASH_DATA);
    // all_offset + seg_offset XOR the four little-endian words of the chunk.
    std::uint32_t get_verify() const;
    Result<Packet> encode() const override;

    std::array<std::uint8_t, 16> data{};
    int all_offset = 0;
    int seg_offset = 0;
    std::uint32_t verify = 0;

private:
    MsgSyncFlashData(int pkg_type_, int cmd_, int node_id_, int target_node_id_, int msg_id_)
        : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_) {}
};

// Start of a segment, check-and-write of the segment just sent, or
// check-and-confirm of the whole image.
class MsgSyncFlashCMD : public MsgSyncBase {
public:
    MsgSyncFlashCMD(int node_id, int msg_id, int cmd, int bin_version,
                    std::optional<std::uint32_t> hash_value = std::nullopt,
                    std::optional<int> seg_offest = std::nullopt, std::optional<int> total_seg_num = std::nullopt,
                    int target_node_id = kBroadcastNode, int pkg_type = RX_SYNC_FLASH_CMD);
    // Fails when a field the command writes holds no value.
    Result<Packet> encode() const override;

    int bin_version = 0;
    std::optional<std::uint32_t> hash_value;
    std::optional<int> seg_offset;
    std::optional<int> seg_num;
};

// Shut-down (byte 11 = 0) or restart (byte 11 = 35).
class MsgSyncShutDown : public MsgSyncBase {
public:
    MsgSyncShutDown(int node_id, int msg_id, bool restart = false, int target_node_id = kBroadcastNode,
                    int pkg_type = RX_SYNC_SHUTDOWN);
    Result<Packet> encode() const override;

    bool restart = false;
};

// Orientation reset with the reference field norms (byte 11 = 36). The
// constructor takes the magnetic norm first; the packet carries acc first.
class MsgSyncOrientation : public MsgSyncBase {
public:
    MsgSyncOrientation(int node_id, int msg_id, float mag_norm, float acc_norm, int target_node_id,
                       int pkg_type = RX_SYNC_SHUTDOWN);
    Result<Packet> encode() const override;

    std::pair<float, float> acc_mag_norm;  // (acc_norm, mag_norm)
};

class MsgSyncRGB : public MsgSyncBase {
public:
    MsgSyncRGB(int node_id, int target_node_id, int msg_id, int rgb_r, int rgb_g, int rgb_b,
               int pkg_type = RX_SYNC_CALIBRATE, int cmd = MsgSyncDataCmd::RGB);
    Result<Packet> encode() const override;

    std::array<std::uint8_t, 3> rgb{};
};

// Node address change of one chip. Nothing in the program sends it; node ids
// change through MsgSyncFreqNodeId.
class SyncChangeNodeAddr : public MsgSyncBase {
public:
    SyncChangeNodeAddr(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id, int ch_node_id,
                       std::vector<std::uint8_t> access_code, std::vector<std::uint8_t> target_chip_id);
    // Fails unless the access code has 5 bytes and the chip id 16.
    Result<Packet> encode() const override;

    int ch_node_id = 0;
    std::vector<std::uint8_t> access_code;
    std::vector<std::uint8_t> target_chip_id;
};

class MsgSyncRFPower : public MsgSyncBase {
public:
    MsgSyncRFPower(int node_id, int target_node_id, int msg_id, int rf_power_value,
                   int pkg_type = RX_SYNC_CALIBRATE, int cmd = 9);
    Result<Packet> encode() const override;

    int rf_power_value = 0;
};

// Legacy fusion switch: the tracker expects 10 for "on", 0 for "off".
class MsgSyncAHRSMode : public MsgSyncBase {
public:
    MsgSyncAHRSMode(int node_id, int target_node_id, int msg_id, int use_legacy,
                    int pkg_type = RX_SYNC_CALIBRATE, int cmd = 10);
    Result<Packet> encode() const override;

    int use_uegacy = 0;
};

// Channel table (cmd 1), node id (cmd 2) or frequency-offset trim (cmd 4) of
// a tracker or of the receiver.
class MsgSyncFreqNodeId : public MsgSyncBase {
public:
    // Fails unless freq has 4 entries in 0..127 with the first equal to the
    // last, unless 68 < freq_offset < 125, and when both target_rssi and
    // target_chip_id are given.
    static Result<MsgSyncFreqNodeId> create(const std::vector<int>& freq, int node_id, int msg_id,
                                            int ch_node_id = 15, int freq_offset = 96, int cmd = 1,
                                            int target_node_id = kBroadcastNode,
                                            std::optional<int> target_rssi = std::nullopt,
                                            std::optional<std::vector<std::uint8_t>> target_chip_id = std::nullopt,
                                            int pkg_type = RX_SYNC_CHANGE_FREQ_ADDR_NODE_ID);
    // Fails when target_rssi + 110 does not fit 1..255 or the chip id is not 16 bytes.
    Result<Packet> encode() const override;

    std::array<std::uint8_t, 4> freq{};
    int ch_node_id = 15;
    int freq_offset = 96;
    std::optional<int> target_rssi;
    std::optional<std::vector<std::uint8_t>> target_chip_id;

private:
    MsgSyncFreqNodeId(int pkg_type_, int cmd_, int node_id_, int target_node_id_, int msg_id_)
        : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_) {}
};

// Wraps a message for shared use by the driver.
template <typename T>
MsgPtr share(T&& msg) {
    return std::make_shared<const std::decay_t<T>>(std::forward<T>(msg));
}

// ---------------------------------------------------------------- receiver frame

inline constexpr std::size_t kFrameSize = 36;
using Frame = std::array<std::uint8_t, kFrameSize>;
inline constexpr std::uint8_t kFrameHead = 0xEA;
inline constexpr std::uint8_t kFrameTail = 0xAF;

// A frame with its markers set and the message bytes 0.
Frame empty_frame();
// Writes the packet into bytes 2 to 33 of the frame; the markers are kept.
void put_frame_message(Frame& frame, const Packet& packet);
// The packet inside a frame; fails unless `bytes` is 36 bytes with both markers.
Result<Packet> frame_message(ByteView bytes);

// ---------------------------------------------------------------- uplink

// The receiver's reply to a downlink message.
struct MsgUSBDataReply {
    int pkg_type = 0;
    int reserve_b0 = 0;
    int cmd = 0;
    int node_id = 0;
    int ack_msg_id = 0;  // the 15-bit id of the message answered
    int ack_type = 0;
    int flash_error = 0;
    int tx_busy = 0;  // 0: the receiver's transmitter was not busy

    // Fails unless raw has 32 bytes and packet type TX_USB_REPLY; a wrong type
    // leaves pkg_type stored.
    Result<void> decode(ByteView raw);
    // The 32 bytes of a reply (for the simulated receiver and tests).
    Packet encode() const;
};

struct MsgHardwareInfo {
    int pkg_type = 0;
    int cmd = 0;
    int node_id = 0;
    std::uint32_t access_code = 0;
    std::array<std::uint8_t, 4> freq{};

    Result<void> decode(ByteView raw);
};

// A tracker's sensor packet; words 0 to 11 of the sensor part are scrambled
// with an eight-word key and the clear word 12.
struct MsgSensorData {
    int pkg_type = 0;
    int ack = 0;
    int cmd = 0;
    int send_count = 0;
    int retry = 0;
    int node_id = 0;
    int rssi = 0;
    int msg_ack_id = 0;
    std::array<float, 4> q{};  // in packet order, each raw / 30000
    std::array<std::int16_t, 3> acc{};
    std::array<std::int16_t, 3> mag{};
    std::array<std::int16_t, 3> vel{};
    std::optional<std::array<float, 3>> gyro;  // never carried: always no value

    // A key of any length but 8 leaves the words as received.
    Result<void> decode(ByteView raw, std::span<const std::uint16_t> aes_key);
};

// Tracker status.
struct MsgTxDataExtra {
    int pkg_type = 0;
    int reserve_b0 = 0;
    int cmd = 0;
    int node_id = 0;
    int rssi = 0;
    std::array<std::int16_t, 3> gyro{};
    int flash_error = 0;
    int merge_status = 0;
    int last_rx_rssi = 0;
    int battery_voltage = 0;
    std::optional<std::vector<std::uint8_t>> chip_id;
    std::array<std::uint8_t, 3> rgb{};
    int hardware_check = 0;

    // With cmd 7 the packet carries a 16-bit gyroscope reading in place of the
    // chip id, and chip_id becomes default_chip_id.
    Result<void> decode(ByteView raw, std::optional<std::vector<std::uint8_t>> default_chip_id = std::nullopt);
};

struct MsgTxDataExtra1 {
    int pkg_type = 0;
    int cmd = 0;
    int node_id = 0;
    std::array<float, 6> data_6{};
    float scale = 0.0f;

    Result<void> decode(ByteView raw);
};

// Offsets in a compact code: nine 16-bit magnitudes and nine signed steps of 4.0.
struct MsgTxDataExtraV2 {
    int pkg_type = 0;
    int cmd = 0;
    int node_id = 0;
    std::array<float, 3> acc_offset{};
    std::array<float, 3> gyro_offset{};
    std::array<float, 3> mag_offset{};

    Result<void> decode(ByteView raw);
};

// Scale matrices read back, coded as MsgSyncDataTrans codes them.
struct MsgTxDataExtraV2_1 {
    using Matrix3 = std::array<std::array<float, 3>, 3>;
    int pkg_type = 0;
    int cmd = 0;
    int node_id = 0;
    float scale = 1.0f;
    std::optional<Matrix3> trans_pos;
    std::optional<Matrix3> trans_neg;
    int mag_strict_value = 0;
    int use_legacy_ahrs = 0;

    Result<void> decode(ByteView raw);
};

}  // namespace tarvix::msg
