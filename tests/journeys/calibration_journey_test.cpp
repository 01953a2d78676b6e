// Journeys: the body calibration and the VR heading calibration of the real
// program, started as a user starts them (system-wide hot keys, a chest
// double tap), with the simulated wearer following the guide's steps as a
// person follows the pictures, and the result read back from the simulated
// engine against the wearer's truth.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <array>
#include <map>
#include <queue>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <thread>

#include "formats/base64.h"
#include "formats/pickle.h"
#include "journeys/journey_test_util.h"
#include "journeys/settings_file.h"
#include "support/wait_limit.h"

namespace tarvix::journey {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;
using Quat = std::array<double, 4>;

// The settings file the program loads, and the first-run marker beside it.
void prepare_settings(const QString& work, const ConfigMap& groups) {
    ASSERT_TRUE(write_settings(work, ConfigValue(groups)));
    QFile marker(work + "/data/__inited__");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

ConfigValue keys(std::initializer_list<const char*> names) {
    ConfigValue::List list;
    for (const char* n : names) list.emplace_back(n);
    return ConfigValue(std::move(list));
}

// Chinese texts in the log, hot keys no window manager binding takes.
ConfigMap base_settings(const char* mode) {
    ConfigMap window{{"mode", mode}, {"Language", "zh_CN"}};
    ConfigMap shortcuts{{"pose_cal", keys({"control", "shift", "F9"})},
                        {"advanced_pose_cal", keys({"control", "shift", "F10"})},
                        {"head_angle_cal", keys({"control", "shift", "F11"})}};
    // A structured setting is stored as the base64 text of its own pickle.
    const auto packed = pickle::write(ConfigValue(std::move(shortcuts)));
    ConfigMap common{{"shortcut_config", packed ? ConfigValue(base64::encode(*packed)) : ConfigValue()}};
    return ConfigMap{{"MainWindow", ConfigValue(std::move(window))}, {"common", ConfigValue(std::move(common))}};
}

std::vector<double> words_as_reals(const QString& answer) {
    std::vector<double> out;
    const QStringList words = answer.split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < words.size(); ++i) out.push_back(words[i].toDouble());
    return out;
}

// The items of a read-back record ("ok 1 2.5 x0a0b…"): numbers as given, byte blocks as float64 lists.
struct Record {
    std::vector<QString> items;
    std::vector<double> block(std::size_t i) const {
        std::vector<double> out;
        if (i >= items.size() || !items[i].startsWith('x')) return out;
        const QByteArray raw = QByteArray::fromHex(items[i].mid(1).toLatin1());
        for (qsizetype at = 0; at + 8 <= raw.size(); at += 8) {
            double d;
            std::memcpy(&d, raw.constData() + at, 8);
            out.push_back(d);
        }
        return out;
    }
};

Record record_of(const QString& answer) {
    Record r;
    const QStringList words = answer.split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < words.size(); ++i) r.items.push_back(words[i]);
    return r;
}

double wrap(double a) { return std::remainder(a, 2 * pi); }
double heading_of(const Quat& q) { return wrap(2 * std::atan2(q[3], q[0])); }
Quat product(const Quat& a, const Quat& b) {
    return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
            a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}
double angle_between(const Quat& a, const Quat& b) {
    double d = 0, na = 0, nb = 0;
    for (int k = 0; k < 4; ++k) d += a[k] * b[k], na += a[k] * a[k], nb += b[k] * b[k];
    return 2 * std::acos(std::min(std::abs(d) / std::sqrt(na * nb), 1.0));
}
Quat slot(const std::vector<double>& table, int s) {
    const auto i = static_cast<std::size_t>(4 * s);
    return {table.at(i), table.at(i + 1), table.at(i + 2), table.at(i + 3)};
}

// One run of the program with the simulated world behind it.
class CalibrationJourney : public ::testing::Test {
protected:
    void start(const ConfigMap& settings) {
        ASSERT_TRUE(desktop.ok()) << "Xvfb with openbox";
        work = fresh_working_folder(tmp);
        ASSERT_FALSE(work.isEmpty());
        prepare_settings(work, settings);
        if (HasFatalFailure()) return;
        run = std::make_unique<ProgramRun>(desktop, work);
        for (auto it = env.constBegin(); it != env.constEnd(); ++it) run->set_env(it.key(), it.value());
        ASSERT_TRUE(run->start());
        ASSERT_FALSE(run->wait_for_window().isEmpty()) << "the main window appears";
        ASSERT_TRUE(connected(*run)) << "the program connects to the receiver it finds";
    }

    // The program opened the receiver it found (its success is a toast, not a log line).
    static bool connected(const ProgramRun& r) {
        return wait_until([&] { return r.simctl("call_count zelvo_worker_open").out == "ok 1"; }, std::chrono::seconds(30));
    }
    QString sim(const QString& command) const { return run->simctl(command).out; }
    double sim_now() const { return words_as_reals(sim("now")).at(0); }
    long long count(const char* function) const { return sim(QStringLiteral("call_count ") + function).section(' ', 1).toLongLong(); }
    void key(const char* combination) const { run_tool(desktop.display(), "xdotool", {"key", combination}); }
    // Presses `combination` until `started` holds, as a user presses again:
    // a press the program refuses because the link has not settled yet (its
    // warning says so) again a second later, a press that brings no answer
    // (before the program holds its hot keys) again after five seconds. Only
    // for presses a running calibration ignores (every calibration's hot key).
    bool press_until(const char* combination, const std::function<bool()>& started, std::chrono::seconds timeout) {
        static const QString not_settled = QStringLiteral("请等待连接稳定后重试");
        QElapsedTimer since;
        qsizetype answer_from = 0;
        const auto press = [&] {
            answer_from = run->log_text().size();
            key(combination);
            since.start();
        };
        press();
        return wait_until(
            [&] {
                if (started()) return true;
                const bool refused = run->log_text().indexOf(not_settled, answer_from) >= 0;
                if (since.elapsed() > testing::poll_step(refused ? 1000 : 5000)) press();
                return false;
            },
            timeout);
    }
    // The same until `line` shows in the log from log_mark.
    bool press_until(const char* combination, const char* line, std::chrono::seconds timeout) {
        return press_until(combination, [&] { return run->log_text().mid(log_mark).contains(QString::fromUtf8(line)); }, timeout);
    }
    // The program has seen SteamVR running: it reads the headset's position
    // for its readouts only then.
    bool steamvr_seen() const {
        return wait_until([&] { return count("zelvo_get_hmd_position_and_angle") > 0; }, std::chrono::seconds(10));
    }

    // Follows the calibration guide until it closes (or `timeout`), the
    // wearer taking each step's pose a moment after its picture shows; the
    // log from where the guide opened.
    QString follow_guide(std::chrono::seconds timeout) {
        static const QRegularExpression step_line(QStringLiteral(R"(\[DEBUG\]calibration guide step (-?\d+))"));
        static const std::array<int, 4> poses = {1 /*A*/, 2 /*T*/, 3 /*S*/, 4 /*B*/};
        const qsizetype from = log_mark;
        qsizetype seen = from;
        bool closed = false;
        wait_until(
            [&] {
                const QString log = run->log_text();
                auto it = step_line.globalMatch(log, seen);
                while (it.hasNext()) {
                    const auto m = it.next();
                    seen = m.capturedEnd();
                    const int step = m.captured(1).toInt();
                    steps.push_back(step);
                    if (step < 0) closed = true;
                    else if (step < 4) sim(QStringLiteral("wearer_set_pose %1").arg(poses[std::size_t(step)]));
                }
                return closed;
            },
            timeout);
        const QString log = run->log_text();
        log_mark = log.size();
        return log.mid(from);
    }

    // The engine's tables of its last settings update: the reference table
    // and the inverses of the T-pose references.
    struct Tables {
        std::vector<double> reference, tpose_inverse;
    };
    Tables engine_tables() const {
        const Record r = record_of(sim("last_call zelvo_update_setting"));
        Tables t;
        t.reference = r.block(12);
        t.tpose_inverse = r.block(13);
        return t;
    }
    double truth_heading(int node) const { return words_as_reals(sim(QStringLiteral("wearer_truth %1").arg(node))).at(4); }
    // The wearer's T-pose reference of a tracker: segment in the pose (A for the torso) after its mounting.
    Quat truth_reference(int place, int node) const {
        const auto t = words_as_reals(sim(QStringLiteral("wearer_truth %1").arg(node)));
        const bool torso = place == 0 || place == 7 || place == 8;
        const auto b = words_as_reals(sim(QStringLiteral("wearer_segment %1 %2").arg(place).arg(torso ? 1 : 2)));
        return product({b.at(0), b.at(1), b.at(2), b.at(3)}, {t.at(0), t.at(1), t.at(2), t.at(3)});
    }

    // The recovered mountings: each slot's heading within 1.5 degrees of its
    // pair's mean correction (the solve shares one heading per pair), its
    // T-pose reference within 2.5 degrees of the truth.
    // `served_by` names the tracker that serves a slot where it is not the slot's own.
    void expect_recovered(const Tables& t, const std::vector<int>& places, const std::map<int, int>& served_by = {}) const {
        ASSERT_EQ(t.reference.size(), 60u);
        ASSERT_EQ(t.tpose_inverse.size(), 60u);
        static const std::array<int, 15> partner = {0, 2, 1, 4, 3, 5, 6, 7, 8, 10, 9, 12, 11, 13, 14};
        const auto tracker = [&](int s) {
            const auto it = served_by.find(s);
            return it == served_by.end() ? s : it->second;
        };
        for (const int s : places) {
            const double a = -truth_heading(tracker(s)), b = -truth_heading(tracker(partner[std::size_t(s)]));
            const double expected = a + wrap(b - a) / 2;
            EXPECT_LT(std::abs(wrap(heading_of(slot(t.reference, s)) - expected)), 1.5 * deg) << "slot " << s;
            Quat reference = slot(t.tpose_inverse, s);
            for (int k = 1; k < 4; ++k) reference[std::size_t(k)] = -reference[std::size_t(k)];
            EXPECT_LT(angle_between(reference, truth_reference(s, tracker(s))), 2.5 * deg) << "slot " << s;
        }
    }

    Desktop desktop;
    QTemporaryDir tmp;
    QString work;
    QHash<QString, QString> env;  // for the program, on top of the journey's own
    std::unique_ptr<ProgramRun> run;
    qsizetype log_mark = 0;
    std::vector<int> steps;
};

// A screenshot kept among the journey artefacts, for a person to look at
// (the guide, the body diagram, the preview's frame count).
void keep_screenshot(const Desktop& desktop, const char* name) { (void)desktop.screenshot(name); }

// Six-axis fusion: each tracker's heading is its own, so the torso's
// references are what the solve can be held to.
TEST_F(CalibrationJourney, PcSixAxisCalibrationByHotKeyRecoversTheTorsoAndAPoorLinkEndsTheDoubleTapOneEarly) {
    ConfigMap settings = base_settings("PC");
    settings.set("pc", ConfigValue(ConfigMap{{"pc_chest_double_click_function", true}}));
    settings.set("com", ConfigValue(ConfigMap{{"cal_six_axis_mode", true}}));
    start(settings);
    if (HasFatalFailure()) return;
    log_mark = run->log_text().size();
    ASSERT_EQ(count("zelvo_update_setting"), 0) << "nothing calibrated yet: no tables sent";
    // The pose manager's start: the panels' switches and the capture parameters reach the engine.
    EXPECT_TRUE(wait_until([&] { return sim("get_switch 0") == "ok 1"; }, std::chrono::seconds(10))) << "SWITCH_FILTER";
    EXPECT_TRUE(wait_until([&] { return count("zelvo_update_mocap_params") >= 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(sim("get_switch 45"), "ok 0") << "SWITCH_VR_WIP_REPLACE_ENABLE, sent at start";

    ASSERT_TRUE(press_until("ctrl+shift+F9", "calibration guide step 0", std::chrono::seconds(15)));
    QElapsedTimer timer;
    timer.start();
    const double sim_start = sim_now();
    const QString first = follow_guide(std::chrono::seconds(60));
    std::printf("standard six-axis PC calibration in the program: %.1f s (simulated %.1f s)\n", timer.elapsed() / 1000.0,
                sim_now() - sim_start);
    EXPECT_TRUE(first.contains("开始校准[动作校准][PC]")) << first.toStdString();
    ASSERT_TRUE(first.contains("校准完成")) << first.toStdString();
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, -1})) << "A, T, S and, in six-axis fusion, the B pose";
    const Tables sent = engine_tables();
    expect_recovered(sent, {0, 7, 8});
    EXPECT_EQ(sim("get_switch 36"), "ok 0") << "the pose freeze is released after the calibration";
    keep_screenshot(desktop, "calibration_pc_done");

    // A tracker with a poor link: the calibration started by a chest double
    // tap ends in its stillness wait and publishes nothing.
    ASSERT_EQ(sim("set_link_quality 3 60"), "ok");
    const long long updates = count("zelvo_update_setting");
    steps.clear();
    timer.restart();
    ASSERT_EQ(sim("double_click 8"), "ok");
    const QString second = follow_guide(std::chrono::seconds(40));
    std::printf("calibration ended by a poor link: %.1f s\n", timer.elapsed() / 1000.0);
    EXPECT_TRUE(second.contains("开始校准[动作校准][PC]")) << "the double tap started a calibration: " << second.toStdString();
    EXPECT_TRUE(second.contains("信号质量较差，退出校准")) << second.toStdString();
    EXPECT_FALSE(second.contains("校准完成"));
    EXPECT_EQ(count("zelvo_update_setting"), updates) << "an ended calibration sends no tables";
    const Tables after = engine_tables();
    EXPECT_EQ(after.reference, sent.reference) << "the engine keeps the calibration in force";

    EXPECT_EQ(run->close_and_wait(), 0);
}

// The saved settings after the program closed: group -> key -> value.
std::optional<ConfigValue> saved_setting(const QString& work, const char* group, const char* key) {
    QFile file(work + "/data/config.data");
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray stored = file.readAll();
    if (stored.size() <= 7) return std::nullopt;
    const QByteArray bytes = stored.right(7) + stored.left(stored.size() - 7);
    const auto saved = pickle::read({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    if (!saved || !saved->is_map()) return std::nullopt;
    const ConfigValue* g = saved->map().find(group);
    if (!g || !g->is_map()) return std::nullopt;
    const ConfigValue* v = g->map().find(key);
    return v ? std::optional<ConfigValue>(*v) : std::nullopt;
}

TEST_F(CalibrationJourney, VrAdvancedCalibrationWithTheHeadsetThenTheHeadingCalibration) {
    ConfigMap settings = base_settings("VR");
    start(settings);
    if (HasFatalFailure()) return;
    // SteamVR runs and the headset follows the wearer's head, turned 0.9 rad.
    constexpr double hmd_heading = 0.9;
    ASSERT_EQ(sim("set_vr_status 1 1 0"), "ok");
    ASSERT_EQ(sim(QStringLiteral("wearer_set_headset 1 1.66 %1 0").arg(hmd_heading)), "ok");
    ASSERT_TRUE(steamvr_seen());
    log_mark = run->log_text().size();

    ASSERT_TRUE(press_until("ctrl+shift+F10", "calibration guide step 0", std::chrono::seconds(15)));
    QElapsedTimer timer;
    timer.start();
    const QString body = follow_guide(std::chrono::seconds(60));
    std::printf("advanced VR calibration in the program: %.1f s\n", timer.elapsed() / 1000.0);
    EXPECT_TRUE(body.contains("开始校准[进阶动作校准][VR]")) << body.toStdString();
    ASSERT_TRUE(body.contains("校准完成")) << body.toStdString();
    EXPECT_TRUE(body.contains("vr 计算身高:175.1cm")) << "the body height follows the headset: " << body.toStdString();
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, -1})) << "the advanced calibration adds the B pose";
    const Tables sent = engine_tables();
    expect_recovered(sent, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});

    // The heading calibration: the wearer takes the stance the hint asks for.
    const long long heading_calls = count("zelvo_update_head_angle_calibration");
    timer.restart();
    ASSERT_TRUE(press_until("ctrl+shift+F11", "请勿侧歪", std::chrono::seconds(10)))
        << run->log_text().mid(log_mark).toStdString();
    ASSERT_EQ(sim("wearer_set_pose 6"), "ok");
    ASSERT_TRUE(wait_until([&] { return count("zelvo_update_head_angle_calibration") > heading_calls; }, std::chrono::seconds(20)));
    std::printf("VR heading calibration in the program: %.1f s\n", timer.elapsed() / 1000.0);
    const std::vector<double> payload = record_of(sim("last_call zelvo_update_head_angle_calibration")).block(0);
    ASSERT_EQ(payload.size(), 124u) << "reference table, T-pose table and the headset's tilt correction";
    // Waist, legs, feet and chest now share the headset's heading.
    for (int p = 0; p <= 7; ++p) {
        const double expected = wrap(hmd_heading - truth_heading(p));
        EXPECT_LT(std::abs(wrap(heading_of(slot(payload, p)) - expected)), 1.5 * deg) << "place " << p;
    }
    EXPECT_FALSE(run->log_text().mid(log_mark).contains("校准异常")) << run->log_text().mid(log_mark).toStdString();
    keep_screenshot(desktop, "calibration_vr_done");

    EXPECT_EQ(run->close_and_wait(), 0);
    const auto height = saved_setting(work, "sk", "final_height");
    ASSERT_TRUE(height);
    EXPECT_DOUBLE_EQ(height->to_double(), 175.09) << "eye height 1.66 m: the saved body height";
}

// The window closed while a calibration runs, with a real audio device so
// that the voice prompts play: the process ends within seconds with exit
// code 0, the settings saved whole with the change made before the close,
// and nothing of the calibration published.
class ClosingDuringACalibration : public CalibrationJourney {
protected:
    void start_with_audio(const ConfigMap& settings) {
        ASSERT_TRUE(audio.ok()) << "a PulseAudio server with a null sink";
        env.insert("PULSE_SERVER", audio.server());
        start(settings);
    }
    // A setting changed before the close: the imported skeleton.
    void change_a_setting() {
        ASSERT_EQ(sim(QStringLiteral("inject_ws_message ") + kSkeletonUpdate), "ok");
        ASSERT_TRUE(wait_until([&] { return run->log_text().contains("检测到新的骨架信息"); }, std::chrono::seconds(10)));
    }
    // The window the close goes to, found before the calibration starts: the
    // close then lands at once, inside the phase it is meant for.
    void find_the_window() { ASSERT_FALSE(run->wait_for_window().isEmpty()); }
    void close_and_check(const char* name, const char* ended_line) {
        const QString before = run->log_text();
        EXPECT_FALSE(before.contains("音频设备初始化失败")) << "the prompts play on the audio device";
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(run->close_at_once_and_wait(std::chrono::seconds(20)), 0) << "ends by itself with exit code 0";
        std::printf("%s: the process ended %.1f s after the close\n", name, timer.elapsed() / 1000.0);
        const QString log = run->log_text().mid(log_mark);
        EXPECT_TRUE(log.contains(ended_line)) << "the close ended the calibration: " << log.toStdString();
        const auto skeleton = saved_setting(work, "usk", "import_skeleton_info");
        ASSERT_TRUE(skeleton) << "the settings file is whole";
        EXPECT_TRUE(skeleton->is_text() && !skeleton->text().empty()) << "the change before the close is saved";
    }
    AudioSink audio;
};

TEST_F(ClosingDuringACalibration, ClosedInTheAPoseWhileThePromptsPlay) {
    start_with_audio(base_settings("PC"));
    if (HasFatalFailure()) return;
    change_a_setting();
    if (HasFatalFailure()) return;
    find_the_window();
    if (HasFatalFailure()) return;
    log_mark = run->log_text().size();
    ASSERT_TRUE(press_until("ctrl+shift+F9", "calibration guide step 0", std::chrono::seconds(15)));
    ASSERT_EQ(sim("wearer_set_pose 1"), "ok");
    ASSERT_TRUE(wait_until([&] { return audio.playing(); }, std::chrono::seconds(10))) << "a prompt plays";
    ASSERT_EQ(count("zelvo_update_setting"), 0) << "still calibrating";
    close_and_check("closed in the A pose", "calibration ended by the close");
    const QString log = run->log_text().mid(log_mark);
    EXPECT_FALSE(log.contains("calibration guide step 1")) << "closed before the T pose: " << log.toStdString();
    EXPECT_FALSE(log.contains("校准完成")) << "nothing published";
}

TEST_F(ClosingDuringACalibration, ClosedDuringTheHeadingCalibration) {
    start_with_audio(base_settings("VR"));
    if (HasFatalFailure()) return;
    ASSERT_EQ(sim("set_vr_status 1 1 0"), "ok");
    ASSERT_EQ(sim("wearer_set_headset 1 1.66 0.9 0"), "ok");
    ASSERT_TRUE(steamvr_seen());
    log_mark = run->log_text().size();
    ASSERT_TRUE(press_until("ctrl+shift+F9", "calibration guide step 0", std::chrono::seconds(15)));
    ASSERT_TRUE(follow_guide(std::chrono::seconds(90)).contains("校准完成")) << "the body calibration the heading one needs";
    change_a_setting();
    if (HasFatalFailure()) return;
    find_the_window();
    if (HasFatalFailure()) return;
    const long long heading_calls = count("zelvo_update_head_angle_calibration");
    // The wearer stands as the hint will ask before the press: the hint's
    // three seconds are the program's own, nothing in the world holds them,
    // so the close follows the hint's log line at once.
    ASSERT_EQ(sim("wearer_set_pose 6"), "ok");
    log_mark = run->log_text().size();
    ASSERT_TRUE(press_until("ctrl+shift+F11", "请勿侧歪", std::chrono::seconds(10)));
    ASSERT_EQ(count("zelvo_update_head_angle_calibration"), heading_calls) << "still calibrating";
    close_and_check("closed in the heading calibration", "heading calibration ended by the close");
}

// The centres of the blobs of `colour` in the left third of a screenshot
// (the hardware panel's body diagram), with their radius.
struct Blob {
    QPointF centre;
    double radius = 0;
};
std::vector<Blob> blobs_of(const QImage& image, QColor colour) {
    const int w = image.width() / 3, h = image.height();
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    const auto matches = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
               std::abs(c.blue() - colour.blue()) < 12;
    };
    std::vector<Blob> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y * w + x)] || !matches(x, y)) continue;
            std::queue<QPoint> todo;
            todo.push({x, y});
            seen[std::size_t(y * w + x)] = 1;
            double sx = 0, sy = 0;
            int n = 0;
            while (!todo.empty()) {
                const QPoint p = todo.front();
                todo.pop();
                sx += p.x(), sy += p.y(), ++n;
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h || seen[std::size_t(q.y() * w + q.x())]) continue;
                    if (!matches(q.x(), q.y())) continue;
                    seen[std::size_t(q.y() * w + q.x())] = 1;
                    todo.push(q);
                }
            }
            if (n >= 20) out.push_back({{sx / n, sy / n}, std::sqrt(n / pi)});
        }
    return out;
}

// The body diagram's dots of the trackers that are on (dark theme), once
// `count` of them show; the last screenshot is kept as `name`.
std::vector<Blob> diagram_dots(const Desktop& desktop, const char* name, std::size_t count) {
    std::vector<Blob> dots;
    wait_until([&] { return (dots = blobs_of(QImage(desktop.screenshot(name)), QColor(0, 250, 39))).size() == count; },
               std::chrono::seconds(15));
    return dots;
}

// The tracker replacements in the settings file: the structured setting's
// pickle behind its base64 text.
std::size_t saved_replacements(const QString& work) {
    const auto stored = saved_setting(work, "common", "node_replace_config");
    if (!stored || !stored->is_text()) return 0;
    const auto bytes = base64::decode(stored->text());
    if (!bytes) return 0;
    const auto map = pickle::read(*bytes);
    return map && map->is_map() ? map->map().size() : 0;
}

TEST_F(CalibrationJourney, ASpareTrackerDraggedToAPlaceServesTheNextCalibrationAndStaysAfterARestart) {
    // The left upper leg's tracker is off; the left hand's spare tracker is strapped to that thigh.
    start(base_settings("PC"));
    if (HasFatalFailure()) return;
    ASSERT_EQ(sim("set_trackers 0x7ffd"), "ok");
    ASSERT_EQ(sim("wearer_set_worn_on 13 1"), "ok");

    // The diagram's picture points map onto the screen by one scale per axis,
    // fixed by the outermost dots (left hand 65, right hand 535; head 80, feet 1320).
    const std::vector<Blob> dots = diagram_dots(desktop, "replace_before_drag", 14);
    ASSERT_EQ(dots.size(), 14u) << "fourteen trackers on";
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9, radius = 0;
    for (const Blob& b : dots) {
        x0 = std::min(x0, b.centre.x()), x1 = std::max(x1, b.centre.x());
        y0 = std::min(y0, b.centre.y()), y1 = std::max(y1, b.centre.y());
        radius = std::max(radius, b.radius);
    }
    const double ax = (x1 - x0) / (535 - 65), ay = (y1 - y0) / (1320 - 80);
    const auto screen = [&](double px, double py) { return QPointF(x0 + ax * (px - 65), y0 + ay * (py - 80)); };
    const QPointF from = screen(65, 740);                                // the left hand's dot
    const QPointF to = screen(240, 840) - QPointF(1.1 * radius, 0);      // the left upper leg's drop place
    const QString win = run->window();
    ASSERT_FALSE(win.isEmpty());
    const auto mouse = [&](QStringList args) { run_tool(desktop.display(), "xdotool", args); };
    mouse({"mousemove", "--sync", QString::number(int(from.x())), QString::number(int(from.y()))});
    mouse({"mousedown", "1"});
    for (int k = 1; k <= 10; ++k) {
        const QPointF p = from + (to - from) * (k / 10.0);
        mouse({"mousemove", "--sync", QString::number(int(p.x())), QString::number(int(p.y()))});
        std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(30)));  // one step of the drag, as a hand moves
    }
    mouse({"mouseup", "1"});
    EXPECT_TRUE(wait_until([&] { return saved_replacements(work) == 1; }, std::chrono::seconds(10)))
        << "the drop is recorded in the settings";
    keep_screenshot(desktop, "replace_after_drag");

    // The next calibration serves the thigh with the spare tracker.
    log_mark = run->log_text().size();
    ASSERT_TRUE(press_until("ctrl+shift+F9", "calibration guide step 0", std::chrono::seconds(15)));
    const QString log = follow_guide(std::chrono::seconds(60));
    ASSERT_TRUE(log.contains("校准完成")) << log.toStdString();
    const Record map = record_of(sim("last_call zelvo_update_replace_nodes"));
    ASSERT_EQ(map.items.size(), 2u);
    EXPECT_EQ(map.items[0], "x0d000000") << "tracker 13";
    EXPECT_EQ(map.items[1], "x01000000") << "stands in for place 1";
    expect_recovered(engine_tables(), {0, 1, 2, 3, 4, 7, 8}, {{1, 13}});
    EXPECT_EQ(run->close_and_wait(), 0);

    // After a restart the replacement is still in force: the next calibration sends it again.
    run = std::make_unique<ProgramRun>(desktop, work);
    ASSERT_TRUE(run->start());
    ASSERT_FALSE(run->wait_for_window().isEmpty());
    ASSERT_TRUE(connected(*run));
    ASSERT_EQ(sim("set_trackers 0x7ffd"), "ok");
    const long long before = count("zelvo_update_replace_nodes");
    ASSERT_TRUE(press_until("ctrl+shift+F9", [&] { return count("zelvo_update_replace_nodes") > before; },
                            std::chrono::seconds(15)));
    keep_screenshot(desktop, "replace_after_restart");
    const Record again_map = record_of(sim("last_call zelvo_update_replace_nodes"));
    ASSERT_EQ(again_map.items.size(), 2u);
    EXPECT_EQ(again_map.items[0], "x0d000000");
    EXPECT_EQ(again_map.items[1], "x01000000");
    // Closed while that calibration runs: the process still ends normally.
    EXPECT_EQ(run->close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
