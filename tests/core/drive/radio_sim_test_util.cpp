/*
 * Runs the command driver on the simulated engine's manual clock, so a driver sleep becomes a
 * clock step. SetUp creates the worker, makes the clock manual, then builds the driver and opens
 * the link. Every sleep passes through step, which advances the clock, waits in real time for the
 * engine to catch up and then calls on_step. Tests and two helpers here install that single hook
 * to act in the middle of a command, each replacing the one before.
 */
#include "core/drive/radio_sim_test_util.h"
#include "support/wait_limit.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace tarvix::testing {

const RadioControl& radio_control() {
    static const RadioControl control = [] {
        (void)sim_control();  // sets TARVIX_ENGINE first
        RadioControl c;
// The stringised name is the symbol looked up, so each member is bound to the function of the same
// name.
#define RADIO_CONTROL_RESOLVE(result, name, params) c.name = reinterpret_cast<decltype(c.name)>(sim_function(#name));
        ZELVO_SIM_RADIO_FUNCTIONS(RADIO_CONTROL_RESOLVE)
#undef RADIO_CONTROL_RESOLVE
        return c;
    }();
    return control;
}

const WearerControl& wearer_control() {
    static const WearerControl control = [] {
        (void)sim_control();
        WearerControl c;
#define WEARER_CONTROL_RESOLVE(result, name, params) c.name = reinterpret_cast<decltype(c.name)>(sim_function(#name));
        ZELVO_SIM_WEARER_FUNCTIONS(WEARER_CONTROL_RESOLVE)
#undef WEARER_CONTROL_RESOLVE
        return c;
    }();
    return control;
}

namespace {
// Driver sleeps from several threads step one shared clock, one at a time.
std::mutex g_step_lock;
}  // namespace

void RadioSimTest::step(double seconds) {
    if (!(seconds > 0)) return;
    step_locked(seconds);
    // Called after the step lock is released, so a hook used with several sending threads must
    // guard its own state.
    if (on_step) on_step(sim.zelvo_sim_now());
}

void RadioSimTest::step_locked(double seconds) {
    std::lock_guard g(g_step_lock);
    // For a target of 0.05 s, 0.05 * 60 makes three frames due; the small 1e-9 keeps a product
    // just under 3 from truncating to 2.
    const double target_time = sim.zelvo_sim_now() + seconds;
    ASSERT_EQ(sim.zelvo_sim_step_clock(seconds), ZELVO_SIM_OK);
    // The radio settles once its replies are out; before the radio has seen a
    // frame or a packet it has nothing to report, so the frames due (frame k
    // at (k + 1) / 60 s) are awaited as well.
    const auto frames_due = static_cast<std::int64_t>(target_time * 60.0 + 1e-9);
    const auto end = std::chrono::steady_clock::now() + wait_limit(std::chrono::seconds(2));
    while ((radio.zelvo_sim_radio_settled() != 1 || sim.zelvo_sim_frame_count() < frames_due) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::microseconds(100)));
    ASSERT_EQ(radio.zelvo_sim_radio_settled(), 1) << "the simulated engine did not catch up";
    ASSERT_GE(sim.zelvo_sim_frame_count(), frames_due) << "the simulated engine did not catch up";
}

// Causes one total loss. It is switched at step ends: begun at 2.0 for 0.5 s, it ends with the
// first step reaching 2.5.
void RadioSimTest::dip_radio_when(std::function<bool(double now)> begins, double seconds) {
    dip_began = -1;
    on_step = [this, begins = std::move(begins), seconds, ended = false](double now) mutable {
        if (dip_began < 0 && begins(now)) {
            EXPECT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
            dip_began = now;
        } else if (dip_began >= 0 && !ended && now >= dip_began + seconds) {
            EXPECT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
            ended = true;
        }
    };
}

// Writes over 0.5 s apart start a new exchange: at 1.0, 1.2 and 1.9, the starts are 1.0 and 1.9.
// The vector must outlive the hook.
void RadioSimTest::note_exchange_starts(std::vector<double>& starts) {
    on_step = [&starts, from = sim.zelvo_sim_now(), writes = call_count("zelvo_write_msg"),
               last_write = -1e9](double now) mutable {
        const auto n = call_count("zelvo_write_msg");
        if (n == writes) return;
        writes = n;
        if (now - last_write > 0.5) starts.push_back(now - from);
        last_write = now;
    };
}

DriverClock RadioSimTest::stepped_clock() {
    auto now = [this] { return sim.zelvo_sim_now(); };
    return DriverClock{now, now, [this](double s) { step(s); }};
}

void RadioSimTest::SetUp() {
    ASSERT_NE(sim.zelvo_sim_set_seed, nullptr);
    ASSERT_NE(radio.zelvo_sim_radio_settled, nullptr);
    auto created = ZelvoWorker::create();
    ASSERT_TRUE(created) << created.error().describe();
    ASSERT_EQ(sim.zelvo_sim_set_clock_manual(1), ZELVO_SIM_OK);
    auto link = std::make_shared<ZelvoRadioLink>(std::move(*created));
    worker = &link->worker();
    driver = std::make_unique<ReadUtil>(link, stepped_clock());
    driver->workers = worker;
    driver->set_diagnostic_sink([this](const std::string& line) {
        std::lock_guard g(lines_lock);
        lines.push_back(line);
    });
    auto opened = driver->read_serial_start();
    ASSERT_TRUE(opened);
    ASSERT_EQ(*opened, 0);
}

void RadioSimTest::TearDown() {
    // The driver's clock and sink capture this fixture, so it goes first.
    driver.reset();
    worker = nullptr;
}

}  // namespace tarvix::testing
