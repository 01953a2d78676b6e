// A firmware update over the radio, in real time: arguments are the segment
// count and the mask of simulated trackers (all 15, or one for comparison).
//
// Reports the update's wall time against two floors: the frame pacing alone
// (every frame 20 ms apart, 50 a second, plus the 0.5 s pause after each
// segment), and the floor of the exchange itself, where each frame also
// waits two 15 ms reply polls and every broadcast ends with its two pacing
// ticks. `overhead` is the time beyond the exchange floor, as a fraction of it.
#include <benchmark/benchmark.h>

#include <QLibrary>

#include <chrono>
#include <random>

#include "../sim/engine/zelvo_sim.h"
#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace {

using CallCount = decltype(&zelvo_sim_call_count);
using SetTrackers = decltype(&zelvo_sim_set_trackers);

void BM_FirmwareUpdate(benchmark::State& state) {
    const char* path = TARVIX_BINARY_DIR "/bin/libzelvo_sim.so";
    qputenv("TARVIX_ENGINE", path);
    QLibrary library(QString::fromUtf8(path));
    auto call_count = reinterpret_cast<CallCount>(library.resolve("zelvo_sim_call_count"));
    auto set_trackers = reinterpret_cast<SetTrackers>(library.resolve("zelvo_sim_set_trackers"));
    auto driver = tarvix::ReadUtil::create();
    if (!driver || !call_count || !set_trackers) {
        state.SkipWithError("cannot start the simulated engine");
        return;
    }
    (void)(*driver)->read_serial_start();
    set_trackers(static_cast<std::uint32_t>(state.range(1)));
    const auto segments = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> image(segments * tarvix::ReadUtil::kSegmentSize);
    std::mt19937 gen(5);
    for (auto& b : image) b = static_cast<std::uint8_t>(gen());
    std::vector<int> nodes;
    for (int n = 0; n < 15; ++n)
        if ((state.range(1) >> n) & 1) nodes.push_back(n);

    double seconds = 0, frames = 0;
    for (auto _ : state) {
        const auto writes_before = call_count("zelvo_write_msg");
        const auto t0 = std::chrono::steady_clock::now();
        tarvix::JobStop stop;
        auto r = (*driver)->otp_update(stop, image, 12, nodes);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += static_cast<double>(call_count("zelvo_write_msg") - writes_before);
        if (!r || !r->success) state.SkipWithError("the update failed");
    }
    const double n = static_cast<double>(state.iterations());
    const double pause = 0.5 * static_cast<double>(segments);
    const double broadcasts = 3.0 * static_cast<double>(segments) + 1.0;  // start, chunks, check; confirmation
    const double pacing_floor = frames / n * 0.020 + pause;
    const double exchange_floor = frames / n * 0.030 + broadcasts * 0.040 + pause;
    state.counters["frames"] = frames / n;
    state.counters["seconds"] = seconds / n;
    state.counters["pacing_floor_s"] = pacing_floor;
    state.counters["exchange_floor_s"] = exchange_floor;
    state.counters["overhead"] = seconds / n / exchange_floor - 1.0;
}
BENCHMARK(BM_FirmwareUpdate)->Args({2, (1 << 15) - 1})->Args({2, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
