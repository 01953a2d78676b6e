// Placeholder until the log files exist: console lines only.
#include "core/common/my_logger.h"

namespace tarvix {

void MyLogger::debug(const QString&) {}
void MyLogger::info(const QString& m, const std::optional<QString>&) { Q_EMIT console_line(m.toHtmlEscaped()); }
void MyLogger::suc(const QString& m, const std::optional<QString>&) { Q_EMIT console_line(m.toHtmlEscaped()); }
void MyLogger::warning(const QString& m, const std::optional<QString>&) { Q_EMIT console_line(m.toHtmlEscaped()); }
void MyLogger::error(const QString& m, const std::optional<QString>&) { Q_EMIT console_line(m.toHtmlEscaped()); }
void MyLogger::exception(const QString& m, const QString&) { Q_EMIT console_line(m.toHtmlEscaped()); }

MyLogger& logger() {
    static MyLogger instance;
    return instance;
}

}  // namespace tarvix
