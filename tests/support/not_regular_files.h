// What may stand where one of the program's files should be and is no
// regular file: each made at a path by a test, so that a reader can be shown
// never to open it (a FIFO would hold the open for ever) and to treat it as
// damaged or missing. The device is a node of the test's own
// (support/own_device.h); where none can be made, its rows are left out.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <sys/stat.h>

#include "support/own_device.h"

namespace tarvix::testing {

struct NotRegularFile {
    const char* name;
    std::function<bool(const QString& path)> make;  // false when it could not be made
};

inline bool make_fifo_at(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

inline bool make_device_at(const QString& path) { return make_zero_device(QFile::encodeName(path).constData()); }

inline std::vector<NotRegularFile> not_regular_files() {
    std::vector<NotRegularFile> kinds{
        {"a FIFO", make_fifo_at},
        {"a link to a FIFO", [](const QString& p) { return make_fifo_at(p + ".target") && QFile::link(p + ".target", p); }},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }},
    };
    const QTemporaryDir probe;
    if (probe.isValid() && own_devices_work_in(QFile::encodeName(probe.path()).constData())) {
        kinds.push_back({"a device", make_device_at});
        kinds.push_back(
            {"a link to a device", [](const QString& p) { return make_device_at(p + ".target") && QFile::link(p + ".target", p); }});
    }
    return kinds;
}

}  // namespace tarvix::testing
