/*
 * Checks the job that brings the trackers' settings in line with the window's controls, using fake
 * trackers and a fake clock. A job waits for quiet, makes up to five attempts to write and read
 * back, then restarts trackers after a mode change or falls back to the first tracker's settings.
 * The fakes apply writes to their own states, add sleeps to a number instead of waiting, and log
 * the calls in order. Tests compare that log, the clock and the shared atomics once the job has
 * returned.
 */
#include "core/manager/setting_sync.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvix {
namespace {

// The defaults agree with a tracker at power 18, strictness 39 and legacy off, because mode is the
// opposite of the legacy flag. refs() hands out references, so this object must outlive the
// SettingSync built on it.
struct Fields {
    std::atomic<int> counter{0};
    std::atomic<int> strength{39};
    std::atomic<bool> mode{true};
    std::atomic<int> power{18};
    std::atomic<bool> stop_check_mag{false};
    SyncFields refs() { return {counter, strength, mode, power, stop_check_mag}; }
};

// Trackers that take what is written, except the stubborn ones.
struct FakeTrackers {
    // An empty state stands for a tracker that reports none; writes skip it. The map is ordered by
    // node, which settles which tracker comes first.
    std::map<int, std::optional<TrackerSyncState>> states;
    std::set<int> stubborn;
    std::vector<QString> log;  // writes, restarts, notices, hub calls, in order
    double clock = 0;
    int alive_reads = 0;
    std::function<void()> on_first_sleep;
    JobStop stop;  // the job's, which the close stops
    double close_at = -1;       // the program closes once this much was slept
    double closed_at = -1;      // the clock when it did

    // The callbacks hold this object's address, so it must stay in place for as long as the
    // returned io is used.
    SettingSyncIo io() {
        SettingSyncIo io;
        io.get_alive_nodes = [this]() -> Result<std::vector<int>> {
            ++alive_reads;
            std::vector<int> out;
            for (const auto& [n, s] : states) out.push_back(n);
            return out;
        };
        io.get_settings = [this](int node) -> Result<std::optional<TrackerSyncState>> { return states.at(node); };
        // Logs once per call, not per tracker, and reports success even if stubborn trackers kept
        // their values. A job can therefore notice the failure only by reading the states again.
        const auto write = [this](const char* what, int v, auto apply) -> Result<NodesResult> {
            log.push_back(QStringLiteral("%1 %2").arg(what).arg(v));
            for (auto& [n, s] : states)
                if (s && !stubborn.count(n)) apply(*s, v);
            return NodesResult{};
        };
        io.send_update_mag_reject = [=](JobStop&, int v) { return write("strength", v, [](TrackerSyncState& s, int x) { s.mag_strict_value = x; }); };
        io.send_update_rf_power = [=](JobStop&, int v) { return write("power", v, [](TrackerSyncState& s, int x) { s.power_level = x; }); };
        io.send_update_use_legacy_ahrs = [=](JobStop&, int v) {
            return write("legacy", v, [](TrackerSyncState& s, int x) { s.use_legacy_ahrs = x != 0; });
        };
        io.send_restart = [this](JobStop&, const std::vector<int>& nodes) -> Result<void> {
            QStringList ids;
            for (const int n : nodes) ids << QString::number(n);
            log.push_back(QStringLiteral("restart [%1] at %2").arg(ids.join(",")).arg(clock));
            return {};
        };
        io.sleep = [this](double s) {
            clock += s;
            // Requests the stop once, at the first sleep that reaches close_at. The small
            // tolerance covers sums of 0.1 that end just short of the round value.
            if (close_at >= 0 && closed_at < 0 && clock >= close_at - 1e-9) {
                stop.request(StopCause::closing);
                closed_at = clock;
            }
            // The hook is emptied before it is called, so a sleep inside it cannot start it again.
            if (on_first_sleep) std::exchange(on_first_sleep, nullptr)();
        };
        io.notice = [this](const QString& title, const QString& text, MsgLevel) { log.push_back(title + ": " + text); };
        io.update_enable = [this](const QString& n, bool en) { log.push_back(QStringLiteral("enable %1 %2").arg(n).arg(en)); };
        io.update_value = [this](const QString& n, int v) { log.push_back(QStringLiteral("value %1 %2").arg(n).arg(v)); };
        io.update_checked = [this](const QString& n, bool c) { log.push_back(QStringLiteral("checked %1 %2").arg(n).arg(c)); };
        io.print_line = [](const QString&) {};
        io.print_trace = [](const QString&) {};
        return io;
    }
    bool logged(const QString& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    std::vector<QString> starting(const QString& prefix) const {
        std::vector<QString> out;
        for (const QString& l : log)
            if (l.startsWith(prefix)) out.push_back(l);
        return out;
    }
};

// Only the step from 0 to 1 submits a job; later changes just raise the count. A negative count
// absorbs the program's own writes to the controls, so -5 becomes -4 without a job. With nobody
// alive the count returns to 0, or the next change would look like a further one and never start a
// job.
TEST(SettingSync, TheCounterStartsOneJobAndNeverSticks) {
    struct Case {
        const char* name;
        int before;
        bool any_alive;
        bool submit;
        int after;
    };
    const Case cases[] = {
        {"a change after a quiet period", 0, true, true, 1},
        {"a further change while one is pending", 1, true, false, 2},
        {"nobody alive: done with", 0, false, false, 0},
        {"the program writing the controls", -5, true, false, -4},
    };
    for (const Case& c : cases) {
        Fields f;
        f.counter = c.before;
        SettingSync sync(f.refs());
        EXPECT_EQ(sync.control_changed(c.any_alive), c.submit) << c.name;
        EXPECT_EQ(f.counter.load(), c.after) << c.name;
    }
    // After a change that had nobody to go to, the next one starts a job.
    Fields f;
    SettingSync sync(f.refs());
    EXPECT_FALSE(sync.control_changed(false));
    EXPECT_TRUE(sync.control_changed(true));
}

// Even without a write the attempt takes its 0.8 s, and the job still ends by clearing the counter
// and enabling the controls.
TEST(SettingSync, TrackersThatAgreeGetNothingWritten) {
    Fields f;
    FakeTrackers t;
    t.states = {{0, TrackerSyncState{18, 39, false}}, {1, TrackerSyncState{18, 39, false}}};
    SettingSync sync(f.refs());
    f.counter = 1;
    sync.run_job(t.io(), t.stop);
    EXPECT_TRUE(t.starting("strength").empty() && t.starting("power").empty() && t.starting("legacy").empty());
    EXPECT_TRUE(t.starting("sync_sensor").empty()) << "no notice";
    EXPECT_DOUBLE_EQ(t.clock, 1.5 + 0.8) << "the quiet wait, one attempt";
    EXPECT_EQ(f.counter.load(), 0);
    EXPECT_EQ(t.log.back(), "enable CompactSpinBox_2 1");
}

TEST(SettingSync, AModeChangeRestartsExactlyTheTrackersThatNeededIt) {
    Fields f;
    FakeTrackers t;
    // Trackers 1 and 3 use legacy fusion while the controls ask for the other mode. Strength and
    // power agree throughout, so the mode is the only difference. The write goes out once for all,
    // but the restart names these two alone.
    for (int n = 0; n < 5; ++n) t.states[n] = TrackerSyncState{18, 35, n == 1 || n == 3};
    f.strength = 35;
    bool stopped_during_restart = false;
    SettingSync sync(f.refs());
    SettingSyncIo io = t.io();
    const auto restart = io.send_restart;
    // The flag is down again when the job returns, so it has to be read while the restart is being
    // sent.
    io.send_restart = [&](JobStop& job, const std::vector<int>& nodes) {
        stopped_during_restart = f.stop_check_mag.load();
        return restart(job, nodes);
    };
    sync.run_job(io, t.stop);
    EXPECT_EQ(t.starting("legacy"), std::vector<QString>{"legacy 0"});
    EXPECT_EQ(t.starting("restart"), std::vector<QString>{"restart [1,3] at 5.3"}) << "3 s after the attempt";
    EXPECT_TRUE(stopped_during_restart);
    EXPECT_FALSE(f.stop_check_mag.load());
    EXPECT_TRUE(t.logged("anti mag change: 抗磁算法已修改，建议重新进行动作校准"));
    // The 6.0 is 3 s before the restart, sent at 1.5 + 0.8 + 3 = 5.3, and 3 s after it.
    EXPECT_DOUBLE_EQ(t.clock, 1.5 + 0.8 + 6.0);
}

// Node 4 is first in the map, so its settings are the ones adopted: strictness 45 is held to 39,
// the legacy flag turns mode off, and the power of 0 leaves the field at 18.
TEST(SettingSync, FiveFailedAttemptsFallBackToTheFirstTrackerBounded) {
    Fields f;
    FakeTrackers t;
    t.states = {{4, TrackerSyncState{0, 45, true}}, {6, TrackerSyncState{18, 45, true}}};
    t.stubborn = {4, 6};
    f.strength = 30;
    SettingSync sync(f.refs());
    sync.run_job(t.io(), t.stop);
    EXPECT_EQ(t.starting("strength").size(), 5U);
    EXPECT_EQ(f.strength.load(), 39) << "45 is out of the controls' range";
    EXPECT_EQ(f.power.load(), 18) << "a power of 0 (the field absent) is not adopted";
    EXPECT_FALSE(f.mode.load());
    // The spin box shows the strictness less 27, so 39 appears as 12.
    const std::vector<QString> pushed{"value CompactSpinBox 12", "value CompactSpinBox_2 18", "checked SwitchButton_4 0"};
    // The count makes the three expected lines the only pushes; the loop below checks each one's
    // content.
    EXPECT_EQ(t.starting("value").size() + t.starting("checked").size(), 3U);
    for (const QString& p : pushed) EXPECT_TRUE(t.logged(p)) << p.toStdString();
    EXPECT_TRUE(t.logged("sync_sensor: 同步传感器配置失败，请重试:\n[4, 6]")) << "naming the trackers that kept their settings";
    EXPECT_EQ(f.counter.load(), 0);
    EXPECT_EQ(t.log.back(), "enable CompactSpinBox_2 1");
}

// Tracker 0 differs from the controls in strictness, 30 against 39, so a write would have been
// due. The missing state of tracker 2 ends the job first, and the counter of 7 still goes back to
// 0.
TEST(SettingSync, ATrackerWithoutAStateEndsTheAttemptsWithTheErrorNotice) {
    Fields f;
    FakeTrackers t;
    t.states = {{0, TrackerSyncState{18, 30, false}}, {2, std::nullopt}};
    f.counter = 7;
    SettingSync sync(f.refs());
    sync.run_job(t.io(), t.stop);
    EXPECT_TRUE(t.logged("sync_sensor: 同步传感器配置出错，考虑USB连接问题！"));
    EXPECT_EQ(t.starting("strength").size(), 0U) << "the failure came before any write";
    EXPECT_EQ(f.counter.load(), 0);
    EXPECT_EQ(t.log.back(), "enable CompactSpinBox_2 1");
}

// A close at 2.0 falls into the wait after the first attempt, which runs from 1.5 to 2.3. One
// strength write has gone out by then, and neither a retry nor a restart may follow. The clean-up
// still has to happen: counter at 0, flag down, no job running.
TEST(SettingSync, AClosedProgramEndsTheJobAtItsNextStep) {
    // The quiet wait is 15 polls 0.1 s apart; the first writes follow it, then a wait of 0.8 s.
    struct Case {
        const char* name;
        bool stubborn;  // the trackers never take the values
        double close_at;
        std::size_t strength_writes;
    };
    const Case cases[] = {
        {"during the quiet wait", true, 0.3, 0},
        {"after the first of five failing attempts", true, 2.0, 1},
        {"before the restart of a mode change", false, 2.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fields f;
        f.strength = 30;
        f.mode = false;  // legacy fusion wanted: every tracker's mode differs
        FakeTrackers t;
        t.states = {{4, TrackerSyncState{18, 45, false}}, {6, TrackerSyncState{18, 45, false}}};
        if (c.stubborn) t.stubborn = {4, 6};
        t.close_at = c.close_at;
        SettingSync sync(f.refs());
        sync.run_job(t.io(), t.stop);
        EXPECT_EQ(t.starting("strength").size(), c.strength_writes);
        EXPECT_TRUE(t.starting("restart").empty()) << "no restart after the close";
        EXPECT_TRUE(t.starting("sync_sensor").empty()) << "no notice after the close";
        EXPECT_EQ(f.strength.load(), 30) << "the user's value stays: no fallback";
        EXPECT_FALSE(f.mode.load());
        // Exact equality holds because closed_at was copied from this clock; a further sleep would
        // move the clock past it.
        EXPECT_EQ(t.clock, t.closed_at) << "no wait after the close";
        EXPECT_EQ(f.counter.load(), 0);
        EXPECT_FALSE(f.stop_check_mag.load());
        EXPECT_FALSE(sync.job_running());
    }
}

// The second call comes from inside the first job's sleep, on the same thread, so waiting for the
// first to finish would hang. It only leaves a request behind, and the running job answers it with
// another round, which makes two reads of the alive nodes.
TEST(SettingSync, AJobAskedForWhileOneRunsIsFoldedIntoIt) {
    Fields f;
    FakeTrackers t;
    t.states = {{0, TrackerSyncState{18, 39, false}}};
    SettingSync sync(f.refs());
    SettingSyncIo io = t.io();
    // While the first job waits, another is asked for (the refresh pass's submit).
    t.on_first_sleep = [&] {
        EXPECT_TRUE(sync.job_running());
        sync.run_job(io, t.stop);  // returns at once
        EXPECT_EQ(t.alive_reads, 0) << "the second did not start its own steps";
    };
    sync.run_job(io, t.stop);
    EXPECT_EQ(t.alive_reads, 2) << "the running job went through its steps once more";
    EXPECT_FALSE(sync.job_running());
}

// The argument holds what the controls show now: switch, strictness less 27, power. Strength 30
// matches 3, so the first call pushes nothing and returns 0. In the second the switch and the 12
// differ, so two pushes are made, the switch first, and the matching power is left alone.
TEST(SettingSync, PushesOnlyTheControlsThatDiffer) {
    Fields f;
    f.strength = 30;
    f.power = 18;
    f.mode = true;
    FakeTrackers t;
    SettingSync sync(f.refs());
    EXPECT_EQ(sync.update_sync_sensor_value(t.io(), {true, 3, 18}), 0);
    EXPECT_TRUE(t.log.empty());
    EXPECT_EQ(sync.update_sync_sensor_value(t.io(), {false, 12, 18}), 2);
    EXPECT_EQ(t.log, (std::vector<QString>{"checked SwitchButton_4 1", "value CompactSpinBox 3"}));
}

}  // namespace
}  // namespace tarvix
