/*
 * Loads the simulated engine once a process, resolves its control functions into one shared table
 * and decodes the argument records the engine keeps of its calls. sim_control() sets TARVIX_ENGINE
 * before it resolves anything, and the fixture takes that table as a member, so the variable is in
 * place before SetUp() creates the worker. SetUp() then stops the clock; from there frames fall
 * due only as step() moves time, and step() waits on the frame count until the engine thread has
 * made them.
 */
#include "core/zelvo_worker/sim_test_util.h"

#include <QLibrary>

#include <chrono>
#include <cstring>
#include <thread>

namespace tarvix::testing {

QFunctionPointer sim_function(const char* name) {
    // Loaded once and kept: the engine under test is the same library.
    static QLibrary* const library = [] {
        // Never deleted, so the resolved pointers stay good for the whole process.
        auto* l = new QLibrary(QString::fromUtf8(kSimEnginePath));
        if (!l->load()) ADD_FAILURE() << "cannot load " << kSimEnginePath << ": " << l->errorString().toStdString();
        return l;
    }();
    const QFunctionPointer f = library->resolve(name);
    if (!f) ADD_FAILURE() << "the simulated engine lacks " << name;
    return f;
}

const SimControl& sim_control() {
    static const SimControl control = [] {
        qputenv("TARVIX_ENGINE", kSimEnginePath);
        SimControl c;
// Expands to one assignment for each listed function; the field and the exported symbol share the
// name.
#define SIM_CONTROL_RESOLVE(result, name, params) c.name = reinterpret_cast<decltype(c.name)>(sim_function(#name));
        ZELVO_SIM_FUNCTIONS(SIM_CONTROL_RESOLVE)
#undef SIM_CONTROL_RESOLVE
        return c;
    }();
    return control;
}

namespace {
// Takes one block from the engine, which asks alloc for room and writes the bytes there.
struct Sink {
    std::vector<std::uint8_t> bytes;
    static std::uint8_t* alloc(void* ctx, std::size_t size) {
        auto* self = static_cast<Sink*>(ctx);
        self->bytes.resize(size);
        // data() of an empty vector may be null, so a size of 0 gets some non-null address, to
        // which nothing is written.
        return size ? self->bytes.data() : reinterpret_cast<std::uint8_t*>(self);
    }
};
}  // namespace

// Each item is a tag byte and its payload: 8 bytes for 'i' and 'd', otherwise a 4-byte length and
// that many bytes. An integer followed by a block of 3 bytes thus takes 9 + 8 = 17 bytes. The
// payloads are unaligned, hence the memcpy.
std::vector<CallArg> last_call(const std::string& function) {
    Sink sink;
    std::vector<CallArg> args;
    if (sim_control().zelvo_sim_last_call(function.c_str(), zelvo_out{&sink, &Sink::alloc}) != ZELVO_VALUE) return args;
    const auto& b = sink.bytes;
    std::size_t at = 0;
    while (at < b.size()) {
        const char tag = static_cast<char>(b[at++]);
        if (tag == 'i') {
            std::int64_t v;
            std::memcpy(&v, b.data() + at, 8);
            args.emplace_back(v);
            at += 8;
        } else if (tag == 'd') {
            double v;
            std::memcpy(&v, b.data() + at, 8);
            args.emplace_back(v);
            at += 8;
        } else {
            std::uint32_t n;
            std::memcpy(&n, b.data() + at, 4);
            at += 4;
            args.emplace_back(std::vector<std::uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n)));
            at += n;
        }
    }
    return args;
}

std::int64_t call_count(const std::string& function) { return sim_control().zelvo_sim_call_count(function.c_str()); }

std::vector<double> float64_values(const std::vector<std::uint8_t>& block) {
    // Bytes after the last whole value are dropped: 20 bytes give 2 values.
    std::vector<double> values(block.size() / 8);
    if (!values.empty()) std::memcpy(values.data(), block.data(), values.size() * 8);
    return values;
}

void SimWorkerTest::SetUp() {
    ASSERT_NE(sim.zelvo_sim_set_seed, nullptr);
    auto created = ZelvoWorker::create();
    ASSERT_TRUE(created) << created.error().describe();
    worker = std::move(*created);
    ASSERT_EQ(sim.zelvo_sim_set_clock_manual(1), ZELVO_SIM_OK);
    // Under load the engine thread may still owe frames that were due when the
    // clock stopped; every test starts once they are made.
    step(0.0);
}

void SimWorkerTest::TearDown() { worker.reset(); }

void SimWorkerTest::step(double seconds) {
    const double target_time = sim.zelvo_sim_now() + seconds;
    ASSERT_EQ(sim.zelvo_sim_step_clock(seconds), ZELVO_SIM_OK);
    // Frame k is due at (k + 1) / 60 s.
    const auto expected = static_cast<std::int64_t>(target_time * 60.0 + 1e-9);
    wait_for([&] { return sim.zelvo_sim_frame_count() >= expected; });
}

void SimWorkerTest::sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace tarvix::testing
