// The refresh pass's computations: what the window gets from the engine's
// answers, and what the pass decides from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/manager/refresh_payloads.h"

namespace tarvix::refresh {
namespace {

// The code is a bit mask and the mode picks the bits that count: 1 and 2 in VR mode, 4 and 8
// outside it, the lower bit of the pair first. Code 15 has all four set, so outside VR mode bit 4
// decides and gives vmc_reset. -1 has every bit set in two's complement, so its row shows that a
// negative code yields none before the bits matter.
TEST(RefreshPayloads, GestureActionsByModeAndBit) {
    struct Case {
        int code;
        bool vr_mode;
        GestureAction action;
    } const cases[] = {
        {-1, true, GestureAction::none},
        {0, false, GestureAction::none},
        {3, true, GestureAction::vr_calibrate_sensor_space},  // bit 1 before bit 2
        {2, true, GestureAction::pose_calibrate},
        {4, true, GestureAction::none},  // bits 4 and 8 only outside VR mode
        {1, false, GestureAction::none},  // bits 1 and 2 only in VR mode
        {12, false, GestureAction::vmc_reset},  // bit 4 before bit 8
        {8, false, GestureAction::pose_calibrate},
        {15, false, GestureAction::vmc_reset},
    };
    for (const Case& c : cases) EXPECT_EQ(gesture_action(c.code, c.vr_mode), c.action) << c.code << " " << c.vr_mode;
}

// Values chosen to tell conversions apart: -65.9 and -0.5 separate truncation from rounding, and
// 0.98750001 lies just above the middle between 0.987 and 0.988. The quality 93.5 differs from the
// battery of 80 used below, so swapped fields would show. Only the age varies between cases.
SlowUpdateMsg record(double update_ts) {
    SlowUpdateMsg m;
    m.node_quality = 93.5;
    m.rssi_host_rx_this = -65.9;
    m.rssi_rx_from_host = -0.5;
    m.mag_norm_avg = 45.68;
    m.mag_scale = 0.98750001;
    m.acc_avg = {0.0F, 0.5F, -1.0F};
    m.gyro_avg = {0.25F, 0.0F, 0.0F};
    m.update_ts = update_ts;
    return m;
}

// The limit is exclusive: at an age of exactly 2.0 s the record already counts as stale. A missing
// and a stale record give the same offline panel, which is still a value; only a node without a
// battery entry gives none.
TEST(RefreshPayloads, DetailRecordIsLiveOnlyWhenYoungerThanTwoSeconds) {
    // Fifteen entries, so node 4 has a battery and node 20, used at the end, does not.
    const std::vector<double> battery(15, 80.0);
    const double now = 1000.0;
    struct Case {
        const char* name;
        std::optional<SlowUpdateMsg> rec;
        bool alive;
    } const cases[] = {
        {"1.9 s old", record(now - 1.9), true},
        {"exactly 2.0 s old", record(now - 2.0), false},
        {"missing", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto info = panel_info(4, c.rec, battery, now);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->node_id, 4) << c.name;
        EXPECT_EQ(info->alive, c.alive) << c.name;
        if (!c.alive) {
            // Comparing the whole struct makes sure that no reading of a stale record leaks into
            // the offline panel.
            EXPECT_EQ(*info, hardware_view::PanelInfo::offline(4)) << c.name;
        }
    }
    const auto live = panel_info(4, record(now - 1.9), battery, now);
    EXPECT_EQ(live->battery, 80.0) << "the battery of the per-node list, not of the record";
    EXPECT_EQ(live->signal, 93.5);
    EXPECT_EQ(live->sig_recv, -65) << "truncated toward zero";
    // -0.5 also goes toward zero; flooring would give -1.
    EXPECT_EQ(live->sig_usb, 0);
    EXPECT_DOUBLE_EQ(live->magnet_ratio, 0.988);
    EXPECT_EQ(live->acc, (std::array<double, 3>{0.0, 0.5, -1.0}));
    EXPECT_EQ(live->gyro[0], 0.25);
    // The record here is 0 s old, so its age cannot be the reason for the empty result.
    EXPECT_FALSE(panel_info(20, record(now), battery, now)) << "a node beyond the battery list";
}

// Converting a NaN or an out-of-range double to int is undefined behaviour in C++, so the value
// has to be checked before the cast. What is not finite becomes -999, whichever sign an infinity
// has; a finite value too large for int stops at the nearest limit, so 1e12 shows as the int
// maximum.
TEST(RefreshPayloads, SignalStrengthsThatAreNoNumberReadAsNoneAndHugeOnesAreHeld) {
    const std::vector<double> battery(15, 80.0);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double rssi;
        int shown;
    } const cases[] = {
        {std::nan(""), -999}, {inf, -999}, {-inf, -999}, {1e12, std::numeric_limits<int>::max()},
        {-1e12, std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) {
        // 999.0 is one second before the 1000.0 passed as now, so the record is live and the odd
        // strengths reach the panel instead of being replaced by the offline values.
        SlowUpdateMsg m = record(999.0);
        m.rssi_host_rx_this = c.rssi;
        m.rssi_rx_from_host = c.rssi;
        const auto info = panel_info(4, m, battery, 1000.0);
        ASSERT_TRUE(info) << c.rssi;
        EXPECT_TRUE(info->alive) << c.rssi;
        EXPECT_EQ(info->sig_recv, c.shown) << c.rssi;
        EXPECT_EQ(info->sig_usb, c.shown) << c.rssi;
    }
}

// The second list holds indices into the first, and the result follows the order of the indices: 3
// then 0 gives 13 then 10. One index out of range fails the whole pick rather than giving a
// shorter list, while an empty request succeeds with an empty list.
TEST(RefreshPayloads, PickingByNodeFailsBeyondTheEnginesList) {
    const auto picked = pick_by_node({10, 11, 12, 13}, {3, 0});
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, (std::vector<double>{13, 10}));
    // Index 2 equals the list's size, the first one that is out of range.
    EXPECT_FALSE(pick_by_node({10, 11}, {2}));
    EXPECT_TRUE(pick_by_node({}, {}));
}

// A label comes back when the set holds a value the last one lacked and at least one positive
// version to show. Newness is judged on the whole set, but the text lists the positive members
// only.
TEST(RefreshPayloads, TrackerVersionLabelOnlyForNewVersions) {
    using Set = std::set<std::int64_t>;
    struct Step {
        Set versions;
        std::optional<QString> label;
    } const steps[] = {
        {{0}, std::nullopt},             // only zeros: the label keeps "--"
        {{7, 9}, QStringLiteral("v_7,v_9")},
        {{7, 9}, std::nullopt},          // nothing new
        {{0}, std::nullopt},             // only a non-positive value is new
        {{0, 7}, QStringLiteral("v_7")},
    };
    Set last;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(bin_versions_label(steps[i].versions, last), steps[i].label) << "step " << i;
        // The last set is replaced even when no label came back. After the step with {0} the 7 has
        // been forgotten, so {0, 7} counts it as new and writes "v_7" again.
        last = steps[i].versions;
    }
    EXPECT_EQ(bin_versions_label({-1, 7}, {0, 7}), QStringLiteral("v_7")) << "a new -1 rewrites the positive versions";
}

// Recording and toasting are separate answers: in {-3, 0, 2} the 2 adds a line but no toast, and
// codes of zero or below add neither. A repeated code is recorded once, so {1, 1, 1} gives one
// line.
TEST(RefreshPayloads, DriverFailureToastOncePerChangeOfThePositiveCode) {
    struct Case {
        std::vector<std::int64_t> codes;
        int toasts;
        int lines;
    } const cases[] = {
        {{1, 0, 1}, 1, 1},
        {{1, 2, 1}, 2, 3},
        {{1, 1, 1}, 1, 1},
        {{-3, 0, 2}, 0, 1},
    };
    for (const Case& c : cases) {
        std::int64_t last = -1;
        int toasts = 0, lines = 0;
        for (const std::int64_t code : c.codes) {
            const PathFailedStep s = path_failed_step(code, last);
            if (!s.record) continue;
            // Only a recorded code becomes the last one. In {1, 0, 1} the 0 is skipped and leaves
            // 1 standing, so the second 1 is no change; storing the 0 would report the same
            // failure twice.
            last = code;
            ++lines;
            toasts += s.toast;
        }
        EXPECT_EQ(toasts, c.toasts) << ::testing::PrintToString(c.codes);
        EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.codes);
    }
}

TEST(RefreshPayloads, StatusDotStyles) {
    EXPECT_EQ(vr_status_dot_style(true), QStringLiteral("background:rgb(0,255,38);border-radius: 10px;"));
    EXPECT_EQ(vr_status_dot_style(false), QStringLiteral("background:gray;border-radius: 10px;"));
}

TEST(RefreshPayloads, HeadsetTextsRoundLikePython) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } const cases[] = {
        {2.25, 1, "2.2"},     // an exact tie goes to even
        {2.35, 1, "2.4"},     // 2.35 is stored a little above
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {-0.04, 1, "-0.0"},   // the sign stays on zero
        {-0.4, 0, "-0"},
        {359.6, 0, "360"},
        {123.456, 1, "123.5"},
        {0.0, 1, "0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixed_text(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    // Five values go in and four texts come out: the first three with one decimal, the fourth with
    // none, the fifth unused. Too short a list gives no texts at all instead of a partial set.
    const auto texts = hmd_texts({12.34, -0.04, 150.0, 359.6, 99.0});
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, (std::array<QString, 4>{"12.3", "-0.0", "150.0", "360"}));
    EXPECT_FALSE(hmd_texts({1.0, 2.0, 3.0}));
}

// A port counts by its serial number alone, compared whole and with letter case; its name plays no
// part. One match among the ports is enough, and a second one changes nothing.
TEST(RefreshPayloads, ReceiverIsTheExactSerialNumber) {
    using P = platform::SerialPortEntry;
    struct Case {
        const char* name;
        std::vector<P> ports;
        bool present;
    } const cases[] = {
        {"the receiver", {{"ttyS0", std::nullopt}, {"SIMCOM0", QStringLiteral("VUZOZIR")}}, true},
        {"two receivers", {{"A", QStringLiteral("VUZOZIR")}, {"B", QStringLiteral("VUZOZIR")}}, true},
        {"letter case differs", {{"A", QStringLiteral("vuzozir")}}, false},
        {"more characters", {{"A", QStringLiteral("VUZOZIR1")}}, false},
        {"no serial number", {{"A", std::nullopt}}, false},
        {"no port", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(receiver_present(c.ports), c.present) << c.name;
}

// While the status is connecting, the answer is none even with no receiver present, so an attempt
// in flight is left alone. Otherwise a connected receiver that vanished is lost, and without a
// connection the presence decides: present gives available, also after connect_error, and absent
// gives refresh.
TEST(RefreshPayloads, ReceiverWatchDecisions) {
    using S = ConnectStatus;
    using W = ReceiverWatch;
    struct Case {
        S status;
        bool connected, present;
        W watch;
    } const cases[] = {
        {S::connecting, false, false, W::none},
        {S::connecting, true, false, W::none},
        {S::connected, true, true, W::none},
        {S::connected, true, false, W::lost},
        {S::init, false, true, W::available},
        {S::available, false, false, W::refresh},  // a pulled receiver leaves "available" standing
        {S::disconnect, false, false, W::refresh},
        {S::connect_error, false, true, W::available},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiver_watch(c.status, c.connected, c.present), c.watch)
            << to_string(c.status) << " " << c.connected << " " << c.present;
}

// Two stages are checked: bytes to text, which fails on bad UTF-8, and text to object. The second
// has a nested result: the outer one fails for text that is not a JSON object, and the inner one
// is empty for a valid object without the skeleton_update tag.
TEST(RefreshPayloads, SkeletonMessageChecks) {
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte, so the bytes cannot be
    // decoded.
    const std::uint8_t not_utf8[] = {'{', 0xC3, 0x28, '}'};
    EXPECT_FALSE(decode_skeleton_message(not_utf8));
    const std::string text = R"({"tag":"skeleton_update","root":[0,1,0]})";
    const auto decoded = decode_skeleton_message(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, QString::fromStdString(text));

    struct Case {
        const char* name;
        const char* json;
        bool ok;
        bool object;
    } const cases[] = {
        {"tagged", R"({"tag":"skeleton_update","head":[0,1.6,0]})", true, true},
        {"empty object", "{}", true, false},
        {"another tag", R"({"tag":"hello"})", true, false},
        {"a tag that is no text", R"({"tag":5})", true, false},
        {"an array", "[1,2]", false, false},
        {"not JSON", "skeleton", false, false},
    };
    for (const Case& c : cases) {
        auto object = skeleton_update_object(QString::fromUtf8(c.json));
        ASSERT_EQ(bool(object), c.ok) << c.name;
        if (!c.ok) continue;
        // The outer result holds here, so reading the inner optional is allowed; the assertion
        // then guards the double dereference below.
        ASSERT_EQ(object->has_value(), c.object) << c.name;
        if (c.object) {
            EXPECT_NE((**object).find("tag"), nullptr) << "the tag stays in the object";
        }
    }
}

// The text is cut after 2000 UTF-16 units. The size in the last line is the number passed in, not
// measured from the text, so it still tells the full size of a cut message.
TEST(RefreshPayloads, SkeletonDebugLineKeepsTheBeginningAndTheSize) {
    EXPECT_EQ(skeleton_debug_line(QStringLiteral("{}"), 2), QStringLiteral("got skeleton_data:\n{}\n[2 bytes]"));
    const QString big(5000, QLatin1Char('x'));
    const QString line = skeleton_debug_line(big, 5000);
    EXPECT_EQ(line, QStringLiteral("got skeleton_data:\n") + QString(2000, QLatin1Char('x')) + QStringLiteral("\n[5000 bytes]"));
    // A character outside the BMP across the cut is left out whole.
    const QString pair = QString(1999, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("y");
    // The emoji takes units 1999 and 2000, counted from 0, so a plain cut at 2000 would keep half
    // of its surrogate pair. The line therefore ends after the 1999 x's.
    EXPECT_TRUE(skeleton_debug_line(pair, 9).contains(QString(1999, QLatin1Char('x')) + QStringLiteral("\n[9 bytes]")));
}

TEST(RefreshPayloads, NewTrackersAreThoseMissingFromTheLastCheck) {
    EXPECT_FALSE(has_new_tracker({0, 1}, {0, 1, 2})) << "a tracker that dropped out and came back is not new";
    // Both sets have three members, so comparing sizes would miss the 5; the loss of 2 does not
    // offset it.
    EXPECT_TRUE(has_new_tracker({0, 1, 5}, {0, 1, 2}));
    EXPECT_FALSE(has_new_tracker({}, {}));
}

// The first tracker's settings are adopted: strictness held to 28 through 39, power to at most 18,
// and the mode as the opposite of the legacy flag. A job is submitted when holding a value changed
// it, as 27 to 28 or 19 to 18, or when another tracker disagrees with the first.
TEST(RefreshPayloads, SettingsAdoptionAndWhenTheJobIsSubmitted) {
    using T = TrackerSettings;
    struct Case {
        const char* name;
        T first;
        std::vector<T> others;
        int strength;
        std::optional<int> power;
        bool mode;
        bool job;
    } const cases[] = {
        {"agreeing, in range", {18, 33, false}, {{18, 33, false}, {18, 33, false}}, 33, 18, true, false},
        {"strictness 27", {18, 27, false}, {{18, 27, false}}, 28, 18, true, true},
        {"strictness 40", {18, 40, false}, {{18, 40, false}}, 39, 18, true, true},
        {"strictness 28", {18, 28, false}, {{18, 28, false}}, 28, 18, true, false},
        {"strictness 39", {18, 39, false}, {{18, 39, false}}, 39, 18, true, false},
        {"only the power differs", {18, 33, false}, {{18, 33, false}, {12, 33, false}}, 33, 18, true, true},
        {"legacy fusion", {18, 33, true}, {{18, 33, true}}, 33, 18, false, false},
        {"power above 18", {19, 33, false}, {{19, 33, false}}, 33, 18, true, true},
        {"power absent", {0, 33, false}, {{0, 33, false}}, 33, std::nullopt, true, false},
        {"no other record", {5, 33, false}, {}, 33, 5, true, false},
    };
    for (const Case& c : cases) {
        const SettingsCheck check = settings_check(c.first, c.others);
        EXPECT_EQ(check.adopted.anti_magnet_strength, c.strength) << c.name;
        // A power of 0 means the field is absent: nothing is adopted for it, and that alone
        // submits no job.
        EXPECT_EQ(check.adopted.rf_power_strength, c.power) << c.name;
        EXPECT_EQ(check.adopted.anti_magnetic_mode, c.mode) << c.name;
        EXPECT_EQ(check.submit_job, c.job) << c.name;
    }
}

}  // namespace
}  // namespace tarvix::refresh
