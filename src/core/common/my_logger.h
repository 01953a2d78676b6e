// The program's one log (`logger()`): records to log/tarvix.log and coloured
// HTML lines for the log console.
//
// Every method may be called from any thread; the file record is written
// before the call returns, the console line is handed on through the queued
// signal console_line and never waits for the GUI thread.
//
// The log file rotates by size: a record that would bring log/tarvix.log to
// 1,048,576 bytes or more goes to a fresh file, the old ones moving to ".1"
// (newest), ".2" and ".3" (oldest). A record reads "[20260101 12:00:00] text";
// debug records begin "[DEBUG]". Before set_up() (start-up reads the settings
// first) records are kept in memory and written, after "program started!!!",
// once the log is set up.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class QFile;

namespace tarvix {

// The colours the console's lines are written in, by level, named in their
// HTML as they are here (info lines take the console's own text colour).
namespace console_colour {
inline constexpr char success[] = "lightgreen";
inline constexpr char warning[] = "yellow";
inline constexpr char error[] = "DeepPink";
inline constexpr char exception[] = "red";
inline constexpr const char* levels[] = {success, warning, error, exception};
}  // namespace console_colour

struct LogSetup {
    QString folder = QStringLiteral("log");
    // A development run writes records to the standard output and opens no
    // file. Unset: a debugger or tracer attached to the process.
    std::optional<bool> development_run;
    // Normal run: the program's standard output and error go to
    // log/sys_out.log and log/sys_err.log (appended, never rotated).
    bool redirect_streams = true;
    // The language setting's current value ("auto" or a code); unset: the
    // setting `language` of setting().
    std::function<QString()> language;
    // Stands in for "auto"; unset: get_default_lang().
    std::optional<QString> default_lang;
};

class MyLogger : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 max_bytes = 1048576;
    static constexpr int backup_count = 3;

    MyLogger();
    ~MyLogger() override;

    // Once, at start-up: creates the folder, redirects the streams, opens the
    // log file and writes "program started!!!" and the records kept so far.
    // A FIFO, socket or folder in place of one of the three files is moved
    // aside first (keep_aside) and a fresh file begun; none is ever opened.
    void set_up(LogSetup setup = {});
    // What the user is to be told, once, of log files moved aside at set-up
    // and of those that could not be (and so are not written), in their
    // language; empty when none was found.
    QString take_set_aside_notice();

    // help_link: path of a documentation page below the language folder,
    // beginning with "/" (for example "/ui_help_doc/control/connect.html").
    void debug(const QString& message);
    void info(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    void suc(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    void warning(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    void error(const QString& message, const std::optional<QString>& help_link = std::nullopt);
    // An error with the trace of what was being handled (shown in the file only).
    void exception(const QString& message, const QString& trace = {});

    // "[HH:MM:SS] " of the local time.
    static QString get_ts();
    // The help anchor ("&nbsp;<a href=...>Help</a>") for a link; empty for no link.
    QString get_help_link(const std::optional<QString>& link) const;

Q_SIGNALS:
    // One console paragraph (HTML). Connect the console with a queued
    // connection, or a direct one on the GUI thread.
    void console_line(const QString& html);

private:
    bool make_room_for_log(const QString& path);
    void record(const QString& text);
    void write_line(const QByteArray& line);
    void rotate();
    void console(const char* colour, const QString& message, const std::optional<QString>& help_link, bool span);

    mutable std::mutex lock_;
    QStringList set_aside_;      // "<path> → <name kept aside>"
    QStringList not_set_aside_;  // why a log could not be moved aside
    bool set_up_ = false;
    bool development_ = false;
    QString path_;
    QFile* file_ = nullptr;
    std::vector<QByteArray> early_;  // records before set_up, formatted
    std::size_t early_dropped_ = 0;
    std::function<QString()> language_;
    QString default_lang_;
};

// Whether a debugger or tracer is attached to the process: a development run.
bool debugger_attached();

// The process-wide instance (never destroyed, so safe from any thread at any time).
MyLogger& logger();

// The trace of a failure that the program handles as routine (a radio frame
// that failed, a preview that went away, a SteamVR file that could not be
// written): to the standard error stream only (log/sys_err.log in a normal
// run), never on the log console. Any thread.
void print_trace(const QString& what, const QString& trace);

// A name from outside (a file name or path, a key another program wrote) as
// a message quotes it: each control character and each byte of no
// well-formed UTF-8 is shown as "\xNN" (utf8::printable, as the log shows
// what files hold), so that a name can neither begin a log line of its own
// nor put a terminal's escape sequence into the log. The message's own line
// breaks are left to it. Any thread.
QString printable_name(const QString& name);

// The web address of the documentation site, ending in "/".
QString documentation_base_url();

// The web address of a documentation page: the site's base, the documentation
// folder of `language` (doc_lang; resolve "auto" first, the callers each know
// their own stand-in for it) and `page_path`, which begins with "/" (for
// example "/QA/#vr_height"). The log's help links, the hub's toasts and the
// panels' help buttons all open addresses built here.
QString help_address(const QString& language, const QString& page_path);

}  // namespace tarvix
