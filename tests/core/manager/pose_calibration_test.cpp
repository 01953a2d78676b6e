// The body calibration end to end: the real sequence, worker and command
// driver on the simulated engine with stepped clocks, the wearer following
// the guide's prompts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <numbers>

#include "core/manager/pose_test_util.h"
#include "formats/pickle.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::testing {
namespace {

constexpr double pi = std::numbers::pi;

class BodyCalibrationOnSim : public PoseSimTest {
protected:
    // Compares the published tables with the wearer's truth: each slot's
    // heading correction within 1 degree of its pair's mean (the solve shares
    // one heading per pair), each T-pose reference within 2 degrees.
    void expect_recovered(const std::vector<int>& slots, bool pairs = true) {
        const auto tables = driver->calibration_tables();
        ASSERT_TRUE(tables.reference_ucs);
        const PoseCalibration published = state.get();
        ASSERT_TRUE(published.origin_t_pose_ucs);
        static const std::array<int, 15> partner = {0, 2, 1, 4, 3, 5, 6, 7, 8, 10, 9, 12, 11, 13, 14};
        for (const int s : slots) {
            const double a = -truth_heading(s), b = -truth_heading(pairs ? partner[std::size_t(s)] : s);
            const double expected = a + wrap(b - a) / 2;
            EXPECT_LT(std::abs(wrap(heading_of((*tables.reference_ucs)[std::size_t(s)]) - expected)), 1 * deg)
                << "slot " << s;
            EXPECT_LT(quat_angle((*published.origin_t_pose_ucs)[std::size_t(s)], truth_reference(s)), 2 * deg)
                << "slot " << s;
            const Quat inv = quat_reciprocal((*published.origin_t_pose_ucs)[std::size_t(s)]);
            EXPECT_LT(quat_angle(tables.tpose_ucs_i[std::size_t(s)], inv), 1e-9) << "slot " << s;
        }
    }

    // The tables the engine received with its last settings update.
    void expect_engine_has_tables() {
        const auto args = last_call("zelvo_update_setting");
        ASSERT_EQ(args.size(), 14u);
        const auto tables = driver->calibration_tables();
        std::vector<double> ref, tpose;
        for (const Quat& q : *tables.reference_ucs) ref.insert(ref.end(), q.begin(), q.end());
        for (const Quat& q : tables.tpose_ucs_i) tpose.insert(tpose.end(), q.begin(), q.end());
        EXPECT_EQ(float64_values(std::get<std::vector<std::uint8_t>>(args[12])), ref);
        EXPECT_EQ(float64_values(std::get<std::vector<std::uint8_t>>(args[13])), tpose);
    }
};

TEST_F(BodyCalibrationOnSim, StandardPcCalibrationRecoversTheMountingsAndSendsThem) {
    const double started = sim.zelvo_sim_now();
    calibrate(0);
    const auto toasts = reporter.toasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.front().msg, QStringLiteral("开始校准[动作校准][PC]"));
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << toasts.back().msg.toStdString();
    EXPECT_EQ(reporter.starting(QStringLiteral("校准完成")).front().level, MsgLevel::Suc);
    expect_recovered({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    expect_engine_has_tables();
    // Frozen while it ran, released after; the guide closed and the panel unlocked.
    EXPECT_EQ(freeze_seen, 1);
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_POSE)), 0);
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_VR)), 0);
    EXPECT_EQ(guide.steps.back(), -1);
    EXPECT_EQ(enabled, 1);
    // No B pose in a standard nine-axis calibration.
    EXPECT_EQ(std::count(guide.steps.begin(), guide.steps.end(), 3), 0);
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("log/temp_data/temp_0"))));
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("data/temp_hist_frames"))));
    for (ConfigItem* item : {&settings->down_leg_compensate_slide, &settings->down_leg_compensate_updown,
                             &settings->up_leg_compensate_slide, &settings->up_leg_compensate_updown})
        EXPECT_LE(std::abs(settings->get(*item).to_int()), 1);
    std::printf("simulated duration of a standard calibration: %.1f s\n", sim.zelvo_sim_now() - started);
}

TEST_F(BodyCalibrationOnSim, PromptsAndGuideFollowTheSteps) {
    ASSERT_TRUE(settings->set(settings->language, "en_US"));
    voice.polls_per_prompt = 3;  // each prompt plays a little while
    calibrate(0);
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u);
    const std::vector<QString> expected = {
        "data/voice/start_cal.en.mp3", "data/voice/A.en.mp3", "data/voice/pose_cal_stage.mp3",
        "data/voice/T.en.mp3", "data/voice/pose_cal_stage.mp3", "data/voice/S.en.mp3", "data/voice/pose_cal_stage.mp3",
        "data/voice/done_data_collect.en.mp3", "data/voice/cal_done.en.mp3"};
    EXPECT_EQ(voice.loaded, expected);
    EXPECT_EQ(voice.volume, 1.0);
    EXPECT_EQ(guide.steps, (std::vector<int>{0, 1, 2, -1}));
    // The A-pose step: the request, four counts, the start text.
    const auto a = std::find(guide.texts.begin(), guide.texts.end(),
                             QStringLiteral("[A-Pose]请摆出如图所示姿势并保持，倒计时后开始记录 [4]S"));
    ASSERT_NE(a, guide.texts.end());
    EXPECT_EQ(guide.texts.front(), QStringLiteral("请立即摆出apose，并尽可能保持完全静止！！！"));
    EXPECT_EQ(*(a + 3), QStringLiteral("[A-Pose]请摆出如图所示姿势并保持，倒计时后开始记录 [1]S"));
    EXPECT_EQ(*(a + 4), QStringLiteral("开始记录 A-Pose!"));
    // The bar passes 0, 0.05, ..., 0.95 and ends empty, once per pose.
    ASSERT_EQ(guide.progress.size(), 3u * 21u);
    for (int k = 0; k < 20; ++k) EXPECT_DOUBLE_EQ(guide.progress[std::size_t(k)], k / 20.0);
    EXPECT_EQ(guide.progress[20], 0.0);
}

TEST_F(BodyCalibrationOnSim, AudioFailureGivesASilentCalibration) {
    for (const auto& [result, toasts] : {std::pair{VoicePlayer::Init::player_error, 1u}, std::pair{VoicePlayer::Init::other_error, 0u}}) {
        voice.init_result = result;
        voice.loaded.clear();
        const auto before = reporter.starting(QStringLiteral("音频设备初始化失败")).size();
        calibrate(0);
        const auto warned = reporter.starting(QStringLiteral("音频设备初始化失败"));
        EXPECT_EQ(warned.size() - before, toasts);
        if (toasts) {
            EXPECT_EQ(warned.back().help, QStringLiteral("/QA/#audio"));
        }
        EXPECT_TRUE(voice.loaded.empty());
    }
    EXPECT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 2u);
}

// A stop while the voice player is still being made ready (its media check
// runs): the wait ends as the job's stop, and the calibration ends as that
// stop does, never as an audio failure, though the player would have failed.
class StoppedWhileThePromptsAreMadeReady : public BodyCalibrationOnSim, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedWhileThePromptsAreMadeReady, EndsAsThatStopNotAsAnAudioFailure) {
    const bool pulled = GetParam();
    voice.init_result = VoicePlayer::Init::player_error;
    voice.on_init = [&] {
        if (!pulled) {
            close_window();
            return;
        }
        ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
        request_stop_of_running_jobs(StopCause::receiver_lost);
    };
    calibrate(0);
    voice.on_init = nullptr;
    EXPECT_TRUE(reporter.starting(QStringLiteral("音频设备初始化失败")).empty()) << "no audio toast";
    EXPECT_EQ(reporter.starting(QStringLiteral("校准时接收器已断开连接，请重新连接接收器后再校准")).size(), pulled ? 1u : 0u);
    if (!pulled) {
        EXPECT_FALSE(reporter.has_level(MsgLevel::Error));
        EXPECT_TRUE(logged(QStringLiteral("calibration ended by the close")));
    }
    EXPECT_TRUE(reporter.starting(QStringLiteral("校准完成")).empty());
    EXPECT_TRUE(voice.loaded.empty());
    EXPECT_FALSE(state.calibrated());
    EXPECT_EQ(enabled, 1) << "the panel is given back";
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedWhileThePromptsAreMadeReady, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ReceiverPulled" : "WindowClosed"; });

TEST_F(BodyCalibrationOnSim, DeveloperDumpHoldsTheHistoriesAndTheTables) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b101), ZELVO_SIM_OK);
    ASSERT_TRUE(cal->save_data());
    QFile f(work.filePath(QStringLiteral("temp_dump_click_data")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto dump = pickle::read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    ASSERT_TRUE(dump) << dump.error().describe();
    ASSERT_TRUE(dump->is_list());
    ASSERT_EQ(dump->list().size(), 6u);
    // Earth acceleration, acceleration, angular rate, orientation: one entry per alive tracker.
    for (std::size_t k = 0; k < 4; ++k) {
        ASSERT_EQ(dump->list()[k].list().size(), 2u);
        EXPECT_EQ(dump->list()[k].list()[0].list().size(), 600u);
        EXPECT_EQ(dump->list()[k].list()[0].list()[0].list().size(), k == 3 ? 4u : 3u);
    }
    EXPECT_TRUE(dump->list()[4].is_none()) << "no reference table before a calibration";
    EXPECT_EQ(dump->list()[5].list().size(), 15u);
}

TEST_F(BodyCalibrationOnSim, DumpsThatCannotBeWrittenNeverFailTheCalibration) {
    // Folders where the dumps' folders belong: nothing can be written below them.
    ASSERT_TRUE(QDir(work.path()).rmdir(QStringLiteral("data")));
    for (const char* blocker : {"data", "log"}) {
        QFile f(work.filePath(QString::fromLatin1(blocker)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    calibrate(0);
    EXPECT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_TRUE(state.calibrated());
    EXPECT_TRUE(logged(QStringLiteral("calibration dump not written")));
    EXPECT_TRUE(logged(QStringLiteral("leg analysis dump not written")));
}

struct Variant {
    const char* name;
    int mode;       // 0 standard, 1 advanced
    bool vr;        // VR mode with the headset up
    bool six_axis;  // cal_six_axis_mode
};

class CalibrationVariants : public BodyCalibrationOnSim, public ::testing::WithParamInterface<Variant> {};

// The six-axis solve gives each tracker a heading of its own and shares them
// by its rules: one arm heading (the mean of the four arm votes), legs averaged
// with it, hands from the arms, feet from the lower legs; the torso its own.
std::array<double, 15> six_axis_expected(const std::array<double, 15>& own) {
    const double arms = cal::get_r_avg(std::vector<double>{own[9], own[10], own[11], own[12]}, false);
    const double upper = cal::get_r_avg(std::vector<double>{arms, arms, arms, arms, own[1], own[2]}, false);
    const double lower = cal::get_r_avg(std::vector<double>{arms, arms, arms, arms, own[3], own[4]}, false);
    return {own[0], upper, upper, lower, lower, lower, lower, own[7], own[8], arms, arms, arms, arms, arms, arms};
}

TEST_P(CalibrationVariants, RecoversTheMountingsAndHandsThemToTheEngine) {
    const Variant v = GetParam();
    if (v.vr) {
        ASSERT_TRUE(settings->set(settings->mode, "VR"));
        dst.vr_connected = true;
        ASSERT_EQ(wearer.zelvo_sim_wearer_set_headset(ZELVO_SIM_HEADSET_FOLLOW, 1.66, 0.3, 0.0), ZELVO_SIM_OK);
    }
    if (v.six_axis) {
        ASSERT_TRUE(settings->set(settings->cal_six_axis_mode, true));
    }
    calibrate(v.mode);

    EXPECT_EQ(reporter.toasts().front().msg,
              QStringLiteral("开始校准[%1][%2]").arg(v.mode ? QStringLiteral("进阶动作校准") : QStringLiteral("动作校准"),
                                                   v.vr ? QStringLiteral("VR") : QStringLiteral("PC")));
    const auto done = reporter.starting(QStringLiteral("校准完成"));
    ASSERT_EQ(done.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(std::count(guide.steps.begin(), guide.steps.end(), 3), v.mode == 1 || v.six_axis ? 1 : 0);
    if (!v.six_axis) {
        expect_recovered({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    } else {
        std::array<double, 15> own{};
        for (int s = 0; s < 15; ++s) own[std::size_t(s)] = -truth_heading(s);
        const auto expected = six_axis_expected(own);
        const auto tables = driver->calibration_tables();
        for (int s = 0; s < 15; ++s)
            EXPECT_LT(std::abs(wrap(heading_of((*tables.reference_ucs)[std::size_t(s)]) - expected[std::size_t(s)])), 1 * deg)
                << "slot " << s;
        expect_recovered({0, 7, 8}, false);
        // Six-axis calibrations keep no side angles.
        EXPECT_EQ(settings->get(settings->up_leg_compensate_slide).to_int(), 0);
        EXPECT_EQ(settings->get(settings->down_leg_compensate_slide).to_int(), 0);
    }
    expect_engine_has_tables();
    if (v.vr) {
        // Eye height 1.66 m: the body height follows the headset.
        EXPECT_DOUBLE_EQ(settings->get(settings->final_height).to_double(), 175.09);
        EXPECT_NEAR(settings->get(settings->skeleton_ratio).to_double(), 175.09 / 175.7, 1e-12);
        EXPECT_TRUE(done.front().msg.contains(QStringLiteral("vr 计算身高:175.1cm"))) << done.front().msg.toStdString();
        EXPECT_EQ(done.front().help, QStringLiteral("/QA/#vr_height"));
        // Upright in the A pose, turned 0.3 rad about the vertical (the body frame's y).
        EXPECT_LT(quat_angle(state.get().hmd_apose_quat, {std::cos(0.15), 0.0, std::sin(0.15), 0.0}), 1 * deg);
        EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_update_setting")[2]), 0) << "update_vr comes from the radio button";
    } else {
        EXPECT_EQ(done.front().help, QString());
        EXPECT_EQ(state.get().hmd_apose_quat, identity_quat);
        EXPECT_DOUBLE_EQ(settings->get(settings->final_height).to_double(), 175.7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CalibrationVariants,
    ::testing::Values(Variant{"StandardPcNineAxis", 0, false, false}, Variant{"AdvancedPcNineAxis", 1, false, false},
                      Variant{"StandardVrNineAxis", 0, true, false}, Variant{"AdvancedVrNineAxis", 1, true, false},
                      Variant{"StandardPcSixAxis", 0, false, true}, Variant{"AdvancedVrSixAxis", 1, true, true}),
    [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

struct EarlyEnd {
    const char* name;
    std::function<void(PoseSimTest&)> setup;
    const char* message;  // the ending toast's text
    MsgLevel level;
    const char* help;
    cal::ReplaceMap replace_config = {};  // the map the engine was given before the end
    bool trackers_reset = false;          // the end came after the orientation reset
};

class EndsEarly : public BodyCalibrationOnSim, public ::testing::WithParamInterface<EarlyEnd> {
public:
    // Hands the fixture's members to the table's set-up functions.
    Config& config() { return *settings; }
    DeviceStatus& status() { return dst; }
    FakeGuide& calibration_guide() { return guide; }
};

void vr_with_headset_at(PoseSimTest& t, double height) {
    auto& f = static_cast<EndsEarly&>(t);
    ASSERT_TRUE(f.config().set(f.config().mode, "VR"));
    f.status().vr_connected = true;
    const double pos[3] = {0.0, height, 0.0}, q[4] = {1.0, 0.0, 0.0, 0.0};
    ASSERT_EQ(sim_control().zelvo_sim_set_hmd_pose(pos, q), ZELVO_SIM_OK);
}

TEST_P(EndsEarly, WithItsOwnMessageAndPublishesNothing) {
    const EarlyEnd c = GetParam();
    c.setup(*this);
    calibrate(0);
    const auto ending = reporter.starting(QString::fromUtf8(c.message));
    ASSERT_EQ(ending.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(ending.front().msg, QString::fromUtf8(c.message));
    EXPECT_EQ(ending.front().level, c.level);
    EXPECT_EQ(ending.front().help, QString::fromUtf8(c.help));
    EXPECT_TRUE(reporter.starting(QStringLiteral("校准完成")).empty());
    // Nothing of the calibration's results is published, nothing reaches the
    // engine's settings; the pose manager keeps the map the engine has.
    EXPECT_FALSE(driver->calibration_tables().reference_ucs);
    EXPECT_FALSE(state.calibrated());
    EXPECT_EQ(state.get().replace_config, c.replace_config);
    // The norms the trackers were reset with, when they were.
    EXPECT_EQ(state.get().node_reset_data_dict.size(), c.trackers_reset ? 15u : 0u);
    EXPECT_EQ(call_count("zelvo_update_setting"), 0);
    EXPECT_DOUBLE_EQ(settings->get(settings->final_height).to_double(), 175.7);
    EXPECT_DOUBLE_EQ(settings->get(settings->skeleton_ratio).to_double(), 1.0);
    // The output is released and the guide closed as after a finished calibration.
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_POSE)), 0);
    EXPECT_EQ(guide.steps.back(), -1);
    EXPECT_EQ(enabled, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, EndsEarly,
    ::testing::Values(
        EarlyEnd{"PoorLink",
                 [](PoseSimTest&) { ASSERT_EQ(sim_control().zelvo_sim_set_link_quality(3, 80.0), ZELVO_SIM_OK); },
                 "信号质量较差，退出校准", MsgLevel::Warn, "/QA/#poor_signal"},
        EarlyEnd{"MissingLegTracker",
                 [](PoseSimTest&) { ASSERT_EQ(sim_control().zelvo_sim_set_trackers(0x7FFF & ~(1u << 3)), ZELVO_SIM_OK); },
                 "校准失败，腿上4个点位需要全部佩戴", MsgLevel::Error, "/QA/#error_puts_on"},
        EarlyEnd{"OnlyChestAndHead",
                 [](PoseSimTest&) { ASSERT_EQ(sim_control().zelvo_sim_set_trackers((1u << 7) | (1u << 8)), ZELVO_SIM_OK); },
                 "不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴", MsgLevel::Error, "/QA/#error_puts_on"},
        EarlyEnd{"ReplacementWhileTheOriginalIsOn",
                 [](PoseSimTest& t) {
                     auto& f = static_cast<EndsEarly&>(t);
                     ASSERT_TRUE(f.config().set(f.config().node_replace_config, ConfigMap{{13, 9}}));
                 },
                 "以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法:\n['Left Hand']",
                 MsgLevel::Error, "/QA/#replace_node_error", cal::ReplaceMap{{13, 9}}},
        EarlyEnd{"HeadsetBelowTenCentimetres", [](PoseSimTest& t) { vr_with_headset_at(t, 0.05); },
                 "头显当前高度获取异常，获取高度是:  5.0cm", MsgLevel::Error, "/ui_help_doc/control/connect.md#vr_pannel"},
        EarlyEnd{"HeadsetHeightNotANumber", [](PoseSimTest& t) { vr_with_headset_at(t, std::nan("")); },
                 "头显当前高度获取异常，获取高度是:  nancm", MsgLevel::Error, "/ui_help_doc/control/connect.md#vr_pannel"},
        EarlyEnd{"HeadsetLostAfterTheStart",
                 [](PoseSimTest& t) {
                     vr_with_headset_at(t, 1.66);
                     // Valid at the start, gone by the A-pose: refused before a setting is written.
                     auto& g = static_cast<EndsEarly&>(t).calibration_guide();
                     g.on_step = [previous = g.on_step](int step) {
                         previous(step);
                         if (step != 0) return;
                         const double pos[3] = {0.0, std::nan(""), 0.0}, q[4] = {1.0, 0.0, 0.0, 0.0};
                         ASSERT_EQ(sim_control().zelvo_sim_set_hmd_pose(pos, q), ZELVO_SIM_OK);
                     };
                 },
                 "头显当前高度获取异常，获取高度是:  nancm", MsgLevel::Error, "/ui_help_doc/control/connect.md#vr_pannel", {},
                 true}),
    [](const ::testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

// The window closed while the calibration runs: the run flag falls, the job
// ends at its next wait, even inside a voice prompt whose end is never
// reported (the GUI thread that would report it has left its event loop),
// and publishes nothing. The advanced calibration, so that it has a B pose.
struct CloseDuring {
    const char* name;
    int step;             // the guide step at which the window closes; -1: during the first prompt
    bool endless_prompt;  // from the close on, the prompt playing and every later one never report their end
};

class ClosedDuringCalibration : public BodyCalibrationOnSim, public ::testing::WithParamInterface<CloseDuring> {};

TEST_P(ClosedDuringCalibration, EndsAtTheNextWaitAndPublishesNothing) {
    const CloseDuring c = GetParam();
    double closed_at = -1;
    const auto close = [&] {
        if (closed_at >= 0) return;
        close_window();
        closed_at = sim.zelvo_sim_now();
        if (c.endless_prompt) voice.polls_per_prompt = voice.busy_polls = 1 << 30;
    };
    voice.polls_per_prompt = 20;
    int polls = 0;
    if (c.step < 0) voice.on_poll = [&] { if (++polls == 10) close(); };
    guide.on_step = [&, follow = guide.on_step](int step) {
        follow(step);
        if (step == c.step) close();
    };
    // On a thread of its own: a job that never ends is reported, not waited for.
    auto job = std::async(std::launch::async, [&] { calibrate(1); });
    const auto limit = wait_limit(std::chrono::seconds(45));
    if (job.wait_for(limit) != std::future_status::ready) {
        report_wait_limit("the calibration's end after the close", limit,
                          std::string(c.name) + ", guide steps seen: " + std::to_string(guide.steps.size()));
        std::_Exit(1);
    }
    ASSERT_GE(closed_at, 0) << "the close came";
    EXPECT_LT(sim.zelvo_sim_now() - closed_at, 1.5) << "ended within one wait of the close";
    EXPECT_TRUE(reporter.starting(QStringLiteral("校准完成")).empty());
    EXPECT_FALSE(reporter.has_level(MsgLevel::Error)) << reporter.toasts().back().msg.toStdString();
    EXPECT_FALSE(driver->calibration_tables().reference_ucs);
    EXPECT_FALSE(state.calibrated());
    // The trackers reset before the close keep their new norms, and so does
    // the pose manager (it holds what the trackers hold); nothing else.
    EXPECT_EQ(state.get().node_reset_data_dict.empty(), c.step < 0);
    EXPECT_EQ(call_count("zelvo_update_setting"), 0);
    EXPECT_DOUBLE_EQ(settings->get(settings->final_height).to_double(), 175.7);
    float norms[2] = {0, 0};
    if (c.step < 0) {
        EXPECT_EQ(radio.zelvo_sim_radio_reset_norms(0, norms), 0) << "no orientation reset sent";
    }
    EXPECT_TRUE(logged(QStringLiteral("calibration ended by the close")));
    // Released and closed as after any end.
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_POSE)), 0);
    EXPECT_EQ(guide.steps.back(), -1);
    EXPECT_EQ(enabled, 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, ClosedDuringCalibration,
                         ::testing::Values(CloseDuring{"DuringTheFirstPrompt", -1, true},
                                           CloseDuring{"InTheTPose", 1, true}, CloseDuring{"InTheSPose", 2, false},
                                           CloseDuring{"InTheBPose", 3, false}),
                         [](const ::testing::TestParamInfo<CloseDuring>& info) { return std::string(info.param.name); });

TEST_F(BodyCalibrationOnSim, ReplacementMapReachesTheEngineBeforeAnEnd) {
    ASSERT_TRUE(settings->set(settings->node_replace_config, ConfigMap{{13, 9}}));
    calibrate(0);
    const auto args = last_call("zelvo_update_replace_nodes");
    ASSERT_EQ(args.size(), 2u);
    const auto& keys = std::get<std::vector<std::uint8_t>>(args[0]);
    const auto& values = std::get<std::vector<std::uint8_t>>(args[1]);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], 13);
    EXPECT_EQ(values[0], 9);
    EXPECT_TRUE(logged(QStringLiteral("detect replaced node open twice:[13]")));
    EXPECT_EQ(state.get().replace_config, (cal::ReplaceMap{{13, 9}})) << "the pose manager holds the engine's map";
}

// Trackers that took the orientation reset hold its norms whatever the
// others did: the pose manager keeps them for the VR heading calibration.
TEST_F(BodyCalibrationOnSim, AResetSomeTrackersMissedKeepsTheNormsTheOthersGot) {
    ASSERT_EQ(radio.zelvo_sim_radio_set_fault(11, ZELVO_SIM_RADIO_DEAF, 1), ZELVO_SIM_OK);
    calibrate(0);
    ASSERT_EQ(reporter.starting(QStringLiteral("以下节点发送校准数据失败, 请重新校准")).size(), 1u);
    EXPECT_FALSE(state.calibrated());
    const NodeResetData kept = state.get().node_reset_data_dict;
    ASSERT_EQ(kept.size(), 15u);
    for (const auto& [node, norms] : kept) {
        if (node == 11) continue;
        float got[2] = {0, 0};
        ASSERT_EQ(radio.zelvo_sim_radio_reset_norms(node, got), 1) << node;
        EXPECT_EQ(norms.first, got[0]) << node;
        EXPECT_EQ(norms.second, got[1]) << node;
    }
}

// The engine does not take the finished calibration (here the body model
// cannot be rebuilt): the results stay in force and the report says what
// failed, not that the calibration did.
TEST_F(BodyCalibrationOnSim, APushThatFailsAfterTheCalibrationIsReportedAsSuchAndTheResultsStay) {
    DynamicSettingResult& dy = dy_setting();
    const double head = dy.head_height.load();
    dy.head_height = std::nan("");
    calibrate(0);
    dy.head_height = head;
    const auto reported = reporter.starting(QStringLiteral("校准完成:同步姿态和校准信息失败:"));
    ASSERT_EQ(reported.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(reported.front().level, MsgLevel::Error);
    EXPECT_TRUE(reporter.starting(QStringLiteral("未知异常")).empty());
    EXPECT_TRUE(state.calibrated());
    EXPECT_TRUE(driver->calibration_tables().reference_ucs);
    EXPECT_EQ(state.get().node_reset_data_dict.size(), 15u);
    EXPECT_EQ(call_count("zelvo_update_setting"), 0);
    EXPECT_EQ(guide.steps.back(), -1);
    EXPECT_EQ(enabled, 1);
}

// The receiver pulled out once the T pose is asked for: the calibration ends
// at once, and its toast says the receiver was lost, alone: not what the
// sequence tripped over without it, nor an "unknown error".
TEST_F(BodyCalibrationOnSim, AReceiverUnpluggedDuringTheCalibrationIsNamedAsTheCause) {
    reporter.now = [this] { return sim.zelvo_sim_now(); };
    double unplugged_at = -1;
    std::int64_t writes_at_unplug = 0;
    guide.on_step = [&](int step) {
        if (step == 1) {
            ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
            unplugged_at = sim.zelvo_sim_now();
            writes_at_unplug = call_count("zelvo_write_msg");
        }
    };
    calibrate(0);
    guide.on_step = nullptr;
    ASSERT_GE(unplugged_at, 0);
    EXPECT_TRUE(reporter.starting(QStringLiteral("未知异常")).empty()) << "the cause is known";
    const auto lost = reporter.starting(QStringLiteral("校准时接收器已断开连接，请重新连接接收器后再校准"));
    ASSERT_EQ(lost.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(lost.front().msg, QStringLiteral("校准时接收器已断开连接，请重新连接接收器后再校准")) << "the cause alone";
    EXPECT_EQ(lost.front().level, MsgLevel::Error);
    EXPECT_LT(lost.front().at - unplugged_at, 2.0) << "ended within two seconds of the unplug";
    EXPECT_EQ(call_count("zelvo_write_msg"), writes_at_unplug) << "nothing sent into the missing receiver";
    EXPECT_TRUE(reporter.starting(QStringLiteral("校准完成")).empty());
    EXPECT_FALSE(state.calibrated());
    EXPECT_EQ(enabled, 1) << "the panel is given back";
}

// A tracker that stops sending while the wearer is asked to stand still
// (guide step 0) or once the T pose is asked for (step 1) leaves no samples
// to take: the toast names that tracker as lost, not the empty history the
// sequence tripped over as an "unknown error", and comes before the
// orientation reset would spend its retries on the silent tracker.
class TrackerLostOnSim : public BodyCalibrationOnSim, public ::testing::WithParamInterface<int> {};

TEST_P(TrackerLostOnSim, IsNamedAsTheCause) {
    reporter.now = [this] { return sim.zelvo_sim_now(); };
    double dropped_at = -1;
    guide.on_step = [&](int step) {
        if (step == GetParam()) {
            ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(5, ZELVO_SIM_FAULT_DROP_OUT, 1), ZELVO_SIM_OK);
            dropped_at = sim.zelvo_sim_now();
        }
    };
    calibrate(0);
    guide.on_step = nullptr;
    ASSERT_GE(dropped_at, 0);
    EXPECT_TRUE(reporter.starting(QStringLiteral("未知异常")).empty()) << "the cause is known";
    const auto lost = reporter.starting(QStringLiteral("校准时以下节点已断开连接，请检查节点后再校准"));
    ASSERT_EQ(lost.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(lost.front().msg, QStringLiteral("校准时以下节点已断开连接，请检查节点后再校准:\n['Left Foot']")) << "that tracker alone";
    EXPECT_EQ(lost.front().level, MsgLevel::Error);
    EXPECT_LT(lost.front().at - dropped_at, 10.0) << "ended at the next sample or at the end of the stillness wait";
    EXPECT_TRUE(reporter.starting(QStringLiteral("校准完成")).empty());
    EXPECT_FALSE(state.calibrated());
    EXPECT_EQ(enabled, 1) << "the panel is given back";
}

INSTANTIATE_TEST_SUITE_P(GuideSteps, TrackerLostOnSim, ::testing::Values(0, 1));

// Pulled out while the wearer is asked to stand still: the links' quality
// drops with the receiver, and the toast names the receiver, not the signal.
TEST_F(BodyCalibrationOnSim, AReceiverUnpluggedDuringTheStillnessCheckIsNamedAsTheCause) {
    reporter.now = [this] { return sim.zelvo_sim_now(); };
    double unplugged_at = -1;
    guide.on_step = [&](int step) {
        if (step == 0) {
            ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
            unplugged_at = sim.zelvo_sim_now();
        }
    };
    calibrate(0);
    guide.on_step = nullptr;
    ASSERT_GE(unplugged_at, 0);
    EXPECT_TRUE(reporter.starting(QStringLiteral("未知异常")).empty()) << "the cause is known";
    EXPECT_TRUE(reporter.starting(QStringLiteral("信号质量较差")).empty()) << "the signal was not the cause";
    const auto lost = reporter.starting(QStringLiteral("校准时接收器已断开连接，请重新连接接收器后再校准"));
    ASSERT_EQ(lost.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(lost.front().level, MsgLevel::Error);
    EXPECT_LT(lost.front().at - unplugged_at, 2.0) << "ended within two seconds of the unplug";
    EXPECT_TRUE(reporter.starting(QStringLiteral("校准完成")).empty());
    EXPECT_FALSE(state.calibrated());
    EXPECT_EQ(enabled, 1) << "the panel is given back";
}

// Not one command reaches a tracker (the receiver present, the trackers
// streaming and listed alive): the fusion-mode switch and the orientation
// reset would spend minutes of retries on an outcome known after seconds.
// The calibration ends within 15 s of its start with its failure, naming
// every tracker.
TEST_F(BodyCalibrationOnSim, UnderTotalLossItEndsSoonNamingEveryTracker) {
    reporter.now = [this] { return sim.zelvo_sim_now(); };
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
    const double start = sim.zelvo_sim_now();
    calibrate(0);
    std::vector<QString> names;
    for (int n = 0; n < 15; ++n) names.push_back(place_name(n));
    const auto failed = reporter.starting(QStringLiteral("以下节点发送校准数据失败, 请重新校准:"));
    ASSERT_EQ(failed.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(failed.front().msg, QStringLiteral("以下节点发送校准数据失败, 请重新校准:") + list_text(names) +
                                      QStringLiteral(" code:100"));
    EXPECT_LT(failed.front().at - start, 15.0) << "held the window for a result already known";
    EXPECT_TRUE(reporter.starting(QStringLiteral("未知异常")).empty());
    EXPECT_FALSE(state.calibrated());
    EXPECT_EQ(enabled, 1) << "the panel is given back";
}

// Total loss for 6 s from the calibration's first radio send (its
// orientation reset): the trackers answer again within the reset's budget,
// the answer watch leaves the calibration alone, and it completes.
TEST_F(BodyCalibrationOnSim, ASixSecondDipAtItsFirstExchangeIsCarriedThrough) {
    const auto writes = call_count("zelvo_write_msg");
    dip_radio_when([&](double) { return call_count("zelvo_write_msg") > writes; }, 6.0);
    calibrate(0);
    on_step = nullptr;
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
    ASSERT_GE(dip_began, 0) << "nothing was sent";
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_TRUE(state.calibrated());
    expect_engine_has_tables();
}

// The same dip at its last exchange (found in a run on a clear radio: the
// last write after more than half a second without one) is carried through too.
TEST_F(BodyCalibrationOnSim, ASixSecondDipAtItsLastExchangeIsCarriedThrough) {
    std::vector<double> starts;
    note_exchange_starts(starts);
    calibrate(0);
    ASSERT_FALSE(starts.empty()) << "nothing was sent";
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << "the clear run";
    const double from = std::max(0.0, starts.back() - 0.05);
    const double start = sim.zelvo_sim_now();
    dip_radio_when([&](double now) { return now - start >= from; }, 6.0);
    calibrate(0);
    on_step = nullptr;
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
    ASSERT_GE(dip_began, 0) << "the calibration ended before the dip";
    EXPECT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 2u) << reporter.toasts().back().msg.toStdString();
    EXPECT_TRUE(state.calibrated());
    expect_engine_has_tables();
}

TEST_F(BodyCalibrationOnSim, FidgetingTrackerIsResetWithUnitNormAndTheCalibrationGoesOn) {
    // The left lower arm has wobbled for a while and goes on through the whole stillness wait.
    ASSERT_EQ(wearer.zelvo_sim_wearer_set_fidget(11, 0.0, 1e9, 0.05), ZELVO_SIM_OK);
    calibrate(0);
    EXPECT_TRUE(logged(QStringLiteral("failed node is:[11]")));
    float norms[2] = {0, 0};
    ASSERT_EQ(radio.zelvo_sim_radio_reset_norms(11, norms), 1);
    EXPECT_EQ(norms[0], 1.0f);
    ASSERT_EQ(radio.zelvo_sim_radio_reset_norms(12, norms), 1);
    EXPECT_NE(norms[0], 1.0f) << "a still tracker is reset with its measured norm";
    EXPECT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u);
    EXPECT_TRUE(state.calibrated());
}

TEST_F(BodyCalibrationOnSim, VrModeWithoutHeadsetWarnsAndCalibratesAsPc) {
    ASSERT_TRUE(settings->set(settings->mode, "VR"));
    calibrate(0);
    EXPECT_EQ(reporter.toasts().front().msg, QStringLiteral("开始校准[动作校准][PC]"));
    const auto warned = reporter.starting(QStringLiteral("未检测到头显连接，自动切换模式为 PC"));
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned.front().level, MsgLevel::Warn);
    EXPECT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u);
    EXPECT_TRUE(state.calibrated());
    EXPECT_DOUBLE_EQ(settings->get(settings->final_height).to_double(), 175.7);
    EXPECT_EQ(state.get().hmd_apose_quat, identity_quat);
}

TEST_F(BodyCalibrationOnSim, HeadsetRotationNotANumberGivesTheIdentity) {
    ASSERT_TRUE(settings->set(settings->mode, "VR"));
    dst.vr_connected = true;
    const double nan = std::nan("");
    const double pos[3] = {0.0, 1.66, 0.0}, q[4] = {nan, 0.0, 0.0, 1.0};
    ASSERT_EQ(sim.zelvo_sim_set_hmd_pose(pos, q), ZELVO_SIM_OK);
    calibrate(0);
    ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u);
    EXPECT_EQ(state.get().hmd_apose_quat, identity_quat);
    EXPECT_DOUBLE_EQ(settings->get(settings->final_height).to_double(), 175.09);  // the height still taken
}

TEST_F(BodyCalibrationOnSim, EndedCalibrationLeavesTheEarlierOneInForce) {
    calibrate(0);
    const auto first = driver->calibration_tables();
    const PoseCalibration first_state = state.get();
    const auto updates = call_count("zelvo_update_setting");
    ASSERT_TRUE(first.reference_ucs);
    ASSERT_EQ(sim.zelvo_sim_set_link_quality(4, 50.0), ZELVO_SIM_OK);
    calibrate(1);
    ASSERT_EQ(reporter.starting(QStringLiteral("信号质量较差，退出校准")).size(), 1u);
    EXPECT_EQ(driver->calibration_tables().reference_ucs, first.reference_ucs);
    EXPECT_EQ(driver->calibration_tables().tpose_ucs_i, first.tpose_ucs_i);
    EXPECT_EQ(state.get().origin_t_pose_ucs, first_state.origin_t_pose_ucs);
    EXPECT_EQ(state.get().node_reset_data_dict, first_state.node_reset_data_dict);
    EXPECT_EQ(call_count("zelvo_update_setting"), updates);
}

}  // namespace
}  // namespace tarvix::testing
