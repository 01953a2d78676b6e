// The avatar skeleton of a PMX 2.0 model: joint positions in metres and six
// contact points under each foot, as the skeleton record `out_skeleton`.
//
// Joints come from the MMD standard bone names ("腰", "上半身", ... "右つま先");
// a point is the bone's location converted to the record frame:
// [x, y, -z] × mmd_scale (PMX models face -z, the record faces +z). The foot
// contact points come from the vertices skinned to each ankle and toe bone
// and everything below them, and are stored only when both feet give them.
//
// Runs on the caller's thread (the skeleton import's worker); keeps nothing
// between calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/importer/pmx/pmx.h"
#include "formats/result.h"
#include "formats/skeleton_record.h"

namespace tarvix::importer {

// The six-point search for one PMX foot (get_foot_6_points_pmx's contract):
// rows [x, y, z, vertex index, nx, ny, nz] in the skeleton's axes, model units,
// or none.
using PmxFootSearch = std::function<Result<std::optional<std::vector<std::array<double, 7>>>>(
    std::span<const std::int64_t> all_idx, std::span<const std::array<float, 3>> all_pos,
    std::span<const std::array<float, 3>> all_norm, const Point3& tail_pos, double height)>;

// Reads the PMX file at `if_name` and extracts its skeleton. Fails with the
// reader's error, with "not contained nodes:[...]" when required bones are
// missing (a truncated file included), with an out-of-range error when a
// bone's parent does not come before it, or with the foot search's error.
Result<SkeletonRecord> parse_pmx_v1(const std::string& if_name);

// The extraction over a loaded model, with the foot search to use (the
// standard one by default). Fuzzing and tests enter here.
Result<SkeletonRecord> extract_pmx_skeleton(const pmx::Model& model, const PmxFootSearch& foot_search = {});

}  // namespace tarvix::importer
