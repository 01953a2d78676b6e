// The window that stands in for a closed main window while a firmware update
// finishes: the update's progress and its Cancel while it runs; an update
// that did not install its image is told and waits for an OK before the
// program ends; one that did ends the program at once. The window refuses
// to be closed while either waits, and its layout holds its whole frame.
#include "ui/views/finishing_window.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "support/artefacts.h"
#include "support/wait_limit.h"
#include "ui/common/theme.h"

namespace tarvix::ui {
namespace {

struct FakeUpdate {
    std::optional<int> percent = 10;  // none: ended
    std::optional<QString> failure;
    int cancels = 0;
    int dones = 0;
    FinishingWindow::Links links() {
        return {[this] { return percent; }, [this] { return failure; }, [this] { ++cancels; }, [this] { ++dones; }};
    }
};

bool wait_for(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, tarvix::testing::wait_limit_ms(2000));
}

TEST(FinishingWindow, ItShowsTheProgressOffersTheCancelAndRefusesTheClose) {
    FakeUpdate u;
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    w->show();
    EXPECT_EQ(w->text()->text(), FinishingWindow::message());
    EXPECT_EQ(w->bar()->value(), 10);
    u.percent = 40;
    ASSERT_TRUE(wait_for([&] { return w->bar()->value() == 40; })) << "the bar follows the update";
    EXPECT_FALSE(w->close()) << "closed while the update runs";
    QTest::mouseClick(w->button(), Qt::LeftButton);
    EXPECT_EQ(u.cancels, 1);
    EXPECT_FALSE(w->button()->isEnabled()) << "one Cancel: the update stops at its next step";
    EXPECT_EQ(u.dones, 0);
    delete w;
}

TEST(FinishingWindow, AFailedUpdateIsToldAndTheProgramEndsAtTheOk) {
    FakeUpdate u;
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    w->show();
    u.failure = QStringLiteral("以下节点更新失败，请重新更新:['N0']");
    u.percent.reset();
    ASSERT_TRUE(wait_for([&] { return w->text()->text() == *u.failure; })) << "the outcome replaces the message";
    EXPECT_FALSE(w->bar()->isVisible());
    EXPECT_EQ(w->button()->text(), QStringLiteral("确定"));
    EXPECT_TRUE(w->button()->isEnabled());
    EXPECT_EQ(u.dones, 0) << "the program waits for the OK";
    EXPECT_FALSE(w->close()) << "closed before the OK";
    QTest::mouseClick(w->button(), Qt::LeftButton);
    EXPECT_EQ(u.dones, 1);
    EXPECT_EQ(u.cancels, 0) << "the OK is no Cancel";
    ASSERT_TRUE(wait_for([&] { return w.isNull(); })) << "the window goes with the OK";
}

TEST(FinishingWindow, AnUpdateThatInstalledItsImageEndsTheProgramAtOnce) {
    FakeUpdate u;
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    w->show();
    u.percent.reset();
    ASSERT_TRUE(wait_for([&] { return u.dones == 1; }));
    ASSERT_TRUE(wait_for([&] { return w.isNull(); }));
    EXPECT_EQ(u.dones, 1);
}

TEST(FinishingWindow, ItsFrameHoldsTheWholeTextAndTheButtonInTheTheme) {
    // A long outcome, as the languages with the longest texts give it, under
    // the main window's dark sheet (its fonts and paddings).
    const QString folder = tarvix::testing::artefact_dir(QStringLiteral("artefacts/finishing_window"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool failed : {false, true}) {
        FakeUpdate u;
        auto* w = new FinishingWindow(u.links(), theme::main_style_sheet());
        w->show();
        if (failed) {
            u.failure = QString(QStringLiteral("Following nodes update failed, update again: ")).repeated(4);
            u.percent.reset();
            ASSERT_TRUE(wait_for([&] { return w->text()->text() == *u.failure; }));
        }
        QCoreApplication::processEvents();
        const QRect inside = w->rect();
        for (const QWidget* part : {static_cast<QWidget*>(w->text()), static_cast<QWidget*>(w->button())}) {
            EXPECT_TRUE(inside.contains(part->geometry())) << "cut off: " << part->objectName().toStdString() << " "
                                                           << (failed ? "after the outcome" : "while it runs");
        }
        EXPECT_GE(w->text()->height(), w->text()->heightForWidth(w->text()->width())) << "the text's last lines cut";
        EXPECT_NE(w->palette().color(w->backgroundRole()), QColor(Qt::white));
        w->grab().save(folder + (failed ? QStringLiteral("/failed.png") : QStringLiteral("/running.png")));
        delete w;
    }
}

// The bar is the update page's bar in each theme, on the colour of the
// page's group that holds it: its filled part in the page's fill colour,
// the rest in its track's, no percentage drawn on it.
TEST(FinishingWindow, ItsBarWearsTheUpdatePagesBarInEachTheme) {
    struct Case {
        const char* theme;
        QColor fill, track, panel;
    };
    const Case cases[] = {
        {"dark", QColor(0x49, 0xE9, 0xFF), QColor(0x43, 0x43, 0x43), QColor(0x3a, 0x3a, 0x3a)},
        {"light", QColor(0x13, 0xb6, 0xa8), QColor(0xde, 0xde, 0xde), QColor(0xee, 0xee, 0xee)},
    };
    const QString folder = tarvix::testing::artefact_dir(QStringLiteral("artefacts/finishing_window"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.theme);
        const QString sheet = name == QLatin1String("dark")
                                  ? theme::main_style_sheet()
                                  : theme::themed_sheet(theme::main_style_sheet(),
                                                        theme::extract_background_colors(theme::read_text(theme::table_path(name))),
                                                        name);
        FakeUpdate u;
        u.percent = 50;
        auto* w = new FinishingWindow(u.links(), sheet);
        w->show();
        QCoreApplication::processEvents();
        const QImage bar = w->bar()->grab().toImage();
        ASSERT_FALSE(bar.isNull()) << c.theme;
        const int y = bar.height() / 2;
        EXPECT_EQ(bar.pixelColor(bar.width() / 4, y), c.fill) << c.theme << ": the filled half";
        EXPECT_EQ(bar.pixelColor(bar.width() * 3 / 4, y), c.track) << c.theme << ": the track beyond it";
        EXPECT_FALSE(w->bar()->isTextVisible()) << c.theme;
        const QImage window = w->grab().toImage();
        EXPECT_EQ(window.pixelColor(2, 2), c.panel) << c.theme << ": the window's ground";
        window.save(folder + QStringLiteral("/bar_%1.png").arg(name));
        delete w;
    }
}

}  // namespace
}  // namespace tarvix::ui
