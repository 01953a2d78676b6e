// Test entry of tarvix_core: a QCoreApplication exists for the whole run, so
// objects with timers, threads and sockets behave as in the program.
#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
