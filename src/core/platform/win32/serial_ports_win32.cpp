// Windows form of the serial-port listing: the ports Qt finds (SetupAPI
// underneath), kept between calls. The system lists every serial port it has
// a device for under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM (device name = port
// name), so its values are the change stamp: reading them costs one key,
// while an enumeration walks every serial device's properties. The simulated
// engine runs on this platform's host only, so no simulated port is added.
#include "core/platform/serial_ports.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <iterator>

namespace tarvix::platform {

namespace {

QByteArray serial_device_map_stamp() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return QByteArray("none");
    QByteArray stamp;
    wchar_t name[256];
    BYTE data[512];
    for (DWORD index = 0;; ++index) {
        DWORD name_size = static_cast<DWORD>(std::size(name));
        DWORD data_size = sizeof data;
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(key, index, name, &name_size, nullptr, &type, data, &data_size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) {
            stamp += "?;";  // a value too long to read still counts as one
            continue;
        }
        stamp += QString::fromWCharArray(name, static_cast<qsizetype>(name_size)).toUtf8() + '=' +
                 QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(data_size)).toHex() + ';';
    }
    RegCloseKey(key);
    return stamp;
}

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports() {
    static PortListCache cache({enumerate_serial_ports, steady_seconds, serial_device_map_stamp});
    return cache.ports();
}

}  // namespace tarvix::platform
