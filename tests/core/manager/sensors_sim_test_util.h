// The simulated engine's sensor-maintenance controls (zelvo_sim_sensors.h),
// resolved from the library the tests load as the program does.
#pragma once

#include "../sim/engine/zelvo_sim_sensors.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix::testing {

struct SensorsControl {
#define SENSORS_CONTROL_POINTER(result, name, params) result(*name) params = nullptr;
    ZELVO_SIM_SENSORS_FUNCTIONS(SENSORS_CONTROL_POINTER)
#undef SENSORS_CONTROL_POINTER
};

inline const SensorsControl& sensors_control() {
    static const SensorsControl control = [] {
        (void)sim_control();  // sets TARVIX_ENGINE first
        SensorsControl c;
#define SENSORS_CONTROL_RESOLVE(result, name, params) c.name = reinterpret_cast<decltype(c.name)>(sim_function(#name));
        ZELVO_SIM_SENSORS_FUNCTIONS(SENSORS_CONTROL_RESOLVE)
#undef SENSORS_CONTROL_RESOLVE
        return c;
    }();
    return control;
}

}  // namespace tarvix::testing
