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
#include <map>
#include <mutex>
#include <sstream>
#include <stop_token>
#include <thread>
#include <tuple>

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
struct RefreshForm {
    RefreshForm() {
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
    // Every object's name with its text (labels) and its style sheet.
    std::vector<std::tuple<QString, QString, QString>> state() const {
        std::vector<std::tuple<QString, QString, QString>> out;
        for (const QWidget* w : root.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(w);
            out.emplace_back(w->objectName(), label ? label->text() : QString(), w->styleSheet());
        }
        return out;
    }

    QWidget root;
    QFrame* dot = nullptr;
    std::unique_ptr<MySignals> hub;
    std::vector<QString> toasts;
    bool toast_on_gui = true;
};

// The controller's side: records each hook with whether it ran on the GUI
// thread, answers as told, and reports through the form's hub.
class RecordingHooks final : public RefreshHooks {
public:
    explicit RecordingHooks(RefreshForm& f) : f_(f) {}
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                            const QString& help_link, bool show_toast) override {
        note("show_toast_and_log");
        if (show_toast) f_.hub->show_toast(static_cast<int>(level), title, msg, help_link, duration);
    }
    void auto_register_vr_driver() override { note("auto_register_vr_driver"); }
    void set_dynamic_label_by_status() override { note("set_dynamic_label_by_status"); }
    Result<void> update_freq_change_button() override {
        note("update_freq_change_button");
        return channel_buttons;
    }
    void update_sync_sensor_control_widget_en(bool en) override {
        note(en ? "update_sync_sensor_control_widget_en 1" : "update_sync_sensor_control_widget_en 0");
    }
    void submit_sync_job() override { note("submit_sync_job"); }
    int sync_sensor_controls() override {
        note("sync_sensor_controls");
        return 2;
    }
    Result<void> update_device_info() override {
        note("update_device_info");
        return device_info;
    }
    Result<bool> handle_import_from_dict(const json::Value&) override {
        note("handle_import_from_dict");
        return imported;
    }
    void vr_calibrate_sensor_space() override { note("vr_calibrate_sensor_space"); }
    void pose_calibrate() override { note("pose_calibrate"); }

    std::vector<std::string> calls() const {
        std::lock_guard g(lock_);
        return calls_;
    }
    // Whether `call` last ran on the GUI thread.
    bool on_gui(const std::string& call) const {
        std::lock_guard g(lock_);
        return on_gui_.at(call);
    }

    Result<void> channel_buttons = {};
    Result<void> device_info = {};
    Result<bool> imported = true;

private:
    void note(const std::string& call) {
        std::lock_guard g(lock_);
        calls_.push_back(call);
        on_gui_[call] = QThread::currentThread() == qApp->thread();
    }
    RefreshForm& f_;
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    std::map<std::string, bool> on_gui_;
};

TEST(RunOnGuiAndWait, TheCallRunsOnTheGuiThreadAndItsResultComesBack) {
    QObject context;
    std::optional<int> result;
    QThread* ran_on = nullptr;
    std::thread worker([&] {
        result = run_on_gui_and_wait(&context, [&] {
            ran_on = QThread::currentThread();
            return 7;
        }, 10.0, {});
    });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), tarvix::testing::wait_limit_ms(10000));
    worker.join();
    EXPECT_EQ(*result, 7);
    EXPECT_EQ(ran_on, qApp->thread());

    // Called on the GUI thread itself: at once, no event loop needed.
    EXPECT_EQ(run_on_gui_and_wait(&context, [] { return 3; }, 0.0, {}), 3);
}

TEST(RunOnGuiAndWait, AGuiThreadThatDoesNotAnswerInTimeCancelsTheCall) {
    QObject context;
    std::atomic<bool> ran{false};
    std::optional<int> result = 0;
    // The GUI thread is busy here (it only joins), so the call cannot run.
    std::thread worker([&] { result = run_on_gui_and_wait(&context, [&] { ran = true; return 1; }, 0.05, {}); });
    worker.join();
    EXPECT_FALSE(result.has_value());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran.load()) << "a call given up never runs late";
}

// The close: the GUI thread joins the refresh thread, which must not wait out
// its time for a GUI thread that will not answer. A stop requested before the
// wait or during it gives up at once, however long the time left.
TEST(RunOnGuiAndWait, AStopGivesUpTheWaitAtOnceAndTheCallNeverRuns) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "stop before the wait" : "stop during the wait");
        QObject context;
        std::atomic<bool> ran{false};
        std::stop_source stop;
        if (before) stop.request_stop();
        std::atomic<bool> waiting{false};
        std::optional<int> result = 0;
        std::thread worker([&] {
            waiting = true;
            result = run_on_gui_and_wait(&context, [&] {
                ran = true;
                return 1;
            }, 24 * 3600.0, stop.get_token());
        });
        // The GUI thread does not run the call: it only requests the stop (as
        // the wait begins or while it waits) and joins.
        while (!waiting.load()) std::this_thread::yield();
        stop.request_stop();
        worker.join();
        EXPECT_FALSE(result.has_value());
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(ran.load()) << "a call given up never runs late";
    }
}

TEST(WindowRefreshHost, GestureActionsAndTheControlsWriteRunOnTheGuiThread) {
    RefreshForm f;
    auto owned = std::make_unique<RecordingHooks>(f);
    RecordingHooks& hooks = *owned;
    WindowRefreshHost host(*f.hub, nullptr, nullptr, nullptr, std::move(owned));

    std::thread refresh([&] {
        host.vr_calibrate_sensor_space();
        host.pose_calibrate();
    });
    refresh.join();
    EXPECT_TRUE(hooks.calls().empty()) << "queued, not run on the refresh thread";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(hooks.calls(), (std::vector<std::string>{"vr_calibrate_sensor_space", "pose_calibrate"}));
    EXPECT_TRUE(hooks.on_gui("vr_calibrate_sensor_space"));
    EXPECT_TRUE(hooks.on_gui("pose_calibrate"));

    std::optional<int> changed;
    std::thread waiting([&] { changed = host.sync_sensor_controls(10.0, {}); });
    QTRY_VERIFY_WITH_TIMEOUT(changed.has_value(), tarvix::testing::wait_limit_ms(10000));
    waiting.join();
    EXPECT_EQ(*changed, 2);
    EXPECT_TRUE(hooks.on_gui("sync_sensor_controls"));
}

// Every controller operation of the pass reaches the controller, and what it
// answers, a failure included, comes back to the pass unchanged.
TEST(WindowRefreshHost, EveryControllerOperationIsHandedOnWithItsAnswer) {
    RefreshForm f;
    auto owned = std::make_unique<RecordingHooks>(f);
    RecordingHooks& hooks = *owned;
    hooks.channel_buttons = fail(ErrorKind::engine, "no channel set");
    hooks.device_info = fail(ErrorKind::io, "snapshot not written");
    hooks.imported = false;
    WindowRefreshHost host(*f.hub, nullptr, nullptr, nullptr, std::move(owned));

    host.show_toast_and_log("usb", "x", MsgLevel::Info, 3000, {}, true);
    host.auto_register_vr_driver();
    host.set_dynamic_label_by_status();
    const Result<void> buttons = host.update_freq_change_button();
    host.update_sync_sensor_control_widget_en(true);
    host.submit_sync_job();
    const Result<void> snapshot = host.update_device_info();
    const Result<bool> imported = host.handle_import_from_dict(json::Value{});
    EXPECT_EQ(hooks.calls(), (std::vector<std::string>{"show_toast_and_log", "auto_register_vr_driver",
                                                       "set_dynamic_label_by_status", "update_freq_change_button",
                                                       "update_sync_sensor_control_widget_en 1", "submit_sync_job",
                                                       "update_device_info", "handle_import_from_dict"}));
    ASSERT_FALSE(buttons);
    EXPECT_EQ(buttons.error().message, "no channel set");
    ASSERT_FALSE(snapshot);
    EXPECT_EQ(snapshot.error().message, "snapshot not written");
    ASSERT_TRUE(imported);
    EXPECT_FALSE(*imported);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.toasts, std::vector<QString>{"Tarvix:[usb]"}) << "the controller's report";

    // Without a window, a panel or a preview the host's own operations do
    // nothing: no hook runs, no toast shows, and the form keeps its texts and
    // styles.
    EXPECT_FALSE(host.is_vr_mode());
    EXPECT_EQ(host.current_select_item(), -1);
    EXPECT_FALSE(host.render_3d());
    const auto calls = hooks.calls();
    const auto form = f.state();
    hardware_view::TrackerRefresh values;
    values.alive_nodes = {1, 1};
    values.battery = {80, 75};
    host.update_ui(std::move(values));
    host.watch_and_start_3d();
    host.send_setting(true, 7690);
    host.send_change_them(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(hooks.calls(), calls);
    EXPECT_EQ(f.toasts, std::vector<QString>{"Tarvix:[usb]"});
    EXPECT_EQ(f.state(), form);
}

TEST(UIUpdate, PassesOnItsOwnThreadReachTheFormUntilTheRunFlagClears) {
    qputenv("TARVIX_ENGINE", TARVIX_BINARY_DIR "/bin/libzelvo_sim.so");
    auto driver = ReadUtil::create();
    ASSERT_TRUE(driver) << driver.error().describe();
    const auto opened = (*driver)->read_serial_start();
    ASSERT_TRUE(opened && *opened == 0);
    // The engine could not make its pipe to the SteamVR driver.
    ASSERT_EQ(tarvix::testing::sim_control().zelvo_sim_set_vr_status(0, 0, 0), ZELVO_SIM_OK);

    RefreshForm f;
    Config settings;
    ControllerFields fields;
    DeviceStatus dst;
    dst.mark_connected(0.0);
    const DriverClock clock = system_driver_clock();
    fields.start_ts = clock.wall() - 5.0;  // past the SteamVR delay
    auto owned = std::make_unique<RecordingHooks>(f);
    RecordingHooks& hooks = *owned;
    WindowRefreshHost host(*f.hub, nullptr, nullptr, nullptr, std::move(owned));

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
    EXPECT_FALSE(hooks.on_gui("update_freq_change_button")) << "the pass runs on the refresh thread";

    running = false;
    EXPECT_TRUE(update.wait(tarvix::testing::wait_limit_ms(10000)));
    EXPECT_TRUE(update.isFinished());
    EXPECT_GE(update.loop().exec_tick(), 1);
}

}  // namespace
}  // namespace tarvix::ui
