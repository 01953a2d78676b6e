// A tracker firmware update of 15 simulated trackers through the controller,
// in real time: from the click on "Update Firmware" to the outcome message,
// which comes before the 10 s wait that precedes the restart. Reported
// against the exchange floor of otp_update_bench (every frame 20 ms of pacing
// and two 15 ms reply polls, two pacing ticks after each broadcast, 0.5 s
// after each segment); `ratio` is the time over that floor. Run it offscreen:
//   build/release/bin/firmware_update_ui_bench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include "../sim/engine/zelvo_sim.h"
#include "core/common/config.h"
#include "core/drive/pri_driver.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "support/test_folders.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/resource.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_manager.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/ui_main_frame.h"
#include "support/wait_limit.h"

namespace {

using namespace tarvix;

// Runs one real update through the controller's own button handler. The timed span runs from the
// click to the first toast, and the long wait for the restart stays inside the loop but outside
// the reported time.
void BM_FirmwareUpdateThroughTheController(benchmark::State& state) {
    const char* path = TARVIX_BINARY_DIR "/bin/libzelvo_sim.so";
    qputenv("TARVIX_ENGINE", path);
    QLibrary library(QString::fromUtf8(path));
    // Resolved from the same path that TARVIX_ENGINE names, so the counter and the tracker mask
    // act on the engine the driver talks to.
    auto call_count = reinterpret_cast<decltype(&zelvo_sim_call_count)>(library.resolve("zelvo_sim_call_count"));
    auto set_trackers = reinterpret_cast<decltype(&zelvo_sim_set_trackers)>(library.resolve("zelvo_sim_set_trackers"));
    QTemporaryDir dir;
    const QString old_cwd = QDir::currentPath();
    // The data/data paths below are relative, so the working directory has to change before the
    // folder is made and the firmware copied.
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("data/data"));
    // Two segments, as otp_update_bench sends.
    QFile::copy(QStringLiteral(TARVIX_BINARY_DIR "/test-data/firmware/firm_two_seg.bin"), QStringLiteral("data/data/firm_13"));
    init_resources();
    ui::register_frame_resources();
    testing::ScopedFakeHotkeys hotkeys;
    auto driver = ReadUtil::create();
    if (!driver || !call_count || !set_trackers) {
        state.SkipWithError("cannot start the simulated engine");
        return;
    }
    (void)(*driver)->read_serial_start();
    // (1U << 15) - 1 is 0x7FFF: bits 0 to 14 set, one for each of the 15 trackers.
    set_trackers((1U << 15) - 1);
    Config cfg;
    UserTranslator trans(*qApp, TranslatorOptions{.language = QStringLiteral("zh_CN")});
    auto window = ui::make_main_window(qApp, &trans, {.use_system_titlebar = true, .config = &cfg});
    ui::MySignals hub(window->window(), window->form_objects);
    int outcomes = 0;
    // Any toast counts as the outcome, so one raised for another reason during the update would
    // end the timing early.
    hub.set_toast_presenter([&](const ui::ToastRequest&) { ++outcomes; });
    ui::UiManagerDeps deps;
    deps.config = &cfg;
    deps.developer_run = false;
    auto* controller = new ui::UiManager(*window, **driver, hub, trans, std::move(deps));
    controller->dst.mark_connected(0.0);
    while (!controller->firm_info_inited.load()) QTest::qWait(tarvix::testing::poll_step(5));
    QCoreApplication::processEvents();

    double seconds = 0, frames = 0;
    for (auto _ : state) {
        // Read before the click, so a toast raised inside click() itself still ends the wait.
        const int before = outcomes;
        const auto writes_before = call_count("zelvo_write_msg");
        QElapsedTimer timer;
        timer.start();
        window->main_frame->pushButton_6->click();
        while (outcomes == before) QTest::qWait(tarvix::testing::poll_step(1));
        const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        // Counted before the wait for the restart, so frames written after the outcome are left
        // out.
        frames += static_cast<double>(call_count("zelvo_write_msg") - writes_before);
        // The restart 10 s later is not measured.
        while (controller->is_updating_firmware.load()) QTest::qWait(tarvix::testing::poll_step(20));
    }
    const double n = static_cast<double>(state.iterations());
    const double segments = 2.0;
    // 0.030 s is a frame's two 15 ms polls. Two segments give 3 * 2 + 1 = 7 broadcasts of two 20
    // ms ticks, 0.28 s, and 1.0 s of pauses; 100 frames would make 3.0 + 0.28 + 1.0 = 4.28 s.
    const double exchange_floor = frames / n * 0.030 + (3.0 * segments + 1.0) * 0.040 + 0.5 * segments;
    state.counters["frames"] = frames / n;
    state.counters["seconds"] = seconds / n;
    state.counters["exchange_floor_s"] = exchange_floor;
    state.counters["ratio"] = seconds / n / exchange_floor;
    // The controller holds on to the window, driver and hub it was given, so it is shut down and
    // deleted while they still exist.
    controller->shut_down();
    delete controller;
    window.reset();
    // Leaves the temporary folder before its destructor removes it on return.
    QDir::setCurrent(old_cwd);
}
BENCHMARK(BM_FirmwareUpdateThroughTheController)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    // Qt reads the platform when the application object is built, so this has to come first. The
    // benchmark in turn needs that object, through qApp, before it runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
