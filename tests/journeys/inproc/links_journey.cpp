// The window's links to the documentation on a machine without a browser:
// each kind of link, clicked as a user clicks it, gives the address in a
// toast and the log; with a browser the address goes to it and nothing is
// told. "Without a browser" is first a PATH with no opener on it and no
// BROWSER set, where the desktop's opener finds nothing to start, then a
// stand-in xdg-open that exits 3 as xdg-utils' does when it finds no
// browser; one that waits (xdg-open without a desktop waits for the browser
// it started) is told nothing while the window answers; "with a browser" is
// a stand-in xdg-open on PATH that writes down what it was given.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "core/common/my_logger.h"
#include "journeys/inproc/user_journey.h"
#include "support/scoped_variable.h"
#include "ui/common/toast/toast.h"
#include "ui/views/hardware_panel/info_frame.h"

namespace tarvix::journey {
namespace {

QString zh(const char* s) { return QString::fromUtf8(s); }

QString told_text(const QString& address) { return zh("无法打开链接，请在浏览器中打开此地址") + QStringLiteral(":\n") + address; }

// The documentation address of `page` in the journey's language (Chinese).
QString doc(const char* page) { return help_address(QStringLiteral("zh_CN"), QString::fromLatin1(page)); }

// A click on the link that fills a help label (right-aligned, the label's
// whole text), brought into view first as a user scrolls to it.
void click_label_link(QLabel* label) {
    for (QWidget* p = label->parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(label);
    QCoreApplication::processEvents();
    QTextDocument plain;
    plain.setHtml(label->text());
    const int width = label->fontMetrics().horizontalAdvance(plain.toPlainText());
    const QRect r = label->contentsRect();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(r.right() - width / 2, r.center().y()));
}

// A click on the last help anchor of the log window.
void click_log_link(QTextBrowser* console) {
    console->verticalScrollBar()->setValue(console->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QTextCursor anchor = console->document()->find(zh("帮助"), console->document()->characterCount(), QTextDocument::FindBackward);
    ASSERT_FALSE(anchor.isNull());
    ASSERT_TRUE(anchor.charFormat().isAnchor());
    anchor.setPosition(anchor.selectionStart() + 1);
    QTest::mouseClick(console->viewport(), Qt::LeftButton, Qt::NoModifier, console->cursorRect(anchor).center());
}

class LinksJourney : public UserJourney {
protected:
    // Closes every toast with its close button, as a user clears the screen,
    // the waiting ones too once they come on: the next pass's toasts then
    // show at once rather than wait in the queue for these to time out.
    bool close_toasts() {
        return wait_for([&] {
            const auto left = window()->findChildren<Toast*>();
            for (Toast* t : left)
                if (t->isVisible())
                    if (auto* close = t->findChild<QPushButton*>(QStringLiteral("toast-close-button")); close && close->isVisible())
                        close->click();
            return left.isEmpty();
        }, 10s);
    }
    QLabel* panel_help_label(const QString& column) const {
        for (auto* label : widget(column)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label->accessibleName() == QLatin1String("helpLink")) return label;
        ADD_FAILURE() << "no help label in " << column.toStdString();
        return nullptr;
    }
};

TEST_F(LinksJourney, EachLinkTellsItsAddressWhenNoBrowserOpensIt) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // Set before the program starts: once its threads run (the media
    // module's preparation reads the environment), nothing writes it. The
    // browser comes later as a file in this folder, not as a new PATH.
    const testing::ScopedVariable path("PATH", bin.path().toLocal8Bit());
    const testing::ScopedVariable browser("BROWSER", QByteArray());
    const testing::ScopedVariable default_browser("DEFAULT_BROWSER", QByteArray());
    const QString started = bin.filePath(QStringLiteral("started"));
    const QString release = bin.filePath(QStringLiteral("release"));
    // The waiting opener's process id, once it has written it.
    const auto started_pid = [&] {
        QFile f(started);
        const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return text.endsWith('\n') ? text.trimmed().toLongLong() : 0;
    };
    const int code = run_program([&] {
        auto* console = window()->findChild<ui::InfoFrame*>();
        ASSERT_NE(console, nullptr);

        struct Row {
            const char* kind;
            QString address;
            std::function<void()> click;
        };
        const QString log_help = QStringLiteral("/QA/#cal_exception");
        const QString toast_help = QStringLiteral("/QA/#replace_node_warn");
        const Row rows[] = {
            {"a panel's help label", doc("/ui_help_doc/control/cap_param.html#up_leg_com"),
             [&] {
                 QLabel* label = panel_help_label(QStringLiteral("scrollAreaWidgetContents"));
                 ASSERT_TRUE(show_page_of(label));
                 click_label_link(label);
             }},
            {"the form's help label", doc("/ui_help_doc/control/config.html#system_config"),
             [&] {
                 auto* label = find<QLabel>(QStringLiteral("label_107"));
                 ASSERT_TRUE(show_page_of(label));
                 click_label_link(label);
             }},
            {"a help button", doc("/ui_help_doc/control/connect.html#status"),
             [&] {
                 ASSERT_TRUE(show_page_of(widget(QStringLiteral("toolButton_8"))));
                 ASSERT_TRUE(click(QStringLiteral("toolButton_8")));
             }},
            {"Check Update", doc("/tutorial/software_install.html"),
             [&] {
                 ASSERT_TRUE(show_page_of(widget(QStringLiteral("pushButton_10"))));
                 ASSERT_TRUE(click(QStringLiteral("pushButton_10")));
             }},
            {"the log window's help link", help_address(QStringLiteral("zh_CN"), log_help),
             [&] {
                 ASSERT_TRUE(show_page_of(widget(QStringLiteral("SwitchButton_14"))));
                 if (console->isHidden()) {
                     ASSERT_TRUE(click(QStringLiteral("SwitchButton_14")));
                 }
                 ASSERT_TRUE(wait_for([&] { return console->isVisible(); }, 2s));
                 controller().show_toast_and_log(QStringLiteral("journey"), QStringLiteral("a line with help"), MsgLevel::Warn,
                                                 3000, log_help, false);
                 ASSERT_TRUE(wait_for([&] { return console->log_console->toPlainText().contains("a line with help"); }, 5s));
                 click_log_link(console->log_console);
             }},
            {"a toast's help button", help_address(QStringLiteral("zh_CN"), toast_help),
             [&] {
                 controller().show_toast(MsgLevel::Warn, QStringLiteral("journey"), QStringLiteral("a toast with help"), toast_help,
                                         20000);
                 QPushButton* help = nullptr;
                 ASSERT_TRUE(wait_for([&] {
                     for (Toast* t : window()->findChildren<Toast*>()) {
                         const auto labels = t->findChildren<QLabel*>();
                         const bool ours = std::any_of(labels.begin(), labels.end(),
                                                       [](const QLabel* l) { return l->text() == "a toast with help"; });
                         if (ours && t->isVisible()) help = t->findChild<QPushButton*>(QStringLiteral("toast-help-button"));
                     }
                     return help != nullptr;
                 }, 10s));
                 ASSERT_TRUE(click(help));
             }},
        };
        const auto shown_telling = [&](const QString& address) {
            return std::count_if(toasts.begin(), toasts.end(), [&](const QString& t) { return t.endsWith(told_text(address)); });
        };
        // The stand-in opener, replaced between the passes (the PATH stays) by
        // a rename: a shell still reading the one before keeps its file.
        const auto write_opener = [&](const QString& script) {
            const QString fresh = bin.filePath(QStringLiteral("xdg-open.new"));
            QFile opener(fresh);
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
            opener.write(script.toLocal8Bit());
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(bin.filePath(QStringLiteral("xdg-open"))).constData()),
                      0);
        };
        for (const char* pass : {"no opener", "an opener that exits 3"}) {
            SCOPED_TRACE(pass);
            if (QLatin1String(pass) != QLatin1String("no opener")) write_opener(QStringLiteral("#!/bin/sh\nexit 3\n"));
            for (const Row& row : rows) {
                SCOPED_TRACE(row.kind);
                const qsizetype shown_before = shown_telling(row.address);
                const qsizetype logged_before = log_text().count(told_text(row.address));
                row.click();
                ASSERT_TRUE(wait_for([&] { return shown_telling(row.address) > shown_before; }, 10s))
                    << "not told " << row.address.toStdString();
                EXPECT_EQ(shown_telling(row.address), shown_before + 1);
                EXPECT_EQ(log_text().count(told_text(row.address)), logged_before + 1);
            }
            ASSERT_TRUE(close_toasts());
        }

        // One that waits is told nothing, and the window answers meanwhile;
        // it is still waiting when the program closes.
        ASSERT_EQ(::mkfifo(QFile::encodeName(release).constData(), 0600), 0);
        write_opener(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nread line < '%2'\n").arg(started, release));
        {
            const qsizetype told_before = toasts.size();
            ASSERT_TRUE(show_page_of(widget(QStringLiteral("toolButton_8"))));
            ASSERT_TRUE(click(QStringLiteral("toolButton_8")));
            ASSERT_TRUE(wait_for([&] { return started_pid() > 0; }, 10s));
            auto* label = find<QLabel>(QStringLiteral("label_102"));
            ASSERT_TRUE(show_page_of(label)) << "the window did not answer while the opener waited";
            ASSERT_TRUE(show_page_of(widget(QStringLiteral("toolButton_8"))));
            EXPECT_EQ(toasts.size(), told_before);
        }

        // With a browser the address goes to it and nobody is told.
        const QString opened = bin.filePath(QStringLiteral("opened"));
        write_opener(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(opened));
        const qsizetype told_before = toasts.size();
        auto* label = find<QLabel>(QStringLiteral("label_102"));
        ASSERT_TRUE(show_page_of(label));
        click_label_link(label);
        ASSERT_TRUE(click(QStringLiteral("toolButton_8")));
        const auto opened_lines = [&] {
            QFile f(opened);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
        };
        ASSERT_TRUE(wait_for([&] { return opened_lines().size() >= 2; }, 10s));
        const QString status = doc("/ui_help_doc/control/connect.html#status");
        EXPECT_EQ(opened_lines(), (QStringList{status, status}));
        EXPECT_EQ(toasts.size(), told_before);
    });
    EXPECT_EQ(code, 0);
    // The close neither waited for the opener nor ended it.
    const qint64 pid = started_pid();
    ASSERT_GT(pid, 0);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly)) << "the waiting opener ended with the program";
    ASSERT_FALSE(stat.readAll().contains(") Z ")) << "the waiting opener ended with the program";
    // Without blocking: an opener that is gone after all fails the open.
    const int fifo = ::open(QFile::encodeName(release).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0) << "nobody reads: the waiting opener is gone";
    EXPECT_EQ(::write(fifo, "\n", 1), 1);
    ::close(fifo);
    // Nobody watches it now: the journey reaps what the program left.
    int status = -1;
    EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tarvix::journey
