// The window that stands in for a closed main window while a firmware update
// finishes: the update's progress and its Cancel while it runs (until the
// update is past taking one), the success told while the trackers restart;
// an update that ended otherwise is told and waits for an OK (or Enter, Escape, the
// window manager's close, a stop request) before the program ends; one that
// installed its image ends the program at once. The window refuses to be
// closed while the update runs, and its layout holds its whole frame.
#include "ui/views/finishing_window.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "support/artefacts.h"
#include "support/wait_limit.h"
#include "ui/common/theme.h"
#include "ui/manager/qt_utils.h"

namespace tarvix::ui {
namespace {

struct FakeUpdate {
    std::optional<FinishingWindow::Running> running = FinishingWindow::Running{10, true, {}};  // none: ended
    std::optional<QString> failure;
    int cancels = 0;
    int dones = 0;
    FinishingWindow::Links links() {
        return {[this] { return running; }, [this] { return failure; }, [this] { ++cancels; }, [this] { ++dones; }};
    }
};

QString accessible_name(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

bool wait_for(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, tarvix::testing::wait_limit_ms(2000));
}

TEST(FinishingWindow, ItShowsTheProgressOffersTheCancelAndRefusesTheClose) {
    FakeUpdate u;
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    w->show();
    EXPECT_EQ(w->text()->text(), FinishingWindow::message());
    ASSERT_TRUE(wait_for([&] { return w->bar()->value() == 10; })) << "the update's progress once it is shown";
    EXPECT_EQ(accessible_name(w->button()), QStringLiteral("取消")) << "a screen reader finds the caption";
    u.running->percent = 40;
    ASSERT_TRUE(wait_for([&] { return w->bar()->value() == 40; })) << "the bar follows the update";
    EXPECT_FALSE(w->close()) << "closed while the update runs";
    QTest::keyClick(w->button(), Qt::Key_Return);
    EXPECT_EQ(u.cancels, 0) << "Enter is no Cancel";
    EXPECT_EQ(u.dones, 0);
    QTest::mouseClick(w->button(), Qt::LeftButton);
    EXPECT_EQ(u.cancels, 1);
    EXPECT_FALSE(w->button()->isEnabled()) << "one Cancel: the update stops at its next step";
    EXPECT_EQ(u.dones, 0);
    delete w;
}

// Told, then ended by whatever the user (or the session) does to the window.
TEST(FinishingWindow, AFailedUpdateIsToldAndTheProgramEndsAtTheOkEscapeTheCloseOrASignal) {
    struct Way {
        const char* name;
        std::function<void(FinishingWindow&)> end;
    };
    const Way ways[] = {
        {"the OK", [](FinishingWindow& w) { QTest::mouseClick(w.button(), Qt::LeftButton); }},
        {"Escape", [](FinishingWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Enter", [](FinishingWindow& w) { QTest::keyClick(w.button(), Qt::Key_Return); }},
        {"the window manager's close", [](FinishingWindow& w) { w.close(); }},
        {"a SIGTERM", [](FinishingWindow& w) { w.request_stop(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FakeUpdate u;
        QPointer<FinishingWindow> w = new FinishingWindow(u.links());
        w->show();
        u.failure = QStringLiteral("以下节点更新失败，请重新更新:['N0']");
        u.running.reset();
        ASSERT_TRUE(wait_for([&] { return w->text()->text() == *u.failure; })) << "the outcome replaces the message";
        EXPECT_FALSE(w->bar()->isVisible());
        EXPECT_EQ(w->button()->text(), QStringLiteral("确定"));
        EXPECT_EQ(accessible_name(w->button()), QStringLiteral("确定"));
        EXPECT_TRUE(w->button()->isEnabled());
        EXPECT_EQ(u.dones, 0) << "the program waits for the user";
        way.end(*w);
        EXPECT_EQ(u.dones, 1);
        EXPECT_EQ(u.cancels, 0) << "the end is no Cancel";
        ASSERT_TRUE(wait_for([&] { return w.isNull(); })) << "the window goes";
    }
}

TEST(FinishingWindow, PastTheLastCancelCheckItsCancelGoesAndTheSuccessIsToldUntilTheEnd) {
    FakeUpdate u;
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    w->show();
    EXPECT_TRUE(w->button()->isEnabled());
    u.running = FinishingWindow::Running{100, false, {}};  // the final confirmation
    ASSERT_TRUE(wait_for([&] { return !w->button()->isEnabled(); })) << "no Cancel once it can no longer be taken";
    EXPECT_EQ(w->text()->text(), FinishingWindow::message());
    const QString told = QStringLiteral("固件更新成功，新固件版本是:v_12\n以下节点已更新完成，跟踪器将在10秒后自动重启。:\n['N0']");
    u.running = FinishingWindow::Running{100, false, told};
    ASSERT_TRUE(wait_for([&] { return w->text()->text() == told; })) << "the success is told while the trackers restart";
    EXPECT_FALSE(w->button()->isVisible());
    EXPECT_FALSE(w->close()) << "closed before the restart";
    EXPECT_EQ(u.dones, 0);
    u.running.reset();
    ASSERT_TRUE(wait_for([&] { return w.isNull(); })) << "the program ends with the update";
    EXPECT_EQ(u.dones, 1);
    EXPECT_EQ(u.cancels, 0);
}

// A session's end (SIGTERM) while the update runs: the update is not cut,
// and nobody need be there for an OK afterwards.
TEST(FinishingWindow, AStopRequestWhileItRunsEndsTheProgramWithTheUpdate) {
    FakeUpdate u;
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    w->show();
    w->request_stop();
    QTest::qWait(tarvix::testing::quiet_window(300));  // a window that ended at once would be gone by now
    EXPECT_FALSE(w.isNull()) << "the update runs on";
    EXPECT_EQ(u.dones, 0);
    EXPECT_EQ(u.cancels, 0) << "a stop request is no Cancel";
    u.failure = QStringLiteral("已取消更新！");
    u.running.reset();
    ASSERT_TRUE(wait_for([&] { return w.isNull(); }));
    EXPECT_EQ(u.dones, 1);
}

TEST(FinishingWindow, AnUpdateThatInstalledItsImageEndsTheProgramAtOnce) {
    FakeUpdate u;
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    w->show();
    u.running.reset();
    ASSERT_TRUE(wait_for([&] { return u.dones == 1; }));
    ASSERT_TRUE(wait_for([&] { return w.isNull(); }));
    EXPECT_EQ(u.dones, 1);
}

// Ended between the close and the window: the window is its maker's until
// it is shown, and ends the program only then.
TEST(FinishingWindow, AnUpdateEndedBeforeTheWindowIsShownEndsTheProgramOnceItIsShown) {
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed" : "installed");
        FakeUpdate u;
        u.running.reset();
        if (failed) u.failure = QStringLiteral("已取消更新！");
        QPointer<FinishingWindow> w = new FinishingWindow(u.links());
        QCoreApplication::processEvents();
        ASSERT_FALSE(w.isNull()) << "closed inside its constructor";
        EXPECT_EQ(u.dones, 0);
        w->show();
        if (failed) {
            ASSERT_TRUE(wait_for([&] { return w->text()->text() == *u.failure; }));
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(u.dones, 0) << "the program waits for the user";
            delete w;
        } else {
            ASSERT_TRUE(wait_for([&] { return w.isNull(); })) << "the program ends once it is shown";
            EXPECT_EQ(u.dones, 1);
        }
    }
}

// A toast comes up as the main window's would, on the closed main window:
// the finishing window takes the activation back, so Escape still reaches it.
TEST(FinishingWindow, AToastBesideItLeavesItActive) {
    FakeUpdate u;
    QWidget closed_main;  // never shown, as the main window is after the close
    QPointer<FinishingWindow> w = new FinishingWindow(u.links());
    const auto gone = qScopeGuard([&] { delete w.data(); });  // before the update it polls
    w->show();
    w->activateWindow();
    ASSERT_TRUE(wait_for([&] { return QApplication::activeWindow() == w; }));
    u.failure = QStringLiteral("接收器更新失败，请重新更新");
    u.running.reset();
    ASSERT_TRUE(wait_for([&] { return w->text()->text() == *u.failure; }));
    ToastRequest request;
    request.title = QStringLiteral("Tarvix:[update firmware]");
    request.text = *u.failure;
    request.duration = 3000;
    // Whether the toast, as it came up, took the activation.
    bool toast_activated = false;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow*) {
            if (QApplication::activeWindow() != nullptr && QApplication::activeWindow()->inherits("tarvix::Toast"))
                toast_activated = true;
        });
    present_toast(&closed_main, request);
    ASSERT_TRUE(wait_for([&] { return toast_activated; })) << "the toast is up and took the activation";
    QObject::disconnect(watch);
    ASSERT_TRUE(wait_for([&] { return QApplication::activeWindow() == w; })) << "the toast keeps the activation";
    QWidget* active = QApplication::activeWindow();
    ASSERT_NE(active, nullptr);
    QTest::keyClick(active, Qt::Key_Escape);
    EXPECT_EQ(u.dones, 1) << "Escape reaches the window";
    ASSERT_TRUE(wait_for([&] { return w.isNull(); }));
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
            u.running.reset();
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
        // The theme's small button, though its accessible name is its caption.
        const QImage button = w->button()->grab().toImage();
        EXPECT_EQ(button.pixelColor(button.width() / 2, 3), QColor(0x2b, 0x2b, 0x2b)) << "the button is unstyled";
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
        u.running->percent = 50;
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
