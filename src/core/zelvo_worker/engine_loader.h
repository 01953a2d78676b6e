// Finds and loads the capture engine library at run time.
//
// The engine comes from the environment variable TARVIX_ENGINE (a library
// name or path) when it is set; otherwise from zelvo_py in the folder of the
// executable and, when that file is absent, from the simulated engine
// zelvo_sim that the build puts there. A log line says which engine is in
// use. A library that does not load, or lacks any of the 56 functions, is an
// error that names it (and the missing functions). Libraries stay loaded for
// the life of the process: the engine's threads may run until it is destroyed.
#pragma once

#include <QString>

#include <memory>

#include "core/zelvo_worker/engine_api.h"
#include "formats/result.h"

namespace tarvix {

// One pointer per engine function, named as the function.
struct EngineApi {
#define ZELVO_API_POINTER(result, name, params) result(*name) params = nullptr;
    ZELVO_ENGINE_FUNCTIONS(ZELVO_API_POINTER)
#undef ZELVO_API_POINTER
    QString library_path;  // the file that was loaded
};

inline constexpr int kEngineFunctionCount = 0
#define ZELVO_COUNT_FUNCTION(result, name, params) +1
    ZELVO_ENGINE_FUNCTIONS(ZELVO_COUNT_FUNCTION)
#undef ZELVO_COUNT_FUNCTION
    ;
static_assert(kEngineFunctionCount == 56, "the engine interface has 56 functions");

// The platform's file name of a library ("libzelvo_sim.so" for "zelvo_sim").
QString engine_library_file_name(const QString& base_name);

// Loads `name_or_path` and resolves every engine function.
Result<std::shared_ptr<const EngineApi>> load_engine_library(const QString& name_or_path);

// Which library the process uses (TARVIX_ENGINE, zelvo_py beside the executable, else zelvo_sim).
QString choose_engine_library();

// Sets what the engine reads from the environment when it loads
// (FOR_DISABLE_CONSOLE_CTRL_HANDLER=1), as a variable of the program's own
// (core/common/own_environment.h): start-up calls it first, before it starts
// any thread, and the 3D preview does not inherit it.
void set_engine_environment();

// The process's engine, loaded once on first use (thread-safe); later calls
// return the same result. A process that did not set the engine's
// environment first (a test that loads the engine alone) has it set here.
const Result<std::shared_ptr<const EngineApi>>& process_engine();

// True when the process's engine is the simulated one (its library file is
// zelvo_sim's); the host serial-port stand-in then lists the simulated port.
bool simulated_engine_in_use();

}  // namespace tarvix
