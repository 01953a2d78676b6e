/*
 * Fills temporary folders with tiny image files and checks what the folder scan lists. The helpers
 * write a version number into the first four bytes of each file, so names and contents can be made
 * to disagree. The results are then compared as plain version lists, newest first, with trackers
 * and receivers apart.
 */
#include "core/drive/firmware_catalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/not_regular_files.h"

namespace tarvix {
namespace {

// The ASSERT leaves only this helper, not the calling test, and needs a function returning void.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Puts the lowest byte first: 256 becomes 00 01 00 00, so reading only the first byte would give
// 0.
QByteArray le(std::uint32_t v, const QByteArray& rest = "container") {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b + rest;
}
std::vector<int> versions(const std::vector<FirmwareImage>& images) {
    std::vector<int> out;
    for (const auto& i : images) out.push_back(i.version);
    return out;
}

TEST(FirmwareCatalogue, ListsNewestFirstByTheVersionInsideEachFile) {
    QTemporaryDir dir;
    const QString d = dir.path();
    put(d + "/firm_12", le(12));
    put(d + "/firm_9", le(9));
    put(d + "/firm_10", le(10));
    put(d + "/firm_other", le(12));  // listed under 12: only the bytes count
    put(d + "/host_firm_5", le(5));
    // 256 and 3 must be missing from the list while 255 and 4 appear, which pins both ends of the
    // accepted range.
    put(d + "/firm_256", le(256));
    put(d + "/firm_3", le(3));
    put(d + "/firm_4", le(4, ""));  // exactly four bytes
    put(d + "/firm_255", le(255));
    // Three bytes cannot hold a version, so the file is left out without failing the scan.
    put(d + "/firm_short", "abc");
    // The name must start with the prefix in lower case, so neither this file nor the next is
    // listed, though their version is in range.
    put(d + "/Firm_20", le(20));
    put(d + "/my_firm_20", le(20));
    ASSERT_TRUE(QDir(d).mkdir("firm_30"));

    const auto c = scan_firmware_folder(d);
    ASSERT_TRUE(c);
    EXPECT_EQ(versions(c->trackers), (std::vector<int>{255, 12, 12, 10, 9, 4}));
    EXPECT_EQ(versions(c->receivers), (std::vector<int>{5}));
    EXPECT_EQ(c->receivers[0].path, d + "/host_firm_5");
    const auto other = std::find_if(c->trackers.begin(), c->trackers.end(),
                                    [&](const FirmwareImage& i) { return i.path.endsWith("firm_other"); });
    ASSERT_NE(other, c->trackers.end()) << "the file listed is the file flashed";
    EXPECT_EQ(other->version, 12);
    EXPECT_EQ(firmware_item_text(12), "v_12");
}

// What is no file under an image's name is passed over without being
// opened (a FIFO would hold the scan for ever); the images beside it stay listed.
TEST(FirmwareCatalogue, WhatIsNoFileUnderAnImagesNameIsPassedOver) {
    for (const testing::NotRegularFile& kind : testing::not_regular_files()) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir dir;
        const QString d = dir.path();
        put(d + "/firm_12", le(12));
        put(d + "/host_firm_5", le(5));
        // Both names would match an image, so only the kind of entry can keep them out.
        ASSERT_TRUE(kind.make(d + "/firm_13"));
        ASSERT_TRUE(kind.make(d + "/host_firm_6"));
        const auto c = scan_firmware_folder(d);
        ASSERT_TRUE(c);
        EXPECT_EQ(versions(c->trackers), std::vector<int>{12});
        EXPECT_EQ(versions(c->receivers), std::vector<int>{5});
    }
}

TEST(FirmwareCatalogue, AMissingFolderFailsWhole) {
    QTemporaryDir dir;
    // A missing folder is an error, whereas an existing empty one succeeds with two empty lists.
    EXPECT_FALSE(scan_firmware_folder(dir.filePath("absent")));
    const auto empty = scan_firmware_folder(dir.path());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->trackers.empty() && empty->receivers.empty());
}

}  // namespace
}  // namespace tarvix
