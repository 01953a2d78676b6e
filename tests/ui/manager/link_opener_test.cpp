// The link opener on the offscreen platform, which has no browser: every
// web address handed to the desktop comes back to the user as a toast and a
// log line. (The in-process links journey clicks each of the window's links
// on a real X display.)
#include "ui/manager/link_opener.h"

#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "core/common/my_logger.h"
#include "support/scoped_variable.h"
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

}  // namespace
}  // namespace tarvix::ui
