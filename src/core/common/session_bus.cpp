#include "core/common/session_bus.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace tarvix::session_bus {

#if defined(Q_OS_LINUX)
namespace {

// A socket's name as connect() takes it: sun_path's bytes (an abstract name
// after a NUL byte) and how many of them count.
struct BusSocketName {
    std::array<char, sizeof(sockaddr_un::sun_path)> bytes{};
    std::size_t size = 0;
};

// libdbus wants room for the path's terminating NUL, and for the NUL before
// an abstract name: either name is this long at most.
constexpr std::size_t longest_bus_name = sizeof(sockaddr_un::sun_path) - 1;

enum class BusEntry {
    pass,         // libdbus goes on to the next entry
    not_checked,  // a transport this file does not try
    socket,       // a Unix socket to try
};

// The bytes a value may hold as they are; every other byte comes as %XX
// (libdbus refuses the address otherwise).
bool bus_plain_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '/' || c == '\\' || c == '*' || c == '.';
}

int bus_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether `escaped` is a well-formed value. With `name`, its bytes go there
// after `name->size` bytes already there, up to the first NUL (libdbus hands
// the value on as a C string); false too when they do not fit.
bool unescape_bus_value(std::string_view escaped, BusSocketName* name) {
    const std::size_t start = name != nullptr ? name->size : 0;
    std::size_t kept = 0;
    bool ended = false;  // a NUL was met: the rest is checked, not kept
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        char byte = escaped[i];
        if (byte == '%') {
            if (i + 2 >= escaped.size()) return false;
            const int high = bus_hex_digit(escaped[i + 1]);
            const int low = bus_hex_digit(escaped[i + 2]);
            if (high < 0 || low < 0) return false;
            byte = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (!bus_plain_byte(byte)) {
            return false;
        }
        if (byte == '\0') ended = true;
        if (name == nullptr || ended) continue;
        if (kept == longest_bus_name) return false;
        name->bytes[start + kept++] = byte;
    }
    if (name != nullptr) name->size = start + kept;
    return true;
}

// What one entry ("transport:key=value,...") is; for a Unix socket, its name
// in `name`. A malformed entry is passed, and so is a Unix one that a client
// cannot connect by: one with a key only a server takes (tmpdir, dir,
// runtime), with neither or both of path and abstract, with too long a name.
BusEntry read_bus_entry(std::string_view entry, BusSocketName& name) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) return BusEntry::pass;
    std::optional<std::string_view> path, abstract;
    bool server_key = false;
    std::string_view keys = entry.substr(colon + 1);
    // A comma at the end closes the list, as libdbus reads it; an empty
    // pair anywhere else is malformed.
    while (!keys.empty()) {
        const std::size_t comma = keys.find(',');
        const std::string_view pair = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == pair.size()) return BusEntry::pass;
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        if (!unescape_bus_value(value, nullptr)) return BusEntry::pass;
        // libdbus takes a key's first value.
        if (key == "path" && !path) path = value;
        if (key == "abstract" && !abstract) abstract = value;
        server_key = server_key || key == "tmpdir" || key == "dir" || key == "runtime";
    }
    if (entry.substr(0, colon) != "unix") return BusEntry::not_checked;
    if (server_key || path.has_value() == abstract.has_value()) return BusEntry::pass;
    if (abstract) name.bytes[name.size++] = '\0';
    return unescape_bus_value(path ? *path : *abstract, &name) ? BusEntry::socket : BusEntry::pass;
}

// Closes the socket on every way out.
struct BusSocket {
    explicit BusSocket(int descriptor) : fd(descriptor) {}
    BusSocket(const BusSocket&) = delete;
    BusSocket& operator=(const BusSocket&) = delete;
    ~BusSocket() {
        if (fd >= 0) ::close(fd);
    }
    const int fd;
};

// The greeting a libdbus client opens with: a NUL byte (which carries the
// credentials where a system sends them that way), then the EXTERNAL
// mechanism with the effective user id, its decimal digits in hex.
struct BusGreeting {
    std::array<char, 64> bytes{};
    std::size_t size = 0;
};

BusGreeting bus_greeting() {
    constexpr std::string_view head("\0AUTH EXTERNAL ", 15);
    constexpr char hex[] = "0123456789abcdef";
    BusGreeting g;
    std::copy(head.begin(), head.end(), g.bytes.begin());
    g.size = head.size();
    std::array<char, 24> uid{};
    const auto written = std::to_chars(uid.data(), uid.data() + uid.size(), ::geteuid());
    for (const char* digit = uid.data(); digit != written.ptr; ++digit) {
        g.bytes[g.size++] = hex[static_cast<unsigned char>(*digit) >> 4];
        g.bytes[g.size++] = hex[static_cast<unsigned char>(*digit) & 0xf];
    }
    g.bytes[g.size++] = '\r';
    g.bytes[g.size++] = '\n';
    return g;
}

// How the bus at `name` takes a client; nothing when it takes no connection
// at all (refused, missing), which libdbus learns at once and passes.
std::optional<Answer> greet_bus(const BusSocketName& name, std::chrono::milliseconds limit) {
    const BusSocket s{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (s.fd < 0) return Answer::not_checked;  // nothing to ask with (out of descriptors)
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.bytes.data(), name.size);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size);
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // A full backlog: the listener takes no connection, and libdbus's
        // blocking connect would wait for one.
        if (errno == EAGAIN) return Answer::silent;
        return std::nullopt;
    }
    const BusGreeting greeting = bus_greeting();
    for (std::size_t sent = 0; sent < greeting.size;) {
        const ssize_t n = ::send(s.fd, greeting.bytes.data() + sent, greeting.size - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN) {
            return Answer::silent;  // a bus that reads nothing, not even a greeting
        } else if (errno != EINTR) {
            return Answer::fails_at_once;  // it closed
        }
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{s.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX)));
        if (ready == 0) return Answer::silent;
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Answer::fails_at_once;
        }
        // Bytes already come before a hang-up that follows them.
        if ((p.revents & POLLIN) != 0) {
            char answer[64];
            const ssize_t n = ::recv(s.fd, answer, sizeof answer, 0);
            if (n > 0) return Answer::answered;
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return Answer::fails_at_once;
        }
        return Answer::fails_at_once;  // POLLHUP, POLLERR
    }
}

}  // namespace
#endif

Answer ask(const QByteArray& address, std::chrono::milliseconds limit) {
    if (address.isEmpty()) return Answer::not_set;
#if defined(Q_OS_LINUX)
    std::string_view rest(address.constData(), static_cast<std::size_t>(address.size()));
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view entry = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        BusSocketName name;
        const BusEntry what = read_bus_entry(entry, name);
        if (what == BusEntry::not_checked) return Answer::not_checked;
        if (what == BusEntry::pass) continue;
        if (const std::optional<Answer> answer = greet_bus(name, limit)) return *answer;
    }
    return Answer::fails_at_once;
#else
    // No session bus of libdbus's kind to hang on.
    (void)limit;
    return Answer::not_checked;
#endif
}

}  // namespace tarvix::session_bus
