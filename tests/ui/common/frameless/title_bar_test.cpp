/*
 * Places a custom title bar in a real main window and checks how pointer input on it becomes
 * window actions: dragging, maximising, restoring and closing. The platform's window move is
 * replaced by a callback that records which widget was to be moved, so drags can be counted. Most
 * checks depend on the bar being 300 pixels wide with three 46-pixel buttons at its right end,
 * which puts the first button at x = 162.
 */
#include "ui/common/frameless/title_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>

#include <gmock/gmock.h>

namespace tarvix::ui {
namespace {

// Button and held set are passed separately because a move has no button of its own: a drag is a
// MouseMove with NoButton and a non-empty held set.
void send_mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The window is declared before the bar pointer because the bar is constructed with the window as
// its parent, and the window then owns and deletes it. The callback captures this, so the struct
// must stay where it was built.
struct FramedWindow {
    FramedWindow() : bar(new CustomTitleBar(&window)) {
        window.resize(300, 200);
        bar->setFixedWidth(300);
        window.show();
        bar->set_move_starter([this](QWidget* w, const QPoint&) { moves.push_back(w); });
    }
    QMainWindow window;
    CustomTitleBar* bar;
    std::vector<QWidget*> moves;
};

TEST(TitleBar, DragRegionLeftOfTheVisibleButtons) {
    FramedWindow w;
    // The buttons take 3 * 46 = 138 pixels, so the region ends before 300 - 138 = 162: 161 still
    // drags and 162 does not. The leftmost column, x = 0, is excluded as well.
    struct Case {
        int x;
        bool draggable;
    } cases[] = {{0, false}, {1, true}, {161, true}, {162, false}, {299, false}};
    for (const Case& c : cases) EXPECT_EQ(w.bar->_isDragRegion(QPoint(c.x, 5)), c.draggable) << c.x;
    // A hidden button gives its width back to the region: two buttons take 92, which moves the
    // limit to 208.
    w.bar->maxBtn->hide();
    EXPECT_TRUE(w.bar->_isDragRegion(QPoint(207, 5)));
    EXPECT_FALSE(w.bar->_isDragRegion(QPoint(208, 5)));
    EXPECT_TRUE(w.bar->_isDragRegion(QPoint(100, -50)));  // only x counts
}

TEST(TitleBar, DragMovesTheWindowUnlessAButtonIsPressed) {
    FramedWindow w;
    // Any held button starts the move, here the right one, and the callback receives the top-level
    // window, not the bar.
    send_mouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(50, 10));
    ASSERT_EQ(w.moves.size(), 1u);
    EXPECT_EQ(w.moves[0], &w.window);
    send_mouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(200, 10));  // over the buttons
    EXPECT_EQ(w.moves.size(), 1u);

    // The point used next is in the drag region, so it is the pressed button alone that blocks the
    // move.
    w.bar->closeBtn->setState(TitleBarButtonState::PRESSED);
    EXPECT_TRUE(w.bar->_hasButtonPressed());
    send_mouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(50, 10));
    EXPECT_EQ(w.moves.size(), 1u);

    // After a click the button is no longer pressed, so dragging works again.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), w.bar->closeBtn->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    w.bar->closeBtn->setState(TitleBarButtonState::NORMAL);
    w.bar->minBtn->setState(TitleBarButtonState::NORMAL);
    QApplication::sendEvent(w.bar->minBtn, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), w.bar->minBtn->mapToGlobal(QPointF(10, 10)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The release must take the button out of PRESSED; if it stayed there, _hasButtonPressed()
    // would keep blocking every later drag.
    QApplication::sendEvent(w.bar->minBtn, &release);
    EXPECT_FALSE(w.bar->_hasButtonPressed());
    // The window is put back into its normal shown state before the last drag is tried.
    w.window.showNormal();
    send_mouse(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(50, 10));
    EXPECT_EQ(w.moves.size(), 2u);
}

TEST(TitleBar, LeftDoubleClickTogglesMaximisedAndTheGlyphFollows) {
    FramedWindow w;
    send_mouse(w.bar, QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, QPoint(50, 10));
    EXPECT_FALSE(w.window.isMaximized());
    send_mouse(w.bar, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(50, 10));
    EXPECT_TRUE(w.window.isMaximized());
    // The button's own flag has to follow the window's state, since it selects between the square
    // and the restore glyph.
    EXPECT_TRUE(w.bar->maxBtn->isMax());
    send_mouse(w.bar, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(50, 10));
    EXPECT_FALSE(w.window.isMaximized());
    EXPECT_FALSE(w.bar->maxBtn->isMax());
    w.bar->setDoubleClickEnabled(false);
    send_mouse(w.bar, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(50, 10));
    EXPECT_FALSE(w.window.isMaximized());

    // Turning off the double click affects only that gesture; the maximise button still works.
    w.bar->maxBtn->click();
    EXPECT_TRUE(w.window.isMaximized());
    w.bar->closeBtn->click();
    EXPECT_FALSE(w.window.isVisible());
}

TEST(TitleBar, LayoutAndBlackColours) {
    FramedWindow w;
    ASSERT_EQ(w.bar->hBoxLayout->count(), 5);
    EXPECT_EQ(w.bar->hBoxLayout->itemAt(0)->spacerItem()->sizeHint().width(), 10);
    EXPECT_EQ(w.bar->hBoxLayout->itemAt(2)->widget(), w.bar->minBtn);
    EXPECT_EQ(w.bar->hBoxLayout->itemAt(3)->widget(), w.bar->maxBtn);
    EXPECT_EQ(w.bar->hBoxLayout->itemAt(4)->widget(), w.bar->closeBtn);
    EXPECT_EQ(w.bar->height(), 32);
    // QRect::right() is left + width - 1, so a button that ends flush with the 300-pixel bar
    // reports 299.
    EXPECT_EQ(w.bar->closeBtn->geometry().right(), 299);
    EXPECT_EQ(w.bar->minBtn->geometry().left(), 300 - 138);

    // The plain bar has one layout item fewer than the custom one. It is declared after the
    // fixture, so it is destroyed first and detaches from the window before the window deletes its
    // children.
    TitleBar plain(&w.window);
    EXPECT_EQ(plain.hBoxLayout->count(), 4);

    w.bar->changeTheme();
    w.bar->maxBtn->ensurePolished();
    for (TitleBarButton* b : {static_cast<TitleBarButton*>(w.bar->minBtn), static_cast<TitleBarButton*>(w.bar->maxBtn),
                              static_cast<TitleBarButton*>(w.bar->closeBtn)}) {
        SCOPED_TRACE(b->metaObject()->className());
        EXPECT_EQ(b->getNormalColor(), QColor(150, 150, 150));
        EXPECT_EQ(b->getHoverColor(), QColor(Qt::white));
        EXPECT_EQ(b->getPressedColor(), QColor(Qt::white));
        EXPECT_EQ(b->getNormalBackgroundColor(), QColor(0, 0, 0, 0));
    }
    EXPECT_EQ(w.bar->maxBtn->getHoverBackgroundColor(), QColor(0, 100, 182));
    EXPECT_EQ(w.bar->minBtn->getPressedBackgroundColor(), QColor(54, 57, 65));
    // The close button keeps its own red hover background under the theme, while the maximise
    // button turns blue.
    EXPECT_EQ(w.bar->closeBtn->getHoverBackgroundColor(), QColor(232, 17, 35));
}

}  // namespace
}  // namespace tarvix::ui
