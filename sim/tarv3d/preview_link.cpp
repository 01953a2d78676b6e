/*
 * Keeps a local socket to the pipe connected and turns the bytes that arrive into typed Qt
 * signals. The constructor only wires up the socket and two timers; start() makes the first
 * attempt, and after that the event loop drives everything. Received bytes go through
 * on_ready_read() into the FrameReader, whose next() is called until it yields nothing, and each
 * known message leaves as one signal. A refused attempt, a lost connection and a broken stream all
 * lead back to try_connect() through the single retry timer. While connected, the status timer
 * sends back the count last given to set_frames_drawn().
 */
#include "preview_link.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <span>

#include "core/drive/tarv3d_driver_pipe.h"
#include "core/platform/pipe.h"

namespace tarv3d {
namespace {

// A refused attempt waits before the next, twice as long each time up to the
// cap: a program that is not there is not asked five times a second for ever.
constexpr int kRetryMs = 200;
constexpr int kRetryCapMs = 5000;
constexpr int kStatusMs = 1000;
// The status frame sent back: 'S', then the u32 count of frames drawn.
constexpr char kStatusType = 'S';

// Standard output, and for tests the file "tarv3d.<pid>.txt" in the folder
// that TARV3D_TRACE_DIR names (the program that starts the preview may
// discard its output).
void say(const QString& line) {
    const QByteArray text = "tarv3d: " + line.toUtf8() + '\n';
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
    // Read once, at the first call; a later change of the environment has no effect.
    static const QString trace_dir = qEnvironmentVariable("TARV3D_TRACE_DIR");
    if (trace_dir.isEmpty()) return;
    QFile trace(QStringLiteral("%1/tarv3d.%2.txt").arg(trace_dir).arg(QCoreApplication::applicationPid()));
    if (trace.open(QIODevice::Append)) trace.write(text);
}

}  // namespace

// An empty result means either "wait for more bytes" or "broken", and only a filled error tells
// them apart, so the caller must look at it once its loop ends.
std::optional<FrameReader::Message> FrameReader::next(QString* error) {
    using tarvix::PIPE_RECV_DATATYPE;
    if (buffer_.size() < 4) return std::nullopt;
    const auto length = qFromLittleEndian<std::uint32_t>(buffer_.constData());
    // The length counts its own four bytes, so 4 is an empty payload and anything less is
    // impossible. The bad bytes stay in the buffer, so the reader cannot get past them and has to
    // be replaced.
    if (length < 4 || length > kMaxFrame) {
        *error = QStringLiteral("bad frame length %1").arg(length);
        return std::nullopt;
    }
    if (static_cast<std::uint32_t>(buffer_.size()) < length) return std::nullopt;
    // The payload is a copy, so the pointers taken into it below outlive the removal from the
    // buffer.
    const QByteArray payload = buffer_.mid(4, length - 4);
    buffer_.remove(0, length);

    Message m;
    // Returned as an unknown message, not as no value, so the caller goes on to the next one; it
    // also keeps p[0] below within bounds.
    if (payload.isEmpty()) return m;
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload.constData());
    const auto size = static_cast<std::size_t>(payload.size());
    const auto wrong_size = [&](const char* what) {
        *error = QStringLiteral("%1 message of %2 bytes").arg(QLatin1String(what)).arg(size);
        return std::nullopt;
    };
    // Tried before the type byte is looked at: a payload that decodes as an engine frame never
    // reaches the switch.
    if (auto frame = zelvo_sim::decode_frame(std::as_bytes(std::span(p, size)))) {
        m.kind = Message::Kind::engine_frame;
        m.frame = *frame;
        return m;
    }
    switch (p[0]) {
        case PIPE_RECV_DATATYPE::TARVIX_CONTROL_COMMON_SETTING:
            // One type byte, two flags and a four-byte port make 7.
            if (size != 7) return wrong_size("settings");
            m.kind = Message::Kind::settings;
            m.stop_render = p[1] != 0;
            m.ws_open = p[2] != 0;
            m.ws_port = qFromLittleEndian<std::uint32_t>(p + 3);
            return m;
        case PIPE_RECV_DATATYPE::TARVIX_CHANGE_THEME:
            if (size != 5) return wrong_size("theme");
            m.kind = Message::Kind::theme;
            // Only the value 10 selects light; every other value means dark.
            m.light = qFromLittleEndian<std::uint32_t>(p + 1) == 10;
            return m;
        case PIPE_RECV_DATATYPE::TARVIX_CONTROL_SKELETON_DATA:
            if (size != 1 + zelvo_sim::kFrameJoints * 12) return wrong_size("skeleton");
            m.kind = Message::Kind::skeleton;
            for (std::size_t j = 0; j < zelvo_sim::kFrameJoints; ++j) {
                // Three 4-byte floats a joint after the type byte: joint 2 starts at offset 1 + 24
                // = 25.
                const std::uint8_t* at = p + 1 + 12 * j;
                m.joints[j] = QVector3D(qFromLittleEndian<float>(at), qFromLittleEndian<float>(at + 4),
                                        qFromLittleEndian<float>(at + 8));
            }
            return m;
        default:
            return m;  // a kind this stand-in does not know: skipped
    }
}

PreviewLink::PreviewLink(QString pipe_port_file, QObject* parent)
    : QObject(parent), pipe_port_file_(std::move(pipe_port_file)) {
    retry_.setSingleShot(true);
    backoff_ms_ = kRetryMs;
    status_.setInterval(kStatusMs);
    connect(&retry_, &QTimer::timeout, this, &PreviewLink::try_connect);
    connect(&status_, &QTimer::timeout, this, &PreviewLink::send_status);
    connect(&socket_, &QLocalSocket::readyRead, this, &PreviewLink::on_ready_read);
    // Looked at once the socket has settled: the error can come inside connectToServer, before its state does.
    connect(
        &socket_, &QLocalSocket::errorOccurred, this,
        [this](QLocalSocket::LocalSocketError) {
            // An error on an established link can also raise disconnected, which arms the retry
            // itself; the timer check keeps that from counting as a refusal and lengthening the
            // wait.
            if (socket_.state() == QLocalSocket::UnconnectedState && !retry_.isActive()) on_refused();
        },
        Qt::QueuedConnection);
    connect(&socket_, &QLocalSocket::connected, this, [this] {
        say(QStringLiteral("connected to ") + address_);
        backoff_ms_ = kRetryMs;
        // Drops a half-received message of the previous connection, which would otherwise shift
        // the framing of the new stream.
        reader_ = FrameReader();
        seen_frame_ = false;
        Q_EMIT connection_changed(true, address_, QString());
        send_status();
        status_.start();
    });
    connect(&socket_, &QLocalSocket::disconnected, this, [this] {
        say(QStringLiteral("disconnected"));
        status_.stop();
        Q_EMIT connection_changed(false, address_, QStringLiteral("disconnected"));
        // A lost link is retried after the shortest wait; only refusals lengthen it.
        schedule_retry(kRetryMs);
    });
}

void PreviewLink::start() { try_connect(); }

void PreviewLink::schedule_retry(int ms) {
    // A wait already running is kept, so a second report cannot push the attempt further off.
    if (!retry_.isActive()) retry_.start(ms);
}

void PreviewLink::on_refused() {
    // Taken before the doubling, so the waits run 200, 400, 800, 1600, 3200 and then 5000 ms.
    const int wait = backoff_ms_;
    backoff_ms_ = std::min(backoff_ms_ * 2, kRetryCapMs);
    const QString why = QStringLiteral("%1; next try in %2 ms").arg(socket_.errorString()).arg(wait);
    say(QStringLiteral("connection refused: ") + why);
    Q_EMIT connection_changed(false, address_, why);
    schedule_retry(wait);
}

// The name is read afresh on every attempt: Tarvix recreates the pipe under
// whatever the pipe-port file says at that moment.
void PreviewLink::try_connect() {
    if (socket_.state() != QLocalSocket::UnconnectedState) return;
    const QString suffix = tarvix::read_pipe_suffix(pipe_port_file_);
    address_ = tarvix::platform::pipe_address(QLatin1String(tarvix::PIPE_NAME_PREFIX) + suffix);
    socket_.connectToServer(address_);
}

void PreviewLink::on_ready_read() {
    reader_.append(socket_.readAll());
    QString error;
    // One readyRead may carry several messages or only part of one; a partial one stays in the
    // reader until more bytes come.
    while (auto m = reader_.next(&error)) {
        using Kind = FrameReader::Message::Kind;
        switch (m->kind) {
            case Kind::settings:
                say(QStringLiteral("settings ws_open=%1 ws_port=%2").arg(m->ws_open).arg(m->ws_port));
                Q_EMIT settings(m->stop_render, m->ws_open, m->ws_port);
                break;
            case Kind::theme:
                say(QStringLiteral("theme %1").arg(m->light ? "light" : "dark"));
                Q_EMIT theme(m->light);
                break;
            case Kind::skeleton:
                say(QStringLiteral("skeleton of %1 joints").arg(m->joints.size()));
                Q_EMIT skeleton(m->joints);
                break;
            case Kind::engine_frame:
                if (!seen_frame_) say(QStringLiteral("first engine frame #%1").arg(m->frame.number));
                seen_frame_ = true;
                Q_EMIT engine_frame(m->frame);
                break;
            case Kind::unknown:
                break;
        }
    }
    // Messages ahead of the broken one have already been emitted. Dropping the link leads through
    // the disconnected handler to a new attempt, and the next connection starts with a fresh
    // reader.
    if (!error.isEmpty()) {
        say(QStringLiteral("broken stream (") + error + QStringLiteral("), reconnecting"));
        socket_.abort();
    }
}

void PreviewLink::send_status() {
    if (socket_.state() != QLocalSocket::ConnectedState) return;
    QByteArray payload(1, kStatusType);
    char count[4];
    // Least significant byte first: a count of 258 is sent as 2, 1, 0, 0 after the type byte.
    qToLittleEndian(frames_drawn_, count);
    payload.append(count, 4);
    socket_.write(tarvix::frame_message(payload));
}

}  // namespace tarv3d
