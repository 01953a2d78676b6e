// A stand-in for a session bus's listening socket, served by a thread of its
// own, that takes its clients in one of the ways a bus on a desktop can:
// answering a client's greeting as dbus-daemon does, taking the connection
// and never saying anything (a stopped or wedged daemon), closing each
// connection at once, or taking no connection at all (a full backlog).
//
// Made and dropped on one thread; received() may be called from any.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvix::testing {

class FakeSessionBus {
public:
    enum class Way {
        answers,  // reads the client's greeting up to its first line's end, then answers "OK <guid>"
        silent,   // takes each connection and neither reads nor writes
        closes,   // closes each connection as soon as it has taken it
        full,     // never takes a connection, its backlog already full
    };

    // A listener on the socket file `name` or, with `abstract`, on Linux's
    // abstract name `name`.
    FakeSessionBus(const std::string& name, bool abstract, Way way) : way_(way), abstract_(abstract), name_(name) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0 || name.size() + 1 > sizeof(sockaddr_un::sun_path)) return;
        sockaddr_un address{};
        const socklen_t length = fill(address);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) != 0) return;
        // A backlog of none takes one client that nobody accepts; the next is refused with EAGAIN.
        if (::listen(listener_, way == Way::full ? 0 : 50) != 0) return;
        if (way == Way::full) {
            filler_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (filler_ < 0 || ::connect(filler_, reinterpret_cast<const sockaddr*>(&address), length) != 0) return;
        }
        ok_ = true;
        thread_ = std::thread([this] { serve(); });
    }

    // A listener on the socket file `path`, or none (nothing at the path)
    // without a way.
    static std::unique_ptr<FakeSessionBus> at_file(const std::string& path, std::optional<Way> way) {
        return way ? std::make_unique<FakeSessionBus>(path, false, *way) : nullptr;
    }

    ~FakeSessionBus() {
        if (stop_[1] >= 0) (void)!::write(stop_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
        for (const int fd : {listener_, filler_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
        if (!abstract_ && ok_) ::unlink(name_.c_str());
    }

    FakeSessionBus(const FakeSessionBus&) = delete;
    FakeSessionBus& operator=(const FakeSessionBus&) = delete;

    bool ok() const { return ok_; }

    // The bytes each client sent up to its answer (answers), one string a
    // client in the order they came.
    std::vector<std::string> received() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }

    // What dbus-daemon answers a client's AUTH EXTERNAL with: the bus's id.
    static constexpr char answer[] = "OK 0123456789abcdef\r\n";

private:
    socklen_t fill(sockaddr_un& address) const {
        address.sun_family = AF_UNIX;
        const std::size_t start = abstract_ ? 1 : 0;  // an abstract name follows a NUL byte
        std::memcpy(address.sun_path + start, name_.data(), name_.size());
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + name_.size() + (abstract_ ? 0 : 1));
    }

    struct Client {
        int fd;
        std::size_t index;  // into received_
        bool reading;
    };

    // Until the destructor writes to the stop pipe: every client kept
    // connected until then, as the bus it stands for keeps them.
    void serve() {
        std::vector<Client> clients;
        for (;;) {
            std::vector<pollfd> watched{{stop_[0], POLLIN, 0}};
            if (way_ != Way::full) watched.push_back({listener_, POLLIN, 0});
            for (const Client& c : clients)
                if (c.reading) watched.push_back({c.fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (watched[0].revents != 0) break;
            for (std::size_t i = 1; i < watched.size(); ++i) {
                if (watched[i].revents == 0) continue;
                if (watched[i].fd == listener_) {
                    take(clients);
                } else {
                    for (Client& c : clients)
                        if (c.fd == watched[i].fd) read_from(c);
                }
            }
        }
        for (const Client& c : clients)
            if (c.fd >= 0) ::close(c.fd);
    }

    void take(std::vector<Client>& clients) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        if (way_ == Way::closes) {
            ::close(fd);
            return;
        }
        const std::lock_guard lock(mutex_);
        received_.emplace_back();
        clients.push_back({fd, received_.size() - 1, way_ == Way::answers});
    }

    void read_from(Client& c) {
        std::array<char, 256> bytes{};
        const ssize_t n = ::recv(c.fd, bytes.data(), bytes.size(), 0);
        if (n <= 0) {  // the client went away before its greeting's end
            ::close(c.fd);
            c.fd = -1;
            c.reading = false;
            return;
        }
        bool line_ended = false;
        {
            const std::lock_guard lock(mutex_);
            std::string& seen = received_[c.index];
            seen.append(bytes.data(), static_cast<std::size_t>(n));
            line_ended = seen.find("\r\n") != std::string::npos;
        }
        if (!line_ended) return;
        (void)::send(c.fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
        c.reading = false;
    }

    const Way way_;
    const bool abstract_;
    const std::string name_;
    int listener_ = -1;
    int filler_ = -1;
    int stop_[2] = {-1, -1};
    bool ok_ = false;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
};

}  // namespace tarvix::testing
