/*
 * Makes the target's folder, then passes a Qt path and byte array on, in standard-library form, to
 * the write_file_atomic that takes a filesystem path and a span.
 */
#include "core/common/save_file.h"
#include "formats/utf8.h"

#include <QFileInfo>

#include <filesystem>
#include <span>

#include "formats/atomic_file.h"

namespace tarvix {

Result<void> write_file_atomic(const QString& path, const QByteArray& data, const std::function<bool()>& before_rename) {
    const QString folder = QFileInfo(path).absolutePath();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (error)
        return fail(ErrorKind::io, "cannot create the folder {}: {}", utf8::printable(folder.toStdString()), error.message())
            .at_path(path.toStdString())
            .with_os_code(error.value());
    // A view into `data`, not a copy; the caller's array outlives this call, so the pointer holds
    // throughout the write.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
    return write_file_atomic(std::filesystem::path(path.toStdU16String()), bytes, before_rename);
}

}  // namespace tarvix
