// Skeleton extraction from a generated avatar of about 50 MB with 200,000
// vertices (an embedded image makes up the bulk, as textures do in real
// avatars). Reports the time per import and the peak of heap bytes live
// during one import (counted by the replaced global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "avatar_gen/avatar_gen.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"

namespace {

std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void count_alloc(std::size_t n) {
    const std::int64_t live = g_live.fetch_add(static_cast<std::int64_t>(n)) + static_cast<std::int64_t>(n);
    std::int64_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
}

}  // namespace

// Each block carries its size in front so delete can count it back.
void* operator new(std::size_t n) {
    auto* p = static_cast<std::size_t*>(std::malloc(n + sizeof(std::max_align_t)));
    if (!p) throw std::bad_alloc();
    *p = n;
    count_alloc(n);
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - sizeof(std::max_align_t);
    g_live.fetch_sub(static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(base)));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

const std::filesystem::path& avatar_path() {
    static const std::filesystem::path path = [] {
        tarvix::avatar_gen::AvatarOptions options;
        options.filler_vertices = 200000 - 2 * (2 * 40 * 40 + 16);
        options.sole_grid = 40;
        options.strided = true;
        options.image_bytes = 40u << 20;
        const auto avatar = tarvix::avatar_gen::make_humanoid(options);
        const auto p = std::filesystem::path(TARVIX_BINARY_DIR) / "bench-avatar.vrm";
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(avatar.glb.data()), static_cast<std::streamsize>(avatar.glb.size()));
        return p;
    }();
    return path;
}

void BM_ImportVrmSkeleton(benchmark::State& state) {
    const auto& path = avatar_path();
    std::int64_t peak = 0;
    for (auto _ : state) {
        const std::int64_t before = g_live.load();
        g_peak.store(before);
        auto record = tarvix::importer::import_vrm_skeleton(path);
        if (!record || !record->contains("foot_vertex_left")) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(record);
        peak = std::max(peak, g_peak.load() - before);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1 << 20);
}
BENCHMARK(BM_ImportVrmSkeleton)->Unit(benchmark::kMillisecond);

}  // namespace
