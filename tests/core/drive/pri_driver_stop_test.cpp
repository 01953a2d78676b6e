// The driver's operations end soon after the program's run flag falls, and
// a firmware update ends soon after its own cancel but not at the close.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "core/drive/fake_radio_test_util.h"

namespace tarvix::test {
namespace {

// A driver on the fake radio whose trackers acknowledge nothing (the radio at
// full loss) and whose run flag falls `fall_after` fake seconds into a call.
struct LostRadio {
    std::shared_ptr<FakeRadio> radio = std::make_shared<FakeRadio>();
    std::atomic<bool> running{true};
    double fall_at = 1e18;
    std::unique_ptr<ReadUtil> driver;

    LostRadio() {
        radio->alive = {0, 1, 2};
        radio->acks = [](const Packet&, int) { return false; };
        for (int n : radio->alive) radio->states[n] = RadioNodeState{0, RadioNodeState::Calibration{{1, 2, 3}, 1.0f}};
        DriverClock clock = radio->clock();
        clock.sleep = [this](double s) {
            radio->advance(s);
            if (radio->now >= fall_at) running = false;
        };
        driver = std::make_unique<ReadUtil>(radio, clock);
        driver->set_diagnostic_sink([](const std::string&) {});
        driver->set_run_flag(&running);
    }
    // Runs `op` with the flag falling `after` seconds in; the seconds from the fall to its end.
    template <typename Op>
    double close_during(double after, Op op) {
        fall_at = radio->now + after;
        op(*driver);
        return radio->now - fall_at;
    }
};

TEST(DriverStop, EveryRetryingOperationEndsSoonAfterTheRunFlagFalls) {
    using Op = std::function<bool(ReadUtil&)>;  // true when the call failed as cancelled
    const auto cancelled = [](const auto& r) { return !r && r.error().kind == ErrorKind::cancelled; };
    struct Case {
        const char* name;
        Op op;
    };
    const ReadUtil::Floats3 offsets{{0, {0.1, 0.2, 0.3}}, {1, {0.1, 0.2, 0.3}}};
    const Case cases[] = {
        {"LED colour", [&](ReadUtil& d) { return cancelled(d.send_update_rgb(10, 20, 30)); }},
        {"radio power", [&](ReadUtil& d) { return cancelled(d.send_update_rf_power(10)); }},
        {"anti-magnetic strength", [&](ReadUtil& d) { return cancelled(d.send_update_mag_reject(30)); }},
        {"anti-magnetic mode", [&](ReadUtil& d) { return cancelled(d.send_update_use_legacy_ahrs(1)); }},
        {"fusion mode", [&](ReadUtil& d) { return cancelled(d.change_ahrs_to_9axis({0, 1, 2})); }},
        {"gyroscope offsets", [&](ReadUtil& d) { return cancelled(d.send_gyro_offsets(offsets)); }},
        {"orientation reset", [&](ReadUtil& d) { return cancelled(d.send_reset_orientation({{0, {1.0f, 1.0f}}})); }},
        {"shut-down", [&](ReadUtil& d) { return cancelled(d.send_shutdown()); }},
        {"channel change", [&](ReadUtil& d) { return cancelled(d.update_freq({0, 40, 80, 0}, {0, 1, 2})); }},
        {"broadcast", [&](ReadUtil& d) {
             const auto m = msg::share(msg::MsgSyncRGB(msg::FULL_BODY_HOST_NODEID, 1, d.gen_msg_id(true), 1, 2, 3));
             return cancelled(d.broad_cast_msg_list({m}, {0, 1, 2}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double after : {0.3, 2.0}) {
            LostRadio w;
            bool was_cancelled = false;
            const double late = w.close_during(after, [&](ReadUtil& d) { was_cancelled = c.op(d); });
            EXPECT_TRUE(was_cancelled) << "closed " << after << " s in";
            EXPECT_LT(late, 0.5) << "closed " << after << " s in";
        }
    }
}

TEST(DriverStop, TheNodeIdChangeWaitEndsAtTheFall) {
    LostRadio w;
    w.radio->alive = {4};
    Result<bool> r = false;
    const double late = w.close_during(1.0, [&](ReadUtil& d) { r = d.update_node_id(4, 7); });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::cancelled);
    EXPECT_LT(late, 0.5);
}

TEST(DriverStop, TheRunFlagDoesNotStopAFirmwareUpdateItsCancelDoes) {
    {
        // Trackers that take every segment: the update runs to its confirmation after the close.
        LostRadio w;
        w.radio->acks = [](const Packet&, int) { return true; };
        Result<OtpResult> r = OtpResult{};
        w.close_during(0.5, [&](ReadUtil& d) { r = d.otp_update(std::vector<std::uint8_t>(3000, 7), 12, {0, 1, 2}); });
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->success) << "the close left the update alone";
        EXPECT_FALSE(w.running.load());
    }
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "receiver" : "trackers");
        // Nothing answers: each segment's attempts would take minutes; the cancel,
        // clicked part way through the first segment, ends it within a second.
        LostRadio w;
        w.radio->on_write = [](const Packet&, int) { return FakeRadio::Reply{.send = false}; };
        const double click_at = w.radio->now + 3.0;
        int progress = 0;
        Result<OtpResult> r = OtpResult{};
        r = w.driver->otp_update(std::vector<std::uint8_t>(3000, 7), 12, {0, 1, 2}, [&](int p) { progress = p; },
                                 [&] { return w.radio->now >= click_at; }, host);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->success);
        EXPECT_TRUE(r->failed_nodes.empty()) << "a stopped update names nobody";
        EXPECT_EQ(progress, 0);
        EXPECT_LT(w.radio->now - click_at, 1.0);
    }
}

}  // namespace
}  // namespace tarvix::test
