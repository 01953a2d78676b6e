// What may stand where one of the program's files should be and is no
// regular file: each made at a path by a test, so that a reader can be shown
// never to open it (a FIFO would hold the open for ever) and to treat it as
// damaged or missing.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace tarvix::testing {

struct NotRegularFile {
    const char* name;
    std::function<bool(const QString& path)> make;  // false when it could not be made
};

inline bool make_fifo_at(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

inline std::vector<NotRegularFile> not_regular_files() {
    return {
        {"a FIFO", make_fifo_at},
        {"a link to a FIFO", [](const QString& p) { return make_fifo_at(p + ".target") && QFile::link(p + ".target", p); }},
        {"a device (a link to /dev/zero)", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }},
    };
}

}  // namespace tarvix::testing
