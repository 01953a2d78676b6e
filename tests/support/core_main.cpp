// Test entry of tarvix_core: a QCoreApplication exists for the whole run, so
// objects with timers, threads and sockets behave as in the program.
#include <QCoreApplication>
#include <gmock/gmock.h>

#include "support/test_folders.h"
#include "support/test_locale.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    QCoreApplication app(argc, argv);
    if (!tarvix::testing::locale_as_asked()) return 1;
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
