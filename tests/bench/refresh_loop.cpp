// The refresh loop's cost in a long run: UIUpdate against 15 live simulated
// trackers (SteamVR linked, a tracker selected) with the main window and its
// hardware panel shown, and the controller's channel buttons and
// tracker-setting controls served as the controller serves them, for 60 s of
// wall-clock time. Reports the CPU time of
// the refresh thread and of the GUI thread (each thread's own clock, so the
// simulated engine's threads are not counted), the GUI thread's longest
// stall (the longest delivery of one event to the widgets), the resident set
// at the start and the end, and what the receiver watch's port list costs: a
// fresh enumeration of the system's ports, and the kept list the watch reads
// every pass. Reported, never asserted. Run it under a
// private X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bin/refresh_loop_bench [--seconds N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "core/platform/serial_ports.h"
#include <QVBoxLayout>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/drive/pri_driver.h"
#include "core/manager/channel_change.h"
#include "core/manager/setting_sync.h"
#include "formats/decimal.h"
#include "support/test_folders.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/resource.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_update.h"
#include "ui/manager/ui_update_host.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/third_party_view.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/ui_main_frame.h"
#include "support/wait_limit.h"

namespace {

using namespace tarvix;

long rss_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

double cpu_seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The refresh thread's CPU clock, learnt on its first pass.
class TimedHost : public ui::WindowRefreshHost {
public:
    using WindowRefreshHost::WindowRefreshHost;
    void update_ui(hardware_view::TrackerRefresh values) override {
        if (!known_.load()) {
            pthread_getcpuclockid(pthread_self(), &clock_);
            known_ = true;
        }
        ++passes;
        WindowRefreshHost::update_ui(std::move(values));
    }
    bool known() const { return known_.load(); }
    clockid_t clock() const { return clock_; }
    std::atomic<int> passes{0};

private:
    std::atomic<bool> known_{false};
    clockid_t clock_{};
};

// Times every event the GUI thread delivers at the top level: the longest is
// the longest time the window could not react.
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (measuring && event->type() == QEvent::Paint) ++paints;
        if (depth_++ > 0) {
            const bool r = QApplication::notify(receiver, event);
            --depth_;
            return r;
        }
        QElapsedTimer t;
        t.start();
        const bool r = QApplication::notify(receiver, event);
        --depth_;
        if (measuring) longest_ns = std::max(longest_ns, t.nsecsElapsed());
        return r;
    }
    bool measuring = false;
    qint64 longest_ns = 0;
    int paints = 0;  // paint events delivered while measuring

private:
    int depth_ = 0;
};

template <typename F>
F sim_function(QLibrary& lib, const char* name) {
    auto f = reinterpret_cast<F>(lib.resolve(name));
    if (!f) std::fprintf(stderr, "refresh_loop_bench: the simulated engine lacks %s\n", name);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    double seconds = 60.0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = tarvix::decimal::parse(argv[i + 1]).value_or(seconds);

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::printf("no display: the window is drawn offscreen\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QString engine = QStringLiteral(TARVIX_BINARY_DIR "/bin/libzelvo_sim.so");
    qputenv("TARVIX_ENGINE", engine.toLocal8Bit());
    init_resources();
    ui::register_frame_resources();
    TimedApp app(argc, argv);
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    auto driver = ReadUtil::create();
    if (!driver) {
        std::fprintf(stderr, "refresh_loop_bench: %s\n", driver.error().describe().c_str());
        return 1;
    }
    QLibrary sim(engine);
    const auto set_trackers = sim_function<int32_t (*)(uint32_t)>(sim, "zelvo_sim_set_trackers");
    const auto set_vr_status = sim_function<int32_t (*)(int32_t, int32_t, int32_t)>(sim, "zelvo_sim_set_vr_status");
    if (!set_trackers || !set_vr_status) return 1;
    set_trackers(0x7fff);
    set_vr_status(1, 1, 0);
    if (auto opened = (*driver)->read_serial_start(); !opened || *opened != 0) {
        std::fprintf(stderr, "refresh_loop_bench: the simulated receiver did not open\n");
        return 1;
    }

    Config cfg;
    (void)cfg.set(cfg.global_render_3d, false);
    UserTranslator trans(app, TranslatorOptions{.language = QStringLiteral("zh_CN")});
    auto main_window = ui::make_main_window(&app, &trans, {.use_system_titlebar = true, .config = &cfg});
    ui::MySignals hub(main_window->window(), main_window->form_objects);
    auto* view_panel = new ui::ViewPanel(main_window->main_frame->right_side, cfg);
    main_window->main_frame->verticalLayout->addWidget(view_panel);
    ui::HardwarePanelDeps panel_deps;
    panel_deps.config = &cfg;
    ui::HardwarePanel panel(*main_window->main_frame, view_panel, nullptr, std::move(panel_deps));
    panel.change_list_item_select(0, true);
    main_window->window()->show();
    app.processEvents();

    ControllerFields fields;
    DeviceStatus dst;
    dst.mark_connected(0.0);
    fields.start_ts = system_driver_clock().wall() - 11.0;  // past every start delay
    // The controller's per-pass work besides the panel: the channel buttons
    // (one channel read a pass) and the tracker-setting controls' state.
    ChannelIo channel_io;
    bind_driver(channel_io, **driver);
    channel_io.update_enable = [&hub](const QString& name, bool en) { hub.update_enable(name, en); };
    channel_io.notice = [](const QString&, const QString&, MsgLevel, int, const QString&) {};
    ChannelFields channel = channel_fields(fields);
    SettingSyncIo sync_io;
    sync_io.update_enable = channel_io.update_enable;
    // The bench's controller: only the per-pass maintenance work; the rest
    // (toasts, the connection, the gestures, adoption and skeletons) is not
    // what it measures.
    class Hooks final : public ui::RefreshHooks {
    public:
        Hooks(ChannelIo& io, ChannelFields& channel, SettingSyncIo& sync) : io_(io), channel_(channel), sync_(sync) {}
        void show_toast_and_log(const QString&, const QString&, MsgLevel, int, const QString&, bool) override {}
        void auto_register_vr_driver() override {}
        void set_dynamic_label_by_status() override {}
        Result<void> update_freq_change_button() override { return tarvix::update_freq_change_button(io_, channel_); }
        void update_sync_sensor_control_widget_en(bool en) override {
            SettingSync::update_sync_sensor_control_widget_en(sync_, en);
        }
        void submit_sync_job() override {}
        int sync_sensor_controls() override { return 0; }
        Result<void> update_device_info() override { return {}; }
        Result<bool> handle_import_from_dict(const json::Value&) override { return false; }
        void vr_calibrate_sensor_space() override {}
        void pose_calibrate() override {}

    private:
        ChannelIo& io_;
        ChannelFields& channel_;
        SettingSyncIo& sync_;
    };
    TimedHost host(hub, main_window.get(), &panel, nullptr, std::make_unique<Hooks>(channel_io, channel, sync_io));
    RefreshLoopDeps deps{**driver, *(*driver)->workers, cfg, fields, dst, host};
    deps.com0com = [] { return Com0comProbe{}; };
    std::atomic<bool> running{true};
    ui::UIUpdate update(nullptr, std::move(deps), running);

    constexpr int enumerations = 20;
    const auto cpu_per_call = [&](const auto& call) {
        const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 0; i < enumerations; ++i) (void)call();
        return (cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start) / enumerations;
    };
    const double enumeration_cpu = cpu_per_call(platform::enumerate_serial_ports);
    (void)platform::list_serial_ports();  // fills the kept list
    const double list_cpu = cpu_per_call(platform::list_serial_ports);
    const std::size_t system_ports = platform::enumerate_serial_ports().size();

    update.start();
    // A few passes to warm up (first figures, first layouts), then the run.
    QElapsedTimer warm;
    warm.start();
    while ((host.passes.load() < 3 || !host.known()) && warm.elapsed() < tarvix::testing::wait_limit_ms(10000))
        app.processEvents(QEventLoop::AllEvents, 20);
    if (!host.known()) {
        std::fprintf(stderr, "refresh_loop_bench: no pass ran\n");
        running = false;
        return 1;
    }
    const long rss_start = rss_kib();
    const double gui_start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const double refresh_start = cpu_seconds(host.clock());
    const double process_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    const int passes_start = host.passes.load();
    app.measuring = true;
    QElapsedTimer run;
    run.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    const double wall = static_cast<double>(run.nsecsElapsed()) / 1e9;
    const double gui_cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - gui_start;
    const double refresh_cpu = cpu_seconds(host.clock()) - refresh_start;
    const double process_cpu = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_start;
    const int passes = host.passes.load() - passes_start;
    const long rss_end = rss_kib();
    running = false;
    update.wait();

    // A window that was never drawn measured nothing of the GUI thread's work.
    if (app.paints == 0 || app.longest_ns == 0 || passes == 0) {
        std::fprintf(stderr, "refresh_loop_bench: nothing measured (%d paints, %d passes, longest event %lld ns)\n",
                     app.paints, passes, static_cast<long long>(app.longest_ns));
        return 1;
    }
    const auto share = [&](double cpu) { return 100.0 * cpu / wall; };
    std::printf("refresh loop, %.1f s, 15 live trackers, %d passes (%.2f a second)\n", wall, passes, passes / wall);
    std::printf("  refresh thread CPU  %7.3f s  %5.2f %% of one core\n", refresh_cpu, share(refresh_cpu));
    std::printf("  GUI thread CPU      %7.3f s  %5.2f %% of one core\n", gui_cpu, share(gui_cpu));
    std::printf("  both threads        %7.3f s  %5.2f %% of one core (goal under 2 %%)\n", refresh_cpu + gui_cpu,
                share(refresh_cpu + gui_cpu));
    std::printf("  whole process       %7.3f s  %5.2f %% (the simulated engine included)\n", process_cpu,
                share(process_cpu));
    std::printf("  longest GUI stall   %7.1f ms (one event's delivery; goal under 50 ms), %d paints\n",
                static_cast<double>(app.longest_ns) / 1e6, app.paints);
    std::printf("  resident set        %7ld KiB at the start, %ld KiB at the end (%+ld KiB)\n", rss_start, rss_end,
                rss_end - rss_start);
    std::printf("  serial ports: a fresh enumeration (%zu ports) %.3f ms CPU, %.2f %% of one core if made every pass;\n"
                "  the kept list the watch reads %.4f ms a call, %.3f %% of one core a pass each\n",
                system_ports, enumeration_cpu * 1e3, share(enumeration_cpu * passes), list_cpu * 1e3,
                share(list_cpu * passes));
    return 0;
}
