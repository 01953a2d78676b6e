// A private X server for one test: Xvfb on a display number it picks itself
// (-displayfd), ended when the object goes. available() is false when Xvfb is
// not installed or did not come up; the test then skips.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include "support/wait_limit.h"

namespace tarvix::testing {

class PrivateXServer {
public:
    explicit PrivateXServer(const QString& screen = QStringLiteral("640x480x24")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        server_.setProgram(xvfb);
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen});
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        server_.start();
        if (!server_.waitForStarted(tarvix::testing::wait_limit_ms(10000))) return;
        // The server writes its display number once it accepts clients.
        while (!server_.canReadLine() && server_.state() == QProcess::Running) server_.waitForReadyRead(tarvix::testing::wait_limit_ms(10000));
        const QByteArray line = server_.readLine().trimmed();
        bool ok = false;
        line.toInt(&ok);
        if (ok) display_ = QStringLiteral(":") + QString::fromLatin1(line);
    }
    ~PrivateXServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(tarvix::testing::wait_limit_ms(5000))) server_.kill();
            server_.waitForFinished(tarvix::testing::wait_limit_ms(5000));
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool available() const { return !display_.isEmpty(); }
    const QString& display() const { return display_; }

    // Runs a client program against this server; true when it exited with 0.
    bool run(const QString& program, const QStringList& arguments) const {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) return false;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(env);
        p.start(path, arguments);
        return p.waitForFinished(tarvix::testing::wait_limit_ms(20000)) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QProcess server_;
    QString display_;
};

}  // namespace tarvix::testing
