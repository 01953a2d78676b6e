// UIUpdate and its window host: the refresh thread runs passes against the
// simulated engine and everything reaches the form on the GUI thread; the
// gesture actions and the tracker-settings write run there too, the latter
// waited for with a time-out.
#include "ui/manager/ui_update.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_update_host.h"
#include "support/wait_limit.h"

namespace tarvix::ui {
namespace {

// The form objects the refresh pass addresses.
struct Form {
    Form() {
        root.setObjectName("MainFrame");
        auto* layout = new QVBoxLayout(&root);
        for (const char* name : {"label_15", "label_133", "label_86", "label_87", "label_85", "label_93"}) {
            auto* label = new QLabel(&root);
            label->setObjectName(name);
            layout->addWidget(label);
        }
        dot = new QFrame(&root);
        dot->setObjectName("connect_status_icon_2");
        layout->addWidget(dot);
        hub = std::make_unique<MySignals>(&root, collect_form_objects(&root));
        hub->set_toast_presenter([this](const ToastRequest& r) {
            toasts.push_back(r.title);
            toast_on_gui = toast_on_gui && QThread::currentThread() == qApp->thread();
        });
    }
    QString text(const char* name) const { return root.findChild<QLabel*>(name)->text(); }

    QWidget root;
    QFrame* dot = nullptr;
    std::unique_ptr<MySignals> hub;
    std::vector<QString> toasts;
    bool toast_on_gui = true;
};

TEST(RunOnGuiAndWait, TheCallRunsOnTheGuiThreadAndItsResultComesBack) {
    QObject context;
    std::optional<int> result;
    QThread* ran_on = nullptr;
    std::thread worker([&] {
        result = run_on_gui_and_wait(&context, [&] {
            ran_on = QThread::currentThread();
            return 7;
        }, 10.0);
    });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), tarvix::testing::wait_limit_ms(10000));
    worker.join();
    EXPECT_EQ(*result, 7);
    EXPECT_EQ(ran_on, qApp->thread());

    // Called on the GUI thread itself: at once, no event loop needed.
    EXPECT_EQ(run_on_gui_and_wait(&context, [] { return 3; }, 0.0), 3);
}

TEST(RunOnGuiAndWait, AGuiThreadThatDoesNotAnswerInTimeCancelsTheCall) {
    QObject context;
    std::atomic<bool> ran{false};
    std::optional<int> result = 0;
    // The GUI thread is busy here (it only joins), so the call cannot run.
    std::thread worker([&] { result = run_on_gui_and_wait(&context, [&] { ran = true; return 1; }, 0.05); });
    worker.join();
    EXPECT_FALSE(result.has_value());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran.load()) << "a call given up never runs late";
}

TEST(WindowRefreshHost, GestureActionsAndTheControlsWriteRunOnTheGuiThread) {
    Form f;
    std::vector<std::string> actions;
    std::vector<bool> on_gui;
    const auto record = [&](const char* what) {
        return [&, what] {
            actions.emplace_back(what);
            on_gui.push_back(QThread::currentThread() == qApp->thread());
        };
    };
    RefreshHooks hooks;
    hooks.vr_calibrate_sensor_space = record("vr_calibrate_sensor_space");
    hooks.pose_calibrate = record("pose_calibrate");
    hooks.sync_sensor_controls = [&] {
        on_gui.push_back(QThread::currentThread() == qApp->thread());
        return 2;
    };
    WindowRefreshHost host(*f.hub, nullptr, nullptr, nullptr, std::move(hooks));

    std::thread refresh([&] {
        host.vr_calibrate_sensor_space();
        host.pose_calibrate();
    });
    refresh.join();
    EXPECT_TRUE(actions.empty()) << "queued, not run on the refresh thread";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(actions, (std::vector<std::string>{"vr_calibrate_sensor_space", "pose_calibrate"}));

    std::optional<int> changed;
    std::thread waiting([&] { changed = host.sync_sensor_controls(10.0); });
    QTRY_VERIFY_WITH_TIMEOUT(changed.has_value(), tarvix::testing::wait_limit_ms(10000));
    waiting.join();
    EXPECT_EQ(*changed, 2);
    EXPECT_THAT(on_gui, ::testing::Each(true));
}

TEST(WindowRefreshHost, OperationsNotYetProvidedDoNothing) {
    Form f;
    WindowRefreshHost host(*f.hub, nullptr, nullptr, nullptr, {});
    EXPECT_FALSE(host.is_vr_mode());
    EXPECT_EQ(host.current_select_item(), -1);
    EXPECT_FALSE(host.render_3d());
    EXPECT_EQ(host.sync_sensor_controls(0.1), 0);
    const auto imported = host.handle_import_from_dict(json::Value{});
    ASSERT_TRUE(imported);
    EXPECT_FALSE(*imported) << "nothing imported without the controller";
    host.vr_calibrate_sensor_space();
    host.update_ui({});
    host.watch_and_start_3d();
    QCoreApplication::sendPostedEvents();
    // The default report: the hub's toast (when asked for) and the log line.
    host.show_toast_and_log("usb", "x", MsgLevel::Info, 3000, {}, false);
    host.show_toast_and_log("usb", "y", MsgLevel::Info, 3000, {}, true);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.toasts, std::vector<QString>{"Tarvix:[usb]"});
}

TEST(UIUpdate, PassesOnItsOwnThreadReachTheFormUntilTheRunFlagClears) {
    qputenv("TARVIX_ENGINE", TARVIX_BINARY_DIR "/bin/libzelvo_sim.so");
    auto driver = ReadUtil::create();
    ASSERT_TRUE(driver) << driver.error().describe();
    const auto opened = (*driver)->read_serial_start();
    ASSERT_TRUE(opened && *opened == 0);
    // The engine could not make its pipe to the SteamVR driver.
    ASSERT_EQ(tarvix::testing::sim_control().zelvo_sim_set_vr_status(0, 0, 0), ZELVO_SIM_OK);

    Form f;
    Config settings;
    ControllerFields fields;
    DeviceStatus dst;
    dst.mark_connected(0.0);
    const DriverClock clock = system_driver_clock();
    fields.start_ts = clock.wall() - 5.0;  // past the SteamVR delay
    std::atomic<bool> pass_off_gui{false};
    RefreshHooks hooks;
    hooks.update_freq_change_button = [&]() -> Result<void> {
        pass_off_gui = QThread::currentThread() != qApp->thread();
        return {};
    };
    WindowRefreshHost host(*f.hub, nullptr, nullptr, nullptr, std::move(hooks));

    std::atomic<bool> running{true};
    QTemporaryDir work;
    RefreshLoopDeps deps{**driver, *(*driver)->workers, settings, fields, dst, host};
    deps.com0com = [] { return Com0comProbe{}; };
    deps.record_folder = work.filePath("record_data");
    deps.freq_marker = work.filePath("marker");
    deps.freq_table = work.filePath("data_hh00");
    std::ostringstream out;
    deps.out = &out;
    QObject controller;
    UIUpdate update(&controller, std::move(deps), running);
    EXPECT_EQ(update.p, &controller);
    EXPECT_EQ(update.parent(), nullptr);
    update.start();

    QTRY_COMPARE_WITH_TIMEOUT(f.text("label_133"), QStringLiteral("v_10203"), tarvix::testing::wait_limit_ms(10000));
    QTRY_COMPARE_WITH_TIMEOUT(f.dot->styleSheet(), QStringLiteral("background:gray;border-radius: 10px;"), tarvix::testing::wait_limit_ms(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!f.toasts.empty(), tarvix::testing::wait_limit_ms(10000));
    EXPECT_EQ(f.toasts, std::vector<QString>{"Tarvix:[vr_driver]"});
    EXPECT_TRUE(f.toast_on_gui);
    EXPECT_TRUE(pass_off_gui.load()) << "the pass runs on the refresh thread";

    running = false;
    EXPECT_TRUE(update.wait(10000));
    EXPECT_TRUE(update.isFinished());
    EXPECT_GE(update.loop().exec_tick(), 1);
}

}  // namespace
}  // namespace tarvix::ui
