/*
 * Steers each tracker's frequency trim from a sliding window of readings and keeps the result by
 * chip id. A cycle pushes one reading per live tracker, judges the mean once the window is full,
 * sends a one-step change and records it only when the tracker accepts it. Loading and saving
 * share a flag that marks the file on disk as holding something unreadable, so that a save first
 * puts that file aside. The load has to come before the first cycle, since it replaces the whole
 * table.
 */
#include "core/drive/freq_trim.h"

#include <QFile>
#include <QFileInfo>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/common/kept_aside.h"
#include "core/common/my_logger.h"
#include "core/common/save_file.h"
#include "formats/regular_file.h"

namespace tarvix {

namespace {

// Two lowercase digits per byte, zero-padded, give a fixed 32 characters. This text is the key of
// the saved table, so a change of form would no longer match the trims already on disk.
std::string chip_text(const std::array<std::uint8_t, 16>& id) {
    std::string out;
    for (const auto b : id) out += fmt::format("{:02x}", b);
    return out;
}

// Python's str() of a float.
std::string py_float(double d) {
    // A whole number such as 2.0 may format as "2" and gets its ".0" back; "1e+20", "inf" and
    // "nan" stay as they are.
    std::string s = fmt::format("{}", d);
    if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

// The standard output (the output log in a normal run) has the table's own
// line; the log hears of it too, at warning level. The window shows nothing.
void FreqTrim::report_load_failure(const std::string& reason) const {
    std::cout << "data hh00 load failed!:" << reason << std::endl;
    logger().warning(QStringLiteral("the frequency table %1 could not be read: %2").arg(printable_name(path_), QString::fromStdString(reason)));
}

FreqTrim::FreqTrim(bool need_cal_freq_offset, QString table_path)
    : need_cal_freq_offset_(need_cal_freq_offset), path_(std::move(table_path)) {}

void FreqTrim::load_freq_offset() {
    // No file is the normal first start and leaves every chip at the default trim. exists()
    // follows links and is false for a dangling one, so the link test sends that case on to be
    // reported as damage.
    if (!QFileInfo::exists(path_) && !QFileInfo(path_).isSymLink()) return;
    // A FIFO, a device or a folder in its place is damage, not a table to wait for.
    if (auto regular = check_regular_file(path_.toStdU16String()); !regular) {
        report_load_failure(regular.error().message);
        keep_damaged_ = true;
        return;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        report_load_failure(file.errorString().toStdString());
        keep_damaged_ = true;  // what it holds is unknown: not ours to replace
        return;
    }
    // The table is a few dozen entries; anything far larger is not ours.
    constexpr qint64 kMaxBytes = 1 << 20;
    // One byte more than the limit is asked for, so a file of exactly 1048576 bytes passes and a
    // longer one is noticed without being read whole.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    auto read = bytes.size() > kMaxBytes ? Result<freq_table::ReadResult>(fail(ErrorKind::limit_exceeded, "file over 1 MiB"))
                                         : freq_table::read({data, static_cast<std::size_t>(bytes.size())});
    if (!read) {
        report_load_failure(read.error().message);
        keep_damaged_ = true;
        return;
    }
    for (const std::string& s : read->skipped) report_load_failure("skipped entry " + s);
    // The entries that could be read are used at once; a single skipped one is enough to have the
    // old file kept before it is replaced.
    keep_damaged_ = !read->skipped.empty();
    default_off_value_ = std::move(read->table);
}

void FreqTrim::save_freq_offset() {
    // An empty table is never written, so a failed load alone cannot overwrite the file.
    if (default_off_value_.empty()) return;
    // Encoded before the old file is touched: if this fails, the file on disk stays where it is.
    auto bytes = freq_table::write(default_off_value_);
    if (!bytes) {
        std::cout << "data hh00 save failed!:" << bytes.error().message << std::endl;
        return;
    }
    if (keep_damaged_) {
        // The first save after a damaged load keeps what could not be read,
        // beside what earlier runs kept; a table that cannot be kept is not
        // replaced (the next save tries again).
        if (QFileInfo::exists(path_) || QFileInfo(path_).isSymLink()) {
            auto kept = keep_aside(path_, QStringLiteral("the damaged frequency table"));
            if (!kept) {
                std::cout << "data hh00 save failed!:" << kept.error().message << std::endl;
                logger().warning(QString::fromStdString(kept.error().message));
                return;
            }
            logger().warning(QStringLiteral("the frequency table %1 could not be read; it is kept as %2").arg(printable_name(path_), printable_name(*kept)));
        }
        // Reached only when the old file has been kept or nothing stood at the path. It is cleared
        // even if the write below fails, since the damaged content is already out of the way.
        keep_damaged_ = false;
    }
    const QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    if (auto written = write_file_atomic(path_, data); !written) {
        std::cout << "data hh00 save failed!:" << written.error().message << std::endl;
    }
}

std::int64_t FreqTrim::trim_of(const std::string& chip) const {
    const auto it = std::find_if(default_off_value_.begin(), default_off_value_.end(),
                                 [&](const auto& e) { return e.first == chip; });
    // An unknown chip gets the default of 96 without an entry being added; entries come from the
    // file or from an accepted change.
    return it == default_off_value_.end() ? kDefaultTrim : it->second;
}

void FreqTrim::set_trim(const std::string& chip, std::int64_t trim) {
    // Updating in place keeps one entry per chip; trim_of returns the first match, so a second
    // entry would never be seen.
    const auto it = std::find_if(default_off_value_.begin(), default_off_value_.end(),
                                 [&](const auto& e) { return e.first == chip; });
    if (it == default_off_value_.end()) default_off_value_.emplace_back(chip, trim);
    else it->second = trim;
}

Result<void> FreqTrim::handle_freq_offset(const std::vector<int>& alive_nodes, const Io& io) {
    if (!need_cal_freq_offset_) return {};
    auto readings = io.get_freq_offset();
    if (!readings) return readings.error();
    if (!*readings) return fail(ErrorKind::not_found, "the engine gives no frequency-offset readings");
    bool trigger_save = false;
    for (const int node : alive_nodes) {
        // The negative test comes before the cast to an unsigned index, and 15 is the number of
        // histories held.
        if (node < 0 || node >= 15 || static_cast<std::size_t>(node) >= (*readings)->size()) {
            return fail(ErrorKind::out_of_range, "node {} has no frequency-offset reading", node);
        }
        auto& history = current_offsets_[static_cast<std::size_t>(node)];
        history.push_back((**readings)[static_cast<std::size_t>(node)]);
        // The eleventh reading is the first to be judged: the oldest then drops out and the mean
        // covers ten. Without a change the window stays full, so each later cycle judges again.
        if (history.size() <= kWindow) continue;
        history.pop_front();
        double sum = 0.0;
        for (const double r : history) sum += r;
        const double mean = sum / static_cast<double>(history.size());
        if (std::abs(mean) < kThreshold) continue;
        // A mean of 2.5 takes a trim of 96 to 95, and a mean of -2.5 takes it to 97.
        const int step = mean < 0 ? 1 : -1;
        auto chip = io.get_chip_id(node);
        if (!chip || !*chip) {
            if (!chip) return chip.error();
            return fail(ErrorKind::not_found, "node {} has no chip id", node);
        }
        const std::string chip_id = chip_text(**chip);
        const std::int64_t old_trim = trim_of(chip_id);
        // At a limit the step has no effect: 124 + 1 is bounded back to 124, which is still sent.
        const std::int64_t new_trim = std::clamp<std::int64_t>(old_trim + step, kMinTrim, kMaxTrim);
        logger().info(QString::fromStdString(
            fmt::format("node cap value:{}  {} {} {} {}", node, py_float(mean), old_trim, step, new_trim)));
        auto status = io.update_freq_offset(static_cast<int>(new_trim), node);
        if (!status) return status.error();
        // Recorded only after acceptance, so the table holds what the tracker took. The old
        // readings were measured under the previous trim and are dropped, which means eleven new
        // ones before the next step. On any other status the window stays, and the next cycle can
        // try again.
        if (*status == 0) {
            trigger_save = true;
            history.clear();
            set_trim(chip_id, new_trim);
        }
    }
    // One write after the loop covers every tracker that changed in this cycle.
    if (trigger_save) save_freq_offset();
    return {};
}

}  // namespace tarvix
