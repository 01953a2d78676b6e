// Test entry of the in-process journeys: no application object here, the
// program's own start-up makes it inside the journey.
#include <gmock/gmock.h>

#include "support/test_folders.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
