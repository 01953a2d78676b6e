// What the command driver (ReadUtil) needs of the engine worker, and the
// clock it runs on.
//
// RadioLink is the narrow face of ZelvoWorker that the radio commands use: the
// frame write, the receiver-reply queue, the engine's acknowledgement records,
// the alive list and the per-tracker state fields the commands read. The
// program hands ReadUtil an adapter over the real worker; tests hand it a fake.
// Every method may be called from any thread.
//
// DriverClock carries the time source and the sleep of every wait in the
// driver, so tests can step time instead of sleeping.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "formats/msg.h"
#include "formats/result.h"

namespace tarvix {

// The fields of a tracker's engine state that the radio commands read.
struct RadioNodeState {
    int merge_status = 0;  // MergeStatus of the state table (0 when absent)
    // The calibration record as the engine last read it; no value when the
    // engine has none for this node.
    struct Calibration {
        std::array<float, 3> mag_offset{};
        float mag_scale = 0.0f;
    };
    std::optional<Calibration> calibration;
};

class RadioLink {
public:
    virtual ~RadioLink() = default;

    // The engine's open code: 0 when the receiver was opened.
    virtual int open() = 0;
    // Hands one 36-byte receiver frame to the engine.
    virtual Result<void> write(ByteView frame) = 0;
    // The oldest receiver reply, or no value when none is queued; never
    // blocks. Fails (and the item is lost) for an item that is not a reply.
    virtual Result<std::optional<msg::MsgUSBDataReply>> get_usb_msg() = 0;

    virtual Result<void> clear_ack() = 0;
    // Message ids (bit 15 included) acknowledged since the last clear_ack.
    virtual Result<std::vector<std::uint16_t>> get_suc_ack_list() = 0;
    // Message id to the node ids that acknowledged that broadcast message.
    virtual Result<std::map<std::uint16_t, std::set<int>>> get_broadcast_ack_list() = 0;

    virtual Result<std::vector<int>> get_alive_nodes() = 0;
    // No value when the engine has nothing for that node.
    virtual Result<std::optional<RadioNodeState>> get_state(int node_id) = 0;

    virtual Result<void> open_websocket_server(int port) = 0;
    virtual Result<void> close_websocket_server() = 0;
    // Called from the engine's thread with the bytes of each frame.
    virtual void regist_rotation_update(std::function<void(ByteView)> func) = 0;
};

struct DriverClock {
    std::function<double()> monotonic;  // seconds, for limits and pacing
    std::function<double()> wall;       // seconds since the epoch, for printed times
    std::function<void(double)> sleep;  // seconds
};

// The steady clock, the system clock and std::this_thread::sleep_for.
DriverClock system_driver_clock();

// Paces frames: each tick returns no sooner than floor(1000 / rate) whole
// milliseconds after the previous tick returned (the first counts from
// construction). It sleeps; it never spins.
class FrameRateClock {
public:
    FrameRateClock(int rate, const DriverClock& clock);
    void tick();

private:
    const DriverClock& clock_;
    double period_;
    double last_;
};

}  // namespace tarvix
