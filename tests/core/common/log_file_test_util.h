// What logger() writes to its file (log/tarvix.log as the program writes it),
// for tests that read the log a user would read. The log is set up once per
// process, in a folder of the process's own home; each LogFileSpy reads what
// was written after it was made.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include "core/common/my_logger.h"

namespace tarvix {

class LogFileSpy {
public:
    LogFileSpy() {
        static const QString path = [] {
            LogSetup setup;
            setup.folder = QDir::home().filePath(QStringLiteral("test-log"));
            setup.development_run = false;
            setup.redirect_streams = false;
            setup.language = [] { return QStringLiteral("auto"); };
            setup.default_lang = QStringLiteral("en_US");
            logger().set_up(setup);
            return QDir(setup.folder).filePath(QStringLiteral("tarvix.log"));
        }();
        path_ = path;
        from_ = QFile(path_).size();
    }
    // The bytes written since this spy was made (records are written before
    // the logging call returns).
    QByteArray written() const {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from_)) return {};
        return file.readAll();
    }
    // Those bytes as lines, without their line ends.
    QList<QByteArray> lines() const {
        QList<QByteArray> out = written().split('\n');
        if (!out.isEmpty() && out.back().isEmpty()) out.pop_back();
        return out;
    }

private:
    QString path_;
    qint64 from_ = 0;
};

}  // namespace tarvix
