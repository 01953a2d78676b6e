// The gyroscope calibration of the trackers lying still: after 8 s it reads
// each tracker's raw gyroscope and accelerometer history, leaves out every
// tracker that moved or vibrated, and sends the others their resting bias.
//
// Runs on the calling thread (a pool job of the controller); everything it
// needs of the engine, the radio, the clock and the user comes through
// GyroCalibrationIo, so it runs in tests on stepped clocks.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

struct GyroCalibrationIo {
    enum class Level { info, warn, success };
    std::function<Result<std::vector<int>>()> get_alive_nodes;
    std::function<Result<HistArray>(int node, HistType kind, int rows)> get_hist;
    std::function<Result<NodesResult>(JobStop& job, const ReadUtil::Floats3& offsets)> send_gyro_offsets;
    std::function<void(double seconds)> sleep;
    // A toast with its log line (title "sensor_calibrate"); text translated.
    std::function<void(const QString& text, Level level, int duration_ms)> notice;
    std::function<void(const QString& line)> log_warning;
};

inline constexpr int kGyroHistoryRows = 350;

// Whether a tracker lay still: the largest per-axis 99.5th percentile of the
// accelerometer's deviation from its mean is at most 50, and no gyroscope
// row inside the [0.01, 0.99] norm band deviates from that band's mean by
// more than 10 (engine units). Histories without rows are not still.
bool gyro_node_still(const HistArray& acc, const HistArray& gyro);

// The bias to send: the controller's robust mean of the whole gyroscope
// history, exact zeros replaced by 1e-07, in the trackers' axis order.
std::array<double, 3> gyro_bias_to_send(const HistArray& gyro);

// The whole calibration. A stop ends it at its next wait, sending nothing
// (the close silently; the lost receiver said as the cause). An engine or
// radio error ends it with that error (nothing has been sent when it comes
// before the upload).
Result<void> run_gyro_calibration(const GyroCalibrationIo& io, JobStop& stop);

}  // namespace tarvix
