/*
 * Builds both version lists in one walk of the folder: the name's prefix picks the list, the first
 * four bytes give the version, and unsuitable entries are passed over. A failed open returns at
 * once and drops what was gathered so far. Sorting comes last because the folder is read unsorted.
 */
#include "core/drive/firmware_catalogue.h"
#include "formats/utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "core/common/config.h"

namespace tarvix {

Result<FirmwareCatalogue> scan_firmware_folder(const QString& folder) {
    const QFileInfo root(folder);
    if (!root.isDir() || !root.isReadable()) return fail(ErrorKind::not_found, "no firmware folder {}", utf8::printable(folder.toStdString()));
    FirmwareCatalogue out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const bool receiver = name.startsWith(QLatin1String("host_firm_"));
        if (!receiver && !name.startsWith(QLatin1String("firm_"))) continue;
        const QString path = dir.filePath(name);
        if (!QFileInfo(path).isFile()) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return fail(ErrorKind::io, "cannot read {}", utf8::printable(path.toStdString()));
        const QByteArray head = file.read(4);
        if (head.size() < 4) continue;
        // The step through unsigned char matters where char is signed: a byte 0xF0 would otherwise
        // widen to 0xFFFFFFF0 and spoil its neighbours' bits.
        const auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(head[i])); };
        const std::uint32_t version = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
        // Tested while still unsigned, so a huge value cannot turn negative in the cast to int
        // below.
        if (version < MIN_BIN_VERSION || version >= MAX_BIN_VERSION) continue;
        (receiver ? out.receivers : out.trackers).push_back({static_cast<int>(version), path});
    }
    // Strictly greater, as the sort requires; equal versions stay in the order the folder listed
    // them.
    const auto newest_first = [](const FirmwareImage& a, const FirmwareImage& b) { return a.version > b.version; };
    std::stable_sort(out.trackers.begin(), out.trackers.end(), newest_first);
    std::stable_sort(out.receivers.begin(), out.receivers.end(), newest_first);
    return out;
}

QString firmware_item_text(int version) { return QStringLiteral("v_%1").arg(version); }

}  // namespace tarvix
