// The controller's device maintenance on the offscreen window and the
// simulated engine, with the driver's, the controller's and the simulator's
// clocks stepped together.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/common/config.h"
#include "core/drive/pri_driver.h"
#include "core/drive/radio_sim_test_util.h"
#include "core/manager/firmware_update.h"
#include "core/manager/sensors_sim_test_util.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/resource.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_manager.h"
#include "ui/manager/ui_update.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/main_window.h"
#include "support/wait_limit.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

using ::testing::ElementsAre;

std::mutex g_step_lock;

class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_resources();
        register_frame_resources();
        ASSERT_TRUE(dir.isValid());
        old_cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("data/data")));
        (void)sim;
        trans = std::make_unique<UserTranslator>(*qApp, TranslatorOptions{.language = QStringLiteral("zh_CN")});
    }
    void TearDown() override {
        if (controller) controller->shut_down();
        delete controller.data();
        hub.reset();
        window.reset();
        driver.reset();
        trans.reset();
        QDir::setCurrent(old_cwd);
    }
    // Every sleep of the driver and the controller steps the simulated clock.
    void step(double seconds) {
        if (!(seconds > 0)) return;
        std::lock_guard g(g_step_lock);
        if (on_step) on_step();
        ASSERT_EQ(sim.zelvo_sim_step_clock(seconds), ZELVO_SIM_OK);
        const auto end = std::chrono::steady_clock::now() + tarvix::testing::wait_limit(std::chrono::seconds(2));
        while (radio.zelvo_sim_radio_settled() != 1 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::microseconds(100)));
    }
    DriverClock clock() {
        return DriverClock{[this] { return sim.zelvo_sim_now(); }, [this] { return 1700000000.0 + sim.zelvo_sim_now(); },
                           [this](double s) { step(s); }};
    }
    // The controller, with the receiver open and `trackers` (bit n for node n) on.
    UiManager& make(std::uint32_t trackers, bool connected = true) {
        auto created = ReadUtil::create(clock());
        EXPECT_TRUE(created);
        driver = std::move(*created);
        EXPECT_EQ(sim.zelvo_sim_set_clock_manual(1), ZELVO_SIM_OK);
        EXPECT_EQ(sim.zelvo_sim_set_trackers(trackers), ZELVO_SIM_OK);
        if (connected) {
            EXPECT_EQ(*driver->read_serial_start(), 0);
        }
        window = make_main_window(qApp, trans.get(), {.use_system_titlebar = true, .config = &cfg});
        hub = std::make_unique<MySignals>(window->window(), window->form_objects);
        hub->set_toast_presenter([this](const ToastRequest& r) { toasts.push_back(r); });
        hub->set_language_source([] { return QStringLiteral("zh_CN"); });
        UiManagerDeps deps;
        deps.config = &cfg;
        deps.clock = clock();
        deps.developer_run = false;
        // The maintenance is driven directly unless a test asks for the refresh
        // thread; its wall clock is the controller's, so no start delay passes.
        deps.start_refresh_loop = refresh_loop;
        const DriverClock system = system_driver_clock();
        deps.refresh_clock = DriverClock{system.monotonic, [this] { return 1700000000.0 + sim.zelvo_sim_now(); },
                                         system.sleep};
        controller = new UiManager(*window, *driver, *hub, *trans, std::move(deps));
        if (connected) controller->dst.mark_connected(1700000000.0);
        settle([this] { return controller->firm_info_inited.load(); });
        QCoreApplication::processEvents();
        return *controller;
    }
    Ui_MainFrame& f() { return *window->main_frame; }
    template <typename Pred>
    bool settle(Pred done) {
        const auto limit = tarvix::testing::wait_limit(std::chrono::seconds(20));
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) QTest::qWait(tarvix::testing::poll_step(5));
        if (done()) return true;
        tarvix::testing::report_wait_limit("the window to settle", limit);
        return false;
    }
    QStringList toast_texts() const {
        QStringList out;
        for (const ToastRequest& t : toasts) out << t.text;
        return out;
    }
    bool toasted(const QString& text) const { return toast_texts().contains(text); }
    static void put(const QString& name, const QByteArray& bytes) {
        QFile file(QStringLiteral("data/data/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static void put_fixture(const char* fixture, const QString& name) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVIX_FIRMWARE_FIXTURES "/") + QLatin1String(fixture),
                                QStringLiteral("data/data/") + name));
    }
    static QByteArray version_bytes(std::uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b + "rest";
    }
    static QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    std::vector<std::int64_t> versions() {
        auto v = driver->workers->get_bin_version();
        return v && *v ? **v : std::vector<std::int64_t>{};
    }

    const testing::SimControl& sim = testing::sim_control();
    const testing::RadioControl& radio = testing::radio_control();
    const testing::SensorsControl& sensors = testing::sensors_control();
    testing::ScopedFakeHotkeys hotkeys;
    QTemporaryDir dir{QString::fromLocal8Bit(qgetenv("TARVIX_TEST_TMP")) + "/maintenance-XXXXXX"};
    QString old_cwd;
    Config cfg;
    std::unique_ptr<UserTranslator> trans;
    std::unique_ptr<ReadUtil> driver;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MySignals> hub;
    QPointer<UiManager> controller;
    std::vector<ToastRequest> toasts;
    std::function<void()> on_step;  // under the step lock, before each step
    bool refresh_loop = false;
};

TEST_F(MaintenanceTest, TheStartUpScanFillsBothListsNewestFirst) {
    for (const int v : {12, 9, 10}) put(QStringLiteral("firm_%1").arg(v), version_bytes(v));
    put(QStringLiteral("host_firm_5"), version_bytes(5));
    make(0x1);
    EXPECT_EQ(items(f().ComboBox), (QStringList{"v_12", "v_10", "v_9"}));
    EXPECT_EQ(f().ComboBox->currentIndex(), 0);
    EXPECT_TRUE(f().ComboBox->isEnabled());
    EXPECT_TRUE(f().pushButton_6->isEnabled());
    EXPECT_EQ(items(f().ComboBox_7), QStringList{"v_5"});
    EXPECT_TRUE(f().pushButton_16->isEnabled());
    EXPECT_EQ(controller->firmware_catalogue().trackers.size(), 3U);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MaintenanceTest, AMissingFirmwareFolderIsReportedAndTheListsStayAsTheyWere) {
    ASSERT_TRUE(QDir(QStringLiteral("data/data")).removeRecursively());
    make(0x1);
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].title, "Tarvix:[firmware update info]");
    EXPECT_TRUE(toasts[0].text.startsWith("异常错误:\n"));
    EXPECT_TRUE(controller->firm_info_inited.load());
    EXPECT_TRUE(f().toolButton_6->isEnabled());
    EXPECT_FALSE(f().pushButton_6->isEnabled());
}

TEST_F(MaintenanceTest, UpdateActionsRefuseWithoutAReceiverOrATracker) {
    put(QStringLiteral("firm_12"), version_bytes(12));
    put(QStringLiteral("host_firm_5"), version_bytes(5));
    make(0x0, false);
    f().pushButton_6->click();
    f().pushButton_16->click();
    EXPECT_EQ(toast_texts(), (QStringList{"未连接到接收器，更新失败!", "未连接到接收器，更新失败!"}));
    EXPECT_TRUE(f().frame_239->isEnabled()) << "a refusal changes no widget";
    EXPECT_TRUE(f().pushButton_6->isEnabled());
    EXPECT_FALSE(controller->is_updating_firmware.load());

    toasts.clear();
    controller->dst.mark_connected(1700000000.0);
    f().pushButton_6->click();
    EXPECT_EQ(toast_texts(), QStringList{"未检测到节点连接，更新失败!"});
}

TEST_F(MaintenanceTest, FifteenTrackersUnderLossWithACancelThenTheUpdate) {
    put_fixture("firm_small.bin", QStringLiteral("firm_12"));  // three segments
    make(0x7FFF);
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.05), ZELVO_SIM_OK);
    const std::vector<std::int64_t> before = versions();
    ASSERT_EQ(before.size(), 15U);

    // The user clicks Cancel once the first segment is in.
    std::atomic<bool> clicked{false};
    on_step = [&] {
        if (!clicked && radio.zelvo_sim_radio_verified_segments(0) >= 1) {
            clicked = true;
            QMetaObject::invokeMethod(f().pushButton_13, [this] { f().pushButton_13->click(); }, Qt::BlockingQueuedConnection);
        }
    };
    f().pushButton_6->click();
    EXPECT_FALSE(f().frame_239->isEnabled());
    EXPECT_FALSE(f().pushButton_6->isEnabled());
    EXPECT_TRUE(f().pushButton_13->isEnabled());
    EXPECT_FALSE(f().frame_33->isHidden());
    EXPECT_TRUE(controller->is_updating_firmware.load());
    ASSERT_TRUE(settle([&] { return !controller->is_updating_firmware.load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(toast_texts(), QStringList{"已取消更新！"});
    EXPECT_TRUE(f().frame_33->isHidden());
    EXPECT_EQ(f().label_10->text(), " 33%");
    EXPECT_EQ(f().frame_38->maximumWidth(), static_cast<int>(f().frame_34->width() * 0.33));
    EXPECT_TRUE(f().pushButton_6->isEnabled());
    EXPECT_FALSE(f().pushButton_13->isEnabled());
    EXPECT_TRUE(f().frame_239->isEnabled());
    EXPECT_EQ(versions(), before);
    // What a close meanwhile would have told in its finishing window.
    ASSERT_TRUE(window->update_failure);
    EXPECT_EQ(window->update_failure(), std::optional<QString>(QStringLiteral("已取消更新！")));

    on_step = nullptr;
    toasts.clear();
    f().pushButton_6->click();
    ASSERT_TRUE(settle([&] { return !controller->is_updating_firmware.load(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_TRUE(toasts[0].text.startsWith("固件更新成功，新固件版本是:v_12\n")) << toasts[0].text.toStdString();
    EXPECT_EQ(f().label_15->text(), "v_12");
    EXPECT_EQ(f().label_10->text(), " 100%");
    EXPECT_EQ(f().frame_38->maximumWidth(), f().frame_34->width());
    EXPECT_TRUE(f().SwitchButton_14->isChecked()) << "the log window is switched on";
    EXPECT_FALSE(f().frame_33->isHidden());
    EXPECT_EQ(window->update_failure(), std::nullopt) << "an installed image ends the program at once";
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
    step(2.0);
    EXPECT_EQ(versions(), std::vector<std::int64_t>(15, 12)) << "restarted on the new image";
}

// Every pool thread is held by an earlier job, so the update waits in the
// queue; the user's Cancel meanwhile is honoured when the job starts.
TEST_F(MaintenanceTest, ACancelWhileTheUpdateWaitsForAPoolThreadStopsIt) {
    put_fixture("firm_small.bin", QStringLiteral("firm_12"));
    UiManager& c = make(0x7);
    const std::vector<std::int64_t> before = versions();
    // Queued ahead of the update, one per pool thread: no thread is free for
    // it until the gate opens. Shared, so the jobs never outlive it.
    const auto gate = std::make_shared<std::mutex>();
    std::unique_lock hold(*gate);
    for (int i = 0; i < UiManager::pool_thread_count; ++i) c.submit([gate] { const std::lock_guard wait(*gate); });

    f().pushButton_6->click();
    ASSERT_TRUE(f().pushButton_13->isEnabled());
    f().pushButton_13->click();
    hold.unlock();
    ASSERT_TRUE(settle([&] { return !c.is_updating_firmware.load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(toast_texts(), QStringList{"已取消更新！"});
    EXPECT_EQ(radio.zelvo_sim_radio_verified_segments(0), 0) << "nothing was sent";
    EXPECT_EQ(versions(), before);
    EXPECT_TRUE(f().frame_33->isHidden());
    EXPECT_TRUE(f().pushButton_6->isEnabled());
}

TEST_F(MaintenanceTest, TheReceiverIsUpdatedWithoutTrackersAndNotRestarted) {
    put_fixture("host_firm_small.bin", QStringLiteral("host_firm_7"));
    make(0x0);
    f().pushButton_16->click();
    EXPECT_FALSE(f().frame_31->isEnabled());
    EXPECT_FALSE(f().frame_243->isHidden());
    ASSERT_TRUE(settle([&] { return !controller->is_updating_firmware.load(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].text, "固件更新成功，新固件版本是:v_7\n重新插拔接收器生效。");
    EXPECT_EQ(toasts[0].duration, 10000);
    EXPECT_EQ(f().label_133->text(), "v_7");
    EXPECT_EQ(driver->workers->get_host_bin_version(), 7);
    EXPECT_TRUE(f().frame_31->isEnabled());
    EXPECT_FALSE(f().pushButton_6->isEnabled()) << "no tracker image to act on";
    EXPECT_FALSE(f().pushButton_17->isEnabled());
}

// ---- each event at each phase of an update

enum class UpdateEvent { cancel, pulled_receiver, close, total_loss, dip };
enum class UpdatePhase { before_first_segment, between_segments, final_confirmation, wait_after_success };

const char* event_name(UpdateEvent e) {
    switch (e) {
    case UpdateEvent::cancel: return "Cancel";
    case UpdateEvent::pulled_receiver: return "a pulled receiver";
    case UpdateEvent::close: return "a close";
    case UpdateEvent::total_loss: return "total loss";
    case UpdateEvent::dip: return "a 6-s dip";
    }
    return "?";
}
const char* phase_name(UpdatePhase p) {
    switch (p) {
    case UpdatePhase::before_first_segment: return "before the first segment";
    case UpdatePhase::between_segments: return "between segments";
    case UpdatePhase::final_confirmation: return "during the final confirmation";
    case UpdatePhase::wait_after_success: return "in the wait after a success";
    }
    return "?";
}

// What the user is told and what the targets hold at the end of one row.
enum class Told { success, cancelled, receiver_lost, trackers_failed, receiver_failed, installed_not_restarted };

struct PhaseEventRow {
    UpdatePhase phase;
    UpdateEvent event;
    Told told;
    bool took_image;  // the targets hold the new image (trackers: once restarted)
    bool restarted;   // trackers: restarted on it by the update itself
};

// The tracker update: whatever happens after the last segment's cancel
// check, the image stands; only a lost receiver keeps the restart back.
const PhaseEventRow kTrackerRows[] = {
    {UpdatePhase::before_first_segment, UpdateEvent::cancel, Told::cancelled, false, false},
    {UpdatePhase::before_first_segment, UpdateEvent::pulled_receiver, Told::receiver_lost, false, false},
    {UpdatePhase::before_first_segment, UpdateEvent::close, Told::success, true, true},
    {UpdatePhase::before_first_segment, UpdateEvent::total_loss, Told::trackers_failed, false, false},
    {UpdatePhase::between_segments, UpdateEvent::cancel, Told::cancelled, false, false},
    {UpdatePhase::between_segments, UpdateEvent::pulled_receiver, Told::receiver_lost, false, false},
    {UpdatePhase::between_segments, UpdateEvent::close, Told::success, true, true},
    {UpdatePhase::between_segments, UpdateEvent::total_loss, Told::trackers_failed, false, false},
    {UpdatePhase::final_confirmation, UpdateEvent::cancel, Told::success, true, true},
    {UpdatePhase::final_confirmation, UpdateEvent::pulled_receiver, Told::trackers_failed, false, false},
    {UpdatePhase::final_confirmation, UpdateEvent::close, Told::success, true, true},
    {UpdatePhase::final_confirmation, UpdateEvent::total_loss, Told::trackers_failed, false, false},
    {UpdatePhase::wait_after_success, UpdateEvent::cancel, Told::success, true, true},
    {UpdatePhase::wait_after_success, UpdateEvent::pulled_receiver, Told::installed_not_restarted, true, false},
    {UpdatePhase::wait_after_success, UpdateEvent::close, Told::success, true, true},
    // The restart is sent, unacknowledged as the radio's restart always is:
    // the trackers hold the image and run it from their next restart.
    {UpdatePhase::wait_after_success, UpdateEvent::total_loss, Told::success, true, false},
    // A dip the segments' retries carry through; the final confirmation is
    // sent once, its budget (about 5 s) shorter than the dip: it fails
    // naming the trackers, which keep their image.
    {UpdatePhase::before_first_segment, UpdateEvent::dip, Told::success, true, true},
    {UpdatePhase::between_segments, UpdateEvent::dip, Told::success, true, true},
    {UpdatePhase::final_confirmation, UpdateEvent::dip, Told::trackers_failed, false, false},
    {UpdatePhase::wait_after_success, UpdateEvent::dip, Told::success, true, true},
};

// The receiver's update: the radio's loss does not reach the receiver's own
// frames; its success sends no restart (the user re-plugs it).
const PhaseEventRow kReceiverRows[] = {
    {UpdatePhase::before_first_segment, UpdateEvent::cancel, Told::cancelled, false, false},
    {UpdatePhase::before_first_segment, UpdateEvent::pulled_receiver, Told::receiver_lost, false, false},
    {UpdatePhase::before_first_segment, UpdateEvent::close, Told::success, true, false},
    {UpdatePhase::before_first_segment, UpdateEvent::total_loss, Told::success, true, false},
    {UpdatePhase::between_segments, UpdateEvent::cancel, Told::cancelled, false, false},
    {UpdatePhase::between_segments, UpdateEvent::pulled_receiver, Told::receiver_lost, false, false},
    {UpdatePhase::between_segments, UpdateEvent::close, Told::success, true, false},
    {UpdatePhase::between_segments, UpdateEvent::total_loss, Told::success, true, false},
    {UpdatePhase::final_confirmation, UpdateEvent::cancel, Told::success, true, false},
    {UpdatePhase::final_confirmation, UpdateEvent::pulled_receiver, Told::receiver_failed, false, false},
    {UpdatePhase::final_confirmation, UpdateEvent::close, Told::success, true, false},
    {UpdatePhase::final_confirmation, UpdateEvent::total_loss, Told::success, true, false},
    {UpdatePhase::wait_after_success, UpdateEvent::cancel, Told::success, true, false},
    {UpdatePhase::wait_after_success, UpdateEvent::pulled_receiver, Told::success, true, false},
    {UpdatePhase::wait_after_success, UpdateEvent::close, Told::success, true, false},
    {UpdatePhase::wait_after_success, UpdateEvent::total_loss, Told::success, true, false},
    {UpdatePhase::before_first_segment, UpdateEvent::dip, Told::success, true, false},
    {UpdatePhase::between_segments, UpdateEvent::dip, Told::success, true, false},
    {UpdatePhase::final_confirmation, UpdateEvent::dip, Told::success, true, false},
    {UpdatePhase::wait_after_success, UpdateEvent::dip, Told::success, true, false},
};

class UpdatePhaseEventTest : public MaintenanceTest {
protected:
    static constexpr std::int64_t kOldVersion = 20250;
    static constexpr std::int64_t kOldReceiverVersion = 3;
    double dip_until = -1;  // a dip's end (simulated seconds), while one lasts

    // Whether the update has reached `phase` (seen from the step before its next frame or wait).
    bool reached(UpdatePhase phase) const {
        const FirmwareState::View update = controller->firmware.view();
        const FirmwarePhase p = update.phase;
        switch (phase) {
        case UpdatePhase::before_first_segment: return true;
        case UpdatePhase::between_segments: return update.percent > 0 && p == FirmwarePhase::transfer;
        case UpdatePhase::final_confirmation: return p == FirmwarePhase::confirming;
        case UpdatePhase::wait_after_success: return p == FirmwarePhase::restarting;
        }
        return false;
    }
    void fire(UpdateEvent event, bool host) {
        switch (event) {
        case UpdateEvent::cancel: {
            QPushButton* cancel = host ? f().pushButton_17 : f().pushButton_13;
            QMetaObject::invokeMethod(cancel, [cancel] { cancel->click(); }, Qt::BlockingQueuedConnection);
            break;
        }
        case UpdateEvent::pulled_receiver:
            EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
            controller->dst.mark_lost();  // as the refresh loop finds it gone
            break;
        case UpdateEvent::close: begin_closing(); break;
        case UpdateEvent::total_loss: EXPECT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK); break;
        case UpdateEvent::dip:
            EXPECT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
            dip_until = sim.zelvo_sim_now() + 6.0;
            break;
        }
    }
    // The old images on the targets, nothing told yet.
    void restore_images() {
        for (int n = 0; n < 15; ++n) ASSERT_EQ(sim.zelvo_sim_set_tracker_version(n, kOldVersion), ZELVO_SIM_OK);
        ASSERT_EQ(sim.zelvo_sim_set_receiver_version(kOldReceiverVersion), ZELVO_SIM_OK);
        f().label_15->setText(QStringLiteral("--"));
        f().label_133->setText(QStringLiteral("--"));
        toasts.clear();
    }
    bool trackers_on(std::int64_t version) { return versions() == std::vector<std::int64_t>(15, version); }

    void run_rows(FirmwareTarget target, const PhaseEventRow* rows, std::size_t count) {
        const bool host = target == FirmwareTarget::receiver;
        const std::int64_t image = host ? 7 : 12;
        const QString success = host ? QStringLiteral("固件更新成功，新固件版本是:v_7\n重新插拔接收器生效。")
                                     : QStringLiteral("固件更新成功，新固件版本是:v_12\n以下节点已更新完成，跟踪器将在10秒后自动重启");
        for (std::size_t i = 0; i < count; ++i) {
            const PhaseEventRow& row = rows[i];
            SCOPED_TRACE(::testing::Message() << (host ? "receiver: " : "trackers: ") << event_name(row.event) << " "
                                              << phase_name(row.phase));
            restore_images();
            // What the finishing window would show at the event.
            std::optional<FinishingWindow::Running> at_event;
            bool fired = false;
            dip_until = -1;
            on_step = [&] {
                if (dip_until > 0 && sim.zelvo_sim_now() >= dip_until) {
                    EXPECT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
                    dip_until = -1;
                }
                if (fired || !controller->is_updating_firmware.load() || !reached(row.phase)) return;
                fired = true;
                at_event = window->still_running();
                fire(row.event, host);
            };
            (host ? f().pushButton_16 : f().pushButton_6)->click();
            ASSERT_TRUE(settle([&] { return !controller->is_updating_firmware.load(); }));
            on_step = nullptr;
            QCoreApplication::processEvents();
            ASSERT_TRUE(fired) << "the update never reached the phase";
            ASSERT_TRUE(at_event);
            const bool transfer = row.phase == UpdatePhase::before_first_segment || row.phase == UpdatePhase::between_segments;
            EXPECT_EQ(at_event->cancellable, transfer) << "the finishing window's Cancel";
            EXPECT_EQ(at_event->installed.startsWith(success), row.phase == UpdatePhase::wait_after_success)
                << "the finishing window tells the success while the trackers restart: "
                << at_event->installed.toStdString();

            // What the user was told.
            const QStringList told = toast_texts();
            ASSERT_FALSE(told.isEmpty());
            const QString last = told.back();
            switch (row.told) {
            case Told::success:
                EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
                EXPECT_TRUE(last.startsWith(success)) << last.toStdString();
                break;
            case Told::cancelled: EXPECT_EQ(told, QStringList{"已取消更新！"}); break;
            case Told::receiver_lost:
                EXPECT_EQ(told, QStringList{"接收器已断开，固件更新已中止，请重新插入接收器后再次更新"});
                break;
            case Told::trackers_failed:
                EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
                EXPECT_TRUE(last.startsWith("以下节点更新失败，请重新更新:[")) << last.toStdString();
                EXPECT_EQ(last.count(QStringLiteral("', '")), 14) << "all fifteen are named: " << last.toStdString();
                break;
            case Told::receiver_failed: EXPECT_EQ(told, QStringList{"接收器更新失败，请重新更新"}); break;
            case Told::installed_not_restarted:
                ASSERT_EQ(told.size(), 2) << told.join(" | ").toStdString();
                EXPECT_TRUE(told[0].startsWith(success)) << told[0].toStdString();
                EXPECT_TRUE(last.contains("跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机:\n['"))
                    << last.toStdString();
                break;
            }
            for (const QString& t : told) EXPECT_FALSE(t.contains("radio exchange")) << "the driver's own words";
            for (const ToastRequest& t : toasts) EXPECT_NE(t.title, "Tarvix:[firmware update]") << "an error: " << t.text.toStdString();

            // What the finishing window shows once the update has ended: an
            // update installed and restarted as told ends the program at once.
            ASSERT_TRUE(window->update_failure);
            const bool nothing_to_tell = row.told == Told::success;
            EXPECT_EQ(window->update_failure(), nothing_to_tell ? std::nullopt : std::optional<QString>(last));
            // The page: the version label and the progress row.
            QLabel* version = host ? f().label_133 : f().label_15;
            EXPECT_EQ(version->text() == QStringLiteral("v_%1").arg(image), row.took_image) << version->text().toStdString();
            const bool row_shown = row.took_image && row.event != UpdateEvent::cancel;
            EXPECT_EQ(!(host ? f().frame_243 : f().frame_33)->isHidden(), row_shown) << "the progress row at the end";
            EXPECT_FALSE((host ? f().pushButton_17 : f().pushButton_13)->isEnabled());

            // What the targets run: the update's own restart, then one more.
            const bool pulled = row.event == UpdateEvent::pulled_receiver;
            restore_radio(pulled);
            if (host) {
                EXPECT_EQ(driver->workers->get_host_bin_version(), row.took_image ? image : kOldReceiverVersion);
            } else {
                step(2.0);
                EXPECT_EQ(trackers_on(image), row.restarted) << "restarted by the update";
                JobStop restart;
                ASSERT_TRUE(driver->send_restart(restart));
                step(2.0);
                EXPECT_EQ(trackers_on(image), row.took_image) << "the image the trackers hold";
            }
        }
    }
    // The radio clear and the receiver in again, as after the row's event.
    void restore_radio(bool pulled) {
        app_status.app_running.store(true);
        ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
        if (pulled) {
            ASSERT_EQ(sim.zelvo_sim_replug_receiver(), ZELVO_SIM_OK);
            ASSERT_EQ(*driver->read_serial_start(), 0);
            controller->dst.mark_connected(1700000000.0 + sim.zelvo_sim_now());
        }
    }
};

TEST_F(UpdatePhaseEventTest, TrackerUpdate) {
    put_fixture("firm_small.bin", QStringLiteral("firm_12"));  // three segments
    make(0x7FFF);
    run_rows(FirmwareTarget::trackers, kTrackerRows, std::size(kTrackerRows));
}

TEST_F(UpdatePhaseEventTest, ReceiverUpdate) {
    put_fixture("host_firm_small.bin", QStringLiteral("host_firm_7"));  // two segments
    make(0x7FFF);
    run_rows(FirmwareTarget::receiver, kReceiverRows, std::size(kReceiverRows));
}

// ---- how an update ends: the receiver pulled at each point past the last
// segment, and an error inside the update, with and without a close

enum class EndEvent {
    pulled_after_last_segment,  // every segment verified, the confirmation not sent
    pulled_none_confirmed,      // the confirmation sent, no target took it
    pulled_some_confirmed,      // trackers 3 and 7 refuse it; the others' acknowledgements are in
    pulled_all_confirmed,       // every target took it before the receiver went
    pulled_in_wait,             // in the wait after a success
    exception,                  // an exception raised inside the update, during the transfer
};

const char* end_event_name(EndEvent e) {
    switch (e) {
    case EndEvent::pulled_after_last_segment: return "pulled after the last segment";
    case EndEvent::pulled_none_confirmed: return "pulled during the confirmation, none confirmed";
    case EndEvent::pulled_some_confirmed: return "pulled during the confirmation, some confirmed";
    case EndEvent::pulled_all_confirmed: return "pulled during the confirmation, every target confirmed";
    case EndEvent::pulled_in_wait: return "pulled in the wait after a success";
    case EndEvent::exception: return "an exception inside the update";
    }
    return "?";
}

enum class EndTold {
    receiver_lost,         // the update told as ended by the lost receiver
    failed,                // case 1: the targets that did not take the image
    not_restarted,         // installed, not restarted: told at once, alone
    success_not_restarted, // the success, then installed, not restarted
    success,
    error,                 // "firmware update", "异常错误:" and the error's text
};

struct EndRow {
    FirmwareTarget target;
    EndEvent event;
    EndTold told;
    std::vector<int> holding;  // the targets holding the new image at the end (trackers; 200: the receiver)
};

const std::vector<int> kAllTrackers{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const std::vector<int> kAllButThreeAndSeven{0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14};

const EndRow kEndRows[] = {
    {FirmwareTarget::trackers, EndEvent::pulled_after_last_segment, EndTold::receiver_lost, {}},
    {FirmwareTarget::trackers, EndEvent::pulled_none_confirmed, EndTold::failed, {}},
    {FirmwareTarget::trackers, EndEvent::pulled_some_confirmed, EndTold::failed, kAllButThreeAndSeven},
    {FirmwareTarget::trackers, EndEvent::pulled_all_confirmed, EndTold::not_restarted, kAllTrackers},
    {FirmwareTarget::trackers, EndEvent::pulled_in_wait, EndTold::success_not_restarted, kAllTrackers},
    {FirmwareTarget::trackers, EndEvent::exception, EndTold::error, {}},
    {FirmwareTarget::receiver, EndEvent::pulled_after_last_segment, EndTold::receiver_lost, {}},
    {FirmwareTarget::receiver, EndEvent::pulled_none_confirmed, EndTold::failed, {}},
    {FirmwareTarget::receiver, EndEvent::pulled_all_confirmed, EndTold::success, {200}},
    {FirmwareTarget::receiver, EndEvent::pulled_in_wait, EndTold::success, {200}},
    {FirmwareTarget::receiver, EndEvent::exception, EndTold::error, {}},
};

class UpdateEndTest : public UpdatePhaseEventTest {
protected:
    // The update's phase and the acknowledgements of the broadcast under way.
    FirmwarePhase phase_now() const { return controller->firmware.view().phase; }
    std::size_t most_acknowledged() {
        std::size_t most = 0;
        if (auto acks = driver->workers->get_broadcast_ack_list())
            for (const auto& [id, nodes] : *acks) most = std::max(most, nodes.size());
        return most;
    }
    static QString names(const std::vector<int>& nodes) {
        QStringList quoted;
        for (const int n : nodes)
            quoted << QLatin1Char('\'') + QCoreApplication::translate("har", HardwarePanel::slot_names()[static_cast<std::size_t>(n)]) +
                          QLatin1Char('\'');
        return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    void pull() {
        EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
        controller->dst.mark_lost();  // as the refresh loop finds it gone
        pulled_at = sim.zelvo_sim_now();
    }

    // Called before each step of the update's clock: fires the row's event once its moment has come.
    void at_step(const EndRow& row) {
        if (fired || !controller->is_updating_firmware.load()) return;
        const bool host = row.target == FirmwareTarget::receiver;
        const FirmwarePhase p = phase_now();
        switch (row.event) {
        case EndEvent::pulled_after_last_segment:
            // In the pause after the last segment's write, before its progress.
            if (p != FirmwarePhase::transfer || radio.zelvo_sim_radio_verified_segments(host ? 200 : 0) < segments(host))
                return;
            break;
        case EndEvent::pulled_none_confirmed:
            if (p != FirmwarePhase::confirming) return;
            if (!host) {
                // No tracker hears the confirmation; the receiver takes its frame.
                if (writes_at_confirmation < 0) {
                    EXPECT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
                    writes_at_confirmation = testing::call_count("zelvo_write_msg");
                    return;
                }
                if (testing::call_count("zelvo_write_msg") == writes_at_confirmation) return;
            }
            break;
        case EndEvent::pulled_some_confirmed:
            if (p != FirmwarePhase::confirming || most_acknowledged() < kAllButThreeAndSeven.size()) return;
            break;
        case EndEvent::pulled_all_confirmed:
            if (p != FirmwarePhase::confirming) return;
            if (host ? driver->workers->get_host_bin_version() != 7 : most_acknowledged() < 15) return;
            break;
        case EndEvent::pulled_in_wait:
            if (p != FirmwarePhase::restarting) return;
            break;
        case EndEvent::exception:
            if (p != FirmwarePhase::transfer || radio.zelvo_sim_radio_verified_segments(host ? 200 : 0) < 1) return;
            fired = true;
            throw std::runtime_error("the radio thread failed");
        }
        fired = true;
        pull();
    }
    static int segments(bool host) { return host ? 2 : 3; }

    bool fired = false;
    double pulled_at = -1;
    std::int64_t writes_at_confirmation = -1;
};

TEST_F(UpdateEndTest, EachEndIsToldAsItIsWithAndWithoutAClose) {
    put_fixture("firm_small.bin", QStringLiteral("firm_12"));            // three segments
    put_fixture("host_firm_small.bin", QStringLiteral("host_firm_7"));  // two segments
    make(0x7FFF);
    for (const EndRow& row : kEndRows) {
        const bool host = row.target == FirmwareTarget::receiver;
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (host ? "receiver: " : "trackers: ") << end_event_name(row.event)
                                              << (closed ? ", behind a close" : ""));
            restore_images();
            fired = false;
            pulled_at = -1;
            writes_at_confirmation = -1;
            const bool some = row.event == EndEvent::pulled_some_confirmed;
            for (const int n : {3, 7})
                ASSERT_EQ(radio.zelvo_sim_radio_set_fault(n, ZELVO_SIM_RADIO_REJECT_CONFIRM, some ? 1 : 0), ZELVO_SIM_OK);
            on_step = [&] { at_step(row); };
            (host ? f().pushButton_16 : f().pushButton_6)->click();
            // The close as the main window makes it: its finishing window on the update's state.
            QPointer<FinishingWindow> finishing;
            int dones = 0;
            if (closed) {
                begin_closing();
                finishing = new FinishingWindow({window->still_running, window->update_failure, window->cancel_update,
                                                 [&dones] { ++dones; }});
                finishing->show();
            }
            ASSERT_TRUE(settle([&] { return !controller->is_updating_firmware.load(); }));
            const double ended_at = sim.zelvo_sim_now();
            on_step = nullptr;
            QCoreApplication::processEvents();
            ASSERT_TRUE(fired) << "the update never reached the event's moment";

            // What the user was told.
            const QString image = host ? QStringLiteral("v_7") : QStringLiteral("v_12");
            const QString success = QStringLiteral("固件更新成功，新固件版本是:") + image + QLatin1Char('\n');
            const QString not_restarted =
                success + QStringLiteral("接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机:\n") +
                names(kAllTrackers);
            QStringList expected;
            switch (row.told) {
            case EndTold::receiver_lost: expected << QStringLiteral("接收器已断开，固件更新已中止，请重新插入接收器后再次更新"); break;
            case EndTold::failed:
                expected << (host ? QStringLiteral("接收器更新失败，请重新更新")
                                  : QStringLiteral("以下节点更新失败，请重新更新:") +
                                        names(some ? std::vector<int>{3, 7} : kAllTrackers));
                break;
            case EndTold::not_restarted: expected << not_restarted; break;
            case EndTold::success_not_restarted:
                expected << success + QCoreApplication::translate("log", "以下节点已更新完成，跟踪器将在10秒后自动重启。") +
                                QStringLiteral(":\n") + names(kAllTrackers)
                         << not_restarted;
                break;
            case EndTold::success: expected << success + QStringLiteral("重新插拔接收器生效。"); break;
            case EndTold::error: expected << QStringLiteral("异常错误:\nthe radio thread failed"); break;
            }
            EXPECT_EQ(toast_texts(), expected);
            ASSERT_FALSE(toasts.empty());
            const ToastRequest& last = toasts.back();
            EXPECT_EQ(last.title, row.told == EndTold::error ? "Tarvix:[firmware update]" : "Tarvix:[update firmware]");
            if (row.told == EndTold::not_restarted || row.told == EndTold::success_not_restarted) {
                EXPECT_EQ(last.preset, ToastPreset::WARNING_DARK);
                EXPECT_EQ(last.duration, 10000);
                EXPECT_LT(ended_at - pulled_at, 10.0) << "told at once, without the wait before a restart";
            }
            if (row.told == EndTold::error) {
                EXPECT_EQ(last.preset, ToastPreset::ERROR_DARK);
                EXPECT_EQ(last.duration, 3000);
            }
            // The page: the version label the new image's wherever it was
            // written, the progress row left up only then, the panel given back.
            QLabel* version = host ? f().label_133 : f().label_15;
            const bool installed = !row.holding.empty() && (host || row.holding.size() == 15);
            EXPECT_EQ(version->text() == image, installed) << version->text().toStdString();
            EXPECT_EQ(!(host ? f().frame_243 : f().frame_33)->isHidden(), installed) << "the progress row at the end";
            EXPECT_TRUE((host ? f().pushButton_16 : f().pushButton_6)->isEnabled());
            EXPECT_FALSE((host ? f().pushButton_17 : f().pushButton_13)->isEnabled());

            // Behind a close: the finishing window tells this update's end and
            // waits for the user; an image installed as told ends the program.
            if (closed) {
                const bool ends_at_once = row.told == EndTold::success;
                if (ends_at_once) {
                    EXPECT_TRUE(settle([&] { return finishing.isNull(); })) << "the program ends with the update";
                    EXPECT_EQ(dones, 1);
                } else {
                    // Its poll follows the update's end.
                    (void)QTest::qWaitFor([&] { return finishing.isNull() || finishing->text()->text() == expected.back(); },
                                          tarvix::testing::wait_limit_ms(2000));
                    ASSERT_FALSE(finishing.isNull()) << "the window waits";
                    EXPECT_EQ(finishing->text()->text(), expected.back());
                    EXPECT_EQ(finishing->button()->text(), "确定");
                    EXPECT_EQ(dones, 0) << "the program waits for the user";
                    delete finishing.data();
                }
            }

            // What the targets report afterwards: none was restarted by the
            // update; once restarted, those that took the image run it.
            restore_radio(row.event != EndEvent::exception);
            if (host) {
                EXPECT_EQ(driver->workers->get_host_bin_version(), row.holding.empty() ? kOldReceiverVersion : 7);
            } else {
                step(2.0);
                EXPECT_TRUE(trackers_on(kOldVersion)) << "no restart was sent";
                JobStop restart;
                ASSERT_TRUE(driver->send_restart(restart));
                step(2.0);
                std::vector<std::int64_t> want(15, kOldVersion);
                for (const int n : row.holding) want[static_cast<std::size_t>(n)] = 12;
                EXPECT_EQ(versions(), want);
            }
        }
    }
    for (const int n : {3, 7}) ASSERT_EQ(radio.zelvo_sim_radio_set_fault(n, ZELVO_SIM_RADIO_REJECT_CONFIRM, 0), ZELVO_SIM_OK);
}

TEST_F(MaintenanceTest, CalibrationsStartOnlyWithTrackersAndGiveTheButtonsBack) {
    make(0x0);
    f().pushButton_8->click();
    EXPECT_EQ(toast_texts(), QStringList{"未检测到节点连接！"});
    EXPECT_EQ(toasts[0].title, "Tarvix:[record]");
    EXPECT_TRUE(f().pushButton_8->isEnabled());

    toasts.clear();
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x3), ZELVO_SIM_OK);
    ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_LYING, 0x3, sim.zelvo_sim_now()), ZELVO_SIM_OK);
    f().pushButton_8->click();
    EXPECT_FALSE(f().pushButton_7->isEnabled());
    EXPECT_FALSE(f().pushButton_8->isEnabled());
    ASSERT_TRUE(settle([&] { return toasted("陀螺仪校准完成！"); }));
    ASSERT_TRUE(settle([&] { return f().pushButton_8->isEnabled() && f().pushButton_7->isEnabled(); }));

    toasts.clear();
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x1FF), ZELVO_SIM_OK);  // nine: one more than a box holds
    f().pushButton_7->click();
    ASSERT_TRUE(settle([&] { return !toasts.empty(); }));
    EXPECT_TRUE(toasts[0].text.startsWith("一次最多只能校准 8 个节点！"));
    ASSERT_TRUE(settle([&] { return f().pushButton_7->isEnabled(); }));
}

TEST_F(MaintenanceTest, LedColourKeepsItsBrightnessAndReportsWhatTheTrackersDid) {
    make(0x3);
    ASSERT_TRUE(cfg.set(cfg.rgb_g, 0));
    EXPECT_EQ(cfg.get(cfg.rgb_g).to_int(), 10) << "a sum below 10 raises green by 10";
    EXPECT_EQ(f().lineEdit_6->text(), "10");
    EXPECT_EQ(f().frame_67->styleSheet(), "background:rgb(0, 10, 0);border-radius:3px;");

    ASSERT_TRUE(cfg.set(cfg.rgb_r, 200));
    f().pushButton_9->click();
    ASSERT_TRUE(settle([&] { return !toasts.empty(); }));
    EXPECT_EQ(toast_texts(), QStringList{"更新RGB完成，如未生效，请再次更新！"});
    EXPECT_TRUE(controller->trigger_update_device_info.load());
    const auto state = driver->workers->get_state(1);
    ASSERT_TRUE(state && *state);
    EXPECT_EQ((*state)->state.Rgb()->X(), 200);

    toasts.clear();
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
    f().pushButton_9->click();
    ASSERT_TRUE(settle([&] { return !toasts.empty(); }));
    EXPECT_EQ(toast_texts(), QStringList{"LED颜色设置失败:['腰部', '左上腿']"});
    EXPECT_EQ(toasts[0].preset, ToastPreset::WARNING_DARK) << "a warning";

    toasts.clear();
    controller->dst.connected = false;
    f().pushButton_9->click();
    EXPECT_EQ(toast_texts(), QStringList{"未连接到接收器，更新失败!"});
}

// The shut-down says nothing of its outcome, but a receiver pulled while it
// sends is told in the window, within two seconds, as the receiver's loss.
TEST_F(MaintenanceTest, AShutDownWithTheReceiverPulledToastsTheLostReceiver) {
    make(0x7FFF);
    // No tracker hears the command, so the shut-down is still sending when the receiver goes.
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
    const double pull_at = sim.zelvo_sim_now() + 1.0;
    std::atomic<double> pulled_at{-1.0};
    on_step = [&] {
        if (pulled_at.load() < 0 && sim.zelvo_sim_now() >= pull_at) {
            EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
            pulled_at = sim.zelvo_sim_now();
        }
    };
    controller->set_dynamic_label_by_status();  // as the refresh pass does once connected
    ASSERT_TRUE(settle([&] { return f().pushButton_26->isEnabled(); })) << "Shut Down is offered once connected";
    f().pushButton_26->click();
    ASSERT_TRUE(settle([&] { return !toasts.empty(); }));
    const double told_at = sim.zelvo_sim_now();
    on_step = nullptr;
    ASSERT_GE(pulled_at.load(), 0.0) << "the shut-down ended before the pull: " << toast_texts().join('|').toStdString();
    EXPECT_EQ(toast_texts(), QStringList{"接收器已断开连接"});
    EXPECT_EQ(toasts[0].title, "Tarvix:[shutdown]");
    EXPECT_EQ(toasts[0].preset, ToastPreset::ERROR_DARK) << "an error";
    EXPECT_LT(told_at - pulled_at.load(), 2.0) << "told within two seconds of the pull";
}

TEST_F(MaintenanceTest, ChannelChangeAfterTheClickGateAndWithItsMarkerFile) {
    make(0x7FFF);
    ASSERT_TRUE(controller->update_freq_change_button());
    QCoreApplication::processEvents();
    EXPECT_FALSE(f().pushButton_12->isEnabled());
    ASSERT_TRUE(f().pushButton_14->isEnabled());

    for (int click = 0; click < 5; ++click) f().pushButton_14->click();
    ASSERT_EQ(toasts.size(), 5U);
    EXPECT_TRUE(toasts[4].text.endsWith("剩余次数: 1"));
    EXPECT_FALSE(controller->updating_channel.load());
    toasts.clear();
    f().pushButton_14->click();  // the sixth
    // (The job may have ended already, the flag cleared: the channel below
    // shows that the click went through.)
    EXPECT_FALSE(f().pushButton_14->isEnabled());
    ASSERT_TRUE(settle([&] { return !controller->updating_channel.load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(toast_texts(), QStringList{"修改通信频道成功!"});
    EXPECT_EQ(controller->detect_channel(), 1);
    EXPECT_TRUE(f().pushButton_12->isEnabled());
    EXPECT_FALSE(f().pushButton_14->isEnabled());

    // The gate stays open for the run; the marker opens it from the first click.
    toasts.clear();
    f().pushButton_12->click();
    ASSERT_TRUE(settle([&] { return !controller->updating_channel.load() && !toasts.empty(); }));
    EXPECT_EQ(controller->detect_channel(), 0);

    QFile marker(QStringLiteral("data/__skip_freq_check__.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    controller->freq_ch_check_time = 5;
    toasts.clear();
    controller->reset_freq();  // on channel 0 already
    EXPECT_EQ(toast_texts(), QStringList{"当前通信频道是默认频道，无需修改!"});
    // The job that went back to channel 0 enables the button through the GUI
    // thread's queue, after its toast: a click before that does nothing.
    ASSERT_TRUE(settle([&] { return f().pushButton_14->isEnabled(); }));
    f().pushButton_14->click();
    EXPECT_EQ(controller->freq_ch_check_time.load(), 5);
    ASSERT_TRUE(settle([&] { return !controller->updating_channel.load(); }));
    // Not the flag right after the click: a pool thread may end the job
    // first on a busy machine, before the test looks.
    EXPECT_EQ(controller->detect_channel(), 1) << "the first click goes through";

    toasts.clear();
    controller->dst.connected = false;
    controller->freq_ch_check_time = 5;
    controller->update_freq();
    EXPECT_EQ(toast_texts(), QStringList{"未连接到接收器，修改失败!"});
    EXPECT_EQ(controller->freq_ch_check_time.load(), 5) << "the gate is not consulted";
}

TEST_F(MaintenanceTest, QuickStepsOfTheStrengthSendOneJobAndTheCounterNeverSticks) {
    make(0x7);
    for (QWidget* w : {static_cast<QWidget*>(f().SwitchButton_4), static_cast<QWidget*>(f().CompactSpinBox),
                       static_cast<QWidget*>(f().CompactSpinBox_2)})
        w->setEnabled(true);
    const auto writes = [this] { return testing::call_count("zelvo_write_msg"); };
    // The job waits at its first step until the four changes are in.
    std::atomic<bool> hold{true};
    on_step = [&] {
        while (hold) std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::milliseconds(1)));
    };
    for (int v = 11; v >= 8; --v) f().CompactSpinBox->setValue(v);
    EXPECT_EQ(controller->power_anti_mag_change_counter.load(), 4);
    EXPECT_EQ(controller->anti_magnet_strength.load(), 35);
    hold = false;
    ASSERT_TRUE(settle([&] { return controller->power_anti_mag_change_counter.load() == 0; }));
    for (int n = 0; n < 3; ++n) {
        const auto s = driver->workers->get_state(n);
        ASSERT_TRUE(s && *s);
        EXPECT_EQ((*s)->state.MagStrictValue(), 35) << n;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(f().CompactSpinBox->isEnabled());

    // A tracker that joins later with its own strength: the refresh pass asks for a job.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0xF), ZELVO_SIM_OK);
    controller->power_anti_mag_change_counter = 3;
    controller->submit_sync_job();
    ASSERT_TRUE(settle([&] { return controller->power_anti_mag_change_counter.load() == 0; }));
    const auto joined = driver->workers->get_state(3);
    ASSERT_TRUE(joined && *joined);
    EXPECT_EQ((*joined)->state.MagStrictValue(), 35);

    // Nobody alive: the change goes nowhere and the counter is free again.
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0), ZELVO_SIM_OK);
    const auto before = writes();
    f().CompactSpinBox_2->setValue(10);
    EXPECT_EQ(controller->power_anti_mag_change_counter.load(), 0);
    EXPECT_EQ(writes(), before);

    // The refresh pass's pushes, from the copies the GUI thread keeps.
    Q_EMIT controller->sig_update_sensor_ui_state();
    controller->anti_magnet_strength = 30;
    EXPECT_EQ(controller->update_sync_sensor_value(), 2) << "the switch (mode on) and the strength; the power agrees";
    ASSERT_TRUE(settle([&] { return f().CompactSpinBox->value() == 3 && f().SwitchButton_4->isChecked(); }));
}

TEST_F(MaintenanceTest, TheSnapshotIsWrittenForTheConnectedTrackers) {
    make(0x5);
    ASSERT_TRUE(controller->update_device_info());
    QFile file(QStringLiteral("data/current_device_info.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\"node\": 2"));
    EXPECT_TRUE(text.contains("\"current_node_name\": \"右上腿\""));
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_EQ(controller->get_battery_percentage(4.2), 100.0);
}

// The refresh thread and the maintenance work on one set of controller
// fields: what the pass adopts reaches the controls and the snapshot, a flag
// a maintenance job raises is seen by the pass, and the pass leaves the
// channel buttons alone while a change job holds them.
TEST_F(MaintenanceTest, TheRefreshPassDrivesTheMaintenanceThroughTheControllersOwnFields) {
    refresh_loop = true;
    const auto writes = [] { return testing::call_count("zelvo_write_msg"); };
    UiManager& c = make(0x7);
    const std::int64_t writes0 = writes();
    ASSERT_NE(c.thread_update_ui(), nullptr);
    const auto passes = [&] { return c.thread_update_ui()->loop().exec_tick(); };

    // Three new trackers, all at strictness 33, power 3, anti-magnetic mode:
    // adopted into the controls, which are enabled; the snapshot is written.
    ASSERT_TRUE(settle([&] {
        return f().CompactSpinBox->value() == 33 - maint::kStrengthOffset && f().CompactSpinBox_2->value() == 3 &&
               f().SwitchButton_4->isChecked() && f().CompactSpinBox->isEnabled();
    }));
    EXPECT_TRUE(f().SwitchButton_4->isEnabled());
    EXPECT_TRUE(f().CompactSpinBox_2->isEnabled());
    EXPECT_EQ(c.anti_magnet_strength.load(), 33);
    EXPECT_EQ(c.rf_power_strength.load(), 3);
    ASSERT_TRUE(settle([&] { return QFile::exists(QStringLiteral("data/current_device_info.json")); }));
    const std::int64_t seen = passes();
    ASSERT_TRUE(settle([&] { return passes() >= seen + 2; }));
    EXPECT_EQ(c.power_anti_mag_change_counter.load(), 0);
    EXPECT_EQ(writes(), writes0) << "the trackers agree, and the program's own writes to the controls start no job";

    // Channel 0: Reset to default is off, Channel 1 on.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.last_channel.load(), 0);
    EXPECT_FALSE(f().pushButton_12->isEnabled());
    EXPECT_TRUE(f().pushButton_14->isEnabled());

    // The LED job's request for a new snapshot is served by the next pass.
    ASSERT_TRUE(QFile::remove(QStringLiteral("data/current_device_info.json")));
    c.trigger_update_device_info = true;
    ASSERT_TRUE(settle([&] { return QFile::exists(QStringLiteral("data/current_device_info.json")); }));
    EXPECT_FALSE(c.trigger_update_device_info.load());

    // The receiver moves to channel 1 while a change job holds the buttons:
    // the pass leaves them; once the job is over they follow the channel.
    c.updating_channel = true;
    const std::int32_t channel1[4] = {27, 30, 76, 27};
    ASSERT_EQ(sim.zelvo_sim_set_host_freq(channel1, 4), ZELVO_SIM_OK);
    const std::int64_t held = passes();
    ASSERT_TRUE(settle([&] { return passes() >= held + 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.last_channel.load(), 0);
    EXPECT_TRUE(f().pushButton_14->isEnabled());
    c.updating_channel = false;
    ASSERT_TRUE(settle([&] { return f().pushButton_12->isEnabled() && !f().pushButton_14->isEnabled(); }));
    EXPECT_EQ(c.last_channel.load(), 1);
}

}  // namespace
}  // namespace tarvix::ui
