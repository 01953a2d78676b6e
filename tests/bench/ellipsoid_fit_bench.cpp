// The magnetometer calibration's ellipsoid fit on 5,000 raw samples (uT, a
// turned box's worth and more), and the conditioning of the fit's least
// squares with raw values: the normal matrix DᵀD as the recipe forms it,
// and the column-scaled design matrix the fit factors instead.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include <cmath>
#include <random>

#include "core/drive/cal_util.h"

namespace {

tarvix::HistArray raw_field(int n) {
    std::mt19937 gen(11);
    std::normal_distribution<double> noise(0.0, 0.1);
    auto v = std::make_shared<std::vector<float>>();
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - z * z), a = golden * i;
        // 45 uT on a soft-iron ellipsoid about a 30 uT hard iron.
        const double b[3] = {45 * r * std::cos(a), 45 * r * std::sin(a), 45 * z};
        v->push_back(static_cast<float>(28.0 + 1.04 * b[0] + 0.02 * b[1] + noise(gen)));
        v->push_back(static_cast<float>(-17.0 + 0.02 * b[0] + 0.97 * b[1] + noise(gen)));
        v->push_back(static_cast<float>(9.0 + 1.03 * b[2] + noise(gen)));
    }
    const std::size_t count = v->size();
    return tarvix::HistArray(std::move(v), count, 3);
}

double condition(const Eigen::MatrixXd& m) {
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(m);
    const auto& s = svd.singularValues();
    return s(0) / s(s.size() - 1);
}

void BM_EllipsoidFit(benchmark::State& state) {
    const tarvix::HistArray samples = raw_field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto fit = tarvix::cal::ellipsoid_fit(samples);
        if (!fit) state.SkipWithError("the fit failed");
        benchmark::DoNotOptimize(fit);
    }
    Eigen::MatrixXd d(static_cast<Eigen::Index>(samples.rows()), 9);
    for (std::size_t r = 0; r < samples.rows(); ++r) {
        const double x = samples.at(r, 0), y = samples.at(r, 1), z = samples.at(r, 2);
        d.row(static_cast<Eigen::Index>(r)) << x * x, y * y, z * z, 2 * x * y, 2 * x * z, 2 * y * z, 2 * x, 2 * y, 2 * z;
    }
    const Eigen::VectorXd scale = d.colwise().norm().transpose();
    state.counters["cond_normal_raw"] = condition(d.transpose() * d);
    state.counters["cond_design_scaled"] = condition(d * scale.cwiseInverse().asDiagonal());
}
BENCHMARK(BM_EllipsoidFit)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
