#include "formats/ddm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>

#include <sys/mman.h>

namespace tarvix {
namespace {

constexpr const char* kPassword = "test password of the container tests";

Bytes image_of(std::size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

Bytes container(const Bytes& image, int pieces, std::uint32_t version = 12, const char* password = kPassword) {
    auto c = DDM(password, pieces, "", "firmware", "data/data").encode_file_to_one(version, ByteView(image));
    EXPECT_TRUE(c) << c.error().describe();
    return c ? *c : Bytes{};
}

std::uint32_t u32_at(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(DDMContainer, RoundTripForPieceCountsAndSizes) {
    for (int pieces : {1, 2, 3, 5}) {
        for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{3000}}) {
            SCOPED_TRACE(::testing::Message() << pieces << " pieces, " << size << " bytes");
            const Bytes image = image_of(size);
            Bytes c = container(image, pieces, 0xDEADBEEF);
            EXPECT_EQ(u32_at(c, 4), static_cast<std::uint32_t>(pieces));
            auto d = DDM::decode_file_from_bytes(c, kPassword);
            ASSERT_TRUE(d) << d.error().describe();
            EXPECT_EQ(d->image, image);
            EXPECT_EQ(d->bin_version, 0xDEADBEEFu);
            // Bytes after the last piece change nothing.
            c.insert(c.end(), {1, 2, 3});
            auto again = DDM::decode_file_from_bytes(c, kPassword);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->image, image);
        }
    }
}

TEST(DDMContainer, WrongPasswordTruncationAndDamageFailCleanly) {
    const Bytes image = image_of(5000);
    const Bytes c = container(image, 4);
    EXPECT_FALSE(DDM::decode_file_from_bytes(c, "another password"));
    EXPECT_FALSE(DDM::decode_file_from_bytes(c, ""));
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20}, c.size() / 2, c.size() - 1}) {
        EXPECT_FALSE(DDM::decode_file_from_bytes(ByteView(c).first(cut), kPassword)) << cut;
    }
    // Flip one byte in each piece region: never the original image, never a crash.
    for (std::size_t at = 8 + 16; at < c.size(); at += 97) {
        Bytes bad = c;
        bad[at] ^= 0x5A;
        auto d = DDM::decode_file_from_bytes(bad, kPassword);
        if (d) {
            EXPECT_NE(d->image, image) << at;
        }
    }
}

TEST(DDMContainer, HeaderEdgeCases) {
    // Exactly 8 bytes with n = 0: an empty image and the version.
    const Bytes empty{0x2A, 0, 0, 0, 0, 0, 0, 0};
    auto d = DDM::decode_file_from_bytes(empty, kPassword);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->image.empty());
    EXPECT_EQ(d->bin_version, 42u);
    // A huge piece count is refused before anything is sized by it.
    const Bytes huge{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    auto h = DDM::decode_file_from_bytes(huge, kPassword);
    ASSERT_FALSE(h);
    EXPECT_EQ(h.error().kind, ErrorKind::truncated);
    // A piece of length 0 is an empty piece: a failure.
    const Bytes zero_len{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(DDM::decode_file_from_bytes(zero_len, kPassword));
    // A last length larger than what is left takes what is there.
    Bytes c = container(image_of(100), 1);
    c[8] = 0xFF;
    c[9] = 0xFF;
    auto longer = DDM::decode_file_from_bytes(c, kPassword);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->image, image_of(100));
}

TEST(DDMContainer, WorkFollowsThePiecesPresentNotTheClaimedCount) {
    // A million pieces claimed, a table of zero lengths and no piece bytes:
    // the first piece is empty and ends the read before any other is started.
    Bytes zeros(8 + 4 * 1'000'000, 0);
    zeros[4] = 0x40;
    zeros[5] = 0x42;
    zeros[6] = 0x0F;  // 1,000,000
    std::size_t tried = 99;
    auto d = DDM::decode_file_from_bytes(zeros, kPassword, &tried);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().kind, ErrorKind::truncated);
    EXPECT_EQ(d.error().message, "empty piece");
    EXPECT_EQ(tried, 1u);

    // A container cut after its first piece: the second piece starts at the
    // end and fails at once, the third is never started.
    const Bytes c = container(image_of(3000), 3);
    const std::size_t second_at = 8 + 4 * 3 + u32_at(c, 8);
    tried = 0;
    auto cut = DDM::decode_file_from_bytes(ByteView(c).first(second_at), kPassword, &tried);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().message, "empty piece");
    EXPECT_EQ(cut.error().offset, second_at);
    EXPECT_EQ(tried, 2u);
}

TEST(DDMContainer, PieceCountAboveIntMaxIsRefused) {
    // A length table of 2^31 entries is 8 GiB: mapped, not allocated; only
    // the header page is ever touched.
    const std::size_t n = std::size_t{1} << 31;
    const std::size_t size = 8 + 4 * n;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) GTEST_SKIP() << "no room for an 8 GiB mapping";
    auto* bytes = static_cast<std::uint8_t*>(p);
    bytes[7] = 0x80;  // n = 2^31
    auto d = DDM::decode_file_from_bytes(ByteView(bytes, size), kPassword);
    ::munmap(p, size);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().kind, ErrorKind::limit_exceeded) << d.error().describe();
}

TEST(DDMContainer, DecompressionIsCapped) {
    // A piece that would expand past the cap fails instead of allocating.
    DDM big(kPassword, 1, "", "firmware", "data/data");
    const Bytes zeros(DDM::kMaxImageBytes + 1, 0);
    auto c = big.encode_file_to_one(1, ByteView(zeros));
    ASSERT_TRUE(c);
    EXPECT_LT(c->size(), 10000u);
    auto d = DDM::decode_file_from_bytes(*c, kPassword);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().kind, ErrorKind::limit_exceeded);
}

TEST(DDMPieces, LabelsCutPointsAndOrder) {
    DDM reader(kPassword, 3, "", "firmware", "data/data");
    const auto labels = reader.get_seq_filenames();
    ASSERT_EQ(labels.size(), 3u);
    for (const auto& l : labels) {
        EXPECT_EQ(l.size(), 30u);
        EXPECT_EQ(l.substr(0, 10), "data/data\\");
        EXPECT_EQ(l.find(".DATA"), std::string::npos);
        EXPECT_EQ(l.find_first_not_of("0123456789abcdef", 10), std::string::npos);
    }
    EXPECT_EQ(DDM(kPassword, 1, "", "firmware", "").get_seq_filenames()[0].size(), 20u);
    const std::string slash = DDM(kPassword, 1, "", "firmware", "out/").get_seq_filenames()[0];
    EXPECT_EQ(slash.size(), 24u);
    EXPECT_EQ(slash.find('\\'), std::string::npos);

    const auto ranges = reader.get_splits_by_seqname({"xa7", "y3f", "z00"}, 200);
    const std::vector<std::pair<std::size_t, std::size_t>> expected{{0, 70}, {70, 109}, {109, 200}};
    EXPECT_EQ(ranges, expected);
    EXPECT_EQ(reader.get_splits_by_seqname({"only"}, 77), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 77}}));
}

TEST(DDMPieces, PaddingAndAes) {
    EXPECT_EQ(DDM::pad(Bytes{}).size(), 16u);
    EXPECT_EQ(DDM::pad(Bytes(16, 1)).size(), 32u);
    EXPECT_EQ(DDM::pad(Bytes(15, 1)).back(), 1);
    EXPECT_FALSE(DDM::unpad(Bytes{}));
    EXPECT_FALSE(DDM::unpad(Bytes{1, 2, 3, 0}));
    EXPECT_FALSE(DDM::unpad(Bytes{1, 2, 3, 17}));
    EXPECT_FALSE(DDM::unpad(Bytes{1, 2, 1, 2}));  // pad bytes disagree
    EXPECT_EQ(*DDM::unpad(Bytes{1, 2, 2, 2}), (Bytes{1, 2}));

    auto enc = DDM::encrypt_aes256(Bytes{}, "k");
    ASSERT_TRUE(enc);
    EXPECT_EQ(enc->size(), 32u);  // IV and one padding block
    auto again = DDM::encrypt_aes256(Bytes{}, "k");
    EXPECT_NE(*enc, *again) << "every encryption draws a fresh IV";
    EXPECT_EQ(DDM::decrypt_aes256(*enc, "k")->size(), 0u);
    EXPECT_FALSE(DDM::decrypt_aes256(ByteView(*enc).first(15), "k"));
    EXPECT_FALSE(DDM::decrypt_aes256(ByteView(*enc).first(31), "k"));
}

TEST(DDMOtherForms, OlderBlobAndPieceFiles) {
    const Bytes data = image_of(777);
    auto v0 = DDM::encode_bytes_v0(data, "older");
    ASSERT_TRUE(v0);
    EXPECT_EQ(DDM::decode_bytes_v0(*v0, "older"), data);
    // The older form carries no check of its own: a wrong password fails on
    // the padding nearly always, but about one key in 256 leaves a valid pad
    // byte and decodes to noise. Never to the data, though.
    for (const char* wrong : {"newer", "Older", "older ", ""}) {
        EXPECT_NE(DDM::decode_bytes_v0(*v0, wrong), std::optional<Bytes>(data)) << wrong;
    }
    EXPECT_FALSE(DDM::decode_bytes_v0(Bytes{1, 2, 3}, "older"));

    const char* root = std::getenv("TARVIX_TEST_TMP");
    const auto dir = std::filesystem::path(root ? root : TARVIX_BINARY_DIR "/test-tmp") / "ddm_pieces";
    std::filesystem::create_directories(dir);
    DDM files(kPassword, 3, "", "firmware", dir.string());
    // Each piece goes through a temporary file of its own: another writer's stays as it is.
    std::string first_piece = files.get_seq_filenames().front();
    std::replace(first_piece.begin(), first_piece.end(), '\\', '/');
    std::filesystem::remove(first_piece + ".tmp");
    { std::ofstream(first_piece + ".tmp") << "another writer's"; }
    ASSERT_TRUE(files.encode_file(ByteView(data)));
    std::ifstream other(first_piece + ".tmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "another writer's");
    auto back = files.decode_file_tobytes();
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_EQ(*back, data);
}

}  // namespace
}  // namespace tarvix
