/*
 * Gathers the state of the alive trackers into one JSON text and saves it. The alive list decides
 * which nodes are read, and each record becomes one SnapshotDevice in the same order. The file is
 * written only after the whole text is built, so a node without a record or colour fails the call
 * and leaves the earlier file as it was.
 */
#include "core/manager/device_snapshot.h"

#include <QByteArray>

#include "core/common/my_logger.h"
#include "core/common/save_file.h"
#include "core/drive/device_maintenance.h"
#include "core/drive/pri_driver.h"

namespace tarvix {

Result<std::string> device_snapshot_text(const SnapshotIo& io) {
    TARVIX_TRY(const std::vector<int> alive_nodes, io.get_alive_nodes());
    std::vector<maint::SnapshotDevice> devices;
    for (const int node : alive_nodes) {
        TARVIX_TRY(const std::optional<StateAndCalibration> s, io.get_state(node));
        if (!s) return fail(ErrorKind::not_found, "node {} has no state record", node);
        const auto rgb = s->state.Rgb();
        if (!rgb) return fail(ErrorKind::not_found, "the state of node {} has no colour", node);
        maint::SnapshotDevice d;
        d.node = node;
        d.rgb = {rgb->X(), rgb->Y(), rgb->Z()};
        // The record stores the opposite flag, so the sign is turned here.
        d.anti_magnet_mode = !s->state.UseLegacyAhrs();
        // The record's strength is higher by kStrengthOffset, which is taken off again for the
        // snapshot.
        d.anti_magnet_strength = static_cast<int>(s->state.MagStrictValue()) - maint::kStrengthOffset;
        d.rf_power_level = s->state.PowerLevel();
        d.battery_voltage = s->state.BatteryVoltage();
        // Only the name follows the replacement: with a pair (3, 7), node 3 stays `node` 3 but
        // gets the name of place 7. The first matching pair wins.
        int place = node;
        for (const auto& [from, to] : io.replace_map)
            if (from == node) {
                d.replace_node = to;
                place = to;
                break;
            }
        d.current_node_name = io.node_name(place);
        devices.push_back(std::move(d));
    }
    return maint::device_snapshot_json(io.wall(), devices);
}

Result<void> update_device_info(const SnapshotIo& io, const QString& path) {
    TARVIX_TRY(std::string text, device_snapshot_text(io));
#ifdef _WIN32
    // Written as text: the platform's line ends.
    std::string crlf;
    // Expects bare "\n" ends; an existing "\r\n" would come out as "\r\r\n".
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = std::move(crlf);
#endif
    TARVIX_TRY_VOID(write_file_atomic(path, QByteArray::fromStdString(text)));
    logger().debug(QStringLiteral("finish update device info"));
    return {};
}

// Leaves `replace_map` and `node_name` to the caller. The driver is held by reference and must
// outlive `io`.
void bind_driver(SnapshotIo& io, ReadUtil& driver) {
    ZelvoWorker* worker = driver.workers;
    io.get_alive_nodes = [&driver] { return driver.get_alive_nodes(); };
    io.get_state = [worker](int node) -> Result<std::optional<StateAndCalibration>> {
        if (worker == nullptr) return fail(ErrorKind::internal, "the command driver has no engine worker");
        return worker->get_state(node);
    };
    io.wall = [&driver] { return driver.clock().wall(); };
}

}  // namespace tarvix
