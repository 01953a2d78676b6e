// The device snapshot data/current_device_info.json: one object per
// connected tracker (LED colour, anti-magnetic mode and strength, radio
// power, battery voltage, the place it stands for and that place's name)
// with the time of writing, in the byte layout of maint::device_snapshot_json.
//
// Everything is read before the file is touched, and the file is replaced
// through a temporary file and a rename, so a failure leaves the previous
// snapshot whole. Runs on the calling thread (the refresh thread).
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/manager/pose_services.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "formats/result.h"

namespace tarvix {

class ReadUtil;

inline constexpr const char* kDeviceSnapshotFile = "data/current_device_info.json";

struct SnapshotIo {
    std::function<Result<std::vector<int>>()> get_alive_nodes;
    std::function<Result<std::optional<StateAndCalibration>>(int node)> get_state;
    // node_replace_config: tracker id -> the place it stands for.
    std::vector<std::pair<int, int>> replace_map;
    NodeNamer node_name;
    std::function<double()> wall;  // seconds since the epoch
};

// Fills the engine half of `io` from the driver and its engine worker, and
// the wall clock.
void bind_driver(SnapshotIo& io, ReadUtil& driver);

// The snapshot's text. A node without a state record, or a state without a
// colour, fails.
Result<std::string> device_snapshot_text(const SnapshotIo& io);
// Writes it to `path`; logs "finish update device info" at debug level.
Result<void> update_device_info(const SnapshotIo& io, const QString& path = QString::fromLatin1(kDeviceSnapshotFile));

}  // namespace tarvix
