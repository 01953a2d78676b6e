#include "core/common/kept_aside.h"
#include "formats/utf8.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <fmt/format.h>

#include "core/common/save_file.h"
#include "formats/regular_file.h"

namespace tarvix {

namespace {

// The first of "<file>.bad", "<file>.bad.1", … that nothing has.
std::optional<QString> free_name_aside(const QString& path) {
    for (int n = 0; n < max_kept_aside; ++n) {
        const QString name = path + QStringLiteral(".bad") + (n == 0 ? QString() : QStringLiteral(".%1").arg(n));
        const QFileInfo taken(name);
        if (!taken.exists() && !taken.isSymLink()) return name;
    }
    return std::nullopt;
}

}  // namespace

Result<QString> keep_aside(const QString& path, const QString& what) {
    const auto name = free_name_aside(path);
    if (!name)
        return fail(ErrorKind::io, "{} {} cannot be kept: {} names beside it are taken", what.toStdString(),
                    utf8::printable(path.toStdString()), max_kept_aside);
    const auto refused = [&](const char* how, const QString& reason) -> Error {
        return Error(ErrorKind::io, fmt::format("{} {} cannot be {} {}: {}; it is not replaced", what.toStdString(),
                                                utf8::printable(path.toStdString()), how,
                                                utf8::printable(name->toStdString()), reason.toStdString()));
    };
    // QFile::rename never replaces a file: another program taking the same
    // name at the same moment makes this fail, and the next save tries the
    // next free name.
    const bool copy = QFileInfo(path).isSymLink() && check_regular_file(path.toStdU16String());
    if (!copy) {
        QFile file(path);
        if (!file.rename(*name)) return refused("kept as", file.errorString());
        return *name;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refused("copied to", file.errorString());
    if (auto copied = write_file_atomic(*name, file.readAll()); !copied)
        return refused("copied to", QString::fromStdString(copied.error().describe()));
    return *name;
}

}  // namespace tarvix
