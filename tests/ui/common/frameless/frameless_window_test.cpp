/*
 * Checks how the frameless window draws its frame and decides which edges a mouse press resizes.
 * Events built by hand go straight to the window, and a resize starter put in at construction
 * records the chosen edges, so no real resize runs and the pointer need not move. Each press test
 * then reads those recorded edges, and most also read the cursor shape. The frame tests look at
 * the shadow effect, the mask and the title bar, which depend on native children, size and window
 * state. A window must have its size and be shown before events are sent to it.
 */
#include "ui/common/frameless/frameless_window.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QTest>

#include <gmock/gmock.h>
#include <optional>

#include "ui/common/frameless/title_bar.h"
#include "support/wait_limit.h"

namespace tarvix::ui {
namespace {

// Exposes the decision state; resizes are recorded, not started.
class Window : public WindowsFramelessWindow {
public:
    explicit Window(Qt::WindowFlags flags = {}) : WindowsFramelessWindow(nullptr, flags) {
        set_resize_starter([this](Qt::Edges e) { resizes.push_back(e); });
    }
    std::vector<Qt::Edges> resizes;
    using WindowsFramelessWindow::_resizing;
};

// Delivers one event synchronously, so the caller can check the cursor and the recorded edges on
// the next line. Enter needs Qt's own event class, and every other type goes out as a mouse event.
// `at` is in the widget's coordinates, and the global position is derived from it.
void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    if (type == QEvent::Enter) {
        QEnterEvent e(at, at, w->mapToGlobal(QPointF(at)));
        QApplication::sendEvent(w, &e);
        return;
    }
    // A move is sent as a hover: no button caused it and none is held, so it cannot pass for a
    // drag.
    const Qt::MouseButtons held = type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The window is never shown here, so these values must already stand when the constructor returns.
// The flag passed in must be kept beside the frameless one, not replaced by it.
TEST(FramelessWindow, FrameAfterConstruction) {
    Window w(Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.radius, 5);
    EXPECT_EQ(w.padding_border, 0);
    EXPECT_EQ(w.top_left.size(), 11u);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(w.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->blurRadius(), 5);
    ASSERT_NE(w.titleBar, nullptr);
    EXPECT_EQ(w.titleBar->pos(), QPoint(0, 0));
    EXPECT_EQ(w.titleBar->height(), 32);
}

TEST(FramelessWindow, TheShadowGivesWayToAChildWithANativeWindow) {
    Window w;
    auto* content = new QLabel(QStringLiteral("before"));
    w.setCentralWidget(content);
    auto* surface = new QWidget(content);  // where a video or an embedded program goes
    auto* toast = new QDialog(&w);         // a window of its own, above the frame
    w.resize(400, 300);
    w.show();
    toast->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, tarvix::testing::wait_limit_ms(5000)));
    QGraphicsEffect* shadow = w.graphicsEffect();
    ASSERT_NE(shadow, nullptr);
    // Changing the label's text asks for a repaint; both event calls are needed so that it has
    // been delivered before the effect is read.
    const auto repainted = [&](const QString& text) {
        content->setText(text);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    repainted(QStringLiteral("again"));
    // The dialog is also a child object of the window and is on screen, but as a top-level window
    // it must not cost the frame its shadow.
    EXPECT_EQ(w.graphicsEffect(), shadow) << "no native child: the frame keeps its shadow";

    (void)surface->winId();
    // Asking for winId() made the plain child widget native; the shadow is checked after the next
    // repaint, not straight after that call.
    repainted(QStringLiteral("after"));
    EXPECT_EQ(w.graphicsEffect(), nullptr) << "the frame goes plain, so the native child is painted";
}

TEST(FramelessWindow, MaskAndTitleBarFollowTheSize) {
    Window w;
    w.resize(640, 480);
    w.show();
    EXPECT_EQ(w.titleBar->width(), 640);
    EXPECT_EQ(w.mask(), QRegion(w.gen_polygon(640, 480)));
    // The polygon cuts the corners off, so the very first pixel lies outside the window's shape.
    EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));

    w.showFullScreen();
    QApplication::processEvents();  // the platform's geometry change arrives as an event
    // Were the full-screen size still 640 by 480, the title bar check below would prove nothing
    // about following the size.
    ASSERT_NE(w.size(), QSize(640, 480));
    EXPECT_TRUE(w.mask().isEmpty());
    EXPECT_EQ(w.titleBar->width(), w.width());

    w.showNormal();
    w.resize(400, 300);
    EXPECT_EQ(w.mask(), QRegion(w.gen_polygon(400, 300)));

    // Nine pixels are fewer than two corners of radius 5 need (10), and the mask expected is the
    // plain rectangle.
    w.resize(9, 300);
    EXPECT_EQ(w.mask(), QRegion(QRect(0, 0, 9, 300)));
}

TEST(FramelessWindow, PressPositionDecidesTheResizeEdges) {
    constexpr int W = 200;
    constexpr int H = 100;
    struct Case {
        const char* name;
        QPoint at;
        std::optional<Qt::Edges> edges;  // nullopt: no resize
        Qt::CursorShape cursor;
    } cases[] = {
        {"left band", {1, H / 2}, Qt::LeftEdge, Qt::SizeHorCursor},
        {"column 3 counts as left", {3, 10}, std::nullopt, Qt::ArrowCursor},
        {"column 3 in the top band", {3, 1}, Qt::LeftEdge, Qt::SizeHorCursor},
        {"column 4 is inside", {4, H / 2}, std::nullopt, Qt::ArrowCursor},
        {"right band", {W - 3, H / 2}, Qt::RightEdge, Qt::SizeHorCursor},
        {"W - 4 is inside", {W - 4, H / 2}, std::nullopt, Qt::ArrowCursor},
        {"bottom-left corner", {3, H - 1}, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
        {"bottom-right corner", {W - 1, H - 1}, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
        {"bottom band", {W - 4, H - 1}, Qt::BottomEdge, Qt::SizeVerCursor},
        {"top-left corner resizes horizontally", {1, 1}, Qt::LeftEdge, Qt::SizeHorCursor},
        {"top-right corner", {W - 1, 0}, Qt::RightEdge, Qt::SizeHorCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that neither the recorded edges nor the cursor carry over
        // from the one before.
        Window w;
        w.resize(W, H);
        w.show();
        // No move is sent beforehand: the press alone must work out both the edges and the cursor.
        // With W = 200 the right band starts at column 197, and 196 is still inside.
        send(&w, QEvent::MouseButtonPress, c.at);
        if (c.edges) {
            // Stops the test before the index below if nothing was recorded.
            ASSERT_EQ(w.resizes.size(), 1u);
            EXPECT_EQ(w.resizes[0], *c.edges);
        } else {
            EXPECT_TRUE(w.resizes.empty());
        }
        EXPECT_EQ(w.cursor().shape(), c.cursor);
    }
    // Column 3 at mid height lies in no band at all with a 3-pixel margin:
    // the inner rectangle begins at column 3.
}

TEST(FramelessWindow, EnteringAtAnEdgeThenPressingInsideStartsNothing) {
    Window w;
    w.resize(200, 100);
    w.show();
    send(&w, QEvent::Enter, QPoint(1, 50));
    EXPECT_EQ(w.cursor().shape(), Qt::SizeHorCursor);
    send(&w, QEvent::MouseMove, QPoint(100, 50));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);  // the cursor follows the pointer
    send(&w, QEvent::MouseButtonPress, QPoint(100, 50));
    EXPECT_TRUE(w.resizes.empty());

    send(&w, QEvent::MouseMove, QPoint(199, 99));
    EXPECT_EQ(w.cursor().shape(), Qt::SizeFDiagCursor);
    // The cursor already shows the corner's resize shape, yet a right press must start nothing.
    send(&w, QEvent::MouseButtonPress, QPoint(199, 99), Qt::RightButton);
    EXPECT_TRUE(w.resizes.empty());
    // The top band keeps the cursor's last shape but resizes nothing.
    send(&w, QEvent::MouseButtonPress, QPoint(100, 0));
    EXPECT_TRUE(w.resizes.empty());
}

TEST(FramelessWindow, NoResizeWhenMaximisedOrFullScreen) {
    Window w;
    w.resize(200, 100);
    w.show();
    // Hovering at the edge while the window is still normal leaves the resize cursor set, so the
    // press after maximising must be refused by the window's state.
    send(&w, QEvent::Enter, QPoint(1, 50));
    w.showMaximized();
    ASSERT_TRUE(w.isMaximized());
    send(&w, QEvent::MouseButtonPress, QPoint(1, 50));
    EXPECT_TRUE(w.resizes.empty());
    EXPECT_FALSE(w._resizing);
    w.showFullScreen();
    send(&w, QEvent::MouseButtonPress, QPoint(1, 50));
    EXPECT_TRUE(w.resizes.empty());
    w.showNormal();
    // Back to the first size, so that (1, 50) lies in the left band again. The count of exactly
    // one shows both that resizing works once more and that the two refused presses recorded
    // nothing.
    w.resize(200, 100);
    send(&w, QEvent::MouseButtonPress, QPoint(1, 50));
    EXPECT_EQ(w.resizes.size(), 1u);
}

}  // namespace
}  // namespace tarvix::ui
