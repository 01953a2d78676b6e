// The magnetometer calibration's ellipsoid fit, kept apart from the rest of
// the calibration maths so Eigen stays out of that unit.
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

#include "core/drive/cal_util.h"

namespace tarvix::cal {

// Solves D·v = 1 for the nine coefficients by least squares, moves the quadric to its centre, then
// reads radii and axes from an eigen-decomposition.
Result<EllipsoidFit> ellipsoid_fit(const Hist& origin_mat) {
    if (origin_mat.row_len() != 3) return fail(ErrorKind::invalid_argument, "samples have 3 columns");
    const auto n = static_cast<Eigen::Index>(origin_mat.rows());
    if (n < 9) return fail(ErrorKind::malformed, "singular matrix: {} samples cannot fix an ellipsoid", n);
    Eigen::MatrixXd d(n, 9);
    for (Eigen::Index r = 0; r < n; ++r) {
        const double x = origin_mat.at(static_cast<std::size_t>(r), 0);
        const double y = origin_mat.at(static_cast<std::size_t>(r), 1);
        const double z = origin_mat.at(static_cast<std::size_t>(r), 2);
        // The factor 2 on the cross and linear terms lets v go into the symmetric matrix below
        // without halving.
        d.row(r) << x * x, y * y, z * z, 2 * x * y, 2 * x * z, 2 * y * z, 2 * x, 2 * y, 2 * z;
    }
    // Column scaling keeps the QR's rank decision independent of the units:
    // raw fields in µT put the quadratic columns ~10³ above the linear ones.
    const Eigen::VectorXd scale = d.colwise().norm().transpose().cwiseMax(1e-300);
    const Eigen::MatrixXd ds = d * scale.cwiseInverse().asDiagonal();
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(ds);
    if (qr.rank() < 9) return fail(ErrorKind::malformed, "singular matrix: the samples do not fix an ellipsoid");
    // The QR solved for v times scale, so dividing by scale brings the coefficients back to the
    // samples' units.
    const Eigen::VectorXd v = (qr.solve(Eigen::VectorXd::Ones(n)).array() / scale.array()).matrix();

    Eigen::Matrix4d a;
    // Homogeneous form: (x, y, z, 1)·a·(x, y, z, 1)ᵀ = 0 restates "quadric = 1", the −1 being the
    // right-hand side moved over.
    a << v[0], v[3], v[4], v[6],  //
        v[3], v[1], v[5], v[7],   //
        v[4], v[5], v[2], v[8],   //
        v[6], v[7], v[8], -1.0;
    const Eigen::Matrix3d upper = a.topLeftCorner<3, 3>();
    const Eigen::FullPivLU<Eigen::Matrix3d> lu(-upper);
    if (!lu.isInvertible()) return fail(ErrorKind::malformed, "singular matrix: the quadric has no centre");
    // At the centre the gradient vanishes, so upper·c = −(v[6], v[7], v[8]); negating the matrix
    // instead leaves the right-hand side as it is.
    const Eigen::Vector3d center = lu.solve(Eigen::Vector3d(v[6], v[7], v[8]));

    Eigen::Matrix4d t = Eigen::Matrix4d::Identity();
    t.block<1, 3>(3, 0) = center.transpose();
    const Eigen::Matrix4d r = t * a * t.transpose();
    // About the centre the linear terms are gone; dividing by the negated constant gives
    // xᵀ·shape·x = 1. A zero constant leaves non-finite entries, which the next test rejects.
    const Eigen::Matrix3d shape = r.topLeftCorner<3, 3>() / -r(3, 3);
    if (!shape.allFinite()) return fail(ErrorKind::malformed, "the quadric is degenerate");
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eig(shape);
    if (eig.info() != Eigen::Success) return fail(ErrorKind::malformed, "no eigen-decomposition of the quadric");
    // The solver gives ascending eigenvalues: reversed, the radii ascend.
    const Eigen::Vector3d evals = eig.eigenvalues().reverse();
    const Eigen::Matrix3d evecs = eig.eigenvectors().rowwise().reverse();
    // An eigenvalue λ belongs to a half-axis of 1/√λ: 0.0004 gives 50. A negative one gives NaN.
    const Eigen::Vector3d radii = evals.cwiseInverse().cwiseSqrt();
    const double min_radius = radii.minCoeff();
    // Scales along each principal axis by min_radius / radius, then turns back: radii 40, 50 and
    // 80 get factors 1, 0.8 and 0.5, so each ends at 40.
    const Eigen::Matrix3d comp = evecs * (min_radius * radii.cwiseInverse()).asDiagonal() * evecs.transpose();

    EllipsoidFit out;
    for (int i = 0; i < 3; ++i) {
        out.center[static_cast<std::size_t>(i)] = center[i];
        out.radii[static_cast<std::size_t>(i)] = radii[i];
        for (int j = 0; j < 3; ++j) {
            out.comp[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = comp(i, j);
            out.evecs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = evecs(i, j);
        }
    }
    for (int i = 0; i < 9; ++i) out.v[static_cast<std::size_t>(i)] = v[i];
    return out;
}

bool ellipsoid_fit_usable(const EllipsoidFit& fit, double max_ratio) {
    const auto finite = [](const auto& values) {
        return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
    };
    // Finiteness is settled before the minimum and maximum are taken, since NaN has no place in an
    // ordering.
    if (!finite(fit.center) || !finite(fit.radii) || !finite(fit.v)) return false;
    for (const auto& row : fit.comp) if (!finite(row)) return false;
    const auto [lo, hi] = std::minmax_element(fit.radii.begin(), fit.radii.end());
    // With the default ratio, radii from 40 to 120 pass and 40 to 121 do not.
    return *lo > 0.0 && *hi <= max_ratio * *lo;
}

std::vector<Vec3f> calculate_transformed_value(std::span<const Vec3f> origin_value, const Mat3& transform_pos,
                                               const Mat3& transform_neg, const Vec3& offset) {
    std::vector<Vec3f> out;
    out.reserve(origin_value.size());
    for (const Vec3f& s : origin_value) {
        Vec3 d{};
        for (std::size_t j = 0; j < 3; ++j) d[j] = static_cast<double>(s[j]) - offset[j];
        Vec3f row{};
        for (std::size_t i = 0; i < 3; ++i) {
            double sum = 0.0;
            // The sign of d[j] picks the matrix per column, not per sample: d = (−2, 1, 0) takes
            // column 0 from transform_neg and columns 1 and 2 from transform_pos.
            for (std::size_t j = 0; j < 3; ++j) sum += (d[j] < 0.0 ? transform_neg : transform_pos)[i][j] * d[j];
            row[i] = static_cast<float>(sum);
        }
        out.push_back(row);
    }
    return out;
}

}  // namespace tarvix::cal
