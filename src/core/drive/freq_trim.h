// The frequency trim of the refresh loop: while the marker file was present
// at start, each tracker's mean frequency-offset reading over its ten newest
// cycles moves its trim one step against the reading's sign once the mean is
// 1.8 or more away from zero. Trims are kept per radio chip in the table file
// (formats/freq_table.h), which survives restarts.
//
// Runs on the refresh thread; the load happens once, before that thread
// starts. Nothing here locks.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "formats/freq_table.h"
#include "formats/result.h"

namespace tarvix {

class FreqTrim {
public:
    static constexpr int kWindow = 10;
    static constexpr double kThreshold = 1.8;
    static constexpr int kDefaultTrim = 96;
    static constexpr int kMinTrim = 69;
    static constexpr int kMaxTrim = 124;

    // What a cycle needs of the engine and the radio.
    struct Io {
        // The readings of every node, indexed by node id.
        std::function<Result<std::optional<std::vector<double>>>()> get_freq_offset;
        std::function<Result<std::optional<std::array<std::uint8_t, 16>>>(int node_id)> get_chip_id;
        // Sends the trim to the node; status 0 on success.
        std::function<Result<int>(int trim, int node_id)> update_freq_offset;
    };

    FreqTrim(bool need_cal_freq_offset, QString table_path = QStringLiteral("data/data/data_hh00"));

    // Reads the table file, when there is one. A damaged file (damaged
    // entries, which are skipped one by one, or no regular file at all: a
    // FIFO is never opened) prints "data hh00 load failed!:", is logged as a
    // warning and is kept aside by the first save, under the first free name
    // of "<file>.bad", "<file>.bad.1", … (core/common/kept_aside.h); it is
    // never deleted, and never replaced while it cannot be kept.
    void load_freq_offset();
    void save_freq_offset();
    // One cycle for the trackers alive now. An engine failure, a node without
    // a chip id or a node outside 0..14 ends the cycle with that error;
    // changes made before it stay in memory.
    Result<void> handle_freq_offset(const std::vector<int>& alive_nodes, const Io& io);

    bool enabled() const { return need_cal_freq_offset_; }
    const freq_table::Table& table() const { return default_off_value_; }
    const std::deque<double>& history(int node) const { return current_offsets_.at(static_cast<std::size_t>(node)); }

private:
    void report_load_failure(const std::string& reason) const;
    std::int64_t trim_of(const std::string& chip) const;
    void set_trim(const std::string& chip, std::int64_t trim);

    bool need_cal_freq_offset_;
    QString path_;
    std::array<std::deque<double>, 15> current_offsets_;
    freq_table::Table default_off_value_;
    bool keep_damaged_ = false;
};

}  // namespace tarvix
