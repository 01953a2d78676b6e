/*
 * Turns engine answers, serial port lists and client messages into label texts, panel values and
 * decisions for the refresh loop. The functions keep no state and have no effects: whatever must
 * be remembered between passes, such as the last versions or the checked trackers, comes in as an
 * argument and is stored by the caller. Unusable input comes back as an error, while an empty
 * optional means there is nothing to show or apply. A skeleton message goes through
 * decode_skeleton_message first and its text then through skeleton_update_object.
 */
#include "core/manager/refresh_payloads.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "formats/decimal.h"
#include "formats/finite_int.h"

namespace tarvix::refresh {

// Goes from a list indexed by node id to one in the order of alive_nodes: {50, 60, 70} with alive
// nodes {2, 0} gives {70, 50}. One id outside the list fails the whole call, so the result has
// either one value per alive node or none.
Result<std::vector<double>> pick_by_node(const std::vector<double>& per_node, const std::vector<int>& alive_nodes) {
    std::vector<double> out;
    out.reserve(alive_nodes.size());
    for (const int node : alive_nodes) {
        if (node < 0 || static_cast<std::size_t>(node) >= per_node.size())
            return fail(ErrorKind::out_of_range, "node {} beyond the engine's list of {}", node, per_node.size());
        out.push_back(per_node[static_cast<std::size_t>(node)]);
    }
    return out;
}

Result<hardware_view::PanelInfo> panel_info(int node_id, const std::optional<SlowUpdateMsg>& record,
                                            const std::vector<double>& battery_percent, double now) {
    // A record exactly kRecordFreshS old is already stale. One stamped later than now counts as
    // fresh, since the difference is negative.
    const bool alive = record && now - record->update_ts < kRecordFreshS;
    // Kept apart from info because its signal figures serve as fallbacks further down, after info
    // has begun to change.
    const hardware_view::PanelInfo offline = hardware_view::PanelInfo::offline(node_id);
    hardware_view::PanelInfo info = offline;
    if (!alive) return info;
    // Tested after freshness, so a selected node without a fresh record reads as offline even if
    // its id lies beyond the battery list.
    if (node_id < 0 || static_cast<std::size_t>(node_id) >= battery_percent.size())
        return fail(ErrorKind::out_of_range, "node {} beyond the battery list of {}", node_id, battery_percent.size());
    info.alive = true;
    info.battery = battery_percent[static_cast<std::size_t>(node_id)];
    info.signal = record->node_quality;
    // A figure that is no number reads as none, as for an offline tracker.
    info.sig_recv = truncated_int(record->rssi_host_rx_this).value_or(offline.sig_recv);
    info.sig_usb = truncated_int(record->rssi_rx_from_host).value_or(offline.sig_usb);
    info.magnet = record->mag_norm_avg;
    // round(x, 3) of Python: the exact value to the nearest thousandth.
    info.magnet_ratio = decimal::rounded(record->mag_scale, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        info.acc[i] = record->acc_avg[i];
        info.gyro[i] = record->gyro_avg[i];
    }
    return info;
}

// The code is a set of bits: 1 and 2 count in VR mode, 4 and 8 outside it, and the lower bit wins.
// Code 3 in VR calibrates the sensor space, code 12 outside VR resets VMC, code 4 in VR does
// nothing. Negative codes are turned away first because their bit patterns would match: -1 has
// every bit set.
GestureAction gesture_action(int code, bool vr_mode) {
    if (code <= 0) return GestureAction::none;
    if (vr_mode) {
        if (code & 1) return GestureAction::vr_calibrate_sensor_space;
        if (code & 2) return GestureAction::pose_calibrate;
        return GestureAction::none;
    }
    if (code & 4) return GestureAction::vmc_reset;
    if (code & 8) return GestureAction::pose_calibrate;
    return GestureAction::none;
}

QString version_text(std::int64_t version) { return QStringLiteral("v_%1").arg(version); }

// Only a version absent from the last set produces a label, which then lists all positive
// versions. With last {3}, {0,3,5} gives "v_3,v_5". With last {3,5}, {3} gives nothing, so a
// version that went away does not change the label.
std::optional<QString> bin_versions_label(const std::set<std::int64_t>& versions,
                                          const std::set<std::int64_t>& last) {
    const bool something_new =
        std::any_of(versions.begin(), versions.end(), [&](std::int64_t v) { return !last.contains(v); });
    if (!something_new) return std::nullopt;
    QStringList texts;
    for (const std::int64_t v : versions)
        if (v > 0) texts << version_text(v);
    if (texts.isEmpty()) return std::nullopt;
    return texts.join(QLatin1Char(','));
}

// Zero is never recorded, so a failure that clears and returns with the same code stays silent:
// the codes 1, 0, 1 give one toast. A change from 1 to 2 is recorded without a toast.
PathFailedStep path_failed_step(std::int64_t path_failed, std::int64_t last_recorded) {
    PathFailedStep step;
    step.record = path_failed != last_recorded && path_failed > 0;
    step.toast = step.record && path_failed == 1;
    return step;
}

QString vr_status_dot_style(bool vr_connect) {
    return QStringLiteral("background:%1;border-radius: 10px;")
        .arg(vr_connect ? QStringLiteral("rgb(0,255,38)") : QStringLiteral("gray"));
}

// With no decimals 2.5 gives "2" and 3.5 gives "4"; with one decimal -0.04 gives "-0.0".
QString fixed_text(double value, int decimals) {
    // {fmt} rounds the exact binary value, ties to even, and keeps the sign of
    // a negative zero, as Python's format does.
    return QString::fromStdString(fmt::format("{:.{}f}", value, decimals));
}

// Values past the fourth are ignored. The first three are shown with one decimal, the fourth as a
// whole number.
Result<std::array<QString, 4>> hmd_texts(const std::vector<double>& values) {
    if (values.size() < 4) return fail(ErrorKind::engine, "headset answer of {} values, 4 needed", values.size());
    return std::array<QString, 4>{fixed_text(values[0], 1), fixed_text(values[1], 1), fixed_text(values[2], 1),
                                  fixed_text(values[3], 0)};
}

bool receiver_present(const std::vector<platform::SerialPortEntry>& ports) {
    return std::any_of(ports.begin(), ports.end(), [](const platform::SerialPortEntry& p) {
        return p.serial_number && *p.serial_number == QLatin1String(kReceiverSerial);
    });
}

// An attempt in progress is left alone whatever the ports say. Otherwise a loss needs a connected
// receiver whose port is gone. With neither a connection nor a port, the result asks for no status
// change, just a redrawn label.
ReceiverWatch receiver_watch(ConnectStatus status, bool connected, bool present) {
    if (status == ConnectStatus::connecting) return ReceiverWatch::none;
    if (connected) return present ? ReceiverWatch::none : ReceiverWatch::lost;
    return present ? ReceiverWatch::available : ReceiverWatch::refresh;
}

Result<QString> decode_skeleton_message(std::span<const std::uint8_t> bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: the conversion to QString does the decoding, so hasError means
    // something only after this line, and auto in place of QString would break the test. Being
    // stateless, the decoder treats a sequence cut off at the end as an error and does not wait
    // for more bytes.
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) return fail(ErrorKind::malformed, "skeleton message of {} bytes is not UTF-8", bytes.size());
    return text;
}

QString skeleton_debug_line(const QString& text, std::size_t bytes) {
    // A client may send megabytes; the log keeps the beginning and the size.
    QString head = text.left(static_cast<qsizetype>(kSkeletonDebugChars));
    // Never cut a surrogate pair in half.
    if (head.size() < text.size() && !head.isEmpty() && head.back().isHighSurrogate()) head.chop(1);
    return QStringLiteral("got skeleton_data:\n%1\n[%2 bytes]").arg(head).arg(bytes);
}

Result<std::optional<json::Value>> skeleton_update_object(const QString& text) {
    // Needs a name of its own because the view given to the parser points into it.
    const QByteArray utf8 = text.toUtf8();
    TARVIX_TRY(json::Value value, json::parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
    if (value.kind != json::Value::Kind::object) return fail(ErrorKind::malformed, "skeleton message is not a JSON object");
    const json::Value* tag = value.find("tag");
    // The kind is tested before the text, so a tag that is a number or null counts as a different
    // message, not as a malformed one.
    if (!tag || tag->kind != json::Value::Kind::string || tag->text != "skeleton_update")
        return std::optional<json::Value>();
    return std::optional<json::Value>(std::move(value));
}

// Order and departed trackers do not matter: {2,1} against checked {1,2,3} is false, {1,4} is
// true.
bool has_new_tracker(const std::vector<int>& alive_nodes, const std::vector<int>& checked_alive_nodes) {
    return std::any_of(alive_nodes.begin(), alive_nodes.end(), [&](int node) {
        return std::find(checked_alive_nodes.begin(), checked_alive_nodes.end(), node) == checked_alive_nodes.end();
    });
}

// An empty list counts as all the same. A lone tracker therefore causes a job only when its own
// settings were out of range, while several trackers also cause one when any of them differs from
// the first.
SettingsCheck settings_check(const TrackerSettings& first, const std::vector<TrackerSettings>& others) {
    SettingsCheck check;
    check.all_same = std::all_of(others.begin(), others.end(), [&](const TrackerSettings& s) { return s == first; });
    check.adopted = maint::adopt_tracker_settings(first.use_legacy_ahrs, first.mag_strict_value, first.power_level);
    check.submit_job = !check.all_same || check.adopted.out_of_range;
    return check;
}

}  // namespace tarvix::refresh
