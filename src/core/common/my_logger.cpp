#include "core/common/my_logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/common/config.h"
#include "core/common/kept_aside.h"
#include "core/common/languages.h"
#include "formats/utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarvix {
namespace {

// Records kept before set-up; later ones are counted, not kept.
constexpr std::size_t max_early_records = 2000;

// Whether a log may be opened at `path` without waiting and without writing
// into something that is no file: nothing there yet, a regular file, or a
// character device (/dev/null takes a log as it is). Links are followed.
bool takes_a_log(const QString& path) {
    std::error_code error;
    const auto type = std::filesystem::status(std::filesystem::path(path.toStdU16String()), error).type();
    return type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular ||
           type == std::filesystem::file_type::character;
}

void rename_over(const QString& from, const QString& to) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(from.toStdU16String()), ec)) return;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
}

}  // namespace

bool debugger_attached() {
#ifdef _WIN32
    return IsDebuggerPresent() != 0;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed() != "0";
    }
    return false;
#endif
}

QString documentation_base_url() { return QStringLiteral("https://docs.tarvix.app/"); }

QString help_address(const QString& language, const QString& page_path) {
    return documentation_base_url() + doc_lang(language) + page_path;
}

MyLogger::MyLogger() : QObject(nullptr) {}

MyLogger::~MyLogger() { delete file_; }

// A FIFO, a socket or a folder where a log belongs is moved aside (as the
// settings' damaged file is) so a fresh log can begin; true when the path
// now takes a log. One that cannot be moved stays, and that log is not
// written.
bool MyLogger::make_room_for_log(const QString& path) {
    if (takes_a_log(path)) return true;
    const Result<QString> kept = keep_aside(path, QStringLiteral("the log"));
    std::lock_guard lock(lock_);
    if (kept) set_aside_ << QStringLiteral("%1 → %2").arg(printable_name(path), printable_name(*kept));
    else not_set_aside_ << QString::fromStdString(kept.error().message);
    return kept.has_value() && takes_a_log(path);
}

QString MyLogger::take_set_aside_notice() {
    std::lock_guard lock(lock_);
    QStringList paragraphs;
    if (!set_aside_.isEmpty())
        paragraphs << QCoreApplication::translate("log", "日志文件不是普通文件，已移开并新建日志") + QStringLiteral(":\n") +
                          set_aside_.join(QLatin1Char('\n'));
    if (!not_set_aside_.isEmpty())
        paragraphs << QCoreApplication::translate("log", "日志文件不是普通文件，且无法移开，此日志不再写入") +
                          QStringLiteral(":\n") + not_set_aside_.join(QLatin1Char('\n'));
    set_aside_.clear();
    not_set_aside_.clear();
    return paragraphs.join(QLatin1Char('\n'));
}

void MyLogger::set_up(LogSetup setup) {
    QDir().mkpath(setup.folder);
    const bool development = setup.development_run.value_or(debugger_attached());
    if (!development && setup.redirect_streams) {
        const QString out = QDir(setup.folder).filePath(QStringLiteral("sys_out.log"));
        const QString err = QDir(setup.folder).filePath(QStringLiteral("sys_err.log"));
        // When a stream file cannot be opened (or would make the open wait)
        // the stream stays as it was.
        if (make_room_for_log(out) && std::freopen(out.toLocal8Bit().constData(), "a+", stdout) == nullptr)
            std::clearerr(stdout);
        if (make_room_for_log(err) && std::freopen(err.toLocal8Bit().constData(), "a+", stderr) == nullptr)
            std::clearerr(stderr);
        // A reopened stream onto a file is fully buffered: the lines written
        // on the way out (after the last flush, or by a process that ends
        // without one) would never reach the file. The standard error is
        // unbuffered again, as it was on the terminal.
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
    if (!development) (void)make_room_for_log(QDir(setup.folder).filePath(QStringLiteral("tarvix.log")));
    std::vector<QByteArray> early;
    {
        std::lock_guard lock(lock_);
        development_ = development;
        path_ = QDir(setup.folder).filePath(QStringLiteral("tarvix.log"));
        if (setup.language) language_ = std::move(setup.language);
        else language_ = [] { return QString::fromStdString(setting().get(setting().language).text()); };
        default_lang_ = setup.default_lang.value_or(get_default_lang());
        set_up_ = true;
        early.swap(early_);
    }
    debug(QStringLiteral("program started!!!"));
    std::lock_guard lock(lock_);
    for (const QByteArray& line : early) write_line(line);
    if (early_dropped_ > 0) {
        write_line(QByteArray("[") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss")).toUtf8() +
                   "] " + QByteArray::number(static_cast<qulonglong>(early_dropped_)) + " start-up records were not kept\n");
        early_dropped_ = 0;
    }
}

QString MyLogger::get_ts() { return QDateTime::currentDateTime().toString(QStringLiteral("[HH:mm:ss] ")); }

QString MyLogger::get_help_link(const std::optional<QString>& link) const {
    if (!link) return {};
    std::function<QString()> language;
    QString fallback;
    {
        std::lock_guard lock(lock_);
        language = language_;
        fallback = default_lang_;
    }
    QString lang = language ? language() : QStringLiteral("auto");
    if (lang == QLatin1String("auto")) lang = fallback.isEmpty() ? get_default_lang() : fallback;
    return QStringLiteral("&nbsp;<a href=\"%1\">%2</a>")
        .arg(help_address(lang, *link), QCoreApplication::translate("log", "帮助"));
}

void MyLogger::record(const QString& text) {
    const QByteArray line = QByteArray("[") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss")).toUtf8() + "] " +
                            text.toUtf8() + "\n";
    std::lock_guard lock(lock_);
    if (!set_up_) {
        if (early_.size() < max_early_records) early_.push_back(line);
        else ++early_dropped_;
        return;
    }
    write_line(line);
}

// Under lock_.
void MyLogger::write_line(const QByteArray& line) {
    if (development_) {
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
        std::fflush(stdout);
        return;
    }
    if (file_ == nullptr) {
        // Never an open that could wait: a FIFO put there meanwhile is left alone.
        if (!takes_a_log(path_)) return;
        file_ = new QFile(path_);
        // Failures are silent: the next record tries again.
        if (!file_->open(QIODevice::WriteOnly | QIODevice::Append)) {
            delete file_;
            file_ = nullptr;
            return;
        }
    }
    if (file_->size() + line.size() >= max_bytes) {
        rotate();
        if (file_ == nullptr) return;
    }
    if (file_->write(line) != line.size() || !file_->flush()) {
        delete file_;
        file_ = nullptr;
    }
}

// Under lock_: .2 -> .3, .1 -> .2, the log -> .1, then a fresh log.
void MyLogger::rotate() {
    delete file_;
    file_ = nullptr;
    for (int i = backup_count - 1; i >= 1; --i)
        rename_over(path_ + '.' + QString::number(i), path_ + '.' + QString::number(i + 1));
    rename_over(path_, path_ + QStringLiteral(".1"));
    if (!takes_a_log(path_)) return;
    file_ = new QFile(path_);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Append)) {
        delete file_;
        file_ = nullptr;
    }
}

void MyLogger::console(const char* colour, const QString& message, const std::optional<QString>& help_link, bool span) {
    // Messages carry file names and device texts: escape them, so that only
    // the help anchor is markup.
    const QString text = message.toHtmlEscaped();
    const QString anchor = get_help_link(help_link);
    if (span) {
        Q_EMIT console_line(QStringLiteral("<span>") + get_ts() + text + anchor + QStringLiteral("</span>"));
        return;
    }
    Q_EMIT console_line(get_ts() + QStringLiteral("<font color=\"%1\">").arg(QLatin1String(colour)) + text +
                        QStringLiteral("</font>") + anchor);
}

void MyLogger::debug(const QString& message) { record(QStringLiteral("[DEBUG]") + message); }

void MyLogger::info(const QString& message, const std::optional<QString>& help_link) {
    record(message);
    console(nullptr, message, help_link, true);
}

void MyLogger::suc(const QString& message, const std::optional<QString>& help_link) {
    record(message);
    console(console_colour::success, message, help_link, false);
}

void MyLogger::warning(const QString& message, const std::optional<QString>& help_link) {
    record(message);
    console(console_colour::warning, message, help_link, false);
}

void MyLogger::error(const QString& message, const std::optional<QString>& help_link) {
    record(message);
    console(console_colour::error, message, help_link, false);
}

void MyLogger::exception(const QString& message, const QString& trace) {
    record(trace.isEmpty() ? message : message + '\n' + trace);
    console(console_colour::exception, message, std::nullopt, false);
}

void print_trace(const QString& what, const QString& trace) {
    const QByteArray text = (trace.isEmpty() ? what : what + '\n' + trace).toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

QString printable_name(const QString& name) { return QString::fromStdString(utf8::printable(name.toStdString())); }

MyLogger& logger() {
    // Never destroyed: threads may log while the process ends.
    static MyLogger* instance = new MyLogger;
    return *instance;
}

}  // namespace tarvix
