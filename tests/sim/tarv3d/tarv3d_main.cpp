// Test entry of the stand-in preview: a QApplication on the offscreen
// platform, for the window's tests beside the posing's.
#include <QApplication>
#include <gmock/gmock.h>

#include "support/test_folders.h"
#include "support/test_locale.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!tarvix::testing::locale_as_asked()) return 1;
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
