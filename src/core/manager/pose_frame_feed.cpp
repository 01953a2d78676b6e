#include "core/manager/pose_frame_feed.h"

#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

FrameFeed::FrameFeed(ZelvoWorker& worker, std::function<void(QByteArray)> send_engine_frame)
    : worker_(worker), send_(std::move(send_engine_frame)) {}

void FrameFeed::register_with_worker() {
    worker_.regist_rotation_update([this](std::span<const std::uint8_t> frame) { rotation_update(frame); });
}

void FrameFeed::rotation_update(std::span<const std::uint8_t> data_bytes) {
    // The engine's bytes live only during its callback: the one copy, moved into the queue.
    send_(QByteArray(reinterpret_cast<const char*>(data_bytes.data()), static_cast<qsizetype>(data_bytes.size())));
}

void FrameFeed::change_rotation_update_id(int idx) {
    if (idx >= 0) worker_.open_euler_update(idx);
    else worker_.set_switch(ControlSwitch::SWITCH_CLOSE_EULER_NODE, true);
}

}  // namespace tarvix
