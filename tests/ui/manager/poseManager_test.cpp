// PoseManager on the main window's form, the simulated engine behind it and
// a fake hot-key service: the wiring of buttons, panels and hot keys.
#include "ui/manager/poseManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QSlider>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <thread>

#include "../sim/engine/zelvo_sim.h"
#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/drive/pri_driver.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/resource.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

// Path of the simulated engine library in the build tree. SetUp() puts it into TARVIX_ENGINE
// before ReadUtil::create(), so the variable is already in place when the driver is made.
const char* const kSimEngine = TARVIX_BINARY_DIR "/bin/libzelvo_sim.so";

using tarvix::testing::engine_switch;

// Builds a real window, hub, driver and manager for each test and replaces just the edges: hot
// keys, voice and toast display. What the manager did is read back from the form, from cfg, from
// toasts and, through engine_switch(), from the simulated engine.
class PoseManagerTest : public ::testing::Test {
protected:
    // The order follows the references: the window needs the translator, the hub needs the window
    // and its table of form objects, and the manager takes all of them plus the driver. A failed
    // ASSERT here ends SetUp() and skips the test body, but TearDown() still runs.
    void SetUp() override {
        qputenv("TARVIX_ENGINE", kSimEngine);
        init_resources();
        register_frame_resources();
        ASSERT_TRUE(dir.isValid());
        old_cwd = QDir::currentPath();
        // Relative paths used from here on resolve inside the temporary directory. TearDown()
        // moves back out before dir is destroyed with the fixture.
        QDir::setCurrent(dir.path());
        trans = std::make_unique<UserTranslator>(*qApp, TranslatorOptions{.language = QStringLiteral("zh_CN")});
        window = make_main_window(qApp, trans.get(), {.use_system_titlebar = true, .config = &cfg});
        hub = std::make_unique<MySignals>(window->window(), window->form_objects);
        hub->set_toast_presenter([this](const ToastRequest& r) { toasts.push_back(r); });
        auto made = ReadUtil::create();
        ASSERT_TRUE(made) << made.error().describe();
        driver = std::move(*made);
        manager = make_manager();
    }
    // Kept apart from SetUp() so that a test can change the form and build another manager. Reset
    // the old one first: in a plain assignment the new manager would be built while the old one is
    // still wired to the same buttons.
    std::unique_ptr<PoseManager> make_manager() {
        PoseManager::Options o;
        o.config = &cfg;
        o.work_dir = TARVIX_BINARY_DIR "/work";
        o.render_3d = false;
        o.voice = &voice;
        return std::make_unique<PoseManager>(*driver, *window, *hub, dst, *trans, std::move(o));
    }
    // The manager goes first because it was given references to the driver, window, hub and
    // translator. The hub goes before the window whose objects it addresses.
    void TearDown() override {
        manager.reset();
        driver.reset();
        hub.reset();
        window.reset();
        trans.reset();
        QDir::setCurrent(old_cwd);
    }
    template <class T>
    T* form(const char* name) {
        // A name missing from the table, or an object of another class, gives a null pointer here.
        // The callers dereference the result directly, so a wrong name crashes the test instead of
        // failing an expectation.
        return qobject_cast<T*>(window->form_objects.value(QString::fromLatin1(name)).data());
    }
    // Delivers pending events first, so a toast still queued for this thread is counted. The text
    // must match in full, and toasts from earlier in the same test count too unless the list was
    // cleared.
    bool toasted(const QString& text) {
        QCoreApplication::processEvents();
        for (const ToastRequest& t : toasts)
            if (t.text == text) return true;
        return false;
    }
    // Changes one entry of the shortcut map and writes the whole map back, so combinations bound
    // earlier stay. The manager already exists at this point and has to pick the change up from
    // the configuration. The ASSERT leaves this helper but not the calling test.
    void bind(const char* name, QStringList keys) {
        ConfigMap m = cfg.get(cfg.shortcut_config).map();
        ConfigValue::List list(std::size_t(keys.size()));
        for (qsizetype i = 0; i < keys.size(); ++i) list[std::size_t(i)] = ConfigValue(keys[i].toStdString());
        m.set(ConfigValue(std::string(name)), ConfigValue(std::move(list)));
        ASSERT_TRUE(cfg.set(cfg.shortcut_config, ConfigValue(std::move(m))));
    }

    class SilentVoice : public VoicePlayer {
    public:
        // Reports a failed start, so the manager under test works with a voice that never became
        // ready.
        Init init(const JobStop&) override { return Init::other_error; }
        void set_volume(double) override {}
        void load(const QString&) override {}
        void play() override {}
        bool playing() override { return false; }
    } voice;

    // Declared before the other members, so the fake service is in place before SetUp() builds the
    // manager and is destroyed last.
    testing::ScopedFakeHotkeys hotkeys;
    // TARVIX_TEST_TMP must name a writable directory; Qt replaces the XXXXXX with a unique suffix.
    // If the directory can't be made, SetUp() stops at its isValid() check.
    QTemporaryDir dir{QString::fromLocal8Bit(qgetenv("TARVIX_TEST_TMP")) + "/pose_manager-XXXXXX"};
    QString old_cwd;
    Config cfg;
    // Left in its initial state, which means no receiver is connected. The tests that expect the
    // refusal toast depend on that.
    DeviceStatus dst;
    std::unique_ptr<UserTranslator> trans;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MySignals> hub;
    std::unique_ptr<ReadUtil> driver;
    std::unique_ptr<PoseManager> manager;
    std::vector<ToastRequest> toasts;
};

TEST_F(PoseManagerTest, StartSendsThePanelsAndWiresTheButtons) {
    EXPECT_FALSE(manager->state().calibrated());
    EXPECT_EQ(manager->state().get().hmd_apose_quat, identity_quat);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_FILTER), 1);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_PC_FREEZE_POSE), 0);
    EXPECT_EQ(form<QAbstractButton>("pushButton_32")->text(), QStringLiteral("开始录制"));
    EXPECT_FALSE(form<QWidget>("pushButton_33")->isEnabled());
    // Not connected: the gate refuses and the panel stays free.
    form<QAbstractButton>("pushButton_27")->click();
    EXPECT_TRUE(toasted(QStringLiteral("未连接到接收器")));
    EXPECT_TRUE(form<QWidget>("control_scroll")->isEnabled());
    // No offline recording loaded (the controller keeps the play button disabled until one is).
    form<QWidget>("pushButton_37")->setEnabled(false);
    form<QAbstractButton>("pushButton_32")->click();
    EXPECT_TRUE(toasted(QStringLiteral("未检测到动作校准！")));
    // Enabling the button by hand stands in for a loaded recording. The same click that was just
    // refused now starts recording, although no calibration has been made.
    form<QWidget>("pushButton_37")->setEnabled(true);
    form<QAbstractButton>("pushButton_32")->click();
    EXPECT_EQ(form<QAbstractButton>("pushButton_32")->text(), QStringLiteral("停止录制"));
    EXPECT_EQ(engine_switch(ControlSwitch::RECORD_FBX), 1);
}

// A name the form lacks (a widget renamed there) is written to the standard
// error, as the hub writes it; the manager is built and the rest is wired.
TEST_F(PoseManagerTest, ANameTheFormLacksIsWrittenToTheStandardErrorAndTheRestIsWired) {
    // Destroyed before the capture starts, so the captured text comes from building the second
    // manager alone.
    manager.reset();
    // remove() returns the number of entries taken out. Requiring 1 proves the name was in the
    // table, so the later message is caused by this removal.
    ASSERT_EQ(window->form_objects.remove(QStringLiteral("pushButton_31")), 1);
    ::testing::internal::CaptureStderr();
    manager = make_manager();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, ::testing::HasSubstr("PoseManager: the form has no object named 'pushButton_31'\n"));
    EXPECT_EQ(QString::fromStdString(err).count(QStringLiteral("PoseManager: ")), 1) << err << "every other name is in the form";
    form<QAbstractButton>("pushButton_27")->click();
    EXPECT_TRUE(toasted(QStringLiteral("未连接到接收器")));
}

TEST_F(PoseManagerTest, PanelLockIsReleasedThroughTheHub) {
    manager->disable_all(true);
    EXPECT_FALSE(form<QWidget>("control_scroll")->isEnabled());
    // Released from a pool thread: on the GUI thread's turn.
    std::thread([&] { manager->enable_all(); }).join();
    // join() guarantees that enable_all() has returned, yet the panel is still locked: the release
    // is only queued for the GUI thread and takes effect at processEvents().
    EXPECT_FALSE(form<QWidget>("control_scroll")->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form<QWidget>("control_scroll")->isEnabled());
}

TEST_F(PoseManagerTest, HotKeysFireTheirActionsFromTheirCombinations) {
    EXPECT_TRUE(hotkeys.fake.is_checking());
    bind("wip_switch", {"control", "W"});
    bind("reset_position", {"control", "R"});
    bind("pose_cal", {"control", "P"});
    EXPECT_EQ(manager->hot_key_bind().size(), 3u);

    // fire() tells whether the combination is registered, which is why the replaced one is
    // expected to return false further down. The action's effect is checked after events have been
    // processed.
    ASSERT_TRUE(hotkeys.fake.fire({"control", "W"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(cfg.get(cfg.wip_switch).to_bool());
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_VR_WIP_OPEN), 1);
    ASSERT_TRUE(hotkeys.fake.fire({"control", "R"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_VMC_RESET), 1);
    // While a calibration holds the panel every hot key only warns.
    manager->disable_all(true);
    ASSERT_TRUE(hotkeys.fake.fire({"control", "W"}));
    EXPECT_TRUE(toasted(QStringLiteral("校准中，请勿重复触发校准！")));
    // Still true from the first press: the refused press did not toggle the switch. After the
    // rebinding one accepted press turns it back to false, so both checks depend on the number of
    // presses that got through.
    EXPECT_TRUE(cfg.get(cfg.wip_switch).to_bool());
    manager->enable_all();
    QCoreApplication::processEvents();
    // A changed combination: the old one no longer fires, the new one does.
    bind("wip_switch", {"control", "shift", "W"});
    EXPECT_FALSE(hotkeys.fake.fire({"control", "W"}));
    ASSERT_TRUE(hotkeys.fake.fire({"control", "shift", "W"}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(cfg.get(cfg.wip_switch).to_bool());
}

TEST_F(PoseManagerTest, EveryActionFiresFromItsCombination) {
    // Makes the fbx_record case end in the missing-calibration toast instead of starting a
    // recording.
    form<QWidget>("pushButton_37")->setEnabled(false);
    struct Case {
        const char* name;
        const char* key;
        std::function<bool()> happened;
    };
    const std::vector<Case> cases = {
        // Not connected: the calibrations meet the gate's refusal.
        {"head_angle_cal", "1", [&] { return toasted(QStringLiteral("未连接到接收器")); }},
        {"pose_cal", "2", [&] { return toasted(QStringLiteral("未连接到接收器")); }},
        {"advanced_pose_cal", "3", [&] { return toasted(QStringLiteral("未连接到接收器")); }},
        {"reset_position", "4", [&] { return engine_switch(ControlSwitch::SWITCH_VMC_RESET) == 1; }},
        {"fbx_record", "5", [&] { return toasted(QStringLiteral("未检测到动作校准！")); }},
        {"wip_switch", "6", [&] { return cfg.get(cfg.wip_switch).to_bool(); }},
    };
    // All six are bound before the first one fires, so each press has to find its own action among
    // the others.
    for (const Case& c : cases) bind(c.name, {"alt", c.key});
    for (const Case& c : cases) {
        // The three calibration cases expect the same text. Without clearing, the second and third
        // would pass on the toast left by the first.
        toasts.clear();
        ASSERT_TRUE(hotkeys.fake.fire({"alt", c.key})) << c.name;
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.happened()) << c.name;
    }
}

// The slider counts thousandths of the scale: 1500 is stored as 1.5 and shown with three decimals,
// and a stored 2.0 moves the slider to 2000. Both directions take effect at once on the GUI
// thread, with no event processing in between.
TEST_F(PoseManagerTest, ScaleSliderStoresSendsAndShowsTheScale) {
    auto* slider = form<QSlider>("horizontalSlider_5");
    EXPECT_EQ(slider->value(), 1000);
    slider->setValue(1500);
    EXPECT_DOUBLE_EQ(cfg.get(cfg.vmc_scale).to_double(), 1.5);
    EXPECT_EQ(form<QLabel>("label_76")->text(), QStringLiteral(" 1.500"));
    ASSERT_TRUE(cfg.set(cfg.vmc_scale, 2.0));
    EXPECT_EQ(slider->value(), 2000);
}

}  // namespace
}  // namespace tarvix::ui
