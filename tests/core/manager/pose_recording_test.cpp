// Recording and export: the record states against the engine's switch, and
// exports of the wearer's recorded frames through the simulated engine (BVH,
// the recording format) and through the VMD export.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/manager/pose_recording.h"
#include "core/manager/pose_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "engine/sim_frame.h"
#include "formats/importer/vmd.h"
#include "support/not_regular_files.h"
#include "support/wait_limit.h"

namespace tarvix::testing {
namespace {

class RecordingView : public PanelView {
public:
    void set_enabled(const QString& name, bool on) override { enabled[name] = on; }
    void set_visible(const QString&, bool) override {}
    void set_slider(const QString&, int) override {}
    void set_text(const QString& name, const QString& t) override { text[name] = t; }
    std::map<QString, bool> enabled;
    std::map<QString, QString> text;
};

class RecordingOnSim : public PoseSimTest {
protected:
    void SetUp() override {
        PoseSimTest::SetUp();
        if (HasFatalFailure()) return;
        recording = std::make_unique<PoseRecording>(PoseRecording::Links{
            *worker, *settings, dst, *driver, state, reporter, view,
            [this](std::function<void()> job) {
                if (hold_jobs) held.push_back(std::move(job));
                else job();
            },
            [this](const QString& name, bool on) { view.enabled[name] = on; }});
        recording->wire();
    }
    // A finished calibration as the body calibration publishes it.
    void calibrated() {
        PoseCalibration c;
        c.origin_t_pose_ucs.emplace();
        c.origin_t_pose_ucs->fill(identity_quat);
        state.set(c);
        driver->set_calibration_tables(std::vector<Quat>(15, identity_quat), std::vector<Quat>(15, identity_quat));
    }
    int record_switch() { return sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::RECORD_FBX)); }
    QString record_text() { return view.text[QStringLiteral("pushButton_32")]; }
    bool export_enabled() { return view.enabled[QStringLiteral("pushButton_33")]; }
    // Records `seconds` of the wearer in each of the poses, in turn.
    void record(const std::vector<int>& poses, double seconds) {
        recording->on_fbx_record_click(false);
        for (const int pose : poses) {
            take(pose);
            step(seconds);
        }
        recording->on_fbx_record_click(false);
    }
    QString exported(const char* format, const QString& name) {
        EXPECT_TRUE(settings->set(settings->export_format, format));
        const QString path = work.filePath(name);
        recording->on_fbx_export(path);
        return path;
    }

    RecordingView view;
    std::unique_ptr<PoseRecording> recording;
    bool hold_jobs = false;
    std::vector<std::function<void()>> held;
};

TEST_F(RecordingOnSim, RefusedWithoutACalibrationUnlessAnOfflineRecordingIsLoaded) {
    dst.connected = false;
    recording->on_fbx_record_click(false);
    ASSERT_EQ(reporter.toasts().size(), 1u);
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("未检测到动作校准！"));
    EXPECT_EQ(reporter.toasts().back().title, QStringLiteral("record"));
    EXPECT_EQ(recording->record_status(), 0);
    EXPECT_EQ(record_text(), QStringLiteral("开始录制"));
    // An offline recording can be recorded without receiver or calibration; raw data cannot.
    recording->on_fbx_record_click(true);
    EXPECT_EQ(recording->record_status(), 1);
    EXPECT_EQ(record_switch(), 1);
    recording->on_change_record_st();
    EXPECT_FALSE(recording->debug_recording());
    EXPECT_EQ(reporter.toasts().size(), 2u);
    // Connected but not calibrated: refused as well.
    dst.connected = true;
    recording->on_change_record_st();
    EXPECT_EQ(reporter.toasts().size(), 3u);
}

TEST_F(RecordingOnSim, StatesTextsAndTheExportButton) {
    calibrated();
    std::vector<QString> texts{record_text()};
    std::vector<bool> exportable{export_enabled()};
    for (int i = 0; i < 4; ++i) {
        recording->on_fbx_record_click(false);
        texts.push_back(record_text());
        exportable.push_back(export_enabled());
        EXPECT_EQ(record_switch(), i % 2 == 0 ? 1 : 0);
    }
    EXPECT_EQ(texts, (std::vector<QString>{"开始录制", "停止录制", "重新录制", "停止录制", "重新录制"}));
    EXPECT_EQ(exportable, (std::vector<bool>{false, false, true, false, true}));
    // Raw data goes on and off beside it, on its own switch.
    recording->on_change_record_st();
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_START_RECORD_DATA)), 1);
    EXPECT_EQ(view.text[QStringLiteral("pushButton_11")], QStringLiteral("结束记录"));
    EXPECT_EQ(recording->record_status(), 2);
    // A reset while recording stops it.
    recording->on_fbx_record_click(false);
    recording->record_ui_reset();
    EXPECT_EQ(record_switch(), 0);
    EXPECT_EQ(record_text(), QStringLiteral("开始录制"));
    EXPECT_FALSE(export_enabled());
    EXPECT_TRUE(recording->debug_recording());
}

TEST_F(RecordingOnSim, ExportsTheWearersFramesThroughTheEngine) {
    calibrated();
    record({ZELVO_SIM_POSE_T, ZELVO_SIM_POSE_A}, 1.0);
    const auto frames = sim.zelvo_sim_recorded_frames();
    ASSERT_EQ(frames, 120);

    const QString bvh = exported("bvh", QStringLiteral("take.bvh"));
    QFile bvh_file(bvh);
    ASSERT_TRUE(bvh_file.open(QIODevice::ReadOnly));
    const QByteArray text = bvh_file.readAll();
    EXPECT_TRUE(text.startsWith("HIERARCHY"));
    EXPECT_TRUE(text.contains(QByteArray("Frames: ") + QByteArray::number(frames)));

    const QString anim = exported("tarv_anim", QStringLiteral("take.tarv_anim"));
    QFile anim_file(anim);
    ASSERT_TRUE(anim_file.open(QIODevice::ReadOnly));
    const QByteArray bytes = anim_file.readAll();
    ASSERT_EQ(bytes.size(), 8 + frames * qsizetype(zelvo_sim::kFrameSize));
    const auto frame = [&](std::int64_t k) {
        const auto* p = reinterpret_cast<const std::byte*>(bytes.constData()) + 8 + k * qsizetype(zelvo_sim::kFrameSize);
        return *zelvo_sim::decode_frame(std::span(p, zelvo_sim::kFrameSize));
    };
    // The left upper arm out sideways (the rest) in the T pose, hanging in the A pose.
    const auto arm_angle = [](const zelvo_sim::SimFrame& f) { return 2 * std::acos(std::min(1.0, double(std::abs(f.rotations[16][0])))); };
    EXPECT_LT(arm_angle(frame(40)), 2.0 * std::numbers::pi / 180);
    EXPECT_NEAR(arm_angle(frame(frames - 1)), 87.0 * std::numbers::pi / 180, 3.0 * std::numbers::pi / 180);
    for (const auto& t : reporter.starting(QStringLiteral("导出成功！"))) EXPECT_EQ(t.level, MsgLevel::Suc);
    EXPECT_EQ(reporter.starting(QStringLiteral("导出成功！")).size(), 2u);
    EXPECT_EQ(settings->get(settings->export_path).text(), work.path().toStdString());
}

TEST_F(RecordingOnSim, ExportsVmdThroughTheVmdWriter) {
    calibrated();
    record({ZELVO_SIM_POSE_A}, 0.5);
    const auto frames = sim.zelvo_sim_recorded_frames();
    ASSERT_EQ(frames, 30);
    const QString path = exported("vmd", QStringLiteral("take.vmd"));
    ASSERT_EQ(reporter.starting(QStringLiteral("导出成功！")).size(), 1u) << reporter.toasts().back().msg.toStdString();
    vmd::File file;
    ASSERT_TRUE(file.load(path.toStdString()));
    ASSERT_TRUE(file.boneAnimation);
    EXPECT_EQ(file.boneAnimation->size(), 21u);
    EXPECT_EQ(std::int64_t(file.boneAnimation->key_count()), 21 * frames);
    EXPECT_EQ(call_count("zelvo_export_animation"), 0) << "VMD never goes to the engine's export";
    // The widgets come back after the job.
    for (const char* name : {"pushButton_32", "pushButton_33", "ComboBox_4"}) EXPECT_TRUE(view.enabled[name]) << name;
}

TEST_F(RecordingOnSim, FailedExportIsReportedAndTheWidgetsComeBack) {
    calibrated();
    record({ZELVO_SIM_POSE_A}, 0.2);
    exported("fbx", QStringLiteral("take.fbx"));  // the simulated engine cannot write FBX
    ASSERT_EQ(reporter.starting(QStringLiteral("导出失败！")).size(), 1u);
    EXPECT_EQ(reporter.starting(QStringLiteral("导出失败！")).front().level, MsgLevel::Warn);
    EXPECT_EQ(reporter.starting(QStringLiteral("开始导出")).size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_export_animation")[1]), 0);
    for (const char* name : {"pushButton_32", "pushButton_33", "ComboBox_4"}) EXPECT_TRUE(view.enabled[name]) << name;
    // A folder that does not exist: no job at all.
    const auto exports = call_count("zelvo_export_animation");
    recording->on_fbx_export(work.filePath(QStringLiteral("gone/take.fbx")));
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("所选路径不存在"));
    EXPECT_EQ(call_count("zelvo_export_animation"), exports);
    recording->on_fbx_export(std::nullopt);  // cancelled
    EXPECT_EQ(call_count("zelvo_export_animation"), exports);
}

TEST_F(RecordingOnSim, AnExportTheFolderRefusesSaysWhyAndNeverReachesTheEngine) {
    calibrated();
    record({ZELVO_SIM_POSE_A}, 0.2);
    ASSERT_TRUE(settings->set(settings->export_format, "bvh"));
    const auto exports = call_count("zelvo_export_animation");
    // A folder that takes no new file, whoever runs the test (root included).
    recording->on_fbx_export(QStringLiteral("/sys/take.bvh"));
    const auto toasts = reporter.toasts();
    ASSERT_FALSE(toasts.empty());
    const auto told = toasts.back();
    EXPECT_EQ(told.msg, QStringLiteral("导出失败！\n/sys/take.bvh: Permission denied")) << told.msg.toStdString();
    EXPECT_EQ(told.level, MsgLevel::Warn);
    EXPECT_EQ(call_count("zelvo_export_animation"), exports) << "the engine is not asked";
    EXPECT_TRUE(QDir(QStringLiteral("/sys")).entryList({QStringLiteral(".take.bvh*")}, QDir::Hidden | QDir::Files).isEmpty());
    for (const char* name : {"pushButton_32", "pushButton_33", "ComboBox_4"}) EXPECT_TRUE(view.enabled[name]) << name;
}

// Every kind of thing that can stand at the export's name, typed with the
// format's extension or without: refused at once (the check never opens
// what could wait, a FIFO, nor writes through a link), with the reason, and
// the buttons given back; a device takes the export as it is. A name that
// exists and is no file is taken as typed, never given the format's
// extension. Nothing in the folder changes but the target.
TEST_F(RecordingOnSim, AnExportOntoWhatIsNoFileIsRefusedAtOnceAndTouchesNothingElse) {
    calibrated();
    record({ZELVO_SIM_POSE_A}, 0.2);
    ASSERT_TRUE(settings->set(settings->export_format, "bvh"));
    struct Kind {
        const char* name;
        std::function<bool(const QString& path)> make;
        const char* reason;  // the toast's end; none: the engine is asked
    };
    std::vector<Kind> kinds;
    for (const NotRegularFile& k : not_regular_files())
        kinds.push_back({k.name, k.make, std::string_view(k.name).find("device") != std::string_view::npos ? nullptr
                                         : std::string_view(k.name).find("folder") != std::string_view::npos
                                             ? ": a folder, not a regular file"
                                             : ": a FIFO, not a regular file"});
    kinds.push_back({"a link to a folder",
                     [](const QString& p) { return QDir().mkdir(p + ".target") && QFile::link(p + ".target", p); },
                     ": a folder, not a regular file"});
    kinds.push_back({"a socket",
                     [](const QString& p) {
                         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                         sockaddr_un a{};
                         a.sun_family = AF_UNIX;
                         const QByteArray name = QFile::encodeName(p);
                         if (fd < 0 || name.size() >= static_cast<int>(sizeof a.sun_path)) return false;
                         std::memcpy(a.sun_path, name.constData(), name.size());
                         const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                         ::close(fd);
                         return bound;
                     },
                     ": a socket, not a regular file"});
    int n = 0;
    for (const Kind& k : kinds) {
        for (const char* typed : {"take.bvh", "take"}) {
            SCOPED_TRACE(std::string(k.name) + " typed as " + typed);
            const QString folder = work.filePath(QStringLiteral("kind%1").arg(n++));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QLatin1Char('/') + QLatin1String(typed);
            ASSERT_TRUE(k.make(path));
            const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            const auto exports = call_count("zelvo_export_animation");
            // Bounded: a check that opened the FIFO would hold the job for ever.
            auto done = std::make_shared<std::atomic<bool>>(false);
            std::thread job([this, path, done] {
                recording->on_fbx_export(path);
                done->store(true);
            });
            const auto limit = wait_limit(std::chrono::seconds(10));
            const auto end = std::chrono::steady_clock::now() + limit;
            while (!done->load() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(poll_step(std::chrono::milliseconds(5)));
            if (!done->load()) {
                report_wait_limit("the export's check", limit, k.name);
                std::_Exit(1);
            }
            job.join();
            const auto told = reporter.toasts().back();
            if (k.reason == nullptr) {
                ASSERT_EQ(call_count("zelvo_export_animation"), exports + 1) << "a device takes the export";
                const auto name = std::get<std::vector<std::uint8_t>>(last_call("zelvo_export_animation")[0]);
                EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(name.data()), static_cast<qsizetype>(name.size() / 2)), path);
            } else {
                EXPECT_EQ(told.msg, QStringLiteral("导出失败！\n") + path + QString::fromUtf8(k.reason)) << told.msg.toStdString();
                EXPECT_EQ(call_count("zelvo_export_animation"), exports) << "the engine is not asked";
            }
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before)
                << "the export or its check left something behind";
            for (const char* name : {"pushButton_32", "pushButton_33", "ComboBox_4"}) EXPECT_TRUE(view.enabled[name]) << name;
        }
    }
}

// The check makes a file of its own, never an existing name, never through
// a link: what stands at the names an earlier check used is left alone, and
// of the files named like its own only the leftovers of its own form (its
// name and six characters, at most its one block of zero bytes, the user's,
// from runs before this one) are removed; a user's file of that name stays.
TEST_F(RecordingOnSim, TheExportsCheckTouchesNoFileButItsOwnLeftovers) {
    calibrated();
    record({ZELVO_SIM_POSE_A}, 0.2);
    ASSERT_TRUE(settings->set(settings->export_format, "bvh"));
    const QString folder = work.filePath(QStringLiteral("checks"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString precious = work.filePath(QStringLiteral("precious.txt"));
    ASSERT_TRUE(put(precious, "keep me"));
    // An earlier check's name as a link to a precious file, and as a file.
    ASSERT_TRUE(QFile::link(precious, folder + QStringLiteral("/.take.bvh.export-check")));
    ASSERT_TRUE(put(folder + QStringLiteral("/.other.bvh.export-check"), "someone's"));
    const QString linked = folder + QStringLiteral("/.tarvix-export-check-link12");
    ASSERT_TRUE(QFile::link(precious, linked));
    struct Found {
        const char* name;  // after the check's prefix
        QByteArray bytes;
        bool aged;       // from before this run
        bool other_owner;
        bool removed;
    };
    const QByteArray block(64 * 1024, '\0');
    std::vector<Found> found{
        {"abc123", block, true, false, true},                         // a killed run's leftover
        {"abc124", QByteArray(100, '\0'), true, false, true},         // killed while writing it
        {"notes1", "my own words", true, false, false},               // the user's, of the same name
        {"abc1234", block, true, false, false},                       // a longer name
        {"abc12", block, true, false, false},                         // a shorter one
        {"big123", block + QByteArray(1, '\0'), true, false, false},  // more than a check writes
        {"abc125", block, false, false, false},                       // of this run
    };
    // Only root gives a file to someone else: elsewhere that row is left out.
    {
        const QString probe = folder + QStringLiteral("/.owner-probe");
        ASSERT_TRUE(put(probe, {}));
        if (::chown(QFile::encodeName(probe).constData(), 4242, 4242) == 0) found.push_back({"own123", block, true, true, false});
        else std::printf("note: the row of another owner's file is left out (not root)\n");
        ASSERT_TRUE(QFile::remove(probe));
    }
    for (const Found& f : found) {
        const QString path = folder + QStringLiteral("/.tarvix-export-check-") + QLatin1String(f.name);
        ASSERT_TRUE(put(path, f.bytes)) << f.name;
        if (f.other_owner) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
        }
        if (!f.aged) continue;
        QFile aged(path);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    // A name near the system's limit: the check's name does not grow with it.
    const QString longest = folder + QLatin1Char('/') + QString(251, QLatin1Char('n')) + QStringLiteral(".bvh");
    for (const QString& target : {folder + QStringLiteral("/take.bvh"), longest}) {
        recording->on_fbx_export(target);
        EXPECT_TRUE(reporter.toasts().back().msg.startsWith(QStringLiteral("导出成功！"))) << reporter.toasts().back().msg.toStdString();
    }
    QFile kept(precious);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me")) << "written through a link";
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/.take.bvh.export-check")).isSymLink());
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/.other.bvh.export-check")).size(), 9);
    EXPECT_TRUE(QFileInfo(linked).isSymLink()) << "a link is no leftover of ours";
    QStringList left;
    for (const Found& f : found) {
        const QString path = folder + QStringLiteral("/.tarvix-export-check-") + QLatin1String(f.name);
        EXPECT_EQ(!QFileInfo::exists(path), f.removed) << f.name;
        if (!f.removed) {
            left << QFileInfo(path).fileName();
            EXPECT_EQ(QFileInfo(path).size(), f.bytes.size()) << f.name;
        }
    }
    left.sort();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".tarvix-export-check-*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name),
              left)
        << "the check's own file stayed";
}

// The check's own file, in both its forms: where the file system offers
// unnamed files, nothing named stands in the folder while the check writes
// nor after the check is killed; the named form (file systems without them)
// is the check's pattern and removed at the check's end. Its owner is the
// user running the check.
TEST(ExportCheckFile, LeavesNothingNamedWhereTheFileSystemOffersUnnamedFiles) {
    const QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString folder = work.path();
    const auto listing = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    bool offered = true;
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
        if (fd >= 0) ::close(fd);
        else if (errno == EOPNOTSUPP || errno == EISDIR) offered = false;
        if (!offered) std::printf("note: this file system offers no unnamed files; both rows are named\n");
    }
    const QByteArray block(64 * 1024, '\0');
    struct Row {
        const char* name;
        ExportCheckFile::Form form;
        bool named;
    };
    const Row rows[] = {
        {"unnamed where offered", ExportCheckFile::Form::unnamed_where_offered, !offered},
        {"named", ExportCheckFile::Form::named, true},
    };
    const QRegularExpression pattern(QStringLiteral("^\\.tarvix-export-check-[A-Za-z0-9]{6}$"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        {
            ExportCheckFile check(folder, r.form);
            ASSERT_TRUE(check.is_open()) << check.error_string().toStdString();
            ASSERT_EQ(check.file().write(block), block.size());
            ASSERT_TRUE(check.file().flush());
            EXPECT_EQ(check.owner(), static_cast<uint>(::geteuid()));
            EXPECT_EQ(check.name().isEmpty(), !r.named);
            EXPECT_EQ(listing(), r.named ? QStringList{check.name()} : QStringList{}) << "while the check writes";
            if (r.named) {
                EXPECT_TRUE(pattern.match(check.name()).hasMatch()) << check.name().toStdString();
            }
        }
        EXPECT_EQ(listing(), QStringList{}) << "after the check";
        // A check killed while it writes (the named form's leftover is the
        // earlier table's: removed by a later run's check).
        if (r.named) continue;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ExportCheckFile check(folder, r.form);
            if (!check.is_open() || check.file().write(block) != block.size() || !check.file().flush()) ::_exit(1);
            ::raise(SIGKILL);
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(listing(), QStringList{}) << "after a kill";
    }
}

TEST_F(RecordingOnSim, ANameWithoutAnExtensionTakesTheFormats) {
    calibrated();
    record({ZELVO_SIM_POSE_A}, 0.2);
    const QString typed = exported("bvh", QStringLiteral("take1"));
    EXPECT_FALSE(QFile::exists(typed));
    QFile file(typed + QStringLiteral(".bvh"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << reporter.toasts().back().msg.toStdString();
    EXPECT_TRUE(file.readAll().startsWith("HIERARCHY"));
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("导出成功！:\n") + typed + QStringLiteral(".bvh"));
    // Nothing of the folder check is left beside it.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*take1*")}, QDir::Hidden | QDir::Files), QStringList{QStringLiteral("take1.bvh")});
}

TEST_F(RecordingOnSim, RecordHotKeyDoesNothingWhileAnExportRuns) {
    calibrated();
    record({ZELVO_SIM_POSE_A}, 0.2);
    hold_jobs = true;
    exported("bvh", QStringLiteral("take.bvh"));
    ASSERT_EQ(held.size(), 1u);
    ASSERT_TRUE(recording->exporting());
    recording->on_fbx_record_click(false);
    EXPECT_EQ(recording->record_status(), 2);
    EXPECT_EQ(record_switch(), 0);
    held.front()();
    EXPECT_FALSE(recording->exporting());
    recording->on_fbx_record_click(false);
    EXPECT_EQ(recording->record_status(), 1);
}

// ---- the VMD pose buffer ----

std::vector<std::uint8_t> buffer_of(const std::vector<float>& values) {
    std::vector<std::uint8_t> b(values.size() * 4);
    std::memcpy(b.data(), values.data(), b.size());
    return b;
}

TEST(VmdPoseBuffer, LengthMustBeWholeFramesAndTheHipHeight) {
    for (const std::size_t n : {0u, 1u, 3u, 5u, 303u, 305u, 604u + 8u})
        EXPECT_FALSE(vmd_poses_of(std::vector<std::uint8_t>(n))) << n << " bytes";
    const auto empty = vmd_poses_of(buffer_of({0.9f}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->pose_data_local.empty());
    EXPECT_TRUE(vmd_poses_of(std::vector<std::uint8_t>(304)));
}

TEST(VmdPoseBuffer, ConvertsOneFrame) {
    std::vector<float> v(76, 0.0f);
    v[6 * 3 + 2] = float(std::numbers::pi / 2);  // joint 6: a quarter turn about z
    v[9 * 3 + 0] = float(std::numbers::pi);      // joint 9: a half turn about x
    v[22 * 3 + 1] = 1.0f;                        // joint 22: dropped
    v[72] = 1.0f, v[73] = 2.0f, v[74] = 3.0f;    // position
    v[75] = 0.9f;                                // hip height
    const auto poses = vmd_poses_of(buffer_of(v));
    ASSERT_TRUE(poses);
    ASSERT_EQ(poses->pose_data_local.size(), 1u);
    const auto& f = poses->pose_data_local[0];
    const double s = std::sqrt(0.5);
    // (x, y, z, w); joint 9 = q6 ⊗ q9.
    const std::array<double, 4> q6{0, 0, s, s}, q9{s, s, 0, 0}, q0{0, 0, 0, 1};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(f[6][k], q6[k], 1e-6);
        EXPECT_NEAR(f[9][k], q9[k], 1e-6);
        EXPECT_NEAR(f[0][k], q0[k], 1e-12);
    }
    // The pelvis at the identity: exactly the hip offset is taken off.
    const float h = 0.9f;
    EXPECT_DOUBLE_EQ(poses->position[0][0], 1.0);
    EXPECT_DOUBLE_EQ(poses->position[0][1], 2.0 - double(h));
    EXPECT_DOUBLE_EQ(poses->position[0][2], 3.0 - double(-0.019f * h));
}

TEST(ExportDialog, StartFolderAndFormats) {
    QTemporaryDir dir;
    const QString bare_home = dir.filePath(QStringLiteral("bare"));
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(bare_home));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Documents")));
    EXPECT_EQ(export_start_folder(dir.path(), home), dir.path());
    EXPECT_EQ(export_start_folder(dir.filePath(QStringLiteral("gone")), home), home + QStringLiteral("/Documents"));
    EXPECT_EQ(export_start_folder(QString(), home), home + QStringLiteral("/Documents"));
    // No Documents folder: the home folder, so the dialog offers no such file name.
    EXPECT_EQ(export_start_folder(QString(), bare_home), bare_home);
    EXPECT_FALSE(QDir(bare_home + QStringLiteral("/Documents")).exists()) << "never made";
    EXPECT_EQ(export_format(QStringLiteral("fbx6"))->code, 3);
    EXPECT_STREQ(export_format(QStringLiteral("fbx6"))->extension, "fbx");
    EXPECT_EQ(export_format(QStringLiteral("tarv_anim"))->code, -10);
    EXPECT_FALSE(export_format(QStringLiteral("obj")));
}

}  // namespace
}  // namespace tarvix::testing
