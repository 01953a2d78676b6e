// Memory of a long run of toasts: 1,000 toasts shown on one parent (as the
// main window gets them: at most 7 on screen, the rest queued) and run
// through their whole cycle on the stepped clock, until every one has closed
// and gone. Reports how much the resident set grew over the run, its peak, and
// how many toasts are still alive afterwards. Run it offscreen:
//   build/release/bin/toast_memory_bench
#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "ui/common/resource.h"
#include "ui/common/toast/toast.h"
#include "ui/common/toast/toast_test_util.h"

namespace {

using tarvix::SteppedToastClock;
using tarvix::Toast;
using tarvix::ToastPreset;

// Resident set of the process, in KiB.
long rss_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

Toast* show_toast(QWidget& parent, int i) {
    const ToastPreset presets[] = {ToastPreset::SUCCESS_DARK, ToastPreset::WARNING_DARK, ToastPreset::ERROR_DARK,
                                   ToastPreset::INFORMATION_DARK};
    auto* t = new Toast(&parent, 2000, 10,
                        i % 10 == 0 ? std::optional<QString>(QStringLiteral("https://docs.tarvix.app/en_US/QA/"))
                                    : std::nullopt,
                        QStringLiteral("Help"));
    t->setTitle(QStringLiteral("Tarvix:[%1]").arg(i));
    t->setText(QStringLiteral("Message number %1 of a long run").arg(i));
    t->applyPreset(presets[i % 4]);
    t->setPosition(tarvix::ToastPosition::TOP_MIDDLE);
    t->show();
    return t;
}

// Shows `count` toasts the way the signal hub does, one every `interval_ms`
// (0: all at once, so all but 7 queue), and lets the clock run until all
// have closed and been deleted; returns the peak resident set.
long run_toasts(QWidget& parent, SteppedToastClock& clock, int count, int interval_ms) {
    long peak = rss_kib();
    for (int i = 0; i < count; ++i) {
        show_toast(parent, i);
        if (interval_ms > 0) clock.advance(interval_ms);
        if (i % 64 == 0) peak = std::max(peak, rss_kib());
    }
    for (int step = 0; Toast::getCount() > 0 && step < 1000000; ++step) {
        clock.advance(SteppedToastClock::frame_ms);
        if (step % 64 == 0) peak = std::max(peak, rss_kib());
    }
    clock.advance(1000);  // the last queue advances and deferred deletes
    return peak;
}

void BM_ThousandToastsShownAndClosed(benchmark::State& state) {
    const int interval_ms = static_cast<int>(state.range(0));
    SteppedToastClock clock;
    QWidget parent;
    parent.setGeometry(100, 100, 800, 600);
    run_toasts(parent, clock, 50, interval_ms);  // fonts, pictures and style caches are loaded once
    long before = 0;
    long after = 0;
    long peak = 0;
    for (auto _ : state) {
        before = rss_kib();
        peak = run_toasts(parent, clock, 1000, interval_ms);
        after = rss_kib();
    }
    state.counters["rss_before_kib"] = static_cast<double>(before);
    state.counters["rss_growth_kib"] = static_cast<double>(after - before);
    state.counters["peak_growth_kib"] = static_cast<double>(peak - before);
    state.counters["toasts_alive"] = static_cast<double>(parent.findChildren<Toast*>().size());
    state.counters["simulated_s"] = static_cast<double>(clock.now_ms()) / 1000.0;
}
// One toast every 300 ms, as a busy session raises them; and all at once.
BENCHMARK(BM_ThousandToastsShownAndClosed)->Arg(300)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tarvix::init_resources();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
