// Benchmark entry: a QCoreApplication exists, as in the program.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "support/test_folders.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
