#include "core/common/config_source.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/common/config.h"
#include "core/common/console_spy_test_util.h"
#include "core/common/default_config.h"
#include "core/common/save_file.h"
#include "core/common/settings_clock_test_util.h"
#include "formats/base64.h"
#include "formats/pickle.h"
#include "support/not_regular_files.h"

namespace tarvix {
namespace {

QByteArray bytes_of(const ConfigValue& v) {
    const std::vector<std::uint8_t> b = pickle::write(v).value();
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

void write_raw(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A settings file holding `map`, as save() would write it.
void write_settings(const QString& path, const ConfigValue& map) { write_raw(path, TarvConfig::rotate(bytes_of(map))); }

class SettingsFile : public ::testing::Test {
protected:
    QString path(const char* name = "config.data") const { return dir.filePath(QString::fromLatin1(name)); }
    // A fresh catalogue loaded from `file`.
    std::unique_ptr<Config> loaded(const QString& file) {
        auto c = std::make_unique<Config>();
        c->load(file);
        return c;
    }
    static ConfigValue defaults() { return Config().toDict(false).value(); }

    QTemporaryDir dir;
};

TEST_F(SettingsFile, SaveThenLoadRestoresEveryValue) {
    Config c;
    c.load(path("sub/config.data"));  // missing: nothing applied, the path is kept
    EXPECT_EQ(c.file(), path("sub/config.data"));
    SkeletonData record;
    record.skeleton_positions.assign(24, Point3{0.5, 1, 2});
    ASSERT_TRUE(c.set(c.ws_port, 8000));
    ASSERT_TRUE(c.set(c.language, "ja_JP"));
    ASSERT_TRUE(c.set(c.arm_ik_side_max, 0.25));
    ASSERT_TRUE(c.set(c.import_skeleton_data, record));
    ASSERT_TRUE(c.set(c.node_replace_config, ConfigMap{{3, 4}}));
    ASSERT_TRUE(c.set(c.final_height, -12.5));
    ASSERT_TRUE(c.save());

    auto back = loaded(path("sub/config.data"));
    EXPECT_EQ(back->toDict(false).value(), c.toDict(false).value());
    EXPECT_EQ(back->import_skeleton_data.value().skeleton(), record);

    QFile f(path("sub/config.data"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    const QByteArray plain = c.get_config().value();
    EXPECT_EQ(stored, TarvConfig::rotate(plain));
    EXPECT_NE(stored, plain);
    EXPECT_EQ(TarvConfig::unrotate(stored), plain);
}

struct DamagedFile {
    const char* name;
    QByteArray content;
};

std::vector<DamagedFile> damaged_files() {
    return {
        {"empty", QByteArray()},
        {"a list, not a map", TarvConfig::rotate(bytes_of(ConfigValue::List{1}))},
        {"a text", TarvConfig::rotate(bytes_of("x"))},
        {"GLOBAL", TarvConfig::rotate(QByteArray::fromHex("80046373797374656d0a2e"))},
        {"a map then REDUCE", TarvConfig::rotate(QByteArray::fromHex("80047d94284e4e52752e"))},
        {"truncated", TarvConfig::rotate(bytes_of(ConfigMap{{"ws", ConfigMap{{"ws_port", 8000}}}}).left(20))},
        {"not rotated", bytes_of(ConfigMap{{"ws", ConfigMap{{"ws_port", 8000}}}})},
    };
}

TEST_F(SettingsFile, DamagedFilesChangeNothing) {
    for (const DamagedFile& c : damaged_files()) {
        SCOPED_TRACE(c.name);
        write_raw(path(), c.content);
        EXPECT_EQ(loaded(path())->toDict(false).value(), defaults());
    }
}

QByteArray read_raw(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A file the reader refuses (another tool's, a later version's) may hold
// everything its user set: the first save keeps it aside, whole, with a log line.
TEST_F(SettingsFile, AnUnreadableFileIsKeptAsideByTheFirstSave) {
    const QString bad = path() + QStringLiteral(".bad");
    for (const DamagedFile& c : damaged_files()) {
        SCOPED_TRACE(c.name);
        QFile::remove(bad);
        write_raw(path(), c.content);
        ConsoleSpy console;
        Config program;
        program.load(path());
        ASSERT_TRUE(program.set(program.ws_port, 8000));
        ASSERT_TRUE(program.save());
        EXPECT_EQ(read_raw(bad), c.content);
        EXPECT_EQ(loaded(path())->ws_port.value(), ConfigValue(8000));
        EXPECT_TRUE(console.lines().join('\n').contains(QStringLiteral("kept as ") + bad)) << console.lines().join('\n').toStdString();
        // Kept once: later saves replace the new file only.
        ASSERT_TRUE(program.set(program.ws_port, 8001));
        ASSERT_TRUE(program.save());
        EXPECT_EQ(read_raw(bad), c.content);
        EXPECT_EQ(loaded(path())->ws_port.value(), ConfigValue(8001));
    }

    // A readable file is simply replaced, and an earlier .bad stays as it was.
    Config program;
    program.load(path());
    ASSERT_TRUE(program.save());
    EXPECT_EQ(read_raw(bad), damaged_files().back().content);

    // Another program replaced the unreadable file with a good one before our
    // first save: that file is no longer the one to keep.
    QFile::remove(bad);
    write_raw(path(), damaged_files().front().content);
    Config late;
    late.load(path());
    Config other;
    ASSERT_TRUE(other.set(other.ws_port, 8002));
    write_settings(path(), other.toDict().value());
    ASSERT_TRUE(late.save());
    EXPECT_FALSE(QFile::exists(bad));
}

// A second start that finds a damaged file again (the one saved meanwhile
// damaged too) keeps that one beside the first, under the next free name.
TEST_F(SettingsFile, EveryUnreadableFileKeptAsideStaysKept) {
    const std::vector<DamagedFile> damaged = damaged_files();
    const QStringList kept = {path() + ".bad", path() + ".bad.1", path() + ".bad.2"};
    for (int i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(damaged[static_cast<std::size_t>(i)].name);
        write_raw(path(), damaged[static_cast<std::size_t>(i)].content);
        ConsoleSpy console;
        Config program;
        program.load(path());
        ASSERT_TRUE(program.save());
        for (int j = 0; j <= i; ++j) EXPECT_EQ(read_raw(kept[j]), damaged[static_cast<std::size_t>(j)].content) << kept[j].toStdString();
        EXPECT_TRUE(console.lines().join('\n').contains(QStringLiteral("kept as ") + kept[i]))
            << console.lines().join('\n').toStdString();
    }
    EXPECT_FALSE(QFile::exists(path() + ".bad.3"));
}

// A settings file that is a link (to a synchronised folder, say): its
// target's bytes are kept aside, and the link stays, so the new settings and
// every later save reach the target.
TEST_F(SettingsFile, AnUnreadableLinkedFileIsCopiedAsideAndTheLinkStays) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("synced"));
    const QString target = path("synced/config.data");
    struct Link {
        const char* name;
        QString points_at;
    };
    for (const Link& link : {Link{"absolute", target}, Link{"relative", QStringLiteral("synced/config.data")}}) {
        SCOPED_TRACE(link.name);
        QFile::remove(path());
        QFile::remove(path() + ".bad");
        const QByteArray damaged = damaged_files().back().content;
        write_raw(target, damaged);
        std::error_code error;
        std::filesystem::create_symlink(link.points_at.toStdString(), path().toStdString(), error);
        if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
        Config program;
        program.load(path());
        ASSERT_TRUE(program.set(program.ws_port, 8000));
        ASSERT_TRUE(program.save());
        const QFileInfo kept(path() + ".bad");
        EXPECT_TRUE(kept.isFile() && !kept.isSymLink()) << "a copy, not the link";
        EXPECT_EQ(read_raw(kept.filePath()), damaged);
        EXPECT_TRUE(QFileInfo(path()).isSymLink());
        EXPECT_EQ(loaded(target)->ws_port.value(), ConfigValue(8000));
        ASSERT_TRUE(program.set(program.ws_port, 8001));
        ASSERT_TRUE(program.save());
        EXPECT_TRUE(QFileInfo(path()).isSymLink());
        EXPECT_EQ(loaded(target)->ws_port.value(), ConfigValue(8001));
        EXPECT_EQ(read_raw(kept.filePath()), damaged);
    }
}

#ifndef _WIN32
// No regular file where the settings file should be: opening a FIFO for
// reading would wait for a writer for ever. Each is damage like any other,
// read without waiting, kept aside by the first save, and a fresh file made.
TEST_F(SettingsFile, NoRegularFileInItsPlaceIsReadWithoutWaitingAndKeptAside) {
    for (const testing::NotRegularFile& c : testing::not_regular_files()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        const QString file = here.filePath("config.data");
        ASSERT_TRUE(c.make(file));
        ConsoleSpy console;
        Config program;
        program.load(file);  // returns: nothing waited on a writer
        EXPECT_TRUE(console.lines().join('\n').contains(QStringLiteral("is damaged"))) << console.lines().join('\n').toStdString();
        EXPECT_EQ(TarvConfig::read_file(file).error().kind, ErrorKind::malformed);
        ASSERT_TRUE(program.set(program.ws_port, 8000));
        ASSERT_TRUE(program.save());
        const QFileInfo kept(file + ".bad");
        EXPECT_TRUE(kept.exists() || kept.isSymLink()) << "kept aside";
        EXPECT_TRUE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink()) << "a fresh settings file in its place";
        EXPECT_EQ(loaded(file)->ws_port.value(), ConfigValue(8000));
    }
}
#endif

// What a start that must not touch the folder (another run holds it) reads:
// the map, or an error naming the file; nothing reported, kept aside or removed.
TEST_F(SettingsFile, ReadingAFileOnlyReadsIt) {
    ConsoleSpy console;
    EXPECT_EQ(TarvConfig::read_file(path()).error().kind, ErrorKind::not_found);
    for (const DamagedFile& c : damaged_files()) {
        write_raw(path(), c.content);
        const auto read = TarvConfig::read_file(path());
        ASSERT_FALSE(read) << c.name;
        EXPECT_NE(read.error().message.find(path().toStdString()), std::string::npos) << read.error().message;
    }
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".bad")));

    const ConfigValue map(ConfigMap{{"MainWindow", ConfigMap{{"Language", "ja_JP"}}}});
    write_settings(path(), map);
    // A killed save's file beside it, long stale: a load would remove it.
    const QString leftover = path(".config.data.0123456789ab.tmp");
    write_raw(leftover, "killed");
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(TarvConfig::read_file(path()).value(), map);
    EXPECT_TRUE(QFile::exists(leftover));
    EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
    loaded(path());
    EXPECT_FALSE(QFile::exists(leftover)) << "the load removes it";
}

TEST_F(SettingsFile, EntriesApplyCorrectedAndOneByOne) {
    BigInteger huge{{0, 0, 0, 0, 0, 0, 0, 0, 1}};
    BigInteger negative_huge{{0, 0, 0, 0, 0, 0, 0, 0, 0xfe}};
    const ConfigValue huge_in_a_map = base64::encode(pickle::write(ConfigMap{{"k", huge}}).value());
    write_settings(path(), ConfigMap{
        {"ws", ConfigMap{{"ws_port", 80}}},
        {"MainWindow", ConfigMap{{"Language", "xx_XX"}, {"mode", "vr"}, {"DpiScale", "1.25"}, {"unknown", 1}}},
        {"pc", ConfigMap{{"export_format", "tarv_anim"}, {"vmc_port", huge}, {"pc_offset_head_off_x", negative_huge},
                         {"pc_fix_position", huge}}},
        {"vr", ConfigMap{{"vr_ground_height", -500}}},
        {"capP_u", ConfigMap{{"up_leg_thresh", 200}}},
        {"capP_o", ConfigMap{{"arm_ik_center_max", 0.7}, {"shoulder_thresh", 40}}},
        {"com", ConfigMap{{"use_ground_ik", false}, {"rgb_g", 7}, {"export_path", huge}}},
        {"common", ConfigMap{{"shortcut_config", huge_in_a_map}}},
        {"sk", ConfigMap{{"skeleton_ratio", 0.05}, {"final_height", -3.0}}},
        {"nogroup", ConfigMap{{"x", 1}}},
        {"usk", ConfigMap{{"import_skeleton_info", "not base64 !"}}},
    });
    auto c = loaded(path());
    EXPECT_EQ(c->ws_port.value(), ConfigValue(1000));
    EXPECT_EQ(c->language.value(), ConfigValue("auto"));
    EXPECT_EQ(c->mode.value(), ConfigValue("PC"));
    EXPECT_EQ(c->dpiScale.value(), ConfigValue("Auto"));
    EXPECT_EQ(c->export_format.value(), ConfigValue("tarv_anim"));
    // Integers beyond 64 bits: a range item clamps them, other items keep their values.
    EXPECT_EQ(c->vmc_port.value(), ConfigValue(65535));
    EXPECT_EQ(c->pc_offset_head_off_x.value(), ConfigValue(-100.0));
    EXPECT_EQ(c->pc_fix_position.value(), ConfigValue(false));
    EXPECT_EQ(c->export_path.value(), ConfigValue(""));
    EXPECT_EQ(c->shortcut_config.value(), ConfigValue(ConfigMap{}));
    EXPECT_EQ(c->vr_ground_height.value(), ConfigValue(-300));
    EXPECT_EQ(c->up_leg_thresh.value(), ConfigValue(180));
    EXPECT_EQ(c->arm_ik_center_max.value(), ConfigValue(0.5));
    EXPECT_EQ(c->shoulder_thresh.value(), ConfigValue(66));  // only the stored key shoulder_thresh1 counts
    EXPECT_EQ(c->use_ground_ik.value(), ConfigValue(true));
    EXPECT_EQ(c->rgb_g.value(), ConfigValue(7));
    EXPECT_EQ(c->skeleton_ratio.value(), ConfigValue(0.1));
    EXPECT_EQ(c->final_height.value(), ConfigValue(-3.0));
    EXPECT_EQ(c->import_skeleton_info.value(), ConfigValue(""));

    ConfigValue dpi = ConfigMap{{"MainWindow", ConfigMap{{"DpiScale", 1.25}}}};
    c->load(std::nullopt, &dpi);
    EXPECT_EQ(c->dpiScale.value(), ConfigValue(1.25));
    EXPECT_EQ(c->file(), path());  // a given map leaves the file alone
}

TEST_F(SettingsFile, NodeListsFromFilesKeepValidNodeIdsOnly) {
    Config encoder;
    ASSERT_TRUE(encoder.set(encoder.vr_output_nodes, ConfigValue::List{0, 15, "x", 3, -1, true, 14}));
    // Keys are tracker ids 0..14; a value may also be a shoulder spot, 15 or 16.
    ASSERT_TRUE(encoder.set(encoder.node_replace_config,
                            ConfigMap{{1, 2}, {"a", 3}, {4, 99}, {13, 15}, {14, 16}, {15, 3}, {12, 17}, {11, 7}, {5, -1}}));
    ASSERT_TRUE(encoder.set(encoder.six_axis_output_nodes, "not a list"));
    write_raw(path(), TarvConfig::rotate(encoder.get_config().value()));
    auto c = loaded(path());
    EXPECT_EQ(c->vr_output_nodes.value(), (ConfigValue(ConfigValue::List{0, 3, 14})));
    EXPECT_EQ(c->node_replace_config.value(), (ConfigValue(ConfigMap{{1, 2}, {13, 15}, {14, 16}, {11, 7}})));
    EXPECT_EQ(c->six_axis_output_nodes.value(), c->six_axis_output_nodes.defaultValue());
}

TEST_F(SettingsFile, InterruptedSaveLeavesTheOldFile) {
    Config c;
    c.load(path());
    ASSERT_TRUE(c.set(c.ws_port, 8000));
    ASSERT_TRUE(c.save());
    ASSERT_TRUE(c.set(c.ws_port, 9000));
    // The new content is complete in the temporary file, and then the process dies.
    auto r = write_file_atomic(path(), TarvConfig::rotate(c.get_config().value()), [] { return false; });
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // the file and the crash's leftover
    EXPECT_EQ(loaded(path())->ws_port.value(), ConfigValue(8000));
    ASSERT_TRUE(c.save());  // the next save replaces the file
    EXPECT_EQ(loaded(path())->ws_port.value(), ConfigValue(9000));
}

TEST_F(SettingsFile, TwoProgramsSavingAtOnceLeaveAWholeFile) {
    Config first;
    Config second;
    first.load(path());
    second.load(path());
    ASSERT_TRUE(first.set(first.ws_port, 8001));
    ASSERT_TRUE(second.set(second.ws_port, 8002));
    // The second program saves while the first one's bytes wait for their rename.
    auto r = write_file_atomic(path(), TarvConfig::rotate(first.get_config().value()),
                               [&] { return second.save().has_value(); });
    ASSERT_TRUE(r.has_value()) << r.error().describe();
    EXPECT_EQ(loaded(path())->ws_port.value(), ConfigValue(8001));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"config.data"});
}

TEST(Rotation, LeavesShortDataAlone) {
    EXPECT_EQ(TarvConfig::rotate("abcdefg"), QByteArray("abcdefg"));
    EXPECT_EQ(TarvConfig::unrotate("abcdefg"), QByteArray("abcdefg"));
    EXPECT_EQ(TarvConfig::rotate("abcdefgh"), QByteArray("habcdefg"));
    EXPECT_EQ(TarvConfig::unrotate("habcdefg"), QByteArray("abcdefgh"));
}

// ---- the settings thread ---------------------------------------------------

class SettingsThread : public ::testing::Test {
protected:
    struct Call {
        QString kind;
        double at;
    };

    void SetUp() override {
        config.load(dir.filePath("config.data"));
        config.register_callback([this](const QString& kind) {
            std::lock_guard l(calls_lock);
            calls.push_back({kind, clock.now()});
            if (throw_in_callback) throw std::runtime_error("callback failed");
        });
        config.start_settings_thread(running);
    }
    void TearDown() override {
        running = false;
        clock.interrupt();
        (void)config.wait_settings_thread();
    }

    std::vector<QString> kinds() {
        std::lock_guard l(calls_lock);
        std::vector<QString> out;
        for (const Call& c : calls) out.push_back(c.kind);
        return out;
    }
    std::size_t call_count() {
        std::lock_guard l(calls_lock);
        return calls.size();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) clock.tick();
    }
    // Long enough for a failed save to be tried again.
    void until_retry() { ticks(static_cast<int>(std::ceil(TarvConfig::save_retry_interval / 0.05)) + 3); }
    // The value of an attribute in the settings file as saved.
    static ConfigValue saved_in(const QString& file, const char* attribute) {
        Config fresh;
        fresh.load(file);
        return fresh.find_item(attribute)->value();
    }
    ConfigValue saved(const char* attribute) { return saved_in(dir.filePath("config.data"), attribute); }
    // What a listener of failed saves heard.
    class Told {
    public:
        explicit Told(TarvConfig& config) : config_(config) {
            config_.on_save_failure([this](const QString& reason) {
                std::lock_guard l(lock_);
                reasons_ << reason;
            });
        }
        ~Told() { config_.on_save_failure(nullptr); }
        Told(const Told&) = delete;
        Told& operator=(const Told&) = delete;
        qsizetype count() const {
            std::lock_guard l(lock_);
            return reasons_.size();
        }
        QString last() const {
            std::lock_guard l(lock_);
            return reasons_.isEmpty() ? QString() : reasons_.back();
        }

    private:
        TarvConfig& config_;
        mutable std::mutex lock_;
        QStringList reasons_;
    };

    QTemporaryDir dir;
    ManualClock clock;
    std::atomic<bool> running{true};
    Config config{clock};
    std::mutex calls_lock;
    std::vector<Call> calls;
    std::atomic<bool> throw_in_callback{false};
};

TEST_F(SettingsThread, BurstSettlesOnceWithItsKinds) {
    ticks(2);
    double last = 0;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(config.set(i % 2 ? static_cast<ConfigItem&>(config.skeleton_ratio) : config.cal_pc_use_cache,
                               i % 2 ? ConfigValue(1.0 + i * 0.1) : ConfigValue(i % 4 == 0)));
        last = clock.now();
        clock.tick();
    }
    EXPECT_EQ(call_count(), 0u);
    ticks(6);
    ASSERT_EQ(kinds(), (std::vector<QString>{"skeleton", "pc_vr"}));
    const double delay = calls[0].at - last;
    EXPECT_GT(delay, 0.1);
    EXPECT_LE(delay, 0.25 + 1e-9);
    EXPECT_EQ(saved("skeleton_ratio"), ConfigValue(1.9));
    ticks(6);
    EXPECT_EQ(call_count(), 2u);  // settled once
}

TEST_F(SettingsThread, VrAutoResetCountsAsACaptureParameter) {
    ASSERT_TRUE(config.set(config.use_vr_auto_reset, false));
    ticks(6);
    EXPECT_EQ(kinds(), (std::vector<QString>{"param", "pc_vr"}));
}

TEST_F(SettingsThread, OtherGroupsAreOnlySaved) {
    ASSERT_TRUE(config.set(config.ws_port, 8123));
    ASSERT_TRUE(config.set(config.user_them, "light"));
    ticks(6);
    EXPECT_EQ(call_count(), 0u);
    EXPECT_EQ(saved("ws_port"), ConfigValue(8123));
}

TEST_F(SettingsThread, EqualValuesAreMarkedByTheirRules) {
    // A save after the settle shows the mark: the file comes back once removed.
    const QString file = dir.filePath("config.data");
    ASSERT_TRUE(config.set(config.six_axis_output_nodes, ConfigValue::List{}));
    ticks(6);
    ASSERT_TRUE(QFile::remove(file));

    ASSERT_TRUE(config.set(config.ws_port, config.ws_port.value()));
    ASSERT_TRUE(config.set(config.vr_output_nodes, config.vr_output_nodes.value()));  // an equal non-empty list
    ticks(6);
    EXPECT_FALSE(QFile::exists(file));

    ASSERT_TRUE(config.set(config.six_axis_output_nodes, ConfigValue::List{}));  // an equal empty list
    ticks(6);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(SettingsThread, UnsavedChangesReachNeitherCallbackNorFile) {
    ASSERT_TRUE(config.set(config.skeleton_ratio, 2.0, /*save=*/false));
    ticks(6);
    EXPECT_EQ(call_count(), 0u);
    EXPECT_FALSE(QFile::exists(dir.filePath("config.data")));
}

TEST_F(SettingsThread, FailingCallbackDoesNotStopLaterSaves) {
    throw_in_callback = true;
    ASSERT_TRUE(config.set(config.skeleton_ratio, 2.0));
    ticks(6);
    ASSERT_EQ(call_count(), 1u);
    EXPECT_EQ(saved("skeleton_ratio"), ConfigValue(2.0));
    ASSERT_TRUE(config.set(config.skeleton_ratio, 3.0));
    ticks(6);
    EXPECT_EQ(call_count(), 2u);
    EXPECT_EQ(saved("skeleton_ratio"), ConfigValue(3.0));
}

TEST_F(SettingsThread, FailingSaveDoesNotStopLaterSaves) {
    // A regular file where the settings folder should be: the save fails.
    write_raw(dir.filePath("blocker"), "x");
    config.load(dir.filePath("blocker/config.data"));
    ASSERT_TRUE(config.set(config.ws_port, 8001));
    ticks(6);
    config.load(dir.filePath("config.data"));
    ASSERT_TRUE(config.set(config.ws_port, 8002));
    ticks(6);
    EXPECT_EQ(saved("ws_port"), ConfigValue(8002));
}

// Real ways a save fails, as a full disk or a read-only folder makes it fail,
// each undone by `clear`, made without root or a mount.
struct SaveBlock {
    const char* name;
    const char* file;    // in the test's folder
    int error_number;  // the system's reason
    std::function<bool(const QString& file)> block;
    std::function<bool(const QString& file)> clear;
};

// The system's text for an error, in the language of the process, as a failure gives it.
QString system_text(int error_number) { return QString::fromStdString(std::generic_category().message(error_number)); }

#ifndef _WIN32
rlimit& saved_file_size_limit() {
    static rlimit limit{};
    return limit;
}
#endif

std::vector<SaveBlock> save_blocks() {
    std::vector<SaveBlock> blocks = {
        {"a folder where the file should be", "config.data", EISDIR,
         [](const QString& f) {
             QFile::remove(f);
             return QDir().mkpath(f);
         },
         [](const QString& f) { return QDir().rmdir(f); }},
        {"a file where its folder should be", "data/config.data", ENOTDIR,
         [](const QString& f) {
             const QString folder = QFileInfo(f).path();
             QDir(folder).removeRecursively();
             QFile blocker(folder);
             return blocker.open(QIODevice::WriteOnly);
         },
         [](const QString& f) { return QFile::remove(QFileInfo(f).path()); }},
    };
#ifndef _WIN32
    // A write that fails inside the temporary file, as on a full disk: the
    // process may write no file beyond a few bytes (the signal such a write
    // sends is ignored meanwhile, so the write fails with EFBIG instead).
    blocks.push_back({"a write that fails (as on a full disk)", "full/config.data", EFBIG,
                      [](const QString& f) {
                          rlimit before{};
                          if (!QDir().mkpath(QFileInfo(f).path()) || ::getrlimit(RLIMIT_FSIZE, &before) != 0) return false;
                          std::signal(SIGXFSZ, SIG_IGN);
                          const rlimit tiny{16, before.rlim_max};
                          saved_file_size_limit() = before;
                          return ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
                      },
                      [](const QString&) {
                          const bool undone = ::setrlimit(RLIMIT_FSIZE, &saved_file_size_limit()) == 0;
                          std::signal(SIGXFSZ, SIG_DFL);
                          return undone;
                      }});
    // Root writes into a read-only folder all the same.
    if (::geteuid() != 0) {
        blocks.push_back({"a read-only folder", "read-only/config.data", EACCES,
                          [](const QString& f) {
                              const QString folder = QFileInfo(f).path();
                              return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0500) == 0;
                          },
                          [](const QString& f) { return ::chmod(QFile::encodeName(QFileInfo(f).path()).constData(), 0700) == 0; }});
    }
#endif
    return blocks;
}

// A failed save keeps its change owed to the file and is tried again until
// it succeeds; the listener hears of it once a run of failures, the log once
// a reason.
TEST_F(SettingsThread, AFailedSaveIsTriedAgainUntilTheChangeReachesTheFile) {
    Told told(config);
    int port = 8100;
    int runs = 0;
    for (const SaveBlock& c : save_blocks()) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.file);
        config.load(file);
        // A second run of failures, after a save that succeeded, is told again.
        for (int run = 0; run < 2; ++run) {
            ConsoleSpy console;
            ASSERT_TRUE(c.block(file));
            ASSERT_TRUE(config.set(config.ws_port, ++port));
            ticks(6);
            ASSERT_EQ(told.count(), ++runs);
            EXPECT_TRUE(told.last().contains(system_text(c.error_number))) << told.last().toStdString();
            // The user hears of the settings file, never of the hidden file a try wrote.
            EXPECT_TRUE(told.last().contains(file)) << told.last().toStdString();
            EXPECT_FALSE(told.last().contains(QStringLiteral(".tmp"))) << told.last().toStdString();
            ASSERT_TRUE(config.set(config.ws_port, ++port));  // a later change, failing too
            ticks(6);
            until_retry();
            EXPECT_EQ(told.count(), runs) << "told once a run of failures";
            const QStringList lines = console.lines().filter(QStringLiteral("saving the settings failed"));
            EXPECT_EQ(lines.size(), 1) << console.lines().join('\n').toStdString();
            EXPECT_TRUE(lines.value(0).contains(file)) << "the line names the settings file: " << lines.value(0).toStdString();
            ASSERT_TRUE(c.clear(file));
            until_retry();
            EXPECT_EQ(saved_in(file, "ws_port"), ConfigValue(port)) << "saved once the folder takes it again";
        }
    }
}

// A change whose save failed: a folder stands where the file should be.
class FailedSave : public SettingsThread {
protected:
    void SetUp() override {
        SettingsThread::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir.filePath("config.data")));
        ticks(1);
        ASSERT_TRUE(config.set(config.ws_port, port));
    }
    const int port = 8124;
};

// Start-up reads the settings before the window that tells the user exists.
TEST_F(FailedSave, AListenerThatComesLaterHearsOfItAtOnce) {
    ticks(6);
    Told told(config);
    EXPECT_EQ(told.count(), 1);
    until_retry();
    EXPECT_EQ(told.count(), 1);
}

TEST_F(FailedSave, TheLastSaveTriesItOnceMore) {
    ticks(6);
    ASSERT_TRUE(QDir().rmdir(dir.filePath("config.data")));
    running = false;
    clock.release();
    EXPECT_TRUE(config.wait_settings_thread());
    EXPECT_EQ(saved("ws_port"), ConfigValue(port));
}

// What the last save could not keep is lost: its failure goes to the caller,
// which tells the user once the window has gone.
TEST_F(FailedSave, ALastSaveThatFailsGivesItsReason) {
    Told told(config);
    running = false;
    clock.release();
    const auto last = config.wait_settings_thread();
    ASSERT_FALSE(last);
    EXPECT_TRUE(QString::fromStdString(last.error().message).contains(system_text(EISDIR))) << last.error().message;
    EXPECT_EQ(told.count(), 0);
}

TEST_F(SettingsThread, RestoringTheDefaultsIsSavedAndReachesTheCallback) {
    ASSERT_TRUE(config.rgb_g.set_value(1));  // changed without a mark
    ASSERT_TRUE(load_tarv_setting(std::nullopt, &default_tarv_config(), config));
    ticks(6);
    EXPECT_EQ(kinds(), (std::vector<QString>{"skeleton", "param", "pc_vr"}));
    EXPECT_EQ(saved("final_height"), ConfigValue(175.61925794700002));
    EXPECT_EQ(saved("rgb_g"), ConfigValue(40));
}

TEST_F(SettingsThread, LastChangeBeforeShutDownIsSaved) {
    ticks(1);
    ASSERT_TRUE(config.set(config.skeleton_ratio, 4.0));
    running = false;
    clock.release();
    EXPECT_TRUE(config.wait_settings_thread());
    EXPECT_EQ(call_count(), 0u);
    EXPECT_EQ(saved("skeleton_ratio"), ConfigValue(4.0));
}

TEST_F(SettingsThread, ChangesOfJobsAfterTheCloseAreSavedUntilTheLastSave) {
    ticks(1);
    running = false;  // the window closed; the pools are still draining
    clock.release();
    ASSERT_TRUE(clock.sleeps_again(std::chrono::seconds(20))) << "the settings thread ended at the close";
    ASSERT_TRUE(config.set(config.skeleton_ratio, 4.5));  // a job finishing after the close
    ticks(6);
    EXPECT_EQ(saved("skeleton_ratio"), ConfigValue(4.5)) << "saved while the pools drain";
    EXPECT_EQ(call_count(), 0u) << "no callback once the program is closing";
    ASSERT_TRUE(config.set(config.ws_port, 8124));  // the last job's change, just before the pools are done
    EXPECT_TRUE(config.wait_settings_thread());
    EXPECT_EQ(saved("ws_port"), ConfigValue(8124));
}

}  // namespace
}  // namespace tarvix
