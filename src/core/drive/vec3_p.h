// Small 3-vector arithmetic shared by the drive units (private to drive/).
#pragma once

#include <array>
#include <cmath>

namespace tarvix::vec3 {

using V = std::array<double, 3>;

// Sum of products with no scaling: (1, 2, 3) and (4, 5, 6) give 4 + 10 + 18 = 32.
inline double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the arguments flips the
// sign. Parallel inputs give zero.
inline V cross(const V& a, const V& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const V& a) { return std::sqrt(dot(a, a)); }
inline V scaled(const V& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
// `s` must not be zero; IEEE doubles then yield infinities or NaN, not an error.
inline V divided(const V& a, double s) { return {a[0] / s, a[1] / s, a[2] / s}; }
inline V add(const V& a, const V& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V sub(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V mul(const V& a, const V& f) { return {a[0] * f[0], a[1] * f[1], a[2] * f[2]}; }

}  // namespace tarvix::vec3
