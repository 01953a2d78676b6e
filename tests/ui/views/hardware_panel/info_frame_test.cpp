/*
 * Checks the log console by writing through the global logger and reading the text document of the
 * frame that Console creates. Lines written on the test's own thread are there at once, whether
 * the frame is shown or hidden, while lines from another thread need the event loop to run. The
 * tests cover colours, escaping of markup, the limit on lines and the height the frame takes from
 * its parent.
 */
#include "ui/views/hardware_panel/info_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <thread>

#include "core/common/my_logger.h"

namespace tarvix::ui {
namespace {

// The frame is a child of `parent` and is deleted with it. The parent is shown because a child of
// a hidden window never counts as visible, which would break the isVisible checks.
struct Console {
    QWidget parent;
    InfoFrame* frame;
    Console() {
        parent.resize(800, 400);
        frame = new InfoFrame(&parent);
        parent.show();
    }
    QTextDocument* doc() const { return frame->log_console->document(); }
    QString last_line() const { return doc()->lastBlock().text(); }
    // Colour of the text at the end of the last line.
    QColor colour_of(const QString& piece) const {
        // Searches from the start of the document and takes the format of the last character of
        // the first match, so the piece must be unique. When nothing is found the format is a
        // default one, with no colour set.
        QTextCursor c = doc()->find(piece);
        return c.charFormat().foreground().color();
    }
};

TEST(LogConsole, BuiltHiddenAndRegisteredWithTheLogger) {
    Console c;
    EXPECT_TRUE(c.frame->isHidden());
    EXPECT_EQ(c.frame->objectName(), "console_log_container");
    EXPECT_EQ(c.frame->log_console->objectName(), "console_log_panel");
    EXPECT_TRUE(c.frame->log_console->isReadOnly());
    EXPECT_TRUE(c.frame->log_console->openExternalLinks());
    EXPECT_EQ(c.frame->log_console->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    logger().info(QStringLiteral("written while hidden"));
    // Only the end is compared, as the console may put its own prefix before a message.
    EXPECT_TRUE(c.last_line().endsWith("written while hidden"));
}

TEST(LogConsole, LevelsColourTheirLines) {
    Console c;
    logger().info(QStringLiteral("plain-info"));
    logger().suc(QStringLiteral("good-suc"));
    logger().warning(QStringLiteral("careful-warning"));
    logger().error(QStringLiteral("bad-error"));
    logger().exception(QStringLiteral("worse-exception"));
    EXPECT_EQ(c.colour_of("good-suc"), QColor("lightgreen"));
    EXPECT_EQ(c.colour_of("careful-warning"), QColor("yellow"));
    EXPECT_EQ(c.colour_of("bad-error"), QColor("DeepPink"));
    EXPECT_EQ(c.colour_of("worse-exception"), QColor("red"));
    EXPECT_NE(c.colour_of("plain-info"), QColor("lightgreen"));
    // An empty document already has one paragraph. Five lines giving five paragraphs means the
    // first line fills that one instead of leaving a blank on top.
    EXPECT_EQ(c.doc()->blockCount(), 5) << "one paragraph per line";
}

TEST(LogConsole, MarkupInAMessageIsShownAsTextAndOnlyTheHelpLinkIsALink) {
    Console c;
    // The message tries to pass as markup, while the second argument is the real help link. The
    // two have to be treated differently within the same line.
    logger().warning(QStringLiteral("<b>bold?</b> <a href=\"http://x\">bait</a>"), QStringLiteral("/help.html"));
    const QString text = c.last_line();
    EXPECT_TRUE(text.contains("<b>bold?</b> <a href=\"http://x\">bait</a>")) << text.toStdString();
    const QString html = c.doc()->toHtml();
    // In the exported HTML the quotes of plain text are escaped, so this exact attribute can only
    // appear if the message had become a real anchor.
    EXPECT_FALSE(html.contains("href=\"http://x\""));
    EXPECT_TRUE(html.contains("/help.html\"")) << "the help anchor stays a link";
    QTextCursor bold = c.doc()->find(QStringLiteral("bold?"));
    EXPECT_NE(bold.charFormat().fontWeight(), QFont::Bold);
    QTextCursor help = c.doc()->find(QString::fromUtf8("帮助"));
    ASSERT_FALSE(help.isNull());
    EXPECT_TRUE(help.charFormat().isAnchor());
    EXPECT_EQ(help.charFormat().foreground().color(), QColor("lightblue"));
}

TEST(LogConsole, DocumentKeepsTheLatestLinesOnly) {
    Console c;
    for (int i = 0; i < InfoFrame::max_lines + 25; ++i) logger().info(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(c.doc()->blockCount(), InfoFrame::max_lines);
    EXPECT_TRUE(c.last_line().endsWith(QStringLiteral("line %1").arg(InfoFrame::max_lines + 24)));
    EXPECT_TRUE(c.doc()->firstBlock().text().endsWith("line 25"));
    c.frame->clear();
    EXPECT_TRUE(c.doc()->toPlainText().isEmpty());
    for (int i = 0; i < InfoFrame::max_lines + 3; ++i) logger().info(QStringLiteral("again %1").arg(i));
    EXPECT_EQ(c.doc()->blockCount(), InfoFrame::max_lines) << "the bound survives a clear";
}

TEST(LogConsole, LinesFromAnotherThreadArriveInOrder) {
    Console c;
    std::thread worker([] {
        for (int i = 0; i < 20; ++i) logger().info(QStringLiteral("worker %1").arg(i));
    });
    worker.join();
    // The worker's lines wait in this thread's event queue until this call; join() alone does not
    // bring them into the document.
    QCoreApplication::processEvents();
    // Starting at -1 makes worker 0 the first number accepted. Each later one must be exactly one
    // higher, so a lost, doubled or swapped line fails, and the final 19 shows that the tail
    // arrived.
    int previous = -1;
    for (QTextBlock b = c.doc()->firstBlock(); b.isValid(); b = b.next()) {
        const qsizetype at = b.text().indexOf("worker ");
        if (at < 0) continue;
        // Skips the seven characters of "worker " to reach the number.
        const int n = b.text().mid(at + 7).toInt();
        EXPECT_EQ(n, previous + 1);
        previous = n;
    }
    EXPECT_EQ(previous, 19);
}

TEST(LogConsole, ShowTakesTheParentsSizeAtThatMoment) {
    Console c;
    c.frame->set_show(2);
    EXPECT_TRUE(c.frame->isVisible());
    EXPECT_EQ(c.frame->geometry(), QRect(0, 0, 800, 320));
    // The height is the parent's less 80, but at least 180 and at most the parent's own. 261 gives
    // 181 and 260 gives 180; 250 would give 170 and is raised to 180; at 150 the minimum does not
    // fit, so the frame takes the full 150.
    for (auto [h, want] : {std::pair{261, 181}, {260, 180}, {250, 180}, {150, 150}}) {
        c.parent.resize(800, h);
        c.frame->set_show(1);
        EXPECT_EQ(c.frame->height(), want) << h;
    }
    logger().info(QStringLiteral("kept"));
    // Hiding keeps the text, so a console opened later still shows what was logged before.
    c.frame->set_show(0);
    EXPECT_TRUE(c.frame->isHidden());
    EXPECT_TRUE(c.last_line().endsWith("kept"));
    c.frame->clear();
    c.frame->set_show(2);
    c.frame->clear();
    EXPECT_TRUE(c.frame->isVisible()) << "clear leaves it shown";
}

}  // namespace
}  // namespace tarvix::ui
