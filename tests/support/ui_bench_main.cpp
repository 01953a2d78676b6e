// Benchmark entry for widgets: a QApplication on the offscreen platform with
// the resource bundle registered, as in the program.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "support/test_folders.h"

#include "ui/common/resource.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tarvix::init_resources();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
