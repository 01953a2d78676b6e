// The simulated engine's outputs on 127.0.0.1: the websocket server that
// receives skeleton messages, and the VMC (OSC over UDP) sender.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "sim_frame.h"

class QThread;

namespace zelvo_sim {

class WebSocketHost;

// Listens on 127.0.0.1:port on a thread of its own (Qt event loop), started
// on first use. Text messages whose JSON "tag" is "skeleton_update" are
// queued for the engine's skeleton query; the rest are ignored.
class WebSocketOutput {
public:
    WebSocketOutput();
    ~WebSocketOutput();
    bool open(int port);
    void close();
    int port() const;
    // Oldest queued message; empty when none.
    std::string take_message();
    // Queues `text` when it is a skeleton message.
    void offer_message(const std::string& text);

private:
    // Separate locks: the server thread takes lock_ for each message while
    // open and close wait for that thread under control_lock_.
    mutable std::mutex control_lock_;
    mutable std::mutex lock_;
    std::deque<std::string> messages_;
    std::unique_ptr<QThread> thread_;
    WebSocketHost* host_ = nullptr;  // lives in thread_
    int port_ = 0;
};

// Sends each frame's root position and time as OSC messages to 127.0.0.1:port.
class VmcOutput {
public:
    VmcOutput() = default;
    ~VmcOutput();
    void open(int port);
    // Engine thread.
    void send_frame(const std::array<std::byte, kFrameSize>& frame);
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
    std::mutex lock_;
};

}  // namespace zelvo_sim
