/*
 * Runs OfflinePlayback against a simulated engine and checks what arrives at its three outputs:
 * the engine, the reporter and the callbacks. The fixture has the simulated worker record and
 * export a short take into a temporary folder, and each test then loads that file back through the
 * same worker. Results are read straight after load_offline_data_async without waiting, so the
 * tests rely on the load having ended when it returns. The sleep callback only adds up the
 * requested seconds, so pauses cost no real time and can be measured exactly.
 */
#include "core/manager/offline_playback.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "core/common/config.h"
#include "core/common/global_thread.h"
#include "core/common/job_stop.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/pri_driver.h"
#include "core/drive/zelvo_radio_link.h"
#include "core/manager/controller_report_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix {
namespace {

using testing::RecordingReport;
using testing::Said;

// Asks the simulated engine itself rather than the playback object, so a switch that was never
// sent on shows up.
int switch_state(ControlSwitch s) { return testing::sim_control().zelvo_sim_get_switch(static_cast<int32_t>(s)); }

// Playback of a recording the simulated engine made, on a manual clock.
class OfflinePlaybackTest : public testing::SimWorkerTest {
protected:
    // The base set-up has to come first, since it provides the worker that is borrowed below.
    void SetUp() override {
        SimWorkerTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        auto body = PoseDriver::load(identity_quat, std::string(TARVIX_BINARY_DIR) + "/work/data/data/data_hh");
        ASSERT_TRUE(body) << body.error().describe();
        pose_driver = std::move(*body);
        raw = worker.get();
        // The driver's calibration tables; the worker stays the test's.
        driver = std::make_unique<ReadUtil>(std::shared_ptr<RadioLink>(), system_driver_clock());
        // The callbacks capture the fixture, so the body model is looked up when a load asks for
        // it, not when the playback is built.
        playback = std::make_unique<OfflinePlayback>(OfflinePlayback::Links{
            *raw, *driver, cfg, report, [this] { return pose_driver->bones(); }, [this](int top) { frame_top = top; },
            [this](double s) { slept += s; }});
    }
    // A recording of `seconds` of frames, exported by the engine.
    QString record(double seconds) {
        step(0.0);
        raw->set_switch(ControlSwitch::RECORD_FBX, true);
        // The recording's length comes from stepping the simulated clock while the switch is on;
        // 1.0 s gives the 60 frames the first test expects.
        step(seconds);
        raw->set_switch(ControlSwitch::RECORD_FBX, false);
        // Every call uses the same file name, so a test cannot hold two different takes at once.
        const QString path = dir.filePath(QStringLiteral("take.tarv_anim"));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(raw->export_animation(utf16le_bytes(path), -10));
        return path;
    }

    QTemporaryDir dir;
    Config cfg;
    RecordingReport report;
    std::unique_ptr<PoseDriver> pose_driver;
    // Borrowed from the base fixture's worker, never deleted here.
    ZelvoWorker* raw = nullptr;
    std::unique_ptr<ReadUtil> driver;
    // Declared after the objects it is linked to, so it is destroyed before them.
    std::unique_ptr<OfflinePlayback> playback;
    // -1 stands for a range callback that has not run; a loaded take sets its last frame index.
    std::atomic<int> frame_top{-1};
    double slept = 0;
};

TEST_F(OfflinePlaybackTest, LoadPreparesTheEngineAndPlaysFromTheFirstFrame) {
    const QString take = record(1.0);
    // Set after the playback was built, so the checks below also show that the load reads the
    // current settings.
    ASSERT_TRUE(cfg.set(cfg.pc_ai_engine_mode, "no_foot"));
    ASSERT_TRUE(cfg.set(cfg.vr_use_ai_engine, false));
    playback->load_offline_data_async(take);

    // The label shows the frame count, 60, while the validator gets the last valid index, 59.
    EXPECT_EQ(report.last(Said::text, "label_126"), "60");
    EXPECT_EQ(frame_top.load(), 59);
    EXPECT_DOUBLE_EQ(slept, 0.2);
    EXPECT_EQ(std::get<std::int64_t>(testing::last_call("zelvo_set_offline_frame_num").at(0)), 0);
    EXPECT_EQ(std::get<std::int64_t>(testing::last_call("zelvo_set_pc_model_version").at(0)), 1);
    EXPECT_EQ(switch_state(ControlSwitch::SWITCH_VR_USE_AI_ENGINE), 0);
    EXPECT_EQ(switch_state(ControlSwitch::SWITCH_PC_USE_AI_ENGINE), 1);
    EXPECT_EQ(switch_state(ControlSwitch::SWITCH_OFFLINE_PLAYING), 1);
    EXPECT_TRUE(playback->is_playing());
    EXPECT_EQ(report.last(Said::text, "pushButton_37"), "停止播放");
    EXPECT_EQ(report.last(Said::enable, "pushButton_37"), "1");
    EXPECT_EQ(report.last(Said::enable, "lineEdit_8"), "1");
    EXPECT_EQ(report.all().back().title_or_name, "pushButton_36") << "the load button comes back last";
    EXPECT_TRUE(report.reports().empty());

    // The body model went to the engine as an offline set-up, with identity calibrations.
    const auto setup = testing::last_call("zelvo_update_setting");
    ASSERT_FALSE(setup.empty());
    // Argument 12 is a byte block of doubles: 15 quaternions of 4 values make the 60 checked next.
    const auto ref = testing::float64_values(std::get<std::vector<std::uint8_t>>(setup.at(12)));
    ASSERT_EQ(ref.size(), 60u);
    // The real part comes first in each quaternion, so indices 0, 4, up to 56 must be 1 for
    // identity rotations.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ref[i * 4], 1.0);
    const auto root_hmd = testing::float64_values(std::get<std::vector<std::uint8_t>>(setup.at(0)));
    EXPECT_EQ(root_hmd, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(std::get<std::int64_t>(setup.at(1)), 1) << "offline_init";
    EXPECT_EQ(std::get<std::int64_t>(setup.at(2)), 0) << "update_vr";
}

TEST_F(OfflinePlaybackTest, PausePlayAndJumpKeepButtonFlagAndEngineInStep) {
    // Half a second gives about 30 frames, which keeps the jumps to 12 and 20 inside the take.
    playback->load_offline_data_async(record(0.5));
    ASSERT_TRUE(playback->is_playing());
    struct Step {
        const char* what;
        std::function<void()> act;
        bool playing;
        const char* button;
    };
    // The rows build on each other: each starts from the state the previous one left, beginning
    // with the playing state after the load. A jump always ends in playing, even from a pause.
    const Step steps[] = {
        {"pause", [&] { playback->play_state_change(); }, false, "开始播放"},
        {"jump while paused", [&] { playback->update_offline_frame_num(12); }, true, "暂停播放"},
        {"jump while playing", [&] { playback->update_offline_frame_num(20); }, true, "暂停播放"},
        {"pause", [&] { playback->play_state_change(); }, false, "开始播放"},
        {"play", [&] { playback->play_state_change(); }, true, "暂停播放"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(playback->is_playing(), s.playing) << s.what;
        EXPECT_EQ(switch_state(ControlSwitch::SWITCH_OFFLINE_PLAYING), s.playing ? 1 : 0) << s.what;
        EXPECT_EQ(report.last(Said::text, "pushButton_37"), QString::fromUtf8(s.button)) << s.what;
    }
    // Still the second jump's target, so the pause and play after it must not move the position.
    EXPECT_EQ(std::get<std::int64_t>(testing::last_call("zelvo_set_offline_frame_num").at(0)), 20);
}

// A close while the load pauses for the engine ends the load there (the
// pool that runs it is waited for at exit); the load button still comes back.
TEST_F(OfflinePlaybackTest, ACloseDuringThePauseEndsTheLoadThere) {
    const QString take = record(0.5);
    playback = std::make_unique<OfflinePlayback>(OfflinePlayback::Links{
        *raw, *driver, cfg, report, [this] { return pose_driver->bones(); }, [this](int top) { frame_top = top; },
        [this](double s) {
            // The total is zero only in the first slice, so the close begins once, before that
            // slice is counted.
            if (slept == 0) begin_closing();
            slept += s;
        }});
    playback->load_offline_data_async(take);
    // The run flag outlives this test, so it is raised again for the tests that follow.
    app_status.app_running.store(true);

    EXPECT_LT(slept, 0.2) << "the pause ended within a slice of the close";
    EXPECT_EQ(frame_top.load(), -1);
    EXPECT_FALSE(playback->is_playing());
    EXPECT_EQ(switch_state(ControlSwitch::SWITCH_OFFLINE_PLAYING), 0);
    EXPECT_EQ(report.last(Said::enable, "pushButton_37"), "");
    EXPECT_EQ(report.all().back().title_or_name, "pushButton_36") << "the load button comes back";
    EXPECT_TRUE(report.reports().empty()) << "a close is told nothing";
}

TEST_F(OfflinePlaybackTest, ADamagedRecordingIsReportedWithTheEnginesCodeAndChangesNothing) {
    // A good take is loaded first, so that there is a playing state for the failed load to leave
    // alone.
    playback->load_offline_data_async(record(0.5));
    // Clears the traces of the good load, so the checks below see only what the damaged file
    // causes.
    report.clear();
    frame_top = -1;
    const QString damaged = dir.filePath(QStringLiteral("damaged.tarv_anim"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the text contains zero bytes, which would otherwise end it
    // early: 4 + 4 + 5 = 13 bytes.
    f.write("TVA1\x05\x00\x00\x00short", 13);
    // Closing flushes the buffered bytes to disk before the load opens the file.
    f.close();
    playback->load_offline_data_async(damaged);
    const auto reports = report.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].msg, "加载失败，错误码:-2");
    EXPECT_EQ(reports[0].level, MsgLevel::Error);
    EXPECT_EQ(reports[0].title_or_name, "export");
    EXPECT_EQ(frame_top.load(), -1) << "the validator keeps its range";
    EXPECT_TRUE(playback->is_playing()) << "the recording loaded before plays on";
    EXPECT_EQ(report.last(Said::text, "label_126"), "");
    EXPECT_EQ(report.all().back().title_or_name, "pushButton_36");
    // The load button is enabled again after a failure too, so another file can be tried.
    EXPECT_EQ(report.all().back().msg, "1");
}

}  // namespace
}  // namespace tarvix
