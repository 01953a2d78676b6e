// The control channel of the simulated engine for a program that runs as a
// process of its own: when TARVIX_SIM_CONTROL names a socket path, a thread
// listens there (a local socket only its owner may use) for one command per
// line and answers each with one line, "ok[ <result>]" or "error <reason>".
// The commands call the control API (zelvo_sim.h, zelvo_sim_wearer.h,
// zelvo_sim_radio.h); `simctl` (tools/simctl) sends them. The program itself
// never connects.
//
// The server lives for the rest of the process once the first engine is
// created, so destroying an engine never has to wait for it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "formats/decimal.h"
#include "sim_control.h"
#include "zelvo_sim.h"
#include "zelvo_sim_radio.h"
#include "zelvo_sim_sensors.h"
#include "zelvo_sim_wearer.h"

extern "C" {
#define SIM_CONTROL_DECLARE(result, name, params) result name params;
ZELVO_SIM_WEARER_FUNCTIONS(SIM_CONTROL_DECLARE)
ZELVO_SIM_SENSORS_FUNCTIONS(SIM_CONTROL_DECLARE)
#undef SIM_CONTROL_DECLARE
}

namespace zelvo_sim {

namespace {

constexpr std::size_t kMaxLine = 1 << 20;

struct Args {
    std::vector<std::string> words;
    std::string rest;  // everything after the command word, as typed

    std::size_t size() const { return words.size(); }
    // Read in the C form whatever locale the host process runs in.
    double real(std::size_t i) const {
        const auto v = tarvix::decimal::parse(words.at(i));
        if (!v) throw std::invalid_argument("not a number");
        return *v;
    }
    long long integer(std::size_t i) const { return std::stoll(words.at(i), nullptr, 0); }
};

std::string status(long long code) {
    if (code == ZELVO_SIM_OK) return "ok";
    if (code == ZELVO_SIM_NO_ENGINE) return "error no engine";
    if (code == ZELVO_SIM_BAD_ARGUMENT) return "error bad argument";
    return "error " + std::to_string(code);
}

std::string value(long long v) { return "ok " + std::to_string(v); }

std::string reals(const double* v, int n) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << "ok";
    for (int i = 0; i < n; ++i) out << ' ' << v[i];
    return out.str();
}

// The readable form of an argument record (see zelvo_sim.h): ints and reals
// as numbers, byte blocks in hexadecimal.
std::string describe_record(const std::vector<std::uint8_t>& r) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << "ok";
    std::size_t at = 0;
    const auto le = [&](std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < n; ++k) v |= std::uint64_t{r[at + k]} << (8 * k);
        at += n;
        return v;
    };
    while (at < r.size()) {
        const char tag = static_cast<char>(r[at++]);
        if ((tag == 'i' || tag == 'd') && at + 8 <= r.size()) {
            const std::uint64_t bits = le(8);
            if (tag == 'i') {
                out << ' ' << static_cast<std::int64_t>(bits);
            } else {
                double d;
                std::memcpy(&d, &bits, sizeof d);
                out << ' ' << d;
            }
        } else if (tag == 'b' && at + 4 <= r.size()) {
            const std::size_t n = le(4);
            if (at + n > r.size()) break;
            out << " x";
            static const char* hex = "0123456789abcdef";
            for (std::size_t k = 0; k < n; ++k) out << hex[r[at + k] >> 4] << hex[r[at + k] & 15];
            at += n;
        } else {
            break;
        }
    }
    return out.str();
}

std::uint8_t* collect_bytes(void* ctx, size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    // An empty answer still needs storage that is not null.
    out->reserve(1);
    out->resize(size);
    return out->data();
}

using Handler = std::function<std::string(const Args&)>;

const std::map<std::string, Handler>& commands() {
    static const std::map<std::string, Handler> table = {
        {"ping", [](const Args&) { return std::string("ok"); }},
        {"now", [](const Args&) { return reals(std::vector<double>{zelvo_sim_now()}.data(), 1); }},
        {"frame_count", [](const Args&) { return value(zelvo_sim_frame_count()); }},
        {"set_clock_scale", [](const Args& a) { return status(zelvo_sim_set_clock_scale(a.real(0))); }},
        {"set_trackers",
         [](const Args& a) { return status(zelvo_sim_set_trackers(static_cast<std::uint32_t>(a.integer(0)))); }},
        {"set_tracker_fault",
         [](const Args& a) {
             return status(zelvo_sim_set_tracker_fault(static_cast<int32_t>(a.integer(0)),
                                                       static_cast<int32_t>(a.integer(1)),
                                                       static_cast<int32_t>(a.integer(2))));
         }},
        {"tracker_state",
         [](const Args& a) {
             std::int64_t v[8] = {};
             const int32_t r = zelvo_sim_tracker_state(static_cast<int32_t>(a.integer(0)), v);
             if (r != ZELVO_SIM_OK) return status(r);
             std::string out = "ok";
             for (const std::int64_t x : v) out += ' ' + std::to_string(x);
             return out;
         }},
        {"set_link_quality",
         [](const Args& a) {
             return status(zelvo_sim_set_link_quality(static_cast<int32_t>(a.integer(0)), a.real(1)));
         }},
        {"set_tracker_version",
         [](const Args& a) {
             return status(zelvo_sim_set_tracker_version(static_cast<int32_t>(a.integer(0)), a.integer(1)));
         }},
        {"set_open_result",
         [](const Args& a) { return status(zelvo_sim_set_open_result(static_cast<int32_t>(a.integer(0)))); }},
        {"fail_serial", [](const Args&) { return status(zelvo_sim_fail_serial()); }},
        {"unplug_receiver", [](const Args&) { return status(zelvo_sim_unplug_receiver()); }},
        {"replug_receiver", [](const Args&) { return status(zelvo_sim_replug_receiver()); }},
        {"set_reply_mode",
         [](const Args& a) {
             return status(zelvo_sim_set_reply_mode(static_cast<int32_t>(a.integer(0)), a.size() > 1 ? a.real(1) : 0.0));
         }},
        {"double_click",
         [](const Args& a) { return status(zelvo_sim_double_click(static_cast<int32_t>(a.integer(0)))); }},
        {"set_vr_status",
         [](const Args& a) {
             return status(zelvo_sim_set_vr_status(static_cast<int32_t>(a.integer(0)), static_cast<int32_t>(a.integer(1)),
                                                   static_cast<int32_t>(a.integer(2))));
         }},
        {"set_hmd_pose",
         [](const Args& a) {
             const double pos[3] = {a.real(0), a.real(1), a.real(2)};
             const double q[4] = {a.real(3), a.real(4), a.real(5), a.real(6)};
             return status(zelvo_sim_set_hmd_pose(pos, q));
         }},
        {"inject_ws_message", [](const Args& a) { return status(zelvo_sim_inject_ws_message(a.rest.c_str())); }},
        {"get_switch",
         [](const Args& a) { return value(zelvo_sim_get_switch(static_cast<int32_t>(a.integer(0)))); }},
        {"get_double_value",
         [](const Args& a) {
             double v = 0.0;
             const int32_t r = zelvo_sim_get_double_value(static_cast<int32_t>(a.integer(0)), &v);
             return r == ZELVO_VALUE ? reals(&v, 1) : std::string("error no value");
         }},
        {"call_count", [](const Args& a) { return value(zelvo_sim_call_count(a.words.at(0).c_str())); }},
        {"last_call",
         [](const Args& a) {
             std::vector<std::uint8_t> record;
             const int32_t r = zelvo_sim_last_call(a.words.at(0).c_str(), zelvo_out{&record, &collect_bytes});
             return r == ZELVO_VALUE ? describe_record(record) : std::string("error never called");
         }},
        {"websocket_port", [](const Args&) { return value(zelvo_sim_websocket_port()); }},
        {"recorded_frames", [](const Args&) { return value(zelvo_sim_recorded_frames()); }},
        {"wearer_set_pose",
         [](const Args& a) {
             return status(zelvo_sim_wearer_set_pose(static_cast<int32_t>(a.integer(0)),
                                                     a.size() > 1 ? a.real(1) : zelvo_sim_now()));
         }},
        {"wearer_set_heading", [](const Args& a) { return status(zelvo_sim_wearer_set_heading(a.real(0))); }},
        {"wearer_follow_guide",
         [](const Args& a) { return status(zelvo_sim_wearer_follow_guide(static_cast<int32_t>(a.integer(0)))); }},
        {"wearer_set_fidget",
         [](const Args& a) {
             return status(zelvo_sim_wearer_set_fidget(static_cast<int32_t>(a.integer(0)), a.real(1), a.real(2), a.real(3)));
         }},
        {"wearer_truth",
         [](const Args& a) {
             double v[5] = {};
             const int32_t r = zelvo_sim_wearer_truth(static_cast<int32_t>(a.integer(0)), v, v + 4);
             return r == ZELVO_SIM_OK ? reals(v, 5) : status(r);
         }},
        {"set_link_quality",
         [](const Args& a) { return status(zelvo_sim_set_link_quality(static_cast<int32_t>(a.integer(0)), a.real(1))); }},
        {"wearer_segment",
         [](const Args& a) {
             double q[4] = {};
             const int32_t r = zelvo_sim_wearer_segment(static_cast<int32_t>(a.integer(0)), static_cast<int32_t>(a.integer(1)), q);
             return r == ZELVO_SIM_OK ? reals(q, 4) : status(r);
         }},
        {"wearer_set_worn_on",
         [](const Args& a) {
             return status(zelvo_sim_wearer_set_worn_on(static_cast<int32_t>(a.integer(0)), static_cast<int32_t>(a.integer(1))));
         }},
        {"wearer_set_headset",
         [](const Args& a) {
             return status(zelvo_sim_wearer_set_headset(static_cast<int32_t>(a.integer(0)), a.real(1), a.real(2), a.real(3)));
         }},
        {"set_freq_error",
         [](const Args& a) { return status(zelvo_sim_set_freq_error(static_cast<int32_t>(a.integer(0)), a.real(1))); }},
        {"get_freq_trim", [](const Args& a) { return value(zelvo_sim_get_freq_trim(static_cast<int32_t>(a.integer(0)))); }},
        {"set_record_age",
         [](const Args& a) { return status(zelvo_sim_set_record_age(static_cast<int32_t>(a.integer(0)), a.real(1))); }},
        {"radio_set_loss", [](const Args& a) { return status(zelvo_sim_radio_set_loss(a.real(0))); }},
        {"radio_set_fault",
         [](const Args& a) {
             return status(zelvo_sim_radio_set_fault(static_cast<int32_t>(a.integer(0)), static_cast<int32_t>(a.integer(1)),
                                                     static_cast<int32_t>(a.integer(2))));
         }},
        {"radio_verified_segments",
         [](const Args& a) { return value(zelvo_sim_radio_verified_segments(static_cast<int32_t>(a.integer(0)))); }},
        {"set_motion",
         [](const Args& a) {
             return status(zelvo_sim_set_motion(static_cast<int32_t>(a.integer(0)), static_cast<std::uint32_t>(a.integer(1)),
                                                a.size() > 2 ? a.real(2) : zelvo_sim_now()));
         }},
        {"set_flipped",
         [](const Args& a) {
             return status(zelvo_sim_set_flipped(static_cast<int32_t>(a.integer(0)), static_cast<int32_t>(a.integer(1))));
         }},
        {"sensor_truth",
         [](const Args& a) {
             double v[15] = {};
             const int32_t r = zelvo_sim_sensor_truth(static_cast<int32_t>(a.integer(0)), v, v + 3, v + 12);
             return r == ZELVO_SIM_OK ? reals(v, 15) : status(r);
         }},
        {"set_stored_mag_offset",
         [](const Args& a) {
             return status(zelvo_sim_set_stored_mag_offset(static_cast<int32_t>(a.integer(0)), a.real(1), a.real(2), a.real(3)));
         }},
    };
    return table;
}

std::string strip(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

std::string run_control_command(const std::string& line) {
    std::string text = strip(line);
    const std::size_t cut = text.find(' ');
    const std::string name = text.substr(0, cut);
    Args args;
    if (cut != std::string::npos) {
        args.rest = text.substr(cut + 1);
        std::istringstream words(args.rest);
        for (std::string w; words >> w;) args.words.push_back(w);
    }
    const auto& table = commands();
    const auto it = table.find(name);
    if (it == table.end()) return "error unknown command " + name;
    try {
        return it->second(args);
    } catch (const std::exception&) {
        return "error bad arguments for " + name;
    }
}

namespace {

void serve(int listener) {
    for (;;) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Only this user's processes may steer the simulator.
        ucred peer{};
        socklen_t len = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
            ::close(client);
            continue;
        }
        std::string buffer;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(client, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t nl;
            while ((nl = buffer.find('\n')) != std::string::npos) {
                const std::string answer = run_control_command(buffer.substr(0, nl)) + "\n";
                buffer.erase(0, nl + 1);
                if (::write(client, answer.data(), answer.size()) < 0) break;
            }
            if (buffer.size() > kMaxLine) break;
        }
        ::close(client);
    }
}

}  // namespace

bool start_control_server(const char* path) {
    static std::mutex lock;
    static bool started = false;
    std::lock_guard guard(lock);
    if (started) return false;
    sockaddr_un addr{};
    if (!path || !*path || std::strlen(path) >= sizeof addr.sun_path) return false;
    {
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path);
        struct stat st {};
        if (::lstat(path, &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        if (!bound || ::chmod(path, 0600) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return false;
        }
        std::thread(serve, fd).detach();
    }
    started = true;
    return true;
}

void start_control_server_once() {
    static std::once_flag once;
    std::call_once(once, [] { start_control_server(std::getenv("TARVIX_SIM_CONTROL")); });
}

}  // namespace zelvo_sim
