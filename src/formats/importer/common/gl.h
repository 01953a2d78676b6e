// OpenGL enumeration values that glTF 2.0 uses for accessor component types,
// primitive modes, sampler filters and wrap modes.
#pragma once

#include <cstdint>

namespace tarvix::importer {

// Gives glTF's numeric codes names as std::int64_t constants, the integer type that LooseValue
// also uses.
inline constexpr std::int64_t GL_TRIANGLES = 4;
// The component types from here to GL_FLOAT take 1, 1, 2, 2, 4, 4 and 4 bytes.
inline constexpr std::int64_t GL_BYTE = 5120;
inline constexpr std::int64_t GL_UNSIGNED_BYTE = 5121;
inline constexpr std::int64_t GL_SHORT = 5122;
inline constexpr std::int64_t GL_UNSIGNED_SHORT = 5123;
inline constexpr std::int64_t GL_INT = 5124;
inline constexpr std::int64_t GL_UNSIGNED_INT = 5125;
inline constexpr std::int64_t GL_FLOAT = 5126;
inline constexpr std::int64_t GL_NEAREST = 9728;
inline constexpr std::int64_t GL_LINEAR = 9729;
inline constexpr std::int64_t GL_REPEAT = 10497;
inline constexpr std::int64_t GL_CLAMP_TO_EDGE = 33071;
inline constexpr std::int64_t GL_MIRRORED_REPEAT = 33648;
// Mipmap filters are for minification only; magnification takes GL_NEAREST or GL_LINEAR. The first
// word tells how texels are picked within a level, the last how levels are combined.
inline constexpr std::int64_t GL_NEAREST_MIPMAP_NEAREST = 9984;
inline constexpr std::int64_t GL_LINEAR_MIPMAP_NEAREST = 9985;
inline constexpr std::int64_t GL_NEAREST_MIPMAP_LINEAR = 9986;
inline constexpr std::int64_t GL_LINEAR_MIPMAP_LINEAR = 9987;

}  // namespace tarvix::importer
