/*
 * Checks the maintenance helpers and the calibration maths against small inputs whose results can
 * be worked out by hand. The first half turns rows of doubles into float histories and covers
 * norms, averages, battery curves, settings, channels, colours and the snapshot text. The second
 * half samples known ellipsoids and expects the fit to recover their centre and radii. Input that
 * must be refused is checked as a failed result, not as a value.
 */
#include "core/drive/device_maintenance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/drive/cal_util.h"

namespace tarvix::maint {
namespace {

// Flattens the rows into one run of floats. The count handed on is of values, not rows: three rows
// of three give 9.
HistArray make_hist(int cols, const std::vector<std::vector<double>>& rows) {
    auto values = std::make_shared<std::vector<float>>();
    for (const auto& r : rows)
        for (const double v : r) values->push_back(static_cast<float>(v));
    // Read before the call below, since arguments have no fixed order of evaluation and the move
    // could empty `values` first.
    const std::size_t count = values->size();
    return HistArray(std::move(values), count, cols);
}

// A size_t does not convert implicitly to a row, so the braces pick vector's count-and-value
// constructor.
std::vector<std::vector<double>> repeat(std::vector<double> row, int n) { return {static_cast<std::size_t>(n), row}; }

TEST(StableMagNorm, BandsAndShortHistories) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> rows;
        int expected;
    };
    // Expected figures are hundredths of the norm, cut to an int: 0.3 and 0.4 give a norm of 0.5
    // and so 50, and 0.459 gives 45, not 46.
    const Case cases[] = {
        {"no rows: a tracker just alive", {}, 0},
        {"one row takes its norm", {{0, 0, 0.5}}, 50},
        {"two rows take the first", {{0, 0, 0.5}, {0, 0, 9}}, 50},
        {"only the middle norm of 1, 2, 10", {{1, 0, 0}, {0, 2, 0}, {0, 0, 10}}, 200},
        {"equal norms keep every row", repeat({0, 0.3, 0.4}, 6), 50},
        {"truncates toward zero", repeat({0.459, 0, 0}, 5), 45},
        // Figures that have no int: 0, as for no field.
        {"a sample that is no number", {{std::nan(""), 0, 0}}, 0},
        {"one sample among many that is no number", {{0.5, 0, 0}, {0.5, 0, 0}, {std::nan(""), 0, 0}, {0.5, 0, 0}}, 0},
        {"an infinite field", {{std::numeric_limits<double>::infinity(), 0, 0}}, 0},
        {"a field beyond int's range is held there", {{1e15, 0, 0}}, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        const auto r = get_stable_mag_norm(make_hist(3, c.rows));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(*r, c.expected) << c.name;
    }
    // Four columns are refused here, although get_stable_avg accepts that width.
    EXPECT_FALSE(get_stable_mag_norm(make_hist(4, {{1, 0, 0, 0}})));
}

TEST(StableAvg, WidensAnExactlyEqualBandOnly) {
    // Each outlier lies on an axis of its own, so any share of it in the mean would show:
    // averaging all ten rows would give (0.9, 0.9, 0) here and (0.8, 0.5, 0.9) for `eight`.
    auto nine = repeat({1, 0, 0}, 9);
    nine.push_back({0, 9, 0});
    auto eight = repeat({1, 0, 0}, 8);
    eight.push_back({0, 5, 0});
    eight.push_back({0, 0, 9});
    struct Case {
        const char* name;
        std::vector<std::vector<double>> rows;
        std::vector<float> mean;
        std::size_t selected;
    };
    const Case cases[] = {
        {"identical rows", repeat({1, 2, 2}, 10), {1, 2, 2}, 10},
        {"wider band leaves the outlier out", nine, {1, 0, 0}, 9},
        {"differing limits: no wider band", eight, {1, 0, 0}, 8},
    };
    for (const Case& c : cases) {
        const auto r = get_stable_avg(make_hist(3, c.rows));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->mean, c.mean) << c.name;
        EXPECT_EQ(r->select_indexes.size(), c.rows.size()) << c.name;
        // select_indexes holds one flag per input row, so the true flags count the rows kept.
        EXPECT_EQ(static_cast<std::size_t>(std::count(r->select_indexes.begin(), r->select_indexes.end(), true)),
                  c.selected)
            << c.name;
    }
}

TEST(StableAvg, EdgeShapes) {
    const auto four = get_stable_avg(make_hist(4, repeat({0.5, 0.5, 0.5, 0.5}, 3)));
    ASSERT_TRUE(four);
    EXPECT_EQ(four->mean, (std::vector<float>{0.5F, 0.5F, 0.5F, 0.5F}));
    // An empty history and one of two rows both succeed with a mean of zeros; only the wrong width
    // fails.
    const auto empty = get_stable_avg(make_hist(3, {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->mean, (std::vector<float>{0, 0, 0}));
    const auto two = get_stable_avg(make_hist(3, {{1, 0, 0}, {2, 0, 0}}));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->mean, (std::vector<float>{0, 0, 0}));
    EXPECT_FALSE(get_stable_avg(make_hist(2, {{1, 2}})));
}

TEST(SwapAxis, TradesTheFirstTwoAndNegatesTheThird) {
    EXPECT_EQ(swap_axis({0.5F, -1.25F, 2.0F}), (std::array<float, 3>{-1.25F, 0.5F, -2.0F}));
    EXPECT_EQ(swap_axis({1, 2, 3}), (std::array<float, 3>{2, 1, -3}));
}

TEST(Battery, CurveValuesAndZones) {
    struct Case {
        double vol, expected, tol;
    };
    const Case cases[] = {
        {3.3, 0.19, 0.01}, {3.5, 8.6, 0.05}, {3.7, 29.5, 0.05}, {3.8, 55.0, 0.1}, {3.86, 69.5, 0.05},
        {4.05, 98.7, 0.05}, {4.2, 100.0, 0.0}, {3.0, 0.0, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(get_battery_percentage(c.vol), c.expected, c.tol) << c.vol;
    // 3.746 is in the lower blend zone, where the weight is within rounding of 1.
    EXPECT_NEAR(get_battery_percentage(3.746), 40.2, 0.05);
    // nextafter gives the very next double, so a larger difference would mean a jump between
    // branches at this voltage.
    EXPECT_NEAR(get_battery_percentage(3.746), get_battery_percentage(std::nextafter(3.746, 4.0)), 1e-9);
}

TEST(Battery, UpperBlendIsContinuousAndRising) {
    double last = get_battery_percentage(3.80);
    // Climbs a millivolt at a time. The 1e-9 forgives rounding, and half a point bounds the rise
    // per step.
    for (double v = 3.801; v <= 4.10; v += 0.001) {
        const double p = get_battery_percentage(v);
        EXPECT_GE(p, last - 1e-9) << v;
        EXPECT_LT(p - last, 0.5) << "jump at " << v;
        last = p;
    }
    EXPECT_NEAR(get_battery_percentage(4.01), get_battery_percentage(std::nextafter(4.01, 5.0)), 1e-6);
    EXPECT_NEAR(get_battery_percentage(std::nextafter(3.86, 4.0)), get_battery_percentage(3.86), 1e-6);
}

TEST(Battery, ListDampsPerSlot) {
    // The estimator remembers what it last gave for a slot, so the calls below depend on their
    // order.
    BatteryEstimator est;
    std::vector<double> vols(15, 3.3);
    const auto at = [&](double percent_vol) {
        vols[2] = percent_vol;
        return (*est.get_battery_percentage_list({2}, vols))[2];
    };
    // 3.294 V gives about 0 → the slot stays 0.0 (a change of one point or less).
    EXPECT_EQ(at(3.30), 0.0);
    const double v55 = 3.8;
    // Going from 0.0 to about 55 is far more than one point, so the new figure is taken whole and
    // later readings are held against it.
    const double first = at(v55);
    EXPECT_NEAR(first, 55.0, 0.1);
    EXPECT_EQ(at(3.8025), first) << "under a point: unchanged";
    EXPECT_GT(at(3.81), first + 1.0);
    const auto untouched = est.get_battery_percentage_list({}, vols);
    EXPECT_EQ(*untouched, vols);
    // Fifteen voltages cover slots 0 to 14, so slot 15 is refused, as is slot 3 of a list of two.
    EXPECT_FALSE(est.get_battery_percentage_list({15}, vols));
    EXPECT_FALSE(est.get_battery_percentage_list({3}, std::vector<double>(2, 3.7)));
}

TEST(AdoptTrackerSettings, BoundsToTheControls) {
    struct Case {
        const char* name;
        bool legacy;
        int strength, power;
        bool mode;
        int adopted_strength;
        std::optional<int> adopted_power;
        bool out_of_range;
    };
    // Strength is held to 28..39 and power to at most 18; a value outside moves to the nearest
    // bound and sets the flag, as 45 becomes 39. A power of 0 counts as absent and gives nullopt
    // without the flag.
    const Case cases[] = {
        {"in range", false, 35, 12, true, 35, 12, false},
        {"legacy fusion", true, 28, 18, false, 28, 18, false},
        {"strength above", false, 45, 18, true, 39, 18, true},
        {"strength below", false, 20, 18, true, 28, 18, true},
        {"power above 18", false, 39, 25, true, 39, 18, true},
        {"power absent", false, 39, 0, true, 39, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const AdoptedSettings a = adopt_tracker_settings(c.legacy, c.strength, c.power);
        EXPECT_EQ(a.anti_magnetic_mode, c.mode) << c.name;
        EXPECT_EQ(a.anti_magnet_strength, c.adopted_strength) << c.name;
        EXPECT_EQ(a.rf_power_strength, c.adopted_power) << c.name;
        EXPECT_EQ(a.out_of_range, c.out_of_range) << c.name;
    }
    // The shown figure is the strength, once held to 28..39, less 27: 30 gives 3, while 45 is held
    // to 39 and gives 12.
    EXPECT_EQ(shown_strength(39), 12);
    EXPECT_EQ(shown_strength(45), 12);
    EXPECT_EQ(shown_strength(20), 1);
    EXPECT_EQ(shown_strength(30), 3);
}

TEST(RadioChannel, DetectionAndButtons) {
    struct Case {
        std::optional<std::vector<int>> freq;
        int code;
        ChannelButtons buttons;
    };
    // Detection goes by the first three frequencies: a 7 in fourth place still gives code 0, while
    // 81 instead of 80 gives 10. A recognised channel clears just its own button flag; no reading
    // clears both.
    const Case cases[] = {
        {std::vector<int>{0, 40, 80, 7}, 0, {false, true}},
        {std::vector<int>{27, 30, 76, 1}, 1, {true, false}},
        {std::vector<int>{0, 40, 81, 0}, 10, {true, true}},
        {std::vector<int>{1, 2, 3, 4}, 10, {true, true}},
        {std::nullopt, -1, {false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detect_channel(c.freq), c.code);
        EXPECT_EQ(channel_buttons(c.code), c.buttons) << c.code;
    }
    // The set to write repeats its first frequency in fourth place, which detection ignores.
    EXPECT_EQ(channel_freq_set(0), (std::vector<int>{0, 40, 80, 0}));
    EXPECT_EQ(channel_freq_set(1), (std::vector<int>{27, 30, 76, 27}));
}

TEST(LedColour, MinimumBrightnessAndSwatch) {
    using C = std::array<int, 3>;
    // Green gains 10 when the three parts sum to less than 10: (3, 3, 3) sums to 9 and becomes (3,
    // 13, 3), whereas (5, 0, 5) reaches 10 and stays.
    EXPECT_EQ(led_min_brightness({0, 0, 0}), (C{0, 10, 0}));
    EXPECT_EQ(led_min_brightness({3, 3, 3}), (C{3, 13, 3}));
    EXPECT_EQ(led_min_brightness({9, 0, 0}), (C{9, 10, 0}));
    EXPECT_EQ(led_min_brightness({5, 0, 5}), (C{5, 0, 5}));
    EXPECT_EQ(led_swatch_style({0, 40, 0}), "background:rgb(0, 40, 0);border-radius:3px;");
}

TEST(DeviceSnapshot, WritesTheLayoutByteForByte) {
    EXPECT_EQ(device_snapshot_json(1765000000.25, {}), "{\n  \"update_ts\": 1765000000.25,\n  \"devices\": []\n}");
    SnapshotDevice d;
    d.node = 3;
    d.rgb = {255, 0, 16};
    d.anti_magnet_mode = false;
    d.anti_magnet_strength = 12;
    d.rf_power_level = 18;
    // Widened to double this float is no longer 3.98, so the text must carry 3.9800000190734863.
    d.battery_voltage = 3.98F;
    d.replace_node = -1;
    d.current_node_name = QString::fromUtf8("左手");
    // The key order and the two-space indents are part of the layout; a whole timestamp keeps its
    // .0 and the name stays as UTF-8 rather than escaped.
    const std::string expected =
        "{\n"
        "  \"update_ts\": 1700000000.0,\n"
        "  \"devices\": [\n"
        "    {\n"
        "      \"node\": 3,\n"
        "      \"rgb\": [\n"
        "        255,\n"
        "        0,\n"
        "        16\n"
        "      ],\n"
        "      \"anti_magnet_mode\": false,\n"
        "      \"anti_magnet_strength\": 12,\n"
        "      \"rf_power_level\": 18,\n"
        "      \"battery_voltage\": 3.9800000190734863,\n"
        "      \"replace_node\": -1,\n"
        "      \"current_node_name\": \"左手\"\n"
        "    }\n"
        "  ]\n"
        "}";
    EXPECT_EQ(device_snapshot_json(1700000000.0, {d}), expected);
}

}  // namespace
}  // namespace tarvix::maint

namespace tarvix::cal {
namespace {

// Points spread over an ellipsoid: centre c, semi-axes r along the axes of
// `rot` (rows), on a latitude-longitude grid.
Hist ellipsoid_samples(const Vec3& c, const Vec3& r, const Mat3& rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
    auto values = std::make_shared<std::vector<float>>();
    for (int i = 0; i < 12; ++i) {
        // The half step keeps the rings off the poles, where all 24 points of a ring would fall on
        // one spot; the first ring sits at 7.5 degrees.
        const double theta = M_PI * (i + 0.5) / 12;
        for (int j = 0; j < 24; ++j) {
            const double phi = 2 * M_PI * j / 24;
            const Vec3 p{r[0] * std::sin(theta) * std::cos(phi), r[1] * std::sin(theta) * std::sin(phi),
                         r[2] * std::cos(theta)};
            // The rows of `rot` are the ellipsoid's axes, so each coordinate sums down a column,
            // which applies the transpose.
            for (int k = 0; k < 3; ++k)
                values->push_back(static_cast<float>(c[k] + rot[0][k] * p[0] + rot[1][k] * p[1] + rot[2][k] * p[2]));
        }
    }
    const std::size_t count = values->size();
    return Hist(std::move(values), count, 3);
}

void expect_mat_near(const Mat3& a, const Mat3& b, double tol) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
}

TEST(EllipsoidFit, SphereAndAxisAlignedEllipsoid) {
    const auto sphere = ellipsoid_fit(ellipsoid_samples({10, -20, 5}, {50, 50, 50}));
    ASSERT_TRUE(sphere);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sphere->radii[k], 50, 1e-3);
    EXPECT_NEAR(sphere->center[0], 10, 1e-3);
    EXPECT_NEAR(sphere->center[1], -20, 1e-3);
    EXPECT_NEAR(sphere->center[2], 5, 1e-3);
    expect_mat_near(sphere->comp, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1e-4);
    EXPECT_TRUE(ellipsoid_fit_usable(*sphere));

    const auto e = ellipsoid_fit(ellipsoid_samples({0, 0, 0}, {40, 50, 80}));
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->radii[0], 40, 1e-3);
    EXPECT_NEAR(e->radii[1], 50, 1e-3);
    EXPECT_NEAR(e->radii[2], 80, 1e-3);
    // Each axis is scaled by the smallest radius over its own: 40/40, 40/50 and 40/80.
    expect_mat_near(e->comp, {{{1, 0, 0}, {0, 0.8, 0}, {0, 0, 0.5}}}, 1e-5);

    const auto unit = ellipsoid_fit(ellipsoid_samples({0, 0, 0}, {1, 1, 1}));
    ASSERT_TRUE(unit);
    const std::array<double, 9> v{1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(unit->v[k], v[k], 1e-5) << k;
}

TEST(EllipsoidFit, RotatedFieldInMicroteslaMapsOntoASphere) {
    // Sine and cosine of 45 degrees, so the rows of `rot` are unit axes turned about z.
    const double s = std::sqrt(0.5);
    const Mat3 rot{{{s, s, 0}, {-s, s, 0}, {0, 0, 1}}};
    const Vec3 c{-31.5, 12.25, 48.0};
    const auto fit = ellipsoid_fit(ellipsoid_samples(c, {38, 45, 52}, rot));
    ASSERT_TRUE(fit);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(fit->center[k], c[k], 1e-3);
    // A point of the ellipsoid lands on the sphere of the smallest radius.
    const Vec3 p{c[0] + rot[2][0] * 52, c[1] + rot[2][1] * 52, c[2] + rot[2][2] * 52};
    // The point sits 52 from the centre on the longest axis, so the matrix must shrink it by
    // 38/52.
    double len2 = 0;
    for (int i = 0; i < 3; ++i) {
        double q = 0;
        for (int j = 0; j < 3; ++j) q += fit->comp[i][j] * (p[j] - fit->center[j]);
        len2 += q * q;
    }
    EXPECT_NEAR(std::sqrt(len2), 38, 1e-2);
}

TEST(EllipsoidFit, RefusesWhatCannotFixAnEllipsoid) {
    // Two columns are the wrong shape; an empty history of the right shape is a different kind of
    // failure.
    EXPECT_EQ(ellipsoid_fit(Hist(2)).error().kind, ErrorKind::invalid_argument);
    EXPECT_EQ(ellipsoid_fit(Hist(3)).error().kind, ErrorKind::malformed);
    // Samples on a plane (z = 0) do not fix the z terms.
    auto flat = std::make_shared<std::vector<float>>();
    // The x amplitude grows with j so that the points spread over the plane instead of tracing a
    // single ellipse.
    for (int j = 0; j < 40; ++j) {
        flat->push_back(static_cast<float>(std::cos(j * 0.3) * (20 + j)));
        flat->push_back(static_cast<float>(std::sin(j * 0.3) * 30));
        flat->push_back(0.0F);
    }
    const std::size_t n = flat->size();
    EXPECT_EQ(ellipsoid_fit(Hist(flat, n, 3)).error().kind, ErrorKind::malformed);

    // A ratio of 3.1 between the longest and shortest radius is refused. The NaN below needs its
    // own case, since NaN compares false with any number and would slip past a check for excess
    // alone.
    EllipsoidFit elongated;
    elongated.radii = {10, 20, 31};
    EXPECT_FALSE(ellipsoid_fit_usable(elongated));
    EllipsoidFit hyperboloid;
    hyperboloid.radii = {10, std::nan(""), 20};
    EXPECT_FALSE(ellipsoid_fit_usable(hyperboloid));
}

TEST(TransformedValue, PerSideColumns) {
    const Mat3 id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Mat3 twice{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
    const std::vector<Vec3f> s{{1, -1, 0}};
    // The sign of each centred component picks its matrix: 1 goes through `id` and stays 1, -1
    // goes through `twice` and becomes -2.
    const auto out = calculate_transformed_value(s, id, twice, {0, 0, 0});
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0], (Vec3f{1, -2, 0}));
    const Mat3 m{{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}};
    // Less the centre the sample is (1, -4, 0). With one matrix for both sides this is the plain
    // product (-7, -4, -19); `m` is not symmetric, so swapped rows and columns would show.
    const auto same = calculate_transformed_value(std::vector<Vec3f>{{2, -3, 1}}, m, m, {1, 1, 1});
    EXPECT_EQ(same[0], (Vec3f{1 - 8 + 0, -4 + 0, 5 - 24}));
    EXPECT_TRUE(calculate_transformed_value({}, id, twice, {0, 0, 0}).empty());
}

}  // namespace
}  // namespace tarvix::cal
