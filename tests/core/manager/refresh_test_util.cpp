/*
 * Runs the real refresh loop against the simulated engine, with a host that records what the loop
 * asks for. SetUp waits for the engine's first frame, ties the host to the fixture's status and
 * fields, and then builds the loop, which shares both. The loop's sleeps step the simulator, so
 * loop time and engine time move together. run_pass ticks the loop until one pass has run, and
 * tests then read the host's records.
 */
#include "core/manager/refresh_test_util.h"
#include "support/wait_limit.h"

#include <chrono>
#include <thread>

namespace tarvix::testing {

// The status is recorded on entry, before the attempt, so label_states never shows what this same
// call led to.
void RecordingHost::set_dynamic_label_by_status() {
    label_states.push_back(dst->connect_status.load());
    if (dst->connect_status.load() != ConnectStatus::available || !connect) return;
    // One attempt in flight: it runs to its end before the next pass.
    ++connect_attempts;
    // Set before the call, so whatever reads the status while the receiver opens sees an attempt
    // in flight.
    dst->connect_status = ConnectStatus::connecting;
    if (connect() == 0) {
        dst->mark_connected(0.0);
    } else {
        dst->connected = false;
        dst->connect_status = ConnectStatus::connect_error;
    }
}

std::vector<HostToast> RecordingHost::toasts_titled(const QString& title) const {
    std::vector<HostToast> out;
    for (const HostToast& t : toasts)
        if (t.title == title) out.push_back(t);
    return out;
}

std::vector<QString> RecordingHost::texts_of(const QString& obj) const {
    std::vector<QString> out;
    for (const auto& [name, text] : texts)
        if (name == obj) out.push_back(text);
    return out;
}

void RefreshLoopTest::SetUp() {
    RadioSimTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked here.
    if (HasFatalFailure()) return;
    // Until its first frame the simulated engine counts as caught up at once;
    // after it, every step waits for the engine's thread (double taps included).
    step(0.02);
    // The engine's thread needs real time to produce a frame, hence the steady clock; the limit
    // turns a stuck engine into a failed assertion.
    const auto end = std::chrono::steady_clock::now() + wait_limit(std::chrono::seconds(5));
    while (sim.zelvo_sim_frame_count() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(1)));
    ASSERT_GT(sim.zelvo_sim_frame_count(), 0);
    ASSERT_TRUE(work.isValid());
    settings = std::make_unique<Config>();
    fields.start_ts = kStart;
    host.dst = &dst;
    host.fields = &fields;
    host.connect = [this] {
        const auto opened = driver->read_serial_start();
        // An error becomes a nonzero code, which the host takes as a failed connection.
        return opened ? *opened : -99;
    };
    // No machine's SteamVR: the check finds no Steam and nothing is unregistered.
    host.install_seams.uninstall = [] { return Result<void>{}; };
    host.install_seams.check = [](bool) -> Result<DriverCheck> { return DriverCheck{std::nullopt, kNoSteam}; };
    make_loop();
}

void RefreshLoopTest::TearDown() {
    // The loop was built on the base fixture's driver and worker, so it goes before the base's
    // teardown.
    loop.reset();
    RadioSimTest::TearDown();
}

void RefreshLoopTest::make_loop() {
    RefreshLoopDeps deps{*driver, *worker, *settings, fields, dst, host};
    deps.clock = stepped_clock();
    deps.clock.sleep = [this](double s) {
        if (on_sleep) on_sleep(s);
        step(s);
    };
    deps.clock.wall = [this] { return wall ? wall() : kStart + sim.zelvo_sim_now() + wall_offset; };
    deps.com0com = [this] {
        ++com0com_probes;
        Com0comProbe p;
        p.found = com0com_found;
        return p;
    };
    deps.record_folder = work.filePath("data/record_data");
    deps.freq_marker = work.filePath("data/_cal_freq_offset_.txt");
    deps.freq_table = work.filePath("data/data/data_hh00");
    deps.out = &out;
    // Assigning the new loop directly would build it while the old one still lived on the same
    // fields.
    loop.reset();
    loop = std::make_unique<RefreshLoop>(std::move(deps));
}

void RefreshLoopTest::run_pass(std::optional<double> since_start) {
    const DriverClock clock = stepped_clock();
    FrameRateClock frame_clock(RefreshLoop::kTickRate, clock);
    // The body runs before the test, so a counter already standing at a multiple of kPassEvery
    // still leads to a full pass.
    do {
        frame_clock.tick();
        // The next tick runs the pass. The offset is set after the frame clock's tick, since
        // simulated time that moved later would shift it.
        if (since_start && (loop->counter() + 1) % RefreshLoop::kPassEvery == 0) set_since_start(*since_start);
        loop->tick();
    } while (loop->counter() % RefreshLoop::kPassEvery != 0);
}

}  // namespace tarvix::testing
