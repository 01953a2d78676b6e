// Test access to the simulated engine, loaded exactly as the program loads
// an engine: TARVIX_ENGINE names bin/libzelvo_sim.so before the first load.
// SimControl resolves the simulator's control API from the same library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QFunctionPointer>

#include <gtest/gtest.h>

#include "../sim/engine/zelvo_sim.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "support/wait_limit.h"

namespace tarvix::testing {

inline const char* kSimEnginePath = TARVIX_BINARY_DIR "/bin/libzelvo_sim.so";

struct SimControl {
#define SIM_CONTROL_POINTER(result, name, params) result(*name) params = nullptr;
    ZELVO_SIM_FUNCTIONS(SIM_CONTROL_POINTER)
#undef SIM_CONTROL_POINTER
};

// Sets TARVIX_ENGINE (once) and resolves the control API; fails the test when it cannot.
const SimControl& sim_control();

// The function `name` of the simulated engine's library, or null and a test
// failure when the library or the function is missing. Call sim_control()
// first, so the program's own engine load sees TARVIX_ENGINE.
QFunctionPointer sim_function(const char* name);

// One item of an argument record: an integer, a float or a byte block.
using CallArg = std::variant<std::int64_t, double, std::vector<std::uint8_t>>;
// The arguments of the last call of `function`, decoded; empty when never called.
std::vector<CallArg> last_call(const std::string& function);
std::int64_t call_count(const std::string& function);

// The simulated engine's state of switch `s` (as zelvo_sim_get_switch answers).
inline int engine_switch(ControlSwitch s) { return sim_control().zelvo_sim_get_switch(static_cast<int32_t>(s)); }

// Little-endian float64 values of a byte block.
std::vector<double> float64_values(const std::vector<std::uint8_t>& block);

// A worker on the simulated engine with a manual clock at 0, so tests step time.
class SimWorkerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Steps the simulated clock and waits (bounded) until the engine thread has caught up.
    void step(double seconds);
    // Waits until `done` holds, under the limit of a wait of 5 s
    // (support/wait_limit.h).
    template <typename Pred>
    bool wait_for(Pred done) {
        const auto limit = wait_limit(std::chrono::seconds(5));
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            sleep_ms(1);
        }
        if (done()) return true;
        report_wait_limit("a condition on the simulated engine", limit);
        return false;
    }
    static void sleep_ms(int ms);

    const SimControl& sim = sim_control();
    std::unique_ptr<ZelvoWorker> worker;
};

}  // namespace tarvix::testing
