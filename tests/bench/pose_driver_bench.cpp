// Cost of one body-model rebuild (done before every engine settings update)
// and of the per-call rotation conversions the calibrations use.
#include <benchmark/benchmark.h>

#include "core/drive/PoseDriveTemp.h"
#include "core/drive/utils.h"

namespace {

// Gives null when the template does not load; callers test for that before their timed loop, which
// also keeps the file loading out of the measurement.
std::unique_ptr<tarvix::PoseDriver> driver() {
    auto d = tarvix::PoseDriver::load(tarvix::identity_quat, std::string(TARVIX_BINARY_DIR) + "/work/data/data/data_hh");
    return d ? std::move(*d) : nullptr;
}

void BM_RebuildFromMeasurements(benchmark::State& state) {
    auto d = driver();
    if (!d) return state.SkipWithError("no body template");
    const tarvix::BodyModelInputs in;
    for (auto _ : state) benchmark::DoNotOptimize(d->update_body_bone_by_setting(in, false, true));
}
BENCHMARK(BM_RebuildFromMeasurements);

// Feeds the template's own 24 joints back in as the imported skeleton, so the input is a plausible
// body without needing an avatar file.
void BM_RebuildFromSkeleton(benchmark::State& state) {
    auto d = driver();
    if (!d) return state.SkipWithError("no body template");
    const auto joints = d->get_joint_position_24();
    tarvix::SkeletonData skeleton;
    skeleton.skeleton_positions.assign(joints.begin(), joints.end());
    skeleton.calculate_height = 1.7;
    const tarvix::BodyModelInputs in;
    for (auto _ : state) benchmark::DoNotOptimize(d->update_body_bone_by_import_skeleton(skeleton, in));
}
BENCHMARK(BM_RebuildFromSkeleton);

// The quaternion has unit length: 0.64 + 0.04 + 0.16 + 0.16 = 1.
void BM_QuatAsEuler(benchmark::State& state) {
    const tarvix::Quat q = {0.8, 0.2, -0.4, 0.4};
    for (auto _ : state) benchmark::DoNotOptimize(tarvix::quat_as_euler(q, "zxy"));
}
BENCHMARK(BM_QuatAsEuler);

// Same values and axis order as BM_QuatAsEuler, but passed as a plain array, so the two
// conversions can be compared directly.
void BM_Quaternion2EulerFull(benchmark::State& state) {
    const double q[] = {0.8, 0.2, -0.4, 0.4};
    for (auto _ : state) benchmark::DoNotOptimize(tarvix::quaternion2euler_full(q, "zxy"));
}
BENCHMARK(BM_Quaternion2EulerFull);

}  // namespace
