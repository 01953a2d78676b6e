// The motion export of a 10-minute take at 60 frames a second (36,000 frames,
// 756,000 bone keys, an 84 MB file): the whole export, and the building of
// the bone section alone.
#include "formats/importer/vmd_export.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace tarvix::vmd_export;

constexpr std::size_t take_frames = 10 * 60 * 60;

// Index f in both vectors is the same frame, so they must have equal length.
struct Take {
    std::vector<FramePose> pose;
    std::vector<RootPosition> position;
};

// Every joint turning slowly about its own axis, the root walking a circle.
const Take& ten_minute_take() {
    // Built once, on the first call, and shared by both benchmarks. They fetch it before their
    // timed loops, so generating the frames stays out of the measurements.
    static const Take take = [] {
        Take t;
        t.pose.resize(take_frames);
        t.position.resize(take_frames);
        for (std::size_t f = 0; f < take_frames; ++f) {
            const double time = static_cast<double>(f) / 60.0;
            for (std::size_t j = 0; j < pose_joint_count; ++j) {
                // In radians: the half angle stays within -0.5 and 0.5, so a joint turns at most 1
                // radian either way, and adding j shifts each joint's phase.
                const double half_angle = 0.5 * std::sin(time + static_cast<double>(j));
                const double axis[3] = {std::cos(static_cast<double>(j)), std::sin(static_cast<double>(j)), 0.3};
                const double norm = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
                // Dividing by the axis length, about 1.044 for every joint, gives a unit
                // quaternion with w last.
                const double s = std::sin(half_angle) / norm;
                t.pose[f][j] = {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(half_angle)};
            }
            t.position[f] = {std::cos(time / 10.0), 0.9, std::sin(time / 10.0)};
        }
        return t;
    }();
    return take;
}

void BM_ExportTenMinuteTake(benchmark::State& state) {
    const Take& take = ten_minute_take();
    const std::filesystem::path folder = std::filesystem::path(TARVIX_BINARY_DIR) / "bench-tmp";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "ten_minutes.vmd";
    for (auto _ : state) {
        if (!export_vmd(path, take.pose, take.position)) state.SkipWithError("export failed");
    }
    // Every iteration rewrites the same path, so the last file's size times the iterations gives
    // the total. It must be read before the file is removed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
// Wall-clock time, because CPU time would leave out waiting for the disk.
BENCHMARK(BM_ExportTenMinuteTake)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoneAnimationOfTenMinuteTake(benchmark::State& state) {
    const Take& take = ten_minute_take();
    for (auto _ : state) {
        auto animation = export_bone_animation(take.pose, take.position, mmd_scale);
        benchmark::DoNotOptimize(animation);
    }
}
BENCHMARK(BM_BoneAnimationOfTenMinuteTake)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
