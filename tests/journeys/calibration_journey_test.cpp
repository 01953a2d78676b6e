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
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <thread>

#include "formats/pickle.h"
#include "journeys/journey_test_util.h"

namespace tarvix::journey {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;
using Quat = std::array<double, 4>;

// The settings file the program loads: the pickle of `groups` with its first
// 7 bytes moved to the end, and the first-run marker beside it.
void write_settings(const QString& work, const ConfigMap& groups) {
    const auto bytes = pickle::write(ConfigValue(groups));
    ASSERT_TRUE(bytes) << bytes.error().describe();
    const QByteArray plain(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    QFile f(work + "/data/config.data");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(plain.mid(7) + plain.left(7));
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
    ConfigMap common{{"shortcut_config", ConfigValue(std::move(shortcuts))}};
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
        write_settings(work, settings);
        if (HasFatalFailure()) return;
        run = std::make_unique<ProgramRun>(desktop, work);
        ASSERT_TRUE(run->start());
        ASSERT_FALSE(run->wait_for_window().isEmpty()) << "the main window appears";
        ASSERT_TRUE(wait_until([&] { return run->log_text().contains("连接成功!"); }, std::chrono::seconds(30)))
            << "the program connects to the receiver it finds";
        ASSERT_EQ(sim("ping"), "ok");
    }

    QString sim(const QString& command) const { return run->simctl(command).out; }
    double sim_now() const { return words_as_reals(sim("now")).at(0); }
    long long count(const char* function) const { return sim(QStringLiteral("call_count ") + function).section(' ', 1).toLongLong(); }
    void key(const char* combination) const { run_tool(desktop.display(), "xdotool", {"key", combination}); }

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

    // The engine's tables of its last settings update, and the T-pose references they imply.
    struct Tables {
        std::vector<double> reference, tpose_inverse;
        double height_scale = 0;
    };
    Tables engine_tables() const {
        const Record r = record_of(sim("last_call zelvo_update_setting"));
        Tables t;
        t.reference = r.block(12);
        t.tpose_inverse = r.block(13);
        if (r.items.size() > 4) t.height_scale = r.items[4].toDouble();
        return t;
    }
    double truth_heading(int node) const { return words_as_reals(sim(QStringLiteral("wearer_truth %1").arg(node))).at(4); }
    // The wearer's T-pose reference of a tracker: segment in the pose (A for the torso) after its mounting.
    Quat truth_reference(int node) const {
        const auto t = words_as_reals(sim(QStringLiteral("wearer_truth %1").arg(node)));
        const bool torso = node == 0 || node == 7 || node == 8;
        const auto b = words_as_reals(sim(QStringLiteral("wearer_segment %1 %2").arg(node).arg(torso ? 1 : 2)));
        return product({b.at(0), b.at(1), b.at(2), b.at(3)}, {t.at(0), t.at(1), t.at(2), t.at(3)});
    }

    // The recovered mountings: each slot's heading within 1.5 degrees of its
    // pair's mean correction (the solve shares one heading per pair), its
    // T-pose reference within 2.5 degrees of the truth.
    void expect_recovered(const Tables& t, const std::vector<int>& slots) const {
        ASSERT_EQ(t.reference.size(), 60u);
        ASSERT_EQ(t.tpose_inverse.size(), 60u);
        static const std::array<int, 15> partner = {0, 2, 1, 4, 3, 5, 6, 7, 8, 10, 9, 12, 11, 13, 14};
        for (const int s : slots) {
            const double a = -truth_heading(s), b = -truth_heading(partner[std::size_t(s)]);
            const double expected = a + wrap(b - a) / 2;
            EXPECT_LT(std::abs(wrap(heading_of(slot(t.reference, s)) - expected)), 1.5 * deg) << "slot " << s;
            Quat reference = slot(t.tpose_inverse, s);
            for (int k = 1; k < 4; ++k) reference[std::size_t(k)] = -reference[std::size_t(k)];
            EXPECT_LT(angle_between(reference, truth_reference(s)), 2.5 * deg) << "slot " << s;
        }
    }

    Desktop desktop;
    QTemporaryDir tmp;
    QString work;
    std::unique_ptr<ProgramRun> run;
    qsizetype log_mark = 0;
    std::vector<int> steps;
};

// Whether the preview's status line (drawn by the stand-in preview) is part
// of what the screen shows is for a person to judge; this keeps the picture.
void keep_screenshot(const Desktop& desktop, const char* name) { (void)desktop.screenshot(name); }

TEST_F(CalibrationJourney, PcCalibrationByHotKeyRecoversTheMountingsAndAPoorLinkEndsTheDoubleTapOneEarly) {
    ConfigMap settings = base_settings("PC");
    settings.set("pc", ConfigValue(ConfigMap{{"pc_chest_double_click_function", true}}));
    start(settings);
    if (HasFatalFailure()) return;
    // The connection settles before a calibration may start.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    log_mark = run->log_text().size();
    ASSERT_EQ(count("zelvo_update_setting"), 0) << "nothing calibrated yet: no tables sent";

    QElapsedTimer timer;
    timer.start();
    const double sim_start = sim_now();
    key("ctrl+shift+F9");
    const QString first = follow_guide(std::chrono::seconds(60));
    std::printf("standard PC calibration in the program: %.1f s (simulated %.1f s)\n", timer.elapsed() / 1000.0,
                sim_now() - sim_start);
    EXPECT_TRUE(first.contains("开始校准[动作校准][PC]")) << first.toStdString();
    ASSERT_TRUE(first.contains("校准完成")) << first.toStdString();
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, -1})) << "A, T and S, no B pose in a standard nine-axis calibration";
    const Tables sent = engine_tables();
    expect_recovered(sent, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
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
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    log_mark = run->log_text().size();

    QElapsedTimer timer;
    timer.start();
    key("ctrl+shift+F10");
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
    key("ctrl+shift+F11");
    ASSERT_TRUE(wait_until([&] { return run->log_text().mid(log_mark).contains("请勿侧歪"); }, std::chrono::seconds(10)))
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

}  // namespace
}  // namespace tarvix::journey
