/*
 * Runs a simulated engine on a thread of its own: each pass turns elapsed clock time into numbered
 * frames, collects the queued events that have come due, and hands both to the program's
 * callbacks. SimClock maps steady time onto simulated time, which can be scaled, frozen or
 * stepped; frame deadlines and event due times are both measured on it. The world is touched under
 * `lock` and the event queue under `events_lock_`, so a callback may call back into the engine.
 * The destructor joins the thread before it destroys the outputs.
 */
#include <algorithm>
#include <cmath>

#include "sim_outputs.h"
#include "sim_presence.h"
#include "sim_world.h"

namespace zelvo_sim {

SimHooks& sim_hooks() {
    static SimHooks hooks;
    return hooks;
}

// ---- clock ----

std::int64_t SimClock::now_locked() const {
    if (manual_) return base_ns_;
    const auto wall = std::chrono::steady_clock::now() - anchor_;
    const double ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count());
    return base_ns_ + static_cast<std::int64_t>(ns * scale_);
}

std::int64_t SimClock::now_ns() const {
    std::lock_guard guard(lock_);
    return now_locked();
}

void SimClock::set_scale(double scale) {
    std::lock_guard guard(lock_);
    // The time so far is folded into the base before the scale changes, so the clock does not
    // jump: after 10 s at scale 1, a change to 2 reads 10 s plus twice the wall time since.
    base_ns_ = now_locked();
    anchor_ = std::chrono::steady_clock::now();
    // A negative scale becomes 0, which stops the clock, so time never runs backwards.
    scale_ = std::max(0.0, scale);
}

void SimClock::set_manual(bool manual) {
    std::lock_guard guard(lock_);
    // Restarting the anchor on both edges keeps wall time spent in manual mode out of the count
    // once the clock runs freely again.
    base_ns_ = now_locked();
    anchor_ = std::chrono::steady_clock::now();
    manual_ = manual;
}

void SimClock::step(std::int64_t ns) {
    std::lock_guard guard(lock_);
    // Works in either mode; a negative step counts as zero.
    base_ns_ = now_locked() + std::max<std::int64_t>(0, ns);
    anchor_ = std::chrono::steady_clock::now();
}

double SimClock::scale() const {
    std::lock_guard guard(lock_);
    return scale_;
}

bool SimClock::manual() const {
    std::lock_guard guard(lock_);
    return manual_;
}

// ---- engine ----

namespace {
// Frame k is due when (k + 1) sixtieths of a second have passed.
std::int64_t frame_due_ns(std::int64_t k) { return (k + 1) * kNanosPerSecond / kFrameRate; }
// Limits how many frames are built under one hold of the world's lock. A full batch also tells
// run() that it is behind.
constexpr std::size_t kFrameBatch = 64;
// Recordings longer than this (30 minutes) keep their first part only.
constexpr std::size_t kMaxRecordedFrames = 30 * 60 * kFrameRate;
}  // namespace

SimEngine::SimEngine(const Callbacks& callbacks, std::uint64_t seed) : callbacks_(callbacks) {
    world.seed = seed;
    init_trackers(world, seed);
    pose_ = sim_hooks().pose ? sim_hooks().pose() : make_standing_body();
    radio_ = sim_hooks().radio ? sim_hooks().radio() : make_default_radio_link();
    websocket_ = std::make_unique<WebSocketOutput>();
    vmc_ = std::make_unique<VmcOutput>();
    // Started only after the pose, radio and outputs exist, since run() uses them from its first
    // frame.
    thread_ = std::thread([this] { run(); });
    write_presence(sim_port());
}

SimEngine::~SimEngine() {
    remove_presence(sim_port());
    // Set before wake(), which takes `events_lock_`. run() tests the flag under that same lock
    // just before waiting, so the notification cannot slip in between and be lost.
    stop_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    websocket_.reset();
    vmc_.reset();
}

void SimEngine::wake() {
    std::lock_guard guard(events_lock_);
    wake_.notify_all();
}

void SimEngine::push_event(Event event) {
    {
        std::lock_guard guard(events_lock_);
        // Numbered under the lock so that events due at the same instant are delivered in the
        // order they were queued.
        event.order = event_order_++;
        events_.push_back(std::move(event));
    }
    wake_.notify_all();
}

void SimEngine::schedule_reply(std::vector<std::uint8_t> bytes, double delay_s) {
    // The delay is simulated time. This takes the clock's and the queue's locks but not `lock`, so
    // it can be called while the world is held.
    const auto due = clock.now_ns() + static_cast<std::int64_t>(std::max(0.0, delay_s) * 1e9);
    push_event(Event{due, 0, Event::Kind::reply, std::move(bytes)});
}

void SimEngine::schedule_double_click(int code) {
    push_event(Event{clock.now_ns(), 0, Event::Kind::double_click, {}, code});
}

void SimEngine::schedule_serial_failure() { push_event(Event{clock.now_ns(), 0, Event::Kind::serial_failure, {}}); }

// Called with `lock` held. The frame comes from the loaded recording, from the last live pose
// while the receiver is pulled, or from the pose source.
void SimEngine::build_frame(std::int64_t k, SimFrame& frame) {
    // Taken from the frame number, not the clock, so frames built late keep even spacing: frame 59
    // is at 1.0 s.
    const double t = static_cast<double>(frame_due_ns(k)) / 1e9;
    auto& playback = world.playback;
    const auto playing = world.switches.find(kSwitchOfflinePlaying);
    if (playing != world.switches.end() && playing->second != 0 && !playback.loaded.frames.empty()) {
        const auto count = static_cast<double>(playback.loaded.frames.size());
        if (playback.position >= count) {
            const auto restart = world.switches.find(kSwitchOfflineAutoRestart);
            // With 100 frames, position 100 goes back to 0, or stays on frame 99 when auto restart
            // is off.
            playback.position = (restart != world.switches.end() && restart->second != 0) ? 0.0 : count - 1;
        }
        frame = playback.loaded.frames[static_cast<std::size_t>(playback.position)];
        // The position is fractional and truncated on reading: a rate of 0.5 shows each recorded
        // frame twice, 2.0 skips every other one.
        playback.position += playback.rate;
    } else if (world.receiver.pulled && world.last_live) {
        // No tracker's data reaches the engine: its pose stays where it was.
        frame = *world.last_live;
    } else {
        pose_->body_pose(world, t, frame);
        if (world.origin_reset_due) {
            world.origin = {frame.root_position[0], frame.root_position[1]};
            world.origin_reset_due = false;
        }
        frame.root_position[0] -= world.origin[0];
        frame.root_position[1] -= world.origin[1];
        world.last_live = frame;
    }
    world.last_root = frame.root_position;
    // Overwrites the values a recorded frame brought along, so the outgoing numbering has no gap
    // when playback starts or ends.
    frame.number = static_cast<std::uint32_t>(k);
    frame.time_s = t;
    const auto recording = world.switches.find(kSwitchRecordFbx);
    if (recording != world.switches.end() && recording->second != 0 &&
        world.recording.frames.size() < kMaxRecordedFrames)
        world.recording.frames.push_back(frame);
    radio_->on_tick(*this, world, t);
}

void SimEngine::run() {
    std::vector<std::array<std::byte, kFrameSize>> frames(kFrameBatch);
    std::vector<Event> due;
    while (!stop_) {
        const std::int64_t now = clock.now_ns();
        std::size_t frame_count = 0;
        bool vmc_on = false;
        {
            std::lock_guard guard(lock);
            SimFrame frame;
            while (frame_count < kFrameBatch && frame_due_ns(next_frame_) <= now) {
                build_frame(next_frame_++, frame);
                frames[frame_count++] = encode_frame(frame);
            }
            vmc_on = world.vmc_running;
        }
        {
            std::lock_guard guard(events_lock_);
            // Events not yet due move to the front and stay queued. Partitioning does not keep
            // order, hence the sort below.
            auto split = std::partition(events_.begin(), events_.end(), [&](const Event& e) { return e.due_ns > now; });
            due.assign(std::make_move_iterator(split), std::make_move_iterator(events_.end()));
            events_.erase(split, events_.end());
        }
        std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
            return a.due_ns != b.due_ns ? a.due_ns < b.due_ns : a.order < b.order;
        });
        // Callbacks run with no lock of ours held.
        for (const Event& e : due) {
            switch (e.kind) {
            case Event::Kind::reply:
                if (callbacks_.usb) callbacks_.usb(callbacks_.ctx, e.bytes.data(), e.bytes.size());
                break;
            case Event::Kind::double_click:
                if (callbacks_.double_click) callbacks_.double_click(callbacks_.ctx, e.code);
                break;
            case Event::Kind::serial_failure:
                if (callbacks_.serial_exception) callbacks_.serial_exception(callbacks_.ctx);
                break;
            }
        }
        due.clear();
        for (std::size_t i = 0; i < frame_count; ++i) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(frames[i].data());
            if (callbacks_.frame) callbacks_.frame(callbacks_.ctx, bytes, kFrameSize);
            frames_sent_.fetch_add(1);
            if (vmc_on) vmc_->send_frame(frames[i]);
        }
        if (frame_count == kFrameBatch) continue;  // behind the clock: catch up first
        // Moves only when the pass was not full, that is, when every frame due by `now` has been
        // handed out.
        delivered_through_ns_ = now;

        std::unique_lock guard(events_lock_);
        if (stop_) break;
        std::int64_t next_due = frame_due_ns(next_frame_);
        for (const Event& e : events_) next_due = std::min(next_due, e.due_ns);
        const std::int64_t ahead = next_due - clock.now_ns();
        if (ahead <= 0) continue;
        const double scale = clock.scale();
        // A manual or stopped clock moves only when told; wake up now and then anyway.
        auto wait = std::chrono::milliseconds(50);
        // Simulated time is turned into wall time: 10 ms ahead at scale 2 is 5 ms. The added
        // millisecond makes up for the truncation, so the thread does not wake just short of the
        // deadline.
        if (!clock.manual() && scale > 0)
            wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::nanoseconds(static_cast<std::int64_t>(ahead / scale))) +
                                      std::chrono::milliseconds(1));
        wake_.wait_for(guard, wait);
    }
}

// Runs on the caller's thread, outside the clock, and leaves `frames_sent_` and the frame numbers
// alone.
void SimEngine::emit_test_frames(std::int64_t count, std::size_t size) {
    std::vector<std::uint8_t> frame(size, 0x5A);
    for (std::int64_t i = 0; i < count; ++i)
        if (callbacks_.frame) callbacks_.frame(callbacks_.ctx, frame.data(), frame.size());
}

}  // namespace zelvo_sim
