/*
 * Assembles GLB files byte by byte, with length fields that can be made to disagree with the data,
 * and checks what parse_glb makes of them. A file is a 12-byte header followed by chunks, each
 * with an 8-byte header of length and type. The parser walks the chunks within the declared total
 * and returns the JSON and the binary body, or an error with a kind. pack_glb is checked by its
 * raw bytes and by reading its output back. Where the body is inspected, the file's bytes stay in
 * a named variable so that they outlive it.
 */
#include "formats/importer/common/gltf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tarvix::importer {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put_u32(Bytes& b, std::uint32_t v) {
    // Writes the lowest byte first whatever the host's byte order, so 12 becomes 0C 00 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put(Bytes& b, std::string_view s) { b.insert(b.end(), s.begin(), s.end()); }

struct Chunk {
    Chunk(std::string t, std::string d, std::optional<std::uint32_t> length = std::nullopt)
        : type(std::move(t)), data(std::move(d)), declared_length(length) {}
    std::string type;
    std::string data;
    // When set, it is written in place of the real data size, which lets a test claim more bytes
    // than exist.
    std::optional<std::uint32_t> declared_length;
};

// A GLB with `chunks`; the declared total length is the real one unless given.
Bytes glb(const std::vector<Chunk>& chunks, std::optional<std::uint32_t> total = std::nullopt,
          std::uint32_t version = 2) {
    Bytes body;
    for (const Chunk& c : chunks) {
        put_u32(body, c.declared_length.value_or(static_cast<std::uint32_t>(c.data.size())));
        put(body, c.type);
        put(body, c.data);
    }
    Bytes out;
    put(out, "glTF");
    put_u32(out, version);
    // The 12 counts the magic, the version and this field, four bytes each. One JSON chunk holding
    // "{}" gives 12 + 8 + 2 = 22.
    put_u32(out, total.value_or(static_cast<std::uint32_t>(12 + body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The length is given because the fourth byte of the type is a NUL, which the bare literal would
// lose.
const std::string kBin("BIN\0", 4);

TEST(Glb, ReadsJsonAndBinChunksInEitherOrder) {
    // The JSON text is 10 bytes long with its blanks, so a chunk length need not be a multiple of
    // four to be read.
    for (const auto& chunks : {std::vector<Chunk>{{"JSON", R"({"a": 1}  )"}, {kBin, "abcd"}},
                               std::vector<Chunk>{{kBin, "abcd"}, {"JSON", R"({"a": 1}  )"}}}) {
        const Bytes file = glb(chunks);
        auto r = parse_glb(file);
        ASSERT_TRUE(r.has_value()) << r.error().describe();
        EXPECT_EQ(r->json.find("a")->as_integer(), 1);
        EXPECT_EQ(Bytes(r->body.begin(), r->body.end()), (Bytes{'a', 'b', 'c', 'd'}));
    }
    const Bytes json_file = glb({{"JSON", "{}"}});
    auto json_only = parse_glb(json_file);
    ASSERT_TRUE(json_only.has_value());
    EXPECT_TRUE(json_only->body.empty());
    // A repeated JSON chunk replaces the earlier one as long as no BIN chunk has been read; after
    // both kinds, a further chunk is an error.
    auto second_json = parse_glb(glb({{"JSON", R"({"a": 1})"}, {"JSON", R"({"b": 2})"}}));
    ASSERT_TRUE(second_json.has_value());
    EXPECT_EQ(second_json->json.find("a"), nullptr);
    EXPECT_NE(second_json->json.find("b"), nullptr);
}

TEST(Glb, ErrorsInFileOrder) {
    struct Case {
        const char* name;
        Bytes data;
        std::string message;  // exact text, or empty when only failure counts
        ErrorKind kind;
    };
    Bytes short_version;
    put(short_version, "glTF");
    // One of the version's four bytes is present, so the magic passes and the version read runs
    // short.
    short_version.push_back(2);
    Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes trailing = glb({{"JSON", "{}"}, {kBin, ""}});
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    const std::uint32_t covering = static_cast<std::uint32_t>(trailing.size());
    // The file is 12 + 10 + 8 = 30 bytes and 34 with the added zeros. Byte 8 is the lowest byte of
    // the total length, and writing it alone is enough for a size below 256.
    trailing[8] = static_cast<std::uint8_t>(covering);
    // A wrong signature is quoted with at most four bytes, and bytes that are no printable text
    // are escaped: the eight-byte PNG start shows as \x89PNG. The kind tells a wrong form from
    // missing data, an unsupported version and a missing JSON chunk.
    const std::vector<Case> cases = {
        {"empty input", {}, "glTF header signature not found: #", ErrorKind::malformed},
        // Whatever a file that is no glTF begins with, it is told as such,
        // its first bytes quoted as text.
        {"first bytes not UTF-8", png, "glTF header signature not found: #\\x89PNG", ErrorKind::malformed},
        {"first bytes control characters", Bytes{0, 1, 0x1b, 0x7f, 0, 0, 0, 0},
         "glTF header signature not found: #\\x00\\x01\\x1b\\x7f", ErrorKind::malformed},
        {"a short file", Bytes{'g', 0}, "glTF header signature not found: #g\\x00", ErrorKind::malformed},
        {"wrong magic", [] { Bytes b; put(b, "glTX"); put_u32(b, 2); put_u32(b, 12); return b; }(),
         "glTF header signature not found: #glTX", ErrorKind::malformed},
        {"data ends in the version", short_version, "", ErrorKind::truncated},
        {"version 1", glb({{"JSON", "{}"}}, std::nullopt, 1), "version #1 found. This plugin only supports version 2",
         ErrorKind::unsupported},
        {"a further chunk after JSON and BIN", glb({{"JSON", "{}"}, {kBin, ""}, {"JSON", "{}"}}),
         "This VRM has multiple chunks, this plugin reads one chunk only.", ErrorKind::malformed},
        {"trailing bytes the length covers", trailing, "This VRM has multiple chunks, this plugin reads one chunk only.",
         ErrorKind::malformed},
        {"chunk type not UTF-8", glb({{std::string("\xFF\xFF\xFF\xFF"), "{}"}}), "unknown chunk_type: \\xff\\xff\\xff\\xff",
         ErrorKind::malformed},
        {"chunk type with a NUL", glb({{std::string("JS\0N", 4), "{}"}}), "unknown chunk_type: JS\\x00N", ErrorKind::malformed},
        {"extension chunk", glb({{"JSON", "{}"}, {"EXTN", "xx"}}), "unknown chunk_type: EXTN", ErrorKind::malformed},
        {"JSON chunk not UTF-8", glb({{"JSON", "{\"\xC3\"}"}}), "", ErrorKind::malformed},
        {"no JSON chunk", glb({{kBin, "abcd"}}), "failed to read json chunk", ErrorKind::not_found},
        {"empty JSON chunk", glb({{"JSON", ""}}), "failed to read json chunk", ErrorKind::not_found},
        {"declared length 12 reads no chunk", glb({{"JSON", "{}"}}, 12), "failed to read json chunk",
         ErrorKind::not_found},
        {"JSON syntax error", glb({{"JSON", "{\"a\": }"}}), "", ErrorKind::malformed},
        {"JSON array", glb({{"JSON", "[1, 2]"}}), "VRM has invalid json: [1, 2]", ErrorKind::malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = parse_glb(c.data);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, c.kind) << r.error().describe();
        if (!c.message.empty()) {
            EXPECT_EQ(r.error().message, c.message);
        }
    }
}

TEST(Glb, DeclaredLengthsBoundTheWalkButAllocateNothing) {
    // A declared length shorter than the data: the BIN chunk after it is not read.
    Bytes early = glb({{"JSON", "{}  "}, {kBin, "abcd"}});
    // 24 bytes cover the header and the JSON chunk, while the whole file has 36, so the walk ends
    // before the BIN chunk.
    early[8] = 12 + 8 + 4;
    auto r = parse_glb(early);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->body.empty());

    // A chunk that claims 4 GB gets the short tail, and its budget runs out.
    const Bytes huge_file = glb({{"JSON", "{}"}, {kBin, "ab", 0xFFFFFFF0u}}, 0xFFFFFFFFu);
    auto huge = parse_glb(huge_file);
    ASSERT_TRUE(huge.has_value()) << huge.error().describe();
    EXPECT_EQ(Bytes(huge->body.begin(), huge->body.end()), (Bytes{'a', 'b'}));

    // A JSON chunk beyond the size limit is refused before it is parsed.
    const Bytes big_json = glb({{"JSON", "{}" + std::string(100, ' ')}});
    auto too_big = parse_glb(big_json, GlbOptions{128, 64});
    ASSERT_FALSE(too_big.has_value());
    EXPECT_EQ(too_big.error().kind, ErrorKind::limit_exceeded);

    // A total length beyond the data: the next chunk length is missing.
    auto past = parse_glb(glb({{"JSON", "{}"}}, 1000));
    ASSERT_FALSE(past.has_value());
    EXPECT_EQ(past.error().kind, ErrorKind::truncated);
}

TEST(Glb, PackWritesPaddedChunksThatReadBack) {
    const Bytes empty = pack_glb(Json::object(), {});
    // 12 for the header, 8 + 4 for "{}" filled up with two blanks, and 8 for a BIN chunk that is
    // written even when empty. Byte 12 holds the low byte of the JSON length, and its data begin
    // at byte 20.
    ASSERT_EQ(empty.size(), 32u);
    EXPECT_EQ(empty[8], 32);
    EXPECT_EQ(empty[12], 4);
    EXPECT_EQ(std::string(empty.begin() + 20, empty.begin() + 24), "{}  ");

    auto doc = parse_json(R"({"名前": [1, 2.5], "x": NaN})");
    ASSERT_TRUE(doc.has_value());
    const Bytes bin{1, 2, 3};
    const Bytes packed = pack_glb(*doc, bin);
    auto back = parse_glb(packed);
    ASSERT_TRUE(back.has_value()) << back.error().describe();
    EXPECT_EQ(back->json.members()[0].key, "名前");
    // The body comes back with its padding: three bytes were packed and a zero fills the fourth,
    // so a caller that needs the exact length has to keep it elsewhere.
    EXPECT_EQ(Bytes(back->body.begin(), back->body.end()), (Bytes{1, 2, 3, 0}));
}

}  // namespace
}  // namespace tarvix::importer
