// What the settings thread does on each settled change (build the settings
// map and pickle it), what start-up does once (read it back), and the
// caller-side cost of set().
#include <benchmark/benchmark.h>

#include "core/common/config.h"
#include "formats/pickle.h"

namespace {

tarvix::Config& catalogue_with_skeleton() {
    static tarvix::Config* c = [] {
        auto* config = new tarvix::Config;
        tarvix::SkeletonData record;
        record.skeleton_positions.assign(24, tarvix::Point3{0.1, 1.0, 0.2});
        record.foot_vertex_positions.assign(12, tarvix::Point3{0.1, 0.0, 0.2});
        (void)config->set(config->import_skeleton_data, record, false);
        return config;
    }();
    return *c;
}

void BM_SettingsFileContent(benchmark::State& state) {
    tarvix::Config& c = catalogue_with_skeleton();
    for (auto _ : state) benchmark::DoNotOptimize(c.get_config().value());
}
BENCHMARK(BM_SettingsFileContent);

void BM_SettingsFileRead(benchmark::State& state) {
    const QByteArray bytes = catalogue_with_skeleton().get_config().value();
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    for (auto _ : state) benchmark::DoNotOptimize(tarvix::pickle::read(data).value());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_SettingsFileRead);

void BM_SetRangeItem(benchmark::State& state) {
    tarvix::Config& c = catalogue_with_skeleton();
    int v = 0;
    for (auto _ : state) (void)c.set(c.ws_port, 1000 + (v++ % 60000));
}
BENCHMARK(BM_SetRangeItem);

}  // namespace
