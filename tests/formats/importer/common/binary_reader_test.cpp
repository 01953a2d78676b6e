/*
 * Pins down a cursor over a byte buffer: numbers, texts, raw runs and component codes are read at
 * pos and move it on. A number that lacks bytes fails and leaves pos alone, while a text or run
 * returns what is there and still advances by the length asked for. Texts must also pass
 * is_valid_utf8, which is tested separately with sequences placed at many offsets.
 */
#include "formats/importer/common/binary_reader.h"

#include <gtest/gtest.h>

namespace tarvix::importer {
namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> b) {
    std::vector<std::uint8_t> out;
    for (int x : b) out.push_back(static_cast<std::uint8_t>(x));
    return out;
}

TEST(BinaryReader, ReadsLittleEndianNumbers) {
    const auto d = bytes({0x01, 0x02, 0x03, 0x04});
    BinaryReader r(d);
    EXPECT_EQ(r.pos, 0u);
    // The first byte is the lowest: 01 02 03 04 reads as 0x04030201, which is 67305985.
    EXPECT_EQ(*r.read_unsigned_int(), 67305985u);
    EXPECT_EQ(r.pos, 4u);

    const auto ff = bytes({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(*BinaryReader(ff).read_int(), -1);
    EXPECT_EQ(*BinaryReader(ff).read_unsigned_int(), 4294967295u);
    // The same two bytes form 0x8000, so the signed read gives -32768 and the unsigned one 32768.
    const auto s = bytes({0x00, 0x80});
    EXPECT_EQ(*BinaryReader(s).read_short(), -32768);
    EXPECT_EQ(*BinaryReader(s).read_unsigned_short(), 32768);
    EXPECT_EQ(*BinaryReader(ff).read_unsigned_byte(), 255);
    EXPECT_EQ(*BinaryReader(bytes({0x00, 0x00, 0x80, 0x3F})).read_float(), 1.0);
    // 0x3DCCCCCD is the 32-bit float nearest to 0.1; widening it to double keeps its rounding
    // error, hence the long expected value.
    EXPECT_EQ(*BinaryReader(bytes({0xCD, 0xCC, 0xCC, 0x3D})).read_float(), 0.10000000149011612);
}

TEST(BinaryReader, ShortReadsFailWithoutMovingButTextsAndRunsComeBackShort) {
    const auto d = bytes({1, 2, 3});
    BinaryReader r(d);
    EXPECT_FALSE(r.read_unsigned_int().has_value());
    EXPECT_EQ(r.pos, 0u);
    EXPECT_EQ(*r.read_unsigned_short(), 0x0201);
    EXPECT_EQ(r.pos, 2u);

    const auto two = bytes({'a', 'b'});
    BinaryReader t(two);
    EXPECT_EQ(*t.read_str(4), "ab");
    // pos may pass the end: four bytes were asked of a two-byte buffer. The next run starts at 4,
    // finds nothing and moves to 12, where a number fails but a text of length zero succeeds.
    EXPECT_EQ(t.pos, 4u);
    EXPECT_TRUE(t.read_binary(8).empty());
    EXPECT_EQ(t.pos, 12u);
    EXPECT_FALSE(t.read_unsigned_byte().has_value());
    EXPECT_EQ(*t.read_str(0), "");
    EXPECT_EQ(t.pos, 12u);
}

TEST(BinaryReader, TextsAreStrictUtf8AndKeepEveryByte) {
    const auto bin = bytes({'B', 'I', 'N', 0});
    // The explicit length keeps the NUL in the expected string; built from the bare literal it
    // would stop after "BIN".
    EXPECT_EQ(*BinaryReader(bin).read_str(4), std::string("BIN\0", 4));
    EXPECT_EQ(*BinaryReader(bytes({' ', ' ', ' ', ' '})).read_str(4), "    ");

    const auto e_acute = bytes({0xC3, 0xA9});
    EXPECT_EQ(*BinaryReader(e_acute).read_str(2), "\xC3\xA9");
    BinaryReader cut(e_acute);
    EXPECT_FALSE(cut.read_str(1).has_value());
    // The bytes are consumed before they are judged, so a text refused for its encoding has moved
    // pos, unlike a number that fails.
    EXPECT_EQ(cut.pos, 1u);
    EXPECT_FALSE(BinaryReader(bytes({0x89, 0x50, 0x4E, 0x47})).read_str(4).has_value());
    // Overlong forms and surrogates are refused too.
    EXPECT_FALSE(is_valid_utf8(bytes({0xC0, 0xAF})));
    EXPECT_FALSE(is_valid_utf8(bytes({0xED, 0xA0, 0x80})));
    // These four bytes encode 0x110000, one above the last code point, 0x10FFFF.
    EXPECT_FALSE(is_valid_utf8(bytes({0xF4, 0x90, 0x80, 0x80})));
    EXPECT_TRUE(is_valid_utf8(bytes({0xF0, 0x9F, 0x98, 0x80})));
}

// Runs of ASCII are checked a word at a time: a sequence anywhere in a long
// text, on either side of a word's edge, is still seen and judged.
TEST(BinaryReader, Utf8SequencesAreJudgedWhereverTheyStandInALongText) {
    const struct {
        std::vector<std::uint8_t> sequence;
        bool valid;
    } cases[] = {
        {{0xC3, 0xA9}, true},        {{0xE4, 0xB8, 0xAD}, true}, {{0x80}, false},
        {{0xC0, 0xAF}, false},       {{0xE4, 0xB8}, false},      {{0xFF}, false},
        {{0xF0, 0x9F, 0x98, 0x80}, true},
    };
    for (const auto& c : cases) {
        // Starts 0 to 17 cover two whole 8-byte words and the beginning of a third. With nothing
        // after it a cut sequence meets the end of the text; otherwise it meets a letter where a
        // continuation byte belongs.
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{9}}) {
                std::vector<std::uint8_t> text(before, 'a');
                text.insert(text.end(), c.sequence.begin(), c.sequence.end());
                text.insert(text.end(), after, 'z');
                EXPECT_EQ(is_valid_utf8(text), c.valid) << "sequence at " << before << ", " << after << " after";
            }
        }
    }
    EXPECT_TRUE(is_valid_utf8(std::vector<std::uint8_t>(40, 'x')));
}

TEST(BinaryReader, ReadsComponentTypes) {
    const auto one = bytes({0x00, 0x00, 0x80, 0x3F});
    BinaryReader f(one);
    const auto v = f.read_as_data_type(5126);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(std::get<double>(*v), 1.0);
    EXPECT_EQ(f.pos, 4u);
    BinaryReader b(one);
    (void)b.read_as_data_type(5121);
    EXPECT_EQ(b.pos, 1u);
    EXPECT_EQ(std::get<std::int64_t>(*BinaryReader(bytes({0xFF, 0xFF, 0xFF, 0xFF})).read_as_data_type(5124)), -1);
    // A refused code must leave pos at 0 and be named in the message, so the code is checked
    // before bytes are consumed.
    for (std::int64_t code : {5120, 0, 4}) {
        BinaryReader r(one);
        const auto bad = r.read_as_data_type(code);
        ASSERT_FALSE(bad.has_value());
        EXPECT_EQ(bad.error().message, "Unsupported type : " + std::to_string(code));
        EXPECT_EQ(r.pos, 0u);
    }
    BinaryReader past(one);
    // Setting pos beyond the end is accepted; it is the read that fails.
    past.set_pos(100);
    EXPECT_FALSE(past.read_as_data_type(5121).has_value());
}

}  // namespace
}  // namespace tarvix::importer
