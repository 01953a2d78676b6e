/*
 * Checks the conversion between UTF-8 text and Shift_JIS bytes with a table of cases run through
 * one parameterized test. A row holds a text, its bytes and the direction in which the pair holds,
 * because replacement characters and doubled mappings cannot be turned back.
 */
#include "formats/importer/shift_jis.h"

#include "formats/importer/vmd_test_util.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

using vmd_test::Bytes;
using vmd_test::hex;

// One-way rows are needed where two inputs share a result. The yen sign encodes to 5C, for
// example, but 5C decodes to a backslash.
enum class Way { both, encode_only, decode_only };

struct CodecCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    Bytes bytes;
    Way way = Way::both;
};

class ShiftJis : public ::testing::TestWithParam<CodecCase> {};

TEST_P(ShiftJis, MapsByTheStandardTable) {
    const CodecCase& c = GetParam();
    // The two conditions each rule out just the opposite one-way value, so a row marked both
    // passes through the two checks.
    if (c.way != Way::decode_only) {
        EXPECT_EQ(shift_jis::encode(c.text), c.bytes);
    }
    if (c.way != Way::encode_only) {
        EXPECT_EQ(shift_jis::decode(c.bytes), c.text);
    }
}

// The replacement unit differs by direction. Encoding gives one '?' for the whole four-byte emoji,
// but one for each byte of the broken sequence E4 B8. Decoding 81 20 replaces only the 81 and
// reads 20 again as a space. The row with a zero character passes its length, 3, because a plain
// literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Table, ShiftJis,
    ::testing::Values(
        CodecCase{"empty", "", {}},
        CodecCase{"kanji_and_ascii_digit", "上半身2", hex("8F E3 94 BC 90 67 32")},
        CodecCase{"hiragana", "左つま先", hex("8d b6 82 c2 82 dc 90 e6")},
        // glibc alone reads these two as the yen sign and the overline.
        CodecCase{"backslash_is_ascii", "a\\b", hex("61 5C 62")},
        CodecCase{"tilde_is_ascii", "~", hex("7E")},
        CodecCase{"half_width_katakana", "ｱﾟ", hex("B1 DF")},
        CodecCase{"jis_cent_pound_not", "¢£¬", hex("81 91 81 92 81 CA")},
        CodecCase{"wave_dash", "〜", hex("81 60")},
        CodecCase{"full_width_reverse_solidus", "＼", hex("81 5F")},
        CodecCase{"zero_character", std::string("a\0b", 3), hex("61 00 62")},
        // Characters without a code become '?'.
        CodecCase{"full_width_tilde", "a～b", hex("61 3F 62"), Way::encode_only},
        CodecCase{"circled_digit_of_cp932", "①", hex("3F"), Way::encode_only},
        // glibc alone maps these three onto 81 91, 81 92 and 81 CA.
        CodecCase{"full_width_cent", "￠", hex("3F"), Way::encode_only},
        CodecCase{"full_width_pound", "￡", hex("3F"), Way::encode_only},
        CodecCase{"full_width_not", "￢", hex("3F"), Way::encode_only},
        CodecCase{"yen_sign", "¥", hex("5C"), Way::encode_only},
        CodecCase{"overline", "‾", hex("7E"), Way::encode_only},
        CodecCase{"emoji", "x😀", hex("78 3F"), Way::encode_only},
        CodecCase{"malformed_utf8", std::string("\xE4\xB8", 2) + "A", hex("3F 3F 41"), Way::encode_only},
        CodecCase{"long_text_uncut", "上半身上半身上半身",
                  hex("8F E3 94 BC 90 67 8F E3 94 BC 90 67 8F E3 94 BC 90 67"), Way::encode_only},
        // Bytes that do not decode become one U+FFFD each; decoding goes on after them.
        CodecCase{"lead_byte_at_end", "a\uFFFD", hex("61 81"), Way::decode_only},
        CodecCase{"bad_trail_byte_goes_on_with_it", "\uFFFD ", hex("81 20"), Way::decode_only},
        CodecCase{"nec_row_13_of_cp932", "\uFFFD@", hex("87 40"), Way::decode_only},
        CodecCase{"user_defined_area", "\uFFFD@", hex("F0 40"), Way::decode_only},
        CodecCase{"bytes_that_begin_nothing", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", hex("80 A0 FD FE FF"),
                  Way::decode_only}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvix
