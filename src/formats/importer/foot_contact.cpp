/*
 * Reduces the vertices of one foot to contact points under its sole: left, centre and right at the
 * front, then the same at the heel. The VRM and PMX entry points pack their input into one table
 * and call get_foot_6_points, which filters by height and normal, sorts along z and hands each
 * half to get_foot_3_points. Besides an error, callers must tell apart three results: six rows,
 * twelve copies of the lowest row, and an empty optional. Nothing is kept between calls.
 */
#include "formats/importer/foot_contact.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace tarvix::importer {
namespace {

// Column order of a row; both entry points fill their tables in this order. The vertex index is
// held as a float, which is exact up to 16,777,216.
constexpr std::size_t kX = 0, kY = 1, kZ = 2, kIndex = 3, kNx = 4, kNy = 5, kNz = 6;

constexpr double kThicknessFraction = 0.025;
constexpr double kAnkleCutFraction = 0.95;
constexpr std::size_t kMinimumRows = 24;
// For unit normals, a y below -0.45 lies within about 63 degrees of straight down, and an absolute
// y under kSideNormal within about 20 degrees of horizontal. The two ranges do not meet, so no row
// is taken as both sole and side.
constexpr double kSoleNormal = -0.45;
constexpr std::size_t kMinimumSoleRows = 10;
constexpr std::size_t kDenseSole = 100;
constexpr double kSideNormal = 0.35;
constexpr double kSideBandFactor = 1.5;
constexpr std::size_t kMinimumBottomRows = 12;
constexpr std::size_t kFallbackCount = 12;
constexpr std::size_t kMinimumHalfRows = 6;
constexpr double kLeftFraction = 0.45;
constexpr double kRightFraction = 0.55;
constexpr double kCentreTolerance = 0.45;
constexpr double kSidePosition = 0.3;
constexpr double kZWindowLow = 0.2;
constexpr double kZWindowHigh = 0.35;
constexpr std::size_t kPmxMinimumVertices = 24;

// Fractions of counts round to the nearest integer, ties to even
// (4.5 -> 4, 5.5 -> 6); `value` is never negative here.
std::size_t round_half_even(double value) {
    const double floor = std::floor(value);
    const double rest = value - floor;
    double rounded = floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return static_cast<std::size_t>(rounded);
}

// Table values meet their thresholds in single precision, the precision of
// the table.

// Orders by one column ascending; NaN (from damaged data or a zero PMX
// normal) sorts last so the order stays a strict weak ordering.
bool column_less(float a, float b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

// Gives row numbers instead of rows, so that an x order can pick from a table sorted by z. The
// sort is stable: equal values keep their table order and the choice of points is repeatable.
std::vector<std::size_t> order_by(const FootTable& rows, std::size_t column) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return column_less(rows[a][column], rows[b][column]); });
    return order;
}

FootTable sorted_by(const FootTable& rows, std::size_t column) {
    FootTable out;
    out.reserve(rows.size());
    for (std::size_t i : order_by(rows, column)) out.push_back(rows[i]);
    return out;
}

// Position of the first smallest y (NaN rows lose to any number).
std::size_t lowest_row(const FootTable& rows) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (column_less(rows[i][kY], rows[best][kY])) best = i;
    }
    return best;
}

// The result has twelve equal rows, not six points. The rows must not be empty, since row 0 is
// read unconditionally.
FootTable fallback(const FootTable& rows) {
    return FootTable(kFallbackCount, rows[lowest_row(rows)]);
}

// Largest and smallest y of the rows, NaN ignored (rows is not empty).
std::pair<float, float> y_extent(const FootTable& rows) {
    float top = -INFINITY, bottom = INFINITY;
    bool any = false;
    for (const FootPoint& r : rows) {
        if (std::isnan(r[kY])) continue;
        any = true;
        top = std::max(top, r[kY]);
        bottom = std::min(bottom, r[kY]);
    }
    if (!any) return {NAN, NAN};
    return {top, bottom};
}

// One point among the rows of one side of a half: the middle vertex of the
// band 20%..35% along z from the half's end, or a fixed place for few rows.
FootPoint get_one_point(const FootTable& sorted_vertex, const std::vector<std::size_t>& area_indices) {
    FootTable side_points;
    side_points.reserve(area_indices.size());
    for (std::size_t i : area_indices) side_points.push_back(sorted_vertex[i]);
    const FootTable sorted_side_points = sorted_by(side_points, kZ);
    const std::size_t m = sorted_side_points.size();
    if (m < 3) return sorted_side_points[0];
    if (m == 3) return sorted_side_points[1];
    // Nine rows give 2.7 and so index 3.
    const std::size_t fixed = std::min(round_half_even(kSidePosition * static_cast<double>(m)), m - 1);
    if (m < 10) return sorted_side_points[fixed];

    const float min_z = sorted_side_points.front()[kZ];
    const float max_z = sorted_side_points.back()[kZ];
    const float diff = max_z - min_z;
    // For z from 0 to 0.1 the band runs from 0.02 to 0.035, both ends excluded. A NaN z sorts last
    // and turns both bounds into NaN; no row passes then, and the fixed place is used.
    const float low = min_z + diff * static_cast<float>(kZWindowLow);
    const float high = min_z + diff * static_cast<float>(kZWindowHigh);
    FootTable select_points;
    for (const FootPoint& r : sorted_side_points) {
        if (r[kZ] > low && r[kZ] < high) select_points.push_back(r);
    }
    if (select_points.empty()) return sorted_side_points[fixed];
    const std::size_t k = select_points.size();
    // Ties go to the even index: four rows give 1.5 and index 2, six rows give 2.5 and also index
    // 2.
    return select_points[round_half_even(0.5 * static_cast<double>(k - 1))];
}

}  // namespace

// Needs at least one row, ordered by ascending z from the outer end of the half, because row 0
// serves as the centre point.
std::array<FootPoint, 3> get_foot_3_points(const FootTable& sorted_vertex) {
    const std::size_t n = sorted_vertex.size();
    if (n < kMinimumHalfRows) return {sorted_vertex[0], sorted_vertex[0], sorted_vertex[0]};

    FootPoint center = sorted_vertex[0];
    const std::vector<std::size_t> by_x = order_by(sorted_vertex, kX);
    // With 20 rows the left side takes the first 9 by x and the right side the last 9, leaving out
    // the middle two. From six rows up, each side gets at least three, so get_one_point never sees
    // an empty list.
    const std::size_t left_count = round_half_even(kLeftFraction * static_cast<double>(n));
    const std::size_t right_start = round_half_even(kRightFraction * static_cast<double>(n));
    const std::vector<std::size_t> left_area(by_x.begin(), by_x.begin() + static_cast<std::ptrdiff_t>(left_count));
    const std::vector<std::size_t> right_area(by_x.begin() + static_cast<std::ptrdiff_t>(right_start), by_x.end());
    const FootPoint left_point = get_one_point(sorted_vertex, left_area);
    const FootPoint right_point = get_one_point(sorted_vertex, right_area);

    const float lx = left_point[kX], rx = right_point[kX];
    // The end row stays the centre while it is roughly midway in x. With sides at -0.04 and 0.04
    // the tolerance is 0.036: an end at 0.01 is kept, one at 0.038 is replaced by the average of
    // the two sides.
    if (std::abs((lx + rx) * 0.5f - center[kX]) > std::abs(lx - rx) * static_cast<float>(kCentreTolerance)) {
        for (std::size_t c = 0; c < center.size(); ++c) center[c] = (left_point[c] + right_point[c]) / 2.0f;
        // An averaged index would name some unrelated vertex, so it is overwritten with the
        // marker.
        center[kIndex] = kSynthesizedIndex;
    }
    return {left_point, center, right_point};
}

Result<std::optional<FootTable>> get_foot_6_points(const FootTable& input, const std::optional<Point3>& tail_pos,
                                                   double height) {
    // A height of 1.6 gives a limit of 0.04.
    const double max_thresh = height * kThicknessFraction;

    FootTable all_position;
    if (tail_pos) {
        // Only the y of the tail is used; at 0.1 the cut is 0.095. A row with a NaN y fails the
        // comparison and drops out here.
        const float cut = static_cast<float>(kAnkleCutFraction * (*tail_pos)[1]);
        for (const FootPoint& r : input) {
            if (r[kY] < cut) all_position.push_back(r);
        }
    } else {
        all_position = input;
    }
    if (all_position.empty()) {
        return fail(ErrorKind::not_found, "no foot vertex lies below the ankle");
    }
    if (all_position.size() < kMinimumRows) return std::optional<FootTable>(fallback(all_position));

    FootTable sole;
    for (const FootPoint& r : all_position) {
        if (r[kNy] < static_cast<float>(kSoleNormal)) sole.push_back(r);
    }
    if (sole.size() <= kMinimumSoleRows) return std::optional<FootTable>();

    // A thick sole (its upper surface faces down too, as on a raised heel):
    // keep only its lower half.
    const auto [top, bottom] = y_extent(sole);
    // With a limit of 0.04, a sole from y 0 to 0.07 is too thick and keeps the rows below 0.035.
    if (top - bottom > static_cast<float>(max_thresh)) {
        const float half_max = (top + bottom) / 2.0f;
        FootTable lower;
        for (const FootPoint& r : sole) {
            if (r[kY] < half_max) lower.push_back(r);
        }
        sole = std::move(lower);
    }
    if (sole.empty()) return fail(ErrorKind::invalid_argument, "no sole vertex left below the sole's middle");
    // Measured again because the halving above may have lowered the top.
    const auto [bottom_max, bottom_min] = y_extent(sole);

    FootTable bottom_position = sole;
    // A sole from y 0 to 0.01 gives a cap of 0.015. The limit from the height is compared with y
    // itself, so it counts from y = 0 and not from the sole's lowest row.
    if (sole.size() < kDenseSole) {
        // Sparse soles borrow the near-vertical rows of the sole's rim.
        const float cap = std::min((bottom_max - bottom_min) * static_cast<float>(kSideBandFactor) + bottom_min,
                                   static_cast<float>(max_thresh));
        for (const FootPoint& r : all_position) {
            if (std::abs(r[kNy]) < static_cast<float>(kSideNormal) && r[kY] < cap) bottom_position.push_back(r);
        }
    }
    // The lowest row is sought among all rows below the ankle, not just the sole. Passing this
    // test leaves at least six rows for each half.
    if (bottom_position.size() < kMinimumBottomRows) return std::optional<FootTable>(fallback(all_position));

    const FootTable sort_bottom = sorted_by(bottom_position, kZ);
    // With an odd count the extra row goes to the heel: 13 rows split into 6 and 7.
    const std::size_t middle = sort_bottom.size() / 2;
    const FootTable front(sort_bottom.begin(), sort_bottom.begin() + static_cast<std::ptrdiff_t>(middle));
    // The heel mirrored along the foot: its first row is the back end.
    FootTable heel(sort_bottom.rbegin(), sort_bottom.rend() - static_cast<std::ptrdiff_t>(middle));
    // The reversed rows run down in z; negating makes them ascend again, as get_foot_3_points
    // expects. x is untouched, so left and right mean the same in both halves.
    for (FootPoint& r : heel) r[kZ] = -r[kZ];

    const std::array<FootPoint, 3> front_points = get_foot_3_points(front);
    std::array<FootPoint, 3> heel_points = get_foot_3_points(heel);
    // Undoes the mirroring, which also holds for an averaged centre.
    for (FootPoint& p : heel_points) p[kZ] = -p[kZ];

    FootTable result(front_points.begin(), front_points.end());
    result.insert(result.end(), heel_points.begin(), heel_points.end());
    return std::optional<FootTable>(std::move(result));
}

Result<std::optional<FootTable>> get_foot_6_points_vrm(std::span<const FootVertex> vertex_map,
                                                       const std::optional<Point3>& tail_pos, double height) {
    if (vertex_map.empty()) return fail(ErrorKind::not_found, "the foot has no vertices");
    FootTable table;
    table.reserve(vertex_map.size());
    for (const FootVertex& v : vertex_map) {
        // Normals are taken as given, without scaling them to unit length.
        table.push_back({v.position[0], v.position[1], v.position[2], static_cast<float>(v.index), v.normal[0],
                         v.normal[1], v.normal[2]});
    }
    return get_foot_6_points(table, tail_pos, height);
}

Result<std::optional<std::vector<FootPointRow>>> get_foot_6_points_pmx(
    std::span<const std::int64_t> all_idx, std::span<const std::array<float, 3>> all_pos,
    std::span<const std::array<float, 3>> all_norm, const Point3& tail_pos, double height) {
    if (all_pos.size() != all_idx.size() || all_norm.size() != all_idx.size()) {
        return fail(ErrorKind::invalid_argument, "foot vertex lists differ in length ({} indices, {} positions, {} normals)",
                    all_idx.size(), all_pos.size(), all_norm.size());
    }
    // Up to and including 24 vertices the answer is an empty optional, whereas the VRM path would
    // go on to the search and its fallback.
    if (all_idx.size() <= kPmxMinimumVertices) return std::optional<std::vector<FootPointRow>>();

    FootTable table;
    table.reserve(all_idx.size());
    for (std::size_t i = 0; i < all_idx.size(); ++i) {
        const std::array<float, 3>& n = all_norm[i];
        // A zero normal divides to NaN, which fails both normal tests, so such a row joins neither
        // sole nor rim but can still be the lowest row.
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const std::array<float, 3>& p = all_pos[i];
        // PMX x is mirrored against glTF; the search wants the glTF side.
        table.push_back({-p[0], p[1], p[2], static_cast<float>(all_idx[i]), -(n[0] / length), n[1] / length,
                         n[2] / length});
    }
    // The tail position needs no mirroring, as the search reads only its y.
    TARVIX_TRY(std::optional<FootTable> found, get_foot_6_points(table, tail_pos, height));
    if (!found) return std::optional<std::vector<FootPointRow>>();

    std::vector<FootPointRow> rows;
    rows.reserve(found->size());
    for (FootPoint r : *found) {
        // Turns x back to the PMX side and also flips z, which went in unchanged: a vertex given
        // at (0.1, 0, 0.2) comes out at (0.1, 0, -0.2). The normals follow the same rule.
        for (std::size_t c : {kX, kZ, kNx, kNz}) r[c] = -r[c];
        FootPointRow row{};
        std::copy(r.begin(), r.end(), row.begin());
        rows.push_back(row);
    }
    return std::optional<std::vector<FootPointRow>>(std::move(rows));
}

}  // namespace tarvix::importer
