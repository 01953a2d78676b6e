/*
 * Reduces sensor histories to robust averages, turns battery voltages into percentages, maps radio
 * and strength settings to their permitted or displayed values, and writes a device list as JSON.
 * Both averages take the same path: row lengths, a quantile band over them, then a mean of the
 * rows inside it. The battery estimator remembers the last percentage accepted for a node, so its
 * answer depends on earlier calls. The other functions work from their arguments alone.
 */
#include "core/drive/device_maintenance.h"

#include <algorithm>
#include <cmath>

#include "core/drive/cal_util.h"
#include "formats/finite_int.h"
#include "formats/ordered_json.h"

namespace tarvix::maint {

namespace {

std::vector<float> row_norms(const HistArray& data) {
    std::vector<float> out(data.rows());
    for (std::size_t r = 0; r < data.rows(); ++r) {
        float s = 0.0F;
        for (const float x : data.row(r)) s += x * x;
        out[r] = std::sqrt(s);
    }
    return out;
}

struct Band {
    double lo, hi;
};

// The quantile needs at least one value, so callers return early on an empty history. Widening
// float to double is exact, so a length equal to a limit still compares equal.
Band quantile_band(const std::vector<float>& norms, double lo, double hi) {
    const std::vector<double> v(norms.begin(), norms.end());
    return {cal::quantile(v, lo), cal::quantile(v, hi)};
}

// Both limits count as inside. A NaN length or limit fails the comparison, so such a row is left
// out.
bool inside(float norm, const Band& band) { return norm >= band.lo && norm <= band.hi; }

// Coefficients run from the highest power down: {2, 3, 4} at v = 10 goes 2, 23, 234.
double horner(std::initializer_list<double> coefficients, double v) {
    double r = 0.0;
    for (const double c : coefficients) r = r * v + c;
    return r;
}

// Voltage-to-percent curves, p1 and p3 cubic and p2 quartic. They can leave 0 to 100 (p1 gives
// about 113 at 4.2), so the caller clamps the result.
double p1(double v) { return horner({4348.75580479, -53046.1518932, 215713.17567382, -292338.52083799}, v); }
double p2(double v) {
    return horner({21493.94402813, -329811.57112401, 1897297.41445465, -4849416.91156355, 4646505.43214266}, v);
}
double p3(double v) { return horner({243.15478474, -2406.0456583, 7968.18378468, -8831.23330745}, v); }

json::Value integer(long long v) {
    json::Value out;
    out.kind = json::Value::Kind::integer;
    out.text = std::to_string(v);
    return out;
}

json::Value real(double v) {
    json::Value out;
    out.kind = json::Value::Kind::real;
    out.real = v;
    return out;
}

json::Value boolean(bool v) {
    json::Value out;
    out.kind = json::Value::Kind::boolean;
    out.boolean = v;
    return out;
}

json::Value string(const QString& v) {
    json::Value out;
    out.kind = json::Value::Kind::string;
    out.text = v.toStdString();
    return out;
}

// keys and items are parallel lists, so both must grow together; a repeated key is not detected.
void add(json::Value& object, const char* key, json::Value value) {
    object.keys.emplace_back(key);
    object.items.push_back(std::move(value));
}

}  // namespace

// Truncates 100 times the mean length inside the band: a mean of 0.4837 gives 48. A single large
// outlier among five rows lies above the 0.8 quantile and is ignored.
Result<int> get_stable_mag_norm(const HistArray& data) {
    if (data.row_len() != 3) return fail(ErrorKind::invalid_argument, "a magnetometer history has 3 columns");
    const std::vector<float> norms = row_norms(data);
    if (norms.empty()) return 0;
    // A sample that is no number (or a band without rows) leaves no figure: 0, as for no rows.
    if (norms.size() < 3) return truncated_int(norms[0] * 100.0F).value_or(0);
    const Band band = quantile_band(norms, 0.2, 0.8);
    float sum = 0.0F;
    int count = 0;
    for (const float n : norms) {
        if (inside(n, band)) {
            sum += n;
            ++count;
        }
    }
    // With no row in the band this is 0/0, a NaN, which ends as 0.
    return truncated_int(sum / static_cast<float>(count) * 100.0F).value_or(0);
}

Result<StableAvg> get_stable_avg(const HistArray& data) {
    const int width = data.row_len();
    if (width != 3 && width != 4) return fail(ErrorKind::invalid_argument, "a history has 3 or 4 columns");
    StableAvg out;
    out.mean.assign(static_cast<std::size_t>(width), 0.0F);
    const std::vector<float> norms = row_norms(data);
    // An empty history succeeds with a zero mean and an empty select_indexes.
    if (norms.empty()) return out;
    Band band = quantile_band(norms, 0.2, 0.8);
    // Equal limits mean the middle lengths are identical; the wider band then admits rows that
    // differ slightly. If it is still a single value, rows of exactly that length are kept.
    if (band.lo == band.hi) band = quantile_band(norms, 0.02, 0.98);
    out.select_indexes.resize(norms.size());
    std::vector<double> sum(static_cast<std::size_t>(width), 0.0);
    std::size_t count = 0;
    for (std::size_t r = 0; r < norms.size(); ++r) {
        out.select_indexes[r] = inside(norms[r], band);
        if (!out.select_indexes[r]) continue;
        ++count;
        // Rows are chosen by length but averaged per column, summed in double and narrowed at the
        // end. The mean is not rescaled, so a quaternion mean need not have unit length.
        for (int c = 0; c < width; ++c) sum[static_cast<std::size_t>(c)] += data.at(r, c);
    }
    if (count == 0) return out;
    for (std::size_t c = 0; c < sum.size(); ++c) out.mean[c] = static_cast<float>(sum[c] / static_cast<double>(count));
    return out;
}

// A half-turn about the x = y diagonal: (1, 2, 3) becomes (2, 1, −3), and a second call restores
// the input.
std::array<float, 3> swap_axis(const std::array<float, 3>& v) { return {v[1], v[0], -v[2]}; }

double get_battery_percentage(double vol) {
    double value = 0.0;
    if (vol > 4.01) {
        value = p1(vol);
    } else if (vol > 3.86) {
        const double t = (vol - 3.86) / (4.01 - 3.86);
        // Smoothstep weight, 0 at 3.86 and 1 at 4.01, so the blend meets p2 and p1 without a jump:
        // 3.8975 gives t = 0.25 and a weight of about 0.156.
        const double rate = t * t * (3.0 - 2.0 * t);
        value = p1(vol) * rate + p2(vol) * (1.0 - rate);
    } else if (vol > 3.746) {
        value = p2(vol);
    } else if (vol > 3.696 - 0.05) {
        // Linear weight across 3.646 to 3.746, joining p3 to p2; 3.696 gives one half.
        const double rate = ((vol - 3.696) + 0.05) / 0.1;
        value = p2(vol) * rate + p3(vol) * (1.0 - rate);
    } else {
        value = p3(vol);
    }
    if (value > 100.0) value = 100.0;
    if (value < 0.0) value = 0.0;
    return value;
}

Result<std::vector<double>> BatteryEstimator::get_battery_percentage_list(const std::vector<int>& alive_nodes,
                                                                         const std::vector<double>& origin_vol_15) {
    // Slots not named in alive_nodes keep the value passed in.
    std::vector<double> res = origin_vol_15;
    for (const int node : alive_nodes) {
        // The negative test must precede the cast, which would turn −1 into a huge index. A
        // failure here does not undo percentages already stored for earlier nodes.
        if (node < 0 || node >= 15 || static_cast<std::size_t>(node) >= origin_vol_15.size()) {
            return fail(ErrorKind::out_of_range, "node id outside the voltage list");
        }
        const auto slot = static_cast<std::size_t>(node);
        const double p = get_battery_percentage(origin_vol_15[slot]);
        // Holds the figure until it moves by more than one point: with 80 stored, 80.9 still
        // reports 80 and 81.5 replaces it. Comparing with the stored value lets slow drift add up
        // until it shows.
        if (std::abs(p - last_battery_percent_[slot]) > 1.0) last_battery_percent_[slot] = p;
        res[slot] = last_battery_percent_[slot];
    }
    return res;
}

AdoptedSettings adopt_tracker_settings(bool use_legacy_ahrs, int mag_strict_value, int power_level) {
    AdoptedSettings out;
    out.anti_magnetic_mode = !use_legacy_ahrs;
    out.anti_magnet_strength = std::clamp(mag_strict_value, kStrengthMin, kStrengthMax);
    out.out_of_range = out.anti_magnet_strength != mag_strict_value;
    // A power level of 0 leaves rf_power_strength untouched and does not count as out of range.
    if (power_level != 0) {
        out.rf_power_strength = std::clamp(power_level, kPowerMin, kPowerMax);
        out.out_of_range = out.out_of_range || *out.rf_power_strength != power_level;
    }
    return out;
}

int shown_strength(int anti_magnet_strength) {
    // The limits shift by the same offset as the value, so this equals clamping first and
    // subtracting afterwards.
    return std::clamp(anti_magnet_strength - kStrengthOffset, kStrengthMin - kStrengthOffset,
                      kStrengthMax - kStrengthOffset);
}

// Gives −1 for a missing or short list, 0 or 1 for a known set and 10 for anything else. Only the
// first three entries are compared, so the four-entry lists of channel_freq_set are recognised.
int detect_channel(const std::optional<std::vector<int>>& host_freq) {
    if (!host_freq || host_freq->size() < 3) return -1;
    const auto& f = *host_freq;
    if (f[0] == 0 && f[1] == 40 && f[2] == 80) return 0;
    if (f[0] == 27 && f[1] == 30 && f[2] == 76) return 1;
    return 10;
}

std::vector<int> channel_freq_set(int channel) {
    // Any channel but 1 gets the set of channel 0, including the codes −1 and 10. The fourth entry
    // repeats the first.
    return channel == 1 ? std::vector<int>{27, 30, 76, 27} : std::vector<int>{0, 40, 80, 0};
}

ChannelButtons channel_buttons(int channel_code) {
    switch (channel_code) {
        case -1: return {false, false};
        case 0: return {false, true};
        case 1: return {true, false};
        // Reached by detect_channel's 10, where neither known set matched.
        default: return {true, true};
    }
}

std::array<int, 3> led_min_brightness(std::array<int, 3> rgb) {
    // Lifts near-black colours through green: (0, 0, 0) becomes (0, 10, 0), while a sum of exactly
    // 10 stays as it is.
    if (rgb[0] + rgb[1] + rgb[2] < 10) rgb[1] += 10;
    return rgb;
}

QString led_swatch_style(const std::array<int, 3>& rgb) {
    return QStringLiteral("background:rgb(%1, %2, %3);border-radius:3px;").arg(rgb[0]).arg(rgb[1]).arg(rgb[2]);
}

std::string device_snapshot_json(double update_ts, const std::vector<SnapshotDevice>& devices) {
    json::Value root;
    root.kind = json::Value::Kind::object;
    add(root, "update_ts", real(update_ts));
    json::Value list;
    list.kind = json::Value::Kind::array;
    for (const SnapshotDevice& d : devices) {
        json::Value item;
        item.kind = json::Value::Kind::object;
        add(item, "node", integer(d.node));
        json::Value rgb;
        rgb.kind = json::Value::Kind::array;
        for (const int c : d.rgb) rgb.items.push_back(integer(c));
        add(item, "rgb", std::move(rgb));
        add(item, "anti_magnet_mode", boolean(d.anti_magnet_mode));
        add(item, "anti_magnet_strength", integer(d.anti_magnet_strength));
        add(item, "rf_power_level", integer(d.rf_power_level));
        // Widening keeps the float's exact value, so a voltage of 3.7 is held as about 3.70000005.
        add(item, "battery_voltage", real(static_cast<double>(d.battery_voltage)));
        add(item, "replace_node", integer(d.replace_node));
        add(item, "current_node_name", string(d.current_node_name));
        list.items.push_back(std::move(item));
    }
    add(root, "devices", std::move(list));
    // With ensure_ascii off, node names outside ASCII are written as they are, not as escapes.
    return json::dump_indented(root, {.indent = 2, .ensure_ascii = false});
}

}  // namespace tarvix::maint
