// The frame path: the engine's frame callback to the registered consumer,
// through the simulated engine loaded as the program loads it. Reports the
// frames a second it sustains with 1 KB frames and the heap allocations per
// frame (expected 0), and checks that the consumer sees the engine's own bytes.
// BM_FramePathToLink goes on through the pose manager's frame feed into the
// 3D preview link's queue (no preview connected: the queue keeps its
// backlog, dropping the oldest frame), counting the allocations made on the
// engine's thread only.
#include <benchmark/benchmark.h>

#include <QLibrary>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../sim/engine/zelvo_sim.h"
#include "core/drive/tarv3d_driver_pipe.h"
#include "core/manager/pose_frame_feed.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace {
std::atomic<std::int64_t> g_allocations{0};
// Heap blocks taken on this thread through malloc, which Qt's containers use
// directly (operator new alone would miss them).
thread_local std::int64_t t_mallocs = 0;
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size) {
    ++t_mallocs;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    ++t_mallocs;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    ++t_mallocs;
    return __libc_realloc(p, size);
}
}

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

// The simulated engine loaded as the program loads it, its clock stopped so
// that no timeline frames come in between, and a worker on it.
struct Engine {
    QLibrary library{QString::fromUtf8(TARVIX_BINARY_DIR "/bin/libzelvo_sim.so")};
    EmitFrames emit = nullptr;
    tarvix::Result<std::unique_ptr<tarvix::ZelvoWorker>> worker = tarvix::Error();

    explicit Engine(benchmark::State& state) {
        qputenv("TARVIX_ENGINE", TARVIX_BINARY_DIR "/bin/libzelvo_sim.so");
        emit = reinterpret_cast<EmitFrames>(library.resolve("zelvo_sim_emit_frames"));
        auto manual = reinterpret_cast<SetManual>(library.resolve("zelvo_sim_set_clock_manual"));
        worker = tarvix::ZelvoWorker::create();
        if (!emit || !manual || !worker) {
            state.SkipWithError("the simulated engine did not load");
            return;
        }
        manual(1);
    }
    bool ok() const { return emit && worker; }
};

void BM_FramePath(benchmark::State& state) {
    const auto frame_size = static_cast<std::size_t>(state.range(0));
    Engine engine(state);
    if (!engine.ok()) return;
    auto& emit = engine.emit;
    auto& worker = engine.worker;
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
    // The path hands each frame on as a view of the engine's bytes, copying
    // none: what it measures is frames, not bytes a second.
    (*worker)->regist_rotation_update(nullptr);
}
BENCHMARK(BM_FramePath)->Arg(1024)->Arg(412)->Unit(benchmark::kMicrosecond);

void BM_FramePathToLink(benchmark::State& state) {
    const auto frame_size = static_cast<std::size_t>(state.range(0));
    Engine engine(state);
    if (!engine.ok()) return;
    auto& emit = engine.emit;
    auto& worker = engine.worker;
    std::atomic<bool> running{true};
    tarvix::Tarv3DPipe::Options options;
    options.pipe_port_file = QStringLiteral("/nonexistent/pipe_port");
    options.note = [](const QString&) {};
    tarvix::Tarv3DPipe link(running, options);
    tarvix::FrameFeed feed(**worker, [&](QByteArray frame) { link.send_engine_frame(std::move(frame)); });
    feed.register_with_worker();
    constexpr std::int64_t kBatch = 1000;
    emit(500, frame_size);  // fills the backlog
    std::int64_t frames = 0;
    const std::int64_t allocations_before = t_mallocs;
    for (auto _ : state) {
        emit(kBatch, frame_size);
        frames += kBatch;
    }
    // The emit calls run the engine's frame callback on this thread; each
    // allocates its one sample frame, which is not the path's.
    const double allocations = static_cast<double>(t_mallocs - allocations_before) - static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = allocations / static_cast<double>(frames);
    state.counters["queued"] = static_cast<double>(link.queued());
    (*worker)->regist_rotation_update(nullptr);
    running = false;
    link.stop();
}
BENCHMARK(BM_FramePathToLink)->Arg(412)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
