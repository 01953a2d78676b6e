#include "core/drive/firmware_key.h"

#include <QFile>
#include <QFileInfo>

namespace tarvix {

namespace {

// The one table of the built-in defaults.
struct DefaultFirmwareKeys {
    const char* base;
    const char* older;
};
constexpr DefaultFirmwareKeys kDefaults{
    "RRIswqy3^tOXSBW3vdki5oiE@zrp8gLAT-zzprZAISi-e3&4",
    "5YdX2H1~my#Y1hdB@#Tg4j9XK^UgDV#y&wYuUWMlYTKm~FB07hY",
};

std::string trimmed_line(const QByteArray& line) {
    QByteArray t = line;
    while (!t.isEmpty() && (t.endsWith('\n') || t.endsWith('\r'))) t.chop(1);
    return t.toStdString();
}

}  // namespace

FirmwareKeys firmware_keys(const QString& key_file) {
    FirmwareKeys keys{kDefaults.base, kDefaults.older};
    if (key_file.isEmpty()) return keys;
    QFile file(key_file);
    // As a missing file: a FIFO or a device in its place is never opened.
    if (!QFileInfo(key_file).isFile() || !file.open(QIODevice::ReadOnly)) return keys;
    // A key file is a few dozen bytes; anything longer is not one of ours.
    const QByteArray content = file.read(4096);
    const QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && !trimmed_line(lines[0]).empty()) keys.base = trimmed_line(lines[0]);
    if (lines.size() > 1 && !trimmed_line(lines[1]).empty()) keys.older = trimmed_line(lines[1]);
    return keys;
}

std::string get_sec() { return firmware_keys().base; }
std::string get_se() { return firmware_keys().older; }

}  // namespace tarvix
