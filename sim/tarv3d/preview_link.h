// The stand-in preview's end of the pipe: connects to Tarvix's pipe (named by
// the pipe_port file beside the program), reconnects whenever the pipe is
// recreated, checks the framing of what arrives, decodes the messages, and
// sends back a small status frame once a second.
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

#include "engine/sim_frame.h"
#include "preview_pose.h"

namespace tarv3d {

// Splits a byte stream into the pipe's frames (u32 little-endian total
// length, then the payload) and decodes each one.
class FrameReader {
public:
    // Outgoing messages of Tarvix are small; anything past this is a broken stream.
    static constexpr std::uint32_t kMaxFrame = 1 << 20;

    struct Message {
        enum class Kind { settings, theme, skeleton, engine_frame, unknown } kind = Kind::unknown;
        bool stop_render = false;
        bool ws_open = false;
        std::uint32_t ws_port = 0;
        bool light = false;
        JointPositions joints{};
        zelvo_sim::SimFrame frame{};
    };

    void append(const QByteArray& bytes) { buffer_.append(bytes); }
    // The next whole message; no value while it is incomplete. An error text
    // when the framing or a message is broken (the stream cannot go on).
    std::optional<Message> next(QString* error);

private:
    QByteArray buffer_;
};

class PreviewLink : public QObject {
    Q_OBJECT

public:
    explicit PreviewLink(QString pipe_port_file, QObject* parent = nullptr);
    void start();
    void set_frames_drawn(std::uint32_t n) { frames_drawn_ = n; }

Q_SIGNALS:
    // `why`: while unconnected, what the last attempt met and when the next follows.
    void connection_changed(bool connected, const QString& address, const QString& why);
    void settings(bool stop_render, bool ws_open, std::uint32_t ws_port);
    void theme(bool light);
    void skeleton(const tarv3d::JointPositions& joints);
    void engine_frame(const zelvo_sim::SimFrame& frame);

private:
    void try_connect();
    void on_ready_read();
    void send_status();
    void on_refused();
    void schedule_retry(int ms);

    QString pipe_port_file_;
    QString address_;
    QLocalSocket socket_;
    QTimer retry_;
    QTimer status_;
    FrameReader reader_;
    std::uint32_t frames_drawn_ = 0;
    bool seen_frame_ = false;
    int backoff_ms_ = 0;  // the wait before the next attempt; grows while attempts are refused
};

}  // namespace tarv3d
