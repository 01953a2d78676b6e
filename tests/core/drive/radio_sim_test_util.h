// The command driver on the simulated engine, with the driver's clock and the
// simulator's clock stepped together: every driver sleep steps the simulated
// clock and waits until the engine thread has delivered what fell due.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../sim/engine/zelvo_sim_radio.h"
#include "../sim/engine/zelvo_sim_wearer.h"
#include "core/drive/pri_driver.h"
#include "core/drive/zelvo_radio_link.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix::testing {

struct RadioControl {
#define RADIO_CONTROL_POINTER(result, name, params) result(*name) params = nullptr;
    ZELVO_SIM_RADIO_FUNCTIONS(RADIO_CONTROL_POINTER)
#undef RADIO_CONTROL_POINTER
};
const RadioControl& radio_control();

struct WearerControl {
#define WEARER_CONTROL_POINTER(result, name, params) result(*name) params = nullptr;
    ZELVO_SIM_WEARER_FUNCTIONS(WEARER_CONTROL_POINTER)
#undef WEARER_CONTROL_POINTER
};
const WearerControl& wearer_control();

class RadioSimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Steps both clocks by `seconds` and waits for the simulator to catch up;
    // then `on_step` (when set) sees the new time.
    void step(double seconds);
    std::function<void(double now)> on_step;

    // Sets `on_step` to a dip of total loss: from the first step at which
    // `begins(now)` holds, for `seconds`, then the radio clear again.
    // dip_began is the time it began (negative until then).
    void dip_radio_when(std::function<bool(double now)> begins, double seconds);
    double dip_began = -1;
    // Sets `on_step` to note where a job's exchanges begin, in seconds from
    // now: a write after more than half a second without one.
    void note_exchange_starts(std::vector<double>& starts);

private:
    void step_locked(double seconds);

protected:
    DriverClock stepped_clock();

    const SimControl& sim = sim_control();
    const RadioControl& radio = radio_control();
    std::unique_ptr<ReadUtil> driver;
    // The job the test's radio operations serve.
    JobStop job;
    ZelvoWorker* worker = nullptr;
    std::mutex lines_lock;
    std::vector<std::string> lines;
};

}  // namespace tarvix::testing
