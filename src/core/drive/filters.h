// Smoothing filters for signals sampled at a steady rate: a first-order
// low-pass stage, the adaptive One Euro filter and an exponential moving
// average. Each instance follows one signal, a number (double) or a fixed
// array of numbers (std::array<double, N>, every element on its own). An
// instance has no lock: one thread at a time.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace tarvix {

namespace filter_detail {

// Element-wise map of one or two values.
template <typename F>
double map(const double& a, F f) { return f(a); }
template <std::size_t N, typename F>
std::array<double, N> map(const std::array<double, N>& a, F f) {
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = f(a[i]);
    return out;
}
template <typename F>
double zip(const double& a, const double& b, F f) { return f(a, b); }
template <std::size_t N, typename F>
std::array<double, N> zip(const std::array<double, N>& a, const std::array<double, N>& b, F f) {
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = f(a[i], b[i]);
    return out;
}

}  // namespace filter_detail

// s = alpha · value + (1 − alpha) · previous output; the first sample passes.
// `Alpha` is double, or an array of the value's shape (one factor per element).
template <typename V>
class LowPassFilter {
public:
    template <typename Alpha>
    V process(const V& value, const Alpha& alpha) {
        V s = value;
        if (prev_raw_value) {
            s = blend(value, alpha);
        }
        prev_raw_value = value;
        prev_filtered_value = s;
        return s;
    }

    std::optional<V> prev_raw_value;
    std::optional<V> prev_filtered_value;

private:
    V blend(const V& value, double alpha) const {
        return filter_detail::zip(value, *prev_filtered_value,
                                  [&](double v, double p) { return alpha * v + (1.0 - alpha) * p; });
    }
    template <std::size_t N>
    V blend(const V& value, const std::array<double, N>& alpha) const {
        V out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = alpha[i] * value[i] + (1.0 - alpha[i]) * (*prev_filtered_value)[i];
        return out;
    }
};

// The One Euro filter: a low-pass stage whose cutoff rises with the signal's
// smoothed speed. It assumes `freq` samples a second; freq, mincutoff and
// dcutoff must not be zero.
template <typename V>
class OneEuroFilter {
public:
    explicit OneEuroFilter(double mincutoff_ = 1.0, double beta_ = 0.0, double dcutoff_ = 1.0, double freq_ = 60)
        : freq(freq_), mincutoff(mincutoff_), beta(beta_), dcutoff(dcutoff_) {}

    double compute_alpha(double cutoff) const {
        const double te = 1.0 / freq;
        const double tau = 1.0 / (2 * std::numbers::pi * cutoff);
        return 1.0 / (1.0 + tau / te);
    }

    V process(const V& x) {
        const std::optional<V>& prev_x = x_filter.prev_filtered_value;
        V dx = filter_detail::map(x, [](double) { return 0.0; });
        if (prev_x) dx = filter_detail::zip(x, *prev_x, [&](double a, double p) { return (a - p) * freq; });
        const V edx = dx_filter.process(dx, compute_alpha(dcutoff));
        const V alpha = filter_detail::map(edx, [&](double e) { return compute_alpha(mincutoff + beta * std::abs(e)); });
        return x_filter.process(x, alpha);
    }
    V apply(const V& x) { return process(x); }

    void reset() {
        x_filter = LowPassFilter<V>();
        dx_filter = LowPassFilter<V>();
    }

    double freq;
    double mincutoff;
    double beta;
    double dcutoff;
    LowPassFilter<V> x_filter;
    LowPassFilter<V> dx_filter;
};

// new = previous · pre_weight + x · (1 − pre_weight); the first sample passes.
template <typename V>
class MovingAvgFilter {
public:
    explicit MovingAvgFilter(double pre_weight_) : pre_weight(pre_weight_), current_weight(1.0 - pre_weight_) {}

    V process(const V& x) {
        if (!pre_x) {
            pre_x = x;
            return x;
        }
        const V new_x = filter_detail::zip(*pre_x, x, [&](double p, double v) { return p * pre_weight + v * current_weight; });
        pre_x = new_x;
        return new_x;
    }
    V apply(const V& x) { return process(x); }

    double pre_weight;
    double current_weight;
    std::optional<V> pre_x;
};

}  // namespace tarvix
