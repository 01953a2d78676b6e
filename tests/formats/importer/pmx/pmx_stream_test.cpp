// The PMX reading and writing streams: index widths, texts, short reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/importer/pmx/pmx.h"
#include "formats/importer/pmx/pmx_test_util.h"

namespace tarvix::pmx {
namespace {

using test::Bytes;

// A header with one width for all six index kinds. The encoding stays at the header's default,
// UTF-16LE, unless UTF-8 is asked for.
std::shared_ptr<Header> header_with(int width, bool utf8 = false) {
    auto h = std::make_shared<Header>();
    for (int* w : {&h->vertex_index_size, &h->texture_index_size, &h->material_index_size, &h->bone_index_size,
                   &h->morph_index_size, &h->rigid_index_size})
        *w = width;
    if (utf8) h->encoding = Encoding{1, "utf-8"};
    return h;
}

// Bytes in file order, low byte first, with the value they give when read as signed and as
// unsigned.
struct IndexCase {
    int width;
    Bytes bytes;
    std::int64_t as_signed;
    std::int64_t as_unsigned;
};

// Vertex indices are unsigned at every width and the other kinds are signed, so FF is vertex 255
// but bone -1. The results need 64 bits: a four-byte vertex index reaches 4294967295.
TEST(PmxReadStream, DecodesIndicesOfEveryWidth) {
    const IndexCase cases[] = {
        {1, {0xFF}, -1, 255},
        {1, {0x80}, -128, 128},
        {2, {0xFF, 0xFF}, -1, 65535},
        {2, {0x34, 0x12}, 4660, 4660},
        {4, {0xFF, 0xFF, 0xFF, 0xFF}, -1, 4294967295},
        {4, {0x00, 0x00, 0x00, 0x80}, -2147483648LL, 2147483648LL},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.width);
        auto fs = FileReadStream::from_bytes(c.bytes, "x.pmx", header_with(c.width));
        EXPECT_EQ(fs.readBoneIndex().value(), c.as_signed);
        // Reading moves the position, so each read gets a stream of its own.
        auto fs2 = FileReadStream::from_bytes(c.bytes, "x.pmx", header_with(c.width));
        EXPECT_EQ(fs2.readVertexIndex().value(), c.as_unsigned);
        // The other signed kinds use their own width field, with the same table.
        for (auto read : {&FileReadStream::readTextureIndex, &FileReadStream::readMaterialIndex,
                          &FileReadStream::readMorphIndex, &FileReadStream::readRigidIndex}) {
            auto fs3 = FileReadStream::from_bytes(c.bytes, "x.pmx", header_with(c.width));
            EXPECT_EQ((fs3.*read)().value(), c.as_signed);
        }
    }
}

TEST(PmxReadStream, RefusesOtherWidthsWithoutConsuming) {
    const Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8};
    for (int width : {0, 3, 8}) {
        auto fs = FileReadStream::from_bytes(bytes, "x.pmx", header_with(width));
        auto r = fs.readBoneIndex();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::malformed);
        EXPECT_EQ(r.error().message, fmt::format("invalid data size {}", width));
        // The width is checked before any byte is taken, so a refused index leaves the position
        // where it was.
        EXPECT_EQ(fs.position(), 0U);
    }
}

TEST(PmxReadStream, ShortReadsAreTruncationAndConsume) {
    const Bytes two{0x01, 0x02};
    auto fs = FileReadStream::from_bytes(two, "x.pmx", header_with(4));
    auto r = fs.readBoneIndex();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::truncated);
    // Unlike a refused width, a short read uses up the bytes that were left. A caller cannot go
    // back to the start of the field by trying again.
    EXPECT_EQ(fs.position(), 2U);

    const Bytes three{1, 2, 3};
    // Plain numbers have a fixed size, so they can be read without a header.
    auto fi = FileReadStream::from_bytes(three, "x.pmx");
    EXPECT_EQ(fi.readInt().error().kind, ErrorKind::truncated);

    // readBytes hands back what is left and never fails.
    auto fb = FileReadStream::from_bytes(two, "x.pmx");
    // Asks for four and gets the two that are there. The caller has to compare sizes to notice the
    // end of the data.
    EXPECT_EQ(fb.readBytes(4), two);
    EXPECT_TRUE(fb.readBytes(4).empty());
}

struct TextCase {
    const char* name;
    bool utf8;
    Bytes bytes;
    std::string text;
};

// The length before a text counts bytes, not characters. Bad input is replaced and never fails: a
// UTF-16 odd byte or lone surrogate gives one U+FFFD, and so does a UTF-8 sequence cut at the end,
// while an encoded surrogate gives one for each of its three bytes. The pair D83D DE00 is 0x10000
// + 0x3D * 0x400 + 0x200 = U+1F600.
TEST(PmxReadStream, DecodesTextsReplacingBadBytes) {
    const TextCase cases[] = {
        {"empty", false, {0, 0, 0, 0}, ""},
        {"utf16", false, {4, 0, 0, 0, 0x41, 0, 0x42, 0}, "AB"},
        {"utf16 odd count", false, {3, 0, 0, 0, 0x41, 0, 0x42}, "A\uFFFD"},
        {"utf16 keeps BOM", false, {4, 0, 0, 0, 0xFF, 0xFE, 0x41, 0}, "\uFEFFA"},
        {"utf16 lone surrogate", false, {4, 0, 0, 0, 0x00, 0xD8, 0x41, 0}, "\uFFFDA"},
        {"utf16 pair", false, {4, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}, "\U0001F600"},
        {"utf16 keeps NUL", false, {4, 0, 0, 0, 0x41, 0, 0, 0}, std::string("A\0", 2)},
        {"utf8 bad byte", true, {3, 0, 0, 0, 0x41, 0xFF, 0x42}, "A\uFFFDB"},
        {"utf8 cut sequence", true, {3, 0, 0, 0, 0x41, 0xE3, 0x81}, "A\uFFFD"},
        {"utf8 surrogate", true, {3, 0, 0, 0, 0xED, 0xA0, 0x80}, "\uFFFD\uFFFD\uFFFD"},
        {"utf8 japanese", true, {6, 0, 0, 0, 0xE8, 0x85, 0xB0, 0xE9, 0xA6, 0x96}, "腰首"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto fs = FileReadStream::from_bytes(c.bytes, "x.pmx", header_with(1, c.utf8));
        EXPECT_EQ(fs.readStr().value(), c.text);
        // The stream must stand right behind the text even after a replacement, or the next field
        // would be misread.
        EXPECT_EQ(fs.position(), c.bytes.size());
    }
}

TEST(PmxReadStream, HostileTextLengthsFailWithoutAllocating) {
    // Negative, slightly too long, and near 2 GiB with a few bytes behind it.
    for (Bytes bytes : {Bytes{0xFF, 0xFF, 0xFF, 0xFF}, Bytes{5, 0, 0, 0, 'a', 'b'}, Bytes{0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}}) {
        auto fs = FileReadStream::from_bytes(bytes, "x.pmx", header_with(1));
        auto r = fs.readStr();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::truncated);
    }
}

TEST(PmxReadStream, TextsAndIndicesNeedAHeader) {
    // A text of two bytes ("A" in UTF-16LE) followed by a single 7.
    const Bytes bytes{2, 0, 0, 0, 0x41, 0, 7};
    auto fs = FileReadStream::from_bytes(bytes, "x.pmx");
    EXPECT_EQ(fs.header().error().kind, ErrorKind::internal);
    // The text's count and bytes are consumed before the header is asked for.
    EXPECT_EQ(fs.readStr().error().kind, ErrorKind::internal);
    // Four bytes of length and two of text are gone although the text could not be decoded.
    EXPECT_EQ(fs.position(), 6U);
    EXPECT_EQ(fs.readBoneIndex().error().kind, ErrorKind::internal);
    // The failed bone index took nothing, since its width comes from the header, so the 7 is still
    // next.
    EXPECT_EQ(fs.readByte().value(), 7);
    auto h = header_with(1);
    fs.setHeader(h);
    // The stream hands out the very header it was given, not a copy.
    EXPECT_EQ(fs.header().value(), h.get());
}

// Runs one write on a fresh memory stream and returns the bytes. They are returned after a failure
// too, which lets a test show that a refused value left nothing behind.
Bytes written(const std::function<Result<void>(FileWriteStream&)>& write, int width = 1, bool utf8 = false,
              bool expect_ok = true) {
    auto fs = FileWriteStream::to_memory("x.pmx", header_with(width, utf8));
    auto r = write(fs);
    EXPECT_EQ(r.has_value(), expect_ok);
    return fs.bytes();
}

TEST(PmxWriteStream, WritesIndicesAsTheReaderReadsThem) {
    // The value -1 stands for "none" and sets all bits at each width, matching the reader's table.
    EXPECT_EQ(written([](auto& fs) { return fs.writeBoneIndex(-1); }, 1), (Bytes{0xFF}));
    EXPECT_EQ(written([](auto& fs) { return fs.writeBoneIndex(-1); }, 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(written([](auto& fs) { return fs.writeBoneIndex(-1); }, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(written([](auto& fs) { return fs.writeVertexIndex(255); }, 1), (Bytes{0xFF}));
    EXPECT_EQ(written([](auto& fs) { return fs.writeVertexIndex(4294967295LL); }, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // Values outside the width fail before a byte is written.
    EXPECT_TRUE(written([](auto& fs) { return fs.writeVertexIndex(-1); }, 1, false, false).empty());
    EXPECT_TRUE(written([](auto& fs) { return fs.writeVertexIndex(256); }, 1, false, false).empty());
    EXPECT_TRUE(written([](auto& fs) { return fs.writeBoneIndex(128); }, 1, false, false).empty());
    auto fs = FileWriteStream::to_memory("x.pmx", header_with(3));
    auto r = fs.writeMorphIndex(0);
    EXPECT_EQ(r.error().message, "invalid data size 3");
    EXPECT_TRUE(fs.bytes().empty());
}

TEST(PmxWriteStream, WritesTextsStrictly) {
    // Three characters take six bytes in UTF-16 and three in UTF-8, and the length in front is
    // that number of bytes.
    EXPECT_EQ(written([](auto& fs) { return fs.writeStr("abc"); }),
              (Bytes{6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}));
    EXPECT_EQ(written([](auto& fs) { return fs.writeStr("abc"); }, 1, true), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(written([](auto& fs) { return fs.writeStr(""); }), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(written([](auto& fs) { return fs.writeStr("\U0001F600"); }), (Bytes{4, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}));
    // An encoded surrogate or a stray byte cannot be carried: nothing is written.
    for (bool utf8 : {false, true}) {
        // The reader replaces what it cannot decode, but the writer refuses it. The valid "a" in
        // front shows that the whole text is converted before its length goes out.
        EXPECT_TRUE(written([](auto& fs) { return fs.writeStr("a\xED\xA0\x80"); }, 1, utf8, false).empty());
        EXPECT_TRUE(written([](auto& fs) { return fs.writeStr("a\xFF"); }, 1, utf8, false).empty());
    }
    auto fs = FileWriteStream::to_memory("x.pmx");
    EXPECT_EQ(fs.writeStr("a").error().kind, ErrorKind::internal);
    EXPECT_EQ(fs.writeBoneIndex(0).error().kind, ErrorKind::internal);
    // Numbers need no header. The four bytes checked next also show that the two refused calls
    // wrote nothing.
    EXPECT_TRUE(fs.writeInt(1).has_value());
    EXPECT_EQ(fs.bytes(), (Bytes{1, 0, 0, 0}));
}

TEST(PmxWriteStream, RefusesValuesOutsideTheirField) {
    EXPECT_EQ(written([](auto& fs) { return fs.writeInt(-2); }), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // 1.0 is 0x3F800000, written low byte first.
    EXPECT_EQ(written([](auto& fs) { return fs.writeFloat(1); }), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    // An empty vector is a success that writes nothing; it is not an error.
    EXPECT_TRUE(written([](auto& fs) { return fs.writeVector(std::span<const float>{}); }).empty());
    // 1 << 31 is 2147483648, one more than a signed 32-bit field holds.
    EXPECT_TRUE(written([](auto& fs) { return fs.writeInt(std::int64_t{1} << 31); }, 1, false, false).empty());
    EXPECT_TRUE(written([](auto& fs) { return fs.writeByte(256); }, 1, false, false).empty());
    EXPECT_TRUE(written([](auto& fs) { return fs.writeSignedByte(128); }, 1, false, false).empty());
    EXPECT_TRUE(written([](auto& fs) { return fs.writeFloat(std::nan("")); }, 1, false, false).empty());
    // Finite as a double but beyond the largest float, about 3.4e38, so it would turn into
    // infinity.
    EXPECT_TRUE(written([](auto& fs) { return fs.writeFloat(1e39); }, 1, false, false).empty());
    // The bad component is the second. An empty result means all components are checked before the
    // first one is written.
    const Vec3 bad{1.0F, std::numeric_limits<float>::quiet_NaN(), 0.0F};
    EXPECT_TRUE(written([&](auto& fs) { return fs.writeVector(bad); }, 1, false, false).empty());
}

TEST(PmxHeader, ChoosesIndexWidthsFromCounts) {
    // The count itself is compared with the limit, not the highest index. 256 vertices use indices
    // 0 to 255, which would fit one byte, and still get two.
    const std::pair<std::size_t, int> unsigned_cases[] = {{0, 1}, {255, 1}, {256, 2}, {65535, 2}, {65536, 4}};
    for (auto [n, w] : unsigned_cases) EXPECT_EQ(Header::getIndexSize(n, false), w) << n;
    // Signed kinds lose half the range to negative values, so the steps come at 128 and 32768.
    const std::pair<std::size_t, int> signed_cases[] = {{127, 1}, {128, 2}, {32767, 2}, {32768, 4}};
    for (auto [n, w] : signed_cases) EXPECT_EQ(Header::getIndexSize(n, true), w) << n;

    // Building a header from a model applies the unsigned rule to vertices and the signed one to
    // the rest: 128 bones need two bytes, while 127 textures and no rigid bodies stay at one.
    Model m;
    m.vertices.resize(256);
    m.bones.resize(128);
    m.textures.resize(127);
    Header h(m);
    EXPECT_EQ(h.vertex_index_size, 2);
    EXPECT_EQ(h.bone_index_size, 2);
    EXPECT_EQ(h.texture_index_size, 1);
    EXPECT_EQ(h.rigid_index_size, 1);
}

TEST(PmxEncoding, LooksUpNamesAndCodes) {
    EXPECT_EQ(Encoding::from_index(1).value().charset, "utf-8");
    EXPECT_EQ(Encoding::from_name("utf-16-le").value().index, 0);
    EXPECT_EQ(Encoding::from_index(2).error().message, "invalid index 2");
    // The charset is matched exactly, so "utf-8" is known and "UTF-8" is not.
    EXPECT_EQ(Encoding::from_name("UTF-8").error().message, "invalid charset UTF-8");
}

}  // namespace
}  // namespace tarvix::pmx
