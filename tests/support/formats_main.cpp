// Test entry of tarvix_formats: the C locale taken from the environment, as
// Qt takes it when the program starts, so that the locale runs of
// tests/CMakeLists.txt read the formats under a comma-decimal system.
#include <clocale>
#include <gtest/gtest.h>

#include "support/test_folders.h"
#include "support/test_locale.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    std::setlocale(LC_ALL, "");
    if (!tarvix::testing::locale_as_asked()) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
