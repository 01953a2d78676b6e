// Test entry of tarvix_ui: the resource bundle registered, then a QApplication
// on the offscreen platform.
#include <QApplication>
#include <gmock/gmock.h>

#include "ui/common/resource.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tarvix::init_resources();
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
