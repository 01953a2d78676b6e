/*
 * Checks the binary body template format in both directions: a small table built in memory is
 * encoded, parsed back, damaged in one place at a time and written to disk, and the build's
 * generated table is loaded too. The encoder's output is the good input for the damage cases, so
 * the round trip has to hold before their results mean anything. Failures are judged by kind and
 * byte offset when parsing, and by path when loading.
 */
#include "formats/body_template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace tarvix {
namespace {

const std::string generated_path = std::string(TARVIX_BINARY_DIR) + "/work/data/data/data_hh";

// Gives a table just long enough to be accepted: with one row fewer it is refused as malformed
// below. Each joint has its own x, 0.0 to 0.23, so a mixed-up joint order breaks the round trip,
// and only the last vertex is nonzero, so a lost or shifted end shows.
BodyTemplate small_body() {
    BodyTemplate body;
    for (std::size_t i = 0; i < body.j.size(); ++i) body.j[i] = {0.01 * static_cast<double>(i), -0.5, 0.25};
    body.v.assign(BodyTemplate::largest_vertex_row + 1, {0.0, 0.0, 0.0});
    body.v.back() = {1.5, -2.25, 3.0};
    return body;
}

// Overwrites four bytes in place, lowest byte first, and never grows the vector, so at + 4 must
// not exceed its size. For 7000, which is 0x1B58, it stores 58 1B 00 00.
void put_u32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(BodyTemplate, GeneratedFileIsABodyInTPose) {
    auto body = load_body_template(generated_path);
    ASSERT_TRUE(body) << body.error().describe();
    EXPECT_EQ(body->v.size(), BodyTemplate::vertex_rows);
    EXPECT_EQ(body->j[0], (std::array<double, 3>{0.0, 0.0, 0.0}));  // pelvis at the origin
    EXPECT_GT(body->j[16][0], 0.0);                                  // left shoulder towards +x
    EXPECT_GT(body->j[20][0], body->j[18][0]);                       // arms stretched along x
    EXPECT_LT(body->j[7][1], body->j[4][1]);                         // ankles below knees
    EXPECT_GT(body->j[15][1], body->j[12][1]);                       // head above neck
    // The rows the body model reads are filled; the rest of the table is zero.
    for (int row : {3160, 1769, 907, 833, 4393, 4321, 1074, 1043, 4560, 4529, 3496, 751, 3165, 1376, 4849, 1961,
                    5424, 2067, 5528, 3365, 3507, 1032, 4516, 1642, 5149, 3334, 6734})
        EXPECT_NE(body->v[static_cast<std::size_t>(row)], (std::array<double, 3>{0.0, 0.0, 0.0})) << row;
    EXPECT_EQ(body->v[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(body->v[6889], (std::array<double, 3>{0.0, 0.0, 0.0}));
}

TEST(BodyTemplate, EncodeThenParseGivesTheSameTemplate) {
    const BodyTemplate body = small_body();
    const std::vector<std::uint8_t> bytes = encode_body_template(body);
    // Magic, item count, joint shape, 24 joints of three 8-byte doubles, vertex shape, then 24
    // bytes a row. A change to this layout also moves the offsets the damage cases use.
    EXPECT_EQ(bytes.size(), 8u + 4u + 8u + 24u * 24u + 8u + (BodyTemplate::largest_vertex_row + 1) * 24u);
    EXPECT_EQ(std::memcmp(bytes.data(), "TVXBODY1", 8), 0);
    auto back = parse_body_template(bytes);
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_EQ(*back, body);
}

TEST(BodyTemplate, RefusesDamagedFiles) {
    const std::vector<std::uint8_t> good = encode_body_template(small_body());
    // Works out to 596: the vertex row count sits there, the column count at 600 and the first
    // vertex at 604.
    const std::size_t vertex_shape = 8 + 4 + 8 + 24 * 24;
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        ErrorKind kind;
    };
    // The item count starts at 8, the joint shape at 12 and 16, and the joint numbers fill 20 to
    // 595, so cutting to 10 or 300 bytes stops inside a field. A row count of 7000 needs 168,000
    // vertex bytes, more than are there, and is truncated too, while 0xFFFFFFFF trips the limit.
    // Empty input counts as malformed, not truncated.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, ErrorKind::malformed},
        {"wrong magic", [](auto& b) { b[7] = '2'; }, ErrorKind::malformed},
        {"three items", [](auto& b) { put_u32(b, 8, 3); }, ErrorKind::malformed},
        {"ends in the item count", [](auto& b) { b.resize(10); }, ErrorKind::truncated},
        {"23 joints", [](auto& b) { put_u32(b, 12, 23); }, ErrorKind::malformed},
        {"joints of 4 columns", [](auto& b) { put_u32(b, 16, 4); }, ErrorKind::malformed},
        {"ends in the joints", [](auto& b) { b.resize(300); }, ErrorKind::truncated},
        {"vertex row 6734 missing", [&](auto& b) { put_u32(b, vertex_shape, 6734); b.resize(b.size() - 24); },
         ErrorKind::malformed},
        {"vertices of 2 columns", [&](auto& b) { put_u32(b, vertex_shape + 4, 2); }, ErrorKind::malformed},
        {"more rows than bytes", [&](auto& b) { put_u32(b, vertex_shape, 7000); }, ErrorKind::truncated},
        {"absurd row count", [&](auto& b) { put_u32(b, vertex_shape, 0xFFFFFFFFu); }, ErrorKind::limit_exceeded},
        {"one vertex byte short", [](auto& b) { b.pop_back(); }, ErrorKind::truncated},
        {"a byte after the table", [](auto& b) { b.push_back(0); }, ErrorKind::malformed},
        {"a NaN joint", [](auto& b) {
             // The NaN's bits go lowest byte first into bytes 20 to 27, the x of joint 0. Length
             // and shapes stay valid, so only a check on the number itself can refuse it.
             const auto nan = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
             for (int i = 0; i < 8; ++i) b[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nan >> (8 * i));
         }, ErrorKind::malformed},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        auto parsed = parse_body_template(bytes);
        ASSERT_FALSE(parsed) << c.name;
        EXPECT_EQ(parsed.error().kind, c.kind) << c.name << ": " << parsed.error().describe();
        EXPECT_TRUE(parsed.error().offset.has_value()) << c.name;
    }
}

TEST(BodyTemplate, FilesThatAreNoTableFailWithTheirPath) {
    const std::filesystem::path dir = std::filesystem::path(TARVIX_BINARY_DIR) / "work" / "body_template_files";
    std::filesystem::create_directories(dir);
    const std::filesystem::path written = dir / "written";
    const std::vector<std::uint8_t> bytes = encode_body_template(small_body());
    // The stream is a temporary, closed and flushed at the end of this statement, so the load
    // below sees the whole file.
    std::ofstream(written, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    auto back = load_body_template(written.string());
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_EQ(back->v.back(), (std::array<double, 3>{1.5, -2.25, 3.0}));

    // Larger than any table can be: refused before it is read (the file is sparse).
    const std::filesystem::path huge = dir / "huge";
    std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 34);
    auto refused = load_body_template(huge.string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::limit_exceeded);
    EXPECT_EQ(refused.error().path, huge.string());
    std::filesystem::remove(huge);

    auto folder = load_body_template(dir.string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().path, dir.string());
}

TEST(BodyTemplate, MissingFileNamesThePath) {
    auto body = load_body_template("/nonexistent/data_hh");
    ASSERT_FALSE(body);
    EXPECT_EQ(body.error().kind, ErrorKind::not_found);
    EXPECT_EQ(body.error().path, "/nonexistent/data_hh");
}

}  // namespace
}  // namespace tarvix
