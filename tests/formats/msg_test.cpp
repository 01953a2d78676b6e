// Radio packet header, protocol constants and the two uplink readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "formats/msg.h"

namespace tarvix::msg {
namespace {

std::vector<std::uint8_t> packet(std::vector<std::uint8_t> head) {
    head.resize(kPacketSize, 0);
    return head;
}

TEST(PacketHeader, TypeCommandNodesAndId) {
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
    const Packet id = packet_header(0, 0, 0, 0, 0x1234);
    EXPECT_EQ(id[4], 0x34);
    EXPECT_EQ(id[5], 0x12);
}

TEST(MsgSyncDataCmd, CommandSets) {
    EXPECT_EQ(MsgSyncDataCmd::get_float_3_cmds(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(MsgSyncDataCmd::get_trans_cmds(), (std::set<int>{6, 7, 8}));
}

TEST(MsgSyncBase, HasNoPacketOfItsOwn) {
    const MsgSyncBase base(5);
    EXPECT_EQ(base.msg_id, 5);
    const auto encoded = base.encode();
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.error().kind, ErrorKind::unsupported);
}

TEST(Constants, ScaleValues) {
    EXPECT_DOUBLE_EQ(fix_param_acc_scale, 9.8015 * 8 / 32767.5);
    EXPECT_DOUBLE_EQ(fix_param_gyro_scale, 0.017453292519944444 * 0.061036087586785685);
    EXPECT_DOUBLE_EQ(fix_param_vel_scale_d, 9.8015 / 10000);
}

TEST(MsgUSBDataReply, DecodesTheReceiverReply) {
    MsgUSBDataReply r;
    ASSERT_TRUE(r.decode(packet({0x2F, 0x03, 0x34, 0x12, 0x01, 0x00, 0x01, 0xFF, 0xFF})));
    EXPECT_EQ(r.pkg_type, 15);
    EXPECT_EQ(r.reserve_b0, 0);
    EXPECT_EQ(r.cmd, 1);
    EXPECT_EQ(r.node_id, 3);
    EXPECT_EQ(r.ack_msg_id, 0x1234);
    EXPECT_EQ(r.ack_type, 1);
    EXPECT_EQ(r.flash_error, 0);
    EXPECT_EQ(r.tx_busy, 1);
    ASSERT_TRUE(r.decode(packet({0x9F})));
    EXPECT_EQ(r.reserve_b0, 1);
    EXPECT_EQ(r.cmd, 0);
    ASSERT_TRUE(r.decode(packet({0xEF})));
    EXPECT_EQ(r.reserve_b0, 0);
    EXPECT_EQ(r.cmd, 3);
}

TEST(MsgUSBDataReply, WrongLengthOrTypeFails) {
    for (std::size_t n : {std::size_t{0}, std::size_t{31}, std::size_t{33}}) {
        MsgUSBDataReply r;
        EXPECT_FALSE(r.decode(std::vector<std::uint8_t>(n, 0x0F))) << n;
        EXPECT_EQ(r.pkg_type, 0) << "nothing stored";
    }
    MsgUSBDataReply r;
    EXPECT_FALSE(r.decode(packet({0x0D})));
    EXPECT_EQ(r.pkg_type, 13) << "the type is stored before the check";
}

TEST(MsgHardwareInfo, DecodesNodeAccessCodeAndChannels) {
    MsgHardwareInfo h;
    ASSERT_TRUE(h.decode(packet({0x5D, 0xAA, 0x04, 0x78, 0x56, 0x34, 0x12, 0, 37, 67, 0})));
    EXPECT_EQ(h.pkg_type, 13);
    EXPECT_EQ(h.cmd, 5);
    EXPECT_EQ(h.node_id, 4);
    EXPECT_EQ(h.access_code, 0x12345678U);
    EXPECT_THAT(h.freq, ::testing::ElementsAre(0, 37, 67, 0));
    ASSERT_TRUE(h.decode(packet({0xFD})));
    EXPECT_EQ(h.cmd, 15);
    EXPECT_FALSE(h.decode(packet({0x0F})));
}

}  // namespace
}  // namespace tarvix::msg
