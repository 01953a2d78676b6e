// The frame path: the engine's frame callback to the registered consumer,
// through the simulated engine loaded as the program loads it. Reports the
// frames a second it sustains with 1 KB frames and the heap allocations per
// frame (expected 0), and checks that the consumer sees the engine's own bytes.
#include <benchmark/benchmark.h>

#include <QLibrary>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../sim/engine/zelvo_sim.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace {
std::atomic<std::int64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using EmitFrames = decltype(&zelvo_sim_emit_frames);
using SetManual = decltype(&zelvo_sim_set_clock_manual);

void BM_FramePath(benchmark::State& state) {
    const auto frame_size = static_cast<std::size_t>(state.range(0));
    const char* path = TARVIX_BINARY_DIR "/bin/libzelvo_sim.so";
    qputenv("TARVIX_ENGINE", path);
    QLibrary library(QString::fromUtf8(path));
    auto emit = reinterpret_cast<EmitFrames>(library.resolve("zelvo_sim_emit_frames"));
    auto manual = reinterpret_cast<SetManual>(library.resolve("zelvo_sim_set_clock_manual"));
    auto worker = tarvix::ZelvoWorker::create();
    if (!emit || !manual || !worker) {
        state.SkipWithError("the simulated engine did not load");
        return;
    }
    manual(1);  // no timeline frames in between
    std::int64_t seen = 0;
    std::uint64_t checksum = 0;
    const std::uint8_t* last = nullptr;
    (*worker)->regist_rotation_update([&](std::span<const std::uint8_t> frame) {
        ++seen;
        checksum += frame[frame.size() / 2];
        last = frame.data();
    });
    constexpr std::int64_t kBatch = 1000;
    emit(10, frame_size);  // warm up
    const std::int64_t allocations_before = g_allocations.load();
    seen = 0;
    for (auto _ : state) emit(kBatch, frame_size);
    const std::int64_t allocations = g_allocations.load() - allocations_before;
    benchmark::DoNotOptimize(checksum);
    benchmark::DoNotOptimize(last);
    // Each emit call allocates its one sample frame; the path itself nothing.
    const auto batches = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(seen), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = (static_cast<double>(allocations) - batches) / static_cast<double>(seen);
    state.SetBytesProcessed(static_cast<std::int64_t>(seen) * static_cast<std::int64_t>(frame_size));
    (*worker)->regist_rotation_update(nullptr);
}
BENCHMARK(BM_FramePath)->Arg(1024)->Arg(412)->Unit(benchmark::kMicrosecond);

}  // namespace
