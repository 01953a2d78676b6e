// The pose manager as the program's controller makes it (program_pose_manager):
// on the main window with its view and hardware panels, the simulated engine
// behind it, a fake hot-key service and a fake voice.
#include "ui/manager/pose_manager_link.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>

#include "core/common/config.h"
#include "core/common/global_thread.h"
#include "core/common/my_logger.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/pri_driver.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/resource.h"
#include "ui/manager/poseManager.h"
#include "ui/manager/qt_utils.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/hardware_panel_test_util.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/main_window.h"
#include "support/wait_limit.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

using tarvix::testing::engine_switch;

// Starts successfully and keeps the path of each loaded clip. playing() is always false, so a
// prompt counts as finished as soon as it is asked about. The lock is there because clips may be
// loaded on a worker thread while the test reads the list.
class RecordingVoice : public VoicePlayer {
public:
    Init init(const JobStop&) override { return Init::ok; }
    void set_volume(double) override {}
    void load(const QString& path) override {
        std::lock_guard g(lock);
        loaded << path;
    }
    void play() override {}
    bool playing() override { return false; }
    // Returns a copy made under the lock, so the caller can filter it while more clips are being
    // loaded.
    QStringList loads() {
        std::lock_guard g(lock);
        return loaded;
    }
    std::mutex lock;
    QStringList loaded;
};

// Here the controller builds the pose manager through the factory in its dependencies, and the
// tests reach the manager and its voice through pointers caught in the factory's callbacks. Work
// runs on other threads, so results are awaited with settle() rather than checked directly.
class PoseManagerLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_resources();
        register_frame_resources();
        ASSERT_TRUE(dir.isValid());
        old_cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The path is relative, so it has to be created after the move into the temporary
        // directory.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("data/data")));
        (void)tarvix::testing::sim_control();
        trans = std::make_unique<UserTranslator>(*qApp, TranslatorOptions{.language = QStringLiteral("zh_CN")});
        auto created = ReadUtil::create();
        ASSERT_TRUE(created) << created.error().describe();
        driver = std::move(*created);
        // The direct connection runs the lambda on whichever thread writes the log line, so a line
        // is recorded without waiting for the event loop. That is why log needs its own lock.
        // log_context serves as the handle for disconnecting in TearDown().
        QObject::connect(&logger(), &MyLogger::console_line, &log_context, [this](const QString& line) {
            std::lock_guard g(log_lock);
            log << line;
        }, Qt::DirectConnection);

        MainWindowOptions wo{.use_system_titlebar = true, .config = &cfg};
        wo.guide_player = [this] { return std::make_unique<tarvix::testing::FakePlayer>(&player_calls); };
        window = make_main_window(qApp, trans.get(), wo);
        hub = std::make_unique<MySignals>(window->window(), window->form_objects);
        hub->set_toast_presenter([this](const ToastRequest& r) { toasts.push_back(r); });
        view_panel = window->view_panel;
        ASSERT_NE(view_panel, nullptr);
        ASSERT_NE(window->hardware_panel, nullptr);

        UiManagerDeps deps;
        deps.config = &cfg;
        deps.start_refresh_loop = false;
        deps.panels = {view_panel, window->hardware_panel.get(), nullptr};
        // A frozen clock: both readings are constant and the third function returns at once. Code
        // that waits for these readings to advance would not finish.
        deps.clock = DriverClock{[] { return 10.0; }, [] { return 1700000000.0; }, [](double) {}};
        deps.developer_run = false;
        PoseManagerLinkOptions o;
        o.work_dir = TARVIX_BINARY_DIR "/work";
        o.make_voice = [this] {
            auto v = std::make_unique<RecordingVoice>();
            // Ownership passes to the caller and the fixture keeps a bare pointer, which is valid
            // only as long as the player's owner is alive.
            voice = v.get();
            return v;
        };
        o.made = [this](PoseManager& pm) { pose_manager = &pm; };
        deps.make_pose_manager = program_pose_manager(std::move(o));
        // Held by a QPointer, which turns null if the controller is deleted elsewhere; otherwise
        // TearDown() deletes it. Building the controller is expected to call both callbacks above,
        // and the first test checks their results.
        controller = new UiManager(*window, *driver, *hub, *trans, std::move(deps));
    }
    void TearDown() override {
        // Disconnected first, so lines logged during the shut-down no longer reach the fixture's
        // list.
        QObject::disconnect(&logger(), nullptr, &log_context, nullptr);
        // This state outlives the fixture. A test that called begin_closing() must not leave the
        // closing state to the tests after it.
        app_status.app_running = true;
        // The calibration test has already shut the controller down by now, so shut_down() has to
        // accept a second call.
        if (controller) controller->shut_down();
        // Deleted before the hub, window, driver and translator, because it was given references
        // to all four.
        delete controller.data();
        hub.reset();
        window.reset();
        driver.reset();
        trans.reset();
        QDir::setCurrent(old_cwd);
    }
    // Polls the condition while running the event loop, so updates queued by workers can arrive
    // between checks. The condition is tried once more after the deadline, so one that came true
    // during the last wait still counts.
    template <typename Pred>
    bool settle(Pred done) {
        const auto limit = tarvix::testing::wait_limit(std::chrono::seconds(10));
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) QTest::qWait(tarvix::testing::poll_step(5));
        if (done()) return true;
        tarvix::testing::report_wait_limit("the window to settle", limit);
        return false;
    }
    bool logged(const QString& part) {
        std::lock_guard g(log_lock);
        for (const QString& l : log)
            if (l.contains(part)) return true;
        return false;
    }
    // The button is enabled by hand so that the click is accepted. A failed ASSERT leaves only
    // this helper, so callers must check HasFatalFailure() before going on.
    void connect_receiver() {
        Ui_MainFrame& f = *window->main_frame;
        f.pushButton_25->setEnabled(true);
        f.pushButton_25->click();
        ASSERT_TRUE(settle([&] { return controller->dst.connected.load(); }));
    }

    tarvix::testing::ScopedFakeHotkeys hotkeys;
    QTemporaryDir dir{QString::fromLocal8Bit(qgetenv("TARVIX_TEST_TMP")) + "/pose_link-XXXXXX"};
    QString old_cwd;
    Config cfg;
    std::unique_ptr<UserTranslator> trans;
    std::unique_ptr<ReadUtil> driver;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MySignals> hub;
    ViewPanel* view_panel = nullptr;
    QStringList player_calls;
    QPointer<UiManager> controller;
    PoseManager* pose_manager = nullptr;
    RecordingVoice* voice = nullptr;
    std::vector<ToastRequest> toasts;
    QObject log_context;
    std::mutex log_lock;
    QStringList log;
};

TEST_F(PoseManagerLinkTest, TheControllerMakesThePoseManagerAndKeepsItsServices) {
    ASSERT_NE(pose_manager, nullptr);
    const PoseManagerLink& link = controller->pose_manager();
    EXPECT_EQ(link.voice, voice) << "the magnetometer calibration plays through the same player";
    ASSERT_NE(link.preview, nullptr) << "3D rendering is on by default: the preview link exists";
    EXPECT_EQ(link.preview, pose_manager->tarv_3d_pipe());
    ASSERT_TRUE(link.bones);
    EXPECT_EQ(link.bones(), pose_manager->pose_driver().bones());
    // The skeleton switch reaches the body model through the controller's link: it is rebuilt.
    const auto bones_before = link.bones();
    // Inverted rather than set to a fixed value, so this is a real change whatever the default is.
    ASSERT_TRUE(cfg.set(cfg.switch_use_skeleton_data, !cfg.get(cfg.switch_use_skeleton_data).to_bool()));
    EXPECT_NE(link.bones(), bones_before) << "a new snapshot of the bones";
    // The panels' engine switches went out with the pose manager's construction.
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_FILTER), 1);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_VR_WIP_REPLACE_ENABLE), 0);

    // A tracker selected in the hardware panel is the one whose Euler data the engine reports.
    HardwarePanel& panel = *window->hardware_panel;
    // The calls are counted from this point because the panel or an earlier test may already have
    // opened updates. The click must add exactly one, and item 3 of the list must arrive at the
    // engine as argument 3.
    const auto opened = tarvix::testing::call_count("zelvo_open_euler_update");
    panel.on_list_item_click(panel.list_item().at(3));
    ASSERT_EQ(tarvix::testing::call_count("zelvo_open_euler_update"), opened + 1);
    EXPECT_EQ(std::get<std::int64_t>(tarvix::testing::last_call("zelvo_open_euler_update").at(0)), 3);
    // A second click clears the selection: the engine's Euler updates close.
    panel.on_list_item_click(panel.list_item().at(3));
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_CLOSE_EULER_NODE), 1);
}

TEST_F(PoseManagerLinkTest, TheCalibrationButtonRunsTheGuidedCalibrationAndShutDownWaitsForIt) {
    connect_receiver();
    if (HasFatalFailure()) return;
    window->main_frame->pushButton_27->click();
    // The gate names the trackers with the hardware panel's names.
    ASSERT_TRUE(settle([&] { return logged(QStringLiteral("firm version:")); }));
    EXPECT_TRUE(logged(QStringLiteral("腰部: 版本 v"))) << "Chinese place names, not the English fallback";
    // The guide over the 3D view shows the A-pose prompt; the voice says it.
    CalibrateInfoFrame* guide = view_panel->cali_info;
    ASSERT_NE(guide, nullptr);
    // The label is checked for null on each poll, since it may not exist until the calibration
    // shows its first text.
    ASSERT_TRUE(settle([&] { return guide->cali_info && guide->cali_info->text().contains(QStringLiteral("apose")); }))
        << "the calibration's text reaches the guide";
    EXPECT_TRUE(settle([&] { return !voice->loads().filter(QStringLiteral("data/voice/start_cal")).isEmpty(); }))
        << voice->loads().join(' ').toStdString();
    EXPECT_FALSE(window->main_frame->control_scroll->isEnabled()) << "the panel is locked while it runs";

    // Closing: the procedure's waits end early; shut-down returns only once the job has finished.
    begin_closing();
    controller->shut_down();
    // Checked straight after shut_down(), with no settle(): the job must already be over when the
    // call returns.
    EXPECT_EQ(pose_manager->thread_pool().activeThreadCount(), 0);
    // The release reaches the panel through the event loop.
    EXPECT_TRUE(settle([&] { return window->main_frame->control_scroll->isEnabled(); })) << "the job's end released the panel";
}

}  // namespace
}  // namespace tarvix::ui
