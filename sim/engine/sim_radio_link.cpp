// The default radio link: the receiver answers every well-formed frame, and
// an alive addressed tracker (or every alive tracker, for a broadcast)
// acknowledges a message whose id has bit 15 set. Messages change nothing
// else here; the radio model (a RadioLink of its own) adds that.
#include "sim_world.h"
#include "zelvo_sim.h"

namespace zelvo_sim {
namespace {

constexpr int kBroadcast = 255;
constexpr int kReceiver = 200;

class DefaultRadioLink final : public RadioLink {
public:
    void on_packet(SimEngine& engine, World& world, const std::array<std::uint8_t, 32>& packet) override {
        const int target = packet[3];
        const std::uint32_t msg_id = static_cast<std::uint32_t>(packet[4] | (packet[5] << 8));
        send_receiver_reply(engine, world, msg_id);
        if ((msg_id & 0x8000U) == 0) return;
        if (target == kBroadcast) {
            std::uint32_t nodes = 0;
            for (int n = 0; n < kTrackerCount; ++n)
                if (world.alive(n)) nodes |= 1U << n;
            world.acks.broadcast_ids.push_back(msg_id);
            world.acks.broadcast_codes.push_back(nodes);
        } else if (target == kReceiver || (target < kTrackerCount && world.alive(target))) {
            world.acks.suc.push_back(msg_id);
        }
    }
};

}  // namespace

void send_receiver_reply(SimEngine& engine, World& world, std::uint32_t msg_id) {
    const int mode = world.reply.mode;
    if (mode == ZELVO_SIM_REPLY_MISSING) return;
    std::vector<std::uint8_t> reply(32, 0);
    std::uint32_t id = msg_id & 0x7FFFU;
    if (mode == ZELVO_SIM_REPLY_WRONG_ID) id = (id - 1) & 0x7FFFU;
    reply[0] = 15;  // reply packet type, command 0
    reply[1] = static_cast<std::uint8_t>(kReceiver);
    reply[2] = static_cast<std::uint8_t>(id & 0xFF);
    reply[3] = static_cast<std::uint8_t>(id >> 8);
    reply[6] = mode == ZELVO_SIM_REPLY_BUSY ? 1 : 0;
    if (mode == ZELVO_SIM_REPLY_DUPLICATE) engine.schedule_reply(reply, world.reply.delay_s);
    engine.schedule_reply(std::move(reply), world.reply.delay_s);
}

std::unique_ptr<RadioLink> make_default_radio_link() { return std::make_unique<DefaultRadioLink>(); }

}  // namespace zelvo_sim
