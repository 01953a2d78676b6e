/*
 * Checks that settings survive a trip through an exported file, that a refused import leaves the
 * target as it was, and that the parameter block has its exact bytes. The file tests export one
 * Config into a temporary folder, inspect or damage the bytes, and import them into a Config,
 * comparing values or errors. An exported file is a 16-byte MD5 digest followed by the settings
 * data in reverse byte order. The block tests need no file: they compare slices of the encoded
 * bytes as hex text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include "core/common/config.h"
#include "core/common/default_config.h"

namespace tarvix {
namespace {

class ExportImport : public ::testing::Test {
protected:
    QString file(const char* name = "s.tarv_setting") const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning QByteArray does not allow.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static void write(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // The null map makes the loader read the file; a map given there is applied instead, whatever
    // the path.
    Result<void> import(Config& into, const QString& path) { return load_tarv_setting(path, nullptr, into); }

    QTemporaryDir dir;
    Config source;
};

TEST_F(ExportImport, RoundTripRestoresEverySetting) {
    ASSERT_TRUE(source.set(source.ws_port, 8100));
    ASSERT_TRUE(source.set(source.mode, "VR"));
    ASSERT_TRUE(source.set(source.vr_output_nodes, ConfigValue::List{1, 2}));
    ASSERT_TRUE(source.set(source.export_path, "/home/u/rec"));
    ASSERT_TRUE(export_tarv_setting(file(), source));

    const QByteArray bytes = read(file());
    // Skip the digest and undo the reversal to get the plain settings bytes. The digest covers
    // these plain bytes, not the reversed ones stored in the file.
    QByteArray body = bytes.mid(16);
    std::reverse(body.begin(), body.end());
    EXPECT_EQ(body, source.get_config().value());  // not rotated, reversed behind the digest
    EXPECT_EQ(bytes.left(16), calculate_md5(body));

    Config target;
    ASSERT_TRUE(import(target, file()));
    EXPECT_EQ(target.toDict(false).value(), source.toDict(false).value());

    ASSERT_TRUE(source.set(source.ws_port, 8200));
    ASSERT_TRUE(export_tarv_setting(file(), source));  // replaces the old file
    ASSERT_TRUE(import(target, file()));
    EXPECT_EQ(target.ws_port.value(), ConfigValue(8200));
}

TEST_F(ExportImport, ExportWritesThroughALinkAndKeepsPermissions) {
    QDir(dir.path()).mkdir("real");
    const QString real = dir.filePath("real/s.tarv_setting");
    ASSERT_TRUE(export_tarv_setting(real, source));
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    // The relative target is resolved from the link's own folder, so it leads to real/ inside the
    // temporary folder.
    ASSERT_TRUE(QFile::link("real/s.tarv_setting", file("link.tarv_setting")));

    ASSERT_TRUE(source.set(source.ws_port, 8300));
    ASSERT_TRUE(export_tarv_setting(file("link.tarv_setting"), source));
    EXPECT_TRUE(QFileInfo(file("link.tarv_setting")).isSymLink());
    // Qt reports the owner's rights a second time as the current user's rights, so two flags set
    // come back as four.
    EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    Config target;
    ASSERT_TRUE(import(target, real));
    EXPECT_EQ(target.ws_port.value(), ConfigValue(8300));
    // Hidden files are listed too, so a dot-named temporary file left by the export would fail
    // this.
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"s.tarv_setting"});
}

TEST_F(ExportImport, EveryErrorHasItsText) {
    ASSERT_TRUE(export_tarv_setting(file(), source));
    const QByteArray good = read(file());
    QByteArray flipped_digest = good;
    flipped_digest[3] = static_cast<char>(flipped_digest[3] ^ 1);
    QByteArray flipped_data = good;
    // Index 40 lies behind the 16 digest bytes, so this changes stored data and leaves the digest
    // intact.
    flipped_data[40] = static_cast<char>(flipped_data[40] ^ 1);
    QByteArray digest_of_stored = calculate_md5(good.mid(16)) + good.mid(16);
    QByteArray bad_pickle("\x80\x04\x63os\nsystem\n\x2e", 13);
    // The padding gets the case past the size check: 16 + 13 = 29 bytes would be too short, 16 +
    // 43 = 59 is enough.
    bad_pickle += QByteArray(30, 'x');
    // Stored reversed under a digest of the plain bytes, so the digest matches and the refusal has
    // to come from the pickle reader.
    QByteArray reversed_bad = bad_pickle;
    std::reverse(reversed_bad.begin(), reversed_bad.end());

    struct Case {
        const char* name;
        QByteArray content;  // empty: no file at all
        const char* message;  // null: the reader's own error
    };
    // Both size limits are exclusive, and a MB here is 1,000,000 bytes. 31 and 9,999,999 bytes
    // pass the size check and fail at the digest instead, which the different message shows.
    const std::vector<Case> cases = {
        {"no file", {}, "file not exist"},
        {"30 bytes", QByteArray(30, 'a'), "filesize not satisfied, supposed: 30Byte < filesize < 10MB"},
        {"31 bytes", QByteArray(31, 'a'), "not valid tarvix config setting"},
        {"10,000,000 bytes", QByteArray(10000000, 'a'), "filesize not satisfied, supposed: 30Byte < filesize < 10MB"},
        {"9,999,999 bytes", QByteArray(9999999, 'a'), "not valid tarvix config setting"},
        {"digest changed", flipped_digest, "not valid tarvix config setting"},
        {"data changed", flipped_data, "not valid tarvix config setting"},
        {"digest over the stored bytes", digest_of_stored, "not valid tarvix config setting"},
        {"code in the data", calculate_md5(bad_pickle) + reversed_bad, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file("case.tarv_setting");
        // All cases share one path; without this, an empty case could find the file of the case
        // before it.
        QFile::remove(path);
        if (!c.content.isEmpty()) write(path, c.content);
        Config target;
        ASSERT_TRUE(target.set(target.ws_port, 5555));
        auto r = import(target, path);
        ASSERT_FALSE(r.has_value());
        if (c.message) EXPECT_EQ(r.error().message, c.message);
        else EXPECT_EQ(r.error().kind, ErrorKind::unsupported);
        EXPECT_EQ(target.ws_port.value(), ConfigValue(5555));  // nothing changed
    }
    // A folder is no settings file: refused, nothing changed.
    ASSERT_TRUE(source.set(source.ws_port, 5555));
    const auto folder = import(source, dir.path());
    ASSERT_FALSE(folder.has_value());
    EXPECT_FALSE(folder.error().message.empty());
    EXPECT_EQ(source.ws_port.value(), ConfigValue(5555));
}

TEST_F(ExportImport, RestoringTheDefaultsAppliesTheFactoryMap) {
    ASSERT_TRUE(source.set(source.language, "ja_JP"));
    ASSERT_TRUE(source.set(source.rgb_g, 3));
    // The path does not exist, yet the call succeeds, because the given map is used in place of
    // the file.
    ASSERT_TRUE(load_tarv_setting(QString("/does/not/exist"), &default_tarv_config(), source));
    EXPECT_EQ(source.language.value(), ConfigValue("auto"));
    EXPECT_EQ(source.rgb_g.value(), ConfigValue(40));
    EXPECT_EQ(source.final_height.value(), ConfigValue(175.61925794700002));
    // 10 stands before 9, so the comparison also holds the list to its order.
    EXPECT_EQ(source.six_axis_output_nodes.value(),
              (ConfigValue(ConfigValue::List{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14})));
    const ConfigValue empty = ConfigMap{};
    EXPECT_TRUE(load_tarv_setting(std::nullopt, &empty, source));
}

TEST(EncodeParams, PacksTheBlockAtItsOffsets) {
    Config c;
    QByteArray block = c.encode_params().value();
    ASSERT_EQ(block.size(), 98);
    // Captures block by reference, so after block is encoded again below, the same helper reads
    // the new bytes.
    auto at = [&](int offset, int n) { return block.mid(offset, n).toHex(' ').toStdString(); };
    EXPECT_EQ(at(12, 4), "19 00 00 00");  // up_leg_thresh 25
    EXPECT_EQ(at(53, 1), "01");           // use_vr_auto_reset
    EXPECT_EQ(at(90, 4), "cd cc cc 3d");  // arm_ik_side_max 0.1 as float32
    EXPECT_EQ(at(49, 4), "28 00 00 00");  // vr_auto_reset_detect_threshold 40, unaligned

    ASSERT_TRUE(c.set(c.up_leg_compensate_slide, -35));
    ASSERT_TRUE(c.set(c.use_vr_auto_reset, false));
    ASSERT_TRUE(c.set(c.up_leg_distance_angle, 5));
    ASSERT_TRUE(c.set(c.down_leg_compensate_slide, 7));
    ASSERT_TRUE(c.set(c.down_leg_distance_angle, -25));
    ASSERT_TRUE(c.set(c.shoulder_updown_sensitive, 3.5));
    ASSERT_TRUE(c.set(c.arm_ik_center, true));
    block = c.encode_params().value();
    ASSERT_EQ(block.size(), 98);
    // -35 as a little-endian two's complement int32: 256 - 35 = 221 = 0xdd, then three bytes of
    // ff.
    EXPECT_EQ(at(0, 4), "dd ff ff ff");
    EXPECT_EQ(at(18, 4), "07 00 00 00");
    EXPECT_EQ(at(53, 1), "00");
    // 3.5 as a float32 is 0x40600000, stored lowest byte first.
    EXPECT_EQ(at(62, 4), "00 00 60 40");
    EXPECT_EQ(at(80, 4), "00 00 a0 40");  // 5 sent as the float 5.0
    EXPECT_EQ(at(84, 4), "00 00 c8 c1");
    EXPECT_EQ(at(89, 1), "01");
    EXPECT_EQ(at(94, 4), "cd cc 4c 3e");  // arm_ik_center_max 0.2

    // The default block, field by field ("<iiiiBBiiiiBBiiiBiBBBBBffBBfffffBBff").
    const QByteArray defaults = Config().encode_params().value();
    // Comparing the whole block also catches a wrong byte in fields the slices above do not look
    // at. The format has no padding, so its sizes add up to 98 bytes.
    EXPECT_EQ(defaults.toHex().toStdString(),
              "00000000" "00000000" "00000000" "19000000" "01" "01"
              "00000000" "00000000" "00000000" "19000000" "01" "01"
              "14000000" "19000000" "42000000" "01" "28000000" "01" "00" "00" "01" "00"
              "00000040" "0000c03f" "01" "01" "0000803f" "00000040" "0000803f" "00000000" "00000000"
              "00" "00" "cdcccc3d" "cdcc4c3e");
}

}  // namespace
}  // namespace tarvix
