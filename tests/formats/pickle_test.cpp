/*
 * Checks the pickle writer byte for byte, and the reader against both that output and hand-made
 * streams. Values are built as ConfigValue trees, written, compared with bytes given in hex or
 * base64, and read back. Other streams are put together opcode by opcode to reach memo references,
 * equal keys, damaged data and inputs that grow when read. Hand-made streams may leave out the
 * frame and MEMOIZE opcodes; a memo index counts the MEMOIZE opcodes that came before, from 0.
 */
#include "formats/pickle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "formats/base64.h"

namespace tarvix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Spaces may stand between pairs but not inside one. The loop needs two characters left, so a lone
// digit at the end is dropped without an error.
Bytes hex(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') { ++i; continue; }
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

Bytes unbase64(std::string_view text) { return base64::decode(text).value(); }

// Keeps the order given, which matters: the six axis example has 10 before 9, and its bytes are
// compared in that order.
ConfigValue nodes(std::initializer_list<int> ids) {
    ConfigValue::List l;
    for (int i : ids) l.emplace_back(i);
    return l;
}

struct Example {
    const char* name;
    ConfigValue value;
    Bytes bytes;
};

// Every byte example the settings store pins, both ways.
TEST(Pickle, WritesAndReadsThePinnedExamples) {
    // A frame is the opcode 95 and an eight-byte length, low byte first, that counts the payload
    // with its STOP. The port map has 25 such bytes, hence the 19 in hex, and its 0A 1E is 0x1E0A,
    // or 7690. None with STOP is two bytes and gets no frame; the empty text makes four and gets
    // one.
    const std::vector<Example> examples = {
        {"ws port map", ConfigMap{{"ws", ConfigMap{{"ws_port", 7690}}}},
         hex("80 04 95 19 00 00 00 00 00 00 00 7D 94 8C 02 77 73 94 7D 94 8C 07 77 73 5F 70 6F 72 74 94 4D 0A 1E 73 73 2E")},
        {"no value", ConfigValue(), hex("80 04 4E 2E")},
        {"empty text", ConfigValue(""), hex("80 04 95 04 00 00 00 00 00 00 00 8C 00 94 2E")},
        {"empty map", ConfigMap{}, unbase64("gAR9lC4=")},
        {"six axis nodes", nodes({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14}),
         unbase64("gASVIwAAAAAAAABdlChLAEsBSwJLA0sESwVLBksHSwhLCksJSwtLDEsNSw5lLg==")},
        {"vr nodes", nodes({0, 1, 2, 3, 4, 5, 6, 7, 9, 10}), unbase64("gASVGQAAAAAAAABdlChLAEsBSwJLA0sESwVLBksHSwlLCmUu")},
        {"empty text (base64)", ConfigValue(""), unbase64("gASVBAAAAAAAAACMAJQu")},
        {"no value (base64)", ConfigValue(), unbase64("gAROLg==")},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(pickle::write(e.value).value(), e.bytes);
        EXPECT_EQ(pickle::read(e.bytes).value(), e.value);
    }
    EXPECT_EQ(unbase64("gASVIwAAAAAAAABdlChLAEsBSwJLA0sESwVLBksHSwhLCksJSwtLDEsNSw5lLg==").size(), 46u);
}

// ASSERT cannot be used in a function that returns a value, so a file that does not open records a
// failure and gives empty bytes. The caller's read then fails as truncated, and value() aborts the
// run.
Bytes seed(const char* name) {
    std::FILE* f = std::fopen((std::string(TARVIX_SOURCE_DIR "/tests/fuzz/corpus/pickle_fuzz/") + name).c_str(), "rb");
    EXPECT_NE(f, nullptr);
    Bytes data;
    if (f == nullptr) return data;
    // c is an int so that a byte of FF stays apart from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) data.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return data;
}

// A settings map and a skeleton record pickled by CPython (protocol 4):
// reading and writing them again gives the same bytes.
TEST(Pickle, MatchesCPython) {
    const Bytes map_bytes = seed("settings_map.bin");
    const ConfigValue map = pickle::read(map_bytes).value();
    EXPECT_EQ(map.map().find("ws")->map().find("ws_port")->as_int(), 7690);
    EXPECT_EQ(pickle::write(map).value(), map_bytes);

    const Bytes record_bytes = seed("record_cpython.bin");
    const ConfigValue record = pickle::read(record_bytes).value();
    ASSERT_TRUE(record.is_skeleton());
    EXPECT_EQ(record.skeleton().calculate_height, 1.6455434);
    ASSERT_EQ(record.skeleton().skeleton_positions.size(), 2u);
    EXPECT_EQ(record.skeleton().skeleton_positions[1], (Point3{0.1, 0.85, -0.2}));
    EXPECT_EQ(pickle::write(record).value(), record_bytes);
}

// One entry is set by SETITEM (73) without a mark; two stand between a MARK (28) and SETITEMS
// (75). A list of one item likewise goes by APPEND (61). MEMOIZE (94) follows the container and
// each text, but not the numbers, the boolean or None.
TEST(Pickle, MapsUseSetitemForOneEntryAndBatchesForMore) {
    const Bytes one = pickle::write(ConfigMap{{"a", 1}}).value();
    EXPECT_EQ(one, hex("80 04 95 0A 00 00 00 00 00 00 00 7D 94 8C 01 61 94 4B 01 73 2E"));
    const Bytes two = pickle::write(ConfigMap{{"a", 1}, {"b", true}}).value();
    EXPECT_EQ(two, hex("80 04 95 10 00 00 00 00 00 00 00 7D 94 28 8C 01 61 94 4B 01 8C 01 62 94 88 75 2E"));
    const Bytes list1 = pickle::write(ConfigValue::List{ConfigValue()}).value();
    EXPECT_EQ(list1, hex("80 04 95 05 00 00 00 00 00 00 00 5D 94 4E 61 2E"));
}

// Integer opcodes by value, reals big-endian.
TEST(Pickle, ChoosesTheSmallestNumberOpcode) {
    // The operands of 4B and 4D are unsigned, so -1 skips both and takes the signed four bytes of
    // 4A. Past 32 bits comes 8A with a byte count and two's complement, low byte first: 2147483648
    // takes five bytes, since four would end in 80 and read as negative.
    const std::vector<std::pair<ConfigValue, Bytes>> cases = {
        {255, hex("4B FF")},
        {256, hex("4D 00 01")},
        {65536, hex("4A 00 00 01 00")},
        {-1, hex("4A FF FF FF FF")},
        {std::int64_t{2147483648LL}, hex("8A 05 00 00 00 80 00")},
        {std::int64_t{-2147483649LL}, hex("8A 05 FF FF FF 7F FF")},
        {std::int64_t{INT64_MIN}, hex("8A 08 00 00 00 00 00 00 00 80")},
        {1.5, hex("47 3F F8 00 00 00 00 00 00")},
        {false, hex("89")},
    };
    for (const auto& [value, body] : cases) {
        SCOPED_TRACE(value.repr());
        Bytes expected = hex("80 04");
        expected.insert(expected.end(), body.begin(), body.end());
        expected.push_back(0x2E);
        // A frame is expected from four payload bytes on, STOP included: 255 gives 4B FF 2E and
        // stays bare, 256 gives 4D 00 01 2E and is framed with a length of 4.
        if (body.size() + 1 >= 4) {
            Bytes framed = hex("80 04 95");
            const std::uint64_t n = body.size() + 1;
            for (int i = 0; i < 8; ++i) framed.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
            framed.insert(framed.end(), body.begin(), body.end());
            framed.push_back(0x2E);
            expected = framed;
        }
        const Bytes written = pickle::write(value).value();
        EXPECT_EQ(written, expected);
        const ConfigValue back = pickle::read(written).value();
        // Compared on its own, so a number that came back equal but of another kind would still
        // fail.
        EXPECT_EQ(back.kind(), value.kind());
        EXPECT_EQ(back, value);
    }
}

TEST(Pickle, RoundTripsEveryKind) {
    SkeletonData record;
    record.calculate_height = 1.62;
    record.skeleton_positions.assign(24, Point3{0.1, 1.2, -0.3});
    record.foot_vertex_positions.assign(12, Point3{0.0, 0.01, 0.2});
    // The low byte comes first, so the 1 in the ninth place counts 256 to the 8th. That is past
    // what 64 bits hold, and the value must still be a big integer after reading.
    BigInteger big{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};  // 2^64
    ConfigMap numbered;
    numbered.set(3, 5);
    numbered.set(1.5, "x");
    const ConfigValue tree = ConfigMap{
        {"none", ConfigValue()}, {"t", true}, {"i", -7}, {"big", big}, {"r", -0.0}, {"s", "骨骼 skeleton"},
        {"list", ConfigValue::List{1, 2.5, "x", ConfigValue::List{}}}, {"numbered", numbered},
        {"record", record}, {"empty record", SkeletonData{}}};
    const ConfigValue back = pickle::read(pickle::write(tree).value()).value();
    EXPECT_EQ(back, tree);
    EXPECT_TRUE(back.map().find("big")->is_big_integer());
    EXPECT_EQ(back.map().find("record")->skeleton(), record);
}

TEST(Pickle, RecordUsesItsObjectForm) {
    const Bytes b = pickle::write(SkeletonData{}).value();
    // The literal searched for below is split after \x0d because a hex escape takes in every hex
    // digit that follows, and the c of common is one. 0d and 0c are the lengths of the two names,
    // 13 and 12.
    const std::string text(b.begin(), b.end());
    // class reference by STACK_GLOBAL, NEWOBJ without arguments, BUILD at the end
    EXPECT_NE(text.find("\x8c\x0d" "common.config\x94\x8c\x0c" "SkeletonData\x94\x93\x94)\x81\x94}\x94("), std::string::npos);
    EXPECT_EQ(b[b.size() - 2], 0x62);
}

TEST(Pickle, LargeTextsStandOutsideFrames) {
    const std::string big(70000, 'a');
    const Bytes b = pickle::write(ConfigValue::List{"x", big}).value();
    // PROTO, one frame with the list start and "x", then BINUNICODE raw, then MEMOIZE APPENDS STOP unframed.
    ASSERT_EQ(b[2], 0x95);
    // Two of the eight length bytes are enough for a frame this short. Its payload is 5D 94 28 8C
    // 01 78 94, seven bytes, and starts at 11, after the protocol, the frame opcode and the
    // length; the text is therefore due at 18.
    const std::size_t first = b[3] | (b[4] << 8);
    const std::size_t text_at = 11 + first;
    ASSERT_EQ(b[text_at], 0x58);
    // Five bytes are the opcode 58 and its four-byte length. The three closing bytes are too few
    // for a frame of their own.
    EXPECT_EQ(b.size(), text_at + 5 + big.size() + 3);
    EXPECT_EQ(pickle::read(b).value().list()[1].text(), big);
}

TEST(Pickle, LongListsGoInBatchesOfAThousand) {
    // One item more than a full batch. The second batch holds a single item and still has its own
    // MARK and APPENDS, unlike a list with one item in all.
    ConfigValue::List l(1001, ConfigValue(1));
    const Bytes b = pickle::write(l).value();
    std::size_t marks = 0;
    std::size_t appends = 0;
    // Counting raw bytes works because each item is 4B 01, which holds neither 28 nor 65. The
    // start at 11 leaves out the frame header, whose length bytes could hold either.
    for (std::size_t i = 11; i < b.size(); ++i) {
        if (b[i] == 0x28) ++marks;
        if (b[i] == 0x65) ++appends;
    }
    EXPECT_EQ(marks, 2u);
    EXPECT_EQ(appends, 2u);
    EXPECT_EQ(pickle::read(b).value(), ConfigValue(l));
}

TEST(Pickle, ReadsAMapOfAThousandKeys) {
    // Ten times the settings map, well inside the bound on key comparisons.
    ConfigMap m;
    for (int i = 0; i < 1000; ++i) m.set(fmt::format("key{}", i), i);
    const ConfigValue back = pickle::read(pickle::write(m).value()).value();
    ASSERT_TRUE(back.is_map());
    ASSERT_EQ(back.map().size(), 1000u);
    EXPECT_EQ(back.map().key_at(999), ConfigValue("key999"));
    EXPECT_EQ(back.map().value_at(999), ConfigValue(999));
}

// Keys equal as values are one key, whatever opcode wrote them (the later
// value wins, the first key stays); NaN equals no key, itself included.
TEST(Pickle, EqualKeysOfAMapAreOneKey) {
    struct Case {
        const char* name;
        Bytes entries;  // SETITEMS' keys and values, each value a small integer
        ConfigMap want;
    };
    // In the first case 1, 1.0 and True carry 10, 11 and 12, and one entry is left: the first key,
    // 1, with the last value, 12. In the last case INT64_MAX would round up to 2^63 if turned into
    // a double, so comparing keys that way would merge two different numbers.
    const std::vector<Case> cases = {
        {"1, 1.0 and True", hex("4B 01 4B 0A 47 3F F0 00 00 00 00 00 00 4B 0B 88 4B 0C"), ConfigMap{{1, 12}}},
        {"0.0 and -0.0 and 0", hex("47 00 00 00 00 00 00 00 00 4B 01 47 80 00 00 00 00 00 00 00 4B 02 4B 00 4B 03"),
         ConfigMap{{0.0, 3}}},
        {"1.5 twice, 2.5 apart", hex("47 3F F8 00 00 00 00 00 00 4B 01 47 40 04 00 00 00 00 00 00 4B 02 "
                                     "47 3F F8 00 00 00 00 00 00 4B 03"),
         ConfigMap{{1.5, 3}, {2.5, 2}}},
        {"the text \"1\" is not the number 1", hex("8C 01 31 4B 01 4B 01 4B 02"), ConfigMap{{"1", 1}, {1, 2}}},
        {"None twice", hex("4E 4B 01 4E 4B 02"), ConfigMap{{ConfigValue(), 2}}},
        {"2^64 twice, 2^64 + 1 apart",
         hex("8A 09 00 00 00 00 00 00 00 00 01 4B 01 8A 09 01 00 00 00 00 00 00 00 01 4B 02 "
             "8A 09 00 00 00 00 00 00 00 00 01 4B 03"),
         ConfigMap{{pickle::read(hex("80 04 8A 09 00 00 00 00 00 00 00 00 01 2E")).value(), 3},
                   {pickle::read(hex("80 04 8A 09 01 00 00 00 00 00 00 00 01 2E")).value(), 2}}},
        {"2^63 as a real is no integer", hex("8A 08 FF FF FF FF FF FF FF 7F 4B 01 47 43 E0 00 00 00 00 00 00 4B 02"),
         ConfigMap{{INT64_MAX, 1}, {9223372036854775808.0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = hex("80 04 7D 28");
        data.insert(data.end(), c.entries.begin(), c.entries.end());
        for (std::uint8_t b : hex("75 2E")) data.push_back(b);
        const ConfigValue read = pickle::read(data).value();
        ASSERT_TRUE(read.is_map());
        ASSERT_EQ(read.map().size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            // The kind shows which of several equal keys was kept, which a comparison by value may
            // not tell.
            EXPECT_EQ(read.map().key_at(i).kind(), c.want.key_at(i).kind()) << i;
            EXPECT_EQ(read.map().key_at(i), c.want.key_at(i)) << i;
            EXPECT_EQ(read.map().value_at(i), c.want.value_at(i)) << i;
        }
    }
    // NaN keys stay apart.
    const Bytes nan = hex("47 7F F8 00 00 00 00 00 00");
    Bytes two_nans = hex("80 04 7D 28");
    // Both keys have the same bits, so telling keys apart by their bytes alone would join them.
    for (std::uint8_t value : {1, 2}) {
        two_nans.insert(two_nans.end(), nan.begin(), nan.end());
        for (std::uint8_t b : {std::uint8_t{0x4B}, value}) two_nans.push_back(b);
    }
    for (std::uint8_t b : hex("75 2E")) two_nans.push_back(b);
    const ConfigValue nans = pickle::read(two_nans).value();
    ASSERT_TRUE(nans.is_map());
    EXPECT_EQ(nans.map().size(), 2u);
    // A wide map of distinct keys reads whole (its keys are found by their
    // value, not by a walk over the keys before them).
    Bytes wide_map = hex("80 04 7D 28");
    // Comparing each key with those before it would take some 200 million comparisons. The
    // four-byte form is used for small keys too, low byte first: 19999 is 0x4E1F and goes in as 1F
    // 4E 00 00.
    for (int i = 0; i < 20000; ++i) {
        wide_map.push_back(0x4A);
        for (int b = 0; b < 4; ++b) wide_map.push_back(static_cast<std::uint8_t>(i >> (8 * b)));
        wide_map.push_back(0x4E);
    }
    for (std::uint8_t b : hex("75 2E")) wide_map.push_back(b);
    const ConfigValue wide = pickle::read(wide_map).value();
    ASSERT_TRUE(wide.is_map());
    EXPECT_EQ(wide.map().size(), 20000u);
    EXPECT_EQ(wide.map().key_at(19999), ConfigValue(19999));
}

TEST(Pickle, ReadsWhatItDoesNotWrite) {
    // memo references, duplicate keys (the later wins), bytes after STOP, a LONG1 beyond 64 bits
    const ConfigValue v = pickle::read(hex("80 04 7D 94 28 8C 01 6B 94 4B 01 68 01 4B 02 75 2E FF FF")).value();
    EXPECT_EQ(v, (ConfigMap{{"k", 2}}));
    const ConfigValue big = pickle::read(hex("80 04 8A 09 00 00 00 00 00 00 00 00 01 2E")).value();
    EXPECT_TRUE(big.is_big_integer());
    EXPECT_EQ(pickle::read(hex("80 04 8A 00 2E")).value(), ConfigValue(0));
    // Nine FF bytes are -1 in two's complement: the bytes past the eighth only repeat the sign, so
    // the result equals the plain integer.
    EXPECT_EQ(pickle::read(hex("80 04 8A 09 FF FF FF FF FF FF FF FF FF 2E")).value(), ConfigValue(-1));
}

TEST(Pickle, MemoReferencesYieldTheCompletedContainer) {
    // s = [1, 2, 3]; [s, s] and m = {"a": 1}; {"x": m, "y": m}, as CPython writes them: the
    // reference comes after the container's MEMOIZE and after its APPENDS or SETITEM.
    const ConfigValue s = nodes({1, 2, 3});
    EXPECT_EQ(pickle::read(hex("80 04 95 11 00 00 00 00 00 00 00 5D 94 28 5D 94 28 4B 01 4B 02 4B 03 65 68 01 65 2E")).value(),
              (ConfigValue::List{s, s}));
    const ConfigValue m = ConfigMap{{"a", 1}};
    EXPECT_EQ(pickle::read(hex("80 04 95 18 00 00 00 00 00 00 00 7D 94 28 8C 01 78 94 7D 94 8C 01 61 94 4B 01 73 "
                               "8C 01 79 94 68 02 75 2E"))
                  .value(),
              (ConfigMap{{"x", m}, {"y", m}}));
    // References taken before the appends see them: [[l, l], l], where l gets its 7 last.
    const ConfigValue l = nodes({7});
    // The outer list is memo entry 0, the inner one 1 and l 2. When 65 closes the inner list it
    // holds l twice, both still empty; 4B 07 61 then appends 7 to l. A reader that copied l at
    // each reference would leave those two empty.
    EXPECT_EQ(pickle::read(hex("80 04 5D 94 28 5D 94 28 5D 94 68 02 65 68 02 4B 07 61 65 2E")).value(),
              (ConfigValue::List{ConfigValue::List{l, l}, l}));

    // The record is memoized at NEWOBJ, before its BUILD; a reference yields it built.
    SkeletonData record;
    record.calculate_height = 1.5;
    Bytes built = pickle::write(record).value();
    ASSERT_EQ(built.back(), 0x2E);
    built.pop_back();
    // [record, record]: the record's memo index is 4 (the list, the two names and the class come first).
    Bytes pair = hex("80 04 5D 94 28");
    // The two protocol bytes are skipped, but the frame header stays. Its length still counts the
    // STOP removed above; the 68 added next takes that place, so the frame ends within the data.
    pair.insert(pair.end(), built.begin() + 2, built.end());
    for (std::uint8_t b : hex("68 04 65 2E")) pair.push_back(b);
    const ConfigValue both = pickle::read(pair).value();
    ASSERT_TRUE(both.is_list());
    ASSERT_EQ(both.list().size(), 2u);
    ASSERT_TRUE(both.list()[1].is_skeleton());
    EXPECT_EQ(both.list()[1].skeleton(), record);
}

struct Broken {
    const char* name;
    Bytes data;
    ErrorKind kind;
};

TEST(Pickle, RejectsDamagedData) {
    // 100 lists are opened, then 99 APPENDs each put the top one into the list below, which makes
    // one value 100 deep.
    Bytes deep = hex("80 04");
    for (int i = 0; i < 100; ++i) deep.push_back(0x5D);
    for (int i = 0; i < 99; ++i) deep.push_back(0x61);
    deep.push_back(0x2E);
    Bytes memo_bomb = hex("80 04 5D 94");  // nest a memoized list into itself
    // Round i opens a list, appends memo entry i to it and memoizes it as entry i + 1. Depth thus
    // grows by one a round, to 81, through references alone.
    for (int i = 0; i < 80; ++i) {
        for (std::uint8_t b : hex("5D 68")) memo_bomb.push_back(b);
        memo_bomb.push_back(static_cast<std::uint8_t>(i));
        for (std::uint8_t b : hex("61 94")) memo_bomb.push_back(b);
    }
    memo_bomb.push_back(0x2E);
    Bytes marks = hex("80 04");  // one byte a slot: 10 MB of them took 1.8 GB
    // A single mark before STOP is malformed, as a case below has it, so limit_exceeded shows that
    // the run is cut off before STOP is reached.
    marks.insert(marks.end(), (std::size_t{1} << 18) + 2, 0x28);
    marks.push_back(0x2E);

    // The kinds are kept apart: truncated when an operand, a frame or STOP lies past the end,
    // unsupported for opcodes, protocols or classes that are not taken, malformed for streams that
    // contradict themselves. A LONG4 count is signed, so FF FF FF FF is -1 and malformed, while 00
    // 00 00 10 is 2^28 bytes and truncated.
    const std::vector<Broken> cases = {
        {"empty", {}, ErrorKind::truncated},
        {"no STOP", hex("80 04 4E"), ErrorKind::truncated},
        {"truncated operand", hex("80 04 4D 01"), ErrorKind::truncated},
        {"text past the end", hex("80 04 8C 05 61 62 2E"), ErrorKind::truncated},
        {"BINUNICODE8 past the end", hex("80 04 8D FF FF FF FF FF FF FF FF 2E"), ErrorKind::truncated},
        {"frame past the end", hex("80 04 95 FF 00 00 00 00 00 00 00 4E 2E"), ErrorKind::truncated},
        {"LONG4 past the end", hex("80 04 8B 00 00 00 10 2E"), ErrorKind::truncated},
        {"LONG4 negative count", hex("80 04 8B FF FF FF FF 2E"), ErrorKind::malformed},
        {"unknown opcode", hex("80 04 FF 2E"), ErrorKind::unsupported},
        {"protocol 5", hex("80 05 4E 2E"), ErrorKind::unsupported},
        {"GLOBAL", hex("80 04 63 6F 73 0A 73 79 73 74 65 6D 0A 2E"), ErrorKind::unsupported},
        {"REDUCE", hex("80 04 4E 4E 52 2E"), ErrorKind::unsupported},
        {"STACK_GLOBAL of os.system", hex("80 04 8C 02 6F 73 8C 06 73 79 73 74 65 6D 93 2E"), ErrorKind::unsupported},
        {"NEWOBJ with arguments", hex("80 04 8C 0D 63 6F 6D 6D 6F 6E 2E 63 6F 6E 66 69 67 8C 0C 53 6B 65 6C 65 74 6F 6E 44 61 74 61 93 4E 81 2E"), ErrorKind::unsupported},
        {"BUILD on a list", hex("80 04 5D 7D 62 2E"), ErrorKind::malformed},
        {"invalid UTF-8", hex("80 04 8C 02 C3 28 2E"), ErrorKind::malformed},
        {"memo never stored", hex("80 04 68 00 2E"), ErrorKind::malformed},
        {"APPEND on a map", hex("80 04 7D 4E 61 2E"), ErrorKind::malformed},
        {"SETITEMS odd", hex("80 04 7D 28 4E 75 2E"), ErrorKind::malformed},
        {"SETITEMS without mark", hex("80 04 7D 4E 4E 75 2E"), ErrorKind::malformed},
        {"pop from empty stack", hex("80 04 61 2E"), ErrorKind::malformed},
        {"list as key", hex("80 04 7D 5D 4E 73 2E"), ErrorKind::malformed},
        {"STOP on a mark", hex("80 04 28 2E"), ErrorKind::malformed},
        {"excessive nesting", deep, ErrorKind::limit_exceeded},
        {"self-nesting memo", memo_bomb, ErrorKind::limit_exceeded},
        {"a list that holds itself", hex("80 04 5D 94 68 00 61 2E"), ErrorKind::malformed},
        {"a map that holds itself", hex("80 04 7D 94 4B 01 68 00 73 2E"), ErrorKind::malformed},
        {"a run of marks", marks, ErrorKind::limit_exceeded},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = pickle::read(c.data);
        // Must come before error(), which aborts on a successful Result.
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, c.kind) << r.error().describe();
    }
}

TEST(Pickle, CopiesThroughTheMemoAreBounded) {
    // A 1 MiB text copied by 200 memo references would build 200 MiB.
    Bytes data = hex("80 04 5D 94 28 58 00 00 10 00");
    data.insert(data.end(), std::size_t{1} << 20, 'a');
    data.push_back(0x94);
    for (int i = 0; i < 200; ++i) {
        data.push_back(0x68);
        data.push_back(0x01);
    }
    data.push_back(0x65);
    data.push_back(0x2E);
    auto r = pickle::read(data);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::limit_exceeded);

    // The same text inside a list, and that list referenced 200 times.
    Bytes shared = hex("80 04 5D 94 28 5D 94 58 00 00 10 00");
    shared.insert(shared.end(), std::size_t{1} << 20, 'a');
    for (std::uint8_t b : hex("94 61")) shared.push_back(b);
    for (int i = 0; i < 200; ++i) {
        shared.push_back(0x68);
        shared.push_back(0x01);
    }
    for (std::uint8_t b : hex("65 2E")) shared.push_back(b);
    r = pickle::read(shared);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::limit_exceeded);

    // Each list holds the one before twice: 2^60 copies of the first.
    Bytes doubling = hex("80 04 5D 94 4B 00 61");
    // Round i makes entry i + 1 from two references to entry i, in eight bytes. The whole input is
    // 488 bytes, so a bound on input size would not catch it.
    for (int i = 0; i < 60; ++i) {
        for (std::uint8_t b : hex("5D 94 28 68")) doubling.push_back(b);
        doubling.push_back(static_cast<std::uint8_t>(i));
        doubling.push_back(0x68);
        doubling.push_back(static_cast<std::uint8_t>(i));
        doubling.push_back(0x65);
    }
    doubling.push_back(0x2E);
    r = pickle::read(doubling);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::limit_exceeded);
}

TEST(Base64, SkipsNoiseAndNeedsPadding) {
    EXPECT_EQ(base64::decode("gAR9\nlC4=").value(), unbase64("gAR9lC4="));
    EXPECT_EQ(base64::encode(unbase64("gAROLg==")), "gAROLg==");
    // One padding sign is missing here, and all of it in the next: the length must come out in
    // full groups of four.
    EXPECT_FALSE(base64::decode("gAROLg=").has_value());
    EXPECT_FALSE(base64::decode("gAROL").has_value());
    EXPECT_EQ(base64::decode("").value(), Bytes{});
}

}  // namespace
}  // namespace tarvix
