// Test entry of the journeys: a QCoreApplication only (the program under
// test runs as a process of its own).
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/test_folders.h"
#include "support/test_locale.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    QCoreApplication app(argc, argv);
    if (!tarvix::testing::locale_as_asked()) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
