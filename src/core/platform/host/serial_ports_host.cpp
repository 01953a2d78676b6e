#include "core/platform/serial_ports.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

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

// A device node appears in /dev as the kernel adds the port; udev then adds
// its /dev/serial/by-id link once it knows the USB serial number, so a change
// of either folder's modification time is a reason to enumerate again.
QByteArray device_folders_stamp() {
    QByteArray stamp;
    for (const char* folder : {"/dev", "/dev/serial/by-id"}) {
        struct stat st {};
        if (::stat(folder, &st) == 0)
            stamp += QByteArray::number(static_cast<qint64>(st.st_mtim.tv_sec)) + '.' +
                     QByteArray::number(static_cast<qint64>(st.st_mtim.tv_nsec));
        stamp += ';';
    }
    return stamp;
}

double monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports() {
    static PortListCache cache({enumerate_serial_ports, monotonic_seconds, device_folders_stamp});
    std::vector<SerialPortEntry> out = cache.ports();
    if (simulated_engine_in_use()) {
        QString port = qEnvironmentVariable("TARVIX_SIM_PORT");
        if (port.isEmpty()) port = QStringLiteral("SIMCOM0");
        if (QFileInfo::exists(sim_presence_file(port))) out.push_back({port, QStringLiteral("VUZOZIR")});
    }
    return out;
}

}  // namespace tarvix::platform
