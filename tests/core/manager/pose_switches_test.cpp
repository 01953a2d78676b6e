// The panel switches reach the engine: read back from the simulated engine,
// at the start as each setting stands and again after each change.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <numbers>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/manager/pose_switches.h"
#include "core/manager/pose_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix::testing {
namespace {

// Keeps the last state set for each widget name. The tests read it with at(), which throws for a
// name that was never set, so a widget the panel left alone fails the test instead of reading as
// false or zero.
class FakeView : public PanelView {
public:
    void set_enabled(const QString& name, bool enabled) override { this->enabled[name] = enabled; }
    void set_visible(const QString& name, bool visible) override { this->visible[name] = visible; }
    // A slider reports a change of its position only, once its handler is connected.
    void set_slider(const QString& name, int position) override {
        // The lookup inserts 0 for a name not seen before, so a first call with position 0 counts
        // as no move while a first call with 1000 counts as one.
        const bool moved = slider[name] != position;
        // Stored before the handler runs: if the handler sets the same position again, that call
        // finds no move and the recursion ends.
        slider[name] = position;
        if (moved && on_slider) on_slider(position);
    }
    void set_text(const QString& name, const QString& text) override { texts[name] = text; }

    std::map<QString, bool> enabled, visible;
    std::map<QString, int> slider;
    std::map<QString, QString> texts;
    std::function<void(int)> on_slider;
};

// What the engine holds for one binding.
using Reading = std::function<std::vector<double>()>;

// The engine is asked when the returned reading is called, not here, so one reading can be used
// before and after a change. The switch value is widened to double so that all readings compare as
// the same vector type.
Reading switch_state(ControlSwitch s) {
    return [s] { return std::vector<double>{double(sim_control().zelvo_sim_get_switch(static_cast<int>(s)))}; };
}
Reading double_value(ConfigDoubleValue v) {
    return [v] {
        // NaN equals nothing, itself included, so a call that fails without writing d cannot match
        // an expected number.
        double d = std::nan("");
        sim_control().zelvo_sim_get_double_value(static_cast<int>(v), &d);
        return std::vector<double>{d};
    };
}
// The numbers of the last call of an engine function.
Reading arguments(const char* function) {
    // Captures the bare pointer, so the name must outlive the reading; the callers pass string
    // literals. Arguments that are neither integers nor doubles are dropped, and the rest keep
    // their order.
    return [function] {
        std::vector<double> out;
        for (const CallArg& a : last_call(function)) {
            if (const auto* i = std::get_if<std::int64_t>(&a)) out.push_back(double(*i));
            if (const auto* d = std::get_if<double>(&a)) out.push_back(*d);
        }
        return out;
    };
}

// One setting and what the engine should show for it. The setting is looked up by its name, and
// `at_start` must match the default of a fresh Config, since the table test sets nothing before
// reading it.
struct Row {
    const char* setting;
    ConfigValue changed_to;
    Reading read;
    std::vector<double> at_start, after;
};

// Builds the table anew on each call. The numbers are compared exactly, so an expected value must
// be the very double that the conversion yields.
std::vector<Row> rows() {
    using S = ControlSwitch;
    using D = ConfigDoubleValue;
    // Several rows expect a converted value: the interval 5 arrives as 5 * 60 = 300, position 150
    // as 1.5 and threshold 65 as 0.65. The node list becomes a bit mask: {0, 1, 9} gives 1 + 2 +
    // 512 = 515, and the starting 1791 is 2047 - 256, bits 0 to 10 without bit 8. Anti-slip is
    // inverted, so true turns the sit mode switch to 0. The VMC switch reads -1 rather than 1
    // while its output is on.
    return {
        {"cal_use_filter", false, switch_state(S::SWITCH_FILTER), {1}, {0}},
        {"cal_pc_auto_reset_interval", 5, arguments("zelvo_change_vmc_reset_ts"), {0}, {300}},
        {"cal_pc_use_cache", false, switch_state(S::SWITCH_NO_VR_CACHE), {1}, {0}},
        {"cal_pc_use_mirror", false, switch_state(S::SWITCH_PC_MIRROR_MODE), {1}, {0}},
        {"cal_pc_vmc_output", false, switch_state(S::SWITCH_VMC), {-1}, {0}},
        {"vmc_scale", 2.0, arguments("zelvo_change_vmc_scale"), {1.0}, {2.0}},
        {"cal_vr_anti_slip", true, switch_state(S::SWITCH_VR_SIT_MODE), {1}, {0}},
        {"cal_vr_debug_tracker", true, switch_state(S::SWITCH_VR_MIRROR), {0}, {1}},
        {"cal_vr_debug_position", 150, arguments("zelvo_set_mirror_params"), {0, 1.0, 0}, {0, 1.5, 0}},
        {"vr_auto_reset_detect_threshold", 65, double_value(D::CONFIG_AUTO_RESET_DETECT_THRESH), {0.4}, {0.65}},
        {"vr_output_nodes", ConfigValue::List{0, 1, 9}, arguments("zelvo_update_mirror_open_nodes"), {1791}, {515}},
        {"cal_vr_output_clear_vrc", true, switch_state(S::SWITCH_SET_VRC_MODE), {0}, {1}},
        {"auto_chest_rotate_v0", true, switch_state(S::SWITCH_VR_AUTO_CHEST_ROTATE), {0}, {1}},
        {"use_vr_auto_reset", false, switch_state(S::SWITCH_VR_AUTO_RESET), {1}, {0}},
        {"vr_chest_double_click_function", true, switch_state(S::SWITCH_VR_CHEST_DOUBLE_CLICK), {0}, {1}},
        {"vr_root_double_click_function", true, switch_state(S::SWITCH_VR_ROOT_DOUBLE_CLICK), {0}, {1}},
        {"pc_chest_double_click_function", true, switch_state(S::SWITCH_PC_CHEST_DOUBLE_CLICK), {0}, {1}},
        {"pc_root_double_click_function", true, switch_state(S::SWITCH_PC_ROOT_DOUBLE_CLICK), {0}, {1}},
        {"wip_switch", true, switch_state(S::SWITCH_VR_WIP_OPEN), {0}, {1}},
        {"wip_constant_speed", true, switch_state(S::SWITCH_VR_WIP_CONSTANT_SPEED), {0}, {1}},
        {"wip_joystick_control", true, switch_state(S::SWITCH_VR_WIP_JOYSTICK_CONTROL), {0}, {1}},
        {"wip_output_as_treadmill", true, switch_state(S::SWITCH_VR_WIP_OUTPUT_AS_TREADMILL), {0}, {1}},
        {"wip_use_left_hand", false, switch_state(S::SWITCH_VR_WIP_USE_LEFT_HAND), {1}, {0}},
        // Sent at the start as well: the engine and the window agree from the first frame.
        {"vr_function_enable_wip_replace", true, switch_state(S::SWITCH_VR_WIP_REPLACE_ENABLE), {0}, {1}},
        {"vr_replace_hand", true, switch_state(S::SWITCH_VR_REPLACE_HAND), {0}, {1}},
        {"wip_speed_ratio", 1.25, double_value(D::CONFIG_WIP_SPEED_RATE), {1.0}, {1.25}},
    };
}

// Holds one PanelSwitches over the simulated engine, with settings and view that the tests change
// and read directly. `switches` is declared last, so it is destroyed before the settings, status,
// reporter and view it was linked to.
class PanelSwitchesOnSim : public SimWorkerTest {
protected:
    void SetUp() override {
        SimWorkerTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // code would go on and dereference a worker that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(work.isValid());
        // Opening a file for writing does not create its folder, so write_angle_file needs this
        // one to be there.
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("data")));
        marker = work.filePath(QStringLiteral("switch_func_wip_and_replace")).toStdString();
        // The lambda reads `marker` when it is called, so a test can still point it elsewhere
        // after SetUp.
        switches = std::make_unique<PanelSwitches>(PanelSwitches::Links{
            *worker, settings, dst, reporter, view, work.path().toStdString(),
            [this]() -> Result<std::optional<std::filesystem::path>> { return std::optional(marker); }});
    }
    // The first pass runs before the slider handler is connected. It moves the fake slider from 0
    // to 1000, and with the handler in place that would count as a move by the user.
    void start() {
        switches->handle_fist_panel_change();
        view.on_slider = [this](int p) { switches->update_scale_value(p); };
    }
    // Opening with WriteOnly truncates, so each call replaces the earlier text. The file is closed
    // when f goes out of scope, which flushes it before the caller has it read.
    void write_angle_file(const QByteArray& text) {
        QFile f(work.filePath(QStringLiteral("data/replace_controller_angle.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir work;
    Config settings;
    DeviceStatus dst;
    FakeReporter reporter;
    FakeView view;
    std::filesystem::path marker;
    std::unique_ptr<PanelSwitches> switches;
};

// All starting values are read before the first change. The changes then pile up, as no setting is
// put back, so a later row is checked with the earlier rows already changed.
TEST_F(PanelSwitchesOnSim, EverySettingReachesTheEngineAtTheStartAndOnEveryChange) {
    start();
    for (const Row& r : rows()) EXPECT_EQ(r.read(), r.at_start) << r.setting << " at the start";
    // Pose freezing has no row in the table because it has no setting; pose_freeze_changed drives
    // it directly.
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_POSE)), 0);
    EXPECT_EQ(arguments("zelvo_open_vmc")(), std::vector<double>{39539});
    for (const Row& r : rows()) {
        ConfigItem* item = settings.find_item(r.setting);
        // Stops the test on an unknown name, as the next line dereferences the item.
        ASSERT_NE(item, nullptr) << r.setting;
        ASSERT_TRUE(settings.set(*item, r.changed_to)) << r.setting;
        EXPECT_EQ(r.read(), r.after) << r.setting << " after its change";
    }
    // Every setting of the table is one of the panels' bindings, and the other way round.
    EXPECT_EQ(rows().size(), panel_bindings().size());
}

// Goes from the starting state through single changes, so the order counts: each expectation
// builds on the settings left by the steps before it.
TEST_F(PanelSwitchesOnSim, WidgetsFollowTheirSettings) {
    start();
    EXPECT_FALSE(view.enabled.at(QStringLiteral("lineEdit_2")));  // VMC output on: the port is locked
    for (const char* name : {"SwitchButton_13", "SwitchButton_6", "SwitchButton_39", "horizontalSlider_3"})
        EXPECT_FALSE(view.enabled.at(QString::fromLatin1(name))) << name;  // anti-slip off: sit mode
    EXPECT_FALSE(view.enabled.at(QStringLiteral("frame_261")));
    EXPECT_FALSE(view.visible.at(QStringLiteral("frame_265")));
    EXPECT_EQ(view.texts.at(QStringLiteral("label_76")), QStringLiteral(" 1.000"));
    // The slider counts thousandths of the scale: 1.000 stands at 1000.
    EXPECT_EQ(view.slider.at(QStringLiteral("horizontalSlider_5")), 1000);

    ASSERT_TRUE(settings.set(settings.cal_pc_vmc_output, false));
    EXPECT_TRUE(view.enabled.at(QStringLiteral("lineEdit_2")));
    // The port is changed while the output is off; switching it on again must open the new port,
    // not the one used at the start.
    ASSERT_TRUE(settings.set(settings.vmc_port, 40000));
    ASSERT_TRUE(settings.set(settings.cal_pc_vmc_output, true));
    EXPECT_EQ(arguments("zelvo_open_vmc")(), std::vector<double>{40000});
    ASSERT_TRUE(settings.set(settings.cal_vr_anti_slip, true));
    EXPECT_TRUE(view.enabled.at(QStringLiteral("SwitchButton_39")));
    // The slider one step on: stored, sent and shown; a scale on the same position moves nothing.
    view.set_slider(QStringLiteral("horizontalSlider_5"), 1001);
    EXPECT_DOUBLE_EQ(settings.get(settings.vmc_scale).to_double(), 1.001);
    EXPECT_EQ(view.texts.at(QStringLiteral("label_76")), QStringLiteral(" 1.001"));
    // The count is taken after the slider step. 1.0014 is 1001.4 thousandths and lands on position
    // 1001, where the slider already stands, so no further call may follow.
    const auto sent = call_count("zelvo_change_vmc_scale");
    ASSERT_TRUE(settings.set(settings.vmc_scale, 1.0014));
    EXPECT_EQ(call_count("zelvo_change_vmc_scale"), sent);
}

TEST_F(PanelSwitchesOnSim, WalkInPlaceFeatureKeepsTheMarkerFileAndTellsTheUser) {
    dst.vr_connected = true;
    start();
    EXPECT_TRUE(reporter.toasts().empty());
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the start touches no file";
    ASSERT_TRUE(settings.set(settings.vr_function_enable_wip_replace, true));
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(view.enabled.at(QStringLiteral("SwitchButton_43")));
    ASSERT_EQ(reporter.toasts().size(), 1u);
    // A copy is needed: toasts() returns its vector by value, and a reference to its last element
    // would dangle after this statement.
    const ToastRecord on = reporter.toasts().back();
    EXPECT_EQ(on.msg, QStringLiteral("\n\n\n\n\n需要重启 SteamVR 后配置生效！\n开启此功能可能对 VirtualDesktop "
                                     "串流部分功能存在干扰，具体点击右侧帮助链接。\n\n\n\n\n"));
    EXPECT_EQ(on.duration, 6000);
    EXPECT_EQ(on.help, QStringLiteral("/QA/#switch_wip_and_replace"));
    ASSERT_TRUE(settings.set(settings.vr_function_enable_wip_replace, false));
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(reporter.toasts().back().msg, QStringLiteral("\n\n\n\n\n需要重启 SteamVR 后配置生效！\n\n\n\n\n\n"));
    // Without SteamVR, switching off has nothing to tell.
    dst.vr_connected = false;
    ASSERT_TRUE(settings.set(settings.vr_function_enable_wip_replace, true));
    ASSERT_TRUE(settings.set(settings.vr_function_enable_wip_replace, false));
    // Two toasts came while connected, for on and off, and a third for switching on while
    // disconnected. The last switching off added none.
    EXPECT_EQ(reporter.toasts().size(), 3u);
}

TEST_F(PanelSwitchesOnSim, MarkerFileThatCannotBeWrittenIsReportedWithItsPath) {
    // The parent folders do not exist, so creating the file fails. The path is replaced before the
    // setting changes, which is when the marker is written.
    marker = work.filePath(QStringLiteral("no/such/folder/switch_func_wip_and_replace")).toStdString();
    start();
    ASSERT_TRUE(settings.set(settings.vr_function_enable_wip_replace, true));
    ASSERT_EQ(reporter.toasts().size(), 1u);
    EXPECT_EQ(reporter.toasts().back().level, MsgLevel::Error);
    EXPECT_TRUE(reporter.toasts().back().msg.endsWith(QString::fromStdString(marker.string())));
    // The setting, the widgets and the engine keep the new state.
    EXPECT_TRUE(settings.get(settings.vr_function_enable_wip_replace).to_bool());
    EXPECT_TRUE(view.enabled.at(QStringLiteral("frame_261")));
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_VR_WIP_REPLACE_ENABLE)), 1);
}

// The file holds degrees and the engine gets radians. Line ends and inner spaces are ignored, so
// "1 8 0" reads as 180, and exponents count, so "1e2" is 100 degrees or 5π/9. Text that is no
// number gives 0; as it follows the π case, this shows that the 0 is really sent.
TEST_F(PanelSwitchesOnSim, ControllerAngleFromItsFile) {
    struct Case {
        const char* text;
        double radians;
    };
    const double pi = std::numbers::pi;
    for (const Case& c : {Case{"90\r\n", pi / 2}, Case{"-45", -pi / 4}, Case{"1e2", 5 * pi / 9}, Case{"1 8 0", pi},
                          Case{"letters", 0.0}, Case{"", 0.0}}) {
        write_angle_file(c.text);
        switches->update_hand_replace_angle();
        EXPECT_NEAR(double_value(ConfigDoubleValue::CONFIG_REPLACE_HAND_ANGLE)()[0], c.radians, 1e-12) << c.text;
    }
    // No file: the engine keeps its angle.
    ASSERT_TRUE(QFile::remove(work.filePath(QStringLiteral("data/replace_controller_angle.txt"))));
    // Calls are counted because the engine's angle is already 0 from the last case, so its value
    // could not show whether another 0 was sent.
    const auto calls = call_count("zelvo_set_double_value");
    switches->update_hand_replace_angle();
    EXPECT_EQ(call_count("zelvo_set_double_value"), calls);
}

// These actions are called directly, with no setting changed, and the engine or reporter is read
// straight after each one.
TEST_F(PanelSwitchesOnSim, ButtonsWithoutSettings) {
    start();
    switches->reset_origin();
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_VMC_RESET)), 1);
    switches->pose_freeze_changed(true);
    EXPECT_EQ(sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_PC_FREEZE_POSE)), 1);
    switches->six_axis_toggled();
    ASSERT_EQ(reporter.toasts().size(), 1u);
    EXPECT_EQ(reporter.toasts().back().title, QStringLiteral("six axis changed"));
    EXPECT_EQ(reporter.toasts().back().duration, 6000);
}

}  // namespace
}  // namespace tarvix::testing
