#include "core/manager/pose_frame_feed.h"

#include <cstring>

#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

FrameFeed::FrameFeed(ZelvoWorker& worker, std::function<void(QByteArray)> send_engine_frame)
    : worker_(worker), send_(std::move(send_engine_frame)) {}

void FrameFeed::register_with_worker() {
    worker_.regist_rotation_update([this](std::span<const std::uint8_t> frame) { rotation_update(frame); });
}

namespace {
// More than the link keeps queued while no preview is connected (its frame backlog).
constexpr std::size_t kPoolLimit = 256;
}  // namespace

QByteArray& FrameFeed::free_buffer(qsizetype size) {
    // Frames leave the link's queue oldest first, so the buffer after the last one taken is the likely free one.
    for (std::size_t tried = 0; tried < pool_.size(); ++tried) {
        QByteArray& b = pool_[next_];
        next_ = (next_ + 1) % pool_.size();
        // Held by this pool alone: the link has sent or dropped its copy (an
        // atomic count, so a release on the link's thread is seen safely).
        if (b.isDetached()) {
            b.resize(size);
            return b;
        }
    }
    if (pool_.size() < kPoolLimit) {
        pool_.emplace_back(size, Qt::Uninitialized);
        return pool_.back();
    }
    spare_ = QByteArray(size, Qt::Uninitialized);
    return spare_;
}

void FrameFeed::rotation_update(std::span<const std::uint8_t> data_bytes) {
    // The engine's bytes live only during its callback: the one copy, into a
    // pool buffer that the link then shares.
    const auto size = static_cast<qsizetype>(data_bytes.size());
    QByteArray& buffer = free_buffer(size);
    if (size > 0) std::memcpy(buffer.data(), data_bytes.data(), data_bytes.size());
    send_(buffer);
}

void FrameFeed::change_rotation_update_id(int idx) {
    if (idx >= 0) worker_.open_euler_update(idx);
    else worker_.set_switch(ControlSwitch::SWITCH_CLOSE_EULER_NODE, true);
}

}  // namespace tarvix
