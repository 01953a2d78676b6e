#include "core/platform/serial_ports.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <unistd.h>

#include "core/zelvo_worker/engine_loader.h"

namespace tarvix::platform {

namespace {

// The simulator's rule for its presence file: "<port>.<pid>" in
// $TARVIX_SIM_PRESENCE_DIR, or "tarvix-sim" in the runtime folder.
QString sim_presence_file(const QString& port) {
    QString dir = qEnvironmentVariable("TARVIX_SIM_PRESENCE_DIR");
    if (dir.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (base.isEmpty()) base = QStringLiteral("/tmp/tarvix-%1").arg(getuid());
        dir = base + QStringLiteral("/tarvix-sim");
    }
    return dir + QLatin1Char('/') + port + QLatin1Char('.') + QString::number(getpid());
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports() {
    std::vector<SerialPortEntry> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e{info.portName(), std::nullopt};
        if (!info.serialNumber().isEmpty()) e.serial_number = info.serialNumber();
        out.push_back(std::move(e));
    }
    if (simulated_engine_in_use()) {
        QString port = qEnvironmentVariable("TARVIX_SIM_PORT");
        if (port.isEmpty()) port = QStringLiteral("SIMCOM0");
        if (QFileInfo::exists(sim_presence_file(port))) out.push_back({port, QStringLiteral("VUZOZIR")});
    }
    return out;
}

}  // namespace tarvix::platform
