// The VR heading calibration: its rotation maths, and the procedure end to
// end on the simulated engine against the wearer's and the headset's truth.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <numbers>
#include <sstream>

#include "core/manager/pose_test_util.h"
#include "core/manager/vr_heading_calibration.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::testing {
namespace {

constexpr double pi = std::numbers::pi;

Quat z_deg(double d) { return {std::cos(d * deg / 2), 0.0, 0.0, std::sin(d * deg / 2)}; }

HeadingTables identity_tables() {
    return {std::vector<Quat>(15, identity_quat), std::vector<Quat>(15, identity_quat)};
}

void expect_quat_near(const Quat& a, const Quat& b, double tol = 1e-12) {
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(a[k], b[k], tol) << "component " << k;
}

TEST(SensorToBodyFrame, ReordersAndNegates) {
    expect_quat_near(convert_sensor_space_to_smpl_space(identity_quat), identity_quat);
    expect_quat_near(convert_sensor_space_to_smpl_space(Quat{0.5, 0.5, 0.5, 0.5}), {0.5, -0.5, 0.5, -0.5});
    // A heading about the world's vertical is a turn about the body's y axis.
    const Quat b = convert_sensor_space_to_smpl_space(z_deg(30));
    expect_quat_near(b, {std::cos(15 * deg), 0.0, std::sin(15 * deg), 0.0});
    // B keeps products and norms, and is undone by its inverse.
    const Quat a{0.3, -0.2, 0.9, 0.1}, c{-0.4, 0.5, 0.1, 0.7};
    expect_quat_near(convert_sensor_space_to_smpl_space(quat_product(a, c)),
                     quat_product(convert_sensor_space_to_smpl_space(a), convert_sensor_space_to_smpl_space(c)));
    expect_quat_near(convert_smpl_space_to_sensor_space(convert_sensor_space_to_smpl_space(a)), a);
}

TEST(NewGlobalRotation, ReferenceInFrontOfTheSensor) {
    HeadingTables t = identity_tables();
    expect_quat_near(get_new_global_r_by_sensor_r(t, 7, identity_quat), identity_quat);
    t.reference_ucs[7] = z_deg(90);
    expect_quat_near(get_new_global_r_by_sensor_r(t, 7, identity_quat), {std::cos(45 * deg), 0.0, std::sin(45 * deg), 0.0});
}

TEST(HeadingSearch, FindsTheHeadingThatAlignsTheTrackerWithTheReference) {
    HeadingTables t = identity_tables();
    // A tracker turned 40 degrees about the vertical: the search turns it back.
    const Quat found = *heading_search(t, 1, identity_quat, z_deg(40), identity_quat, identity_quat);
    EXPECT_LT(std::abs(wrap(heading_of(found) + 40 * deg)), 0.2 * deg);
    // Its heading best at 0: a whole number of turns, the identity rotation.
    const Quat none = *heading_search(t, 1, identity_quat, identity_quat, identity_quat, identity_quat);
    EXPECT_NEAR(std::abs(none[0]), 1.0, 1e-12);
}

TEST(HeadingSearch, TrackerSteeperThanTheGateIsSkipped) {
    const HeadingTables t = identity_tables();
    // x axis 0.7 up from the reference's horizontal plane: searched; beyond: skipped.
    const auto tilted = [](double y) {
        const double a = std::asin(y);
        return Quat{std::cos(a / 2), 0.0, 0.0, std::sin(a / 2)};  // about body z: x gains a y component
    };
    EXPECT_TRUE(heading_search(t, 3, tilted(0.7), identity_quat, identity_quat, identity_quat));
    EXPECT_FALSE(heading_search(t, 3, tilted(0.71), identity_quat, identity_quat, identity_quat));
}

TEST(ArmReferences, NoAdmissibleHeadingKeepsTheCurrentReferences) {
    HeadingTables t = identity_tables();
    t.reference_ucs[9] = z_deg(11);
    t.reference_ucs[10] = z_deg(-7);
    std::ostringstream out;
    // Everything at the identity: the arm axes are horizontal, never below.
    const auto [left, right] = get_arm_r(t, identity_quat, identity_quat, identity_quat, out);
    EXPECT_EQ(left, t.reference_ucs[9]);
    EXPECT_EQ(right, t.reference_ucs[10]);
    EXPECT_EQ(out.str(), "");
}

// ---- on the simulated engine ----

struct HeadingCase {
    const char* name;
    bool arms;          // vr_head_calibrate_with_arm
    bool arm_trackers;  // trackers 9..14 worn
    bool shoulders;     // the hands stand in for the shoulders
    double roll;        // the headset's side tilt, radians
    bool refused;       // the headset gate refuses the heading steps
};

// A body calibration in VR mode, then the wearer in the heading
// calibration's stance with the headset the case wears.
class VrHeadingFixture : public PoseSimTest {
protected:
    static constexpr double kHmdHeading = 0.9;

    void prepare(const HeadingCase& c) {
        if (!c.arm_trackers) {
            ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1FF), ZELVO_SIM_OK);
        }
        if (c.shoulders) {
            ASSERT_TRUE(settings->set(settings->node_replace_config, ConfigMap{{13, 15}, {14, 16}}));
        }
        ASSERT_TRUE(settings->set(settings->mode, "VR"));
        ASSERT_TRUE(settings->set(settings->cal_vr_fast_align, true));
        ASSERT_TRUE(settings->set(settings->vr_head_calibrate_with_arm, c.arms));
        dst.vr_connected = true;
        ASSERT_EQ(wearer.zelvo_sim_wearer_set_headset(ZELVO_SIM_HEADSET_FOLLOW, 1.66, kHmdHeading, 0.0), ZELVO_SIM_OK);
        calibrate(0);
        ASSERT_EQ(reporter.starting(QStringLiteral("校准完成")).size(), 1u) << reporter.toasts().back().msg.toStdString();
        before = driver->calibration_tables();
        // The wearer stands in the stance the procedure asks for, the headset as the case wears it.
        take(ZELVO_SIM_POSE_VR);
        ASSERT_EQ(wearer.zelvo_sim_wearer_set_headset(ZELVO_SIM_HEADSET_FOLLOW, 1.66, kHmdHeading, c.roll), ZELVO_SIM_OK);
        step(2.0);
        vr = std::make_unique<VrHeadingCalibration>(*ctx, *push, state, [this] { ++vr_released; });
    }

    // The payload of the engine call: reference table, T-pose table, headset tilt.
    std::vector<double> payload() {
        const auto args = last_call("zelvo_update_head_angle_calibration");
        if (args.size() != 1) return {};
        return float64_values(std::get<std::vector<std::uint8_t>>(args[0]));
    }

    ReadUtil::CalibrationTables before;
    std::unique_ptr<VrHeadingCalibration> vr;
    int vr_released = 0;
};

class VrHeadingOnSim : public VrHeadingFixture, public ::testing::WithParamInterface<HeadingCase> {
protected:
    void SetUp() override {
        PoseSimTest::SetUp();
        if (HasFatalFailure()) return;
        prepare(GetParam());
    }
};

class VrResetOnSim : public VrHeadingFixture {
protected:
    void SetUp() override {
        PoseSimTest::SetUp();
        if (HasFatalFailure()) return;
        prepare({"ArmTrackers", false, true, false, 0.0, false});
    }
};

TEST_P(VrHeadingOnSim, TurnsTheTrackersOntoTheHeadsetsHeading) {
    const HeadingCase c = GetParam();
    vr->vr_calibrate_sensor_space_();
    EXPECT_EQ(vr_released, 1);
    EXPECT_FALSE(reporter.has_level(MsgLevel::Error) && !c.refused) << reporter.toasts().back().msg.toStdString();
    const auto after = driver->calibration_tables();
    ASSERT_TRUE(after.reference_ucs);

    // One engine call carries the published tables and the headset's tilt correction.
    const std::vector<double> sent = payload();
    ASSERT_EQ(sent.size(), 124u);
    std::vector<double> ref, tpose;
    for (const Quat& q : *after.reference_ucs) ref.insert(ref.end(), q.begin(), q.end());
    for (const Quat& q : after.tpose_ucs_i) tpose.insert(tpose.end(), q.begin(), q.end());
    EXPECT_EQ(std::vector<double>(sent.begin(), sent.begin() + 60), ref);
    EXPECT_EQ(std::vector<double>(sent.begin() + 60, sent.begin() + 120), tpose);
    const Quat headset_local{sent[120], sent[121], sent[122], sent[123]};

    if (c.refused) {
        ASSERT_EQ(reporter.starting(QStringLiteral("VR Headset 侧向倾斜角度太大")).size(), 1u);
        EXPECT_EQ(after.reference_ucs, before.reference_ucs) << "no heading changes after the refusal";
        EXPECT_TRUE(logged(QStringLiteral("VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显")));
        return;
    }
    // Waist, legs, feet and chest now share the headset's heading.
    for (int p = 0; p <= 7; ++p) {
        const double expected = wrap(kHmdHeading - truth_heading(p));
        EXPECT_LT(std::abs(wrap(heading_of((*after.reference_ucs)[std::size_t(p)]) - expected)), 1 * deg) << "place " << p;
    }
    // A headset tilted a little is straightened: its correction turns about the forward axis.
    if (c.roll != 0.0) {
        EXPECT_NEAR(2 * std::atan2(headset_local[1], headset_local[0]), c.roll, 1 * deg);
        EXPECT_TRUE(logged(QStringLiteral("头显侧歪角度")) || c.roll * 180 / pi <= 3);
    } else {
        EXPECT_LT(quat_angle(headset_local, identity_quat), 0.5 * deg);
    }
    for (int p = 11; p <= 14; ++p)
        EXPECT_EQ((*after.reference_ucs)[std::size_t(p)], (*before.reference_ucs)[std::size_t(p)]) << "place " << p;
    if (c.arms && c.arm_trackers) {
        const double left = wrap(kHmdHeading - truth_heading(9)), right = wrap(kHmdHeading - truth_heading(10));
        const double left_error = wrap(heading_of((*after.reference_ucs)[9]) - left);
        const double right_error = wrap(heading_of((*after.reference_ucs)[10]) - right);
        std::printf("arm heading errors: left %.2f deg, right %.2f deg\n", left_error / deg, right_error / deg);
        // Whole degrees, so half a degree of grid, and the chest's own error.
        // The right arm's third score term has no target (the left arm's has
        // 0.64 rad); over many worlds both arms land within 1.5 degrees, on
        // opposite sides, the right no further off than the left.
        EXPECT_LT(std::abs(left_error), 2 * deg);
        EXPECT_LT(std::abs(right_error), 2 * deg);
    } else {
        for (int p = 9; p <= 10; ++p)
            EXPECT_EQ((*after.reference_ucs)[std::size_t(p)], (*before.reference_ucs)[std::size_t(p)]) << "place " << p;
    }
}

TEST_F(VrResetOnSim, OnlyTrackersWhoseFieldReadsAsAtTheirCalibration) {
    // Norms of the last reset that the radio cannot mistake for the body calibration's.
    PoseCalibration c = state.get();
    for (auto& [node, norms] : c.node_reset_data_dict) norms = {0.5f, 0.25f};
    state.set(c);
    // Steel near the right lower leg: its field reads 20 uT stronger.
    ASSERT_EQ(sim.zelvo_sim_set_field_disturbance(4, 0.0, 0.0, -20.0), ZELVO_SIM_OK);
    step(1.0);
    vr->vr_calibrate_sensor_space_();
    for (int node = 0; node < 15; ++node) {
        float norms[2] = {0, 0};
        ASSERT_EQ(radio.zelvo_sim_radio_reset_norms(node, norms), 1);
        EXPECT_EQ(norms[0] == 0.5f && norms[1] == 0.25f, node != 4) << "tracker " << node;
    }
}

// The receiver pulled out in the posture wait: the heading calibration ends
// at once, names the lost receiver, and publishes nothing.
TEST_F(VrResetOnSim, APulledReceiverEndsItNamedAsTheCauseAndPublishesNothing) {
    reporter.now = [this] { return sim.zelvo_sim_now(); };
    const double pull_at = sim.zelvo_sim_now() + 1.0;
    double pulled_at = -1;
    on_step = [&](double now) {
        if (pulled_at < 0 && now >= pull_at) {
            EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
            pulled_at = now;
        }
    };
    const auto calls = call_count("zelvo_update_head_angle_calibration");
    vr->vr_calibrate_sensor_space_();
    on_step = nullptr;
    ASSERT_GE(pulled_at, 0) << "the calibration ended before the pull";
    const auto lost = reporter.starting(QStringLiteral("校准时接收器已断开连接，请重新连接接收器后再校准"));
    ASSERT_EQ(lost.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(lost.front().level, MsgLevel::Error);
    EXPECT_LT(lost.front().at - pulled_at, 2.0) << "ended within two seconds of the pull";
    EXPECT_EQ(vr_released, 1);
    EXPECT_EQ(call_count("zelvo_update_head_angle_calibration"), calls);
    EXPECT_EQ(driver->calibration_tables().reference_ucs, before.reference_ucs);
}

// A tracker that stops sending once the calibration has listed its trackers
// fails the sample of it: the toast names that
// tracker as lost, not the empty history, and nothing is published.
TEST_F(VrResetOnSim, ATrackerLostDuringItIsNamedAndNothingIsPublished) {
    const double drop_at = sim.zelvo_sim_now() + 0.3;
    bool dropped = false;
    on_step = [&](double now) {
        if (!dropped && now >= drop_at) {
            EXPECT_EQ(sim.zelvo_sim_set_tracker_fault(5, ZELVO_SIM_FAULT_DROP_OUT, 1), ZELVO_SIM_OK);
            dropped = true;
        }
    };
    const auto calls = call_count("zelvo_update_head_angle_calibration");
    vr->vr_calibrate_sensor_space_();
    on_step = nullptr;
    ASSERT_TRUE(dropped) << "the calibration ended before the drop";
    EXPECT_TRUE(reporter.starting(QStringLiteral("校准异常！")).empty()) << "the cause is known";
    const auto lost = reporter.starting(QStringLiteral("校准时以下节点已断开连接，请检查节点后再校准"));
    ASSERT_EQ(lost.size(), 1u) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(lost.front().msg, QStringLiteral("校准时以下节点已断开连接，请检查节点后再校准:\n['Left Foot']"));
    EXPECT_EQ(lost.front().level, MsgLevel::Error);
    EXPECT_EQ(vr_released, 1);
    EXPECT_EQ(call_count("zelvo_update_head_angle_calibration"), calls);
    EXPECT_EQ(driver->calibration_tables().reference_ucs, before.reference_ucs);
}

// Not one command reaches a tracker: the orientation reset is given up by
// the answer watch once that is certain rather than after its whole retry
// budget, and the calibration ends there, within 15 s of its first radio
// send, as a failure told in its own words, publishing nothing.
TEST_F(VrResetOnSim, UnderTotalLossTheResetIsGivenUpAndItFailsWithinFifteenSecondsPublishingNothing) {
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
    const auto writes = call_count("zelvo_write_msg");
    const auto calls = call_count("zelvo_update_head_angle_calibration");
    double first_send = -1;
    on_step = [&](double now) {
        if (first_send < 0 && call_count("zelvo_write_msg") > writes) first_send = now;
    };
    vr->vr_calibrate_sensor_space_();
    on_step = nullptr;
    ASSERT_GE(first_send, 0) << "the resets were sent";
    EXPECT_LT(sim.zelvo_sim_now() - first_send, 15.0) << "held the window for a result already known";
    const auto failed = reporter.starting(QStringLiteral("校准异常！"));
    ASSERT_EQ(failed.size(), 1u) << (reporter.toasts().empty() ? std::string() : reporter.toasts().back().msg.toStdString());
    EXPECT_EQ(failed.front().msg, QStringLiteral("校准异常！\n跟踪器没有应答，操作已放弃"));
    EXPECT_EQ(failed.front().level, MsgLevel::Error);
    EXPECT_EQ(vr_released, 1);
    EXPECT_EQ(call_count("zelvo_update_head_angle_calibration"), calls) << "nothing handed to the engine";
    EXPECT_EQ(driver->calibration_tables().reference_ucs, before.reference_ucs);
    EXPECT_EQ(driver->calibration_tables().tpose_ucs_i, before.tpose_ucs_i);
}

// Total loss for 6 s from its first radio send (the orientation reset):
// the trackers answer again within the reset's budget, the answer watch
// leaves it alone, and the heading calibration publishes its tables.
TEST_F(VrResetOnSim, ASixSecondDipAtItsResetIsCarriedThrough) {
    const auto writes = call_count("zelvo_write_msg");
    const auto calls = call_count("zelvo_update_head_angle_calibration");
    dip_radio_when([&](double) { return call_count("zelvo_write_msg") > writes; }, 6.0);
    vr->vr_calibrate_sensor_space_();
    on_step = nullptr;
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
    ASSERT_GE(dip_began, 0) << "the resets were not sent";
    EXPECT_FALSE(reporter.has_level(MsgLevel::Error)) << reporter.toasts().back().msg.toStdString();
    EXPECT_EQ(call_count("zelvo_update_head_angle_calibration"), calls + 1) << "its tables handed to the engine";
    EXPECT_EQ(vr_released, 1);
}

// A stop while the voice player is still being made ready: the heading
// calibration ends as that stop does (the lost receiver named, a close
// silent), never with the audio toast, and publishes nothing.
class VrResetStoppedWhileThePromptsAreMadeReady : public VrResetOnSim, public ::testing::WithParamInterface<bool> {};

TEST_P(VrResetStoppedWhileThePromptsAreMadeReady, EndsAsThatStopNotAsAnAudioFailure) {
    const bool pulled = GetParam();
    voice.init_result = VoicePlayer::Init::player_error;
    voice.on_init = [&] {
        if (!pulled) {
            close_window();
            return;
        }
        EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
        request_stop_of_running_jobs(StopCause::receiver_lost);
    };
    const auto calls = call_count("zelvo_update_head_angle_calibration");
    vr->vr_calibrate_sensor_space_();
    voice.on_init = nullptr;
    EXPECT_TRUE(reporter.starting(QStringLiteral("音频设备初始化失败")).empty()) << "no audio toast";
    EXPECT_EQ(reporter.starting(QStringLiteral("校准时接收器已断开连接，请重新连接接收器后再校准")).size(), pulled ? 1u : 0u);
    EXPECT_EQ(call_count("zelvo_update_head_angle_calibration"), calls);
    EXPECT_EQ(driver->calibration_tables().reference_ucs, before.reference_ucs);
    EXPECT_EQ(vr_released, 1);
    if (!pulled) {
        EXPECT_TRUE(logged(QStringLiteral("heading calibration ended by the close")));
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, VrResetStoppedWhileThePromptsAreMadeReady, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ReceiverPulled" : "WindowClosed"; });

TEST_F(VrResetOnSim, AClosedWindowEndsItInThePromptWaitAndPublishesNothing) {
    // The body calibration's last prompt still plays and never reports its
    // end (the GUI thread has left its event loop); the window closes.
    voice.busy_polls = 1 << 30;
    int polls = 0;
    voice.on_poll = [&] {
        if (++polls == 5) close_window();
    };
    const auto calls = call_count("zelvo_update_head_angle_calibration");
    auto job = std::async(std::launch::async, [&] { vr->vr_calibrate_sensor_space_(); });
    const auto limit = wait_limit(std::chrono::seconds(30));
    if (job.wait_for(limit) != std::future_status::ready) {
        report_wait_limit("the heading calibration's end after the close", limit, std::to_string(polls) + " prompt polls");
        std::_Exit(1);
    }
    EXPECT_EQ(polls, 5) << "no prompt wait after the close";
    EXPECT_EQ(vr_released, 1);
    EXPECT_EQ(call_count("zelvo_update_head_angle_calibration"), calls);
    EXPECT_EQ(driver->calibration_tables().reference_ucs, before.reference_ucs);
    EXPECT_EQ(driver->calibration_tables().tpose_ucs_i, before.tpose_ucs_i);
    EXPECT_FALSE(reporter.has_level(MsgLevel::Error));
    EXPECT_TRUE(logged(QStringLiteral("heading calibration ended by the close")));
}

INSTANTIATE_TEST_SUITE_P(
    Wearings, VrHeadingOnSim,
    ::testing::Values(HeadingCase{"WithoutArmTrackers", false, false, false, 0.0, false},
                      HeadingCase{"ArmTrackersWithoutTheArmStep", false, true, false, 0.0, false},
                      HeadingCase{"WithTheArmStep", true, true, false, 0.0, false},
                      HeadingCase{"HandsAsShoulders", true, true, true, 0.0, false},
                      HeadingCase{"HeadsetSlightlyTilted", false, true, false, 0.2, false},
                      HeadingCase{"HeadsetTiltedBeyondTheGate", false, true, false, 0.6, true}),
    [](const ::testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix::testing
