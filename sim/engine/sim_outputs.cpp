/*
 * Takes skeleton messages in over a loopback websocket and sends a frame's root pose out as one
 * OSC datagram. Incoming text goes from the client socket through offer_message, in the server
 * thread, into a queue that take_message empties from the caller's side. open and close do their
 * socket work in the server thread through blocking calls, so neither may be called from that
 * thread. The datagram path has no thread of its own: send_frame decodes, packs and sends on its
 * caller's.
 */
#include "sim_outputs.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstring>
#include <vector>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zelvo_sim {

// The server and its clients, all living in the output's thread.
class WebSocketHost : public QObject {
public:
    explicit WebSocketHost(WebSocketOutput& output) : output_(output) {}

    bool listen(int port) {
        stop();
        server_ = new QWebSocketServer(QStringLiteral("zelvo_sim"), QWebSocketServer::NonSecureMode, this);
        if (!server_->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
            delete server_;
            server_ = nullptr;
            return false;
        }
        QObject::connect(server_, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* client = server_->nextPendingConnection()) {
                // A pending client starts as the server's child and would die with it; as the
                // host's child it is found by stop, which ends it explicitly.
                client->setParent(this);
                QObject::connect(client, &QWebSocket::textMessageReceived, this,
                                 [this](const QString& text) { output_.offer_message(text.toStdString()); });
                QObject::connect(client, &QWebSocket::disconnected, client, &QObject::deleteLater);
            }
        });
        return true;
    }

    int port() const { return server_ ? server_->serverPort() : 0; }

    void stop() {
        if (!server_) return;
        server_->close();
        for (QWebSocket* client : findChildren<QWebSocket*>()) {
            client->abort();
            client->deleteLater();
        }
        delete server_;
        server_ = nullptr;
    }

private:
    WebSocketOutput& output_;
    QWebSocketServer* server_ = nullptr;
};

WebSocketOutput::WebSocketOutput() = default;

WebSocketOutput::~WebSocketOutput() {
    if (!thread_) return;
    // The host and its sockets belong to the server thread, so they are deleted there while its
    // event loop still runs; after quit the call would wait forever.
    QMetaObject::invokeMethod(host_, [this] { delete host_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

bool WebSocketOutput::open(int port) {
    if (port < 0 || port > 65535) return false;  // 0: any free port
    std::lock_guard guard(control_lock_);
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("zelvo_sim websocket"));
        host_ = new WebSocketHost(*this);
        host_->moveToThread(thread_.get());
        thread_->start();
    }
    bool listening = false;
    int bound = 0;
    // The lambda writes to locals by reference, which holds only because the call blocks until it
    // has run. listen stops the former server first, so a failed reopening leaves none, and port
    // 0.
    QMetaObject::invokeMethod(
        host_, [&] { listening = host_->listen(port); bound = host_->port(); }, Qt::BlockingQueuedConnection);
    port_ = listening ? bound : 0;
    return listening;
}

void WebSocketOutput::close() {
    std::lock_guard guard(control_lock_);
    if (!thread_) return;
    QMetaObject::invokeMethod(host_, [this] { host_->stop(); }, Qt::BlockingQueuedConnection);
    port_ = 0;
}

int WebSocketOutput::port() const {
    std::lock_guard guard(control_lock_);
    return port_;
}

std::string WebSocketOutput::take_message() {
    std::lock_guard guard(lock_);
    // Only JSON objects are queued, so an empty result cannot be mistaken for a message.
    if (messages_.empty()) return {};
    std::string text = std::move(messages_.front());
    messages_.pop_front();
    return text;
}

void WebSocketOutput::offer_message(const std::string& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    if (!doc.isObject() || doc.object().value(QStringLiteral("tag")).toString() != QStringLiteral("skeleton_update"))
        return;
    // Taken after parsing, so a long message does not hold up take_message.
    std::lock_guard guard(lock_);
    // A client flooding the server cannot grow the queue without bound.
    if (messages_.size() >= 256) messages_.pop_front();
    messages_.push_back(text);
}

// ---- VMC ----

namespace {

// Ends a string with one to four zero bytes: "root" grows from 4 to 8, a 9-byte tag string to 12.
// The test is on the whole packet's size, so each earlier item must end on a multiple of four.
void osc_pad(std::vector<char>& out) {
    do out.push_back('\0');
    while (out.size() % 4 != 0);
}

void osc_string(std::vector<char>& out, const char* s) {
    out.insert(out.end(), s, s + std::strlen(s));
    osc_pad(out);
}

void osc_float(std::vector<char>& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // Highest byte first, as OSC requires: 1.0 is 0x3F800000 and goes out as 3F 80 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

}  // namespace

VmcOutput::~VmcOutput() {
#ifndef _WIN32
    if (socket_ >= 0) ::close(socket_);
#endif
}

void VmcOutput::open(int port) {
    std::lock_guard guard(lock_);
#ifndef _WIN32
    if (socket_ < 0) socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
#endif
    // Any other value stops the sending but keeps the socket for a later open.
    port_ = (port > 0 && port <= 65535) ? port : 0;
}

void VmcOutput::send_frame(const std::array<std::byte, kFrameSize>& bytes) {
    std::lock_guard guard(lock_);
    if (socket_ < 0 || port_ == 0) return;
    const auto frame = decode_frame(bytes);
    if (!frame) return;
    std::vector<char> packet;
    packet.reserve(96);
    osc_string(packet, "/VMC/Ext/Root/Pos");
    osc_string(packet, ",sfffffff");
    osc_string(packet, "root");
    for (float v : frame->root_position) osc_float(packet, v);
    const auto& q = frame->rotations[0];
    for (int i : {1, 2, 3, 0}) osc_float(packet, q[static_cast<std::size_t>(i)]);  // OSC order x, y, z, w
#ifndef _WIN32
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::sendto(socket_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
#endif
}

}  // namespace zelvo_sim
