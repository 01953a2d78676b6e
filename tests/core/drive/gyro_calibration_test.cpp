/*
 * Checks the gyroscope calibration without a radio: first the stillness decision and the bias
 * computation on made-up histories, then the whole run against fake trackers. The fake's callbacks
 * supply the histories, record the offsets and notices, and count the seconds slept instead of
 * waiting. That count is also the clock that triggers a stop, so a run can be ended at a chosen
 * point. Histories are expected after exactly eight seconds of waits, which makes the counter part
 * of the state to reset between runs.
 */
#include "core/drive/gyro_calibration.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvix {
namespace {

// Flattens the rows into one float block. The count handed to HistArray is that of the single
// values, not of the rows, so 200 rows give 600. It is taken before the pointer is moved, because
// the vector cannot be reached through `v` afterwards. An empty input gives zero values in three
// columns.
HistArray rows(const std::vector<std::array<double, 3>>& r) {
    auto v = std::make_shared<std::vector<float>>();
    for (const auto& row : r)
        for (const double x : row) v->push_back(static_cast<float>(x));
    const std::size_t n = v->size();
    return HistArray(std::move(v), n, 3);
}

// 200 rows resting at `base`; rows 100..104 (more than the 0.5 % the
// percentile forgives) are displaced by `bump`.
HistArray resting(std::array<double, 3> base, std::array<double, 3> bump = {0, 0, 0}) {
    std::vector<std::array<double, 3>> r(200, base);
    for (int i = 100; i < 105; ++i)
        for (int k = 0; k < 3; ++k) r[i][k] += bump[k];
    return rows(r);
}

TEST(GyroCalibration, StillnessLimitsAreStrict) {
    struct Case {
        const char* name;
        HistArray acc, gyro;
        bool still;
    };
    const auto gyro_dev = [](double d) {
        // Three rows deviate from the kept band's mean: one at +d and its
        // mirror at −d keep the mean, and the extreme rows are cut by the band.
        std::vector<std::array<double, 3>> r(200, {5, 5, 5});
        r[10][0] += d;
        r[11][0] -= d;
        // With this outlier in place row 10 is no longer the largest value, so it is d that meets
        // the limit and not the cut.
        r[12][0] += 1000;  // outside the 0.99 band
        return rows(r);
    };
    // The values 9.9 and 10.1 enclose the gyroscope limit of 10. An empty history counts as not
    // still, so a tracker without data gets no bias.
    const Case cases[] = {
        {"resting", resting({0, 0, 1000}), resting({1, 2, 3}), true},
        {"acc vibration", resting({0, 0, 1000}, {0, 0, 300}), resting({1, 2, 3}), false},
        {"gyro deviation of 9.9", resting({0, 0, 1000}), gyro_dev(9.9), true},
        {"gyro deviation of 10.1", resting({0, 0, 1000}), gyro_dev(10.1), false},
        {"no rows", rows({}), rows({}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(gyro_node_still(c.acc, c.gyro), c.still) << c.name;
}

TEST(GyroCalibration, BiasIsTheRobustMeanInTrackerAxes) {
    // The means (0.5, 0, 0) leave as (y, x, -z). Zeros are replaced before the sign is turned,
    // which is why the last value is -1e-07 and not +1e-07.
    const auto bias = gyro_bias_to_send(resting({0.5, 0.0, 0.0}));
    EXPECT_FLOAT_EQ(bias[0], 1e-07F) << "y first: a zero becomes 1e-07";
    EXPECT_FLOAT_EQ(bias[1], 0.5F);
    EXPECT_FLOAT_EQ(bias[2], -1e-07F) << "−z: the replaced zero sent negated";
}

struct FakeTrackers {
    std::map<int, HistArray> gyro, acc;
    std::vector<int> failed_upload;
    ReadUtil::Floats3 sent;
    double slept = 0;
    double closes_at = 1e9;  // the job is stopped once this much was slept
    StopCause closes_for = StopCause::closing;
    JobStop stop;
    std::vector<std::pair<QString, GyroCalibrationIo::Level>> notices;
    std::vector<QString> warnings;

    // The alive nodes are the keys of `gyro`, in ascending order, and `acc` needs the same keys
    // because at() throws on a missing one. The stop is requested inside the sleep, after the time
    // is added, so the run finds it when that wait returns.
    GyroCalibrationIo io() {
        return {
            [this]() -> Result<std::vector<int>> {
                std::vector<int> n;
                for (const auto& [k, v] : gyro) n.push_back(k);
                return n;
            },
            [this](int node, HistType kind, int count) -> Result<HistArray> {
                EXPECT_EQ(count, 350);
                EXPECT_DOUBLE_EQ(slept, 8.0) << "histories are read after the waits";
                return kind == HistType::OriginGyro ? gyro.at(node) : acc.at(node);
            },
            [this](JobStop&, const ReadUtil::Floats3& offsets) -> Result<NodesResult> {
                sent = offsets;
                return NodesResult{failed_upload.empty() ? 0 : 1, failed_upload};
            },
            [this](double s) {
                slept += s;
                if (slept >= closes_at) stop.request(closes_for);
            },
            [this](const QString& t, GyroCalibrationIo::Level l, int) { notices.emplace_back(t, l); },
            [this](const QString& w) { warnings.push_back(w); },
        };
    }
    Result<void> run() {
        // A stop at time zero has to be requested here, since the sleep callback runs too late to
        // come before the start.
        if (closes_at <= 0) stop.request(closes_for);
        return run_gyro_calibration(io(), stop);
    }
};

TEST(GyroCalibration, MovedTrackersAreNamedAndTheOthersCalibrated) {
    FakeTrackers t;
    t.gyro = {{0, resting({0.5, -0.25, 2})}, {3, resting({1, 1, 1})}, {4, rows({})}};
    t.acc = {{0, resting({0, 0, 1000})}, {3, resting({0, 0, 1000}, {0, 400, 0})}, {4, rows({})}};
    ASSERT_TRUE(t.run());
    ASSERT_EQ(t.sent.size(), 1U);
    EXPECT_EQ(t.sent[0].first, 0);
    // The resting gyroscope values (0.5, -0.25, 2) are sent as (y, x, -z).
    EXPECT_EQ(t.sent[0].second, (std::vector<double>{-0.25, 0.5, -2}));
    ASSERT_EQ(t.notices.size(), 3U);
    // Node 3 fails through its accelerometer bump of 400. Node 4 has no rows but is still listed
    // as alive, so it is named among the moved ones.
    EXPECT_EQ(t.notices.back().first, "部分节点检测到移动或者震动，校准失败！:\n[3, 4]");
    EXPECT_EQ(t.notices.back().second, GyroCalibrationIo::Level::warn);
    EXPECT_EQ(t.warnings.size(), 2U);

    FakeTrackers ok;
    ok.gyro = {{1, resting({1, 2, 3})}};
    ok.acc = {{1, resting({0, 0, 1000})}};
    ASSERT_TRUE(ok.run());
    EXPECT_EQ(ok.notices.back().first, "陀螺仪校准完成！");
    ok.failed_upload = {1};
    ok.notices.clear();
    // The object is used again, and the history callback expects the waits of this run alone to
    // add up to 8.0.
    ok.slept = 0;
    ASSERT_TRUE(ok.run());
    EXPECT_EQ(ok.notices.back().first, "校准失败，通信存在异常！:\n[1]");
}

TEST(GyroCalibration, AStopEndsItAtTheNextWaitSendsNothingAndNamesALostReceiver) {
    // The close says nothing (the window is gone); a lost receiver is named as
    // the cause, never as trackers that moved. Stopped before the start,
    // during the first wait, during the collection.
    for (const StopCause cause : {StopCause::closing, StopCause::receiver_lost}) {
        for (const double closes_at : {0.0, 2.0, 8.0}) {
            SCOPED_TRACE(::testing::Message() << "cause " << static_cast<int>(cause) << ", at " << closes_at);
            FakeTrackers t;
            t.gyro = {{1, resting({1, 2, 3})}};
            t.acc = {{1, resting({0, 0, 1000})}};
            t.closes_at = closes_at;
            t.closes_for = cause;
            // A stopped run is an orderly end and returns success; the cause shows only in the
            // warnings and notices.
            ASSERT_TRUE(t.run());
            EXPECT_TRUE(t.sent.empty());
            EXPECT_LE(t.slept, closes_at) << "no wait after the stop";
            for (const auto& [text, level] : t.notices) {
                EXPECT_NE(level, GyroCalibrationIo::Level::success);
                EXPECT_FALSE(text.startsWith(QStringLiteral("部分节点"))) << text.toStdString();
            }
            ASSERT_FALSE(t.warnings.empty());
            if (cause == StopCause::closing) {
                EXPECT_TRUE(t.warnings.back().contains("ended by the close")) << t.warnings.back().toStdString();
                EXPECT_LE(t.notices.size(), 2U) << "no notice of the close";
            } else {
                ASSERT_FALSE(t.notices.empty());
                EXPECT_EQ(t.notices.back().first, receiver_lost_during_calibration_text());
                EXPECT_EQ(t.notices.back().second, GyroCalibrationIo::Level::warn);
            }
        }
    }
}

}  // namespace
}  // namespace tarvix
