// The refresh loop against the simulated engine: its schedule on the tick
// clock, the tracker figures and details, gestures, versions and the SteamVR
// link, the preview link, the receiver watch with unplugging and plugging
// back, the settings adoption of new trackers, skeleton messages, the
// driver installation's trigger and the frequency trim's pace.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cmath>

#include "core/common/console_spy_test_util.h"
#include "core/common/global_thread.h"
#include "core/common/job_stop.h"
#include "core/manager/refresh_test_util.h"

namespace tarvix::testing {
namespace {

// Seconds since the epoch on the machine's own clock, for the test that compares a tracker
// record's real time stamp with the loop's wall clock.
double real_wall_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Counts lines, not occurrences: each line adds 0 or 1, even when it contains the text twice.
int lines_with(const ConsoleSpy& spy, const QString& part) {
    int n = 0;
    for (const QString& line : spy.lines()) n += line.contains(part);
    return n;
}

TEST_F(RefreshLoopTest, ARunFlagAlreadyFalseEndsTheLoopBeforeAnyTick) {
    // Set beforehand so that the clearing shows. The loop clears it before it first looks at the
    // run flag, which is why it ends up false although no tick ran.
    fields.pipe_checked = true;
    const std::atomic<bool> running{false};
    loop->thread_update_ui(running);
    EXPECT_EQ(loop->counter(), 0);
    EXPECT_EQ(loop->exec_tick(), 0);
    EXPECT_EQ(com0com_probes, 0);
    EXPECT_TRUE(host.panel.empty());
    EXPECT_FALSE(fields.pipe_checked.load()) << "the loop clears the pipe warning when it begins";
}

TEST_F(RefreshLoopTest, PassesRunOnEverySeventhTickOfTheFrameClock) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0), ZELVO_SIM_OK);  // no settings check and its wait
    std::atomic<bool> running{true};
    std::vector<std::int64_t> pass_ticks;
    // The flag falls inside the fourth pass, and the loop looks at it again only after that tick.
    // The counter therefore stops at 28, which is 4 passes of 7 ticks, and not at 29.
    host.on_update_ui = [&] {
        pass_ticks.push_back(loop->counter());
        if (pass_ticks.size() == 4) running = false;  // the tick under way finishes
    };
    const double t0 = sim.zelvo_sim_now();
    loop->thread_update_ui(running);
    EXPECT_EQ(pass_ticks, (std::vector<std::int64_t>{7, 14, 21, 28}));
    EXPECT_EQ(loop->counter(), 28);
    EXPECT_EQ(loop->exec_tick(), 4);
    EXPECT_EQ(com0com_probes, 1) << "the start-up check runs once";
    // 28 ticks of the 15-a-second clock (66 ms each) on the injected clock.
    EXPECT_NEAR(sim.zelvo_sim_now() - t0, 28 * 0.066, 0.01);
}

TEST_F(RefreshLoopTest, AFailedPassIsLoggedOnceAndTheNextPassRuns) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b1), ZELVO_SIM_OK);
    const ConsoleSpy spy;
    run_pass();
    run_pass();
    // The simulator hands these bytes out for one history reading, so pass 3 fails on them and
    // pass 4 reads normal data again. The panel count staying at 2 shows that the history is read
    // before the panel is filled.
    const std::uint8_t broken[] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(sim.zelvo_sim_set_next_hist_answer(broken, sizeof broken), ZELVO_SIM_OK);
    const std::size_t labels_before = host.label_states.size();
    run_pass();
    EXPECT_EQ(host.panel.size(), 2U) << "pass 3 ended at the magnetometer history";
    EXPECT_EQ(host.label_states.size(), labels_before) << "and skipped the steps after it";
    EXPECT_EQ(lines_with(spy, QStringLiteral("异常错误")), 1);
    run_pass();
    EXPECT_EQ(loop->counter(), 28);
    EXPECT_EQ(host.panel.size(), 3U) << "pass 4 runs as usual";
    EXPECT_EQ(lines_with(spy, QStringLiteral("异常错误")), 1);
}

TEST_F(RefreshLoopTest, StartUpCheckWarnsOfCom0comAndCleansTheRecordingsOnce) {
    com0com_found = true;
    const QString folder = work_path("data/record_data");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The lambda returns nothing because the fatal assertions inside it need a void function; a
    // failure there leaves the lambda, not the test. Resizing gives a file its length without
    // writing about 98 MB of data.
    const auto make = [&](const QString& name, qint64 size) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    };
    // This file is one byte shorter than b.bin, the one that has to survive. The second pass below
    // then shows that neither the probe nor the toast is repeated.
    make(QStringLiteral("a_record_data_vr.bin"), 98712946);
    make(QStringLiteral("a_temp_get_pos.bin"), 10);
    make(QStringLiteral("b.bin"), 98712947);
    run_pass();
    run_pass();
    EXPECT_EQ(com0com_probes, 1);
    const auto toasts = host.toasts_titled(QStringLiteral("vr_driver"));
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_TRUE(toasts[0].msg.contains(QStringLiteral("com0com")));
    EXPECT_EQ(toasts[0].level, MsgLevel::Error);
    EXPECT_EQ(toasts[0].duration, 30000);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("b.bin")});
}

TEST_F(RefreshLoopTest, AMissingRecordingFolderIsNothingToClean) {
    const ConsoleSpy spy;
    run_pass();
    EXPECT_EQ(host.panel.size(), 1U);
    EXPECT_EQ(lines_with(spy, QStringLiteral("异常错误")), 0);
}

TEST_F(RefreshLoopTest, AnUnlistableRecordingFolderSkipsOnePassAndIsNotTriedAgain) {
    ASSERT_TRUE(QDir().mkpath(work_path("data")));
    // A plain file stands where the folder is expected, so the path exists but cannot be listed.
    // That is a failure, unlike the missing folder in the test above, which counts as nothing to
    // do.
    QFile not_a_folder(work_path("data/record_data"));
    ASSERT_TRUE(not_a_folder.open(QIODevice::WriteOnly));
    not_a_folder.close();
    const ConsoleSpy spy;
    run_pass();
    EXPECT_TRUE(host.panel.empty()) << "the pass of that tick does not run";
    EXPECT_EQ(loop->exec_tick(), 0);
    // Two more passes bring the panel count to 2, so the failed check costs exactly one pass. The
    // line count of 1 after them shows that the check is marked as done even when it fails.
    run_pass();
    run_pass();
    EXPECT_EQ(host.panel.size(), 2U);
    EXPECT_EQ(lines_with(spy, QStringLiteral("异常错误")), 1) << "logged once, never retried";
}

TEST_F(RefreshLoopTest, FifteenLiveTrackersWithQualityBatteryAndMagnetism) {
    // One bit per tracker: 0x7fff has the low 15 bits set, which are trackers 0 to 14. With all of
    // them live, a position in the lists below equals the tracker id.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7fff), ZELVO_SIM_OK);
    ASSERT_EQ(sim.zelvo_sim_set_link_quality(3, 77.0), ZELVO_SIM_OK);
    run_pass();
    const auto& pass = host.panel.back();
    std::vector<int> all(15);
    for (int i = 0; i < 15; ++i) all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(pass.alive_nodes, all);
    ASSERT_EQ(pass.sig_quality.size(), 15U);
    EXPECT_EQ(pass.sig_quality[3], 77.0);
    ASSERT_EQ(pass.battery.size(), 15U);
    ASSERT_EQ(pass.magnet.size(), 15U);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_GT(pass.battery[i], 0.0) << i;
        EXPECT_LE(pass.battery[i], 100.0) << i;
        EXPECT_GT(pass.magnet[i], 0.0) << i;
    }
    EXPECT_FALSE(pass.panel_info) << "no tracker selected";

    // The fault takes tracker 5 away without changing the tracker set, and the last argument
    // switches it on or off. The magnet list has to shrink together with the live list, from 15
    // entries to 14.
    ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(5, ZELVO_SIM_FAULT_DROP_OUT, 1), ZELVO_SIM_OK);
    run_pass();
    EXPECT_EQ(host.panel.back().alive_nodes.size(), 14U);
    EXPECT_EQ(std::count(host.panel.back().alive_nodes.begin(), host.panel.back().alive_nodes.end(), 5), 0);
    EXPECT_EQ(host.panel.back().magnet.size(), 14U);
    ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(5, ZELVO_SIM_FAULT_DROP_OUT, 0), ZELVO_SIM_OK);
    run_pass();
    EXPECT_EQ(host.panel.back().alive_nodes, all) << "the tracker is back";
}

TEST_F(RefreshLoopTest, TheSelectedTrackersDetailIsFreshOrStaleByTheRecordsAge) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b11111), ZELVO_SIM_OK);
    host.selected = 4;
    // The record is stamped when it is read, 1.9 s before the engine's now;
    // a wall clock read before that sees it at most 1.9 s old.
    ASSERT_EQ(sim.zelvo_sim_set_record_age(4, 1.9), ZELVO_SIM_OK);
    const double before = real_wall_now();
    // The wall clock is frozen at a moment before the pass, so a slow run cannot push the age past
    // the limit. An age of 1.9 s counts as fresh and one of 2.0 s or more as stale.
    wall = [before] { return before; };
    run_pass();
    ASSERT_TRUE(host.panel.back().panel_info);
    const hardware_view::PanelInfo fresh = *host.panel.back().panel_info;
    EXPECT_TRUE(fresh.alive);
    EXPECT_EQ(fresh.node_id, 4);
    EXPECT_LT(fresh.sig_recv, 0);
    EXPECT_GT(fresh.sig_recv, -100);
    EXPECT_LT(fresh.sig_usb, 0);
    EXPECT_GT(fresh.sig_usb, -100);
    EXPECT_EQ(fresh.battery, host.panel.back().battery[4]);
    EXPECT_GT(fresh.magnet, 0.0);

    // 2.0 s old by a wall clock read after the stamp: stale.
    ASSERT_EQ(sim.zelvo_sim_set_record_age(4, 2.0), ZELVO_SIM_OK);
    wall = real_wall_now;
    run_pass();
    ASSERT_TRUE(host.panel.back().panel_info);
    // The whole record is compared, so a stale tracker keeps no old signal or battery figure: it
    // looks the same as a tracker that does not exist, apart from its id.
    EXPECT_EQ(*host.panel.back().panel_info, hardware_view::PanelInfo::offline(4));

    host.selected = 9;  // no such tracker
    run_pass();
    EXPECT_EQ(*host.panel.back().panel_info, hardware_view::PanelInfo::offline(9));
}

TEST_F(RefreshLoopTest, ChestDoubleTapsActByCaptureModeAndSteamVrLink) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b1), ZELVO_SIM_OK);
    // In VR mode a tap acts only with the link up, as codes 3 and 2 do; code 1 without the link
    // does nothing. Outside VR mode the link plays no part: code 8 calibrates the pose with the
    // link up, and code 12 resets with it down.
    struct Case {
        int code;
        bool radio_vr, vr_link;
        const char* action;
    } const cases[] = {
        {3, true, true, "vr_calibrate_sensor_space"},
        {2, true, true, "pose_calibrate"},
        {1, true, false, ""},  // VR mode needs the link too
        {4, true, true, ""},
        {12, false, false, "vmc_reset"},
        {8, false, true, "pose_calibrate"},
        {0, false, false, ""},
    };
    for (const Case& c : cases) {
        host.actions.clear();
        host.vr_mode = c.radio_vr;
        dst.vr_connected = c.vr_link;
        // The reset raises a switch in the engine and is not an action of the host. It is compared
        // with its value before the tap because the row of code 12 can leave it at 1 for the rows
        // after it.
        const int reset_before = sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_VMC_RESET));
        ASSERT_EQ(sim.zelvo_sim_double_click(c.code), ZELVO_SIM_OK);
        run_pass(1.0);  // before the SteamVR step could change the link
        const int reset_after = sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_VMC_RESET));
        const std::string expected = c.action;
        if (expected == "vmc_reset") {
            EXPECT_EQ(reset_after, 1) << c.code;
            EXPECT_TRUE(host.actions.empty()) << c.code;
        } else {
            EXPECT_EQ(reset_after, reset_before) << c.code;
            EXPECT_EQ(host.actions, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
                << c.code;
        }
        // No new tap is sent before this pass, so an action here would mean that the code was not
        // used up by the first one.
        host.actions.clear();
        run_pass(1.0);
        EXPECT_TRUE(host.actions.empty()) << "a tap is acted on once: " << c.code;
    }
}

TEST_F(RefreshLoopTest, VersionsSteamVrStatusAndHeadset) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b11), ZELVO_SIM_OK);
    dst.mark_connected(0.0);
    const auto vr_calls = [&] { return sim.zelvo_sim_call_count("zelvo_get_vr_status"); };
    const std::int64_t calls0 = vr_calls();
    // The argument is the elapsed time this pass is to see, not a step added to the last one. That
    // is why 3.5 can be passed again and again below and still be just over the 3 s limit.
    run_pass(1.0);
    run_pass(3.0);  // strictly more than 3 s is needed
    EXPECT_EQ(vr_calls(), calls0);
    EXPECT_TRUE(host.styles.empty());
    EXPECT_EQ(host.texts_of(QStringLiteral("label_15")), std::vector<QString>{QStringLiteral("v_20250")})
        << "written once, when the version is new";
    EXPECT_EQ(host.texts_of(QStringLiteral("label_133")), std::vector<QString>{QStringLiteral("v_10203")})
        << "written once, on the first pass";

    // The simulator's own world has no SteamVR: the engine's pipe is made, the
    // link is down, and a normal run has nothing to warn about.
    run_pass(3.5);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_FALSE(dst.vr_connected.load());
    ASSERT_FALSE(host.styles.empty());
    EXPECT_EQ(host.styles.back().second, QStringLiteral("background:gray;border-radius: 10px;"));

    // Driver status codes 1, 0, 1, 2, 1 with the link up and the pipe there.
    const double pos[3] = {0.123456, -0.0004, 1.5};
    const double yaw = -0.4 * M_PI / 180.0;
    // A rotation by yaw about the third axis, scalar part first: the cosine of half the angle,
    // then its sine in the last place.
    const double q[4] = {std::cos(yaw / 2), 0.0, 0.0, std::sin(yaw / 2)};
    ASSERT_EQ(sim.zelvo_sim_set_hmd_pose(pos, q), ZELVO_SIM_OK);
    for (const int code : {1, 0, 1, 2, 1}) {
        // The arguments are the pipe, the link and the driver's status code, in that order. The
        // five codes give three console lines and two toasts, so neither comes once per pass.
        ASSERT_EQ(sim.zelvo_sim_set_vr_status(1, 1, code), ZELVO_SIM_OK);
        run_pass(3.5);
    }
    const auto driver_toasts = host.toasts_titled(QStringLiteral("vr_driver"));
    ASSERT_EQ(driver_toasts.size(), 2U);
    for (const HostToast& t : driver_toasts) {
        EXPECT_EQ(t.level, MsgLevel::Error);
        EXPECT_EQ(t.help, QStringLiteral("/QA/#steamvr_connect"));
        EXPECT_EQ(t.duration, 3000);
    }
    EXPECT_EQ(out.str(), "path failed!!!:1\npath failed!!!:2\npath failed!!!:1\n");
    EXPECT_TRUE(dst.vr_connected.load());
    EXPECT_EQ(host.styles.back(), (std::pair<QString, QString>{QStringLiteral("connect_status_icon_2"),
                                                                QStringLiteral("background:rgb(0,255,38);border-radius: 10px;")}));
    EXPECT_EQ(host.texts_of(QStringLiteral("label_86")).back(), QStringLiteral("12.3"));
    EXPECT_EQ(host.texts_of(QStringLiteral("label_87")).back(), QStringLiteral("-0.0"));
    EXPECT_EQ(host.texts_of(QStringLiteral("label_85")).back(), QStringLiteral("150.0"));
    EXPECT_EQ(host.texts_of(QStringLiteral("label_93")).back(), QStringLiteral("-0"));

    // The pipe goes: one warning of 6 s for the run; the link alone turns the dot green.
    host.toasts.clear();
    // The writes so far are counted because the label keeps its old text when the pipe goes; a
    // count that does not grow proves that nothing was written.
    const std::size_t headset_writes = host.texts_of(QStringLiteral("label_86")).size();
    ASSERT_EQ(sim.zelvo_sim_set_vr_status(0, 1, 0), ZELVO_SIM_OK);
    run_pass(3.5);
    run_pass(3.5);
    ASSERT_EQ(host.toasts.size(), 1U);
    EXPECT_TRUE(host.toasts[0].msg.contains(QStringLiteral("tarvix")));
    EXPECT_EQ(host.toasts[0].duration, 6000);
    EXPECT_EQ(host.texts_of(QStringLiteral("label_86")).size(), headset_writes) << "no headset without the pipe";
    EXPECT_TRUE(host.styles.back().second.contains(QStringLiteral("rgb(0,255,38)")));

    // The opposite case, pipe up and link down. The dot turns gray, so its colour follows the link
    // and not the pipe.
    ASSERT_EQ(sim.zelvo_sim_set_vr_status(1, 0, 0), ZELVO_SIM_OK);
    run_pass(3.5);
    EXPECT_FALSE(dst.vr_connected.load());
    EXPECT_EQ(host.styles.back().second, QStringLiteral("background:gray;border-radius: 10px;"));
    EXPECT_EQ(host.texts_of(QStringLiteral("label_133")).size(), 1U) << "the same receiver version is not rewritten";
}

TEST_F(RefreshLoopTest, PreviewGetsSettingsAndThemeAfterThreeSecondsAndThemeChangesAtOnce) {
    run_pass(2.0);
    EXPECT_TRUE(host.settings_sent.empty());
    EXPECT_FALSE(loop->theme_handler_connected());
    run_pass(3.5);
    // The pair is the state of the preview port's open flag and the port number, which are false
    // and 7690 until the test changes them to true and 8000 below.
    EXPECT_EQ(host.settings_sent, (std::vector<std::pair<bool, int>>{{false, 7690}}));
    // The flag says whether the theme is a light one: light_pink sends true and dark_bluegreen
    // sends false. The theme set at the start gives the first false.
    EXPECT_EQ(host.themes_sent, std::vector<bool>{false});
    ASSERT_TRUE(settings->user_them.set_value(ConfigValue("light_pink")));
    EXPECT_EQ(host.themes_sent, (std::vector<bool>{false, true})) << "the change reaches the preview at once";
    fields.ws_port_open = true;
    ASSERT_TRUE(settings->ws_port.set_value(ConfigValue(8000)));
    // Each of these passes sends the settings and the theme again, which adds the last two true
    // entries. The theme change after them adds one more and makes 5; a handler added by each of
    // the three passes would have made 7.
    run_pass(4.0);
    run_pass(4.5);
    EXPECT_EQ(host.settings_sent.back(), (std::pair<bool, int>{true, 8000}));
    EXPECT_EQ(host.themes_sent, (std::vector<bool>{false, true, true, true}));
    ASSERT_TRUE(settings->user_them.set_value(ConfigValue("dark_bluegreen")));
    EXPECT_EQ(host.themes_sent.size(), 5U) << "one handler, however many passes";
    EXPECT_FALSE(host.themes_sent.back());
}

TEST_F(RefreshLoopTest, WithoutThe3DPreviewNothingIsQueued) {
    host.render = false;
    run_pass(3.5);
    // This is tick 14, an even multiple of 7 and past 10 s, so the preview watch is due here
    // although there is no preview to talk to.
    run_pass(11.0);
    EXPECT_TRUE(host.settings_sent.empty());
    EXPECT_TRUE(host.themes_sent.empty());
    EXPECT_FALSE(loop->theme_handler_connected());
    EXPECT_EQ(host.watches, 1) << "the panel is still asked; its own check does nothing";
}

TEST_F(RefreshLoopTest, SnapshotRequestServedOnceAndPreviewWatchEverySecondPassAfterTenSeconds) {
    // Without trackers the settings check has nothing to adopt. An adoption also asks for a device
    // snapshot and would spoil the count of 1 below.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0), ZELVO_SIM_OK);
    fields.trigger_update_device_info = true;
    run_pass(20.0);  // tick 7: an odd multiple of 7 never watches
    EXPECT_EQ(host.device_infos, 1);
    EXPECT_FALSE(fields.trigger_update_device_info.load());
    EXPECT_EQ(host.watches, 0);
    run_pass(10.0);  // tick 14, exactly 10 s
    EXPECT_EQ(host.watches, 0);
    // Late enough, but tick 21 is an odd multiple of 7; the watch that gets counted comes from
    // tick 28.
    run_pass(10.5);  // tick 21
    run_pass(10.5);  // tick 28
    EXPECT_EQ(host.watches, 1);
    EXPECT_EQ(host.device_infos, 1);
}

TEST_F(RefreshLoopTest, ReceiverWatchConnectsOnceReportsTheUnplugAndReconnects) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7fff), ZELVO_SIM_OK);
    const auto opens = [&] { return sim.zelvo_sim_call_count("zelvo_worker_open"); };
    // Counted from here on, so calls the engine has seen before this point do not matter.
    const std::int64_t opens0 = opens();

    run_pass();
    EXPECT_EQ(host.connect_attempts, 1);
    EXPECT_EQ(opens() - opens0, 1);
    EXPECT_TRUE(dst.connected.load());
    EXPECT_EQ(dst.connect_status.load(), ConnectStatus::connected);
    run_pass();
    EXPECT_EQ(host.connect_attempts, 1) << "present and connected: nothing to do";

    ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
    // The second pass without the receiver is there to show that the message is not repeated and
    // that no attempt starts.
    run_pass();
    run_pass();
    const auto lost = host.toasts_titled(QStringLiteral("usb"));
    ASSERT_EQ(lost.size(), 1U) << "once per loss";
    EXPECT_EQ(lost[0].msg, QStringLiteral("接收器已断开连接"));
    EXPECT_EQ(lost[0].level, MsgLevel::Info);
    EXPECT_TRUE(lost[0].shown);
    EXPECT_FALSE(dst.connected.load());
    EXPECT_EQ(dst.connect_status.load(), ConnectStatus::disconnect);
    EXPECT_EQ(host.label_states.back(), ConnectStatus::disconnect) << "the labels follow";
    EXPECT_EQ(host.connect_attempts, 1) << "no attempt while the port is gone";
    EXPECT_TRUE(host.panel.back().alive_nodes.empty());

    ASSERT_EQ(sim.zelvo_sim_replug_receiver(), ZELVO_SIM_OK);
    run_pass();
    EXPECT_EQ(host.connect_attempts, 2);
    EXPECT_TRUE(dst.connected.load());
    const std::int64_t frames = sim.zelvo_sim_frame_count();
    // The live list is checked on the pass after the reconnect, when the receiver is open from the
    // beginning of the pass.
    run_pass();
    EXPECT_EQ(host.panel.back().alive_nodes.size(), 15U) << "every tracker streams again";
    EXPECT_GT(sim.zelvo_sim_frame_count(), frames);
    EXPECT_EQ(host.toasts_titled(QStringLiteral("usb")).size(), 1U);
}

TEST_F(RefreshLoopTest, AnEngineStepThatFailsOnEveryPassDoesNotHideTheUnplug) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b11), ZELVO_SIM_OK);
    run_pass();
    ASSERT_TRUE(dst.connected.load());
    // The channel set cannot be read from now on: every connected pass fails there.
    host.channel_buttons = fail(ErrorKind::engine, "no channel set");
    const ConsoleSpy spy;
    ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
    // One pass has to do both: log the failed step and report the unplug. If the watch ran only
    // after the other steps had succeeded, a lasting failure would leave the window showing a
    // connected receiver.
    run_pass();
    EXPECT_EQ(lines_with(spy, QStringLiteral("异常错误")), 1) << "the pass still failed";
    const auto lost = host.toasts_titled(QStringLiteral("usb"));
    ASSERT_EQ(lost.size(), 1U);
    EXPECT_EQ(lost[0].msg, QStringLiteral("接收器已断开连接"));
    EXPECT_FALSE(dst.connected.load());
    EXPECT_EQ(host.label_states.back(), ConnectStatus::disconnect);
}

// The connect job's open stores "connected" before it raises the flag; a
// watch that reads between the two must not offer the receiver again.
TEST_F(RefreshLoopTest, AnOpenHalfWayThroughIsNotTurnedBackIntoAvailable) {
    // The two writes of a connect job are set by hand in the state between them, the status
    // already connected and the flag still down, so the race is met without a second thread.
    dst.connected = false;
    dst.connect_status = ConnectStatus::connected;
    run_pass();
    EXPECT_EQ(dst.connect_status.load(), ConnectStatus::connected);
    EXPECT_EQ(host.connect_attempts, 0);
    EXPECT_TRUE(host.label_states.empty()) << "the connect job shows its own outcome";

    // Any other not-connected state with the receiver present is offered.
    dst.connect_status = ConnectStatus::connect_error;
    run_pass();
    EXPECT_EQ(host.connect_attempts, 1);
    EXPECT_TRUE(dst.connected.load());
}

TEST_F(RefreshLoopTest, AConnectingStatusPausesTheWatch) {
    dst.connect_status = ConnectStatus::connecting;
    // With another status this unplug would set disconnect and write the labels. While connecting,
    // the outcome belongs to the connect job, so the watch must touch neither.
    ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
    run_pass();
    EXPECT_TRUE(host.label_states.empty());
    EXPECT_EQ(dst.connect_status.load(), ConnectStatus::connecting);
}

TEST_F(RefreshLoopTest, NewTrackersSettingsAreAdoptedAndDisagreementSubmitsTheJob) {
    dst.mark_connected(0.0);
    // Three bits for trackers 0, 1 and 2. None of them is in checked_alive_nodes yet, so all three
    // count as new and the settings check runs.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b111), ZELVO_SIM_OK);
    run_pass();
    EXPECT_EQ(host.controls_enabled.back(), true);
    EXPECT_EQ(host.sync_jobs, 0) << "the trackers agree and their values are in range";
    // The counter also tells the loop that the user is editing, as the value 1 does further down.
    // The check itself holds it at -5 while the controls are written and at 3 when it submits the
    // job, and it has to be back at 0 afterwards.
    EXPECT_EQ(host.counter_at_sync, std::vector<int>{-5}) << "the controls are written with the counter held at -5";
    EXPECT_EQ(fields.power_anti_mag_change_counter.load(), 0);
    EXPECT_EQ(fields.checked_alive_nodes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(fields.anti_magnet_strength.load(), 33);
    EXPECT_EQ(fields.rf_power_strength.load(), 3);
    EXPECT_TRUE(fields.anti_magnetic_mode.load());
    EXPECT_EQ(host.device_infos, 1);

    // A tracker that drops out and returns is no new tracker.
    ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(2, ZELVO_SIM_FAULT_DROP_OUT, 1), ZELVO_SIM_OK);
    // Tracker 2 stays in checked_alive_nodes while it is away, so its return starts no second
    // check and the controls are written just once.
    run_pass();
    ASSERT_EQ(sim.zelvo_sim_set_tracker_fault(2, ZELVO_SIM_FAULT_DROP_OUT, 0), ZELVO_SIM_OK);
    run_pass();
    EXPECT_EQ(host.counter_at_sync.size(), 1U);

    // Tracker 5 comes up with another power level while the user edits: no check yet.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b100111), ZELVO_SIM_OK);
    // Power 7 goes to tracker 5 alone while the others keep 3. This is the disagreement that leads
    // to the sync job once the check is allowed to run.
    const auto sent = driver->send_update_rf_power(job, 7, std::vector<int>{5});
    ASSERT_TRUE(sent && sent->status == 0);
    fields.power_anti_mag_change_counter = 1;
    const std::size_t enabled_before = host.controls_enabled.size();
    run_pass();
    EXPECT_EQ(host.controls_enabled.size(), enabled_before) << "the controls are left alone";
    EXPECT_EQ(host.counter_at_sync.size(), 1U);

    // The postponed check is not lost: tracker 5 is still missing from checked_alive_nodes, so the
    // first pass with the counter back at 0 finds it as new.
    fields.power_anti_mag_change_counter = 0;
    const double t0 = sim.zelvo_sim_now();
    run_pass();
    EXPECT_GE(sim.zelvo_sim_now() - t0, 1.0) << "the trackers are given a second to report";
    EXPECT_EQ(host.sync_jobs, 1);
    EXPECT_EQ(host.counter_at_job, 3);
    EXPECT_EQ(fields.checked_alive_nodes, (std::vector<int>{0, 1, 2, 5}));
    EXPECT_EQ(fields.power_anti_mag_change_counter.load(), 0);
    EXPECT_EQ(fields.rf_power_strength.load(), 3) << "the first tracker's value is adopted";
}

TEST_F(RefreshLoopTest, AdoptedValuesTheWindowDidNotTakeInTimeAreShownByALaterPass) {
    dst.mark_connected(0.0);
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b111), ZELVO_SIM_OK);
    // No value means that the window gave no answer in time, while the 0 set below means that it
    // answered and nothing changed. Only an answer may mark the trackers as checked, or the
    // adopted values would never reach the controls.
    host.controls_changed = std::nullopt;  // the GUI thread was busy past the time-out
    run_pass();
    EXPECT_EQ(host.counter_at_sync.size(), 1U);
    EXPECT_TRUE(fields.checked_alive_nodes.empty()) << "the trackers still count as new";
    EXPECT_EQ(fields.power_anti_mag_change_counter.load(), 0);
    EXPECT_EQ(host.device_infos, 0);

    host.controls_changed = 0;
    run_pass();
    EXPECT_EQ(host.counter_at_sync.size(), 2U) << "tried again";
    EXPECT_EQ(fields.checked_alive_nodes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(host.device_infos, 1);
    run_pass();
    EXPECT_EQ(host.counter_at_sync.size(), 2U) << "and not again once shown";
}

// The settings check's two waits against a close and a lost receiver: the
// close ends the wait under way and the pass there (nothing later in the pass
// runs, nothing is logged, the trackers stay new); a lost receiver leaves the
// wait its second and the pass goes on.
TEST_F(RefreshLoopTest, ACloseEndsTheSettingsChecksWaitsAndThePassThereALostReceiverDoesNot) {
    struct Row {
        const char* name;
        bool during_sync;  // else during the wait for the new trackers
        StopCause cause;
    };
    const Row rows[] = {
        {"a close during the wait for new trackers", false, StopCause::closing},
        {"a close during the wait for the GUI thread", true, StopCause::closing},
        {"a lost receiver during the wait for new trackers", false, StopCause::receiver_lost},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new loop but shares the fields and the host with the rows before it.
        // Hence the two clears, and the counts taken first so that the checks look at differences.
        make_loop();
        fields.checked_alive_nodes.clear();
        // With no version remembered, the versions step has to write label_15 again. That makes
        // the label a sign of whether the pass got beyond the settings check.
        fields.last_bin_version.clear();
        const std::size_t panels = host.panel.size(), syncs = host.counter_at_sync.size();
        const std::size_t versions = host.texts_of(QStringLiteral("label_15")).size();
        const int device_infos = host.device_infos;
        dst.mark_connected(0.0);
        ASSERT_EQ(sim.zelvo_sim_set_trackers(0b111), ZELVO_SIM_OK);
        const auto stop_now = [&] {
            if (row.cause == StopCause::closing) {
                begin_closing();
            } else {
                request_stop_of_running_jobs(row.cause);
            }
        };
        double slept = 0;
        int slices = 0;
        // The one-second wait sleeps in slices of 1/32 s. A stop during the third slice therefore
        // ends it at 3/32 = 0.09375 s, and a full wait adds up to exactly 1.0, since these
        // fractions have no rounding error in binary.
        on_sleep = [&](double s) {
            slept += s;
            if (!row.during_sync && ++slices == 3) stop_now();
        };
        // The other moment for the stop: the host calls this while the controls are being written,
        // when the second for the new trackers is already over.
        host.on_sync = row.during_sync ? std::function<void()>(stop_now) : nullptr;
        const ConsoleSpy spy;
        run_pass(1.0);  // before the SteamVR steps are due
        // Put back before the next row, whose pass would otherwise still find the program closing.
        app_status.app_running.store(true);
        on_sleep = nullptr;
        host.on_sync = nullptr;

        ASSERT_EQ(host.panel.size(), panels + 1) << "the steps before the check ran";
        const std::size_t versions_now = host.texts_of(QStringLiteral("label_15")).size();
        if (row.cause == StopCause::closing) {
            if (row.during_sync) {
                EXPECT_DOUBLE_EQ(slept, 1.0) << "the close came after the wait for new trackers";
            } else {
                EXPECT_DOUBLE_EQ(slept, 3.0 / 32) << "the wait ended within a slice of the close";
            }
            EXPECT_EQ(host.counter_at_sync.size(), syncs + (row.during_sync ? 1 : 0));
            EXPECT_TRUE(fields.checked_alive_nodes.empty()) << "the trackers stay new";
            EXPECT_EQ(host.device_infos, device_infos);
            EXPECT_EQ(versions_now, versions) << "the versions step did not run";
            EXPECT_EQ(lines_with(spy, QStringLiteral("异常错误")), 0) << "a close is no failure";
            EXPECT_EQ(lines_with(spy, QStringLiteral("did not take")), 0);
        } else {
            EXPECT_DOUBLE_EQ(slept, 1.0) << "the trackers still get their second";
            EXPECT_EQ(host.counter_at_sync.size(), syncs + 1);
            EXPECT_EQ(fields.checked_alive_nodes, (std::vector<int>{0, 1, 2}));
            EXPECT_EQ(host.device_infos, device_infos + 1);
            EXPECT_EQ(versions_now, versions + 1) << "the pass went on";
        }
        // Checked for all three rows: a check that is cut short must not leave the counter at its
        // holding value, or later checks would be put off as if the user were editing.
        EXPECT_EQ(fields.power_anti_mag_change_counter.load(), 0);
    }
}

TEST_F(RefreshLoopTest, StrictnessOutsideTheControlsRangeIsBoundedAndWrittenBack) {
    dst.mark_connected(0.0);
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b11), ZELVO_SIM_OK);
    // Sent without a tracker list, so both trackers report 27, which is one below what the control
    // can show. The adopted value becomes 28, and the job is needed to bring the trackers into
    // line with it.
    const auto sent = driver->send_update_mag_reject(job, 27);
    ASSERT_TRUE(sent && sent->status == 0);
    run_pass();
    EXPECT_EQ(fields.anti_magnet_strength.load(), 28);
    EXPECT_EQ(host.sync_jobs, 1) << "even though the trackers agree";
}

TEST_F(RefreshLoopTest, SkeletonMessagesAreImportedThroughTheController) {
    const char* message = R"({"tag":"skeleton_update","root":[0,1,0]})";
    ASSERT_EQ(sim.zelvo_sim_inject_ws_message(message), ZELVO_SIM_OK);
    run_pass();
    ASSERT_EQ(host.imported.size(), 1U);
    // Both keys arrive, so the message is handed on whole and the tag that selected it is not
    // taken out.
    EXPECT_NE(host.imported[0].find("root"), nullptr);
    EXPECT_NE(host.imported[0].find("tag"), nullptr);
    auto toasts = host.toasts_titled(QStringLiteral("skeleton"));
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].level, MsgLevel::Info);
    EXPECT_TRUE(toasts[0].shown);

    // The setting decides only whether the toast pops up. The message is still imported and the
    // entry is still recorded, now with shown set to false.
    ASSERT_TRUE(settings->switch_show_skeleton_pop.set_value(ConfigValue(false)));
    ASSERT_EQ(sim.zelvo_sim_inject_ws_message(message), ZELVO_SIM_OK);
    run_pass();
    toasts = host.toasts_titled(QStringLiteral("skeleton"));
    ASSERT_EQ(toasts.size(), 2U);
    EXPECT_FALSE(toasts[1].shown) << "logged, without a toast";

    const ConsoleSpy spy;
    // The refusal goes no further than the import step: no third toast and no failed pass. The
    // count of 3 at the end includes this refused message, which was tried once.
    host.import_result = fail(ErrorKind::malformed, "field:headnot in data");
    ASSERT_EQ(sim.zelvo_sim_inject_ws_message(message), ZELVO_SIM_OK);
    run_pass();
    EXPECT_EQ(host.toasts_titled(QStringLiteral("skeleton")).size(), 2U);
    EXPECT_EQ(lines_with(spy, QStringLiteral("异常错误")), 0) << "the pass ends normally";
    run_pass();
    EXPECT_EQ(host.imported.size(), 3U) << "a refused message is not retried";
}

TEST_F(RefreshLoopTest, DriverInstallationAfterMoreThanFourSecondsOrOnRequest) {
    std::vector<bool> forced;
    // This takes the place of the real check and records each call's force flag, so the vector
    // lists the runs in order. The result carries no driver and the code kNoSteam, which gives the
    // console line counted below.
    host.install_seams.check = [&](bool force) -> Result<DriverCheck> {
        forced.push_back(force);
        return DriverCheck{std::nullopt, kNoSteam};
    };
    const ConsoleSpy spy;
    run_pass(4.0);
    EXPECT_TRUE(forced.empty()) << "exactly 4 s is not enough";
    run_pass(4.5);
    EXPECT_EQ(forced, std::vector<bool>{false});
    EXPECT_TRUE(fields.done_check_install_vr_driver.load());
    EXPECT_EQ(lines_with(spy, QStringLiteral("steam ")), 1) << "the line of the check's code";
    run_pass(9.0);
    EXPECT_EQ(forced.size(), 1U) << "once per run on its own";
    // The automatic run has already marked itself as done, so this flag alone is what starts a
    // second run, and it arrives as force = true.
    fields.force_reinstall = true;
    run_pass(9.5);
    EXPECT_EQ(forced, (std::vector<bool>{false, true}));
    EXPECT_FALSE(fields.force_reinstall.load()) << "the run clears the request";
}

TEST_F(RefreshLoopTest, AnEarlyRequestReplacesTheAutomaticInstallation) {
    std::vector<bool> forced;
    host.install_seams.check = [&](bool force) -> Result<DriverCheck> {
        forced.push_back(force);
        return DriverCheck{std::nullopt, kNoSteam};
    };
    fields.force_reinstall = true;
    // A request does not wait for the 4 s. The run it starts also counts as the automatic one, so
    // the pass at 5.0 s, which would be late enough, starts nothing.
    run_pass(1.0);
    run_pass(5.0);
    EXPECT_EQ(forced, std::vector<bool>{true});
}

TEST_F(RefreshLoopTest, FrequencyTrimRunsEverySixthPassOnlyWithTheMarkerAtStart) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0b1), ZELVO_SIM_OK);
    const auto readings = [&] { return sim.zelvo_sim_call_count("zelvo_get_nodes_freq_offset"); };
    const std::int64_t r0 = readings();
    ASSERT_TRUE(QDir().mkpath(work_path("data")));
    QFile marker(work_path("data/_cal_freq_offset_.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Twelve passes would give two readings if the trim were on. The marker is looked for when the
    // loop is made, so a file created later has no effect on this loop.
    for (int i = 0; i < 12; ++i) run_pass();
    EXPECT_EQ(readings(), r0) << "the marker came after the start";

    // The new loop finds the marker and counts its passes from the beginning: five passes read
    // nothing, the sixth reads once and the twelfth a second time.
    make_loop();
    for (int i = 0; i < 5; ++i) run_pass();
    EXPECT_EQ(readings(), r0);
    run_pass();
    EXPECT_EQ(readings(), r0 + 1) << "pass 6";
    for (int i = 0; i < 6; ++i) run_pass();
    EXPECT_EQ(readings(), r0 + 2) << "pass 12";
    // Each of the two readings has left one entry in the history of tracker 0, the single tracker
    // switched on here.
    EXPECT_EQ(loop->freq_trim().history(0).size(), 2U);
}

}  // namespace
}  // namespace tarvix::testing
