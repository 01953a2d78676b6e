#include "ui/manager/ui_manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/drive/pri_driver.h"
#include "core/manager/settings_files.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "support/artefacts.h"
#include "support/not_regular_files.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/frameless/title_bar.h"
#include "ui/common/resource.h"
#include "core/manager/controller_values.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_update.h"
#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/hardware_panel_test_util.h"
#include "ui/views/hardware_panel/info_frame.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/main_window.h"
#include "support/wait_limit.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

const QString artefacts = tarvix::testing::artefact_dir(QStringLiteral("test-artifacts"));

using tarvix::testing::engine_switch;
// Reads the first argument of the latest recorded call. The function must have been called with a
// double first: std::get throws for another type, and at(0) throws if there are no arguments.
double last_double(const char* function) { return std::get<double>(tarvix::testing::last_call(function).at(0)); }

// The controller on a main window over its own settings, in a fresh working
// folder, on the simulated engine.
class UiManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_resources();
        register_frame_resources();
        ASSERT_TRUE(dir.isValid());
        // Saved before the change so that TearDown can go back. The change in turn comes before
        // mkpath below, whose relative path would otherwise land in the folder the test was
        // started from.
        old_cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The firmware folder the controller lists at start, empty.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("data/data")));
        (void)tarvix::testing::sim_control();  // the program's engine load takes the simulator
        trans = std::make_unique<UserTranslator>(*qApp, TranslatorOptions{.language = QStringLiteral("zh_CN")});
        auto created = ReadUtil::create();
        ASSERT_TRUE(created) << created.error().describe();
        driver = std::move(*created);
    }
    // Takes things down against the direction of their references. The controller goes first, as
    // it was given the window, driver, hub and translator by reference and the hardware panel by
    // raw pointer; the hardware panel goes before the window whose main_frame it was built on. If
    // make() never ran, the controller is null, the delete does nothing and the resets find empty
    // pointers.
    void TearDown() override {
        if (controller) controller->shut_down();
        delete controller.data();
        hardware_panel.reset();
        hub.reset();
        window.reset();
        driver.reset();
        trans.reset();
        // Leaves the temporary folder before the dir member, destroyed after TearDown, tries to
        // remove it.
        QDir::setCurrent(old_cwd);
    }
    // A port nobody listens on now, for the engine's websocket server (tests
    // run in parallel processes, so the default port may be taken).
    static int free_port() {
        // Listening without a port number lets the system pick an unused one. The probe closes
        // when the function returns, which gives the number back for the engine to open; 7690 is
        // the fallback when the probe can't listen at all.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) return 7690;
        return static_cast<int>(probe.serverPort());
    }
    // Builds the window, then the hub on it, then the optional panels, then the controller that
    // takes them all. Values stored in cfg earlier are what the controller finds at construction,
    // so a test of the start state sets them first. The reference returned is to the object
    // TearDown deletes.
    UiManager& make() {
        if (!ws_port_chosen) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and so doesn't
            // compile in a function returning a reference. The flag keeps a second make() from
            // choosing another port.
            EXPECT_TRUE(cfg.set(cfg.ws_port, free_port()));
            ws_port_chosen = true;
        }
        window = make_main_window(qApp, trans.get(), {.use_system_titlebar = !frameless, .config = &cfg});
        hub = std::make_unique<MySignals>(window->window(), window->form_objects);
        // Toasts are collected in order instead of being shown. The vector has no lock, so it
        // relies on the presenter being called on the thread that also reads it, the one running
        // the event loop in settle().
        hub->set_toast_presenter([this](const ToastRequest& r) { toasts.push_back(r); });
        hub->set_language_source([] { return QStringLiteral("zh_CN"); });
        UiManagerDeps deps;
        deps.config = &cfg;
        deps.start_refresh_loop = refresh_loop;
        if (with_panels) {
            view_panel = new ViewPanel(window->main_widget, cfg, std::make_unique<tarvix::testing::FakePlayer>(&player_calls));
            view_panel->resize(600, 500);
            HardwarePanelDeps hw;
            hw.config = &cfg;
            // A constant time, so nothing in the hardware panel that reads this clock moves on
            // during a test.
            hw.now = [] { return 1000.0; };
            hw.preview_process = std::make_unique<tarvix::testing::FakeProcess>(std::make_shared<tarvix::testing::FakeProcess::Record>());
            hw.finder = &finder;
            hardware_panel = std::make_unique<HardwarePanel>(*window->main_frame, view_panel, nullptr, std::move(hw));
            // Owned by the main widget as its Qt parent, so it goes with the window and TearDown
            // has no delete for it.
            other_switch_1 = new QFrame(window->main_widget);
            deps.panels = {view_panel, hardware_panel.get(), other_switch_1};
        }
        // The first function reads steady, which lets a test move time by assigning to it; the
        // second returns a fixed time, and the third ignores its argument and returns at once, so
        // nothing waits in it.
        deps.clock = DriverClock{[this] { return steady.load(); }, [] { return 1700000000.0; }, [](double) {}};
        deps.developer_run = developer_run;
        // Answers with next_path without opening a dialog and logs the request as
        // caption|folder|filter, which tests compare as one string. Clearing next_path makes it
        // answer as a cancelled dialog would.
        deps.dialogs.open_file = [this](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
            dialog_calls << caption + "|" + folder + "|" + filter;
            return next_path;
        };
        // Saving shares the stub, so dialog_calls mixes both kinds in call order and next_path
        // answers whichever comes next.
        deps.dialogs.save_file = deps.dialogs.open_file;
        controller = new UiManager(*window, *driver, *hub, *trans, std::move(deps));
        return *controller;
    }
    Ui_MainFrame& f() { return *window->main_frame; }
    // Runs the event loop until `done` holds (bounded).
    template <typename Pred>
    bool settle(Pred done) {
        const auto limit = tarvix::testing::wait_limit(std::chrono::seconds(10));
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) QTest::qWait(tarvix::testing::poll_step(5));
        // Asked once more after the deadline, so a condition that came true during the last wait
        // still counts. Otherwise the limit is reported and false returned, for the caller's
        // ASSERT to stop the test.
        if (done()) return true;
        tarvix::testing::report_wait_limit("the window to settle", limit);
        return false;
    }
    // Joins title and text as title|text, the form used in failure messages and for counting one
    // exact toast.
    QStringList toast_texts() const {
        QStringList out;
        for (const ToastRequest& t : toasts) out << t.title + "|" + t.text;
        return out;
    }

    tarvix::testing::ScopedFakeHotkeys hotkeys;
    // QTemporaryDir replaces the XXXXXX with characters of its own, so parallel test processes get
    // separate folders below the one named by TARVIX_TEST_TMP.
    QTemporaryDir dir{QString::fromLocal8Bit(qgetenv("TARVIX_TEST_TMP")) + "/ui_manager-XXXXXX"};
    QString old_cwd;
    // Handed out by address to the window, the panels and the controller, so it has to outlive
    // them; TearDown destroys those before the members go.
    Config cfg;
    std::unique_ptr<UserTranslator> trans;
    std::unique_ptr<ReadUtil> driver;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MySignals> hub;
    // A QPointer turns null if the controller is deleted elsewhere, for example by a Qt parent,
    // which keeps the delete in TearDown from hitting a dead object.
    QPointer<UiManager> controller;
    // The controller alone: its refresh thread would connect the receiver by itself.
    bool refresh_loop = false;
    std::vector<ToastRequest> toasts;
    // Starts at 10.0, the value the connect test expects back as the time of connection. Atomic,
    // so it can be read from another thread while a test advances it.
    std::atomic<double> steady{10.0};
    bool developer_run = false;
    bool with_panels = false;
    bool frameless = false;
    // FakePlayer keeps writing through this address, so the list must exist as long as the view
    // panel does.
    QStringList player_calls;
    tarvix::testing::ScriptedFinder finder;
    ViewPanel* view_panel = nullptr;
    std::unique_ptr<HardwarePanel> hardware_panel;
    QFrame* other_switch_1 = nullptr;
    bool ws_port_chosen = false;
    QString next_path;
    QStringList dialog_calls;
};

TEST_F(UiManagerTest, ConstructionShowsTheStartStateAndPushesTheSavedValuesOnce) {
    // Stored before make(), so the engine can learn them only from the start-up push and not from
    // a change handler.
    ASSERT_TRUE(cfg.set(cfg.pc_fix_height, true));
    ASSERT_TRUE(cfg.set(cfg.auto_hide_shutdown_node, true));
    ASSERT_TRUE(cfg.set(cfg.chest_follow_hmd, true));
    ASSERT_TRUE(cfg.set(cfg.vr_ground_height, 250));
    ASSERT_TRUE(cfg.set(cfg.pc_offset_head_off_x, 0.5));
    make();
    // Lets updates that construction has queued arrive before the widgets are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(f().label_20->text(), "等待连接");
    EXPECT_FALSE(f().pushButton_25->isEnabled());
    EXPECT_FALSE(f().pushButton_26->isEnabled());
    EXPECT_EQ(f().connect_status_icon->styleSheet(), "background:gray;");
    EXPECT_EQ(f().label_51->text(), "Release V01");
    EXPECT_FALSE(f().pushButton_37->isEnabled());
    EXPECT_FALSE(f().lineEdit_8->isEnabled());
    EXPECT_EQ(f().lineEdit_8->text(), "0");
    // The offset is shown with two decimals: the stored 0.5 reads 0.50, whereas the angle in
    // lineEdit_7 is a whole number and reads 0.
    EXPECT_EQ(f().lineEdit_9->text(), "0.50");
    EXPECT_EQ(f().lineEdit_7->text(), "0");

    // The engine's switches as saved, the loop off, playback at 1x.
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_PC_FIX_HEIGHT), 1);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_PC_FIX_POSITION), 0);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_GROUND_IK), 1);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_AUTO_HIDE_SHUTDOWN), 1);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_CHEST_FOLLOW_HEAD), 1);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING_AUTO_RESTART), 0);
    EXPECT_EQ(tarvix::testing::call_count("zelvo_set_switch"), 11) << "each pushed once, no handler fired";
    EXPECT_DOUBLE_EQ(last_double("zelvo_set_offline_frame_rate"), 1.0);

    // The stored ground height is shown and sent, the spin box taking the setting's range.
    EXPECT_EQ(f().CompactSpinBox_3->minimum(), -300);
    EXPECT_EQ(f().CompactSpinBox_3->maximum(), 300);
    EXPECT_EQ(f().CompactSpinBox_3->value(), 250);
    // The engine takes a hundredth of the stored number: 250 is sent as 2.5. The same scale is
    // expected again after an import.
    EXPECT_DOUBLE_EQ(last_double("zelvo_set_vr_ground_height"), 2.5);
    EXPECT_EQ(cfg.get(cfg.vr_ground_height), ConfigValue(250)) << "not rewritten to the form's 100";

    // The websocket server opened on the stored port, the port locked.
    EXPECT_EQ(tarvix::testing::sim_control().zelvo_sim_websocket_port(), cfg.get(cfg.ws_port).to_int());
    EXPECT_TRUE(f().SwitchButton_17->isChecked());
    EXPECT_FALSE(f().lineEdit->isEnabled());
    EXPECT_TRUE(controller->ws_port_open.load());

    // Advanced rows hidden, no warning; the skeleton drop frame heads its column.
    for (QWidget* w : {static_cast<QWidget*>(f().frame_200), static_cast<QWidget*>(f().frame_229), static_cast<QWidget*>(f().frame_277)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    ASSERT_NE(controller->file_drop, nullptr);
    EXPECT_EQ(f().verticalLayout_24->itemAt(0)->widget(), controller->file_drop);
    EXPECT_EQ(controller->file_drop->label_suffix->text(), "*.tarv_skeleton *.vrm *.pmx");
    EXPECT_TRUE(toasts.empty()) << toast_texts().join('\n').toStdString();
    EXPECT_EQ(controller->debug_btn, nullptr) << "no developer buttons in an ordinary run";
}

// Pairs each button with one setting of its group. The setting is moved off its default, the
// button clicked and the default expected back, while vmc_port shows whether a click spilled over
// into the "pc" group.
TEST_F(UiManagerTest, EveryResetButtonResetsItsGroup) {
    make();
    struct Case {
        QToolButton* button;
        ConfigItem* item;
        ConfigValue changed;
    };
    const Case cases[] = {
        {f().toolButton_11, &cfg.user_them, ConfigValue("light")},
        {f().toolButton_14, &cfg.pc_fix_position, ConfigValue(true)},
        {f().toolButton_12, &cfg.wip_speed_ratio, ConfigValue(2.0)},
        {f().toolButton_16, &cfg.up_leg_thresh, ConfigValue(40)},
        {f().toolButton_18, &cfg.down_leg_compensate_angle, ConfigValue(5)},
        {f().toolButton_20, &cfg.use_human_constraint, ConfigValue(false)},
        {f().toolButton_3, &cfg.skeleton_ratio, ConfigValue(1.3)},
        {f().toolButton_4, &cfg.switch_show_skeleton_pop, ConfigValue(false)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(cfg.set(*c.item, c.changed));
        // Stored again in each round, because the toolButton_14 round resets the group this port
        // belongs to. That round is also the one left out of the check below.
        ASSERT_TRUE(cfg.set(cfg.vmc_port, 40000));  // "pc": only its own button resets it
        c.button->click();
        EXPECT_EQ(cfg.get(*c.item), c.item->defaultValue()) << c.button->objectName().toStdString();
        if (c.button != f().toolButton_14) {
            EXPECT_EQ(cfg.get(cfg.vmc_port), ConfigValue(40000)) << c.button->objectName().toStdString();
        }
    }
}

TEST_F(UiManagerTest, ConnectOpensTheReceiverAndTheStatusPanelFollows) {
    make();
    // Enabled by hand: construction leaves the button disabled, and a click() on a disabled button
    // does nothing.
    f().pushButton_25->setEnabled(true);
    f().pushButton_25->click();
    EXPECT_FALSE(f().pushButton_25->isEnabled()) << "disabled at once";
    // The text, the buttons and the dot come as updates of their own, one
    // after the other: the whole of the connected state is waited for.
    ASSERT_TRUE(settle([&] {
        return f().label_20->text() == "已连接" && f().pushButton_26->isEnabled() &&
               f().connect_status_icon->styleSheet() == "background:rgb(0,255,38);";
    }));
    EXPECT_FALSE(f().pushButton_25->isEnabled());
    EXPECT_TRUE(f().pushButton_26->isEnabled());
    EXPECT_EQ(f().connect_status_icon->styleSheet(), "background:rgb(0,255,38);");
    EXPECT_TRUE(controller->dst.connected.load());
    // Equals the fixture's initial steady value, which shows that the time of connection is read
    // from the injected clock.
    EXPECT_EQ(controller->dst.connect_suc_steady.load(), 10.0);
    // Waited for separately, as the toast may arrive after the status updates.
    ASSERT_TRUE(settle([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts.back().title, "Tarvix:[connect]");
    EXPECT_EQ(toasts.back().text, "连接成功!");
    EXPECT_EQ(toasts.back().duration, 2000);

    // A language switch re-derives the status text.
    trans->set_switch_notice([](QWidget*, const QString&, const QString&, int) {});
    trans->install_trans(QStringLiteral("en_US"), window.get());
    ASSERT_TRUE(settle([&] { return f().label_20->text() == "Connected"; }));
    trans->install_trans(QStringLiteral("zh_CN"), window.get());
    ASSERT_TRUE(settle([&] { return f().label_20->text() == "已连接"; }));

    QDir().mkpath(artefacts);
    f().all_control_pages->setCurrentIndex(0);
    window->window()->resize(1280, 850);
    const QImage shot = window->window()->grab().toImage();
    ASSERT_TRUE(shot.save(artefacts + "/ui_manager_connected.png"));
    // The centre of the dot is mapped into window coordinates and the pixel read there. Logical
    // coordinates and image pixels agree at a device pixel ratio of 1. Page 0 was made current
    // above because the dot has to be drawn in the grabbed image.
    const QPoint dot = f().connect_status_icon->mapTo(window->window(), f().connect_status_icon->rect().center());
    EXPECT_EQ(shot.pixelColor(dot), QColor(0, 255, 38)) << "the green dot is drawn";
}

TEST_F(UiManagerTest, AutomaticAttemptsBackOffWhileAClickTriesAtOnce) {
    make();
    ASSERT_EQ(tarvix::testing::sim_control().zelvo_sim_set_open_result(-1), ZELVO_SIM_OK);
    const auto opens = [] { return tarvix::testing::call_count("zelvo_worker_open"); };
    Q_EMIT controller->sig_auto_connect();
    ASSERT_TRUE(settle([&] { return f().label_20->text() == "连接错误"; }));
    // The error text can appear while the attempt is still in flight. Waiting for the guard means
    // the next signal is turned away by the wait between attempts and not by an attempt still
    // running.
    ASSERT_TRUE(settle([&] { return !controller->connect_guard().in_flight(); }));
    EXPECT_EQ(opens(), 1);
    ASSERT_TRUE(settle([&] { return toasts.size() == 1; }));
    EXPECT_EQ(toasts[0].text, "连接接收器异常:端口被占用, status:-1");
    EXPECT_EQ(toasts[0].preset, ToastPreset::ERROR_DARK) << "an error toast";

    Q_EMIT controller->sig_auto_connect();
    QCoreApplication::processEvents();
    EXPECT_EQ(opens(), 1) << "within the first second after the failure";
    // A load followed by a separate store, not one atomic step; that is enough because only the
    // test thread writes steady.
    steady = steady + 1.0;
    Q_EMIT controller->sig_auto_connect();
    ASSERT_TRUE(settle([&] { return opens() == 2 && !controller->connect_guard().in_flight(); }));
    steady = steady + 1.5;
    Q_EMIT controller->sig_auto_connect();
    QCoreApplication::processEvents();
    EXPECT_EQ(opens(), 2) << "the second wait is 2 s";

    f().pushButton_25->setEnabled(true);
    f().pushButton_25->click();
    ASSERT_TRUE(settle([&] { return opens() == 3 && !controller->connect_guard().in_flight(); }));
    ASSERT_TRUE(settle([&] { return toasts.size() == 2; }));
    // An absence can't be waited for with settle(), so the event loop runs for a fixed quiet time
    // before the count is taken as final.
    QTest::qWait(tarvix::testing::quiet_window(20));  // a third toast would have come by now
    EXPECT_EQ(toasts.size(), 2u) << "the repeated automatic failure was not toasted, the click was";
    // The open result is held by the simulator and not by the fixture, so it is put back to
    // success here.
    ASSERT_EQ(tarvix::testing::sim_control().zelvo_sim_set_open_result(0), ZELVO_SIM_OK);
}

// Covers both directions of the binding: a click changes the setting, the other widgets of that
// setting and the engine, and a change of the setting moves the widget and the engine in the same
// way.
TEST_F(UiManagerTest, BoundSwitchesFollowTheirSettingsFromAnyThreadAndDriveTheEngineOnce) {
    make();
    const auto before = tarvix::testing::call_count("zelvo_set_switch");
    f().SwitchButton_20->click();
    EXPECT_FALSE(cfg.get(cfg.use_ground_ik).to_bool());
    EXPECT_FALSE(f().SwitchButton_13->isChecked()) << "both switches of the setting follow it";
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_GROUND_IK), 0);
    // Exactly one more call: SwitchButton_13 changing along with the setting must not send the
    // value a second time.
    EXPECT_EQ(tarvix::testing::call_count("zelvo_set_switch"), before + 1);

    // A change made on another thread reaches the widget on the GUI thread.
    std::thread([this] { (void)cfg.set(cfg.pc_fix_height, true); }).join();
    ASSERT_TRUE(settle([&] { return f().SwitchButton_23->isChecked(); }));
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_PC_FIX_HEIGHT), 1);

    // The AI engine: a notice when switched on, nothing sent to the engine.
    f().SwitchButton_24->click();
    // The two clicks pass through both states, and only one toast is expected, so switching off
    // stays silent.
    f().SwitchButton_24->click();
    ASSERT_TRUE(settle([&] { return toasts.size() == 1; }));
    EXPECT_EQ(toasts[0].title, "Tarvix:[ai_engine]");
    EXPECT_EQ(toasts[0].duration, 30000);

    // Advanced settings: shown with the 30 s warning, hidden silently.
    f().SwitchButton_35->click();
    ASSERT_TRUE(settle([&] { return toasts.size() == 2; }));
    EXPECT_EQ(toasts[1].title, "Tarvix:[警告!!!]");
    EXPECT_TRUE(toasts[1].text.startsWith(QString(14, '\n') + "请注意，高级设置"));
    EXPECT_TRUE(toasts[1].help_address.has_value());
    EXPECT_FALSE(f().frame_261->isHidden());
    // The frame is checked right after this call with no event loop in between, so a change made
    // on the GUI thread has to reach the widgets within the call itself.
    ASSERT_TRUE(cfg.reset_setting(QStringLiteral("com")));
    EXPECT_TRUE(f().frame_261->isHidden()) << "a group reset hides them too";
    EXPECT_EQ(toasts.size(), 2u);

    // Restart notices follow the settings, whoever changes them.
    f().SwitchButton_16->click();
    ASSERT_TRUE(settle([&] { return toasts.size() == 3; }));
    EXPECT_EQ(toasts[2].text, "3D 渲染已关闭，重启生效");
    EXPECT_EQ(toasts[2].preset, ToastPreset::SUCCESS_DARK);
}

TEST_F(UiManagerTest, TheWindowsPanelsFollowTheirControls) {
    // Has to come before make(), which builds the view panel, the hardware panel and the extra row
    // only when this is set.
    with_panels = true;
    make();
    EXPECT_TRUE(other_switch_1->isHidden()) << "the second capture-parameter row follows advanced_setting";
    ASSERT_TRUE(cfg.set(cfg.advanced_setting, true));
    EXPECT_FALSE(other_switch_1->isHidden());

    InfoFrame* console = view_panel->info_panel;
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isHidden());
    f().SwitchButton_14->click();
    EXPECT_FALSE(console->isHidden()) << "the log window shows over the view panel";
    // The line may reach the console later than the call returns, hence the wait. The clearing by
    // toolButton_22 is checked at once.
    logger().info(QStringLiteral("a line for the console"));
    ASSERT_TRUE(settle([&] { return !console->log_console->toPlainText().isEmpty(); }));
    f().toolButton_22->click();
    EXPECT_TRUE(console->log_console->toPlainText().isEmpty());
    f().SwitchButton_14->click();
    EXPECT_TRUE(console->isHidden());
    // Turns the log window back on and locks its switch, so the click just above can't be repeated
    // by the user afterwards.
    controller->reset_log_window();
    EXPECT_TRUE(f().SwitchButton_14->isChecked());
    EXPECT_FALSE(f().SwitchButton_14->isEnabled());
    EXPECT_FALSE(console->isHidden());

    // The detail view's Shutdown with no tracker selected sends nothing.
    const auto writes = tarvix::testing::call_count("zelvo_write_msg");
    // Enabled by hand so that the click gets through to the handler, which then has to cope with
    // having no selection.
    hardware_panel->detail_view()->l_shutdown->setEnabled(true);
    hardware_panel->detail_view()->l_shutdown->click();
    // Shutting down first lets jobs still queued on the pool finish, so a write made in the
    // background would be counted below. TearDown calls shut_down again, so a second call must do
    // no harm.
    controller->shut_down();
    EXPECT_EQ(tarvix::testing::call_count("zelvo_write_msg"), writes);
}

TEST_F(UiManagerTest, HeadOffsetsAreParsedSavedShownAndSent) {
    make();
    f().lineEdit_9->setText("5");
    // setText doesn't emit editingFinished, so the signal is sent by hand. This path also goes
    // round the validator, which acts on typing.
    Q_EMIT f().lineEdit_9->editingFinished();
    EXPECT_EQ(cfg.get(cfg.pc_offset_head_off_x), ConfigValue(5.0));
    EXPECT_EQ(f().lineEdit_9->text(), "5.00");
    // The engine gets the new value and the index of the offset: 0 for lineEdit_9 here and 3 for
    // the angle in lineEdit_7 below.
    const auto sent = tarvix::testing::last_call("zelvo_update_pc_offset");
    EXPECT_EQ(std::get<double>(sent.at(0)), 5.0);
    EXPECT_EQ(std::get<std::int64_t>(sent.at(1)), 0);
    const auto count = tarvix::testing::call_count("zelvo_update_pc_offset");
    // Reads as the same 5.0 that is already stored, so there is no call to the engine and the text
    // isn't rewritten to 5.00 either.
    f().lineEdit_9->setText("5.0");
    Q_EMIT f().lineEdit_9->editingFinished();
    EXPECT_EQ(tarvix::testing::call_count("zelvo_update_pc_offset"), count) << "an unchanged value sends nothing";
    EXPECT_EQ(f().lineEdit_9->text(), "5.0");

    f().lineEdit_7->setText("359");
    Q_EMIT f().lineEdit_7->editingFinished();
    EXPECT_EQ(cfg.get(cfg.pc_offset_head_angle), ConfigValue(359));
    EXPECT_EQ(std::get<std::int64_t>(tarvix::testing::last_call("zelvo_update_pc_offset").at(1)), 3);
    int pos = 0;
    QString too_big = "360";
    // Compared against Acceptable and not for Invalid, because a validator may also call such text
    // Intermediate. The angle thus ends at 359, and lineEdit_10 takes two decimals at most.
    EXPECT_NE(f().lineEdit_7->validator()->validate(too_big, pos), QValidator::Acceptable);
    QString three_decimals = "1.234";
    EXPECT_NE(f().lineEdit_10->validator()->validate(three_decimals, pos), QValidator::Acceptable);
}

// Typed as a user types, under whatever system locale the run has: a decimal
// mark typed as ',' is the point, and nothing reads as 0 for a mark the
// reader does not take.
TEST_F(UiManagerTest, TypedOffsetsAndHeadingReadAsTheFieldShowsThem) {
    make();
    struct Case {
        QLineEdit* field;
        const char* typed;
        const char* shown;   // the field's text once Return was pressed
        ConfigValue stored;  // the setting after it
    };
    // Rows for the same field store different values, so a result left over from the row before
    // can't pass for the new one. In the row "12.5" the point is dropped as a key press, leaving
    // the digits 125, not 12 or 13.
    const Case cases[] = {
        {f().lineEdit_9, "0.5", "0.50", ConfigValue(0.5)},
        {f().lineEdit_9, "0,25", "0.25", ConfigValue(0.25)},
        {f().lineEdit_10, "-1,5", "-1.50", ConfigValue(-1.5)},
        {f().lineEdit_11, "1.234", "1.23", ConfigValue(1.23)},  // a third decimal is refused as it is typed
        {f().lineEdit_7, "12.5", "125", ConfigValue(125)},      // whole degrees: the mark is refused as it is typed
        {f().lineEdit_7, "1,0", "10", ConfigValue(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + c.field->objectName().toStdString());
        c.field->clear();
        // Sends single key presses, so the validator judges each character as it comes; setText
        // would skip that. Return then finishes the edit.
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(c.field, Qt::Key_Return);
        // The index of the offset in the order of lineEdit_9, 10, 11 and 7, used by pc_offset_item
        // to find the setting behind the field.
        const int mode = c.field == f().lineEdit_9 ? 0 : c.field == f().lineEdit_10 ? 1 : c.field == f().lineEdit_11 ? 2 : 3;
        EXPECT_EQ(cfg.get(pc_offset_item(cfg, mode)), c.stored);
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.shown));
    }
}

// Takes two changed values through a full round: exported to a file, set back to their defaults by
// the restore, and brought back by the import. The widgets and the engine are checked after both
// the restore and the import, so a value that changed only in the settings would be noticed.
TEST_F(UiManagerTest, SettingsExportImportAndRestoreThroughTheButtons) {
    make();
    ASSERT_TRUE(cfg.set(cfg.pc_fix_height, true));
    ASSERT_TRUE(cfg.set(cfg.vr_ground_height, 250));
    next_path = dir.filePath("mine.tarv_setting");
    f().pushButton_34->click();
    ASSERT_EQ(dialog_calls.size(), 1);
    EXPECT_EQ(dialog_calls[0], "导出设置|" + documents_folder() + "|export tarvix setting (*.tarv_setting)");
    ASSERT_TRUE(QFile::exists(next_path));

    f().pushButton_35->click();
    EXPECT_FALSE(f().SwitchButton_23->isChecked());
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_PC_FIX_HEIGHT), 0) << "the restore reaches the engine";
    EXPECT_EQ(f().CompactSpinBox_3->value(), 0);
    EXPECT_DOUBLE_EQ(last_double("zelvo_set_vr_ground_height"), 0.0);

    f().pushButton_30->click();
    ASSERT_EQ(dialog_calls.size(), 2);
    EXPECT_EQ(dialog_calls[1], "打开设置文件|" + dir.filePath("data/user_setting") + "|load tarvix setting (*.tarv_setting)")
        << "the restore emptied the remembered folder; the own folder is made below data/";
    EXPECT_TRUE(QDir(dir.filePath("data/user_setting")).exists());
    EXPECT_TRUE(f().SwitchButton_23->isChecked());
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_PC_FIX_HEIGHT), 1) << "an import reaches the engine like a click";
    EXPECT_EQ(f().CompactSpinBox_3->value(), 250);
    EXPECT_DOUBLE_EQ(last_double("zelvo_set_vr_ground_height"), 2.5);
    EXPECT_EQ(cfg.get(cfg.vr_ground_height), ConfigValue(250));
    // The restore and the import move the websocket server too, which may
    // report a port of its own; the settings' reports are these.
    const auto reports = [&] {
        std::vector<ToastRequest> out;
        std::copy_if(toasts.begin(), toasts.end(), std::back_inserter(out),
                     [](const ToastRequest& t) { return t.title == "Tarvix:[export]"; });
        return out;
    };
    // One report each for the export, the restore and the import, in that order, so index 2 is the
    // import.
    ASSERT_TRUE(settle([&] { return reports().size() == 3; })) << toast_texts().join("\n").toStdString();
    EXPECT_EQ(reports()[2].text, "加载设置成功：\n" + next_path);

    next_path.clear();
    f().pushButton_30->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports().size(), 3u) << "a cancelled dialog says nothing";
}

// Makes its own input: the simulator records a short take, the driver exports it, and the load
// button reads it back. The frame count noted from the recording then gives the expected label,
// the top of the validator and the last frame that can be sought.
TEST_F(UiManagerTest, OfflinePlaybackOfARecordingTheEngineMade) {
    const auto& sim = tarvix::testing::sim_control();
    make();
    // With the clock in manual mode, frames come from the explicit step below and not from passing
    // time.
    ASSERT_EQ(sim.zelvo_sim_set_clock_manual(1), ZELVO_SIM_OK);
    driver->workers->set_switch(ControlSwitch::RECORD_FBX, true);
    const auto start = sim.zelvo_sim_frame_count();
    ASSERT_EQ(sim.zelvo_sim_step_clock(0.5), ZELVO_SIM_OK);
    // The half-second step has to yield at least 30 frames, a rate of 60 per second; they are
    // awaited, as they need not be there when the step returns. Recording is switched off only
    // after that, so the take isn't empty.
    ASSERT_TRUE(settle([&] { return sim.zelvo_sim_frame_count() >= start + 30; }));
    driver->workers->set_switch(ControlSwitch::RECORD_FBX, false);
    const auto frames = sim.zelvo_sim_recorded_frames();
    ASSERT_GT(frames, 0);
    const QString take = dir.filePath("take.tarv_anim");
    ASSERT_TRUE(driver->workers->export_animation(utf16le_bytes(take), -10));

    next_path = take;
    f().pushButton_36->click();
    EXPECT_FALSE(f().pushButton_36->isEnabled()) << "one load at a time";
    ASSERT_TRUE(settle([&] { return f().pushButton_36->isEnabled(); }));
    EXPECT_EQ(f().label_126->text(), QString::number(frames));
    EXPECT_TRUE(f().pushButton_37->isEnabled());
    EXPECT_TRUE(f().lineEdit_8->isEnabled());
    EXPECT_EQ(f().pushButton_37->text(), "停止播放");
    // Frames are numbered from 0, so a take of n frames ends at n - 1. Typing the count itself is
    // refused further down.
    EXPECT_EQ(controller->frame_validator->top(), frames - 1);
    // What is remembered is the folder the take came from, without the file name.
    EXPECT_EQ(cfg.get(cfg.import_offline_path), ConfigValue(dir.path().toStdString()));
    EXPECT_TRUE(controller->is_playing());

    f().pushButton_37->click();
    EXPECT_EQ(f().pushButton_37->text(), "开始播放");
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING), 0);
    f().lineEdit_8->setText(QString::number(frames - 1));
    // Seeking also starts playback again: it was stopped just above, and the engine's switch has
    // to be back at 1 after the frame number is sent.
    Q_EMIT f().lineEdit_8->editingFinished();
    EXPECT_EQ(std::get<std::int64_t>(tarvix::testing::last_call("zelvo_set_offline_frame_num").at(0)), frames - 1);
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING), 1);
    EXPECT_EQ(f().pushButton_37->text(), "暂停播放");
    int pos = 0;
    QString past_end = QString::number(frames);
    EXPECT_NE(f().lineEdit_8->validator()->validate(past_end, pos), QValidator::Acceptable);

    f().ComboBox_8->setCurrentText("1/6");
    // The entry is read as a fraction, so "1/6" reaches the engine as 1.0 / 6.0, about 0.167.
    EXPECT_DOUBLE_EQ(last_double("zelvo_set_offline_frame_rate"), 1.0 / 6.0);
    f().SwitchButton_32->click();
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING_AUTO_RESTART), 1);
    f().SwitchButton_32->click();
    EXPECT_EQ(engine_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING_AUTO_RESTART), 0);

    // A damaged file: the engine's code, the load button back.
    QFile damaged(dir.filePath("damaged.tarv_anim"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("TVA1");
    damaged.close();
    next_path = damaged.fileName();
    // Emptied so that toasts[0] below belongs to the damaged file and not to the earlier load.
    toasts.clear();
    f().pushButton_36->click();
    ASSERT_TRUE(settle([&] { return f().pushButton_36->isEnabled() && !toasts.empty(); }));
    EXPECT_EQ(toasts[0].text, "加载失败，错误码:-2");
    // A failed load leaves the take loaded before it on display, with its frame count.
    EXPECT_EQ(f().label_126->text(), QString::number(frames));
    // Clock mode is simulator state that outlives the controller, so it is returned to automatic.
    ASSERT_EQ(sim.zelvo_sim_set_clock_manual(0), ZELVO_SIM_OK);
}

TEST_F(UiManagerTest, ADroppedSkeletonFileIsImportedOnThePool) {
    make();
    const QString path = dir.filePath("body.tarv_skeleton");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A complete body: single points for root, spine, neck and head, two for the chest, three per
    // leg and four per arm, with the left side at positive x and the right side mirrored.
    file.write(R"({"root": [0, 1.0, 0], "spine": [0, 1.1, 0], "chest": [[0, 1.25, 0], [0, 1.35, 0]],
      "neck": [0, 1.5, 0], "head": [0, 1.6, 0],
      "left_legs": [[0.1, 0.9, 0], [0.1, 0.5, 0], [0.1, 0.1, 0]],
      "right_legs": [[-0.1, 0.9, 0], [-0.1, 0.5, 0], [-0.1, 0.1, 0]],
      "left_arms": [[0.05, 1.45, 0], [0.2, 1.45, 0], [0.45, 1.45, 0], [0.7, 1.45, 0]],
      "right_arms": [[-0.05, 1.45, 0], [-0.2, 1.45, 0], [-0.45, 1.45, 0], [-0.7, 1.45, 0]]})");
    file.close();
    // Emitted directly in place of a real drag and drop. The drop frame and SwitchButton_8 must
    // both be locked by the time the signal returns, before the import on the pool is done.
    Q_EMIT controller->file_drop->fileDropped(path);
    EXPECT_FALSE(controller->file_drop->isEnabled());
    EXPECT_FALSE(f().SwitchButton_8->isEnabled());
    ASSERT_TRUE(settle([&] { return controller->file_drop->isEnabled() && f().SwitchButton_8->isEnabled(); }));
    EXPECT_TRUE(f().label_11->text().startsWith("导入骨架信息:\n"));
    EXPECT_TRUE(f().SwitchButton_8->isChecked());

    const QString refused = dir.filePath("far.tarv_skeleton");
    QFile far(refused);
    ASSERT_TRUE(far.open(QIODevice::WriteOnly));
    // Holds nothing but a root, at 50 where the accepted file has 1.0, and is expected to be
    // refused as a whole: a toast says so, the controls unlock and the label of the earlier import
    // stays.
    far.write(R"({"root": [0, 50, 0]})");
    far.close();
    toasts.clear();
    const QString label_before = f().label_11->text();
    Q_EMIT controller->file_drop->fileDropped(refused);
    ASSERT_TRUE(settle([&] { return !toasts.empty() && controller->file_drop->isEnabled(); }));
    EXPECT_TRUE(toasts[0].text.startsWith("骨骼数据无效，未导入\n")) << toasts[0].text.toStdString();
    EXPECT_EQ(f().label_11->text(), label_before);
}

TEST_F(UiManagerTest, TheBroadcastSwitchOpensAndClosesTheEnginesServer) {
    make();
    // The server opened during make(), so this first click closes it. The simulator reports port 0
    // once nothing is open.
    f().SwitchButton_17->click();
    EXPECT_EQ(tarvix::testing::sim_control().zelvo_sim_websocket_port(), 0);
    ASSERT_TRUE(settle([&] { return f().lineEdit->isEnabled(); }));
    EXPECT_FALSE(controller->ws_port_open.load());

    // Keeps its port occupied until the end of the test, so the engine's attempt to open the same
    // one has to fail.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(cfg.set(cfg.ws_port, static_cast<int>(taken.serverPort())));
    f().SwitchButton_17->click();
    // Checked without running the event loop: the failed opening turns the switch back within the
    // click itself. The toast may come later and is waited for.
    EXPECT_FALSE(f().SwitchButton_17->isChecked()) << "turned back off";
    EXPECT_FALSE(controller->ws_port_open.load());
    ASSERT_TRUE(settle([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts[0].title, "Tarvix:[websocket]");
    EXPECT_EQ(toasts[0].text, QStringLiteral("websocket 广播端口启动失败:[%1]").arg(taken.serverPort()));
    EXPECT_EQ(toasts[0].preset, ToastPreset::WARNING_DARK);
}

TEST_F(UiManagerTest, AnImportedOrRestoredPortMovesTheOpenServer) {
    make();
    ASSERT_TRUE(controller->ws_port_open.load());
    const int moved = free_port();
    // With equal ports the wait below would succeed without the server having moved.
    ASSERT_NE(moved, cfg.get(cfg.ws_port).to_int());
    // What an import does: the port changes under the open server, from any thread.
    std::thread([&] { ASSERT_TRUE(cfg.set(cfg.ws_port, moved)); }).join();
    ASSERT_TRUE(settle([&] { return tarvix::testing::sim_control().zelvo_sim_websocket_port() == moved; }))
        << "the server listens on " << tarvix::testing::sim_control().zelvo_sim_websocket_port();
    EXPECT_TRUE(f().SwitchButton_17->isChecked());
    EXPECT_TRUE(controller->ws_port_open.load());

    // A port that cannot be had turns the switch off with the usual warning.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    // Unlike the broadcast test, the port changes here while the server is open, so no click is
    // involved and the failure has to be noticed from the setting alone.
    ASSERT_TRUE(cfg.set(cfg.ws_port, static_cast<int>(taken.serverPort())));
    ASSERT_TRUE(settle([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts[0].text, QStringLiteral("websocket 广播端口启动失败:[%1]").arg(taken.serverPort()));
    EXPECT_FALSE(f().SwitchButton_17->isChecked());
    EXPECT_FALSE(controller->ws_port_open.load());
    EXPECT_TRUE(settle([&] { return f().lineEdit->isEnabled(); })) << "the field is free again for a port of the user's";
}

TEST_F(UiManagerTest, NothingUndrawnTakesAClickOrMapsAWindow) {
    frameless = true;
    make();
    QMainWindow* top = window->window();
    // The window must really be shown and exposed: isVisible() is false for children of a hidden
    // window, and layouts may not have placed anything yet.
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top, tarvix::testing::wait_limit_ms(5000)));
    // A widget shown but never laid out or placed keeps the size Qt gives it first.
    QStringList unplaced;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isWindow() && w->isVisible() && w->geometry() == QRect(0, 0, 100, 30))
            unplaced << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    }
    EXPECT_TRUE(unplaced.isEmpty()) << unplaced.join(", ").toStdString();

    // A click at the window's top-left corner reaches a drawn widget beneath.
    QWidget* beneath = top->childAt(QPoint(10, 10));
    ASSERT_NE(beneath, nullptr);
    EXPECT_NE(beneath, static_cast<QWidget*>(controller.data()))
        << beneath->metaObject()->className() << " " << beneath->objectName().toStdString();
    EXPECT_TRUE(beneath->isVisible());
}

// Seven blocking jobs for six threads: six start and hold their thread, the seventh stays queued
// until they are released. The jobs capture locals by reference, so all of them have to end before
// the test returns; shut_down sees to that.
TEST_F(UiManagerTest, ThePoolRunsSixJobsAtOnceAndShutDownFinishesEveryQueuedJob) {
    make();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<int> running{0};
    std::atomic<int> done{0};
    for (int i = 0; i < 7; ++i) {
        controller->submit([&] {
            ++running;
            std::unique_lock l(m);
            // The predicate covers both a spurious wake-up and the seventh job, which may start
            // after notify_all and then finds release already true instead of waiting for a signal
            // that has passed.
            cv.wait(l, [&] { return release; });
            --running;
            ++done;
        });
    }
    ASSERT_TRUE(settle([&] { return running.load() == 6; }));
    QTest::qWait(tarvix::testing::quiet_window(20));  // a seventh job would have started by now
    EXPECT_EQ(running.load(), 6) << "the seventh waits for a free thread";
    {
        std::lock_guard l(m);
        release = true;
    }
    cv.notify_all();
    // Must return only after the released jobs and the queued one have run, which is why done is
    // read straight after it without a wait.
    controller->shut_down();
    EXPECT_EQ(done.load(), 7);
    controller->submit([&] { ++done; });
    QTest::qWait(tarvix::testing::quiet_window(20));  // a job run after the shut-down would have run by now
    EXPECT_EQ(done.load(), 7) << "nothing runs after shut-down";
}

// Clicks the developer button and compares the written sheet with the one applied to the main
// widget. Then it takes the accent entry out of the table and expects both the file and the
// applied sheet to stay as they were.
TEST_F(UiManagerTest, LoadStyleRegeneratesTheSheetFromTheColourTable) {
    developer_run = true;
    make();
    ASSERT_NE(controller->debug_btn, nullptr);
    // The button stands second from the end of its layout, hence count() - 2.
    EXPECT_EQ(f().horizontalLayout_19->itemAt(f().horizontalLayout_19->count() - 2)->widget(), controller->debug_btn);
    ASSERT_TRUE(QDir().mkpath("resource/qss"));
    auto put = [](const char* name, const QByteArray& text) {
        QFile out(QStringLiteral("resource/qss/") + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    // The accent occurs in two spellings: #49E9FF is 73, 233, 255 in decimal, so the rgba() border
    // has to follow the same table entry. With #14d2c2, which is 20, 210, 194, it becomes
    // rgba(20,210,194,0.4), the 0.4 and the \r\n kept as they are.
    put("dark.qss", "QWidget { background: #313131; color: #49E9FF; border: 1px solid rgba(73,233,255,0.4); }\r\n");
    put("replace.css", "a {\r\nuse: true;\r\nbackground: #313131, #101010;\r\nbackground: #49E9FF, #14d2c2;\r\n}\r\n");
    controller->debug_btn->click();
    const QString expected = "QWidget { background: #101010; color: #14d2c2; border: 1px solid rgba(20,210,194,0.4); }\r\n";
    QFile made("resource/qss/new.qss");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(made.readAll()), expected);
    made.close();
    EXPECT_EQ(window->main_widget->styleSheet(), expected);

    // Without the accent entry nothing is written or applied.
    put("replace.css", "a {\r\nbackground: #313131, #202020;\r\n}\r\n");
    // A marker that generated text can't equal, so finding it afterwards shows that no sheet was
    // applied.
    window->main_widget->setStyleSheet("kept");
    controller->debug_btn->click();
    QFile again("resource/qss/new.qss");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(again.readAll()), expected);
    EXPECT_EQ(window->main_widget->styleSheet(), "kept");
}

// Each kind of thing that can stand at the generated sheet: what is no file
// is never written into nor replaced, and no sheet is applied; a link is
// written through to the file it names and stays; a read-only file is
// replaced whole and keeps its permissions.
TEST_F(UiManagerTest, LoadStyleWritesTheSheetOnlyWhereAFileMayBeReplaced) {
    namespace fs = std::filesystem;
    developer_run = true;
    make();
    ASSERT_NE(controller->debug_btn, nullptr);
    ASSERT_TRUE(QDir().mkpath("resource/qss"));
    auto put = [](const QString& path, const QByteArray& text) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
    };
    ASSERT_TRUE(put("resource/qss/dark.qss", "QWidget { color: #49E9FF; }"));
    ASSERT_TRUE(put("resource/qss/replace.css", "a {\r\nbackground: #49E9FF, #14d2c2;\r\n}\r\n"));
    const QString expected = "QWidget { color: #14d2c2; }";
    const QString sheet = "resource/qss/new.qss";
    const auto clear = [&] {
        std::error_code ignored;
        fs::remove_all("resource/qss/new.qss", ignored);
        // remove_all takes away a link itself and not what it points to, so the target is removed
        // on its own. Errors are ignored because either path may not exist.
        fs::remove_all("resource/qss/new.qss.target", ignored);
    };
    for (const tarvix::testing::NotRegularFile& kind : tarvix::testing::not_regular_files()) {
        SCOPED_TRACE(kind.name);
        clear();
        ASSERT_TRUE(kind.make(QDir::current().absoluteFilePath(sheet)));
        // symlink_status looks at the entry itself without following it, so a link that had been
        // replaced by a plain file would show up as a changed type.
        const fs::file_type before = fs::symlink_status("resource/qss/new.qss").type();
        window->main_widget->setStyleSheet("kept");
        controller->debug_btn->click();  // returns: nothing opened a FIFO
        EXPECT_EQ(fs::symlink_status("resource/qss/new.qss").type(), before) << "replaced";
        EXPECT_EQ(window->main_widget->styleSheet(), "kept");
    }
    struct Kind {
        const char* name;
        bool linked;
        QFile::Permissions mode;
    };
    const Kind kinds[] = {
        {"a link to a file", true, QFile::ReadOwner | QFile::WriteOwner},
        {"a read-only file", false, QFile::ReadOwner},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        clear();
        // The file that holds the bytes: the target for the linked case, otherwise the sheet
        // itself. Content and permissions are checked here, while the link check uses the sheet's
        // own path.
        const QString real = k.linked ? sheet + ".target" : sheet;
        ASSERT_TRUE(put(real, "old"));
        if (k.linked) {
            // The target is given as an absolute path, since a relative one would be resolved from
            // the link's folder and not from the working folder.
            ASSERT_TRUE(QFile::link(QDir::current().absoluteFilePath(real), sheet));
        }
        // Comes after the old text is written, because a file without write permission couldn't be
        // opened for that.
        ASSERT_TRUE(QFile::setPermissions(real, k.mode));
        window->main_widget->setStyleSheet("kept");
        controller->debug_btn->click();
        QFile made(real);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(made.readAll()), expected);
        EXPECT_EQ(QFileInfo(sheet).isSymLink(), k.linked);
        // Cut down to the owner's bits, as Qt also reports flags for the current user and others
        // that would spoil a plain comparison.
        EXPECT_EQ(QFile::permissions(real) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner), k.mode);
        EXPECT_EQ(window->main_widget->styleSheet(), expected);
    }
    clear();
}

// The one test with the refresh thread running. The thread must connect by itself, leave a
// connected receiver alone, report a loss one time and connect again after the replug, which adds
// up to two opens in all.
TEST_F(UiManagerTest, TheRefreshThreadConnectsAPluggedReceiverOnceAndAgainAfterItsLoss) {
    refresh_loop = true;
    const auto& sim = tarvix::testing::sim_control();
    // 0x7fff has its low 15 bits set, one per tracker, which is where the 15 alive nodes awaited
    // at the end come from.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7fff), ZELVO_SIM_OK);
    const auto opens = [] { return tarvix::testing::call_count("zelvo_worker_open"); };
    // Taken before make(), so the checks count only the opens made since then, whatever the record
    // already held.
    const std::int64_t opens0 = opens();
    UiManager& c = make();
    ASSERT_NE(c.thread_update_ui(), nullptr);
    const auto passes = [&] { return c.thread_update_ui()->loop().exec_tick(); };
    const auto lost_toasts = [&] { return toast_texts().count("Tarvix:[usb]|" + QString::fromUtf8("接收器已断开连接")); };

    // Present and not connected: one automatic attempt through the connect guard.
    ASSERT_TRUE(settle([&] { return c.dst.connected.load(); }));
    const std::int64_t seen = passes();
    // Three further passes of the loop give it the chance to connect again by mistake; the number
    // of opens has to stay at one.
    ASSERT_TRUE(settle([&] { return passes() >= seen + 3; }));
    EXPECT_EQ(opens() - opens0, 1);

    ASSERT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
    ASSERT_TRUE(settle([&] { return lost_toasts() == 1; }));
    EXPECT_FALSE(c.dst.connected.load());
    EXPECT_EQ(c.dst.connect_status.load(), ConnectStatus::disconnect);

    ASSERT_EQ(sim.zelvo_sim_replug_receiver(), ZELVO_SIM_OK);
    // The clock handed to the controller stands still in this test, so the reconnect can't depend
    // on a wait measured by steady running out.
    ASSERT_TRUE(settle([&] { return c.dst.connected.load(); }));
    EXPECT_EQ(opens() - opens0, 2);
    ASSERT_TRUE(settle([&] {
        const auto alive = driver->get_alive_nodes();
        return alive && alive->size() == 15;
    })) << "every tracker streams again";
    // Counted again at the end, as a repeated notice could have come in while the receiver was
    // away or being reconnected.
    EXPECT_EQ(lost_toasts(), 1);

    c.shut_down();
    EXPECT_TRUE(c.thread_update_ui()->isFinished()) << "shut-down ends the refresh thread";
}

}  // namespace
}  // namespace tarvix::ui
