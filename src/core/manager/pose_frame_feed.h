// The engine's frames to the 3D preview, and the tracker whose Euler data the
// engine produces (the hardware panel's selection).
//
// rotation_update runs on the engine's thread for every frame: it makes the
// one copy of the bytes that goes into the preview link's queue and does
// nothing else (no parsing, no waiting for the pipe). The copies go into
// buffers of a pool that the link hands back by releasing them, so a steady
// stream of frames takes no new heap block.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QByteArray>

namespace tarvix {

class ZelvoWorker;

class FrameFeed {
public:
    // `send_engine_frame` queues one frame on the preview link (Tarv3DPipe).
    FrameFeed(ZelvoWorker& worker, std::function<void(QByteArray)> send_engine_frame);

    // Registers rotation_update as the worker's per-frame consumer.
    void register_with_worker();
    // Engine thread.
    void rotation_update(std::span<const std::uint8_t> data_bytes);
    // GUI thread: 0..14 opens that tracker's Euler updates, anything else closes them.
    void change_rotation_update_id(int idx);

private:
    // A pool buffer no one else holds, sized to `size`; a new one while the pool can grow.
    QByteArray& free_buffer(qsizetype size);

    ZelvoWorker& worker_;
    std::function<void(QByteArray)> send_;
    std::vector<QByteArray> pool_;  // engine thread only
    std::size_t next_ = 0;
    QByteArray spare_;
};

}  // namespace tarvix
