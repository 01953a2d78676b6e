// The settings push to the engine and the 3D preview, the calibration gate,
// the hot-key pass and the frame feed, on the simulated engine.
#include <gtest/gtest.h>

#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <thread>

#include "core/manager/pose_frame_feed.h"
#include "core/manager/pose_gate.h"
#include "core/manager/pose_shortcuts.h"
#include "core/manager/pose_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::testing {
namespace {

// The fixture starts without a calibration, so a test that needs one calls calibrated() first.
// What a push did is then read from the preview messages, the recorded engine calls and the
// toasts.
class PushOnSim : public PoseSimTest {
protected:
    // Sets both places a calibration lives in, the shared state and the driver's tables of 15
    // quaternions. The marker travels as the height offset, so a test can recognise this
    // calibration again among the engine call's arguments.
    void calibrated(double marker = 0.0) {
        PoseCalibration c;
        c.origin_t_pose_ucs.emplace();
        c.origin_t_pose_ucs->fill(identity_quat);
        c.height_offset = marker;
        state.set(c);
        driver->set_calibration_tables(std::vector<Quat>(15, identity_quat), std::vector<Quat>(15, identity_quat));
    }
    // Reads one joint's position from a preview message: one leading byte, then three
    // little-endian floats per joint. Joint 22 therefore starts at byte 1 + 12 * 22 = 265, and the
    // caller must pass a message long enough for it.
    std::array<float, 3> joint(const QByteArray& message, int j) {
        std::array<float, 3> out;
        for (int k = 0; k < 3; ++k) out[std::size_t(k)] = qFromLittleEndian<float>(message.constData() + 1 + 12 * j + 4 * k);
        return out;
    }
};

TEST_F(PushOnSim, NotConnectedQueuesTheSkeletonOnly) {
    dst.connected = false;
    calibrated();
    ASSERT_TRUE(push->update_worker_setting(false));
    ASSERT_EQ(preview.size(), 1u);
    // One leading byte and 24 joints of 12 bytes: 1 + 288 = 289.
    EXPECT_EQ(preview.front().size(), 289);
    EXPECT_EQ(preview.front().front(), char(3));
    // Without a receiver the push still returns true. Leaving the engine out is the normal course
    // here, so no toast may appear either.
    EXPECT_EQ(call_count("zelvo_update_setting"), 0);
    EXPECT_TRUE(reporter.toasts().empty());
}

TEST_F(PushOnSim, VrModeNeedsTheRadioButtonAndTheLink) {
    calibrated();
    ASSERT_TRUE(push->update_worker_setting(false));
    // The message in PC mode is the baseline for both later pushes.
    const QByteArray pc = preview.back();
    radio_vr = true;  // checked, but no SteamVR
    ASSERT_TRUE(push->update_worker_setting(false));
    EXPECT_EQ(preview.back(), pc);
    // Argument 2 of the engine call carries the mode: 0 while either condition is missing, 1 once
    // the radio button and the SteamVR link are both there.
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_update_setting")[2]), 0);
    dst.vr_connected = true;
    ASSERT_TRUE(push->update_worker_setting(false));
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_update_setting")[2]), 1);
    // The model is turned half a turn about y for VR, and the message turns it back.
    const auto pc_hand = joint(pc, 22), vr_hand = joint(preview.back(), 22);
    // Compared with a tolerance, because turning the model and turning it back leaves rounding
    // errors in the floats. The case above, where the mode did not change, can ask for identical
    // bytes.
    EXPECT_NEAR(vr_hand[0], pc_hand[0], 1e-5);
    EXPECT_NEAR(vr_hand[1], pc_hand[1], 1e-5);
    EXPECT_NEAR(vr_hand[2], pc_hand[2], 1e-5);
}

TEST_F(PushOnSim, CalibratedPushCarriesTheTablesAndQuaternions) {
    calibrated(0.05);
    ASSERT_TRUE(push->update_worker_setting(true));
    // The whole argument list is kept, so the comparison with the second push covers every
    // argument and not just the ones checked below.
    const auto first = last_call("zelvo_update_setting");
    ASSERT_TRUE(push->update_worker_setting(false));
    EXPECT_EQ(last_call("zelvo_update_setting"), first) << "calibrate has no effect";
    // Two quaternions packed as eight doubles, w first; both are the identity here.
    EXPECT_EQ(float64_values(std::get<std::vector<std::uint8_t>>(first[0])),
              (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0}));  // root, then headset
    // The marker given to calibrated() arrives as argument 5, which shows that the push reads the
    // published state.
    EXPECT_DOUBLE_EQ(std::get<double>(first[5]), 0.05);
    // 1791 is 0x6FF: bits 0 to 10 are set except bit 8.
    EXPECT_EQ(std::get<std::int64_t>(first[3]), 1791);  // vr_output_nodes as a mask
    EXPECT_TRUE(reporter.toasts().empty());
}

TEST_F(PushOnSim, RefusedUpdateIsReported) {
    calibrated();
    // One table is a quaternion short, 14 instead of 15, which makes the engine call fail. The
    // push returns true all the same, so the toast is the only sign of the refusal.
    driver->set_calibration_tables(std::vector<Quat>(14, identity_quat), std::vector<Quat>(15, identity_quat));
    ASSERT_TRUE(push->update_worker_setting(false));
    ASSERT_EQ(reporter.toasts().size(), 1u);
    EXPECT_EQ(reporter.toasts().front().title, QStringLiteral("sync"));
    EXPECT_EQ(reporter.toasts().front().msg, QStringLiteral("同步姿态和校准信息失败"));
    EXPECT_EQ(reporter.toasts().front().level, MsgLevel::Error);
}

TEST_F(PushOnSim, ChangeKinds) {
    calibrated();
    push->update_config_call_back(QStringLiteral("param"));
    ASSERT_EQ(last_call("zelvo_update_mocap_params").size(), 1u);
    // A "param" change takes a path of its own: one packed block of 98 bytes goes to the engine,
    // and neither the skeleton preview nor the full settings update is triggered.
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(last_call("zelvo_update_mocap_params")[0]).size(), 98u);
    EXPECT_TRUE(preview.empty());
    push->update_config_call_back(QStringLiteral("pc_vr"));
    push->update_config_call_back(QStringLiteral("other"));
    // Neither "pc_vr" nor an unknown kind pushes anything. Only "skeleton" below runs the full
    // push, with one preview message and one engine update.
    EXPECT_TRUE(preview.empty());
    EXPECT_EQ(call_count("zelvo_update_setting"), 0);
    push->update_config_call_back(QStringLiteral("skeleton"));
    EXPECT_EQ(preview.size(), 1u);
    EXPECT_EQ(call_count("zelvo_update_setting"), 1);
}

TEST_F(PushOnSim, FailedPushOnTheSettingsThreadIsReportedThere) {
    // A skeleton the body model cannot use, switched on: the rebuild fails.
    ASSERT_TRUE(settings->set(settings->import_skeleton_data, std::string("not a skeleton")));
    // The imported text counts only while this switch is on, so both settings are needed to make
    // the rebuild fail.
    ASSERT_TRUE(settings->set(settings->switch_use_skeleton_data, true));
    push->update_config_call_back(QStringLiteral("skeleton"));
    ASSERT_EQ(reporter.toasts().size(), 1u);
    // Only the start of the message is compared, up to the colon, as the reason that follows it is
    // not fixed by this test.
    EXPECT_TRUE(reporter.toasts().front().msg.startsWith(QStringLiteral("同步姿态和校准信息失败:")));
}

TEST_F(PushOnSim, ConcurrentPushesNeverInterleave) {
    // The preview hook runs inside every push: two pushes inside at once would show.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false}, torn{false};
    // The replacement uses the fixture's own objects and differs in its preview hook. It must be
    // in place before the threads start, since they all call through this pointer.
    push = std::make_unique<SettingsPush>(SettingsPush::Links{
        *driver, *worker, *settings, dst, *pose_driver, state, reporter, [this] { return radio_vr.load(); },
        [&](QByteArray) {
            // fetch_add returns the count before the increment, so anything but 0 means another
            // push is still inside the hook.
            if (inside.fetch_add(1) != 0) overlapped = true;
            // The tables and the state in force belong to one publication.
            const auto tables = driver->calibration_tables();
            // Each publication below fills both tables with the same quaternion, so differing
            // first entries mean a mix of two publications. The guard skips pushes that run while
            // no reference has been set.
            if (tables.reference_ucs && (*tables.reference_ucs)[0] != tables.tpose_ucs_i[0]) torn = true;
            std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::microseconds(200)));  // a reader inside the publication a while
            inside.fetch_sub(1);
        },
        nullptr});
    std::vector<std::thread> callers;
    callers.emplace_back([&] {  // the settings thread
        for (int i = 0; i < 20; ++i) push->update_config_call_back(QStringLiteral("skeleton"));
    });
    callers.emplace_back([&] {  // the GUI thread
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(push->update_worker_setting(false));
    });
    callers.emplace_back([&] {  // a calibration on the pool
        for (int i = 0; i < 20; ++i) {
            // A different turn about z for each round, from the identity at i = 0, so that tables
            // of two rounds can be told apart.
            const Quat q{std::cos(i * 0.1), 0.0, 0.0, std::sin(i * 0.1)};
            // Tables and state are set inside the callback, not before the call. Set outside,
            // another thread's push could run between the two and send half of a calibration.
            EXPECT_TRUE(push->publish_and_push([&] {
                driver->set_calibration_tables(std::vector<Quat>(15, q), std::vector<Quat>(15, q));
                PoseCalibration c;
                c.origin_t_pose_ucs.emplace();
                state.set(c);
            }));
        }
    });
    for (auto& t : callers) t.join();
    EXPECT_FALSE(overlapped.load());
    EXPECT_FALSE(torn.load());
    // The last engine update carries the last publication.
    const Quat last{std::cos(19 * 0.1), 0.0, 0.0, std::sin(19 * 0.1)};
    // Whichever thread pushes last, the tables in force by then are those of round 19, so w must
    // be cos(1.9), about -0.323. Argument 12 holds quaternions as doubles, w first.
    EXPECT_EQ(float64_values(std::get<std::vector<std::uint8_t>>(last_call("zelvo_update_setting")[12])).at(0), last[0]);
}

// ---- the gate ----

TEST_F(PushOnSim, GateRefusesUntilTheLinkHasSettled) {
    dst.connected = false;
    EXPECT_FALSE(check_connection(*ctx)->ok);
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("未连接到接收器"));
    EXPECT_FALSE(logged(QStringLiteral("firm version:")));
    // Connected one second ago on the engine's clock. The refusal names 3.0 s remaining, so the
    // link has to be up for 4 s in all.
    dst.mark_connected(0.0, sim.zelvo_sim_now() - 1.0);
    EXPECT_FALSE(check_connection(*ctx)->ok);
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("请等待连接稳定后重试，剩余时间: 3.0S"));
    // The wall clock is not consulted: a stamp far in the past of the wall clock changes nothing.
    dst.connect_suc_ts = -1e9;
    EXPECT_FALSE(check_connection(*ctx)->ok);
    // 1.0 + 3.1 = 4.1 s since the connection, just past the 4 s wait.
    step(3.1);
    const auto passed = check_connection(*ctx);
    ASSERT_TRUE(passed);
    EXPECT_TRUE(passed->ok);
    EXPECT_TRUE(logged(QStringLiteral("firm version:")));
}

TEST_F(PushOnSim, GateRefusesOldFirmwareOfAnAliveTracker) {
    ASSERT_EQ(sim.zelvo_sim_set_tracker_version(3, 3), ZELVO_SIM_OK);
    // Tracker 5 sits exactly at the minimum, v4, and passes. The refusal comes from tracker 3
    // alone, as the last check shows once that one is off.
    ASSERT_EQ(sim.zelvo_sim_set_tracker_version(5, 4), ZELVO_SIM_OK);
    const auto refused = check_firmware_version_satisfied(*ctx);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(refused->show_log_window);
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("部分节点固件版本较低，请更新固件，要求最低版本是: v4"));
    EXPECT_EQ(reporter.toasts().back().help, QStringLiteral("/QA/#firmware_version"));
    EXPECT_TRUE(logged(QStringLiteral("Left Lower Leg: 版本 v3")));
    // A tracker that is not alive counts for nothing.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7FFF & ~(1u << 3)), ZELVO_SIM_OK);
    EXPECT_TRUE(check_firmware_version_satisfied(*ctx)->ok);
}

TEST_F(PushOnSim, VrCalibrationNeedsSteamVrAndABodyCalibration) {
    // Ten seconds is past the settling time, so the connection check cannot be what refuses here.
    dst.mark_connected(0.0, sim.zelvo_sim_now() - 10.0);
    EXPECT_FALSE(vr_calibration_may_start(*ctx, state)->ok);
    // SteamVR and the body calibration are both missing at this point; the SteamVR message shows
    // which is tested first.
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("未检测到`Steamvr`启动"));
    dst.vr_connected = true;
    EXPECT_FALSE(vr_calibration_may_start(*ctx, state)->ok);
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("未进行动作校准"));
    calibrated();
    EXPECT_TRUE(vr_calibration_may_start(*ctx, state)->ok);
}

// ---- the frame feed ----

TEST_F(PushOnSim, FramesReachTheLinkByteForByteAndTheSelectionReachesTheEngine) {
    std::vector<QByteArray> frames;
    FrameFeed feed(*worker, [&](QByteArray f) { frames.push_back(std::move(f)); });
    feed.register_with_worker();
    step(0.5);
    // Unregistered before going on, since the callback leads to the local feed and vector, which
    // the worker outlives. It also makes sure that the last frame below is the one passed in by
    // hand.
    worker->regist_rotation_update(nullptr);
    // Half a second at 60 frames a second is 30 frames; one fewer is accepted for the start.
    ASSERT_GE(frames.size(), 29u);
    EXPECT_EQ(frames.front().size(), 412);
    EXPECT_TRUE(frames.front().startsWith("TVF1"));
    const std::uint8_t empty = 0;
    feed.rotation_update(std::span(&empty, 0));
    // A frame of no bytes is passed on as an empty array and not dropped.
    EXPECT_TRUE(frames.back().isEmpty());
    feed.change_rotation_update_id(0);
    EXPECT_EQ(std::get<std::int64_t>(last_call("zelvo_open_euler_update")[0]), 0);
    // A node id of 0 or more opens that node's updates, while -1 sets the closing switch.
    feed.change_rotation_update_id(-1);
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_CLOSE_EULER_NODE)), 1);
}

TEST_F(PushOnSim, PooledFrameBuffersAreReusedOnlyOnceTheLinkLetsThemGo) {
    std::deque<QByteArray> queue;  // a link keeping the newest three frames
    FrameFeed feed(*worker, [&](QByteArray f) {
        queue.push_back(std::move(f));
        if (queue.size() > 3) queue.pop_front();
    });
    // A QByteArray copy shares its buffer, so this keeps frame 7 in use after the link has dropped
    // it. If the feed wrote a later frame into that buffer, the sevens checked below would be
    // gone.
    QByteArray held;
    for (std::uint8_t k = 0; k < 40; ++k) {
        const std::array<std::uint8_t, 5> frame{k, k, k, k, k};
        feed.rotation_update(frame);
        if (k == 7) held = queue.back();  // still held elsewhere while the rest flows on
    }
    EXPECT_EQ(held, QByteArray(5, char(7)));
    ASSERT_EQ(queue.size(), 3u);
    // Forty frames numbered from 0 leave 37, 38 and 39 in a queue of three.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(queue[i], QByteArray(5, char(37 + i)));
}

// ---- the hot-key pass ----

ConfigValue combos(std::initializer_list<std::pair<const char*, std::vector<const char*>>> entries) {
    // Builds the setting in its stored shape, a map from the action's name to its list of keys.
    ConfigMap m;
    for (const auto& [name, keys] : entries) {
        ConfigValue::List list(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) list[i] = ConfigValue(std::string(keys[i]));
        m.set(ConfigValue(std::string(name)), ConfigValue(std::move(list)));
    }
    return ConfigValue(std::move(m));
}

TEST(ShortcutPass, RegistersChangesAndRemovesByName) {
    EXPECT_TRUE(shortcut_changes(ConfigValue(ConfigMap{}), {}).empty());
    const auto first = shortcut_changes(combos({{"pose_cal", {"control", "A"}}, {"wip_switch", {"alt", "W"}}}), {});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].name, QStringLiteral("pose_cal"));
    EXPECT_EQ(*first[0].register_, (QStringList{"control", "A"}));
    EXPECT_FALSE(first[0].remove);
    EXPECT_EQ(first[1].name, QStringLiteral("wip_switch"));

    const std::map<QString, QStringList> bound = {{"pose_cal", {"control", "A"}}, {"wip_switch", {"alt", "W"}}};
    // The same keys in another order and case: untouched. Another combination: replaced. Gone: removed.
    const auto later = shortcut_changes(combos({{"pose_cal", {"a", "Control", "A"}}, {"head_angle_cal", {"control", "shift", "H"}}}),
                                        bound);
    // "a", "Control", "A" comes down to the bound pair control and A: case, order and the repeated
    // key do not count, so pose_cal yields no change.
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].name, QStringLiteral("head_angle_cal"));
    EXPECT_FALSE(later[0].remove);
    EXPECT_EQ(later[1].name, QStringLiteral("wip_switch"));
    // A removal carries the keys that were bound, which the new settings no longer contain.
    EXPECT_EQ(*later[1].remove, (QStringList{"alt", "W"}));
    EXPECT_FALSE(later[1].register_);
    const auto changed = shortcut_changes(combos({{"pose_cal", {"control", "shift", "A"}}}), {{"pose_cal", {"control", "A"}}});
    // A replaced combination is a single change holding both the old keys to remove and the new
    // ones to register.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(*changed[0].remove, (QStringList{"control", "A"}));
    EXPECT_EQ(*changed[0].register_, (QStringList{"control", "shift", "A"}));
}

}  // namespace
}  // namespace tarvix::testing
