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

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "formats/decimal.h"
#include "sim_control.h"
#include "zelvo_sim.h"
#include "zelvo_sim_radio.h"
#include "zelvo_sim_sensors.h"
#include "zelvo_sim_wearer.h"

extern "C" {
// The two headers list their functions as macros; applying this one to each entry turns the list
// into prototypes. They stand inside extern "C" so that the linked names match.
#define SIM_CONTROL_DECLARE(result, name, params) result name params;
ZELVO_SIM_WEARER_FUNCTIONS(SIM_CONTROL_DECLARE)
ZELVO_SIM_SENSORS_FUNCTIONS(SIM_CONTROL_DECLARE)
#undef SIM_CONTROL_DECLARE
}

namespace zelvo_sim {

namespace {

// Limit for a line that has not ended yet, 1048576 bytes; serve() checks it after taking the
// finished lines out of the buffer.
constexpr std::size_t kMaxLine = 1 << 20;

// The arguments of one command. The readers throw on a missing or unreadable word instead of
// returning an error; run_control_command catches that, so handlers need no checks of their own.
struct Args {
    std::vector<std::string> words;
    std::string rest;  // everything after the command word, as typed

    std::size_t size() const { return words.size(); }
    // Read in the C form whatever locale the host process runs in.
    double real(std::size_t i) const {
        // at() throws std::out_of_range when fewer words were typed, which ends as the same "bad
        // arguments" answer as a malformed number.
        const auto v = tarvix::decimal::parse(words.at(i));
        if (!v) throw std::invalid_argument("not a number");
        return *v;
    }
    // Base 0 takes the base from the prefix: 0x7fff is 32767, and 010 is octal 8. Reading stops at
    // the first character that does not fit, so 12abc gives 12.
    long long integer(std::size_t i) const { return std::stoll(words.at(i), nullptr, 0); }
};

// Turns a control API result into the answer line; codes without words of their own are given as
// their number.
std::string status(long long code) {
    if (code == ZELVO_SIM_OK) return "ok";
    if (code == ZELVO_SIM_NO_ENGINE) return "error no engine";
    if (code == ZELVO_SIM_BAD_ARGUMENT) return "error bad argument";
    return "error " + std::to_string(code);
}

// For calls whose result is itself the answer: the number always follows "ok", negative ones such
// as get_switch's -1 included.
std::string value(long long v) { return "ok " + std::to_string(v); }

// Seventeen significant digits bring a double back exactly when it is read again, at the price of
// 0.1 printing as 0.10000000000000001. The classic locale keeps the decimal point a dot.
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
    // Reads n bytes, lowest first, and moves past them. It does not check the length, so each
    // caller first makes sure that n bytes are left.
    const auto le = [&](std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < n; ++k) v |= std::uint64_t{r[at + k]} << (8 * k);
        at += n;
        return v;
    };
    // Each item is a tag byte and its payload: eight bytes for i and d, a four-byte length and
    // that many bytes for b. An unknown tag or a cut-off item ends the loop, and what was read so
    // far is still answered.
    while (at < r.size()) {
        const char tag = static_cast<char>(r[at++]);
        if ((tag == 'i' || tag == 'd') && at + 8 <= r.size()) {
            const std::uint64_t bits = le(8);
            if (tag == 'i') {
                out << ' ' << static_cast<std::int64_t>(bits);
            } else {
                double d;
                // Copies the bit pattern; a conversion would turn the integer's value into a
                // double instead.
                std::memcpy(&d, &bits, sizeof d);
                out << ' ' << d;
            }
        } else if (tag == 'b' && at + 4 <= r.size()) {
            const std::size_t n = le(4);
            // The length comes from the record itself and may promise more bytes than follow; the
            // copy loop below relies on this test.
            if (at + n > r.size()) break;
            out << " x";
            static const char* hex = "0123456789abcdef";
            // High half of the byte first, two digits each: the bytes AF 01 are written as xaf01,
            // and an empty block as a lone x.
            for (std::size_t k = 0; k < n; ++k) out << hex[r[at + k] >> 4] << hex[r[at + k] & 15];
            at += n;
        } else {
            break;
        }
    }
    return out.str();
}

// Storage callback passed in a zelvo_out: the engine asks for size bytes and gets the place to
// write them. ctx must be a std::vector<std::uint8_t>, as the cast cannot check it, and must
// outlive the call.
std::uint8_t* collect_bytes(void* ctx, size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    // An empty answer still needs storage that is not null.
    out->reserve(1);
    out->resize(size);
    return out->data();
}

// The words a person may type for an argument that picks one of a few values;
// the number works as well.
struct Word {
    const char* text;
    int value;
};
using Words = std::vector<Word>;

// Two words may share a value, as stand and standing do. The list is built on first use, so the
// command table can draw on it while it is itself being built.
const Words& poses() {
    static const Words w = {{"standing", ZELVO_SIM_POSE_STAND}, {"stand", ZELVO_SIM_POSE_STAND},
                            {"A", ZELVO_SIM_POSE_A},            {"T", ZELVO_SIM_POSE_T},
                            {"S", ZELVO_SIM_POSE_S},            {"B", ZELVO_SIM_POSE_B},
                            {"walking", ZELVO_SIM_POSE_WALK},   {"walk", ZELVO_SIM_POSE_WALK},
                            {"VR", ZELVO_SIM_POSE_VR}};
    return w;
}
const Words& motions() {
    static const Words w = {{"worn", ZELVO_SIM_MOTION_WORN},
                            {"lying", ZELVO_SIM_MOTION_LYING},
                            {"box", ZELVO_SIM_MOTION_BOX},
                            {"figure_eight", ZELVO_SIM_MOTION_FIGURE_EIGHT}};
    return w;
}
const Words& reply_modes() {
    static const Words w = {{"normal", ZELVO_SIM_REPLY_NORMAL},
                            {"missing", ZELVO_SIM_REPLY_MISSING},
                            {"duplicate", ZELVO_SIM_REPLY_DUPLICATE},
                            {"wrong_id", ZELVO_SIM_REPLY_WRONG_ID},
                            {"busy", ZELVO_SIM_REPLY_BUSY}};
    return w;
}
const Words& tracker_faults() {
    static const Words w = {{"no_state", ZELVO_SIM_FAULT_NO_STATE}, {"drop_out", ZELVO_SIM_FAULT_DROP_OUT}};
    return w;
}
// Apart from tracker_faults() because the two lists go to different API calls, each with its own
// numbering.
const Words& radio_faults() {
    static const Words w = {{"reject_segment", ZELVO_SIM_RADIO_REJECT_SEGMENT},
                            {"reject_confirm", ZELVO_SIM_RADIO_REJECT_CONFIRM},
                            {"deaf_to_channel", ZELVO_SIM_RADIO_DEAF_TO_CHANNEL},
                            {"deaf", ZELVO_SIM_RADIO_DEAF}};
    return w;
}
const Words& headset_modes() {
    static const Words w = {{"off", ZELVO_SIM_HEADSET_OFF}, {"follow", ZELVO_SIM_HEADSET_FOLLOW}};
    return w;
}
const Words& on_off() {
    static const Words w = {{"off", 0}, {"on", 1}};
    return w;
}

bool same_word(std::string_view a, std::string_view b) {
    // The sizes are compared first, since std::equal reads as many characters of b as a has. The
    // casts are needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "standing|stand|A|..." then the numbers, for the help text.
std::string choices(const Words& words) {
    std::string out;
    // The highest value in the list gives the upper end of the range in the help text: on_off()
    // yields "off|on or 0-1". This only reads correctly while the values run from 0 without gaps.
    int top = 0;
    for (const Word& w : words) {
        out += (out.empty() ? "" : "|") + std::string(w.text);
        top = std::max(top, w.value);
    }
    return out + " or 0-" + std::to_string(top);
}

// Words are tried first, then a number. A number is passed on even when no word stands for it,
// leaving the API to judge it; text that is neither makes integer() throw.
int32_t pick(const Args& a, std::size_t i, const Words& words) {
    const std::string& typed = a.words.at(i);
    for (const Word& w : words)
        if (same_word(typed, w.text)) return w.value;
    return static_cast<int32_t>(a.integer(i));
}

// Reads an argument as a 32-bit integer. Besides node ids it also serves for switch codes, setting
// types, status values and body slots.
int32_t node(const Args& a, std::size_t i = 0) { return static_cast<int32_t>(a.integer(i)); }

using Handler = std::function<std::string(const Args&)>;

// One row of the command table. name is matched exactly; arguments and what are used only by
// control_help().
struct Command {
    std::string name;
    std::string arguments;  // as a person types them
    std::string what;       // what it does and what the arguments take
    Handler run;
};

// In the order `simctl help` lists them: the session, the trackers and the
// receiver, the program's calls, the wearer, the radio, the sensor maintenance.
const std::vector<Command>& commands() {
    // Built once, on the first command or help request, and constant from then on. The word lists
    // in the descriptions are joined at that moment, so they follow the lists that pick() uses.
    static const std::vector<Command> table = {
        {"ping", "", "answers ok while the engine runs", [](const Args&) { return std::string("ok"); }},
        {"now", "", "simulated seconds since the engine was made",
         [](const Args&) { return reals(std::vector<double>{zelvo_sim_now()}.data(), 1); }},
        {"frame_count", "", "frames handed to the program so far",
         [](const Args&) { return value(zelvo_sim_frame_count()); }},
        {"root_position", "", "answers the root position (x y z, metres) of the last frame, from the output's origin",
         [](const Args&) {
             // Zeroed first and printed only after a successful call; otherwise the status becomes
             // the answer.
             double v[3] = {};
             const int32_t r = zelvo_sim_root_position(v);
             return r == ZELVO_SIM_OK ? reals(v, 3) : status(r);
         }},
        {"set_clock_scale", "SCALE", "simulated time runs at SCALE times the wall clock (0 stops it)",
         [](const Args& a) { return status(zelvo_sim_set_clock_scale(a.real(0))); }},
        {"set_trackers", "MASK", "which trackers exist: bit n for tracker n (0x7fff: all 15)",
         [](const Args& a) { return status(zelvo_sim_set_trackers(static_cast<std::uint32_t>(a.integer(0)))); }},
        {"set_tracker_fault", "NODE FAULT ON", "a tracker's fault on or off: FAULT " + choices(tracker_faults()) + ", ON " + choices(on_off()),
         [](const Args& a) {
             return status(zelvo_sim_set_tracker_fault(node(a), pick(a, 1, tracker_faults()), pick(a, 2, on_off())));
         }},
        {"tracker_state", "NODE",
         "answers exists, alive, LED red, green, blue, radio power, anti-magnetic strength, firmware version",
         [](const Args& a) {
             std::int64_t v[8] = {};
             const int32_t r = zelvo_sim_tracker_state(node(a), v);
             if (r != ZELVO_SIM_OK) return status(r);
             std::string out = "ok";
             // Printed as integers, since reals() would pass them through double and could round
             // large ones.
             for (const std::int64_t x : v) out += ' ' + std::to_string(x);
             return out;
         }},
        {"set_link_quality", "NODE PERCENT", "a tracker's radio link quality",
         [](const Args& a) { return status(zelvo_sim_set_link_quality(node(a), a.real(1))); }},
        {"set_tracker_version", "NODE VERSION", "a tracker's firmware version",
         [](const Args& a) { return status(zelvo_sim_set_tracker_version(node(a), a.integer(1))); }},
        {"set_receiver_version", "VERSION", "the receiver's firmware version",
         [](const Args& a) { return status(zelvo_sim_set_receiver_version(a.integer(0))); }},
        {"set_open_result", "STATUS", "what opening the receiver answers from now on (0: behave normally)",
         [](const Args& a) { return status(zelvo_sim_set_open_result(node(a))); }},
        {"fail_serial", "", "the serial link fails", [](const Args&) { return status(zelvo_sim_fail_serial()); }},
        {"unplug_receiver", "", "pulls the receiver out: the port leaves the list, the receiver closes",
         [](const Args&) { return status(zelvo_sim_unplug_receiver()); }},
        {"replug_receiver", "", "plugs the receiver back in",
         [](const Args&) { return status(zelvo_sim_replug_receiver()); }},
        {"set_reply_mode", "MODE [DELAY_S]", "how the receiver answers frames: MODE " + choices(reply_modes()),
         [](const Args& a) {
             // The delay is optional and 0 when left out, so a delay set by an earlier command
             // does not carry over.
             return status(zelvo_sim_set_reply_mode(pick(a, 0, reply_modes()), a.size() > 1 ? a.real(1) : 0.0));
         }},
        {"double_click", "CODE", "a tracker's double click, as the engine reports it",
         [](const Args& a) { return status(zelvo_sim_double_click(node(a))); }},
        {"set_vr_status", "PIPE_ON CONNECTED PATH_FAILED", "the SteamVR status the engine reports, each " + choices(on_off()) + " (default 1 0 0)",
         [](const Args& a) {
             // The three words are all required here; leaving one out is answered with bad
             // arguments, not filled from the default.
             return status(zelvo_sim_set_vr_status(pick(a, 0, on_off()), pick(a, 1, on_off()), pick(a, 2, on_off())));
         }},
        {"set_hmd_pose", "X Y Z W QX QY QZ", "the headset's position (m) and rotation; takes over from the wearer's",
         [](const Args& a) {
             // Words 0 to 2 are the position, 3 to 6 the rotation with w first. They are all read
             // before the call, so one bad number leaves the pose unchanged.
             const double pos[3] = {a.real(0), a.real(1), a.real(2)};
             const double q[4] = {a.real(3), a.real(4), a.real(5), a.real(6)};
             return status(zelvo_sim_set_hmd_pose(pos, q));
         }},
        {"inject_ws_message", "TEXT...", "a websocket text message, as if a client had sent it",
         [](const Args& a) { return status(zelvo_sim_inject_ws_message(a.rest.c_str())); }},
        {"get_switch", "CODE", "the last value the program set for a switch (-1: never)",
         [](const Args& a) { return value(zelvo_sim_get_switch(node(a))); }},
        {"get_double_value", "TYPE", "the last value the program set for a number setting",
         [](const Args& a) {
             double v = 0.0;
             const int32_t r = zelvo_sim_get_double_value(node(a), &v);
             // Success is ZELVO_VALUE for this call, not ZELVO_SIM_OK, so status() would not fit.
             return r == ZELVO_VALUE ? reals(&v, 1) : std::string("error no value");
         }},
        {"call_count", "FUNCTION", "how often the program called an engine function (zelvo_...)",
         [](const Args& a) { return value(zelvo_sim_call_count(a.words.at(0).c_str())); }},
        {"last_call", "FUNCTION", "the arguments of the program's last call of an engine function",
         [](const Args& a) {
             std::vector<std::uint8_t> record;
             // The engine fills record through collect_bytes during the call; it stays empty if
             // nothing was recorded.
             const int32_t r = zelvo_sim_last_call(a.words.at(0).c_str(), zelvo_out{&record, &collect_bytes});
             return r == ZELVO_VALUE ? describe_record(record) : std::string("error never called");
         }},
        {"websocket_port", "", "the port the websocket server listens on (0: closed)",
         [](const Args&) { return value(zelvo_sim_websocket_port()); }},
        {"recorded_frames", "", "frames recorded since the recording began",
         [](const Args&) { return value(zelvo_sim_recorded_frames()); }},
        {"wearer_set_pose", "POSE [AT_S]",
         "the wearer takes POSE " + choices(poses()) + " from simulated second AT_S (now) on",
         [](const Args& a) {
             // Without AT_S the change starts at the simulated time at which the command is
             // carried out.
             return status(zelvo_sim_wearer_set_pose(pick(a, 0, poses()), a.size() > 1 ? a.real(1) : zelvo_sim_now()));
         }},
        {"wearer_follow_guide", "ON", "ON " + choices(on_off()) + ": the wearer follows every calibration's pictures by itself",
         [](const Args& a) { return status(zelvo_sim_wearer_follow_guide(pick(a, 0, on_off()))); }},
        {"wearer_set_heading", "RADIANS", "the common heading offset of the trackers",
         [](const Args& a) { return status(zelvo_sim_wearer_set_heading(a.real(0))); }},
        {"wearer_set_fidget", "NODE FROM_S TO_S AMPLITUDE", "a tracker's segment moves by AMPLITUDE rad at 2 Hz",
         [](const Args& a) { return status(zelvo_sim_wearer_set_fidget(node(a), a.real(1), a.real(2), a.real(3))); }},
        {"wearer_truth", "NODE", "answers a tracker's mounting (w x y z) and heading offset",
         [](const Args& a) {
             double v[5] = {};
             // One array for both results: the mounting goes to v[0] to v[3] and the heading
             // offset to v[4], so a single reals() call prints the five numbers.
             const int32_t r = zelvo_sim_wearer_truth(node(a), v, v + 4);
             return r == ZELVO_SIM_OK ? reals(v, 5) : status(r);
         }},
        {"wearer_segment", "NODE POSE", "answers the segment rotation (w x y z) of a body slot in POSE",
         [](const Args& a) {
             double q[4] = {};
             const int32_t r = zelvo_sim_wearer_segment(node(a), pick(a, 1, poses()), q);
             return r == ZELVO_SIM_OK ? reals(q, 4) : status(r);
         }},
        {"wearer_set_worn_on", "NODE SLOT", "straps a tracker to another body slot (its own: back home)",
         [](const Args& a) { return status(zelvo_sim_wearer_set_worn_on(node(a), node(a, 1))); }},
        {"wearer_set_headset", "MODE EYE_HEIGHT HEADING ROLL",
         "the headset: MODE " + choices(headset_modes()) + ", eye height (m), heading and roll (rad)",
         [](const Args& a) {
             return status(
                 zelvo_sim_wearer_set_headset(pick(a, 0, headset_modes()), a.real(1), a.real(2), a.real(3)));
         }},
        {"set_freq_error", "NODE ERROR", "a tracker's hidden frequency error",
         [](const Args& a) { return status(zelvo_sim_set_freq_error(node(a), a.real(1))); }},
        {"get_freq_trim", "NODE", "a tracker's frequency trim now",
         [](const Args& a) { return value(zelvo_sim_get_freq_trim(node(a))); }},
        {"set_record_age", "NODE SECONDS", "how old a tracker's slow-update record claims to be (0: fresh)",
         [](const Args& a) { return status(zelvo_sim_set_record_age(node(a), a.real(1))); }},
        {"radio_set_loss", "PROBABILITY", "the chance (0..1) that one message misses one tracker",
         [](const Args& a) { return status(zelvo_sim_radio_set_loss(a.real(0))); }},
        {"radio_set_fault", "NODE FAULT ON", "a tracker's radio fault on or off: FAULT " + choices(radio_faults()) + ", ON " + choices(on_off()),
         [](const Args& a) {
             return status(zelvo_sim_radio_set_fault(node(a), pick(a, 1, radio_faults()), pick(a, 2, on_off())));
         }},
        {"radio_verified_segments", "NODE", "segments of the current firmware image a tracker (200: the receiver) has verified",
         [](const Args& a) { return value(zelvo_sim_radio_verified_segments(node(a))); }},
        {"set_motion", "MOTION MASK [AT_S]",
         "the trackers of MASK take MOTION " + choices(motions()) + " from simulated second AT_S (now) on",
         [](const Args& a) {
             // The mask is word 1 and may be hexadecimal; the start time is word 2, so its
             // presence is tested with more than two words.
             return status(zelvo_sim_set_motion(pick(a, 0, motions()), static_cast<std::uint32_t>(a.integer(1)),
                                                a.size() > 2 ? a.real(2) : zelvo_sim_now()));
         }},
        {"set_flipped", "NODE ON", "ON " + choices(on_off()) + ": the tracker lies upside down",
         [](const Args& a) { return status(zelvo_sim_set_flipped(node(a), pick(a, 1, on_off()))); }},
        {"sensor_truth", "NODE", "answers the magnetometer's hard iron (3) and soft iron (9), the gyroscope's bias (3)",
         [](const Args& a) {
             double v[15] = {};
             // Three results packed one after the other: hard iron at 0, soft iron at 3 and
             // gyroscope bias at 12, 3 + 9 + 3 = 15 numbers.
             const int32_t r = zelvo_sim_sensor_truth(node(a), v, v + 3, v + 12);
             return r == ZELVO_SIM_OK ? reals(v, 15) : status(r);
         }},
        {"set_stored_mag_offset", "NODE X Y Z", "the magnetometer offset the tracker has stored, uT",
         [](const Args& a) { return status(zelvo_sim_set_stored_mag_offset(node(a), a.real(1), a.real(2), a.real(3))); }},
    };
    return table;
}

// Removes trailing spaces and the carriage return of a CR LF line end, so "ping\r" is still found.
// Leading spaces stay.
std::string strip(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// Carries out one line without its newline and returns the answer, also without one. Bad input
// comes back as an "error" line and not as an exception.
std::string run_control_command(const std::string& line) {
    std::string text = strip(line);
    const std::size_t cut = text.find(' ');
    // With no space in the line cut is npos, and substr then takes the whole text as the name.
    const std::string name = text.substr(0, cut);
    Args args;
    if (cut != std::string::npos) {
        // rest keeps the spacing between words as typed, which inject_ws_message needs; words is
        // the same text split at white space.
        args.rest = text.substr(cut + 1);
        std::istringstream words(args.rest);
        for (std::string w; words >> w;) args.words.push_back(w);
    }
    const auto& table = commands();
    // Command names must match in case, unlike the words that pick() reads.
    const auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
    if (it == table.end()) return "error unknown command " + name;
    // Missing words, unreadable numbers and numbers out of range all arrive here as exceptions.
    // Surplus words are not noticed, as no handler asks for them.
    try {
        return it->run(args);
    } catch (const std::exception&) {
        return "error bad arguments for " + name;
    }
}

std::string control_help() {
    std::size_t width = 0;
    // Counts the space before the arguments even for commands that have none, so no heading is
    // longer than width and the resize below only pads, never cuts.
    for (const Command& c : commands()) width = std::max(width, c.name.size() + 1 + c.arguments.size());
    std::string out;
    for (const Command& c : commands()) {
        std::string head = c.name + (c.arguments.empty() ? "" : " " + c.arguments);
        head.resize(width, ' ');
        out += head + "  " + c.what + "\n";
    }
    return out + "NODE is a tracker, 0-14; a number may be written in hexadecimal (0x7fff). A word may be typed in "
                 "any case.\n";
}

namespace {

// Serves one client at a time, for as long as it stays connected; others wait in the listen queue.
// Commands therefore never overlap on this thread.
void serve(int listener) {
    for (;;) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Only this user's processes may steer the simulator.
        ucred peer{};
        socklen_t len = sizeof peer;
        // The kernel supplies the user id of the connecting process. If it cannot be read or
        // belongs to another user, the connection is closed without an answer.
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
            ::close(client);
            continue;
        }
        std::string buffer;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(client, chunk, sizeof chunk);
            // 0 means that the client has closed, a negative value an error. Either way a last
            // line without its newline is dropped.
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t nl;
            // One read may bring several commands or only part of one. After "now\nfra" the first
            // is answered and "fra" waits in the buffer for the rest.
            while ((nl = buffer.find('\n')) != std::string::npos) {
                const std::string answer = run_control_command(buffer.substr(0, nl)) + "\n";
                buffer.erase(0, nl + 1);
                if (::write(client, answer.data(), answer.size()) < 0) break;
            }
            // Only an unfinished line is left at this point; dropping the client keeps the buffer
            // from growing without end.
            if (buffer.size() > kMaxLine) break;
        }
        ::close(client);
    }
}

}  // namespace

// Returns true only for the call that starts the server. A missing, empty or too long path, a
// failed system call or a server already running gives false; after a failure a later call may try
// again.
bool start_control_server(const char* path) {
    static std::mutex lock;
    static bool started = false;
    std::lock_guard guard(lock);
    if (started) return false;
    sockaddr_un addr{};
    // The length must leave room for the terminating zero, which the strcpy below relies on.
    if (!path || !*path || std::strlen(path) >= sizeof addr.sun_path) return false;
    {
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path);
        struct stat st {};
        // A socket file left by an earlier run would make bind fail. Only a socket is removed:
        // another kind of file at that path stays, and bind then reports the failure.
        if (::lstat(path, &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        // The permissions are set before listen, and nobody can connect until then, so no client
        // gets in under the default mode.
        if (!bound || ::chmod(path, 0600) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return false;
        }
        // The thread takes over the descriptor and runs until the process ends; nothing ever joins
        // it.
        std::thread(serve, fd).detach();
    }
    // Set only once the thread is running, so the failures above do not block a new attempt.
    started = true;
    return true;
}

// The variable is looked up at the first call only; setting it later has no effect. When it is
// unset, getenv gives null and no server starts.
void start_control_server_once() {
    static std::once_flag once;
    std::call_once(once, [] { start_control_server(std::getenv("TARVIX_SIM_CONTROL")); });
}

}  // namespace zelvo_sim
