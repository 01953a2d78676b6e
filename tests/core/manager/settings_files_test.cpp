/*
 * Tests exporting and importing settings files, restoring the defaults, reporting failed saves,
 * and picking the folder in which a file dialog starts. The fixture runs a store whose settings
 * thread follows a hand-moved clock: a test changes values, lets the clock tick, then reads
 * config.data back through a second store. What a user would be told is read from a recording
 * report instead of a window. The dialog folder tests need no store and work on temporary
 * directories.
 */
#include "core/manager/settings_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "core/common/config.h"
#include "core/common/settings_clock_test_util.h"
#include "core/manager/controller_report_test_util.h"
#include "formats/pickle.h"

namespace tarvix {
namespace {

using testing::RecordingReport;

// Settings with a running settings thread on a hand-moved clock, saving to a
// file of the test's own.
class SettingsFilesTest : public ::testing::Test {
protected:
    // The file path and the callback are in place before the thread starts, so its first pass
    // already has both.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        cfg.load(dir.filePath("config.data"));
        cfg.register_callback([this](const QString& kind) {
            // The lock lets the callback run on another thread than the test that reads kinds.
            std::lock_guard g(kinds_lock);
            kinds.push_back(kind);
        });
        cfg.start_settings_thread(running);
    }
    // The order matters: the flag is cleared first, so a thread woken by interrupt() finds it
    // false instead of going back to wait. Waiting for the thread keeps it from using members that
    // are about to be destroyed.
    void TearDown() override {
        running = false;
        clock.interrupt();
        (void)cfg.wait_settings_thread();
    }
    // Six ticks are what the tests allow for pending changes to be saved and callbacks to arrive;
    // no real time has to pass.
    void settle() {
        for (int i = 0; i < 6; ++i) clock.tick();
    }
    // Reads the file through a second store, so a value that cfg holds only in memory does not
    // pass for a saved one. The attribute must name an existing setting, as the found item is
    // dereferenced unchecked.
    ConfigValue saved(const char* attribute) {
        Config fresh;
        fresh.load(dir.filePath("config.data"));
        return fresh.find_item(attribute)->value();
    }
    std::vector<QString> callback_kinds() {
        std::lock_guard g(kinds_lock);
        return kinds;
    }
    // Returns the path after f has gone out of scope, which closes the file and flushes the bytes.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // An export file of a settings map, as the store writes them.
    static QByteArray export_bytes(const ConfigValue& map) {
        const auto p = pickle::write(map);
        EXPECT_TRUE(p);
        QByteArray bytes(reinterpret_cast<const char*>(p->data()), static_cast<qsizetype>(p->size()));
        QByteArray rev = bytes;
        std::reverse(rev.begin(), rev.end());
        // The digest is taken over the pickle in its normal order, and the pickle then follows it
        // byte-reversed: a pickle "abc" would give md5("abc") + "cba".
        return calculate_md5(bytes) + rev;
    }
    QString remembered() { return QString::fromStdString(cfg.get(cfg.import_setting_path).text()); }

    QTemporaryDir dir;
    // Declared before cfg, which is built on it; members are destroyed in reverse order, so the
    // clock outlives the store.
    ManualClock clock;
    std::atomic<bool> running{true};
    Config cfg{clock};
    RecordingReport report;
    std::mutex kinds_lock;
    std::vector<QString> kinds;
};

TEST_F(SettingsFilesTest, ExportThenImportRestoresValuesSavesThemAndReachesEveryConsumer) {
    ASSERT_TRUE(cfg.set(cfg.pc_fix_height, true));
    ASSERT_TRUE(cfg.set(cfg.vr_ground_height, 250));
    ASSERT_TRUE(cfg.set(cfg.skeleton_ratio, 1.2));
    ASSERT_TRUE(cfg.set(cfg.ik_weight, 2.5));
    const QString path = dir.filePath("mine.tarv_setting");
    save_setting_chosen(path, cfg, report);
    ASSERT_EQ(report.reports().size(), 1u);
    EXPECT_EQ(report.reports()[0].msg, QStringLiteral("导出设置成功：\n") + path);
    EXPECT_EQ(report.reports()[0].level, MsgLevel::Suc);
    EXPECT_EQ(report.reports()[0].title_or_name, "export");
    // The folder of the chosen file is remembered, not the file's own path.
    EXPECT_EQ(remembered(), dir.path());

    ASSERT_TRUE(cfg.reset_setting());
    // Lets the callbacks of the sets and of the reset arrive first, so that after the clearing
    // below kinds holds just what the import causes.
    settle();
    {
        std::lock_guard g(kinds_lock);
        kinds.clear();
    }
    report.clear();
    load_setting_chosen(path, cfg, report);
    ASSERT_EQ(report.reports().size(), 1u);
    EXPECT_EQ(report.reports()[0].msg, QStringLiteral("加载设置成功：\n") + path);
    EXPECT_TRUE(cfg.get(cfg.pc_fix_height).to_bool());
    EXPECT_EQ(cfg.get(cfg.vr_ground_height), ConfigValue(250)) << "the store keeps its own range, -300..300";
    EXPECT_EQ(cfg.get(cfg.skeleton_ratio), ConfigValue(1.2));
    settle();
    EXPECT_EQ(saved("vr_ground_height"), ConfigValue(250)) << "an import is saved";
    EXPECT_EQ(saved("ik_weight"), ConfigValue(2.5));
    // The whole list is compared, so a kind that comes twice or in another order fails as well.
    EXPECT_EQ(callback_kinds(), (std::vector<QString>{"skeleton", "param", "pc_vr"}))
        << "the body model and the engine hear of it";
}

TEST_F(SettingsFilesTest, DamagedFilesAreRefusedWithTheStoresTextAndChangeNothing) {
    ASSERT_TRUE(cfg.set(cfg.ws_port, 8123));
    QByteArray good = export_bytes(*cfg.toDict());
    QByteArray bad_digest = good;
    // XOR with a non-zero value is sure to change the byte, whatever it was, so the digest no
    // longer fits the data.
    bad_digest[3] = static_cast<char>(bad_digest[3] ^ 0x5a);
    // Here the digest does fit the reversed payload, so the file gets past the digest check and
    // fails only when its content is read.
    QByteArray not_pickle = calculate_md5(QByteArray("abcdefghijklmnopqrstuvwxyz0123")) + QByteArray("3210zyxwvutsrqponmlkjihgfedcba");
    struct Case {
        const char* name;
        QString path;
        const char* text;
    };
    // The cases fail at successive stages: finding the file, its size, its digest, its content. 29
    // bytes is just under the lower bound that the message names.
    const Case cases[] = {
        {"missing", dir.filePath("missing.tarv_setting"), "file not exist"},
        {"29 bytes", file("small.tarv_setting", QByteArray(29, 'x')),
         "filesize not satisfied, supposed: 30Byte < filesize < 10MB"},
        {"digest", file("digest.tarv_setting", bad_digest), "not valid tarvix config setting"},
        {"not a settings map", file("garbage.tarv_setting", not_pickle), ""},
    };
    // The live value now differs from the 8123 in the exported bytes, so a file applied by mistake
    // would show.
    ASSERT_TRUE(cfg.set(cfg.ws_port, 9000));
    for (const Case& c : cases) {
        report.clear();
        // Overwritten before each case, so the folder found afterwards was put there by this
        // import and not by the one before.
        ASSERT_TRUE(cfg.set(cfg.import_setting_path, ""));
        load_setting_chosen(c.path, cfg, report);
        ASSERT_EQ(report.reports().size(), 1u) << c.name;
        EXPECT_EQ(report.reports()[0].level, MsgLevel::Error) << c.name;
        EXPECT_TRUE(report.reports()[0].msg.startsWith(QStringLiteral("导入设置错误：\n") + QString::fromUtf8(c.text)))
            << c.name << ": " << report.reports()[0].msg.toStdString();
        EXPECT_EQ(cfg.get(cfg.ws_port), ConfigValue(9000)) << c.name;
        EXPECT_EQ(remembered(), dir.path()) << c.name << ": the folder is remembered before the import";
    }
}

TEST_F(SettingsFilesTest, AFileOfAnotherVersionSetsWhatItNamesAndKeepsTheRest) {
    // Built by hand to hold one known setting, an unknown key beside it and a whole unknown group.
    // The import must pass over the unknown names and still succeed.
    ConfigMap pc;
    pc.set("pc_fix_position", true);
    pc.set("a_later_setting", 5);
    ConfigMap later;
    later.set("knob", "x");
    ConfigMap top;
    top.set("pc", ConfigValue(pc));
    top.set("later_group", ConfigValue(later));
    ASSERT_TRUE(cfg.set(cfg.vmc_port, 40000));
    const QString path = file("older.tarv_setting", export_bytes(ConfigValue(top)));
    load_setting_chosen(path, cfg, report);
    ASSERT_EQ(report.reports().size(), 1u);
    EXPECT_EQ(report.reports()[0].level, MsgLevel::Suc);
    EXPECT_TRUE(cfg.get(cfg.pc_fix_position).to_bool());
    EXPECT_EQ(cfg.get(cfg.vmc_port), ConfigValue(40000)) << "not named: kept";
}

TEST_F(SettingsFilesTest, CancelledDialogsSayNothingAndMissingFoldersAreErrors) {
    ASSERT_TRUE(cfg.set(cfg.import_setting_path, "/kept"));
    load_setting_chosen("", cfg, report);
    save_setting_chosen("", cfg, report);
    // all() is checked instead of reports(), so other recorded calls, such as widget changes, are
    // ruled out too.
    EXPECT_TRUE(report.all().empty());
    EXPECT_EQ(remembered(), "/kept");

    // Both operations have the same signature, so one loop covers them. Here the parent folder
    // itself is missing, and the remembered folder stays; a missing file in an existing folder
    // does replace it.
    for (auto* op : {&load_setting_chosen, &save_setting_chosen}) {
        report.clear();
        op(dir.filePath("gone/x.tarv_setting"), cfg, report);
        ASSERT_EQ(report.reports().size(), 1u);
        EXPECT_EQ(report.reports()[0].msg, "所选路径不存在");
        EXPECT_EQ(report.reports()[0].level, MsgLevel::Error);
        EXPECT_EQ(remembered(), "/kept");
    }
}

TEST_F(SettingsFilesTest, AFailedExportIsReported) {
    // A directory under the chosen name makes the write fail while its parent exists, so the
    // folder check passes and the error comes from the export itself.
    ASSERT_TRUE(QDir(dir.path()).mkdir("a_folder.tarv_setting"));
    save_setting_chosen(dir.filePath("a_folder.tarv_setting"), cfg, report);
    ASSERT_EQ(report.reports().size(), 1u);
    EXPECT_EQ(report.reports()[0].level, MsgLevel::Error);
    EXPECT_TRUE(report.reports()[0].msg.startsWith(QStringLiteral("导出设置失败：\n")));
}

TEST_F(SettingsFilesTest, RestoringTheDefaultsEmptiesTheFolderAndTheHotKeysAndIsSaved) {
    ConfigMap keys;
    keys.set("pose_cal", ConfigValue(ConfigValue::List{"control", "F5"}));
    ASSERT_TRUE(cfg.set(cfg.shortcut_config, ConfigValue(keys)));
    ASSERT_TRUE(cfg.set(cfg.import_setting_path, dir.path().toStdString()));
    ASSERT_TRUE(cfg.set(cfg.use_ground_ik, false));
    // Saves the changed values first, so the defaults found in the file at the end must come from
    // a later save.
    settle();
    restore_default_setting(cfg, report);
    ASSERT_EQ(report.reports().size(), 1u);
    EXPECT_EQ(report.reports()[0].msg, "已恢复默认设置");
    EXPECT_EQ(report.reports()[0].level, MsgLevel::Suc);
    EXPECT_EQ(remembered(), "");
    EXPECT_TRUE(cfg.get(cfg.shortcut_config).map().empty());
    EXPECT_TRUE(cfg.get(cfg.use_ground_ik).to_bool());
    settle();
    EXPECT_TRUE(saved("use_ground_ik").to_bool()) << "the defaults are saved";
    EXPECT_EQ(saved("import_setting_path"), ConfigValue(""));
}

// The settings file's own saves: a run of failures is one Error toast, with
// the system's reason; the store has logged it already.
TEST_F(SettingsFilesTest, ARunOfFailedSavesIsOneToastWithTheReason) {
    report_save_failures(cfg, report);
    // Has to run before the first save, since mkpath fails where a plain file of that name exists.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("config.data")));  // a folder where the file should be
    ASSERT_TRUE(cfg.set(cfg.ws_port, 8200));
    settle();
    // A second change makes a second save fail in the same run; it must add no further toast.
    ASSERT_TRUE(cfg.set(cfg.ws_port, 8201));
    settle();
    // Takes the handler off before the report is read, so a later failed save cannot add to it.
    cfg.on_save_failure(nullptr);
    const auto said = report.reports();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].kind, testing::Said::toast) << "a toast alone";
    EXPECT_EQ(said[0].level, MsgLevel::Error);
    EXPECT_TRUE(said[0].msg.startsWith(QStringLiteral("保存设置失败，将自动重试：\n"))) << said[0].msg.toStdString();
    // The expected reason is asked of the system, because its wording differs between platforms.
    EXPECT_TRUE(said[0].msg.contains(QString::fromStdString(std::generic_category().message(EISDIR))))
        << said[0].msg.toStdString();
}

TEST(DialogFolderTest, RememberedOwnFolderOrDocumentsWithAWarning) {
    QTemporaryDir dir;
    const QString own = dir.filePath("data/user_setting");
    EXPECT_EQ(dialog_start_folder(dir.path(), own).folder, dir.path());
    EXPECT_FALSE(QDir(own).exists()) << "a remembered folder needs no own folder";
    // Neither data nor user_setting exists yet, so the missing parent has to be made as well.
    const DialogFolder made = dialog_start_folder(dir.filePath("deleted"), own);
    EXPECT_EQ(made.folder, own);
    EXPECT_FALSE(made.warning);
    EXPECT_TRUE(QDir(own).exists());

    // A file where the folder would go: the folder cannot be made.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const DialogFolder fallback = dialog_start_folder("", dir.filePath("blocked/anim_data"));
    EXPECT_EQ(fallback.folder, documents_folder());
    ASSERT_TRUE(fallback.warning);
    EXPECT_EQ(*fallback.warning, QStringLiteral("无法创建文件夹：") + dir.filePath("blocked/anim_data"));

    // An export start has two choices only, the remembered folder if it exists or else the
    // documents folder, and takes no own folder to create.
    EXPECT_EQ(export_start_folder(dir.path()), dir.path());
    EXPECT_EQ(export_start_folder(dir.filePath("deleted")), documents_folder());
}

TEST(DialogFolderTest, DocumentsOnlyWhereItExistsElseTheHomeFolder) {
    QTemporaryDir dir;
    const QString bare = dir.filePath("bare");
    const QString with_documents = dir.filePath("home");
    ASSERT_TRUE(QDir().mkpath(bare));
    ASSERT_TRUE(QDir().mkpath(with_documents + "/Documents"));
    // Constructing the QFile touches nothing on disk, so its parent can be made afterwards, as
    // long as that is before open().
    QFile file_named_documents(dir.filePath("odd/Documents"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("odd")));
    ASSERT_TRUE(file_named_documents.open(QIODevice::WriteOnly));
    file_named_documents.close();
    const struct {
        QString home;
        QString expected;
    } cases[] = {
        {with_documents, with_documents + "/Documents"},
        {bare, bare},
        {dir.filePath("odd"), dir.filePath("odd")},  // a file is no folder to start in
    };
    for (const auto& c : cases) EXPECT_EQ(documents_folder_of(c.home), c.expected) << c.home.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bare + "/Documents")) << "never made";

    // The user's own home folder goes the same way.
    const QByteArray old_home = qgetenv("HOME");
    // HOME belongs to the whole process and must be put back. The check in between is an EXPECT,
    // since a failed ASSERT would return before the restore.
    qputenv("HOME", bare.toUtf8());
    EXPECT_EQ(export_start_folder(""), bare);
    qputenv("HOME", old_home);
}

}  // namespace
}  // namespace tarvix
