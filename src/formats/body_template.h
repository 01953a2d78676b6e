// The body-model template "data/data/data_hh": the rest pose the body model
// (PoseDriver) is built from.
//
// File layout (all integers unsigned 32-bit little-endian, all reals IEEE 754
// float64 little-endian, nothing between the fields, nothing after the last):
//
//   offset  size        field
//   0       8           magic "TVXBODY1"
//   8       4           item count, always 2 (the pair joints, vertices)
//   12      4 + 4       joints: rows (24), columns (3)
//   20      24*3*8      joint positions, row-major
//   596     4 + 4       vertices: rows (N), columns (3)
//   604     N*3*8       vertex positions, row-major
//
// Frame: metres; y up, +x towards the wearer's left side, +z forward. The
// joints are the 24 joints of the SMPL body model's order, standing in a T
// pose with the pelvis at the origin. The vertex rows are numbered like the
// SMPL body mesh (N = 6890); only the rows the body model reads hold points,
// every other row is zero. The file is produced by tools/body_template.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/result.h"

namespace tarvix {

struct BodyTemplate {
    static constexpr std::size_t joint_count = 24;
    // Largest vertex row the body model reads; a template must hold it.
    static constexpr std::size_t largest_vertex_row = 6734;
    // Row count the generator writes (the SMPL mesh's vertex count).
    static constexpr std::size_t vertex_rows = 6890;

    std::array<std::array<double, 3>, joint_count> j{};  // joint positions
    std::vector<std::array<double, 3>> v;                // vertex table

    friend bool operator==(const BodyTemplate&, const BodyTemplate&) = default;
};

inline constexpr char body_template_magic[8] = {'T', 'V', 'X', 'B', 'O', 'D', 'Y', '1'};

// Reads a template from its bytes. Fails (kind malformed, truncated or
// limit_exceeded, with the byte offset) on a wrong magic or item count, on
// shapes other than 24 x 3 and N x 3 with N > largest_vertex_row, on a vertex
// table larger than the bytes that remain, on a non-finite value and on bytes
// after the vertex table.
Result<BodyTemplate> parse_body_template(std::span<const std::uint8_t> bytes);

// Reads the file at `path` (kind not_found or io when it cannot be read).
Result<BodyTemplate> load_body_template(const std::string& path);

// The file's bytes for a template (the generator's and the tests' writer).
std::vector<std::uint8_t> encode_body_template(const BodyTemplate& body);

}  // namespace tarvix
