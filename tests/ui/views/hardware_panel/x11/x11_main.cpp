// Entry of the hardware panel's tests that need a real X server: a private
// Xvfb (its own display number, ended at exit), Qt on the xcb platform, and
// the build's working folder as the current folder (data/tarv3d, data/image).
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <gtest/gtest.h>

#include "ui/common/resource.h"
#include "support/test_folders.h"
#include "support/wait_limit.h"

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::fprintf(stderr, "Xvfb is not installed (scripts/install brings it)\n");
        return 1;
    }
    QProcess server;
    server.setProgram(xvfb);
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x1024x24")});
    server.start();
    if (!server.waitForStarted(tarvix::testing::wait_limit_ms(10000))) return 1;
    // The server writes its display number once it accepts clients.
    while (!server.canReadLine() && server.state() == QProcess::Running) server.waitForReadyRead(tarvix::testing::wait_limit_ms(10000));
    const QByteArray display = server.readLine().trimmed();
    if (display.isEmpty()) return 1;
    qputenv("DISPLAY", ":" + display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QDir::setCurrent(QStringLiteral(TARVIX_BINARY_DIR "/work"));

    tarvix::init_resources();
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    server.terminate();
    if (!server.waitForFinished(tarvix::testing::wait_limit_ms(5000))) server.kill();
    return result;
}
