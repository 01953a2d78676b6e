/*
 * Drives MyLogger from set-up to output and checks both ends: the records read back from the file
 * on disk, and the HTML lines sent out through the console_line signal. The fixture gives each of
 * its tests a temporary folder and a logger that is not yet set up, so a test calls set_up before
 * it looks for records and connects the signal itself if it wants console lines. Further tests
 * cover help addresses, rotation, lines logged by another thread, and a log path occupied by
 * something that is not a regular file.
 */
#include "core/common/my_logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <thread>

#include "core/common/kept_aside.h"

namespace tarvix {
namespace {

// GoogleTest builds a new fixture object for each TEST_F, so no folder, logger or collected line
// carries over from one test to the next.
class Log : public ::testing::Test {
protected:
    // The language is handed over as a callback that reads lang, not as a fixed value. A test can
    // therefore assign lang later and the same logger follows, without a second set-up. lang is
    // filled before log.set_up so that the callback already has its value if it is called there.
    void set_up(QString language = QStringLiteral("zh_CN"), QString default_lang = QStringLiteral("en_US")) {
        LogSetup s;
        s.folder = dir.filePath("log");
        s.development_run = false;
        s.redirect_streams = false;
        s.language = [this] { return lang; };
        s.default_lang = default_lang;
        lang = std::move(language);
        log.set_up(std::move(s));
    }
    // Returns the file's lines, or an empty list if it cannot be opened. The closing line end
    // makes split yield one empty last piece, which is dropped so that the size equals the number
    // of lines. A record with line breaks counts as several entries.
    QStringList records() const {
        QFile f(dir.filePath("log/tarvix.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
        return lines;
    }
    // Checks the time stamp and returns what follows it. The stamp is 20 characters long: two
    // brackets, 8 digits of date, a space, 8 characters of time and the space after the bracket. A
    // mismatch is reported but the text is still cut at 20, so lines without a stamp must be
    // compared directly.
    static QString text_of(const QString& record) {
        static const QRegularExpression stamp(QStringLiteral("^\\[\\d{8} \\d{2}:\\d{2}:\\d{2}\\] "));
        EXPECT_TRUE(stamp.match(record).hasMatch()) << record.toStdString();
        return record.mid(20);
    }

    // Members are destroyed in reverse order, which matters here: receiver goes first and takes
    // its connections with it before console disappears, and log goes before the folder it writes
    // in is removed.
    QTemporaryDir dir;
    MyLogger log;
    QString lang;
    QStringList console;
    QObject receiver;
};

TEST_F(Log, RecordsStartWithTheStartLineAndKeepEarlyRecords) {
    log.warning(QStringLiteral("before set-up"));
    set_up();
    log.info(QStringLiteral("信息"));
    log.suc(QStringLiteral("信息"));
    log.debug(QStringLiteral("detail"));
    log.exception(QStringLiteral("failed"), QStringLiteral("trace line 1\ntrace line 2"));
    const QStringList r = records();
    // The start line, the early warning, info, suc and debug give one line each, and the exception
    // gives three: its message and two trace lines. The early warning was logged first but comes
    // after the start line.
    ASSERT_EQ(r.size(), 8);
    EXPECT_EQ(text_of(r[0]), "[DEBUG]program started!!!");
    EXPECT_EQ(text_of(r[1]), "before set-up");
    EXPECT_EQ(text_of(r[2]), QString::fromUtf8("信息"));
    EXPECT_EQ(text_of(r[3]), text_of(r[2]));  // success looks like information in the file
    EXPECT_EQ(text_of(r[4]), "[DEBUG]detail");
    EXPECT_EQ(text_of(r[5]), "failed");
    // Trace lines carry no stamp, so text_of would fail on them.
    EXPECT_EQ(r[6], "trace line 1");
}

TEST_F(Log, ConsoleLinesAreColouredAndEscaped) {
    set_up();
    QObject::connect(&log, &MyLogger::console_line, &receiver, [this](const QString& l) { console << l; });
    log.info(QStringLiteral("a<b>&\"c\""));
    log.suc(QStringLiteral("ok"));
    log.warning(QStringLiteral("w"));
    log.error(QStringLiteral("<img src=x>"));
    log.exception(QStringLiteral("ex"));
    log.debug(QStringLiteral("hidden"));
    // Six calls give five lines, because debug records do not go to the console.
    ASSERT_EQ(console.size(), 5);
    static const QRegularExpression ts(QStringLiteral("\\[\\d{2}:\\d{2}:\\d{2}\\] "));
    // The time differs from run to run, so it is replaced by a fixed mark before the lines are
    // compared whole. For info the span encloses the time too; for the other levels only the
    // message is coloured.
    for (QString& l : console) l.replace(ts, QStringLiteral("[TS] "));
    EXPECT_EQ(console[0], "<span>[TS] a&lt;b&gt;&amp;&quot;c&quot;</span>");
    EXPECT_EQ(console[1], "[TS] <font color=\"lightgreen\">ok</font>");
    EXPECT_EQ(console[2], "[TS] <font color=\"yellow\">w</font>");
    EXPECT_EQ(console[3], "[TS] <font color=\"DeepPink\">&lt;img src=x&gt;</font>");
    EXPECT_EQ(console[4], "[TS] <font color=\"red\">ex</font>");
}

TEST(HelpAddress, JoinsTheBaseTheLanguageFolderAndThePage) {
    const QString base = documentation_base_url();
    // The base ends with a slash and a page begins with one; the language folder goes between
    // them, so neither slash is doubled.
    ASSERT_TRUE(base.startsWith("https://") && base.endsWith('/')) << base.toStdString();
    struct Case {
        const char* language;
        const char* page;
        const char* after_base;
    };
    // zh_CN has a folder in lower case, while zh_TW and ja_JP keep their spelling. Unsupported
    // codes go to en_US, and so does "auto", since this function is given no default language. An
    // empty page adds nothing, not even a slash.
    const Case cases[] = {
        {"zh_CN", "/QA/#vr_height", "zh_cn/QA/#vr_height"},
        {"zh_TW", "/ui_help_doc/control/connect.html#status", "zh_TW/ui_help_doc/control/connect.html#status"},
        {"ja_JP", "/QA/", "ja_JP/QA/"},
        {"de_DE", "/QA/#switch_wip_and_replace", "en_US/QA/#switch_wip_and_replace"},
        {"auto", "/QA/", "en_US/QA/"},
        {"xx", "/QA/", "en_US/QA/"},
        {"en_US", "", "en_US"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(help_address(QString::fromLatin1(c.language), QString::fromLatin1(c.page)),
                  base + QString::fromLatin1(c.after_base))
            << c.language << " " << c.page;
    }
}

TEST_F(Log, HelpLinksFollowTheLanguageSetting) {
    set_up(QStringLiteral("zh_CN"), QStringLiteral("ja_JP"));
    const QString link = QStringLiteral("/ui_help_doc/control/connect.html");
    const QString base = documentation_base_url();
    EXPECT_EQ(log.get_help_link(link), "&nbsp;<a href=\"" + base + "zh_cn" + link + "\">" + QString::fromUtf8("帮助") + "</a>");
    EXPECT_TRUE(log.get_help_link(QStringLiteral("/QA/#%1")).contains(base + "zh_cn/QA/#%1\">"));  // a page path is not a template
    lang = QStringLiteral("de_DE");
    EXPECT_TRUE(log.get_help_link(link).contains(base + "en_US" + link));
    // Here "auto" takes the default_lang given at set-up, ja_JP. The unknown "xx" below does not:
    // it falls back to en_US whatever the default is.
    lang = QStringLiteral("auto");
    EXPECT_TRUE(log.get_help_link(link).contains(base + "ja_JP" + link));
    lang = QStringLiteral("xx");
    EXPECT_TRUE(log.get_help_link(link).contains(base + "en_US" + link));
    EXPECT_EQ(log.get_help_link(std::nullopt), "");
    EXPECT_TRUE(log.get_help_link(QString()).contains(base + "en_US\""));  // an empty link still gives an anchor

    QObject::connect(&log, &MyLogger::console_line, &receiver, [this](const QString& l) { console << l; });
    log.warning(QStringLiteral("w"), link);
    log.info(QStringLiteral("i"), link);
    ASSERT_EQ(console.size(), 2);
    // The anchor follows the coloured text outside the font tag, and for info it stands inside the
    // span. It must arrive as markup, unlike the message, which is escaped.
    EXPECT_TRUE(console[0].contains("</font>&nbsp;<a href="));
    EXPECT_TRUE(console[1].endsWith("</a></span>"));
}

TEST_F(Log, RotatesAtTheSizeLimitKeepingThreeBackups) {
    const QString path = dir.filePath("log/tarvix.log");
    QDir().mkpath(dir.filePath("log"));
    // Each backup holds its own number, so the contents show afterwards which file was moved
    // where.
    for (int i = 1; i <= 3; ++i) {
        QFile f(path + '.' + QString::number(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("backup " + QByteArray::number(i) + "\n");
    }
    set_up();
    const QString filler(1000, 'x');
    int written = 0;
    // The prepared .1 file holds only 9 bytes, so a size of 100 or more means that the full log
    // has taken its place. The bound of 2000 records ends the loop if rotation never comes.
    while (QFile(path + ".1").size() < 100) {
        log.info(filler + QString::number(written++));
        ASSERT_LT(written, 2000);
    }
    const qint64 rotated = QFile(path + ".1").size();
    EXPECT_LT(rotated, MyLogger::max_bytes);
    // A record is at most 20 + 1000 + 4 + 1 = 1025 bytes: stamp, filler, counter and line end. The
    // log must therefore have been rotated less than one record short of the limit, and 1100
    // leaves a little room.
    EXPECT_GT(rotated, MyLogger::max_bytes - 1100);
    const QStringList fresh = records();
    ASSERT_EQ(fresh.size(), 1);  // the record that would have crossed the limit opens the new file
    // written was raised after its value went into the record, so the last one logged carries
    // written - 1.
    EXPECT_EQ(text_of(fresh[0]), filler + QString::number(written - 1));
    auto content = [&](const QString& p) {
        QFile f(p);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    EXPECT_EQ(content(path + ".2"), "backup 1\n");
    EXPECT_EQ(content(path + ".3"), "backup 2\n");  // "backup 3" is gone
    EXPECT_FALSE(QFile::exists(path + ".4"));
}

TEST_F(Log, WorkerThreadLinesReachTheConsoleThroughTheEventLoop) {
    set_up();
    QObject::connect(&log, &MyLogger::console_line, &receiver, [this](const QString& l) { console << l; });
    std::thread worker([this] { log.warning(QStringLiteral("from a worker")); });
    worker.join();
    EXPECT_EQ(text_of(records().back()), "from a worker");  // written before the call returned
    // A line logged on another thread waits in the event queue, so console is changed only on the
    // test's own thread. It stays empty, even after the join, until processEvents delivers the
    // line.
    EXPECT_TRUE(console.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console[0].contains("from a worker"));
}

// A FIFO where the log belongs is moved aside and a fresh log begun; one
// that cannot be moved (every name beside it taken) stays, is never opened,
// and the user is told that this log is not written, not that it was moved.
TEST(LogSetAside, ALogThatIsNoFileIsMovedAsideOrToldAsNotWritten) {
    namespace fs = std::filesystem;
    // The notices are compared word for word in Chinese, the language set below. The first says
    // that the log is not a regular file and was moved aside for a new one, the second that it
    // could not be moved and is no longer written.
    const QString moved_heading = QString::fromUtf8("日志文件不是普通文件，已移开并新建日志:\n");
    const QString stuck_heading = QString::fromUtf8("日志文件不是普通文件，且无法移开，此日志不再写入:\n");
    for (const bool names_taken : {false, true}) {
        SCOPED_TRACE(names_taken ? "could not be moved aside" : "moved aside");
        QTemporaryDir dir;
        const QString path = dir.filePath("log/tarvix.log");
        ASSERT_TRUE(QDir().mkpath(dir.filePath("log")));
        // Opening a FIFO for writing normally blocks until a reader appears, so a logger that
        // opened this path could hang at start.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Occupies each name the logger could move the file to: .bad, then .bad.1 up to .bad.
        // followed by max_kept_aside - 1. In the other round the condition is false at once and
        // the names stay free.
        for (int n = 0; names_taken && n < max_kept_aside; ++n) {
            QFile taken(path + QStringLiteral(".bad") + (n == 0 ? QString() : QStringLiteral(".%1").arg(n)));
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        }
        MyLogger log;
        LogSetup s;
        s.folder = dir.filePath("log");
        s.development_run = false;
        s.redirect_streams = false;
        s.language = [] { return QStringLiteral("zh_CN"); };
        log.set_up(std::move(s));
        log.warning(QStringLiteral("after set-up"));
        const QString notice = log.take_set_aside_notice();
        const fs::path log_path = path.toStdString();
        if (names_taken) {
            EXPECT_TRUE(notice.startsWith(stuck_heading)) << notice.toStdString();
            EXPECT_TRUE(notice.contains(path)) << notice.toStdString();
            EXPECT_FALSE(notice.contains(moved_heading)) << notice.toStdString();
            // symlink_status looks at the entry without opening it, which would risk blocking on
            // the FIFO.
            EXPECT_EQ(fs::symlink_status(log_path).type(), fs::file_type::fifo);
            EXPECT_EQ(QFileInfo(path + ".bad").size(), 0);
        } else {
            // With no name taken the first one, .bad without a number, is used.
            EXPECT_EQ(notice, moved_heading + path + QString::fromUtf8(" → ") + path + ".bad");
            EXPECT_EQ(fs::symlink_status(path.toStdString() + ".bad").type(), fs::file_type::fifo);
            QFile fresh(path);
            ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
            const QByteArray written = fresh.readAll();
            EXPECT_TRUE(written.contains("program started!!!") && written.contains("after set-up")) << written.constData();
        }
        EXPECT_EQ(log.take_set_aside_notice(), "");  // told once
    }
}

// The folder is still created, but neither file is. Unlike in the fixture's set_up,
// redirect_streams keeps its default here.
TEST_F(Log, DevelopmentRunOpensNoFile) {
    LogSetup s;
    s.folder = dir.filePath("devlog");
    s.development_run = true;
    s.language = [] { return QStringLiteral("en_US"); };
    log.set_up(std::move(s));
    EXPECT_TRUE(QDir(dir.filePath("devlog")).exists());
    EXPECT_FALSE(QFile::exists(dir.filePath("devlog/tarvix.log")));
    EXPECT_FALSE(QFile::exists(dir.filePath("devlog/sys_out.log")));
}

}  // namespace
}  // namespace tarvix
