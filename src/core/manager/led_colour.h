// Sending the LED colour to every connected tracker, on a pool thread, and
// saying what came of it: the trackers that did not take the colour are
// named. The receiver-connection check comes before, on the GUI thread.
#pragma once

#include <QString>

#include <array>
#include <functional>

#include "core/drive/pri_driver.h"
#include "core/manager/pose_services.h"
#include "formats/result.h"

namespace tarvix {

struct LedIo {
    std::function<Result<NodesResult>(JobStop& job, int r, int g, int b)> send_update_rgb;
    // Title "reset", default duration.
    std::function<void(const QString& text, MsgLevel level)> notice;
    NodeNamer node_name;
    std::function<void(const QString& trace)> print_trace;
    // Asks the refresh pass for a new device snapshot.
    std::function<void()> request_snapshot;
};

// A stop of `stop` ends the send: the close silently, the lost receiver named.
void update_rgb_value_async(const LedIo& io, JobStop& stop, const std::array<int, 3>& rgb);

// The receiver is not connected: nothing is sent.
QString led_not_connected_text();

}  // namespace tarvix
