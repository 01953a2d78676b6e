// The link opener on the offscreen platform, which has no browser: every
// web address handed to the desktop comes back to the user as a toast and a
// log line; and with stand-in openers of the test's own, given as the
// user's environment, how each way an opener ends is told. (The in-process
// links journey clicks each of the window's links on a real X display.)
#include "ui/manager/link_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/common/my_logger.h"
#include "support/scoped_variable.h"
#include "support/wait_limit.h"
#include "ui/common/toast/toast.h"
#include "ui/qstring_printer_test_util.h"

namespace tarvix::ui {
namespace {

QString told_text(const QString& address) {
    return QString::fromUtf8("无法打开链接，请在浏览器中打开此地址") + QStringLiteral(":\n") + address;
}

class LinkOpenerTest : public ::testing::Test {
protected:
    // Nothing on PATH and no BROWSER either, should the tests run on a real display.
    testing::ScopedVariable path{"PATH", QByteArray()};
    testing::ScopedVariable browser{"BROWSER", QByteArray()};
    testing::ScopedVariable default_browser{"DEFAULT_BROWSER", QByteArray()};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // How many toasts over the window give `address`.
    int toasts_telling(const QString& address) const {
        int n = 0;
        for (const Toast* toast : window->findChildren<Toast*>())
            for (const QLabel* label : toast->findChildren<QLabel*>()) n += label->text() == told_text(address);
        return n;
    }
};

TEST_F(LinkOpenerTest, AWebAddressNothingOpensIsToldOnceInAToastAndTheLog) {
    LinkOpener opener(window.get());
    QSignalSpy log_lines(&logger(), &MyLogger::console_line);
    const char* const addresses[] = {
        "https://docs.example/zh_cn/ui_help_doc/control/connect.html#status",
        "http://docs.example/en_US/tutorial/software_install.html",
        "HTTPS://docs.example/ja_JP/QA/",
    };
    for (const char* a : addresses) {
        SCOPED_TRACE(a);
        const QUrl url(QString::fromLatin1(a));
        log_lines.clear();
        QDesktopServices::openUrl(url);
        EXPECT_EQ(toasts_telling(url.toString()), 1);
        ASSERT_EQ(log_lines.size(), 1);
        EXPECT_TRUE(log_lines[0][0].toString().contains(url.toString().toHtmlEscaped())) << log_lines[0][0].toString().toStdString();
    }
    auto toasts = window->findChildren<Toast*>();
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.front()->getTitle(), "Tarvix:[help]");
}

// Only the web schemes, and only while it lives: the handler goes with it.
TEST_F(LinkOpenerTest, TakesTheWebSchemesWhileItLives) {
    const QUrl web(QStringLiteral("https://docs.example/zh_cn/QA/"));
    {
        LinkOpener opener(window.get());
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:someone@docs.example")));
        QDesktopServices::openUrl(QUrl(QStringLiteral("file:///nonexistent/help.html")));
        EXPECT_TRUE(window->findChildren<Toast*>().isEmpty());
        QDesktopServices::openUrl(web);
        EXPECT_EQ(toasts_telling(web.toString()), 1);
    }
    QDesktopServices::openUrl(web);
    EXPECT_EQ(toasts_telling(web.toString()), 1) << "a link opened after the opener went was still told";
}

// An opener of the test's own: `body` as a shell script named xdg-open (the
// first Qt looks for) in `bin`. $1 is the address; it writes what the test
// reads into files beside itself.
void write_opener(const QString& bin, const QByteArray& body) {
    QFile f(QDir(bin).filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The whole lines a stand-in wrote into `name` (a line being written is left out).
QStringList lines_of(const QString& bin, const char* name) {
    QFile f(QDir(bin).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromLocal8Bit(f.readAll());
    text.truncate(text.lastIndexOf(u'\n') + 1);
    return text.split(u'\n', Qt::SkipEmptyParts);
}

bool gone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Linux under X, as here: the program starts the opener itself. Each row's
// opener is found in the environment the opener is given (no variable of
// the test process changes), and each writes its process id into "started"
// first. Told: the address in one toast and one log line; an opener that
// ended is reaped (no zombie stays), and one still running when the opener
// goes runs on.
TEST_F(LinkOpenerTest, EachWayTheDesktopsOpenerEndsIsToldOrNot) {
    ASSERT_TRUE(starts_its_own_opener());
    enum class Phase { ends, hangs_then_ends, hangs_while_the_opener_goes };
    struct Row {
        const char* what;
        const char* script;  // nothing: no opener at all
        Phase phase;
        bool told;
    };
    const Row rows[] = {
        {"no opener on PATH", nullptr, Phase::ends, true},
        {"an opener that cannot be started", "#!/nonexistent/interpreter\n", Phase::ends, true},
        {"an opener that finds no browser (xdg-open's 3)", "#!/bin/sh\necho $$ > \"${0%/*}/started\"\nexit 3\n", Phase::ends,
         true},
        {"an opener that hangs, then ends well",
         "#!/bin/sh\necho $$ > \"${0%/*}/started\"\nread line < \"${0%/*}/release\"\nexit 0\n", Phase::hangs_then_ends, false},
        {"an opener that hangs while the program closes",
         "#!/bin/sh\necho $$ > \"${0%/*}/started\"\nread line < \"${0%/*}/release\"\nexit 0\n",
         Phase::hangs_while_the_opener_goes, false},
        {"an opener that opens it",
         "#!/bin/sh\necho $$ > \"${0%/*}/started\"\n"
         "printf '%s\\n' \"$#\" \"$1\" \"$PATH\" \"${TARVIX_USERS_OWN-unset}\" \"${QT_QPA_PLATFORM-unset}\" > \"${0%/*}/given\"\n",
         Phase::ends, false},
    };
    // Characters a shell would act on: the address must reach the opener whole.
    const QUrl url(QStringLiteral("https://docs.example/zh_cn/QA/?a=1&b=$(false);c='d'#cal_exception"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        window = std::make_unique<QWidget>();
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        if (row.script != nullptr) write_opener(bin.path(), row.script);
        if (row.phase != Phase::ends) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(bin.filePath(QStringLiteral("release"))), 0600), 0);
        }
        QProcessEnvironment users;
        users.insert(QStringLiteral("PATH"), bin.path());
        users.insert(QStringLiteral("TARVIX_USERS_OWN"), QStringLiteral("kept"));
        auto opener = std::make_unique<LinkOpener>(window.get(), [&] { return users; });
        QSignalSpy log_lines(&logger(), &MyLogger::console_line);

        QDesktopServices::openUrl(url);
        // The window answers: events run while the opener does.
        qint64 pid = -1;
        if (row.script != nullptr && QByteArray(row.script).contains("started")) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !lines_of(bin.path(), "started").isEmpty(); }, testing::wait_limit_ms(5000)));
            pid = lines_of(bin.path(), "started").front().toLongLong();
        }
        if (row.phase == Phase::hangs_while_the_opener_goes) opener.reset();
        if (row.phase != Phase::ends) {
            EXPECT_EQ(toasts_telling(url.toString()), 0);
            // Without blocking: an opener that is gone fails the open.
            const int release = ::open(QFile::encodeName(bin.filePath(QStringLiteral("release"))).constData(),
                                       O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(release, 0) << "nobody reads: the opener no longer runs";
            EXPECT_EQ(::write(release, "\n", 1), 1);
            ::close(release);
        }
        if (row.phase == Phase::hangs_while_the_opener_goes) {
            // Nobody watches it now: the test reaps its own child.
            int status = -1;
            EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else if (pid > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return gone(pid); }, testing::wait_limit_ms(5000))) << "not reaped";
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(toasts_telling(url.toString()), row.told ? 1 : 0);
        EXPECT_EQ(log_lines.size(), row.told ? 1 : 0);
        if (row.script != nullptr && QByteArray(row.script).contains("given")) {
            EXPECT_EQ(lines_of(bin.path(), "given"),
                      (QStringList{QStringLiteral("1"), QString::fromLatin1(url.toEncoded()), bin.path(), QStringLiteral("kept"),
                                   QStringLiteral("unset")}))
                << "one argument, the address; the environment given, not the program's";
        }
    }
}

}  // namespace
}  // namespace tarvix::ui
