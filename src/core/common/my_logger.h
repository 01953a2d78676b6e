// The program's one log (`logger()`): records to log/tarvix.log and coloured
// HTML lines for the log console.
//
// Every method may be called from any thread; the file record is written
// before the call returns, the console line is handed on through the queued
// signal console_line and never waits for the GUI thread.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tarvix {

class MyLogger : public QObject {
    Q_OBJECT

public:
    // help_link: path of a documentation page below the language folder,
    // beginning with "/" (for example "/ui_help_doc/control/connect.html").
    void debug(const QString& message);
    void info(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    void suc(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    void warning(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    void error(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    // An error with the trace of what was being handled (shown in the file only).
    void exception(const QString& message, const QString& trace = {});

Q_SIGNALS:
    // One console paragraph (HTML). Connect the console with a queued
    // connection, or a direct one on the GUI thread.
    void console_line(const QString& html);
};

// The process-wide instance.
MyLogger& logger();

}  // namespace tarvix
