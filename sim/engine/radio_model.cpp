// The simulated radio: the receiver and the trackers answer the program's
// frames as the hardware does.
//
// Every well-formed frame gets the receiver's reply (subject to the reply
// faults of the control API). The message then reaches each addressed
// tracker on the receiver's channel unless the loss model drops it; a tracker
// that receives it applies it (LED colour, power, fusion settings, offsets
// and matrices, channel and node id, shut-down and restart, firmware) and,
// for an id with bit 15 set, acknowledges it in the engine's records. The
// fusion mode shows in the state record after a lag; a restart takes a
// second; a new firmware version shows after the restart that follows a
// confirmed image whose every segment verified.
//
// Runs with the engine lock held (on_packet on the writer's thread, on_tick on
// the engine thread); its own settings sit behind a small lock of their own,
// taken after the engine lock, never before.
#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>

#include "formats/msg.h"
#include "sim_world.h"
#include "zelvo_sim.h"
#include "zelvo_sim_radio.h"

#if defined(_WIN32)
#define ZELVO_SIM_RADIO_EXPORT __declspec(dllexport)
#else
#define ZELVO_SIM_RADIO_EXPORT __attribute__((visibility("default")))
#endif

namespace zelvo_sim {
namespace {

namespace m = tarvix::msg;

// Shares the integer keys of faults_ and flash_ with the tracker ids, so it must stay outside 0 to
// kTrackerCount - 1.
constexpr int kReceiverNode = m::FULL_BODY_HOST_NODEID;
// A restart ordered at second 12.5 is carried out by the first on_tick at or after 13.5.
constexpr double kRestartSeconds = 1.0;

// Indices of the calibration record (float32 words, memory order).
constexpr std::size_t kAccOffset = 0, kGyroOffset = 3, kMagOffset = 6;
constexpr std::size_t kTransBase = 9;  // acc pos, acc neg, gyro pos, gyro neg, mag pos, mag neg: 9 words each
// Six matrices of nine words follow kTransBase, 9 + 6 * 9 = 63, so this word comes directly after
// the last of them.
constexpr std::size_t kMagScale = 63;

// Builds the word byte by byte, lowest first, so neither the host's byte order nor the alignment
// of p matters: 78 56 34 12 gives 0x12345678.
std::uint32_t u32_at(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float f32_at(const std::uint8_t* p) { return std::bit_cast<float>(u32_at(p)); }

// XOR of the whole little-endian words; up to three bytes left over at the end are ignored. The
// callers pass 16 bytes (a chunk, 4 words) or 1024 bytes (a segment, 256 words).
std::uint32_t words_xor(const std::uint8_t* data, std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i + 3 < n; i += 4) v ^= u32_at(data + i);
    return v;
}

// Firmware collected by one node.
struct FlashSession {
    // -1 matches no version or segment read from a packet, so chunks and confirmations are refused
    // until a segment has been started.
    int version = -1;
    int segment = -1;
    std::array<std::uint8_t, 1024> data{};
    // One bit per 16-byte chunk of data: 64 * 16 = 1024 bytes.
    std::bitset<64> chunks;
    std::map<int, std::uint32_t> verified;  // segment -> checksum
};

// Faults of one node. The two reject flags act in flash() and so work for the receiver as well;
// the two deaf flags are read only on the way to a tracker.
struct Faults {
    bool reject_segment = false;
    bool reject_confirm = false;
    bool deaf_to_channel = false;
    bool deaf = false;
};

class RadioModel;
// Guards g_latest and is held for the length of every control call, so a model cannot finish its
// destructor while such a call is using it. It comes before settings_lock_.
std::mutex g_models_lock;
RadioModel* g_latest = nullptr;

// Packets change the world at once or leave a due time in a map; on_tick carries out what has
// fallen due. The maps are keyed by node id, and a node without an entry has default settings.
class RadioModel final : public RadioLink {
public:
    RadioModel() {
        std::lock_guard g(g_models_lock);
        g_latest = this;
    }
    ~RadioModel() override {
        std::lock_guard g(g_models_lock);
        // A newer model may already have registered itself; destroying the older one must not take
        // that one away from the control calls.
        if (g_latest == this) g_latest = nullptr;
    }

    void on_packet(SimEngine& engine, World& world, const std::array<std::uint8_t, 32>& packet) override {
        engine_ = &engine;
        // The reply comes before delivery and does not depend on it, so a message lost on the air
        // still gets its receiver reply.
        answer(engine, world, packet);
        // The seed is first at hand here, with the world. The same world seed and the same
        // sequence of draws repeat the same losses.
        if (!seeded_) {
            rng_.seed(world.seed ^ 0x5EEDu);
            seeded_ = true;
        }
        const int target = packet[3];
        // Low byte first: bytes 05 80 give 0x8005, which asks for an acknowledgement. The records
        // keep that full id, while the receiver's reply carries only the low 15 bits, here 5.
        const int msg_id = packet[4] | (packet[5] << 8);
        const bool wants_ack = (msg_id & 0x8000) != 0;
        const double now = engine.now_s();

        // The receiver is not reached over the air: the loss model, the deaf fault and the
        // delivered count apply only to the loop below.
        if (target == kReceiverNode) {
            apply_to_receiver(world, packet);
            if (wants_ack) world.acks.suc.push_back(static_cast<std::uint32_t>(msg_id));
            return;
        }
        std::uint32_t acked = 0;
        for (int n = 0; n < kTrackerCount; ++n) {
            if (target != m::kBroadcastNode && target != n) continue;
            // lost() stands last because it may draw a random number; trackers that cannot hear
            // the message use up none of the sequence.
            if (!hears(world, n) || faults_of(n).deaf || lost()) continue;
            // Counts receptions, not packets: a broadcast heard by 15 trackers adds 15. A message
            // the tracker then refuses is counted too.
            ++delivered_;
            if (apply_to_tracker(world, n, packet, now)) acked |= 1U << n;
        }
        // When no addressed tracker accepted the message nothing is recorded, so to the sender a
        // refusal looks the same as a loss.
        if (!wants_ack || acked == 0) return;
        if (target == m::kBroadcastNode) {
            // A re-sent broadcast adds the nodes it reached to the same entry.
            auto& ids = world.acks.broadcast_ids;
            const auto it = std::find(ids.begin(), ids.end(), static_cast<std::uint32_t>(msg_id));
            // broadcast_ids and broadcast_codes run in parallel, the same index for the same
            // message. If trackers 0 and 3 answered first (0x9) and tracker 1 answers the re-send,
            // the entry becomes 0xB.
            if (it != ids.end()) world.acks.broadcast_codes[static_cast<std::size_t>(it - ids.begin())] |= acked;
            else {
                ids.push_back(static_cast<std::uint32_t>(msg_id));
                world.acks.broadcast_codes.push_back(acked);
            }
        } else {
            world.acks.suc.push_back(static_cast<std::uint32_t>(msg_id));
        }
    }

    // Carries out the delayed effects. Both loops continue from the iterator that erase returns,
    // since the erased one is no longer valid.
    void on_tick(SimEngine& engine, World& world, double now) override {
        engine_ = &engine;
        for (auto it = merge_due_.begin(); it != merge_due_.end();) {
            if (it->second.first <= now) {
                world.trackers[static_cast<std::size_t>(it->first)].merge_status = it->second.second;
                it = merge_due_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = restart_due_.begin(); it != restart_due_.end();) {
            if (it->second <= now) {
                SimTracker& t = world.trackers[static_cast<std::size_t>(it->first)];
                t.exists = true;
                t.power_on_s = now;
                // A confirmed image waits in installed_ until here, so a tracker reports its old
                // version right up to the restart.
                const auto pending = installed_.find(it->first);
                if (pending != installed_.end()) {
                    t.version = pending->second;
                    installed_.erase(pending);
                }
                it = restart_due_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- control (any thread)
    void set_loss(double p) {
        std::lock_guard g(settings_lock_);
        // Out-of-range chances are pulled to the nearest end: 1.5 becomes 1, which loses every
        // message, and -0.2 becomes 0.
        loss_ = std::clamp(p, 0.0, 1.0);
    }
    bool set_fault(int node, int fault, bool on) {
        std::lock_guard g(settings_lock_);
        // Creates the node's entry if it has none. An unknown fault code then leaves that entry at
        // its defaults and returns false.
        Faults& f = faults_[node];
        if (fault == ZELVO_SIM_RADIO_REJECT_SEGMENT) f.reject_segment = on;
        else if (fault == ZELVO_SIM_RADIO_REJECT_CONFIRM) f.reject_confirm = on;
        else if (fault == ZELVO_SIM_RADIO_DEAF_TO_CHANNEL) f.deaf_to_channel = on;
        else if (fault == ZELVO_SIM_RADIO_DEAF) f.deaf = on;
        else return false;
        return true;
    }
    void set_merge_lag(double s) {
        std::lock_guard g(settings_lock_);
        // A negative lag counts as 0, and the fusion mode then shows at the next tick. Changes
        // already scheduled keep their due time.
        merge_lag_ = std::max(0.0, s);
    }
    std::int64_t delivered() const { return delivered_.load(); }
    int settled() const {
        // Before its first frame or packet the radio has scheduled nothing.
        const SimEngine* e = engine_.load();
        return !e || e->caught_up() ? 1 : 0;
    }
    // Falls back to 0 when an image is confirmed or when a segment of another version is started,
    // as both empty the session's list.
    int verified_segments(int node) {
        std::lock_guard g(settings_lock_);
        const auto it = flash_.find(node);
        return it == flash_.end() ? 0 : static_cast<int>(it->second.verified.size());
    }
    // Returns the two floats of the node's last shut-down message with code 36; until one has
    // arrived it returns false and leaves out untouched.
    bool reset_norms(int node, float* out) {
        std::lock_guard g(settings_lock_);
        const auto it = norms_.find(node);
        if (it == norms_.end()) return false;
        out[0] = it->second.first;
        out[1] = it->second.second;
        return true;
    }

private:
    // Queues the receiver's reply according to the reply mode set through the control API. It
    // reads only the message id of the packet, not its target or contents.
    static void answer(SimEngine& engine, World& world, const std::array<std::uint8_t, 32>& packet) {
        const int mode = world.reply.mode;
        if (mode == ZELVO_SIM_REPLY_MISSING) return;
        m::MsgUSBDataReply r;
        r.pkg_type = m::TX_USB_REPLY;
        r.node_id = kReceiverNode;
        int id = (packet[4] | (packet[5] << 8)) & 0x7FFF;
        // The mask keeps the id within 15 bits: 5 becomes 4, and 0 wraps round to 0x7FFF.
        if (mode == ZELVO_SIM_REPLY_WRONG_ID) id = (id - 1) & 0x7FFF;
        r.ack_msg_id = id;
        r.tx_busy = mode == ZELVO_SIM_REPLY_BUSY ? 1 : 0;
        const m::Packet bytes = r.encode();
        const std::vector<std::uint8_t> reply(bytes.begin(), bytes.end());
        // Queues one extra copy with the same delay; the line after it sends the regular one.
        if (mode == ZELVO_SIM_REPLY_DUPLICATE) engine.schedule_reply(reply, world.reply.delay_s);
        engine.schedule_reply(reply, world.reply.delay_s);
    }

    // Switched on, not dropped out and on the receiver's channel.
    static bool hears(const World& world, int n) { return world.alive(n); }

    // Must run after either side changes its frequency bytes: for each tracker when the receiver
    // moves, for one when that tracker moves. A single differing byte of the four is enough to
    // part them.
    static void update_channel(const World& world, SimTracker& t) {
        t.off_channel = false;
        for (std::size_t k = 0; k < 4; ++k)
            if (t.freq[k] != world.receiver.freq[k]) t.off_channel = true;
    }

    bool lost() {
        std::lock_guard g(settings_lock_);
        // Returns before drawing, so a run without loss leaves the random sequence at its start.
        // Draws lie in [0, 1), so a chance of 1 loses each message.
        if (loss_ <= 0.0) return false;
        return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < loss_;
    }

    // Returns a copy, so the caller can use it after the lock is released. Must not be called with
    // settings_lock_ held, because the mutex is not recursive.
    Faults faults_of(int node) {
        std::lock_guard g(settings_lock_);
        const auto it = faults_.find(node);
        return it == faults_.end() ? Faults{} : it->second;
    }

    void apply_to_receiver(World& world, const std::array<std::uint8_t, 32>& p) {
        const int type = p[0] & 0x0F;
        const int cmd = p[0] >> 4;
        if (type == m::RX_SYNC_CHANGE_FREQ_ADDR_NODE_ID && cmd == 1 && check_byte_ok(p)) {
            for (std::size_t k = 0; k < 4; ++k) world.receiver.freq[k] = p[10 + k];
            world.receiver.freq_answer.clear();
            // The trackers keep their own frequency bytes; moving the receiver only changes which
            // of them still match it.
            for (SimTracker& t : world.trackers) update_channel(world, t);
        } else if (type == m::RX_SYNC_FLASH_CMD || type == m::RX_SYNC_FLASH_DATA) {
            // The receiver keeps running what it had until an image is confirmed whole.
            int version = 0;
            // flash() also returns true for single chunks and segments, so the command must be
            // checked before version is taken over.
            if (flash(kReceiverNode, p, version) && type == m::RX_SYNC_FLASH_CMD &&
                cmd == m::CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM)
                world.receiver.version = version;
        }
    }

    // The sum of byte 0 and bytes 2 to 14, modulo 256, must equal byte 15. Byte 1 and the bytes
    // from 16 on are not part of it.
    static bool check_byte_ok(const std::array<std::uint8_t, 32>& p) {
        unsigned sum = p[0];
        for (std::size_t i = 2; i <= 14; ++i) sum += p[i];
        return static_cast<std::uint8_t>(sum & 0xFF) == p[15];
    }

    // Applies one delivered message; false when the tracker refuses it (no acknowledgement).
    bool apply_to_tracker(World& world, int n, const std::array<std::uint8_t, 32>& p, double now) {
        SimTracker& t = world.trackers[static_cast<std::size_t>(n)];
        const int type = p[0] & 0x0F;
        const int cmd = p[0] >> 4;
        switch (type) {
            case m::RX_SYNC_CALIBRATE:
                return apply_calibrate(t, n, cmd, p, now);
            case m::RX_SYNC_CHANGE_FREQ_ADDR_NODE_ID:
                return apply_freq(world, n, cmd, p);
            case m::RX_SYNC_SHUTDOWN:
                // Code 36 only stores two numbers and leaves the tracker running. Other codes
                // switch it off, and 35 also books its restart.
                if (p[11] == 36) {
                    std::lock_guard g(settings_lock_);
                    norms_[n] = {f32_at(&p[24]), f32_at(&p[28])};
                } else {
                    t.exists = false;  // off; a restart brings it back
                    if (p[11] == 35) restart_due_[n] = now + kRestartSeconds;
                }
                return true;
            case m::RX_SYNC_FLASH_CMD:
            case m::RX_SYNC_FLASH_DATA: {
                int version = 0;
                const bool ok = flash(n, p, version);
                if (ok && (p[0] & 0x0F) == m::RX_SYNC_FLASH_CMD && cmd == m::CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM)
                    installed_[n] = version;  // shows after the next restart
                return ok;
            }
            default:
                return false;
        }
    }

    bool apply_calibrate(SimTracker& t, int n, int cmd, const std::array<std::uint8_t, 32>& p, double now) {
        auto& c = t.calibration;
        switch (cmd) {
            case m::MsgSyncDataCmd::ACC_OFFSET:
            case m::MsgSyncDataCmd::GYRO_OFFSET:
            case m::MsgSyncDataCmd::MAGNET_OFFSET: {
                const std::size_t at = cmd == 1 ? kAccOffset : cmd == 2 ? kGyroOffset : kMagOffset;
                // Three floats from bytes 10, 14 and 18 go to three neighbouring words of the
                // record, starting at the offset chosen above.
                for (std::size_t k = 0; k < 3; ++k) c[at + k] = f32_at(&p[10 + 4 * k]);
                if (cmd == m::MsgSyncDataCmd::MAGNET_OFFSET) {
                    c[kMagScale] = f32_at(&p[24]);
                    // The host sends 41 minus the strength; 0 leaves the strength as it was.
                    if (p[28] >= 1 && p[28] <= 40) t.mag_strict_value = static_cast<std::uint8_t>(41 - p[28]);
                }
                return true;
            }
            case m::MsgSyncDataCmd::RGB:
                std::copy(p.begin() + 29, p.begin() + 32, t.rgb.begin());
                return true;
            case m::MsgSyncDataCmd::MERGE_MODE: {
                // Returning false leaves the message unacknowledged and the current mode in place.
                if (p[22] > m::MERGE_MODE_3_AHRS) return false;
                std::lock_guard g(settings_lock_);
                // One pending change per node: with a lag of 0.3, a mode sent at 10.0 and another
                // at 10.2 show only the second one, at 10.5.
                merge_due_[n] = {now + merge_lag_, p[22]};
                return true;
            }
            case m::MsgSyncDataCmd::ACC_SCALE:
            case m::MsgSyncDataCmd::GYRO_SCALE:
            case m::MsgSyncDataCmd::MAG_SCALE: {
                // The reply reader inverts the coding; reuse it on a reply-shaped copy.
                m::Packet reply{};
                reply[0] = m::TX_EXTRA1;
                // The 24 bytes from offset 8 on move to offset 3, where the reply's payload
                // begins.
                std::copy(p.begin() + 8, p.end(), reply.begin() + 3);
                m::MsgTxDataExtraV2_1 decoded;
                if (!decoded.decode(reply)) return false;
                // Each sensor has 18 words, the positive matrix followed by the negative one. For
                // the three scale commands in a row the bases are 9, 27 and 45.
                const std::size_t base = kTransBase + 18 * static_cast<std::size_t>(cmd - m::MsgSyncDataCmd::ACC_SCALE);
                for (std::size_t r = 0; r < 3; ++r)
                    for (std::size_t k = 0; k < 3; ++k) {
                        c[base + 3 * r + k] = (*decoded.trans_pos)[r][k];
                        c[base + 9 + 3 * r + k] = (*decoded.trans_neg)[r][k];
                    }
                return true;
            }
            case 9:  // radio power: the host sends 28 minus the level
                // A byte of 20 therefore stores level 8.
                t.power_level = static_cast<std::uint8_t>(28 - p[23]);
                return true;
            case 10:  // legacy fusion: 10 on, 0 off
                t.use_legacy_ahrs = p[22] == 10;
                return true;
            default:
                return false;
        }
    }

    bool apply_freq(World& world, int n, int cmd, const std::array<std::uint8_t, 32>& p) {
        if (!check_byte_ok(p)) return false;
        SimTracker& t = world.trackers[static_cast<std::size_t>(n)];
        if (cmd == 1) {
            // The refusal comes before the frequency is touched, so the tracker stays on the old
            // channel and sends no acknowledgement.
            if (faults_of(n).deaf_to_channel) return false;
            for (std::size_t k = 0; k < 4; ++k) t.freq[k] = p[10 + k];
            update_channel(world, t);  // it no longer hears a receiver left behind
            return true;
        }
        if (cmd == 2) {
            const int new_id = p[14];
            // Asking for the id it already has is accepted without a change; an id of
            // kTrackerCount or above is refused.
            if (new_id < 0 || new_id >= kTrackerCount || new_id == n) return new_id == n;
            // A full copy, because t refers to the old slot. It replaces whatever tracker held
            // new_id, and afterwards the old slot counts as absent.
            SimTracker moved = t;
            moved.node = new_id;
            world.trackers[static_cast<std::size_t>(new_id)] = moved;
            world.trackers[static_cast<std::size_t>(n)].exists = false;
            return true;
        }
        if (cmd == 4) {
            t.freq_trim = p[16];
            return true;
        }
        return false;
    }

    // Firmware messages of one node; true when accepted. `version` is set
    // when a whole image was confirmed.
    bool flash(int node, const std::array<std::uint8_t, 32>& p, int& version) {
        std::lock_guard g(settings_lock_);
        FlashSession& s = flash_[node];
        // Looks in the map directly: faults_of() would lock settings_lock_ a second time and hang.
        const Faults f = faults_.count(node) ? faults_[node] : Faults{};
        if ((p[0] & 0x0F) == m::RX_SYNC_FLASH_DATA) {
            const int seg = p[26], index = p[27];
            // Bounds the copy below: index 63 fills bytes 1008 to 1023, the end of data. A chunk
            // for a segment other than the open one is refused.
            if (seg != s.segment || index >= 64) return false;
            // Mixing in the position makes a chunk with the wrong place fail as well: for segment
            // 2, chunk 5, the XOR of the four data words is combined with 7.
            const std::uint32_t verify = static_cast<std::uint32_t>(seg + index) ^ words_xor(&p[10], 16);
            if (verify != u32_at(&p[28])) return false;  // damaged chunk: not acknowledged
            std::copy(p.begin() + 10, p.begin() + 26, s.data.begin() + 16 * index);
            s.chunks.set(static_cast<std::size_t>(index));
            return true;
        }
        const int cmd = p[0] >> 4;
        // Low byte first: 1A 4F is version 20250.
        const int bin_version = p[10] | (p[11] << 8);
        if (cmd == m::CMD_SYNC_FLASH_START_NEW_SEG) {
            // Starting a segment again under the same version keeps the segments verified so far,
            // so the host can repeat one without sending the whole image. A new version starts
            // from nothing.
            if (bin_version != s.version) {
                s.verified.clear();
                s.version = bin_version;
            }
            s.segment = p[16];
            s.chunks.reset();
            s.data.fill(0);
            return true;
        }
        if (cmd == m::CMD_SYNC_FLASH_512_CHECK_AND_WRITE) {
            // All 64 chunks must have arrived since the segment was started. A refusal leaves the
            // session as it is, so the check can be asked for again.
            if (f.reject_segment || s.segment < 0 || !s.chunks.all()) return false;
            const std::uint32_t hash = words_xor(s.data.data(), s.data.size());
            if (hash != u32_at(&p[12])) return false;
            s.verified[s.segment] = hash;
            return true;
        }
        if (cmd == m::CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM) {
            const int count = p[17];
            if (f.reject_confirm || bin_version != s.version) return false;
            std::uint32_t all = 0;
            // Segments 0 to count - 1 must each have verified, in whatever order they came. The
            // image checksum is the XOR of their checksums.
            for (int k = 0; k < count; ++k) {
                const auto it = s.verified.find(k);
                if (it == s.verified.end()) return false;  // a segment that never verified
                all ^= it->second;
            }
            if (all != u32_at(&p[12])) return false;
            version = bin_version;
            // The session ends here, so repeating the same confirmation is refused: version is
            // back at -1.
            s = FlashSession{};
            return true;
        }
        return false;
    }

    // Guards loss_, merge_lag_, faults_, flash_ and norms_, which control calls reach from other
    // threads, and the draws from rng_. Not recursive.
    std::mutex settings_lock_;
    std::mt19937_64 rng_;
    bool seeded_ = false;
    double loss_ = 0.0;
    double merge_lag_ = 0.3;
    // Atomic, like engine_, because control calls read both without taking the engine lock or
    // settings_lock_.
    std::atomic<std::int64_t> delivered_{0};
    std::atomic<SimEngine*> engine_{nullptr};
    std::map<int, Faults> faults_;
    std::map<int, FlashSession> flash_;
    std::map<int, std::pair<float, float>> norms_;
    // Engine-lock state.
    std::map<int, std::pair<double, std::uint8_t>> merge_due_;
    std::map<int, double> restart_due_;
    // Confirmed but not yet running versions by node; a later confirmation before the restart
    // replaces the earlier one.
    std::map<int, int> installed_;
};

// Runs during static initialisation: the comma expression stores the factory in the hook and then
// yields true, only so that there is a value to initialise.
[[maybe_unused]] const bool registered = (sim_hooks().radio = [] { return std::unique_ptr<RadioLink>(std::make_unique<RadioModel>()); }, true);

// Runs fn on the most recently made model with g_models_lock held, so fn must not create or
// destroy a model.
template <typename Fn>
auto with_model(Fn&& fn) -> decltype(fn(std::declval<RadioModel&>())) {
    std::lock_guard g(g_models_lock);
    // The cast gives both returns the type of fn's result, which lets the same helper serve the
    // int32_t and int64_t functions.
    if (!g_latest) return static_cast<decltype(fn(std::declval<RadioModel&>()))>(ZELVO_SIM_NO_ENGINE);
    return fn(*g_latest);
}

}  // namespace
}  // namespace zelvo_sim

using zelvo_sim::RadioModel;
using zelvo_sim::with_model;

extern "C" {

ZELVO_SIM_RADIO_EXPORT int32_t zelvo_sim_radio_set_loss(double probability) {
    return with_model([&](RadioModel& r) {
        r.set_loss(probability);
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_RADIO_EXPORT int32_t zelvo_sim_radio_set_fault(int32_t node, int32_t fault, int32_t on) {
    return with_model([&](RadioModel& r) {
        // Checked inside the callable, so without a model the answer is ZELVO_SIM_NO_ENGINE even
        // for a bad node. The receiver is allowed for the sake of the firmware faults.
        if ((node < 0 || node >= zelvo_sim::kTrackerCount) && node != tarvix::msg::FULL_BODY_HOST_NODEID)
            return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        return r.set_fault(node, fault, on != 0) ? int32_t{ZELVO_SIM_OK} : int32_t{ZELVO_SIM_BAD_ARGUMENT};
    });
}

ZELVO_SIM_RADIO_EXPORT int32_t zelvo_sim_radio_set_merge_lag(double seconds) {
    return with_model([&](RadioModel& r) {
        r.set_merge_lag(seconds);
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_RADIO_EXPORT int64_t zelvo_sim_radio_delivered(void) {
    return with_model([](RadioModel& r) { return r.delivered(); });
}

ZELVO_SIM_RADIO_EXPORT int32_t zelvo_sim_radio_settled(void) {
    return with_model([](RadioModel& r) { return static_cast<int32_t>(r.settled()); });
}

ZELVO_SIM_RADIO_EXPORT int32_t zelvo_sim_radio_verified_segments(int32_t node) {
    return with_model([&](RadioModel& r) { return static_cast<int32_t>(r.verified_segments(node)); });
}

ZELVO_SIM_RADIO_EXPORT int32_t zelvo_sim_radio_reset_norms(int32_t node, float* acc_mag) {
    return with_model([&](RadioModel& r) {
        // Needs room for two floats. The result is 1 when they were written and 0 when the node
        // has sent none to report.
        if (!acc_mag) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        return r.reset_norms(node, acc_mag) ? int32_t{1} : int32_t{0};
    });
}

}  // extern "C"
