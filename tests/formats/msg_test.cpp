/*
 * Pins the 32-byte wire format in both directions: outgoing messages are encoded and compared byte
 * by byte, and hand-built replies are decoded and compared field by field. Multi-byte values
 * travel low byte first, and byte 0 packs the packet type in its low nibble with command or flag
 * bits above it. Bad input is refused either by a create factory or later by encode, and the tests
 * fix which of the two applies. Several tests reuse one packet or reader and change a few bytes
 * between steps, so the order of those steps matters.
 */
#include "formats/msg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tarvix {
namespace {

using namespace tarvix::msg;

// A failed encode records a test failure but still returns an all-zero packet, so the calling test
// carries on and may report follow-up mismatches. The error is read only when the expectation
// fails.
Packet encoded(const MsgSyncBase& m) {
    auto r = m.encode();
    EXPECT_TRUE(r) << r.error().describe();
    return r ? *r : Packet{};
}

// The range is half-open, so bytes(p, 3, 6) gives bytes 3, 4 and 5. Nothing is checked: from must
// not exceed to, and to must not exceed the packet size.
std::vector<std::uint8_t> bytes(const Packet& p, std::size_t from, std::size_t to) {
    return {p.begin() + static_cast<std::ptrdiff_t>(from), p.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Shifting the bytes together makes the result independent of the host's byte order; 00 00 80 3F
// becomes 0x3F800000, which is 1.0f.
float f32_at(const Packet& p, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[at + i]) << (8 * i);
    return std::bit_cast<float>(v);
}

std::uint16_t u16_at(const Packet& p, std::size_t at) { return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8)); }

TEST(MsgHeader, ByteZeroOfEveryClassAndCommonHeader) {
    const std::array<float, 3> zeros{};
    struct Case {
        const char* name;
        MsgPtr msg;
        // The low nibble is the packet type and the high nibble the command, so 0x41 is command 4
        // of type 1.
        std::uint8_t byte0;
    };
    const std::vector<std::uint8_t> chunk(16, 0);
    // The create results are dereferenced unchecked, which holds only while their arguments are
    // valid: the flash chunk must be 16 bytes long and the frequency list must start and end with
    // the same entry.
    const std::vector<Case> cases{
        {"rgb", share(MsgSyncRGB(200, 3, 0x8001, 0, 40, 0)), 0x41},
        {"rf power", share(MsgSyncRFPower(200, 3, 0x8001, 18)), 0x91},
        {"ahrs mode", share(MsgSyncAHRSMode(200, 3, 0x8001, 1)), 0xA1},
        {"freq", share(*MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 0x8001)), 0x13},
        {"flash data", share(*MsgSyncFlashData::create(200, 0x8001, chunk, 0, 0)), 0x04},
        {"shutdown", share(MsgSyncShutDown(200, 0x8001)), 0x07},
        {"orientation", share(MsgSyncOrientation(200, 0x8001, 1.0f, 9.8f, 3)), 0x07},
        {"flash start", share(MsgSyncFlashCMD(200, 0x8001, CMD_SYNC_FLASH_START_NEW_SEG, 1, {}, 0)), 0x35},
        {"flash check", share(MsgSyncFlashCMD(200, 0x8001, CMD_SYNC_FLASH_512_CHECK_AND_WRITE, 1, 7u)), 0x15},
        {"flash confirm", share(MsgSyncFlashCMD(200, 0x8001, CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM, 1, 7u, {}, 2)), 0x25},
        {"acc offset", share(*MsgSyncData::create(RX_SYNC_CALIBRATE, MsgSyncDataCmd::ACC_OFFSET, 200, 3, 0x8001, zeros)), 0x11},
        {"gyro offset", share(*MsgSyncData::create(RX_SYNC_CALIBRATE, MsgSyncDataCmd::GYRO_OFFSET, 200, 3, 0x8001, zeros)), 0x21},
        {"mag offset", share(*MsgSyncData::create(RX_SYNC_CALIBRATE, MsgSyncDataCmd::MAGNET_OFFSET, 200, 3, 0x8001, zeros)), 0x31},
        {"merge mode", share(*MsgSyncData::create(RX_SYNC_CALIBRATE, MsgSyncDataCmd::MERGE_MODE, 200, 3, 0x8001, zeros)), 0x51},
        {"acc scale", share(MsgSyncDataTrans(RX_SYNC_CALIBRATE, MsgSyncDataCmd::ACC_SCALE, 200, 3, 0x8001, {})), 0x61},
        {"gyro scale", share(MsgSyncDataTrans(RX_SYNC_CALIBRATE, MsgSyncDataCmd::GYRO_SCALE, 200, 3, 0x8001, {})), 0x71},
        {"mag scale", share(MsgSyncDataTrans(RX_SYNC_CALIBRATE, MsgSyncDataCmd::MAG_SCALE, 200, 3, 0x8001, {})), 0x81},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Packet p = encoded(*c.msg);
        EXPECT_EQ(p[0], c.byte0);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 200);
        // Byte 3 is left out of the shared checks because it differs between classes: some
        // messages carry the node they were given, others go to 255. Message id 0x8001 splits into
        // 01 and 80.
        EXPECT_EQ(p[4], 0x01);
        EXPECT_EQ(p[5], 0x80);
        EXPECT_EQ(p[6], 0);
        EXPECT_EQ(p[7], 0);
        EXPECT_EQ(encoded(*c.msg), p) << "encode must be repeatable";
    }
    // No node is passed, so byte 3 falls back to 0xFF.
    EXPECT_EQ(bytes(encoded(MsgSyncShutDown(200, 0x1234)), 3, 6), (std::vector<std::uint8_t>{0xFF, 0x34, 0x12}));
}

TEST(MsgHeader, BaseEncodeIsNotImplementedAndSubCommandSets) {
    MsgSyncBase base(5);
    EXPECT_EQ(base.msg_id, 5);
    // The base class can be constructed and holds an id, but only derived messages have an
    // encoding; calling encode on it is an error, not a crash.
    EXPECT_FALSE(base.encode());
    // The two sets are disjoint and leave out MERGE_MODE, which is 5 and carries a mode byte in
    // place of floats or a matrix.
    EXPECT_EQ(MsgSyncDataCmd::get_float_3_cmds(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(MsgSyncDataCmd::get_trans_cmds(), (std::set<int>{6, 7, 8}));
}

TEST(MsgSyncData, PayloadScaleRejectionAndMergeMode) {
    auto plain = *MsgSyncData::create(RX_SYNC_CALIBRATE, 1, 200, 2, 9, {1.5f, -2.0f, 0.25f});
    Packet p = encoded(plain);
    // No scale was passed, so these are the bytes of the default 1.0f.
    EXPECT_EQ(bytes(p, 24, 28), (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(f32_at(p, 10), 1.5f);
    EXPECT_EQ(f32_at(p, 14), -2.0f);
    EXPECT_EQ(f32_at(p, 18), 0.25f);
    EXPECT_EQ(p[28], 0);

    struct Case {
        std::optional<int> reject;
        std::uint8_t byte28;
    };
    // Only 1 to 40 get through. Values outside are not clamped: 41 becomes 0, not 40, and so ends
    // up the same as no value.
    for (const Case& c : {Case{0, 0}, Case{std::nullopt, 0}, Case{41, 0}, Case{100, 0}, Case{1, 1}, Case{40, 40}}) {
        auto m = *MsgSyncData::create(1, 3, 200, 2, 9, {}, 0, 1.1f, c.reject);
        EXPECT_EQ(encoded(m)[28], c.byte28);
    }
    // An explicit zero must reach the wire as zero and not be mistaken for an omitted scale, which
    // would give 1.0.
    auto zero_scale = *MsgSyncData::create(1, 3, 200, 2, 9, {}, 0, 0.0f);
    EXPECT_EQ(f32_at(encoded(zero_scale), 24), 0.0f);

    auto fusion = *MsgSyncData::create(1, MsgSyncDataCmd::MERGE_MODE, 200, 2, 9, {}, 1);
    p = encoded(fusion);
    // In merge mode the twelve float bytes stay zero and the mode goes to byte 22; the default
    // scale is still written at byte 24.
    EXPECT_EQ(bytes(p, 10, 22), std::vector<std::uint8_t>(12, 0));
    EXPECT_EQ(p[22], 1);
    EXPECT_EQ(f32_at(p, 24), 1.0f);
    // Mode 2 is the highest one accepted, and a larger one is refused at creation, before anything
    // is encoded.
    EXPECT_TRUE(MsgSyncData::create(1, 5, 200, 2, 9, {}, 2));
    EXPECT_FALSE(MsgSyncData::create(1, 5, 200, 2, 9, {}, 3));
}

TEST(MsgSyncDataTrans, CodesClippingAndNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float diagonal;
        float off;
        std::uint16_t diagonal_code;
        std::uint16_t off_code;
    };
    // The bounds imply a diagonal code of (v - 0.85) * 150000 and an off-diagonal code of (v +
    // 0.2) * 150000. On paper 1.0 gives 22500 and 1.25 gives 60000, but float arithmetic lands
    // just below and the fraction is cut, hence 22499 and 59999. Changing the rounding or the
    // precision would shift these codes.
    const std::vector<Case> cases{
        {"nominal", 1.0f, 0.0f, 22499, 30000},
        {"upper bounds", 1.25f, 0.2f, 59999, 60000},
        {"beyond upper", 3.0f, 1.0f, 59999, 60000},
        {"lower bounds", 0.85f, -0.2f, 0, 0},
        {"beyond lower", 0.1f, -1.0f, 0, 0},
        {"infinite", inf, -inf, 59999, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<float, 12> t{};
        // Six positions hold diagonal values and six hold off-diagonal ones. The two groups use
        // different offsets, so an index in the wrong group would get a wrong code.
        for (int i : MsgSyncDataTrans::scale_indexes) t[static_cast<std::size_t>(i)] = c.diagonal;
        for (int i : MsgSyncDataTrans::cross_scale_indexes) t[static_cast<std::size_t>(i)] = c.off;
        const Packet p = encoded(MsgSyncDataTrans(1, 6, 200, 4, 7, t));
        // Codes start at byte 8 and take two bytes each, so the twelve of them fill the packet
        // exactly to byte 31.
        for (int i : MsgSyncDataTrans::scale_indexes) EXPECT_EQ(u16_at(p, 8 + 2 * static_cast<std::size_t>(i)), c.diagonal_code);
        for (int i : MsgSyncDataTrans::cross_scale_indexes) EXPECT_EQ(u16_at(p, 8 + 2 * static_cast<std::size_t>(i)), c.off_code);
    }
    std::array<float, 12> t{};
    t.fill(1.0f);
    // Infinity can be clipped to a bound but NaN cannot, so a single NaN anywhere among the twelve
    // must make encode fail.
    t[5] = std::nanf("");
    EXPECT_FALSE(MsgSyncDataTrans(1, 6, 200, 4, 7, t).encode());
    // 1.0 on the diagonal travels as bytes E3 57.
    t.fill(0.0f);
    t[0] = 1.0f;
    const Packet p = encoded(MsgSyncDataTrans(1, 6, 200, 4, 7, t));
    // Low byte first, E3 57 reads as 0x57E3, which is 22499.
    EXPECT_EQ(p[8], 0xE3);
    EXPECT_EQ(p[9], 0x57);
}

TEST(MsgSyncDataTrans, ReplyReaderInvertsTheCoding) {
    // Encode a matrix pair, move the twelve codes into a TX_EXTRA1 reply, read back.
    std::array<float, 12> t{1.01f, 0.03f, -0.1f, 0.05f, 0.99f, 0.0f, 0.0f, 0.15f, 1.02f, 0.98f, 1.03f, 1.2f};
    const Packet down = encoded(MsgSyncDataTrans(1, 6, 200, 4, 7, t));
    Packet up{};
    up[0] = TX_EXTRA1;
    up[2] = 4;
    // The 24 code bytes sit at 8 to 31 on the way out but at 3 to 26 in the reply, which leaves
    // room for the scale at 27 and the flags at 31.
    std::copy(down.begin() + 8, down.end(), up.begin() + 3);
    // The last byte holds two fields: 0x85 is the top bit, read as use_legacy_ahrs, plus 5 in the
    // bits below, read as mag_strict_value.
    up[31] = 0x85;
    MsgTxDataExtraV2_1 r;
    ASSERT_TRUE(r.decode(up));
    const float step = 1.0f / 150000.0f;
    for (std::size_t i = 0; i < 9; ++i) {
        const auto pos = (*r.trans_pos)[i / 3][i % 3];
        // Cutting the fraction can lose up to one code step; the extra half step leaves room for
        // float rounding.
        EXPECT_NEAR(pos, t[i], 1.5f * step) << i;
    }
    EXPECT_NEAR((*r.trans_neg)[0][0], t[9], 1.5f * step);
    EXPECT_NEAR((*r.trans_neg)[1][1], t[10], 1.5f * step);
    EXPECT_NEAR((*r.trans_neg)[2][2], t[11], 1.5f * step);
    // Only the diagonal of the negative matrix is transmitted. Its off-diagonal entries are taken
    // from the positive one, which is how two 3x3 matrices fit in twelve codes.
    EXPECT_EQ((*r.trans_neg)[0][1], (*r.trans_pos)[0][1]);
    EXPECT_EQ(r.mag_strict_value, 5);
    EXPECT_EQ(r.use_legacy_ahrs, 1);
}

TEST(MsgTxDataExtraV2_1, PinnedCodesAndScale) {
    auto reply_with = [](std::uint16_t diagonal, std::uint16_t off, float scale) {
        Packet p{};
        p[0] = TX_EXTRA1;
        for (std::size_t k = 0; k < 12; ++k) {
            // The first nine codes are the positive matrix row by row, with its diagonal at 0, 4
            // and 8; the last three are the negative matrix's diagonal.
            const bool diag = k == 0 || k == 4 || k == 8 || k >= 9;
            const std::uint16_t c = diag ? diagonal : off;
            p[3 + 2 * k] = static_cast<std::uint8_t>(c & 0xFF);
            p[4 + 2 * k] = static_cast<std::uint8_t>(c >> 8);
        }
        const auto s = std::bit_cast<std::uint32_t>(scale);
        for (std::size_t i = 0; i < 4; ++i) p[27 + i] = static_cast<std::uint8_t>(s >> (8 * i));
        return p;
    };
    MsgTxDataExtraV2_1 r;
    // Before the first decode the scale is 1 and the matrices are absent, so callers must decode
    // before they dereference them.
    EXPECT_EQ(r.scale, 1.0f);
    EXPECT_FALSE(r.trans_pos);
    // A scale that is not finite does not fail the decode: NaN becomes 0, and the infinities
    // become the largest and the lowest finite float.
    ASSERT_TRUE(r.decode(reply_with(22500, 30000, std::nanf(""))));
    EXPECT_EQ((*r.trans_pos)[0][0], 1.0f);
    EXPECT_FLOAT_EQ((*r.trans_pos)[0][1], 0.0f);
    EXPECT_EQ(r.scale, 0.0f);
    ASSERT_TRUE(r.decode(reply_with(22499, 65535, std::numeric_limits<float>::infinity())));
    // The encoder sends 22499 for 1.0, so a round trip returns 0.85 + 22499 / 150000, about
    // 0.9999933, and not exactly 1.
    EXPECT_NEAR((*r.trans_pos)[1][1], 0.9999933f, 1e-7f);
    // Codes above 60000 are not clipped on reading: 65535 / 150000 - 0.2 is about 0.2369, beyond
    // the 0.2 the encoder would send.
    EXPECT_NEAR((*r.trans_neg)[2][1], 0.2369f, 1e-4f);
    EXPECT_EQ(r.scale, std::numeric_limits<float>::max());
    ASSERT_TRUE(r.decode(reply_with(65535, 0, -std::numeric_limits<float>::infinity())));
    EXPECT_NEAR((*r.trans_neg)[0][0], 1.2869f, 1e-4f);
    EXPECT_EQ(r.scale, std::numeric_limits<float>::lowest());
}

TEST(MsgControl, ShutdownRestartOrientationRgbPowerAhrs) {
    Packet p = encoded(MsgSyncShutDown(200, 0x0042));
    EXPECT_EQ(bytes(p, 0, 6), (std::vector<std::uint8_t>{0x07, 0, 200, 255, 0x42, 0}));
    EXPECT_EQ(bytes(p, 6, 32), std::vector<std::uint8_t>(26, 0));
    Packet r = encoded(MsgSyncShutDown(200, 0x0042, true));
    // Byte 11 is all that tells a restart from a shutdown; once it is cleared, the two packets
    // must be identical.
    EXPECT_EQ(r[11], 35);
    r[11] = 0;
    EXPECT_EQ(r, p);

    p = encoded(MsgSyncOrientation(200, 0x8003, 1.0f, 9.8f, 6));
    EXPECT_EQ(p[3], 6);
    EXPECT_EQ(p[11], 36);
    // The two floats are written in the reverse of their argument order: the second one sits at 24
    // and the first at 28.
    EXPECT_EQ(f32_at(p, 24), 9.8f);
    EXPECT_EQ(f32_at(p, 28), 1.0f);

    p = encoded(MsgSyncRGB(200, 1, 0x8003, 0, 40, 0));
    EXPECT_EQ(bytes(p, 29, 32), (std::vector<std::uint8_t>{0x00, 0x28, 0x00}));
    EXPECT_EQ(encoded(MsgSyncRFPower(200, 1, 1, 18))[23], 18);
    // The mode is reduced to on or off: 1 and 5 both go out as 10, while 0 and -1 go out as 0.
    for (int v : {1, 5}) EXPECT_EQ(encoded(MsgSyncAHRSMode(200, 1, 1, v))[22], 10);
    for (int v : {0, -1}) EXPECT_EQ(encoded(MsgSyncAHRSMode(200, 1, 1, v))[22], 0);

    const std::vector<std::uint8_t> chip(16, 0xC1);
    // Lengths are checked by encode, not by the constructor: the address needs exactly five bytes
    // and the chip id sixteen, which together fill bytes 11 to 31.
    EXPECT_FALSE(SyncChangeNodeAddr(3, 2, 200, 4, 1, 9, {1, 2, 3, 4}, chip).encode());
    EXPECT_FALSE(SyncChangeNodeAddr(3, 2, 200, 4, 1, 9, {1, 2, 3, 4, 5}, std::vector<std::uint8_t>(15))
                     .encode());
    p = encoded(SyncChangeNodeAddr(3, 2, 200, 4, 1, 9, {1, 2, 3, 4, 5}, chip));
    EXPECT_EQ(p[10], 9);
    EXPECT_EQ(bytes(p, 11, 16), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(bytes(p, 16, 32), chip);
}

TEST(MsgSyncFreqNodeId, WorkedExamplesAndChecks) {
    Packet p = encoded(*MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 5));
    // Byte 15 is a checksum, the sum of byte 0 and bytes 2 to 14 modulo 256. Here 19 + 200 + 255 +
    // 5 + 40 + 80 + 15 = 614, and 614 - 512 = 102, or 0x66. The offset 96 follows as 0x60 and is
    // not part of the sum.
    const std::vector<std::uint8_t> broadcast{0x13, 0x00, 0xC8, 0xFF, 0x05, 0x00, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x28, 0x50, 0x00, 0x0F, 0x66, 0x60};
    EXPECT_EQ(bytes(p, 0, 17), broadcast);
    EXPECT_EQ(bytes(p, 17, 32), std::vector<std::uint8_t>(15, 0));

    p = encoded(*MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 0x8007, 9, 96, 2, 4));
    // Command 2 turns byte 0 into 0x23, target 4 replaces the broadcast 255 and the 9 goes to byte
    // 14. The sum is 503, so the checksum is 247, or 0xF7.
    const std::vector<std::uint8_t> node_change{0x23, 0x00, 0xC8, 0x04, 0x07, 0x80, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x28, 0x50, 0x00, 0x09, 0xF7, 0x60, 0x00};
    EXPECT_EQ(bytes(p, 0, 18), node_change);

    p = encoded(*MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 5, 15, 96, 1, 255, -60));
    // With this optional value given, 0xAF takes the place of the offset in byte 16 and the value
    // follows in byte 17. Here -60 arrives as 50, which fits adding 110.
    EXPECT_EQ(p[16], 0xAF);
    EXPECT_EQ(p[17], 50);
    // Adding 110 would turn -110 into 0. create still accepts the value, and the refusal comes
    // from encode.
    EXPECT_FALSE(MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 5, 15, 96, 1, 255, -110)->encode());

    std::vector<std::uint8_t> chip(16);
    for (std::size_t i = 0; i < 16; ++i) chip[i] = static_cast<std::uint8_t>(0x10 + i);
    p = encoded(*MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 5, 15, 96, 1, 255, std::nullopt, chip));
    // The chip id needs bytes 16 to 31, so this variant carries no offset byte, and AE EF take
    // bytes 10 and 11. The checksum is taken after that change and therefore covers them.
    EXPECT_EQ(p[10], 0xAE);
    EXPECT_EQ(p[11], 0xEF);
    EXPECT_EQ(bytes(p, 16, 32), chip);
    unsigned sum = p[0];
    for (std::size_t i = 2; i <= 14; ++i) sum += p[i];
    EXPECT_EQ(p[15], sum % 256);
    EXPECT_FALSE(MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 5, 15, 96, 1, 255, std::nullopt,
                                           std::vector<std::uint8_t>(15))
                     ->encode());
    // The optional value and the chip id both claim bytes 16 and 17, so create refuses the pair.
    EXPECT_FALSE(MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 5, 15, 96, 1, 255, -60, chip));

    struct Refused {
        const char* name;
        std::vector<int> freq;
        int offset;
    };
    // Each entry breaks a single rule: exactly four frequencies, the first equal to the last, each
    // from 0 to 127, and an offset from 69 to 124.
    for (const auto& c : {Refused{"3 entries", {0, 40, 0}, 96}, Refused{"5 entries", {0, 40, 80, 90, 0}, 96},
                          Refused{"first differs from last", {10, 20, 30, 11}, 96},
                          Refused{"entry 128", {0, 128, 80, 0}, 96}, Refused{"negative", {0, -1, 80, 0}, 96},
                          Refused{"offset 68", {0, 40, 80, 0}, 68}, Refused{"offset 125", {0, 40, 80, 0}, 125}}) {
        EXPECT_FALSE(MsgSyncFreqNodeId::create(c.freq, 200, 5, 15, c.offset)) << c.name;
    }
    for (int offset : {69, 96, 124}) EXPECT_TRUE(MsgSyncFreqNodeId::create({0, 40, 80, 0}, 200, 5, 15, offset));
}

TEST(MsgFlash, VerifyValuesAndCommands) {
    std::vector<std::uint8_t> chunk(16);
    for (std::size_t i = 0; i < 16; ++i) chunk[i] = static_cast<std::uint8_t>(i);
    auto d = *MsgSyncFlashData::create(200, 0x8001, chunk, 2, 5);
    // The verify value fits an XOR over the chunk and both numbers: 0 to 15 cancel out to 0,
    // leaving 2 ^ 5 = 7. A plain sum would give 127. Below, sixteen 0xFF bytes cancel as well and
    // leave 1.
    EXPECT_EQ(d.verify, 7u);
    Packet p = encoded(d);
    EXPECT_EQ(bytes(p, 10, 26), chunk);
    EXPECT_EQ(bytes(p, 26, 32), (std::vector<std::uint8_t>{2, 5, 7, 0, 0, 0}));
    EXPECT_EQ(MsgSyncFlashData::create(200, 1, std::vector<std::uint8_t>(16, 0xFF), 1, 0)->verify, 1u);
    // The chunk must be exactly 16 bytes; a short one is not padded, so the caller has to fill up
    // the last piece.
    EXPECT_FALSE(MsgSyncFlashData::create(200, 1, std::vector<std::uint8_t>(15), 0, 0));
    EXPECT_FALSE(MsgSyncFlashData::create(200, 1, std::vector<std::uint8_t>(17), 0, 0));

    p = encoded(MsgSyncFlashCMD(200, 0x8001, CMD_SYNC_FLASH_START_NEW_SEG, 12, std::nullopt, 3));
    const std::vector<std::uint8_t> start{0x35, 0x00, 0xC8, 0xFF, 0x01, 0x80, 0x00, 0x00, 0x00,
                                          0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
    EXPECT_EQ(bytes(p, 0, 17), start);
    EXPECT_EQ(bytes(p, 17, 32), std::vector<std::uint8_t>(15, 0));

    p = encoded(MsgSyncFlashCMD(200, 1, CMD_SYNC_FLASH_512_CHECK_AND_WRITE, 12, 0xA1B2C3D4u, 3));
    // The checksum goes out low byte first. Byte 16 stays 0 although 3 was passed, since only the
    // start command writes that argument.
    EXPECT_EQ(bytes(p, 12, 18), (std::vector<std::uint8_t>{0xD4, 0xC3, 0xB2, 0xA1, 0, 0}));
    p = encoded(MsgSyncFlashCMD(200, 1, CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM, 12, 0x01020304u, 3, 9));
    EXPECT_EQ(bytes(p, 12, 18), (std::vector<std::uint8_t>{4, 3, 2, 1, 0, 9}));

    // Each command needs its own optional arguments: start needs the one for byte 16, check needs
    // the checksum, and confirm needs the checksum and the one for byte 17. A missing one fails in
    // encode.
    EXPECT_FALSE(MsgSyncFlashCMD(200, 1, CMD_SYNC_FLASH_START_NEW_SEG, 12).encode());
    EXPECT_FALSE(MsgSyncFlashCMD(200, 1, CMD_SYNC_FLASH_512_CHECK_AND_WRITE, 12).encode());
    EXPECT_FALSE(MsgSyncFlashCMD(200, 1, CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM, 12, 5u).encode());
    // An unknown command is no error. It encodes, but its optional arguments are dropped and bytes
    // 12 to 17 stay zero.
    p = encoded(MsgSyncFlashCMD(200, 1, 7, 12, 5u, 3, 9));
    EXPECT_EQ(bytes(p, 12, 18), std::vector<std::uint8_t>(6, 0));
}

TEST(ReceiverFrame, MarkersAndMessage) {
    Frame f = empty_frame();
    const Packet p = encoded(MsgSyncShutDown(200, 0x1234, true));
    put_frame_message(f, p);
    // A frame is 36 bytes: two 0xEA markers, the 32-byte packet at 2 to 33, and two 0xAF markers.
    EXPECT_EQ(f[0], 0xEA);
    EXPECT_EQ(f[1], 0xEA);
    EXPECT_EQ(f[34], 0xAF);
    EXPECT_EQ(f[35], 0xAF);
    auto back = frame_message(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);

    std::vector<std::uint8_t> raw(f.begin(), f.end());
    // The length must match exactly, so neither 35 nor 37 bytes are searched for a frame inside
    // them.
    EXPECT_FALSE(frame_message(std::span(raw).first(35)));
    raw.push_back(0);
    EXPECT_FALSE(frame_message(raw));
    raw.pop_back();
    raw[1] = 0;
    EXPECT_FALSE(frame_message(raw));
    // Repairs the start marker first, so that the next failure can only come from the damaged end
    // marker.
    raw[1] = 0xEA;
    raw[35] = 0;
    EXPECT_FALSE(frame_message(raw));
}

TEST(MsgUSBDataReply, FieldsAndMalformedReplies) {
    // Byte 0 holds the type in bits 0 to 3, a reserved flag in bit 4 and the command in bits 5 and
    // 6. So 0x2F is type 15 with command 1.
    Packet raw{0x2F, 0x03, 0x34, 0x12, 0x01, 0x00, 0x01};
    MsgUSBDataReply r;
    ASSERT_TRUE(r.decode(raw));
    EXPECT_EQ(r.pkg_type, 15);
    EXPECT_EQ(r.reserve_b0, 0);
    EXPECT_EQ(r.cmd, 1);
    EXPECT_EQ(r.node_id, 3);
    EXPECT_EQ(r.ack_msg_id, 0x1234);
    EXPECT_EQ(r.ack_type, 1);
    EXPECT_EQ(r.flash_error, 0);
    EXPECT_EQ(r.tx_busy, 1);
    EXPECT_EQ(r.encode(), raw);
    // Bytes from 7 onwards carry nothing here, so filling them with 0xFF must not change a decoded
    // field.
    for (std::size_t i = 7; i < 32; ++i) raw[i] = 0xFF;
    MsgUSBDataReply same;
    ASSERT_TRUE(same.decode(raw));
    EXPECT_EQ(same.ack_msg_id, r.ack_msg_id);
    EXPECT_EQ(same.tx_busy, r.tx_busy);
    // Bit 7 is ignored: 0x9F has it set and still gives command 0, and 0xEF gives 3, not 7.
    raw[0] = 0x9F;
    ASSERT_TRUE(r.decode(raw));
    EXPECT_EQ(r.reserve_b0, 1);
    EXPECT_EQ(r.cmd, 0);
    raw[0] = 0xEF;
    ASSERT_TRUE(r.decode(raw));
    EXPECT_EQ(r.reserve_b0, 0);
    EXPECT_EQ(r.cmd, 3);
}

TEST(MsgReaders, RejectWrongLengthBeforeStoringAndWrongTypeAfterPkgType) {
    const std::vector<std::uint8_t> short_packet(31, 0x0F), long_packet(33, 0x0F);
    Packet other{};
    other[0] = 0x0D;
    // The reader is taken by value, so each call starts from a fresh one. The length is checked
    // before any field is stored, leaving pkg_type at 0, whereas a wrong type is stored first and
    // then reported. After that error the reader is partly filled.
    auto check = [&](auto reader, auto decode, int expected_type) {
        SCOPED_TRACE(expected_type);
        EXPECT_FALSE(decode(reader, short_packet));
        EXPECT_EQ(reader.pkg_type, 0);
        EXPECT_FALSE(decode(reader, long_packet));
        EXPECT_EQ(reader.pkg_type, 0);
        Packet wrong{};
        // Type 13 is the wrong type for every reader except the one that expects it, which gets 9.
        wrong[0] = static_cast<std::uint8_t>(expected_type == 13 ? 9 : 13);
        auto r = decode(reader, wrong);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().message.find("packet type"), std::string::npos);
        EXPECT_EQ(reader.pkg_type, wrong[0]);
    };
    const std::array<std::uint16_t, 8> key{};
    check(MsgUSBDataReply{}, [](auto& r, ByteView b) { return r.decode(b); }, TX_USB_REPLY);
    check(MsgHardwareInfo{}, [](auto& r, ByteView b) { return r.decode(b); }, TX_HARDWARE_INFO);
    // This reader also takes a key; wrapping each decode in a lambda gives check the same call for
    // all of them.
    check(MsgSensorData{}, [&](auto& r, ByteView b) { return r.decode(b, key); }, TX_NORM);
    check(MsgTxDataExtra{}, [](auto& r, ByteView b) { return r.decode(b); }, TX_EXTRA);
    check(MsgTxDataExtra1{}, [](auto& r, ByteView b) { return r.decode(b); }, TX_EXTRA1);
    check(MsgTxDataExtraV2{}, [](auto& r, ByteView b) { return r.decode(b); }, TX_EXTRA1);
    check(MsgTxDataExtraV2_1{}, [](auto& r, ByteView b) { return r.decode(b); }, TX_EXTRA1);
}

TEST(MsgHardwareInfo, Fields) {
    Packet raw{0x5D, 0, 7, 0x78, 0x56, 0x34, 0x12, 0, 37, 67, 0};
    MsgHardwareInfo h;
    ASSERT_TRUE(h.decode(raw));
    EXPECT_EQ(h.cmd, 5);
    EXPECT_EQ(h.node_id, 7);
    EXPECT_EQ(h.access_code, 0x12345678u);
    EXPECT_EQ(h.freq, (std::array<std::uint8_t, 4>{0, 37, 67, 0}));
    // The command takes the whole high nibble here, so 0xFD gives 15; the USB reply would read
    // only two of those bits.
    raw[0] = 0xFD;
    ASSERT_TRUE(h.decode(raw));
    EXPECT_EQ(h.cmd, 15);
}

TEST(MsgSensorData, HeaderFieldsAndUnscrambling) {
    Packet raw{};
    raw[0] = 0x18;
    raw[1] = 0x53;
    raw[2] = 4;
    raw[3] = 255;
    // q = (30000, -15000, 0, 0), acc (1, 2, 3), mag (-1, -2, -3), vel (7, 8, 9) in the clear
    const std::array<std::int16_t, 13> words{30000, -15000, 0, 0, 1, 2, 3, -1, -2, -3, 7, 8, 9};
    const std::array<std::uint16_t, 8> key{0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888};
    for (std::size_t i = 0; i < 13; ++i) {
        std::uint16_t w = static_cast<std::uint16_t>(words[i]);
        // The first twelve words are XORed with a key word and with the last word, and the key
        // starts over after eight. The first acc word is 1 ^ 0x5555 ^ 9 = 0x555D. The last word
        // has to stay in the clear because the reader needs it to undo the rest.
        if (i < 12) w = static_cast<std::uint16_t>(w ^ key[i < 8 ? i : i - 8] ^ static_cast<std::uint16_t>(words[12]));
        raw[6 + 2 * i] = static_cast<std::uint8_t>(w & 0xFF);
        raw[7 + 2 * i] = static_cast<std::uint8_t>(w >> 8);
    }
    MsgSensorData s;
    ASSERT_TRUE(s.decode(raw, key));
    EXPECT_EQ(s.pkg_type, 8);
    EXPECT_EQ(s.ack, 1);
    EXPECT_EQ(s.cmd, 0);
    EXPECT_EQ(s.send_count, 3);
    EXPECT_EQ(s.retry, 5);
    EXPECT_EQ(s.rssi, -1);
    // Quaternion words are divided by 30000, so 30000 gives 1 and -15000 gives -0.5.
    EXPECT_EQ(s.q[0], 1.0f);
    EXPECT_EQ(s.q[1], -0.5f);
    EXPECT_EQ(s.acc, (std::array<std::int16_t, 3>{1, 2, 3}));
    EXPECT_EQ(s.mag, (std::array<std::int16_t, 3>{-1, -2, -3}));
    EXPECT_EQ(s.vel, (std::array<std::int16_t, 3>{7, 8, 9}));
    EXPECT_FALSE(s.gyro);

    // A key of seven words leaves the scrambled words as they came.
    MsgSensorData raw_words;
    // A key of the wrong length is not an error: decode succeeds, and only the last word, which
    // was sent in the clear, is sure to be right.
    ASSERT_TRUE(raw_words.decode(raw, std::span(key).first(7)));
    EXPECT_EQ(raw_words.vel[2], 9);
    EXPECT_NE(raw_words.acc, s.acc);
    // The byte is read as signed, so 127 stays 127 and 128 wraps to -128.
    for (std::uint8_t b3 : {127, 128}) {
        raw[3] = b3;
        ASSERT_TRUE(s.decode(raw, key));
        EXPECT_EQ(s.rssi, b3 == 127 ? 127 : -128);
    }
    raw[0] = 0x68;
    ASSERT_TRUE(s.decode(raw, key));
    EXPECT_EQ(s.ack, 0);
    EXPECT_EQ(s.cmd, 3);
}

TEST(MsgTxDataExtra, StatusAndGyroVariant) {
    Packet raw{};
    raw[0] = 0x09;
    raw[2] = 3;
    raw[3] = 0x80;
    raw[4] = 0xFF;
    raw[5] = 2;
    raw[6] = 0x7F;
    // One byte holds two fields: bit 0 is flash_error, and the bits above it give merge_status, so
    // binary 101 reads as 1 and 2.
    raw[7] = 0x05;
    raw[8] = 0x7F;
    raw[9] = 0x34;
    raw[10] = 0x12;
    for (std::size_t i = 0; i < 16; ++i) raw[11 + i] = static_cast<std::uint8_t>(i + 1);
    raw[27] = 10;
    raw[28] = 20;
    raw[29] = 30;
    raw[30] = 1;
    MsgTxDataExtra x;
    ASSERT_TRUE(x.decode(raw));
    EXPECT_EQ(x.rssi, -128);
    EXPECT_EQ(x.gyro, (std::array<std::int16_t, 3>{-1, 2, 127}));
    EXPECT_EQ(x.flash_error, 1);
    EXPECT_EQ(x.merge_status, 2);
    EXPECT_EQ(x.last_rx_rssi, 127);
    EXPECT_EQ(x.battery_voltage, 0x1234);
    ASSERT_TRUE(x.chip_id);
    EXPECT_EQ(x.chip_id->front(), 1);
    EXPECT_EQ(x.chip_id->size(), 16u);
    EXPECT_EQ(x.rgb, (std::array<std::uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(x.hardware_check, 1);

    raw[0] = 0xF9;
    // With 0xF9 in byte 0, the bytes from 11 on are read as three 16-bit gyro values and no longer
    // as the chip id: 1 and 2 form 0x0201. The chip id comes from the caller instead and is taken
    // as it is, even with two bytes.
    ASSERT_TRUE(x.decode(raw, std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(x.reserve_b0, 1);
    EXPECT_EQ(x.cmd, 7);
    EXPECT_EQ(x.chip_id, (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(x.gyro, (std::array<std::int16_t, 3>{0x0201, 0x0403, 0x0605}));
}

TEST(MsgTxDataExtra1AndV2, Payloads) {
    Packet raw{};
    raw[0] = 0x1A;
    raw[2] = 6;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto v = std::bit_cast<std::uint32_t>(static_cast<float>(i) + 0.5f);
        for (std::size_t b = 0; b < 4; ++b) raw[3 + 4 * i + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    const auto s = std::bit_cast<std::uint32_t>(2.5f);
    for (std::size_t b = 0; b < 4; ++b) raw[27 + b] = static_cast<std::uint8_t>(s >> (8 * b));
    MsgTxDataExtra1 e1;
    ASSERT_TRUE(e1.decode(raw));
    EXPECT_EQ(e1.cmd, 1);
    EXPECT_EQ(e1.node_id, 6);
    EXPECT_EQ(e1.data_6[0], 0.5f);
    EXPECT_EQ(e1.data_6[5], 5.5f);
    EXPECT_EQ(e1.scale, 2.5f);

    Packet v2{};
    v2[0] = 0x0A;
    struct Code {
        std::uint16_t d;
        std::int8_t e;
        float value;
    };
    // All nine values fit d / 15000 + 4 * (|e| - 1), negated when e is below zero. For 7500 and 3
    // that is 0.5 + 8 = 8.5, and for 60000 and -1 it is -(4 + 0) = -4. An e of 0 counts as not
    // negative and gives -4 for d = 0.
    const std::array<Code, 9> codes{Code{15000, 1, 1.0f},  Code{15000, -1, -1.0f}, Code{0, 2, 4.0f},
                                    Code{0, 0, -4.0f},     Code{7500, 3, 8.5f},    Code{0, -2, -4.0f},
                                    Code{30000, 1, 2.0f},  Code{0, 1, 0.0f},       Code{60000, -1, -4.0f}};
    for (std::size_t i = 0; i < 9; ++i) {
        v2[3 + 2 * i] = static_cast<std::uint8_t>(codes[i].d & 0xFF);
        v2[4 + 2 * i] = static_cast<std::uint8_t>(codes[i].d >> 8);
        v2[21 + i] = static_cast<std::uint8_t>(codes[i].e);
    }
    MsgTxDataExtraV2 e2;
    ASSERT_TRUE(e2.decode(v2));
    std::array<float, 9> got{};
    // The offsets are joined in wire order, acc, gyro, mag, so that index i lines up with
    // codes[i].
    std::copy(e2.acc_offset.begin(), e2.acc_offset.end(), got.begin());
    std::copy(e2.gyro_offset.begin(), e2.gyro_offset.end(), got.begin() + 3);
    std::copy(e2.mag_offset.begin(), e2.mag_offset.end(), got.begin() + 6);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(got[i], codes[i].value) << i;
}

TEST(MsgTables, ColourTables) {
    // Entries are looked up by position, so inserting or reordering rows in either table breaks
    // these checks.
    EXPECT_EQ(rgb_table[1].key, "3_40_70_3");
    EXPECT_EQ(rgb_table[1].colour, "blue");
    EXPECT_EQ(color_to_rgb[3].colour, "purple");
    EXPECT_EQ(color_to_rgb[3].rgb, (std::array<std::uint8_t, 3>{37, 10, 40}));
    EXPECT_NEAR(fix_param_acc_scale, 9.8015 * 8 / 32767.5, 1e-15);
}

}  // namespace
}  // namespace tarvix

// The shared header and the scale constants.
namespace tarvix::msg {
namespace {

TEST(PacketHeader, TypeCommandNodesAndId) {
    // Tests the header builder without a message class around it: the 26 bytes after the id must
    // be zero, since messages write only the fields they use.
    const Packet p = packet_header(RX_SYNC_CALIBRATE, MsgSyncDataCmd::RGB, FULL_BODY_HOST_NODEID, 255, 0x8001);
    EXPECT_THAT(std::vector<std::uint8_t>(p.begin(), p.begin() + 6), ::testing::ElementsAre(0x41, 0, 200, 255, 0x01, 0x80));
    EXPECT_EQ(std::count(p.begin() + 6, p.end(), 0), 26);
    const struct {
        int type, cmd, byte0;
    } cases[] = {{RX_SYNC_CALIBRATE, 9, 0x91}, {RX_SYNC_CALIBRATE, 10, 0xA1}, {RX_SYNC_CHANGE_FREQ_ADDR_NODE_ID, 1, 0x13},
                 {RX_SYNC_FLASH_DATA, 0, 0x04}, {RX_SYNC_SHUTDOWN, 0, 0x07},
                 {RX_SYNC_FLASH_CMD, CMD_SYNC_FLASH_START_NEW_SEG, 0x35},
                 {RX_SYNC_FLASH_CMD, CMD_SYNC_FLASH_512_CHECK_AND_WRITE, 0x15},
                 {RX_SYNC_FLASH_CMD, CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM, 0x25},
                 {RX_SYNC_CALIBRATE, MsgSyncDataCmd::ACC_OFFSET, 0x11}, {RX_SYNC_CALIBRATE, MsgSyncDataCmd::MERGE_MODE, 0x51},
                 {RX_SYNC_CALIBRATE, MsgSyncDataCmd::ACC_SCALE, 0x61}};
    for (const auto& c : cases) EXPECT_EQ(packet_header(c.type, c.cmd, 200, 1, 0)[0], c.byte0) << c.byte0;
    // Everything but the id is zero here, which isolates its byte order.
    const Packet id = packet_header(0, 0, 0, 0, 0x1234);
    EXPECT_EQ(id[4], 0x34);
    EXPECT_EQ(id[5], 0x12);
}

TEST(Constants, ScaleValues) {
    // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, so these constants
    // must keep double precision; rounding one to float would fail.
    EXPECT_DOUBLE_EQ(fix_param_acc_scale, 9.8015 * 8 / 32767.5);
    EXPECT_DOUBLE_EQ(fix_param_gyro_scale, 0.017453292519944444 * 0.061036087586785685);
    EXPECT_DOUBLE_EQ(fix_param_vel_scale_d, 9.8015 / 10000);
}

}  // namespace
}  // namespace tarvix::msg
