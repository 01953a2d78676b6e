// Foot contact points: six points under one foot of an avatar mesh.
//
// The search works on a table of one foot's vertices and finds three points
// across the front end of the sole and three across the heel. Both avatar
// importers call it once per foot through an adapter of their own:
// get_foot_6_points_vrm (vertices gathered from a glTF skin) and
// get_foot_6_points_pmx (vertices of a PMX model).
//
// Search frame: y is the height, counted from y = 0; the toes point towards
// smaller z; normals have unit length. Lengths share the unit of `height`
// (metres for VRM, model units for PMX); every threshold is a fraction of it.
//
// All functions are pure and may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/result.h"
#include "formats/skeleton_record.h"

namespace tarvix::importer {

// One row of the vertex table, and one found point: x, y, z, vertex index
// (an integer held as a float; -1 for a synthesized centre), nx, ny, nz.
using FootPoint = std::array<float, 7>;
using FootTable = std::vector<FootPoint>;

inline constexpr float kSynthesizedIndex = -1.0f;

// The search. `tail_pos` is the ankle point (only its y is read) or none;
// rows at or above 0.95 of its y are cut. Returns:
//  - six points: front left, front centre, front right, heel left, heel
//    centre, heel right (left = smaller x), in the table's axes;
//  - none when the foot has 10 or fewer downward-facing vertices;
//  - twelve copies of the lowest row when too few vertices remain to search.
// Fails when no row is left after the ankle cut (nothing to fall back on).
// The caller's table is not changed.
[[nodiscard]] Result<std::optional<FootTable>> get_foot_6_points(const FootTable& all_position,
                                                                 const std::optional<Point3>& tail_pos,
                                                                 double height);

// Three points across one half of the sole whose rows are in ascending z
// (at least one row): the smaller-x side, the centre (the first row, or the
// mean of the two sides when the first row lies far off their middle) and the
// larger-x side.
std::array<FootPoint, 3> get_foot_3_points(const FootTable& sorted_vertex);

// One vertex of one foot as the VRM importer gathers it from its meshes: a
// vertex number, its position and normal as stored in the glTF accessors
// (metres, glTF axes with y up).
struct FootVertex {
    std::int64_t index = 0;
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
};

// VRM: builds the table from the foot's vertices in their order (nothing is
// rescaled or mirrored: glTF data already lie in the search frame) and runs
// the search. `tail_pos` is the foot bone's tail, or none when the avatar has
// no such bone. Fails on an empty vertex list.
[[nodiscard]] Result<std::optional<FootTable>> get_foot_6_points_vrm(std::span<const FootVertex> vertex_map,
                                                                     const std::optional<Point3>& tail_pos,
                                                                     double height);

// PMX: one foot's vertices as parallel lists (`all_idx` their places in the
// model's vertex list, `all_pos` and `all_norm` as stored in the model, model
// units and PMX axes), `tail_pos` the foot's ankle joint (not changed) and
// `height` in model units. Returns none for 24 vertices or fewer or when the
// search gives none; otherwise the rows of the search (six, or twelve in its
// fallback) in the skeleton's axes: a stored vertex (x, y, z) with unit normal
// (nx, ny, nz) and number i comes back as [x, y, -z, i, nx, ny, -nz], still in
// model units; the values are the 32-bit results widened to doubles.
// Normals are scaled to unit length first (a zero normal becomes NaN and never
// passes a normal test). Fails when the three lists differ in length.
using FootPointRow = std::array<double, 7>;
[[nodiscard]] Result<std::optional<std::vector<FootPointRow>>> get_foot_6_points_pmx(
    std::span<const std::int64_t> all_idx, std::span<const std::array<float, 3>> all_pos,
    std::span<const std::array<float, 3>> all_norm, const Point3& tail_pos, double height);

}  // namespace tarvix::importer
