// Loading a 20 MB PMX avatar and extracting its skeleton (goal: well under
// 100 ms). Reports the file size and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "formats/importer/parse_pmx.h"
#include "formats/importer/pmx/pmx.h"

namespace {

const std::string kModel = TARVIX_BINARY_DIR "/bench-data/pmx_20mb.pmx";

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB here
}

void BM_PmxLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto model = tarvix::pmx::load(kModel);
        if (!model) state.SkipWithError(model.error().describe().c_str());
        benchmark::DoNotOptimize(model);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(kModel)) / 1e6;
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_PmxLoad)->Unit(benchmark::kMillisecond);

void BM_PmxLoadAndExtract(benchmark::State& state) {
    const double rss_before = peak_rss_mb();
    for (auto _ : state) {
        auto skeleton = tarvix::importer::parse_pmx_v1(kModel);
        if (!skeleton || !skeleton->contains("foot_vertex_left")) state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(skeleton);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(kModel)) / 1e6;
    state.counters["peak_rss_MB"] = peak_rss_mb();
    state.counters["rss_before_MB"] = rss_before;
}
BENCHMARK(BM_PmxLoadAndExtract)->Unit(benchmark::kMillisecond);

}  // namespace
