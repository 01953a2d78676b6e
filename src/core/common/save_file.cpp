#include "core/common/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tarvix {

Result<void> write_file_atomic(const QString& path, const QByteArray& data, const std::function<bool()>& before_rename) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(ErrorKind::io, "cannot create the folder {}", info.absolutePath().toStdString()).at_path(path.toStdString());
    const QString temp = path + QStringLiteral(".tmp");
    {
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(ErrorKind::io, "{}", out.errorString().toStdString()).at_path(temp.toStdString());
        if (out.write(data) != data.size() || !out.flush()) {
            const std::string why = out.errorString().toStdString();
            out.close();
            QFile::remove(temp);
            return fail(ErrorKind::io, "{}", why).at_path(temp.toStdString());
        }
#ifndef _WIN32
        ::fsync(out.handle());
#endif
    }
    if (before_rename && !before_rename()) return fail(ErrorKind::cancelled, "stopped before the rename");
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()), std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        QFile::remove(temp);
        return fail(ErrorKind::io, "{}", ec.message()).at_path(path.toStdString());
    }
    return ok();
}

}  // namespace tarvix
