/*
 * Checks on scratch folders which recordings check_record_data deletes. The size at which a
 * recording counts as damaged depends on its file name, and its "_temp_get_pos" companion goes
 * with it. The return value tells a missing folder from a path that is no folder.
 */
#include "core/drive/record_data_cleanup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarvix {
namespace {

// An ASSERT here leaves only this helper, so the calling test runs on after a failure.
void make(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

TEST(RecordDataCleanup, DeletesDamagedRecordingsWithTheirCompanions) {
    // The working folder's own path holds "record_data_vr": only file names count.
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("record_data_vr_home/data/record_data");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = tmp.filePath("temp_get_pos_home/data/record_data");
    ASSERT_TRUE(QDir().mkpath(other));
    make(other + "/a_temp_get_pos.bin", 10);

    make(folder + "/a_record_data_vr.bin", 98712946);
    make(folder + "/a_temp_get_pos.bin", 5);
    make(folder + "/b_record_data_pc.bin", 94392906);
    make(folder + "/b_temp_get_pos.bin", 5);
    // One byte longer than a_record_data_vr.bin: 98712946 is deleted, 98712947 stays together with
    // its companion.
    make(folder + "/c_record_data_vr.bin", 98712947);
    make(folder + "/c_temp_get_pos.bin", 5);
    make(folder + "/plain.bin", 94392906);
    // A folder whose name matches is left alone.
    ASSERT_TRUE(QDir(folder).mkdir("d_record_data_vr"));

    ASSERT_TRUE(check_record_data(folder));
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{"c_record_data_vr.bin", "c_temp_get_pos.bin", "d_record_data_vr"}));
    EXPECT_TRUE(QFile::exists(other + "/a_temp_get_pos.bin")) << "nothing outside the folder";
}

TEST(RecordDataCleanup, MissingFolderIsNothingToClean) {
    QTemporaryDir tmp;
    EXPECT_TRUE(check_record_data(tmp.filePath("absent")));
    make(tmp.filePath("not_a_folder"), 1);
    EXPECT_FALSE(check_record_data(tmp.filePath("not_a_folder")));
}

}  // namespace
}  // namespace tarvix
