/*
 * Converts between message objects and the fixed 32-byte packets they travel in. On the way out,
 * an encode() takes a zeroed packet from header() and writes its payload at fixed offsets through
 * the little-endian put helpers; arguments are vetted in create() for some messages and in
 * encode() for others. On the way in, each decode() passes check_uplink first and then reads with
 * get helpers that do no bounds checks of their own, so that call has to stay first. Nothing after
 * it can fail, so a refused packet changes no field but pkg_type. The frame functions only add or
 * strip the serial markers and do not look at the packet type.
 */
#include "formats/msg.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvix::msg {

namespace {

// Stores the low 16 bits and drops the rest. The index is not checked, so the caller must keep at
// + 1 within the packet.
void put_u16(Packet& p, std::size_t at, std::uint32_t v) {
    p[at] = static_cast<std::uint8_t>(v & 0xFF);
    p[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put_u32(Packet& p, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// Sends the bit pattern unchanged, NaN included: 1.0 is 0x3F800000 and goes out as 00 00 80 3F.
void put_f32(Packet& p, std::size_t at, float v) { put_u32(p, at, std::bit_cast<std::uint32_t>(v)); }

// Wraps instead of clamping or failing: 300 becomes 44 and -1 becomes 255. A field that needs a
// range check must get it before this call.
std::uint8_t u8(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

std::uint16_t get_u16(ByteView b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Reinterprets the word as two's complement, so 0xFFFF reads as -1.
std::int16_t get_i16(ByteView b, std::size_t at) { return static_cast<std::int16_t>(get_u16(b, at)); }

std::uint32_t get_u32(ByteView b, std::size_t at) {
    // Each byte is widened to unsigned before its shift. Left as a promoted signed int, a top byte
    // of 0x80 or more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

float get_f32(ByteView b, std::size_t at) { return std::bit_cast<float>(get_u32(b, at)); }

// The cast to a signed byte gives the sign: 0xC4 (196) reads as -60.
int get_i8(ByteView b, std::size_t at) { return static_cast<std::int8_t>(b[at]); }

}  // namespace

Result<void> check_uplink(ByteView raw, int expected_type, int& pkg_type, std::string_view reader) {
    // This test has to precede the read of raw[0], and the unchecked reads of the decoders rely on
    // it as well.
    if (raw.size() != kPacketSize)
        return fail(ErrorKind::malformed, "{}: a packet has {} bytes, got {}", reader, kPacketSize, raw.size());
    // Only the low four bits are the type. The upper four are left to the caller because the
    // readers split them differently: 0x2F is type 15, and MsgUSBDataReply takes cmd 1 from the
    // rest.
    pkg_type = raw[0] & 0x0F;
    if (pkg_type != expected_type)
        return fail(ErrorKind::malformed, "{}: packet type {} expected, got {}", reader, expected_type, pkg_type)
            .at_offset(0);
    return ok();
}

Packet packet_header(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id) {
    // The braces zero all 32 bytes. Encoders write only the bytes they use, so the gaps in their
    // layouts, and byte 1 here, depend on this.
    Packet p{};
    // Type and command share one byte, four bits each: type 1 with cmd 9 gives 0x91. Higher bits
    // of either are cut off silently.
    p[0] = static_cast<std::uint8_t>((pkg_type & 0x0F) | ((cmd & 0x0F) << 4));
    p[2] = u8(node_id);
    p[3] = u8(target_node_id);
    // The mask is repeated although the constructors apply it, since msg_id is a public field and
    // may have been changed since.
    put_u16(p, 4, static_cast<std::uint32_t>(msg_id) & 0xFFFF);
    return p;
}

// ---------------------------------------------------------------- MsgSyncBase

MsgSyncBase::MsgSyncBase(int pkg_type_, int cmd_, int node_id_, int target_node_id_, int msg_id_)
    : pkg_type(pkg_type_), cmd(cmd_), node_id(node_id_), target_node_id(target_node_id_),
      msg_id(msg_id_ & 0xFFFF) {}

Result<Packet> MsgSyncBase::encode() const {
    return fail(ErrorKind::unsupported, "encode is not implemented for a bare MsgSyncBase");
}

// Reads the fields at the time of the call, so a change made to a message after construction shows
// up in its next encode().
Packet MsgSyncBase::header() const { return packet_header(pkg_type, cmd, node_id, target_node_id, msg_id); }

// ---------------------------------------------------------------- MsgSyncData

Result<MsgSyncData> MsgSyncData::create(int pkg_type, int cmd, int node_id, int target_node_id, int msg_id,
                                        std::array<float, 3> float_3, int merge_mode, std::optional<float> scale,
                                        std::optional<int> mag_reject_value) {
    // Negative modes are refused too; u8() would otherwise turn -1 into 255 in the packet.
    if (merge_mode > MERGE_MODE_3_AHRS || merge_mode < 0)
        return fail(ErrorKind::invalid_argument, "");
    MsgSyncData m(pkg_type, cmd, node_id, target_node_id, msg_id);
    m.float_3 = float_3;
    m.merge_mode = merge_mode;
    m.scale = scale.value_or(1.0f);
    m.mag_reject_value = mag_reject_value.value_or(0);
    return m;
}

Result<Packet> MsgSyncData::encode() const {
    Packet p = header();
    for (std::size_t i = 0; i < 3; ++i) put_f32(p, 10 + 4 * i, float_3[i]);
    p[22] = u8(merge_mode);
    put_f32(p, 24, scale);
    // A level outside 1..40 is not an error: byte 28 stays 0, so 41 encodes exactly like 0.
    if (mag_reject_value > 0 && mag_reject_value < 41) p[28] = u8(mag_reject_value);
    return p;
}

// ---------------------------------------------------------------- MsgSyncDataTrans

MsgSyncDataTrans::MsgSyncDataTrans(int pkg_type_, int cmd_, int node_id_, int target_node_id_, int msg_id_,
                                   const std::array<float, 12>& trans_data_)
    : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_), trans_data(trans_data_) {}

Result<Packet> MsgSyncDataTrans::encode() const {
    // float arithmetic throughout, so the codes are those the trackers expect
    // (1.0 on the diagonal becomes 22499, not 22500).
    std::array<std::uint16_t, 12> codes{};
    auto code_of = [](float x, float lo, float hi) -> std::optional<std::uint16_t> {
        // std::clamp lets a NaN through, because its comparisons with both limits are false, so
        // NaN must be caught first.
        if (std::isnan(x)) return std::nullopt;
        // Maps the span onto 0..60000, which fits 16 bits. For off-diagonal terms -0.2 gives 0,
        // 0.0 gives 30000 and 0.2 gives 60000.
        const float c = (std::clamp(x, lo, hi) - lo) * 150000.0f;
        if (!(c >= 0.0f && c <= 60000.0f)) return std::nullopt;
        // The cast truncates: 1.0 on the diagonal comes to about 22499.996 and is sent as 22499.
        // Rounding here would change the codes.
        return static_cast<std::uint16_t>(c);
    };
    // The two index lists together cover entries 0 to 11 once each, so no code is left at its
    // initial 0. An entry placed in the wrong list would be coded against the wrong span.
    for (int i : scale_indexes) {
        auto c = code_of(trans_data[static_cast<std::size_t>(i)], 0.85f, 1.25f);
        if (!c) return fail(ErrorKind::invalid_argument, "");
        codes[static_cast<std::size_t>(i)] = *c;
    }
    for (int i : cross_scale_indexes) {
        auto c = code_of(trans_data[static_cast<std::size_t>(i)], -0.2f, 0.2f);
        if (!c) return fail(ErrorKind::invalid_argument, "");
        codes[static_cast<std::size_t>(i)] = *c;
    }
    Packet p = header();
    // Twelve codes from byte 8 fill the packet to its last byte, so nothing can be added behind
    // them.
    for (std::size_t k = 0; k < 12; ++k) put_u16(p, 8 + 2 * k, codes[k]);
    return p;
}

// ---------------------------------------------------------------- firmware

Result<MsgSyncFlashData> MsgSyncFlashData::create(int node_id, int msg_id, ByteView data, int all_offset,
                                                  int seg_offset, int target_node_id, int pkg_type) {
    if (data.size() != 16)
        return fail(ErrorKind::invalid_argument, "a firmware chunk has 16 bytes, got {}", data.size());
    MsgSyncFlashData m(pkg_type, 0, node_id, target_node_id, msg_id);
    std::copy(data.begin(), data.end(), m.data.begin());
    m.all_offset = all_offset;
    m.seg_offset = seg_offset;
    // Must come after the data and both offsets are set, because it is computed from them.
    // encode() sends this stored value, so whoever edits those public fields later has to set
    // verify again.
    m.verify = m.get_verify();
    return m;
}

// With words 1, 2, 4 and 8 the XOR is 15; offsets 3 and 5 add up to 8, and 8 XOR 15 gives 7. The
// sum uses the full ints, while encode() sends only the low byte of each offset.
std::uint32_t MsgSyncFlashData::get_verify() const {
    std::uint32_t v = static_cast<std::uint32_t>(all_offset + seg_offset);
    for (std::size_t i = 0; i < 4; ++i) v ^= get_u32(data, 4 * i);
    return v;
}

Result<Packet> MsgSyncFlashData::encode() const {
    Packet p = header();
    std::copy(data.begin(), data.end(), p.begin() + 10);
    p[26] = u8(all_offset);
    p[27] = u8(seg_offset);
    put_u32(p, 28, verify);
    return p;
}

MsgSyncFlashCMD::MsgSyncFlashCMD(int node_id_, int msg_id_, int cmd_, int bin_version_,
                                 std::optional<std::uint32_t> hash_value_, std::optional<int> seg_offest,
                                 std::optional<int> total_seg_num, int target_node_id_, int pkg_type_)
    : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_), bin_version(bin_version_),
      hash_value(hash_value_), seg_offset(seg_offest), seg_num(total_seg_num) {}

Result<Packet> MsgSyncFlashCMD::encode() const {
    Packet p = header();
    put_u16(p, 10, static_cast<std::uint32_t>(bin_version) & 0xFFFF);
    // The command decides which optional fields are required and sent. One that was given but is
    // not used by the command is ignored, and any other cmd sends just the version.
    if (cmd == CMD_SYNC_FLASH_START_NEW_SEG) {
        if (!seg_offset) return fail(ErrorKind::invalid_argument, "a segment start needs its segment number");
        p[16] = u8(*seg_offset);
    } else if (cmd == CMD_SYNC_FLASH_512_CHECK_AND_WRITE) {
        // The optional must be tested before it is dereferenced; the constructor accepts a missing
        // value for every command.
        if (!hash_value) return fail(ErrorKind::invalid_argument, "a segment check needs its checksum");
        put_u32(p, 12, *hash_value);
    } else if (cmd == CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM) {
        if (!hash_value || !seg_num)
            return fail(ErrorKind::invalid_argument, "an image confirmation needs its checksum and segment count");
        put_u32(p, 12, *hash_value);
        p[17] = u8(*seg_num);
    }
    return p;
}

// ---------------------------------------------------------------- tracker control

MsgSyncShutDown::MsgSyncShutDown(int node_id_, int msg_id_, bool restart_, int target_node_id_, int pkg_type_)
    : MsgSyncBase(pkg_type_, 0, node_id_, target_node_id_, msg_id_), restart(restart_) {}

Result<Packet> MsgSyncShutDown::encode() const {
    Packet p = header();
    // MsgSyncOrientation has the same default packet type and also uses byte 11, so the values 0,
    // 35 and 36 tell the three requests apart and must stay distinct.
    p[11] = restart ? 35 : 0;
    return p;
}

MsgSyncOrientation::MsgSyncOrientation(int node_id_, int msg_id_, float mag_norm, float acc_norm,
                                       int target_node_id_, int pkg_type_)
    : MsgSyncBase(pkg_type_, 0, node_id_, target_node_id_, msg_id_), acc_mag_norm(acc_norm, mag_norm) {}

Result<Packet> MsgSyncOrientation::encode() const {
    Packet p = header();
    p[11] = 36;
    // Both norms are floats, so a mix-up of first and second would compile unnoticed; first is the
    // accelerometer norm.
    put_f32(p, 24, acc_mag_norm.first);
    put_f32(p, 28, acc_mag_norm.second);
    return p;
}

// The levels are cut to 8 bits here, not in encode(), so 256 is already stored as 0.
MsgSyncRGB::MsgSyncRGB(int node_id_, int target_node_id_, int msg_id_, int rgb_r, int rgb_g, int rgb_b,
                       int pkg_type_, int cmd_)
    : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_), rgb{u8(rgb_r), u8(rgb_g), u8(rgb_b)} {}

Result<Packet> MsgSyncRGB::encode() const {
    Packet p = header();
    std::copy(rgb.begin(), rgb.end(), p.begin() + 29);
    return p;
}

SyncChangeNodeAddr::SyncChangeNodeAddr(int pkg_type_, int cmd_, int node_id_, int target_node_id_, int msg_id_,
                                       int ch_node_id_, std::vector<std::uint8_t> access_code_,
                                       std::vector<std::uint8_t> target_chip_id_)
    : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_), ch_node_id(ch_node_id_),
      access_code(std::move(access_code_)), target_chip_id(std::move(target_chip_id_)) {}

Result<Packet> SyncChangeNodeAddr::encode() const {
    // The constructor takes vectors of any length, so these two tests protect the copies below.
    // The code fills bytes 11 to 15 and the chip id bytes 16 to 31; a longer chip id would run
    // past the packet.
    if (access_code.size() != 5)
        return fail(ErrorKind::invalid_argument, "an access code has 5 bytes, got {}", access_code.size());
    if (target_chip_id.size() != 16)
        return fail(ErrorKind::invalid_argument, "a chip id has 16 bytes, got {}", target_chip_id.size());
    Packet p = header();
    p[10] = u8(ch_node_id);
    std::copy(access_code.begin(), access_code.end(), p.begin() + 11);
    std::copy(target_chip_id.begin(), target_chip_id.end(), p.begin() + 16);
    return p;
}

MsgSyncRFPower::MsgSyncRFPower(int node_id_, int target_node_id_, int msg_id_, int rf_power_value_, int pkg_type_,
                               int cmd_)
    : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_), rf_power_value(rf_power_value_) {}

Result<Packet> MsgSyncRFPower::encode() const {
    Packet p = header();
    p[23] = u8(rf_power_value);
    return p;
}

// Any positive argument is stored as 10, and zero or a negative one as 0, so the field never holds
// the caller's own number.
MsgSyncAHRSMode::MsgSyncAHRSMode(int node_id_, int target_node_id_, int msg_id_, int use_legacy, int pkg_type_,
                                 int cmd_)
    : MsgSyncBase(pkg_type_, cmd_, node_id_, target_node_id_, msg_id_), use_uegacy(use_legacy > 0 ? 10 : 0) {}

Result<Packet> MsgSyncAHRSMode::encode() const {
    Packet p = header();
    p[22] = u8(use_uegacy);
    return p;
}

// ---------------------------------------------------------------- MsgSyncFreqNodeId

Result<MsgSyncFreqNodeId> MsgSyncFreqNodeId::create(const std::vector<int>& freq, int node_id, int msg_id,
                                                    int ch_node_id, int freq_offset, int cmd, int target_node_id,
                                                    std::optional<int> target_rssi,
                                                    std::optional<std::vector<std::uint8_t>> target_chip_id,
                                                    int pkg_type) {
    // The size test comes first so that the short-circuit keeps freq[3] and the dereferenced min
    // and max away from a shorter list. {0, 37, 67, 0} passes.
    if (freq.size() != 4 || freq[0] != freq[3] || *std::min_element(freq.begin(), freq.end()) < 0 ||
        *std::max_element(freq.begin(), freq.end()) > 127)
        return fail(ErrorKind::invalid_argument, "");
    if (!(freq_offset > 68 && freq_offset < 125)) return fail(ErrorKind::invalid_argument, "");
    // The two exclude each other because encode() puts both at byte 16: the signal strength takes
    // bytes 16 and 17, the chip id bytes 16 to 31.
    if (target_rssi && target_chip_id) return fail(ErrorKind::invalid_argument, "");
    MsgSyncFreqNodeId m(pkg_type, cmd, node_id, target_node_id, msg_id);
    for (std::size_t i = 0; i < 4; ++i) m.freq[i] = u8(freq[i]);
    m.ch_node_id = ch_node_id;
    m.freq_offset = freq_offset;
    m.target_rssi = target_rssi;
    m.target_chip_id = std::move(target_chip_id);
    return m;
}

Result<Packet> MsgSyncFreqNodeId::encode() const {
    Packet p = header();
    std::copy(freq.begin(), freq.end(), p.begin() + 10);
    p[14] = u8(ch_node_id);
    p[16] = u8(freq_offset);
    if (target_rssi) {
        // The shift by 110 makes a negative strength fit an unsigned byte: -60 is sent as 50.
        // Accepted inputs run from -109 to 145.
        const int v = *target_rssi + 110;
        if (v <= 0 || v > 255) return fail(ErrorKind::invalid_argument, "target signal strength {} out of range", *target_rssi);
        // Replaces the frequency offset just written. 0xAF is 175, above the largest offset
        // create() accepts (124), so the marker cannot be mistaken for one.
        p[16] = 0xAF;
        p[17] = u8(v);
    } else if (target_chip_id) {
        if (target_chip_id->size() != 16)
            return fail(ErrorKind::invalid_argument, "a chip id has 16 bytes, got {}", target_chip_id->size());
        // These markers overwrite the first two channels. Both exceed 127, the highest channel
        // create() accepts. The chip id then covers the frequency offset in byte 16 too.
        p[10] = 0xAE;
        p[11] = 0xEF;
        std::copy(target_chip_id->begin(), target_chip_id->end(), p.begin() + 16);
    }
    // The check byte covers byte 0 and bytes 2 to 14, markers included.
    unsigned sum = p[0];
    // Has to run after the markers are in place. With type 3, cmd 1, sender 200, target 255, id
    // 0x8001, channels 0, 37, 67, 0 and node 15, the sum is 722, and its low byte is 210. Bytes
    // from 16 on are not covered.
    for (std::size_t i = 2; i <= 14; ++i) sum += p[i];
    p[15] = static_cast<std::uint8_t>(sum & 0xFF);
    return p;
}

// ---------------------------------------------------------------- frame

Frame empty_frame() {
    Frame f{};
    f[0] = f[1] = kFrameHead;
    f[34] = f[35] = kFrameTail;
    return f;
}

void put_frame_message(Frame& frame, const Packet& packet) {
    std::copy(packet.begin(), packet.end(), frame.begin() + 2);
}

Result<Packet> frame_message(ByteView bytes) {
    // The length has to be settled first, since the marker tests index up to byte 35.
    if (bytes.size() != kFrameSize)
        return fail(ErrorKind::malformed, "a receiver frame has {} bytes, got {}", kFrameSize, bytes.size());
    if (bytes[0] != kFrameHead || bytes[1] != kFrameHead)
        return fail(ErrorKind::malformed, "receiver frame without its start marker").at_offset(0);
    if (bytes[34] != kFrameTail || bytes[35] != kFrameTail)
        return fail(ErrorKind::malformed, "receiver frame without its end marker").at_offset(34);
    Packet p{};
    // The bytes are copied, so the result does not depend on the caller's buffer staying alive.
    std::copy(bytes.begin() + 2, bytes.begin() + 34, p.begin());
    return p;
}

// ---------------------------------------------------------------- readers

Result<void> MsgUSBDataReply::decode(ByteView raw) {
    TARVIX_TRY_VOID(check_uplink(raw, TX_USB_REPLY, pkg_type, "MsgUSBDataReply"));
    // Bit 4 is the reserve flag and bits 5 and 6 the command; bit 7 is not read. This reply has
    // its node id in byte 1, whereas the other readers take it from byte 2.
    reserve_b0 = (raw[0] >> 4) & 1;
    cmd = (raw[0] >> 5) & 3;
    node_id = raw[1];
    ack_msg_id = get_u16(raw, 2);
    ack_type = raw[4];
    flash_error = raw[5];
    tx_busy = raw[6];
    return ok();
}

// Mirrors decode(), cutting each field to its width. pkg_type starts at 0, so it must be set to
// TX_USB_REPLY for decode() to accept the result; with cmd 1 and the reserve flag clear, byte 0 is
// then 0x2F.
Packet MsgUSBDataReply::encode() const {
    Packet p{};
    p[0] = static_cast<std::uint8_t>((pkg_type & 0x0F) | ((reserve_b0 & 1) << 4) | ((cmd & 3) << 5));
    p[1] = u8(node_id);
    put_u16(p, 2, static_cast<std::uint32_t>(ack_msg_id) & 0xFFFF);
    p[4] = u8(ack_type);
    p[5] = u8(flash_error);
    p[6] = u8(tx_busy);
    return p;
}

Result<void> MsgHardwareInfo::decode(ByteView raw) {
    TARVIX_TRY_VOID(check_uplink(raw, TX_HARDWARE_INFO, pkg_type, "MsgHardwareInfo"));
    cmd = (raw[0] >> 4) & 15;
    node_id = raw[2];
    // The code starts at the odd offset 3, which is harmless because get_u32 assembles it byte by
    // byte.
    access_code = get_u32(raw, 3);
    for (std::size_t i = 0; i < 4; ++i) freq[i] = raw[7 + i];
    return ok();
}

Result<void> MsgSensorData::decode(ByteView raw, std::span<const std::uint16_t> aes_key) {
    TARVIX_TRY_VOID(check_uplink(raw, TX_NORM, pkg_type, "MsgSensorData"));
    ack = (raw[0] >> 4) & 1;
    cmd = (raw[0] >> 5) & 3;
    send_count = raw[1] & 15;
    retry = (raw[1] >> 4) & 15;
    node_id = raw[2];
    rssi = get_i8(raw, 3);
    msg_ack_id = get_u16(raw, 4);
    std::array<std::uint16_t, 13> w{};
    // Thirteen words from byte 6 reach exactly to byte 31.
    for (std::size_t i = 0; i < 13; ++i) w[i] = get_u16(raw, 6 + 2 * i);
    if (aes_key.size() == 8) {
        // XOR with the key word and word 12 restores the value: 0x1234 with key word 0x00FF and
        // word 12 of 0x0101 gives 0x13CA. Word 12 must stay unmodified through both loops, as
        // every step uses it.
        for (std::size_t i = 0; i < 8; ++i) w[i] = static_cast<std::uint16_t>(w[i] ^ aes_key[i] ^ w[12]);
        // The key has only eight words, so words 8 to 11 use key words 0 to 3 again.
        for (std::size_t i = 8; i < 12; ++i) w[i] = static_cast<std::uint16_t>(w[i] ^ aes_key[i - 8] ^ w[12]);
    }
    // The cast to signed comes before the division, otherwise negative components would turn
    // positive: 15000 gives 0.5 and -15000 gives -0.5. The result is not normalised.
    for (std::size_t i = 0; i < 4; ++i) q[i] = static_cast<float>(static_cast<std::int16_t>(w[i])) / 30000.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        acc[i] = static_cast<std::int16_t>(w[4 + i]);
        mag[i] = static_cast<std::int16_t>(w[7 + i]);
        // Words 10 to 12 are the last triple, so vel[2] is the clear word 12 itself and reads the
        // same with or without a key.
        vel[i] = static_cast<std::int16_t>(w[10 + i]);
    }
    // Clears a value a reused object might still hold.
    gyro.reset();
    return ok();
}

Result<void> MsgTxDataExtra::decode(ByteView raw, std::optional<std::vector<std::uint8_t>> default_chip_id) {
    TARVIX_TRY_VOID(check_uplink(raw, TX_EXTRA, pkg_type, "MsgTxDataExtra"));
    reserve_b0 = (raw[0] >> 4) & 1;
    // Takes three bits where MsgSensorData and MsgUSBDataReply take two; the value 7 tested below
    // needs the third.
    cmd = (raw[0] >> 5) & 7;
    node_id = raw[2];
    rssi = get_i8(raw, 3);
    for (std::size_t i = 0; i < 3; ++i) gyro[i] = static_cast<std::int16_t>(get_i8(raw, 4 + i));
    flash_error = raw[7] & 1;
    // Byte 7 is shared: 0x05 means flash_error 1 and merge_status 2.
    merge_status = raw[7] >> 1;
    last_rx_rssi = get_i8(raw, 8);
    battery_voltage = get_u16(raw, 9);
    // Bytes 11 to 26 have two meanings. With cmd 7 the first six hold the full gyroscope words,
    // which replace the 8-bit readings stored above; otherwise all sixteen are the chip id and
    // default_chip_id is ignored.
    if (cmd == 7) {
        chip_id = std::move(default_chip_id);
        for (std::size_t i = 0; i < 3; ++i) gyro[i] = get_i16(raw, 11 + 2 * i);
    } else {
        chip_id = std::vector<std::uint8_t>(raw.begin() + 11, raw.begin() + 27);
    }
    for (std::size_t i = 0; i < 3; ++i) rgb[i] = raw[27 + i];
    hardware_check = raw[30];
    return ok();
}

// MsgTxDataExtraV2 and MsgTxDataExtraV2_1 accept the same packet type with other layouts.
// check_uplink cannot tell them apart, so the caller must know which reader fits.
Result<void> MsgTxDataExtra1::decode(ByteView raw) {
    TARVIX_TRY_VOID(check_uplink(raw, TX_EXTRA1, pkg_type, "MsgTxDataExtra1"));
    cmd = (raw[0] >> 4) & 15;
    node_id = raw[2];
    for (std::size_t i = 0; i < 6; ++i) data_6[i] = get_f32(raw, 3 + 4 * i);
    scale = get_f32(raw, 27);
    return ok();
}

Result<void> MsgTxDataExtraV2::decode(ByteView raw) {
    TARVIX_TRY_VOID(check_uplink(raw, TX_EXTRA1, pkg_type, "MsgTxDataExtraV2"));
    cmd = (raw[0] >> 4) & 15;
    node_id = raw[2];
    std::array<float, 9> values{};
    for (std::size_t i = 0; i < 9; ++i) {
        const std::int32_t d = get_u16(raw, 3 + 2 * i);
        const std::int32_t e = get_i8(raw, 21 + i);
        // The signed byte e holds the sign and, as |e| - 1, the number of whole 60000 steps; d is
        // the remainder. For d = 30000 and e = -2 this gives 90000, negated to -90000, hence -6.0.
        // The largest possible m is below 2^24, so its conversion to float is exact.
        std::int32_t m = (std::abs(e) - 1) * 60000 + d;
        if (e < 0) m = -m;
        values[i] = static_cast<float>(m) / 15000.0f;
    }
    std::copy(values.begin(), values.begin() + 3, acc_offset.begin());
    std::copy(values.begin() + 3, values.begin() + 6, gyro_offset.begin());
    std::copy(values.begin() + 6, values.end(), mag_offset.begin());
    return ok();
}

Result<void> MsgTxDataExtraV2_1::decode(ByteView raw) {
    TARVIX_TRY_VOID(check_uplink(raw, TX_EXTRA1, pkg_type, "MsgTxDataExtraV2_1"));
    cmd = (raw[0] >> 4) & 15;
    node_id = raw[2];
    std::array<float, 9> pos{}, neg{};
    const auto& si = MsgSyncDataTrans::scale_indexes;
    const auto& ci = MsgSyncDataTrans::cross_scale_indexes;
    constexpr std::array<std::size_t, 6> cross_positions{1, 2, 3, 5, 6, 7};
    for (std::size_t k = 0; k < 6; ++k) {
        // Uses the encoder's index lists, so a change to them moves both directions together. The
        // codes start at byte 3 here, not at byte 8 as in the downlink packet.
        const float c = static_cast<float>(get_u16(raw, 3 + 2 * static_cast<std::size_t>(ci[k])));
        // Both matrices share their off-diagonal terms, which is how twelve codes can describe
        // eighteen entries. A code of 30000 gives 0.0.
        pos[cross_positions[k]] = neg[cross_positions[k]] = c / 150000.0f - 0.2f;
    }
    constexpr std::array<std::size_t, 3> diagonal{0, 4, 8};
    for (std::size_t k = 0; k < 6; ++k) {
        const float v = static_cast<float>(get_u16(raw, 3 + 2 * static_cast<std::size_t>(si[k]))) / 150000.0f + 0.85f;
        (k < 3 ? pos : neg)[diagonal[k % 3]] = v;
    }
    auto reshape = [](const std::array<float, 9>& flat) {
        Matrix3 m{};
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c) m[r][c] = flat[3 * r + c];
        return m;
    };
    trans_pos = reshape(pos);
    trans_neg = reshape(neg);
    float s = get_f32(raw, 27);
    // Keeps scale finite whatever bits arrive: NaN becomes 0 and an infinity the largest finite
    // float of its sign. MsgTxDataExtra1 stores its scale as received.
    if (std::isnan(s)) s = 0.0f;
    else if (std::isinf(s)) s = s > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    scale = s;
    // Byte 31 is split into seven bits of level and one flag: 0x94 gives level 20 with the legacy
    // flag set.
    mag_strict_value = raw[31] & 127;
    use_legacy_ahrs = (raw[31] >> 7) & 1;
    return ok();
}

}  // namespace tarvix::msg
