/*
 * Checks the calibration helpers on made-up tracker data: the stillness test, the robust averages,
 * the heading geometry, the two solves, the arm correction and the leg adjustment. History-based
 * tests fill a FakeEngine and pass its reader to the function under test, which pulls rows through
 * it as needed. Solve and arm tests skip histories and fill a SolveInput with per-slot pose
 * quaternions directly. Expected values are mostly worked out by hand or rebuilt from the samples,
 * so a changed limit, tie rule or multiplication order shows up as a failure.
 */
#include "core/drive/cal_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>

#include "core/drive/vec3_p.h"

namespace tarvix::cal {
namespace {

constexpr double pi = std::numbers::pi;
using vec3::norm;

Quat rv_quat(double x, double y, double z) { return quat_from_rotation_vector({x, y, z}); }

// Compares component by component, so q and −q count as different although they turn alike. Use it
// where the sign of the result matters too; expect_same_rotation ignores the sign.
void expect_quat_near(const Quat& a, const Quat& b, double tol = 1e-9) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// The column count is passed separately because an empty row list could not supply it. Values are
// narrowed to float, which is why many expectations on averages allow about 1e-7 instead of full
// double precision.
Hist make_hist(std::size_t cols, const std::vector<std::vector<double>>& rows) {
    auto values = std::make_shared<std::vector<float>>();
    for (const auto& r : rows)
        for (const double v : r) values->push_back(static_cast<float>(v));
    // Read before the move in the next statement, since the shared pointer is empty afterwards.
    const std::size_t count = values->size();
    return Hist(std::move(values), count, static_cast<int>(cols));
}

// A tracker's histories, handed out as the engine would (the newest rows).
struct FakeEngine {
    // Rows are stored oldest first. A (node, kind) pair that is missing here stands for a tracker
    // without history, and the reader answers it with an empty Hist, not an error.
    std::map<std::pair<int, HistType>, std::vector<std::vector<double>>> hist;
    // Filled before the lookup, so requests for missing histories are recorded too. Tests read
    // front() to see how many rows the first request wanted.
    std::vector<std::pair<int, int>> asked;  // (node, rows)
    // The returned function captures this, so the FakeEngine must outlive each use of the reader.
    // Changes made to hist after the call are still seen.
    HistReader reader() {
        return [this](int node, HistType kind, int len) -> Result<Hist> {
            asked.emplace_back(node, len);
            const auto it = hist.find({node, kind});
            if (it == hist.end()) return Hist(hist_row_length(kind));
            const auto& rows = it->second;
            // A history shorter than the request is handed out whole. With 150 stored rows and a
            // request for 120, rows 30 to 149 go out.
            const std::size_t keep = std::min(rows.size(), static_cast<std::size_t>(len));
            return make_hist(static_cast<std::size_t>(hist_row_length(kind)),
                             std::vector<std::vector<double>>(rows.end() - static_cast<long>(keep), rows.end()));
        };
    }
    // `acc_wobble(i, axis)` and `quat_at(i)` shape the rows of a still tracker.
    template <typename A, typename Q>
    void set_tracker(int node, std::size_t n, A acc_wobble, Q quat_at) {
        // All four histories are replaced together and get the same n rows. The magnetic vector
        // (30, 0, −40) has length 50, which the tests rely on when they expect a factor of 1/50.
        std::vector<std::vector<double>> acc, gyro, mag, quat;
        for (std::size_t i = 0; i < n; ++i) {
            acc.push_back({acc_wobble(i, 0), acc_wobble(i, 1), 1.0 + acc_wobble(i, 2)});
            gyro.push_back({0.01, -0.02, 0.7});
            mag.push_back({30.0, 0.0, -40.0});
            const Quat q = quat_at(i);
            quat.push_back({q[0], q[1], q[2], q[3]});
        }
        hist[{node, HistType::Acc}] = acc;
        hist[{node, HistType::Gyro}] = gyro;
        hist[{node, HistType::Mag}] = mag;
        hist[{node, HistType::Quat}] = quat;
    }
};

// Alternating samples ±s/2 give an 85th-minus-15th spread of s.
auto wobble(double sx, double sy, double sz) {
    // Captures by value because the lambda outlives this call's parameters. Over an even number of
    // rows the wobble averages to zero, so it does not shift the mean acceleration of (0, 0, 1).
    return [=](std::size_t i, int axis) {
        const double s = axis == 0 ? sx : axis == 1 ? sy : sz;
        return (i % 2 == 0 ? 0.5 : -0.5) * s;
    };
}
auto fixed_quat(Quat q) { return [=](std::size_t) { return q; }; }

// The constant turn rate of 0.7 does not count as movement here; it is stored as the tracker's
// gyro value. The history holds 150 rows, yet two seconds ask for 120, that is 60 rows per second.
TEST(StillnessTest, StillTrackerPassesAndWritesAllThreeEntries) {
    FakeEngine e;
    e.set_tracker(3, 150, wobble(0.01, 0.01, 0.01), fixed_quat(rv_quat(0.1, 0.2, 0.3)));
    StillnessLists lists;
    std::ostringstream out;
    EXPECT_TRUE(*check_node_stable_on_body(e.reader(), 3, lists, 2.0, &out));
    EXPECT_NEAR(lists.mag_norm[3], 1.0 / 50.0, 1e-7);
    EXPECT_NEAR(lists.acc_norm[3], 1.0, 1e-6);
    EXPECT_NEAR(lists.gyro_value[3][2], 0.7, 1e-6);
    // Slot 2 was not checked, so its entry must still hold the initial 1.0.
    EXPECT_EQ(lists.acc_norm[2], 1.0);
    EXPECT_TRUE(out.str().empty());
    ASSERT_FALSE(e.asked.empty());
    EXPECT_EQ(e.asked.front().second, 120);
}

// Two limits act on the three axis spreads. Spreads of 0.025 break the mean limit of 0.02 while
// staying under 0.03 each; a single 0.031 has a mean of only about 0.010 but breaks the limit on
// the largest. The passing case has a mean of about 0.016.
TEST(StillnessTest, AccelerationSpreadsAgainstTheirLimits) {
    struct Case {
        const char* name;
        double sx, sy, sz;
        bool still;
        // Whether the message is printed: expected when the largest spread is too big, not when
        // only the mean is.
        bool line;
    };
    for (const Case& c : {Case{"mean over 0.02", 0.025, 0.025, 0.025, false, false},
                          Case{"largest over 0.03", 0.031, 0.0, 0.0, false, true},
                          Case{"inside both", 0.029, 0.01, 0.01, true, false}}) {
        FakeEngine e;
        e.set_tracker(0, 120, wobble(c.sx, c.sy, c.sz), fixed_quat(identity_quat));
        StillnessLists lists;
        // A marker no measurement here would produce, so that a write to the entry after a failed
        // check becomes visible.
        lists.acc_norm[0] = 7.0;
        std::ostringstream out;
        EXPECT_EQ(*check_node_stable_on_body(e.reader(), 0, lists, 2.0, &out), c.still) << c.name;
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        EXPECT_EQ(out.str().rfind("node acc diff is:[", 0) == 0, c.line) << c.name << out.str();
        EXPECT_NEAR(lists.mag_norm[0], 0.02, 1e-7) << c.name;  // written before any test
        if (!c.still) {
            EXPECT_EQ(lists.acc_norm[0], 7.0) << c.name;
            EXPECT_EQ(lists.gyro_value[0], (Vec3{0, 0, 0})) << c.name;
        }
    }
}

// The limit on the end-to-end change lies between 0.055 and 0.07 rad. The sign flip at row 60
// leaves the physical orientation unchanged but still fails, because the difference between q and
// −q is measured as a full turn.
TEST(StillnessTest, OrientationMovesAreCaught) {
    struct Case {
        const char* name;
        std::function<Quat(std::size_t)> quat;
        bool still;
    };
    // The divisor 119 is the index of the last of 120 rows, so each drift reaches its full named
    // angle exactly at the end.
    const std::vector<Case> cases = {
        {"drift of 0.055 rad end to end", [](std::size_t i) { return rv_quat(0, 0, 0.055 * double(i) / 119.0); }, true},
        {"drift of 0.07 rad end to end", [](std::size_t i) { return rv_quat(0, 0, 0.07 * double(i) / 119.0); }, false},
        // Out to 0.05 rad within 10 rows and back: only the 10-row stride sees it.
        {"swing and back", [](std::size_t i) { return rv_quat(0.05 * (i >= 50 && i < 60), 0, 0); }, false},
        {"sign flip", [](std::size_t i) { const Quat q = rv_quat(0, 0.1, 0); return i == 60 ? Quat{-q[0], -q[1], -q[2], -q[3]} : q; }, false},
    };
    for (const Case& c : cases) {
        FakeEngine e;
        e.set_tracker(5, 120, wobble(0, 0, 0), c.quat);
        StillnessLists lists;
        EXPECT_EQ(*check_node_stable_on_body(e.reader(), 5, lists), c.still) << c.name;
    }
}

// Forty rows are fewer than the default request, so the check answers false instead of judging
// what it has. It also leaves the magnetic factor at 1.0, unlike a failed spread test, which comes
// after that write.
TEST(StillnessTest, ShortHistoryIsNotStillAndOneSecondReadsSixtyRows) {
    FakeEngine e;
    e.set_tracker(1, 40, wobble(0, 0, 0), fixed_quat(identity_quat));
    StillnessLists lists;
    EXPECT_FALSE(*check_node_stable_on_body(e.reader(), 1, lists));
    EXPECT_FALSE(*check_node_stable_on_body(e.reader(), 2, lists));  // no history at all
    EXPECT_EQ(lists.mag_norm[1], 1.0);

    e.set_tracker(1, 200, wobble(0, 0, 0), fixed_quat(identity_quat));
    // Without this, front() would still return the first request of the earlier calls.
    e.asked.clear();
    EXPECT_TRUE(*check_node_stable_on_body(e.reader(), 1, lists, 1.0));
    EXPECT_EQ(e.asked.front().second, 60);
}

// A zero mean magnetic vector has no usable reciprocal length. The entry must keep its neutral
// 1.0, and the tracker still counts as still.
TEST(StillnessTest, ZeroMeanKeepsTheNeutralFactor) {
    FakeEngine e;
    e.set_tracker(4, 120, wobble(0, 0, 0), fixed_quat(identity_quat));
    e.hist[{4, HistType::Mag}] = std::vector<std::vector<double>>(120, {0.0, 0.0, 0.0});
    StillnessLists lists;
    EXPECT_TRUE(*check_node_stable_on_body(e.reader(), 4, lists));
    EXPECT_EQ(lists.mag_norm[4], 1.0);
}

TEST(StillnessTest, AxisAverageAndQuatDiff) {
    // Columns sorted independently; 120 rows keep sorted positions 24..95.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 120; ++i) rows.push_back({double(119 - i), double(i) * 2, 5.0});
    const Vec3 avg = get_axis_stable_avg(make_hist(3, rows));
    // The first column runs downwards and the second upwards, so sorting whole rows by one column
    // would not be the same operation. Positions 24 to 95 average 59.5, and the second column
    // holds twice its position, hence 119.
    EXPECT_DOUBLE_EQ(avg[0], 59.5);
    EXPECT_DOUBLE_EQ(avg[1], 119.0);
    EXPECT_DOUBLE_EQ(avg[2], 5.0);
    std::vector<std::vector<double>> sixty(rows.begin(), rows.begin() + 60);
    EXPECT_DOUBLE_EQ(get_axis_stable_avg(make_hist(3, sixty))[1], (12 + 47) / 2.0 * 2);

    const Quat q = rv_quat(0.3, 0, 0);
    const std::vector<Quat> list = {identity_quat, q, Quat{-q[0], -q[1], -q[2], -q[3]}};
    // The 2π comes from the pair q and −q. Measured from the identity, −q would give only 2π −
    // 0.3, so this also shows that the later two entries are compared with each other.
    EXPECT_NEAR(check_quat_max_diff(list), 2 * pi, 1e-9);
    EXPECT_NEAR(check_quat_max_diff(std::span(list).first(2)), 0.3, 1e-12);
}

// --- Robust averages ---

TEST(RobustAverage, QuantileAndBand) {
    // The input need not be sorted. For 1, 2, 3, 4 the median position is 0.5 · 3 = 1.5, halfway
    // between 2 and 3.
    EXPECT_DOUBLE_EQ(quantile({4, 1, 3, 2}, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(quantile({7}, 0.8), 7.0);
    struct Case {
        std::size_t n;
        std::size_t first, last;
    };
    // The bounds are the whole positions between 0.2 · (n − 1) and 0.8 · (n − 1). For 60 rows that
    // is 11.8 to 47.2, so 12 to 47; for 5 rows it is 0.8 to 3.2, so 1 to 3.
    for (const Case& c : {Case{60, 12, 47}, Case{30, 6, 23}, Case{5, 1, 3}, Case{1, 0, 0}}) {
        // Row i has length i + 1 (shuffled order), so the band is a range of positions.
        std::vector<std::vector<double>> rows;
        // Multiplying by 7 visits each position once only because 7 shares no factor with the row
        // counts used. A count divisible by 7 would repeat lengths and spoil the expected band.
        for (std::size_t i = 0; i < c.n; ++i) rows.push_back({double((i * 7) % c.n + 1), 0, 0});
        const auto avg = get_stable_avg(make_hist(3, rows));
        ASSERT_TRUE(avg);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < c.n; ++i) {
            const std::size_t pos = (i * 7) % c.n;
            EXPECT_EQ(avg->select_indexes[i], pos >= c.first && pos <= c.last) << c.n << " row " << i;
            kept += avg->select_indexes[i];
        }
        EXPECT_EQ(kept, c.last - c.first + 1);
        // Lengths are position plus one, so for 60 rows the mean is (12 + 47) / 2 + 1 = 30.5.
        EXPECT_FLOAT_EQ(avg->mean[0], float((c.first + c.last) / 2.0 + 1));
    }
}

// Opposite quaternions have equal length, so both stay in the band and cancel; the average does
// not align signs first. An empty history and an unsupported column count of 5 fail, while an
// empty band still succeeds with zeros.
TEST(RobustAverage, EdgeCasesOfTheMean) {
    const auto signs = get_stable_avg(make_hist(4, {{1, 0, 0, 0}, {-1, 0, 0, 0}}));
    ASSERT_TRUE(signs);
    EXPECT_EQ(signs->mean, (std::vector<float>{0, 0, 0, 0}));
    // Two rows of different lengths leave nothing in the band: a zero vector.
    const auto two = get_stable_avg(make_hist(3, {{1, 0, 0}, {2, 0, 0}}));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->mean, (std::vector<float>{0, 0, 0}));
    EXPECT_FALSE(get_stable_avg(make_hist(3, {})));
    EXPECT_FALSE(get_stable_avg(make_hist(5, {{1, 2, 3, 4, 5}})));
}

// The strength is multiplied by 100 and cut, not rounded: 0.4567 gives 45 and 0.519 gives 51. In
// the two-row case the much longer second row has no influence on the result.
TEST(RobustAverage, MagNorm) {
    EXPECT_EQ(*get_stable_mag_norm(make_hist(3, {{0.4567, 0, 0}, {9, 9, 9}})), 45);
    std::vector<std::vector<double>> rows = {{0.1, 0, 0}, {0.9, 0, 0}};
    for (int i = 0; i < 8; ++i) rows.push_back({0.519, 0, 0});
    EXPECT_EQ(*get_stable_mag_norm(make_hist(3, rows)), 51);
    EXPECT_FALSE(get_stable_mag_norm(make_hist(3, {})));
    // A sample that is no number leaves no strength; one beyond int's range is held there.
    const double nan = std::nan("");
    EXPECT_EQ(*get_stable_mag_norm(make_hist(3, {{nan, 0, 0}})), 0);
    EXPECT_EQ(*get_stable_mag_norm(make_hist(3, {{0.5, 0, 0}, {nan, 0, 0}, {0.5, 0, 0}, {0.5, 0, 0}})), 0);
    EXPECT_EQ(*get_stable_mag_norm(make_hist(3, {{1e15, 0, 0}})), std::numeric_limits<int>::max());
    // NaN has no place in a sorted order, so one such sample must make the whole quantile NaN.
    EXPECT_TRUE(std::isnan(quantile({1, nan, 3}, 0.5)));
}

// A map entry moves the value of the key's tracker to the slot named by its value, and the source
// slot falls back to the default. Each tracker has one row that carries its own number, so the
// result shows where a value came from.
TEST(RobustAverage, PerSlotSamplesFollowTheReplacementMap) {
    FakeEngine e;
    for (int t = 0; t < kSlots; ++t) e.hist[{t, HistType::Quat}] = {{0, double(t), 0, 0}};
    const Quat def = identity_quat;
    const auto tracker = [](int t) { return Quat{0, double(t), 0, 0}; };
    struct Case {
        const char* name;
        std::vector<int> alive;
        ReplaceMap map;
        std::map<int, int> expect;  // slot -> tracker, -1 for the default
    };
    // In the chained case the moves run in key order: tracker 1's value goes to slot 2 and then on
    // to slot 3, replacing tracker 3's own value. Slots 1 and 2 end at the default.
    const std::vector<Case> cases = {
        {"not alive", {1}, {}, {{1, 1}, {2, -1}}},
        {"2 stands for 7", {2, 7}, {{2, 7}}, {{7, 2}, {2, -1}}},
        {"shoulder moves nothing", {4}, {{4, 15}}, {{4, 4}}},
        {"chained", {1, 2, 3}, {{1, 2}, {2, 3}}, {{3, 1}, {1, -1}, {2, -1}}},
    };
    for (const Case& c : cases) {
        const auto res = get_last_stable_quat(e.reader(), c.alive, HistType::Quat, def, 60, c.map);
        ASSERT_TRUE(res) << c.name;
        for (const auto& [slot, t] : c.expect) EXPECT_EQ((*res)[std::size_t(slot)], t < 0 ? def : tracker(t)) << c.name;
    }
    const std::vector<int> alive = {0};
    // Slot 15 as the source of a move is an error, whereas as the target in the shoulder case
    // above it is simply ignored.
    EXPECT_FALSE(get_last_stable_quat(e.reader(), alive, HistType::Quat, def, 60, {{15, 1}}));
    e.hist[{0, HistType::Acc}] = {{3, 4, 0}};
    const auto norms = get_last_stable_value_norm(e.reader(), alive, HistType::Acc, 1.0, {});
    ASSERT_TRUE(norms);
    EXPECT_DOUBLE_EQ((*norms)[0], 5.0);
    EXPECT_DOUBLE_EQ((*norms)[1], 1.0);
    EXPECT_FALSE(get_last_stable_quat(e.reader(), alive, HistType::Acc, def, 60, {}));  // three columns
    // A tracker listed as alive must have rows. Only a slot that is not listed gets the default.
    const std::vector<int> none_yet = {9};  // alive without history
    EXPECT_FALSE(get_last_stable_value(e.reader(), none_yet, HistType::Acc, {0, 0, 0}, {}));
}

// --- Geometry helpers ---

TEST(SolveGeometry, RotationsSeenUnderAHeading) {
    // Equal orientations give a zero vector under any heading. A turn about the vertical axis
    // keeps its vector too, since changing the heading rotates only the horizontal part.
    for (const double theta : {-3.0, -0.5, 0.0, 1.2, 3.1}) {
        EXPECT_NEAR(norm(cal_rotation_vector(theta, rv_quat(0.2, 0.3, 0.4), rv_quat(0.2, 0.3, 0.4))), 0.0, 1e-12);
        const Vec3 z = cal_rotation_vector(theta, identity_quat, heading_quat(1.1));
        EXPECT_NEAR(z[2], 1.1, 1e-12);
        EXPECT_NEAR(std::hypot(z[0], z[1]), 0.0, 1e-12);
    }
    // A turn of 0.7 rad about x, viewed under a quarter-turn heading, becomes a turn of 0.7 rad
    // about y.
    const Vec3 y = cal_rotation_vector(pi / 2, identity_quat, rv_quat(0.7, 0, 0));
    EXPECT_NEAR(y[0], 0, 1e-12);
    EXPECT_NEAR(y[1], 0.7, 1e-12);
    EXPECT_NEAR(norm_arr(std::vector<double>{3, 4, 0})[0], 0.59999999, 1e-8);
    const auto two_rows = norm_arr(std::vector<double>{3, 4, 0, 0, 0, 5});
    // The whole list is scaled as one vector, not row by row: the length of 3, 4, 0, 0, 0, 5 is
    // √50 ≈ 7.0710679. A zero list comes back as zeros instead of dividing by zero.
    EXPECT_NEAR(two_rows[5], 5 / 7.0710679, 1e-7);
    EXPECT_EQ(norm_arr(std::vector<double>{0, 0}), (std::vector<double>{0, 0}));
    const std::vector<Quat> qs = {identity_quat};
    const std::vector<Vec3f> vs = {{1, 0, 0}, {0, 1, 0}};
    // One quaternion cannot be paired with two vectors, so unequal counts fail.
    EXPECT_FALSE(rotate_vector(qs, vs));
}

// The angle is counted from −x, and turning the axis by a heading of −1 rad gives +1. A vertical
// axis has no horizontal direction and gives 0, and +x gives 0 as well, not π. Very near −x the
// expected result is visibly above the true angle: 0.0010953 for 0.001.
TEST(SolveGeometry, HeadingOfTheZAxis) {
    struct Case {
        const char* name;
        Quat q;
        double expect, tol;
    };
    const std::vector<Case> cases = {
        {"identity", identity_quat, 0.0, 0.0},
        {"z along +y", rv_quat(-pi / 2, 0, 0), 1.5707962, 1e-7},
        {"z along -x", rv_quat(0, -pi / 2, 0), 0.0, 1e-12},
        {"z along +x", rv_quat(0, pi / 2, 0), 0.0, 1e-12},
        {"0.001 rad off -x", quat_product(heading_quat(-0.001), rv_quat(0, -pi / 2, 0)), 0.0010953, 1e-6},
        {"1 rad off -x", quat_product(heading_quat(-1.0), rv_quat(0, -pi / 2, 0)), 0.99999995, 1e-7},
    };
    for (const Case& c : cases) EXPECT_NEAR(calculate_rotation_like_root(c.q), c.expect, c.tol) << c.name;
}

// Entries more than half a circle from the row's first entry are shifted by 720, and the mean is
// cut towards zero before wrapping. For 0 and 361, the second becomes −359, the mean −179.5 is cut
// to −179 and wraps to 541. For 710 and 5, the mean of 710 and 725 is 717.5, cut to 717. An entry
// exactly 360 away is not shifted.
TEST(SolveGeometry, CandidateIndexAverage) {
    struct Case {
        std::vector<int> row;
        bool remove_min_max;
        int expect;
    };
    for (const Case& c : {Case{{700, 10, 5, 715}, true, 0}, Case{{0, 360}, false, 180}, Case{{0, 361}, false, 541},
                          Case{{1, 716}, false, 719}, Case{{710, 5}, false, 717}}) {
        EXPECT_EQ(get_id_avg({c.row}, 720, c.remove_min_max), std::vector<int>{c.expect}) << c.row[0] << "," << c.row[1];
    }
    // Every row is its own vote: a row far from the first row's entries still
    // averages near its own entries, not at the opposite heading.
    EXPECT_EQ(get_id_avg({{0, 2, 4, 6}, {350, 355, 365, 370}}, 720, true), (std::vector<int>{3, 360}));
}

// The mean is taken across the ±π seam, and a result of π is returned as −π whichever value comes
// first.
TEST(SolveGeometry, HeadingAverage) {
    EXPECT_DOUBLE_EQ(get_r_avg(std::vector<double>{3.0, -3.0}, false), -pi);
    EXPECT_DOUBLE_EQ(get_r_avg(std::vector<double>{-3.0, 3.0}, false), -pi);
    EXPECT_NEAR(get_r_avg(std::vector<double>{0.1, 0.2, 0.3, 0.4}, true), 0.25, 1e-12);
    // The divisor with remove_min_max is 2 whatever the count.
    EXPECT_NEAR(get_r_avg(std::vector<double>{0.1, 0.2, 0.3}, true), 0.1, 1e-12);
    // In the second row −2.5 is unwrapped to about 3.78. Dropping that and 2.0 leaves 2.5 and 3.0,
    // so 2.75.
    const std::vector<double> rows = get_r_avg({{0.1, 0.2, 0.3, 0.4}, {2.0, -2.5, 2.5, 3.0}}, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0], 0.25, 1e-12);
    EXPECT_NEAR(rows[1], 2.75, 1e-12);
}

// Mirroring left to right negates the x and z components, which reflects a rotation in the x–z
// plane. The last check feeds slerp a negated end point and expects the same halfway turn, so it
// must take the shorter arc.
TEST(SolveGeometry, MirrorAndConjugates) {
    const std::vector<Quat> one = {{0.5, 0.5, 0.5, 0.5}};
    EXPECT_EQ(get_left_as_right(one), (std::vector<Quat>{{0.5, -0.5, 0.5, -0.5}}));
    const std::vector<Quat> h = {heading_quat(0.8)};
    expect_quat_near(inverse_array(h)[0], heading_quat(-0.8));
    expect_quat_near(slerp(identity_quat, heading_quat(1.0), 0.3), heading_quat(0.3));
    const Quat far = heading_quat(1.0);
    expect_quat_near(slerp(identity_quat, Quat{-far[0], -far[1], -far[2], -far[3]}, 0.5), heading_quat(0.5));
}

// With the same sample in all three poses nothing has moved, so whatever the heading, the
// reference vectors come back unchanged and the rotation vectors are zero. No headings yields an
// empty record, not an error.
TEST(SolveGeometry, MotionRecordOfStillSlots) {
    SlotQuats same;
    same.fill(rv_quat(0.3, -0.2, 1.0));
    const BlockF arm = apose_arm_norm_vectors();
    EXPECT_NEAR(arm[0][0], -0.05F, 1e-7);
    EXPECT_NEAR(arm[2][1], 0.026F, 1e-7);
    const std::vector<double> headings = {-pi, 0.4, 2.0};
    const MotionRecord rec = get_a2t_a2s(headings, same, same, same, arm, apose_leg_norm_vectors());
    ASSERT_EQ(rec.arm_vt.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t j = 0; j < 4; ++j) {
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(rec.arm_vt[k][j][a], arm[j][a], 1e-6);
            EXPECT_NEAR(norm(rec.leg_rs[k][j]), 0.0, 1e-12);
        }
    EXPECT_TRUE(get_a2t_a2s({}, same, same, same, arm, apose_leg_norm_vectors()).arm_rs.empty());
}

// --- The solve ---

SolveInput identity_input(std::vector<int> alive) {
    // Neutral input: without pose differences nothing favours a heading. Tests overwrite only the
    // slots they are about.
    SolveInput in;
    in.apose.fill(identity_quat);
    in.tpose.fill(identity_quat);
    in.spose.fill(identity_quat);
    in.apose_mag.fill(50.0);
    in.alive_nondes = std::move(alive);
    return in;
}

TEST(Solve, WornFootOrHandWithoutReferencesFails) {
    const auto foot = calculate_rucs_sensor_space_v2(identity_input({5, 9}));
    ASSERT_FALSE(foot);
    EXPECT_EQ(foot.error().message, "please check nodes connection!");
    // Every upper-body slot is a reference of the hands, so a hand without
    // references already fails for want of an upper-body tracker.
    EXPECT_FALSE(calculate_rucs_sensor_space_v2(identity_input({8, 13, 1})));
    EXPECT_FALSE(calculate_rucs_sensor_space_v2(identity_input({1, 2})));  // no upper-body slot
}

// Identical poses make all candidate headings fit equally, so the first one, −π, has to win. Slot
// 11 is not worn but still receives a heading. The comparison goes through float because the
// quaternion is built from the narrowed angle.
TEST(Solve, StillSlotsTieToTheFirstCandidate) {
    const auto res = calculate_rucs_sensor_space_v2(identity_input({0, 9}));
    ASSERT_TRUE(res);
    EXPECT_FLOAT_EQ(res->global_ucs_r[11], static_cast<float>(-pi));
    expect_quat_near(res->global_ucs_i[11], heading_quat(static_cast<float>(-pi)));
}

// The turns fit the shortfall from a quarter turn, averaged over the worn arm slots. 80° is 10°
// short and 100° is 10° over, which gives 0; two swings of 80° give 10, and so does one alone.
TEST(Solve, EarlierVariantTurnsEachArmSideByItsSwing) {
    struct Case {
        const char* name;
        std::vector<int> alive;
        double s9, s11;  // S-pose headings, degrees
        double left_turn_deg;
    };
    for (const Case& c : {Case{"quarter turns", {0, 9, 11}, 80, -100, 0}, Case{"short swing", {0, 9, 11}, 80, 80, 10},
                          Case{"one lower arm", {0, 11}, 0, 80, 10}}) {
        SolveInput in = identity_input(c.alive);
        in.spose[9] = heading_quat(c.s9 * pi / 180);
        in.spose[11] = heading_quat(c.s11 * pi / 180);
        const auto v1 = calculate_rucs_sensor_space_v1(in);
        ASSERT_TRUE(v1) << c.name;
        const Quat turn = heading_quat(c.left_turn_deg * pi / 180);
        // Slots 9 and 11 are turned only when worn, but slot 13 is turned in each case although it
        // is never listed as alive. The T samples are identities, so the uncorrected entry equals
        // the heading itself.
        for (const int s : {9, 11, 13}) {
            const bool worn = s == 13 || std::find(c.alive.begin(), c.alive.end(), s) != c.alive.end();
            const Quat plain = v1->global_ucs_i[std::size_t(s)];
            expect_quat_near(v1->t_pose_ucs[std::size_t(s)], worn ? quat_product(turn, plain) : plain, 1e-9);
        }
        for (const int s : {10, 12, 14}) expect_quat_near(v1->t_pose_ucs[std::size_t(s)], v1->global_ucs_i[std::size_t(s)]);
        // The right side with the same samples turns the other way.
        SolveInput r = identity_input({0, 10, 12});
        r.spose[10] = in.spose[9];
        r.spose[12] = in.spose[11];
        if (std::find(c.alive.begin(), c.alive.end(), 9) == c.alive.end()) r.alive_nondes = {0, 12};
        const auto v1r = calculate_rucs_sensor_space_v1(r);
        ASSERT_TRUE(v1r);
        expect_quat_near(v1r->t_pose_ucs[14], quat_product(heading_quat(-c.left_turn_deg * pi / 180), v1r->global_ucs_i[14]));
    }
}

// Left arm samples, their exact mirror images on the right and mirrored
// headings; the lower arms get samples of their own unless mirrored.
struct ArmSamples {
    SolveInput in;
    SlotQuats heading;
    SlotQuats plain;  // heading times T sample: t_pose_ucs before the correction
};

// Builds an arm pose set whose right side is the exact mirror of the left. With
// mirrored_lower_arms false, slot 12 gets T and S samples of its own, while its A sample stays
// mirrored.
ArmSamples arm_samples(std::vector<int> alive, bool mirrored_lower_arms = true) {
    ArmSamples a{identity_input(std::move(alive)), {}, {}};
    SolveInput& in = a.in;
    const Quat m0 = rv_quat(0.1, 0.2, 0.3), m1 = rv_quat(-0.2, 0.1, 0.4);
    for (const auto& [l, r] : std::array<std::pair<int, int>, 2>{{{9, 10}, {11, 12}}}) {
        in.apose[std::size_t(l)] = quat_product(rv_quat(0.05, 0, 0), m0);
        in.tpose[std::size_t(l)] = quat_product(rv_quat(-1.5, 0.1, 0), m0);
        in.spose[std::size_t(l)] = quat_product(rv_quat(0, -1.4, 0.1), m1);
        for (auto* pose : {&in.apose, &in.tpose, &in.spose})
            (*pose)[std::size_t(r)] = get_left_as_right(std::span(&(*pose)[std::size_t(l)], 1))[0];
    }
    if (!mirrored_lower_arms) {
        in.tpose[12] = rv_quat(0.3, 1.2, -0.4);
        in.spose[12] = rv_quat(-0.6, 0.2, 0.9);
    }
    // The hand samples are deliberately not mirror images, so a hand's result cannot be right
    // merely by symmetry.
    in.tpose[13] = rv_quat(0.2, -0.3, 0.1);
    in.tpose[14] = rv_quat(-0.1, 0.4, 0.2);
    a.heading.fill(identity_quat);
    a.heading[9] = a.heading[11] = a.heading[13] = heading_quat(0.2);
    a.heading[10] = a.heading[12] = a.heading[14] = heading_quat(-0.2);
    // Must come after the last change to in.tpose, because the tests measure each correction
    // against these products.
    for (std::size_t s = 0; s < 15; ++s) a.plain[s] = quat_product(a.heading[s], in.tpose[s]);
    return a;
}

// The absolute dot product of unit quaternions is 1 for q and −q alike. It falls off only with the
// square of the angle, so a tolerance of 1e-9 still accepts a difference of about 9e-5 rad.
void expect_same_rotation(const Quat& a, const Quat& b, double tol = 1e-9) {
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    EXPECT_NEAR(std::abs(d), 1.0, tol) << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3] << ") against ("
                                       << b[0] << ", " << b[1] << ", " << b[2] << ", " << b[3] << ")";
}

// The correction is multiplied on from the left, corrected = c · plain, so it is recovered by
// multiplying with the inverse of plain on the right.
Quat correction(const SlotQuats& corrected, const SlotQuats& plain, std::size_t s) {
    return quat_product(corrected[s], quat_reciprocal(plain[s]));
}

TEST(ArmCorrection, MirroredArmsNeedNoRightCompensation) {
    for (const bool both_hands : {true, false}) {
        SCOPED_TRACE(both_hands ? "both hands" : "one hand");
        ArmSamples a = arm_samples(both_hands ? std::vector<int>{0, 7, 9, 10, 11, 12, 13, 14}
                                              : std::vector<int>{0, 7, 9, 10, 11, 12, 13});
        SlotQuats t = a.plain;
        // Works in place, hence the copy above: a.plain has to stay unchanged for the comparisons.
        correct_arm_tpose(a.heading, a.in, t);
        // The right arm's motions already mirror the left's: its entries take
        // only the final correction, the mirror image of the left one.
        const Quat left = correction(t, a.plain, 9);
        const Quat right = correction(t, a.plain, 10);
        // Guards against an empty success. With a correction near the identity the mirror checks
        // below would pass without proving much; 1e-4 corresponds to a turn of about 0.028 rad.
        EXPECT_GT(1.0 - std::abs(left[0]), 1e-4) << "the example needs a correction";
        expect_same_rotation(right, Quat{left[0], -left[1], left[2], -left[3]});
        expect_same_rotation(correction(t, a.plain, 11), left);
        expect_same_rotation(correction(t, a.plain, 12), right);
        if (both_hands) {
            expect_same_rotation(correction(t, a.plain, 13), left);
            expect_same_rotation(correction(t, a.plain, 14), right);
        } else {
            // With only one hand worn, neither hand entry is written, not even that of the worn
            // one, so exact equality is expected.
            EXPECT_EQ(t[13], a.plain[13]);
            EXPECT_EQ(t[14], a.plain[14]);
        }
    }
}

TEST(ArmCorrection, WithoutElbowsTheUpperArmsSPoseDecides) {
    // Lower arms not worn (their samples differ from each other's mirror):
    // the correction is the shortest turn that lays the left upper arm's
    // assumed S-pose direction (straight forward, -x), carried into the T
    // pose, onto the wearer's left (-y). Worked out here from the samples alone.
    ArmSamples a = arm_samples({0, 7, 9, 10}, /*mirrored_lower_arms=*/false);
    const auto rotate = [](const Quat& q, const std::array<double, 3>& v) {
        // Rotates v as q · (0, v) · conjugate(q). The conjugate equals the inverse only for unit
        // quaternions, which the samples are.
        const Quat r = quat_product(quat_product(q, Quat{0, v[0], v[1], v[2]}), Quat{q[0], -q[1], -q[2], -q[3]});
        return std::array<double, 3>{r[1], r[2], r[3]};
    };
    const Quat t9 = quat_product(a.heading[9], a.in.tpose[9]), s9 = quat_product(a.heading[9], a.in.spose[9]);
    // t9 · s9⁻¹ is the turn from the S pose to the T pose, with the sensor's own frame cancelled
    // out.
    const std::array<double, 3> u = rotate(quat_product(t9, Quat{s9[0], -s9[1], -s9[2], -s9[3]}), {-1, 0, 0});
    // Shortest arc from u onto (0, -1, 0): axis u x (0, -1, 0) = (u_z, 0, -u_x).
    const double axis_len = std::hypot(u[2], u[0]), angle = std::atan2(axis_len, -u[1]);
    const Quat expected{std::cos(angle / 2), std::sin(angle / 2) * u[2] / axis_len, 0,
                        -std::sin(angle / 2) * u[0] / axis_len};
    ASSERT_GT(angle, 0.05) << "the example needs a correction";

    SlotQuats t = a.plain;
    correct_arm_tpose(a.heading, a.in, t);
    expect_same_rotation(correction(t, a.plain, 9), expected, 1e-9);
    expect_same_rotation(correction(t, a.plain, 10), Quat{expected[0], -expected[1], expected[2], -expected[3]}, 1e-9);
    // The lower arms' entries are written although they are not worn.
    expect_same_rotation(correction(t, a.plain, 11), expected, 1e-9);
    EXPECT_NE(t[12], a.plain[12]);
    EXPECT_EQ(t[13], a.plain[13]);
}

// Counts how many of the four arm slots differ from heading times T sample. If either upper arm is
// absent, the lower arms stay uncorrected too, even though both are worn.
TEST(ArmCorrection, RunsInTheSolveOnlyWithBothUpperArms) {
    const auto corrected_arms = [](const std::vector<int>& alive) {
        const ArmSamples a = arm_samples(alive);
        const auto res = calculate_rucs_sensor_space_v2(a.in);
        // An ASSERT macro returns without a value and cannot be used in a lambda that returns int,
        // hence EXPECT here.
        EXPECT_TRUE(res);
        int changed = 0;
        for (const std::size_t s : {9, 10, 11, 12}) {
            const Quat plain = quat_product(res->global_ucs_i[s], a.in.tpose[s]);
            const Quat d = quat_product(res->t_pose_ucs[s], quat_reciprocal(plain));
            if (1.0 - std::abs(d[0]) > 1e-9) ++changed;
        }
        return changed;
    };
    EXPECT_EQ(corrected_arms({0, 7, 9, 10, 11, 12}), 4);
    EXPECT_EQ(corrected_arms({0, 7, 9, 11, 12}), 0) << "no right upper arm";
    EXPECT_EQ(corrected_arms({0, 7, 10, 11, 12}), 0) << "no left upper arm";
}

// Slots 1 and 2 are turned by +10° and −10° about x before inversion, while the second angle of 0
// leaves slots 3 and 4 as plain inverses. Without an earlier calibration the call returns false
// and changes nothing.
TEST(LegFrameAdjustment, SetsTheLegEntriesFromTheLastCalibration) {
    SlotQuats tpose_i;
    tpose_i.fill(rv_quat(0.4, 0, 0));
    const SlotQuats untouched = tpose_i;
    EXPECT_FALSE(change_tpose_ucs_legs(std::nullopt, tpose_i, 10, 0));
    EXPECT_EQ(tpose_i, untouched);

    SlotQuats origin;
    for (std::size_t s = 0; s < 15; ++s) origin[s] = rv_quat(0.1 * double(s), 0.2, -0.1);
    ASSERT_TRUE(change_tpose_ucs_legs(origin, tpose_i, 10, 0));
    const double a = 0.17453293;
    expect_quat_near(tpose_i[1], quat_reciprocal(quat_product(Quat{std::cos(a / 2), std::sin(a / 2), 0, 0}, origin[1])), 1e-8);
    expect_quat_near(tpose_i[2], quat_reciprocal(quat_product(Quat{std::cos(a / 2), -std::sin(a / 2), 0, 0}, origin[2])), 1e-8);
    expect_quat_near(tpose_i[3], quat_reciprocal(origin[3]));
    expect_quat_near(tpose_i[4], quat_reciprocal(origin[4]));
    EXPECT_EQ(tpose_i[0], untouched[0]);
    // The entries are recomputed from origin, not from their current value, so a second call must
    // not add another 10°.
    const SlotQuats once = tpose_i;
    ASSERT_TRUE(change_tpose_ucs_legs(origin, tpose_i, 10, 0));
    EXPECT_EQ(tpose_i, once);
}

}  // namespace
}  // namespace tarvix::cal
