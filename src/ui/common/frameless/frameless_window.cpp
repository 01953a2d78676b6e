#include "ui/common/frameless/frameless_window.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QWindow>

#include <cstdlib>

#include "ui/common/frameless/title_bar.h"

namespace tarvix::ui {

WindowsFramelessWindow::WindowsFramelessWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), RoundedOutline(5, 0) {
    _initFrameless();
    _initVal();
}

void WindowsFramelessWindow::_initFrameless() {
    titleBar = new CustomTitleBar(this);
    updateFrameless();
    // An X11 top-level window shows nothing outside its own rectangle, where
    // its shadow would lie (a compositing manager draws shadows of its own),
    // and the effect over the window's native children (the embedded preview,
    // the guide video) left the screen stale there, composited or not: the
    // frame is plain on X11.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return;
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(5);
    setGraphicsEffect(shadow);
}

void WindowsFramelessWindow::_initVal() {
    _resizing = false;
    _resizable = true;
    _margin = 3;
    _cursor = QCursor();
    // Move events without a held button come here too, so the cursor follows the pointer.
    setMouseTracking(true);
}

void WindowsFramelessWindow::updateFrameless() { setWindowFlags(windowFlags() | Qt::FramelessWindowHint); }

void WindowsFramelessWindow::setMargin(int margin) {
    _margin = margin;
    if (layout() != nullptr) layout()->setContentsMargins(margin, margin, margin, margin);
}

void WindowsFramelessWindow::resizeEvent(QResizeEvent* e) {
    titleBar->setFixedWidth(width());
    if (isFullScreen()) {
        clearMask();
    } else {
        setMask(QRegion(gen_polygon(e->size().width(), e->size().height())));
    }
    QMainWindow::resizeEvent(e);
}

bool WindowsFramelessWindow::event(QEvent* e) {
    // Before the window's widgets are painted for this update.
    if (e->type() == QEvent::UpdateRequest) keep_paintable();
    return QMainWindow::event(e);
}

void WindowsFramelessWindow::keep_paintable() {
    if (graphicsEffect() == nullptr) return;
    // An effect on the window paints its widgets into a picture of its own;
    // a child with a native window of its own (an embedded program, a video
    // surface) is then never brought up to date on the screen, with or
    // without a compositing manager. The frame goes plain for good: a native
    // window stays native.
    for (const QWidget* child : findChildren<QWidget*>()) {
        if (!child->isWindow() && child->internalWinId() != 0) {
            setGraphicsEffect(nullptr);  // deletes it
            return;
        }
    }
}

void WindowsFramelessWindow::enterEvent(QEnterEvent* e) {
    _setCursorShapeForCurrentPoint(e->position().toPoint());
    QMainWindow::enterEvent(e);
}

void WindowsFramelessWindow::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() == Qt::NoButton) _setCursorShapeForCurrentPoint(e->position().toPoint());
    QMainWindow::mouseMoveEvent(e);
}

void WindowsFramelessWindow::mousePressEvent(QMouseEvent* e) {
    // Decided at the press itself: an earlier entry point says nothing about
    // where the pointer is now.
    if (e->button() == Qt::LeftButton) {
        _setCursorShapeForCurrentPoint(e->position().toPoint());
        if (_resizing && !isMaximized() && !isFullScreen()) _resize();
    }
    QMainWindow::mousePressEvent(e);
}

void WindowsFramelessWindow::_initPosition() {
    _left = false;
    _right = false;
    _bottom = false;
}

void WindowsFramelessWindow::_setCursorShapeForCurrentPoint(const QPoint& p) {
    if (!isResizable() || isMaximized() || isFullScreen()) {
        // Nothing resizes now; a press must not act on an older decision.
        _resizing = false;
        return;
    }
    const int m = _margin;
    QRect inner = rect();
    inner.setX(rect().x() + m);
    inner.setY(rect().y() + m);
    inner.setWidth(rect().width() - 2 * m);
    inner.setHeight(rect().height() - 2 * m);
    if (inner.contains(p)) {
        unsetCursor();
        _cursor = cursor();
        _initPosition();
        _resizing = false;
        return;
    }
    const QRect r = rect();
    _left = std::abs(p.x() - r.x()) <= m;
    _right = std::abs(p.x() - (r.x() + r.width())) <= m;
    _bottom = std::abs(p.y() - (r.y() + r.height())) <= m;
    if (_bottom && _left) {
        _cursor.setShape(Qt::SizeBDiagCursor);
    } else if (_bottom && _right) {
        _cursor.setShape(Qt::SizeFDiagCursor);
    } else if (_left || _right) {
        _cursor.setShape(Qt::SizeHorCursor);
    } else if (_bottom) {
        _cursor.setShape(Qt::SizeVerCursor);
    }
    setCursor(_cursor);
    _resizing = true;
}

namespace {
Qt::Edges edges_for(Qt::CursorShape shape, bool left, bool right, bool bottom) {
    if (shape == Qt::SizeHorCursor && left) return Qt::LeftEdge;
    if (shape == Qt::SizeHorCursor && right) return Qt::RightEdge;
    if (shape == Qt::SizeVerCursor && bottom) return Qt::BottomEdge;
    if (shape == Qt::SizeBDiagCursor && bottom && left) return Qt::BottomEdge | Qt::LeftEdge;
    if (shape == Qt::SizeFDiagCursor && bottom && right) return Qt::BottomEdge | Qt::RightEdge;
    return {};
}
}  // namespace

void WindowsFramelessWindow::_resize() {
    const Qt::Edges edges = edges_for(_cursor.shape(), _left, _right, _bottom);
    if (edges == Qt::Edges{}) return;
    if (resize_starter_) {
        resize_starter_(edges);
        return;
    }
    if (QWindow* handle = window()->windowHandle()) handle->startSystemResize(edges);
}

}  // namespace tarvix::ui
