/*
 * Checks where the container passwords come from and that the default one opens the fixture
 * containers. A key file's first line replaces the base password and its second the older one;
 * whatever the file does not give keeps its default.
 */
#include "core/drive/firmware_key.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "formats/ddm.h"

namespace tarvix {
namespace {

// A file that cannot be opened yields no bytes, which the caller's check for empty data turns into
// a failure.
Bytes read_fixture(const char* name) {
    std::ifstream f(std::string(TARVIX_FIRMWARE_FIXTURES) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(FirmwareKeys, DefaultsUnlessTheKeyFileOverrides) {
    const FirmwareKeys defaults = firmware_keys(QString());
    EXPECT_EQ(defaults.base.size(), 48u);
    EXPECT_EQ(defaults.older.size(), 51u);

    const QString dir = qEnvironmentVariable("TARVIX_TEST_TMP", QStringLiteral(TARVIX_BINARY_DIR "/test-tmp")) +
                        QStringLiteral("/firmware_key");
    QDir().mkpath(dir);
    QFile f(dir + "/firmware_key");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line ending, here CR and LF, must not become part of the password.
    f.write("our own base\r\n");
    // Closing flushes the buffered text before firmware_keys() opens the file by its path.
    f.close();
    const FirmwareKeys one_line = firmware_keys(dir + "/firmware_key");
    EXPECT_EQ(one_line.base, "our own base");
    EXPECT_EQ(one_line.older, defaults.older);

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("b\nolder one\n");
    f.close();
    EXPECT_EQ(firmware_keys(dir + "/firmware_key").older, "older one");
}

TEST(FirmwareContainerTool, WrittenContainersDecodeUnderTheDefaultPassword) {
    const std::string password = firmware_keys(QString()).base;
    struct Case {
        const char* file;
        std::uint32_t version;
        std::size_t size;
    };
    // The sizes run from a single byte to 3000, and receiver images decode the same way as tracker
    // ones.
    for (const Case& c : {Case{"firm_small.bin", 12, 3000}, Case{"firm_two_seg.bin", 13, 2048},
                          Case{"firm_one.bin", 14, 1}, Case{"host_firm_small.bin", 7, 1500}}) {
        SCOPED_TRACE(c.file);
        const Bytes raw = read_fixture(c.file);
        ASSERT_FALSE(raw.empty());
        auto d = DDM::decode_file_from_bytes(raw, password);
        ASSERT_TRUE(d) << d.error().describe();
        EXPECT_EQ(d->bin_version, c.version);
        EXPECT_EQ(d->image.size(), c.size);
        // The older password must fail on the same bytes, which shows that decoding depends on the
        // password given.
        EXPECT_FALSE(DDM::decode_file_from_bytes(raw, firmware_keys(QString()).older));
    }
}

}  // namespace
}  // namespace tarvix
