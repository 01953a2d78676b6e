/*
 * Lists the files directly in one folder and deletes those whose byte size is in the damaged-size
 * table, each after its companion. The first failure ends the run, and whatever was deleted before
 * it stays deleted.
 */
#include "core/drive/record_data_cleanup.h"
#include "formats/utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tarvix {

Result<void> check_record_data(const QString& folder) {
    const QFileInfo root(folder);
    if (!root.exists()) return {};
    if (!root.isDir() || !root.isReadable()) return fail(ErrorKind::io, "cannot list {}", utf8::printable(folder.toStdString()));
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                                    QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink()) continue;
        if (std::find(std::begin(kDamagedRecordSizes), std::end(kDamagedRecordSizes), entry.size()) ==
            std::end(kDamagedRecordSizes))
            continue;
        QString companion_name = entry.fileName();
        companion_name.replace(QStringLiteral("record_data_vr"), QStringLiteral("temp_get_pos"));
        companion_name.replace(QStringLiteral("record_data_pc"), QStringLiteral("temp_get_pos"));
        // A name with neither marker comes through both replacements unchanged. Without this test
        // such a file would be removed here as its own companion, and the removal below would then
        // fail.
        if (companion_name != entry.fileName()) {
            const QFileInfo companion(dir.filePath(companion_name));
            if (companion.isFile() && !companion.isSymLink() && !QFile::remove(companion.filePath()))
                return fail(ErrorKind::io, "cannot delete {}", utf8::printable(companion.filePath().toStdString()));
        }
        // The recording goes last: if its companion cannot be deleted, the recording keeps its
        // telltale size and a later run finds the pair again.
        if (!QFile::remove(entry.filePath())) return fail(ErrorKind::io, "cannot delete {}", utf8::printable(entry.filePath().toStdString()));
    }
    return {};
}

}  // namespace tarvix
