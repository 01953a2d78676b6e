// The computations behind the controller's tracker maintenance: the sample
// statistics of the refresh pass and the sensor calibrations, the battery
// estimate, the adoption of a tracker's own settings into the controls'
// ranges, and the text of the device snapshot.
//
// The statistics here are the controller's variants; the body calibration
// has its own (cal::get_stable_avg), which differs on a degenerate band and
// an empty history. Everything is a pure function of its arguments except
// BatteryEstimator, which damps per slot and is used from one thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "core/zelvo_worker/zelvo_worker.h"
#include "formats/result.h"

namespace tarvix::maint {

// 100 × the mean of the row norms inside the [0.2, 0.8] quantile band, in
// single precision, truncated toward zero. Fewer than 3 rows take the first
// row's norm; no rows give 0 (a tracker that has just come alive), and so
// does a sample that is no number. A width other than 3 fails.
Result<int> get_stable_mag_norm(const HistArray& data);

struct StableAvg {
    std::vector<float> mean;           // one component per column
    std::vector<bool> select_indexes;  // rows inside the band
};
// Per-column mean of the rows whose norm lies in the [0.2, 0.8] quantile
// band, widened to [0.02, 0.98] when the two limits are exactly equal. No
// rows (or a band that holds none, as with two rows of different norms) give
// a zero vector. A width other than 3 or 4 fails.
Result<StableAvg> get_stable_avg(const HistArray& data);

// (v[1], v[0], −v[2]): the engine's axes to the tracker's.
std::array<float, 3> swap_axis(const std::array<float, 3>& v);

// Charge in percent (0..100) from a battery voltage: three polynomials joined
// by two blend zones. The upper zone (3.86, 4.01] blends p2 into p1 with a
// smoothstep weight, so the curve stays continuous and rises throughout.
double get_battery_percentage(double vol);

class BatteryEstimator {
public:
    // A copy of `origin_vol_15` whose alive entries are replaced by their
    // damped percentage: a slot's figure moves only when the new estimate
    // differs from the last one by more than one point. A node outside 0..14,
    // or beyond the list, fails (slots handled before it keep their update).
    Result<std::vector<double>> get_battery_percentage_list(const std::vector<int>& alive_nodes,
                                                           const std::vector<double>& origin_vol_15);
    const std::array<double, 15>& last_battery_percent() const { return last_battery_percent_; }

private:
    std::array<double, 15> last_battery_percent_{};
};

// --- Tracker settings kept equal on all trackers ---

// The anti-magnetic strength in the tracker's numbers (28..39) and on the
// control (1..12).
inline constexpr int kStrengthOffset = 27;
inline constexpr int kStrengthMin = 28;
inline constexpr int kStrengthMax = 39;
inline constexpr int kPowerMin = 1;
inline constexpr int kPowerMax = 18;

// What the controls take over from a tracker's own settings. The strength is
// bounded to 28..39 and the power to 1..18; a power of 0 (the field absent
// from the record) is not adopted.
struct AdoptedSettings {
    bool anti_magnetic_mode = true;   // true: the tracker runs the anti-magnetic fusion
    int anti_magnet_strength = kStrengthMax;
    std::optional<int> rf_power_strength;
    // Whether the tracker's own values lay outside the controls' ranges, so
    // the synchronisation job must write the bounded values back.
    bool out_of_range = false;
};
AdoptedSettings adopt_tracker_settings(bool use_legacy_ahrs, int mag_strict_value, int power_level);
// The strength as the control shows it: s − 27, bounded to 1..12.
int shown_strength(int anti_magnet_strength);

// --- Radio channel ---

// The receiver's channel from its frequency set: -1 no valid set (none), 0
// for 0, 40, 80 first, 1 for 27, 30, 76 first, 10 for any other set.
int detect_channel(const std::optional<std::vector<int>>& host_freq);
// The frequency sets the change sends for channel 0 and channel 1.
std::vector<int> channel_freq_set(int channel);
struct ChannelButtons {
    bool reset_enabled;    // pushButton_12: back to channel 0
    bool channel1_enabled; // pushButton_14: to channel 1
    friend bool operator==(const ChannelButtons&, const ChannelButtons&) = default;
};
ChannelButtons channel_buttons(int channel_code);

// --- LED colour ---

// The colour with its minimum brightness: a sum below 10 raises green by 10.
std::array<int, 3> led_min_brightness(std::array<int, 3> rgb);
// The swatch's style sheet: "background:rgb(r, g, b);border-radius:3px;".
QString led_swatch_style(const std::array<int, 3>& rgb);

// --- Device snapshot ---

struct SnapshotDevice {
    int node = 0;
    std::array<int, 3> rgb{};
    bool anti_magnet_mode = true;
    int anti_magnet_strength = 0;
    int rf_power_level = 0;
    float battery_voltage = 0.0F;  // written in its double form
    int replace_node = -1;
    QString current_node_name;
};
// The snapshot as json.dumps(indent=2, ensure_ascii=False) writes it: every
// member and element on its own line, shortest round-trip numbers, no line
// break at the end.
std::string device_snapshot_json(double update_ts, const std::vector<SnapshotDevice>& devices);

}  // namespace tarvix::maint
