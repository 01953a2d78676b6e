/*
 * Runs the magnetometer calibration job first against a scripted box, then against the simulated
 * engine. FakeBox is both the job's guide and the source of its callbacks: it serves gravity,
 * field samples and stored records, and keeps what the job shows, sends and asks for. Its clock
 * moves only when the job sleeps, so waits cost nothing and a stop can be set for a chosen second.
 * MagBoxSimTest binds the job to the real driver instead and turns the simulated box when the
 * countdown appears, then compares the offsets stored on the trackers with the simulator's truth.
 */
#include "core/manager/mag_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "core/manager/pose_test_util.h"
#include "core/manager/sensors_sim_test_util.h"

namespace tarvix {
namespace {

using testing::FakeVoice;

// Flattens the rows one after another into a shared float buffer of three columns. The doubles are
// narrowed to float here, so values meant to be compared exactly should be ones a float can hold,
// such as 0.5.
HistArray hist(const std::vector<std::array<double, 3>>& rows) {
    auto v = std::make_shared<std::vector<float>>();
    for (const auto& r : rows)
        for (const double x : r) v->push_back(static_cast<float>(x));
    // The size is read before the move: function arguments have no fixed order of evaluation, so
    // reading it inside the call could find v already emptied. It counts floats, not rows.
    const std::size_t n = v->size();
    return HistArray(std::move(v), n, 3);
}

// Well-spread samples on the ellipsoid with semi-axes `axes` about `centre`.
HistArray ellipsoid(std::array<double, 3> centre, std::array<double, 3> axes = {45, 45, 45}, int n = 900) {
    std::vector<std::array<double, 3>> rows;
    // The golden angle between neighbouring samples keeps them from lining up in columns, so the
    // whole surface is covered evenly and a fit sees every direction.
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        // Samples sit at the middle of n equal slices of height. With n = 900, z runs from 0.9989
        // down to -0.9989, so r stays above zero and no sample falls on a pole.
        const double z = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - z * z), a = golden * i;
        rows.push_back({centre[0] + axes[0] * r * std::cos(a), centre[1] + axes[1] * r * std::sin(a), centre[2] + axes[2] * z});
    }
    return hist(rows);
}

// A usable stored record: a non-zero scale and ones on both diagonals. Tests that want an unusable
// tracker pass a scale of 0 or store no record.
TrackerCalibrationData record(std::array<float, 3> offset, double scale = 2.2) {
    TrackerCalibrationData c;
    c.mag_offset = offset;
    c.mag_scale = scale;
    for (int k = 0; k < 3; ++k) c.mag_trans_pos[k][k] = c.mag_trans_neg[k][k] = 1.0F;
    return c;
}

// One call of the job's notice callback. The fields stand in the order of the callback's
// arguments, because the recorder fills them by position.
struct Notice {
    QString title, text;
    MsgLevel level;
    QString help;
};

// Trackers in a box, and everything the job meets, recorded.
struct FakeBox : MagnetGuide {
    std::vector<int> nodes{0, 1};
    // Mean gravity of a node at orientation check `check` (0-based).
    std::function<std::array<double, 3>(int node, int check)> gravity = [](int, int) {
        return std::array<double, 3>{0, 0, 1};
    };
    // Three states: a node without an entry has the default record with a zero offset, an entry of
    // nullopt is a tracker holding no calibration, and a value is what the tracker stores.
    std::map<int, std::optional<TrackerCalibrationData>> records;
    // Field samples by node. A node without an entry gets a sphere centred on (10 * node, -5, 3),
    // so node 1 should be given the offset (10, -5, 3).
    std::map<int, HistArray> mag;
    // The nodes that the upload of new offsets reports as failed. The earlier sending back of
    // stored offsets ignores this list.
    std::vector<int> upload_fails;
    // Fails the magnetometer read only. The accelerometer reads still answer, so the job gets
    // through its orientation checks before it meets the error.
    std::optional<Error> mag_error;

    // Pretend seconds, moved by the sleep callback alone, so a test can compare a run's length
    // exactly.
    double clock = 0;
    double closes_at = 1e9;  // the job is stopped once the clock passes this
    StopCause stop_cause = StopCause::closing;
    JobStop stop;
    int sleeps_after_close = 0;
    int acc_reads = 0;
    // Stays -1 until field samples are asked for, which is how a test tells that nothing was
    // collected.
    int mag_rows_asked = -1;
    int sends = 0;   // uploads of new offsets
    int probes = 0;  // the stored offsets sent back while the trackers are placed
    bool radio_reaches_trackers = true;
    ReadUtil::Floats3 sent;
    std::map<int, double> scales;
    std::vector<int> video;
    std::vector<QString> texts;
    std::vector<double> progress;
    std::vector<Notice> notices;
    QStringList debug;
    FakeVoice voice;
    bool with_voice = false;
    std::set<QString> files;
    QString language = QStringLiteral("zh_CN");

    // The offsets and scales as the trackers hold them already.
    bool stored_offsets(const ReadUtil::Floats3& offsets, const std::map<int, double>& scales_sent) const {
        // Exact comparison is intended: stored values sent back unchanged match to the last bit,
        // while a fitted centre does not. A test whose fitted offsets equalled the stored ones
        // would have its upload counted as a probe. An empty list matches as well.
        for (const auto& [node, offset] : offsets) {
            const auto it = records.find(node);
            // A tracker without a record has nothing that could be sent back, so an offset
            // addressed to it can only be a new one.
            if (it != records.end() && !it->second) return false;
            const TrackerCalibrationData stored = it != records.end() ? *it->second : record({0, 0, 0});
            for (std::size_t k = 0; k < 3; ++k)
                if (offset.at(k) != stored.mag_offset[k]) return false;
            if (scales_sent.at(node) != stored.mag_scale) return false;
        }
        return true;
    }

    void change_video_state(int s) override { video.push_back(s); }
    void update_progress_bar(double f) override { progress.push_back(f); }
    void update_cali_info(const QString& t) override { texts.push_back(t); }

    Result<void> run(bool simple) { return run_mag_calibration(io(), stop, simple); }
    // The callbacks hold a pointer to this box, so it must stay in place for as long as the
    // returned object is used.
    MagCalibrationIo io() {
        MagCalibrationIo io;
        io.get_alive_nodes = [this]() -> Result<std::vector<int>> { return nodes; };
        io.get_hist = [this](int node, HistType kind, int rows) -> Result<HistArray> {
            if (kind == HistType::Acc) {
                // Numbers the check from the count of reads, which holds as long as the job reads
                // each listed node once per check. With two nodes, reads 0 and 1 belong to check
                // 0, reads 2 and 3 to check 1.
                const int check = acc_reads++ / static_cast<int>(nodes.size());
                // Sixty equal rows, whatever number was asked for, so their mean is the scripted
                // gravity itself.
                return hist(std::vector<std::array<double, 3>>(60, gravity(node, check)));
            }
            EXPECT_EQ(kind, HistType::OriginMag);
            if (mag_error) return *mag_error;
            mag_rows_asked = rows;
            const auto it = mag.find(node);
            return it != mag.end() ? it->second : ellipsoid({10.0 * node, -5, 3});
        };
        io.get_calibration = [this](int node) -> Result<std::optional<TrackerCalibrationData>> {
            const auto it = records.find(node);
            if (it != records.end()) return it->second;
            return std::optional<TrackerCalibrationData>(record({0, 0, 0}));
        };
        io.send_mag_offsets = [this](JobStop& job, const ReadUtil::Floats3& o, const std::map<int, double>& s) -> Result<NodesResult> {
            // The job sends offsets through this one callback both to probe the radio and to
            // upload. The contents tell the two apart, so sends counts real uploads only.
            if (stored_offsets(o, s)) {
                ++probes;
                if (!radio_reaches_trackers) {
                    // As the driver's answer watch answers once it gives the job up.
                    job.request(StopCause::no_answer);
                    std::vector<int> all;
                    for (const auto& entry : o) all.push_back(entry.first);
                    return NodesResult{100, all};
                }
                return NodesResult{0, {}};
            }
            ++sends;
            sent = o;
            scales = s;
            return NodesResult{upload_fails.empty() ? 0 : 1, upload_fails};
        };
        io.sleep = [this](double s) {
            // Compared before the clock moves, so the wait during which the stop arrives is not
            // counted. Only a wait begun after it is, and the tests want none.
            sleeps_after_close += clock > closes_at;
            clock += s;
            if (clock > closes_at) stop.request(stop_cause);
        };
        // Shares the clock with sleep, so the time the job measures is the sum of the waits it
        // asked for. The 1000 keeps the start away from zero.
        io.now = [this] { return 1000.0 + clock; };
        io.notice = [this](const QString& title, const QString& text, MsgLevel level, const QString& help) {
            notices.push_back({title, text, level, help});
        };
        io.guide = this;
        // Without with_voice the job gets a null player and runs with no prompts at all.
        io.voice = with_voice ? &voice : nullptr;
        io.exists = [this](const QString& p) { return files.count(p) > 0; };
        io.language = language;
        io.default_lang = QStringLiteral("ja_JP");
        io.node_name = [](int n) { return QStringLiteral("N%1").arg(n); };
        io.log_info = [](const QString&) {};
        io.log_debug = [this](const QString& l) { debug.push_back(l); };
        return io;
    }
    std::vector<QString> texts_with(const QString& part) const {
        std::vector<QString> out;
        for (const QString& t : texts)
            if (t.contains(part)) out.push_back(t);
        return out;
    }
};

// The count is checked before anything else happens: a refused run shows no guide and reads no
// gravity. The ninth tracker is then removed and the same box runs again, this time through to its
// upload.
TEST(MagCalibration, NineTrackersAreOneTooMany) {
    FakeBox box;
    box.nodes = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(box.run(false));
    ASSERT_EQ(box.notices.size(), 1U);
    EXPECT_EQ(box.notices[0].text, "一次最多只能校准 8 个节点！\n其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮");
    EXPECT_EQ(box.notices[0].level, MsgLevel::Warn);
    EXPECT_TRUE(box.video.empty()) << "the guide is not shown";
    EXPECT_EQ(box.acc_reads, 0);

    box.nodes.pop_back();
    box.notices.clear();
    ASSERT_TRUE(box.run(false));
    EXPECT_EQ(box.sends, 1) << "eight go on";
}

// The job compares the trackers' gravity up to twenty times and shows the checks left. A trace:
// with agreement from check 2, checks 0 and 1 fail and show 20 and 19, then the third passes and
// the calibration goes on to its upload.
TEST(MagCalibration, OrientationChecksCountDown) {
    struct Case {
        const char* name;
        int agree_from;         // first check at which the trackers agree (20: never)
        double deviation;       // of node 1 while they disagree
        std::vector<QString> mismatch_numbers;
        bool goes_on;
    };
    const Case cases[] = {
        {"agree at the third check", 2, 0.5, {"20", "19"}, true},
        {"a deviation of exactly 0.25 passes", 0, 0.25, {}, true},
        {"never", 20, 0.3, {}, false},
    };
    for (const Case& c : cases) {
        FakeBox box;
        box.gravity = [&](int node, int check) {
            const double d = node == 1 && check < c.agree_from ? c.deviation * 2 : 0.0;
            return std::array<double, 3>{d, 0, 1};  // node 0 at 0, node 1 at 2d: each d from their mean
        };
        ASSERT_TRUE(box.run(false)) << c.name;
        const auto mismatches = box.texts_with("部分开启得节点方向不一致，请检查！");
        if (c.goes_on) {
            ASSERT_EQ(mismatches.size(), c.mismatch_numbers.size()) << c.name;
            for (std::size_t i = 0; i < mismatches.size(); ++i)
                EXPECT_EQ(mismatches[i], "部分开启得节点方向不一致，请检查！ [" + c.mismatch_numbers[i] + "]S") << c.name;
            EXPECT_EQ(box.sends, 1) << c.name;
            continue;
        }
        // The row that never agrees lists no numbers in the table. Its twenty messages are counted
        // here instead, the last one showing 1.
        ASSERT_EQ(mismatches.size(), 20U);
        EXPECT_TRUE(mismatches.back().endsWith("[1]S"));
        EXPECT_DOUBLE_EQ(box.clock, 6.0 + 20.0) << "placement, then 20 checks 1 s apart";
        ASSERT_EQ(box.notices.size(), 1U);
        EXPECT_EQ(box.notices[0].text, "节点朝向不一致，请检查后再校准");
        // State 2 is missing compared with a completed full run: the guide goes from the
        // orientation check straight to 10, which hides it.
        EXPECT_EQ(box.video, (std::vector<int>{0, 1, 10}));
        EXPECT_EQ(box.sends, 0);
        EXPECT_EQ(box.mag_rows_asked, -1) << "nothing collected";
    }
}

// Both modes share one flow and differ in the turning: six steps of 7 seconds in full mode, one in
// simple mode. That gives 42 or 7 countdown texts, and 2520 or 420 rows asked for at 60 a second.
TEST(MagCalibration, FullAndSimpleModesGuideAndCollect) {
    for (const bool simple : {false, true}) {
        FakeBox box;
        // Offset and scale both differ from the default record, so a scale of 1.7 in the upload
        // can only have come from this tracker's own record.
        box.records[1] = record({5, 5, 5}, 1.7);
        ASSERT_TRUE(box.run(simple));
        const std::vector<int> video = simple ? std::vector<int>{0, 1, 10} : std::vector<int>{0, 1, 2, 10};
        EXPECT_EQ(box.video, video) << simple;
        const auto countdown = box.texts_with("剩余时间");
        ASSERT_EQ(countdown.size(), simple ? 7U : 42U);
        EXPECT_EQ(countdown.front(), simple ? QString("请将手持\n剩余时间:[7] S") : QString("请将充电盒顶部商标向上，水平旋转两圈\n剩余时间:[7] S"));
        EXPECT_EQ(box.mag_rows_asked, simple ? 7 * 60 : 42 * 60) << "the measured collection, 60 rows a second";
        // The bar starts each step at 0 and stops at 69/70.
        const double top = *std::max_element(box.progress.begin(), box.progress.end());
        EXPECT_DOUBLE_EQ(top, 69.0 / 70.0);
        // Full mode gives 1 + 6 + 6 = 13 zeros, simple mode 1 + 1 + 1 = 3.
        EXPECT_EQ(std::count(box.progress.begin(), box.progress.end(), 0.0), simple ? 3 : 13)
            << "placement, the step starts and each step's first tick";
        ASSERT_EQ(box.sent.size(), 2U);
        EXPECT_EQ(box.sent[1].first, 1);
        const std::array<double, 3> centre{10, -5, 3};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(box.sent[1].second[k], centre[k], 1e-6);
        EXPECT_EQ(box.scales.at(1), 1.7) << "the stored scale, unchanged";
        ASSERT_FALSE(box.notices.empty());
        EXPECT_EQ(box.notices.back().text, "磁场校准完成！");
        EXPECT_EQ(box.notices.back().level, MsgLevel::Suc);
        // Node 1's new offset differs from its stored (5, 5, 5) by 8 at most: no note; node 0's by 10 at most too.
        for (const QString& l : box.debug) EXPECT_FALSE(l.contains("磁场偏差较大")) << qPrintable(l);
    }
}

// One good tracker among four unusable ones. The job drops the four, names them in a single
// warning and still uploads and reports success for the one that is left.
TEST(MagCalibration, UnusableTrackersAreLeftOutAndNamed) {
    FakeBox box;
    box.nodes = {3, 4, 5, 6, 7};
    box.records[4] = std::nullopt;            // no calibration record
    box.records[5] = record({0, 0, 0}, 0.0);  // a scale of 0
    box.mag.insert_or_assign(6, ellipsoid({0, 0, 0}, {10, 40, 80}));  // radii 8 apart
    box.mag.insert_or_assign(7, hist(std::vector<std::array<double, 3>>(500, {1, 2, 3})));  // never turned
    // The fit gives node 3 the centre (30, -5, 3), so the changes are 0, 5.5 and 13.5, logged as
    // whole numbers 0, 5 and 13. The halves keep a tiny error of the fit from tipping a logged
    // number over.
    box.records[3] = record({30, 0.5F, -10.5F});
    ASSERT_TRUE(box.run(false));
    ASSERT_EQ(box.sent.size(), 1U);
    EXPECT_EQ(box.sent[0].first, 3);
    std::vector<QString> texts;
    for (const Notice& n : box.notices) texts.push_back(n.text);
    // Order matters: the warning about the dropped trackers comes before the success.
    EXPECT_EQ(texts, (std::vector<QString>{"以下节点磁场数据不足：['N4', 'N5', 'N6', 'N7']", "磁场校准完成！"}));
    bool noted = false;
    for (const QString& l : box.debug) noted = noted || l == "节点:3 磁场偏差较大:[0, 5, 13]，已纠正\n";
    EXPECT_TRUE(noted) << "a change of 13.5 is noted (13 would not be)";

    // Nobody left to calibrate: no upload and no success.
    FakeBox none;
    none.records[0] = std::nullopt;
    none.records[1] = std::nullopt;
    ASSERT_TRUE(none.run(false));
    EXPECT_EQ(none.sends, 0);
    ASSERT_EQ(none.notices.size(), 1U);
    EXPECT_EQ(none.notices[0].text, "以下节点磁场数据不足：['N0', 'N1']");
    EXPECT_EQ(none.video.back(), 10);
}

// A failed upload and a failed read leave the job by different routes. The first is told to the
// user and the job still returns success; the second is returned to the caller as an error. Both
// must end with the guide hidden.
TEST(MagCalibration, EveryWayOutHidesTheGuide) {
    FakeBox failed_upload;
    failed_upload.upload_fails = {1};
    ASSERT_TRUE(failed_upload.run(false));
    EXPECT_EQ(failed_upload.notices.back().text, "校准失败，通信存在异常！:\n['N1']");
    EXPECT_EQ(failed_upload.video.back(), 10);

    FakeBox engine_error;
    engine_error.mag_error = Error{ErrorKind::engine, "get_hist failed"};
    const auto r = engine_error.run(false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "get_hist failed");
    EXPECT_EQ(engine_error.video.back(), 10) << "hidden although the job failed";
    EXPECT_EQ(engine_error.sends, 0);
}

// The stored offsets go back to the trackers while they are placed: a radio
// that reaches none of them ends the job there, not after the turning of the box.
TEST(MagCalibration, ARadioThatReachesNoTrackerEndsItWhileTheyArePlaced) {
    FakeBox deaf;
    // Deliberately not in ascending order: a list taken from a sorted container would name N0
    // before N2.
    deaf.nodes = {2, 0, 5};
    deaf.records[5] = std::nullopt;  // not addressed: nothing to send it
    deaf.radio_reaches_trackers = false;
    ASSERT_TRUE(deaf.run(false));
    EXPECT_EQ(deaf.probes, 1);
    EXPECT_EQ(deaf.sends, 0);
    EXPECT_EQ(deaf.mag_rows_asked, -1) << "nothing collected";
    EXPECT_LT(deaf.clock, 6.0) << "not even the placement's wait";
    ASSERT_FALSE(deaf.notices.empty());
    EXPECT_EQ(deaf.notices.back().text, "校准失败，通信存在异常！:\n['N2', 'N0']") << "in the order they were listed";
    EXPECT_EQ(deaf.notices.back().level, MsgLevel::Warn);
    EXPECT_EQ(deaf.video.back(), 10);

    // Answered, the probe takes nothing from the placement: the user has the same six seconds.
    FakeBox heard;
    ASSERT_TRUE(heard.run(false));
    EXPECT_EQ(heard.probes, 1);
    EXPECT_EQ(heard.sends, 1);
    EXPECT_EQ(heard.texts.at(0), "请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个");
    EXPECT_EQ(heard.notices.back().text, "磁场校准完成！");
}

// Each row puts the close into another phase of the job. Placement lasts until 6 s, the checks
// follow one second apart, and 30 s falls into the 42 seconds of collection.
TEST(MagCalibration, AClosingProgramEndsItAtTheNextWaitAndUploadsNothing) {
    struct Case {
        const char* name;
        double closes_at;
        bool endless_prompt;  // the start prompt never reports its end
    };
    const Case cases[] = {
        {"placement", 3.0, false},
        {"orientation checks", 7.5, false},
        {"collection", 30.0, false},
        {"a prompt that never ends", 12.0, true},
    };
    for (const Case& c : cases) {
        FakeBox box;
        box.closes_at = c.closes_at;
        // Gravity of 1 and 0 puts both trackers 0.5 from their mean, so the checks keep failing
        // and are still going on at 7.5 s. With agreeing trackers the first check would pass and
        // the close would miss this phase.
        if (c.name == std::string("orientation checks"))
            box.gravity = [](int node, int) { return std::array<double, 3>{node == 1 ? 1.0 : 0.0, 0, 1}; };
        if (c.endless_prompt) {
            box.with_voice = true;
            box.voice.polls_per_prompt = 1 << 30;
            box.files = {"data/voice/start_cal.mp3", "data/voice/magnet_cal.mp3"};
        }
        ASSERT_TRUE(box.run(false)) << c.name;
        EXPECT_EQ(box.sends, 0) << c.name;
        EXPECT_EQ(box.sleeps_after_close, 0) << c.name << ": no wait after the close";
        // The clock passes closes_at only in the sleep that requests the stop, so this proves that
        // the job had not finished earlier.
        EXPECT_GT(box.clock, c.closes_at) << c.name << ": the close came while it ran";
        ASSERT_FALSE(box.video.empty()) << c.name;
        EXPECT_EQ(box.video.back(), 10) << c.name << ": the guide is hidden";
        for (const Notice& n : box.notices) EXPECT_NE(n.level, MsgLevel::Suc) << c.name;
    }
}

// The start prompt is looked up with a language suffix, the step prompt without one. "auto" takes
// the default language, here ja_JP, and a language with no entry falls back to the English file. A
// missing file drops its own prompt and leaves the calibration to complete.
TEST(MagCalibration, VoiceFollowsTheLanguageAndMissingFilesOnlySilenceIt) {
    struct Case {
        const char* name;
        QString language;
        std::set<QString> files;
        std::vector<QString> loaded;
    };
    const Case cases[] = {
        {"auto on a Japanese system", "auto", {"data/voice/start_cal.jp.mp3", "data/voice/magnet_cal.mp3"},
         {"data/voice/start_cal.jp.mp3", "data/voice/magnet_cal.mp3"}},
        {"Chinese: no suffix", "zh_CN", {"data/voice/start_cal.mp3", "data/voice/magnet_cal.mp3"},
         {"data/voice/start_cal.mp3", "data/voice/magnet_cal.mp3"}},
        {"no entry: English", "xx_XX", {"data/voice/start_cal.en.mp3", "data/voice/magnet_cal.mp3"},
         {"data/voice/start_cal.en.mp3", "data/voice/magnet_cal.mp3"}},
        {"start prompt missing", "zh_CN", {"data/voice/magnet_cal.mp3"}, {"data/voice/magnet_cal.mp3"}},
        {"no files at all", "zh_CN", {}, {}},
    };
    for (const Case& c : cases) {
        FakeBox box;
        box.with_voice = true;
        box.voice.polls_per_prompt = 3;
        box.language = c.language;
        box.files = c.files;
        ASSERT_TRUE(box.run(false)) << c.name;
        EXPECT_EQ(box.voice.loaded, c.loaded) << c.name;
        const bool steps = c.files.count("data/voice/magnet_cal.mp3") > 0;
        const bool start = c.loaded.size() == 2;
        // One start prompt and one prompt for each of the six steps: 7 plays with both files, 6
        // without the start prompt, 0 with none.
        EXPECT_EQ(box.voice.plays, (start ? 1 : 0) + (steps ? 6 : 0)) << c.name;
        EXPECT_EQ(box.notices.back().text, "磁场校准完成！") << c.name;
    }

    FakeBox no_audio;
    no_audio.with_voice = true;
    no_audio.voice.init_result = VoicePlayer::Init::player_error;
    // Both files exist, so the empty list of loaded prompts below comes from the failed player and
    // not from missing files.
    no_audio.files = {"data/voice/start_cal.mp3", "data/voice/magnet_cal.mp3"};
    ASSERT_TRUE(no_audio.run(false));
    ASSERT_GE(no_audio.notices.size(), 2U);
    EXPECT_EQ(no_audio.notices[0].title, "audio device init error");
    EXPECT_EQ(no_audio.notices[0].text, "音频设备初始化失败");
    EXPECT_EQ(no_audio.notices[0].help, "/QA/#audio");
    EXPECT_TRUE(no_audio.voice.loaded.empty());
    EXPECT_EQ(no_audio.notices.back().text, "磁场校准完成！");
}

// A stop while the voice player is still being made ready (its media check
// runs): the calibration ends as that stop does, with nothing uploaded and
// the guide hidden, never with the audio notice.
TEST(MagCalibration, AStopWhileThePromptsAreMadeReadyEndsItAsThatStop) {
    for (const StopCause cause : {StopCause::closing, StopCause::receiver_lost}) {
        SCOPED_TRACE(cause == StopCause::closing ? "the window closed" : "the receiver pulled");
        FakeBox box;
        box.with_voice = true;
        // The player fails as well as the stop arriving, so the job has two reasons to choose
        // from. The stop must win, or the user would be told of an audio fault.
        box.voice.init_result = VoicePlayer::Init::player_error;
        box.voice.on_init = [&box, cause] { box.stop.request(cause); };
        box.files = {"data/voice/start_cal.mp3", "data/voice/magnet_cal.mp3"};
        ASSERT_TRUE(box.run(false));
        EXPECT_EQ(box.sends, 0);
        EXPECT_TRUE(box.voice.loaded.empty());
        ASSERT_FALSE(box.video.empty());
        EXPECT_EQ(box.video.back(), 10) << "the guide is hidden";
        for (const Notice& n : box.notices) {
            EXPECT_NE(n.text, "音频设备初始化失败");
            EXPECT_NE(n.level, MsgLevel::Suc);
        }
        const bool told_lost = std::any_of(box.notices.begin(), box.notices.end(), [](const Notice& n) {
            return n.text == receiver_lost_during_calibration_text();
        });
        // The lost receiver is named only when it was the cause; after a close the user is not
        // told of it.
        EXPECT_EQ(told_lost, cause == StopCause::receiver_lost);
    }
}

// ---- on the simulated box ----

class MagBoxSimTest : public testing::RadioSimTest {
protected:
    // Runs the calibration on the alive trackers; the box is turned
    // (`turned` trackers) once the countdown starts, as the user would.
    void calibrate(bool simple, std::uint32_t turned) {
        // Stands in for the user, who starts turning the box on seeing the countdown. The started
        // flag matters because the text comes again each second, and setting the motion again
        // would restart the turning.
        struct Guide : MagnetGuide {
            std::function<void()> on_countdown;
            std::vector<int> video;
            bool started = false;
            void change_video_state(int s) override { video.push_back(s); }
            void update_progress_bar(double) override {}
            void update_cali_info(const QString& t) override {
                if (!started && t.contains("剩余时间")) {
                    started = true;
                    on_countdown();
                }
            }
        } guide;
        // An ASSERT in this lambda leaves the lambda only. The failure is recorded, but the
        // calibration runs on with the box unturned.
        guide.on_countdown = [&] {
            ASSERT_EQ(sensors.zelvo_sim_set_motion(simple ? ZELVO_SIM_MOTION_FIGURE_EIGHT : ZELVO_SIM_MOTION_BOX, turned,
                                                   sim.zelvo_sim_now()),
                      ZELVO_SIM_OK);
        };
        MagCalibrationIo io;
        bind_driver(io, *driver);  // its clock is the stepped one
        io.notice = [this](const QString&, const QString& text, MsgLevel, const QString&) { notices.push_back(text); };
        io.guide = &guide;
        io.exists = [](const QString&) { return false; };
        io.node_name = [](int n) { return QStringLiteral("N%1").arg(n); };
        io.log_info = [](const QString&) {};
        io.log_debug = [](const QString&) {};
        ASSERT_TRUE(run_mag_calibration(io, job, simple));
        EXPECT_EQ(guide.video.back(), 10);
    }
    // Reads the calibration a tracker now holds. EXPECT does not return, so the guard is repeated:
    // a failed read gives a blank record and a recorded failure instead of a bad dereference.
    TrackerCalibrationData stored(int node) {
        auto s = worker->get_state(node);
        EXPECT_TRUE(s && *s);
        return s && *s ? (*s)->calibration : TrackerCalibrationData{};
    }
    // The offset the simulator really applies to this tracker's field, which is what a good
    // calibration should find.
    std::array<double, 3> hard_iron(int node) {
        std::array<double, 3> h{};
        EXPECT_EQ(sensors.zelvo_sim_sensor_truth(node, h.data(), nullptr, nullptr), ZELVO_SIM_OK);
        return h;
    }

    const testing::SensorsControl& sensors = testing::sensors_control();
    std::vector<QString> notices;
};

// Stores offsets that are wrong by a known amount, calibrates, and expects the turned trackers to
// hold the simulator's truth afterwards. The trackers are set up afresh for each mode, because the
// first pass has already corrected them.
TEST_F(MagBoxSimTest, TheBoxTurnedRecoversEachHiddenHardIron) {
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "figure eights" : "six orientations");
        ASSERT_EQ(sim.zelvo_sim_set_trackers(0xFF), ZELVO_SIM_OK);
        // Trackers 0..6 are turned with the box; tracker 7 lies still beside it.
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_BOX, 0xFF, 1e9), ZELVO_SIM_OK);
        // The start time of 1e9 lies far beyond the run, so the box rests until the countdown. The
        // guide then restarts the motion for the turned trackers only, which leaves tracker 7
        // still.
        std::map<int, double> scale_before;
        for (int n = 0; n < 8; ++n) {
            const auto h = hard_iron(n);
            // Being off by 20, 15 and 9 is far more than the 0.3 allowed below, so a job that
            // changed nothing could not pass.
            ASSERT_EQ(sensors.zelvo_sim_set_stored_mag_offset(n, h[0] + 20, h[1] - 15, h[2] + 9), ZELVO_SIM_OK);
            scale_before[n] = stored(n).mag_scale;
        }
        notices.clear();
        calibrate(simple, 0x7F);
        for (int n = 0; n < 7; ++n) {
            const auto h = hard_iron(n);
            const TrackerCalibrationData c = stored(n);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.mag_offset[k], h[k], 0.3) << "node " << n << " axis " << k;
            EXPECT_EQ(c.mag_scale, scale_before[n]) << "the stored scale goes back unchanged";
        }
        EXPECT_NEAR(stored(7).mag_offset[0], hard_iron(7)[0] + 20, 1e-4) << "a tracker that was not turned keeps its offset";
        EXPECT_EQ(notices, (std::vector<QString>{"以下节点磁场数据不足：['N7']", "磁场校准完成！"}));
    }
}

// Tracker 2 reads gravity opposite to the other two, so the orientation checks never agree and the
// job gives up with one notice.
TEST_F(MagBoxSimTest, ATrackerUpsideDownInTheBoxStopsTheCalibration) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7), ZELVO_SIM_OK);
    ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_BOX, 0x7, 1e9), ZELVO_SIM_OK);
    ASSERT_EQ(sensors.zelvo_sim_set_flipped(2, 1), ZELVO_SIM_OK);
    const float before = stored(0).mag_offset[0];
    calibrate(false, 0x7);
    EXPECT_EQ(notices, (std::vector<QString>{"节点朝向不一致，请检查后再校准"}));
    // An exact comparison holds even though the placement probe writes to the trackers, because it
    // sends back the very values they store.
    EXPECT_EQ(stored(0).mag_offset[0], before);
}

}  // namespace
}  // namespace tarvix
