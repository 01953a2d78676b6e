// The frameless top-level window: no system frame, a mask with corners of
// radius 5, a drop shadow, the program's own 32-pixel title bar across the
// top, and resizing from the left, right and bottom edges.
//
// Resizing: the pointer's position decides, in a band of 3 pixels along the
// edges (the top edge never resizes; the top corners resize horizontally),
// which resize cursor shows (the window tracks the mouse, so the cursor
// follows the pointer) and, at a left press, from which edges the window
// system resizes. Nothing resizes a maximised or full-screen window.
//
// The shadow is a graphics effect on the window, which Qt cannot keep up to
// date over a child with a native window of its own: on X11, where the
// shadow could not show anyway, the window has none; elsewhere it is removed
// once such a child exists, and the frame stays plain.
//
// GUI thread only.
#pragma once

#include <QCursor>
#include <QMainWindow>

#include <functional>

#include "ui/common/rounded_outline.h"

namespace tarvix::ui {

class CustomTitleBar;

class WindowsFramelessWindow : public QMainWindow, public RoundedOutline {
    Q_OBJECT

public:
    explicit WindowsFramelessWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void updateFrameless();
    bool isResizable() const { return _resizable; }
    void setResizable(bool f) { _resizable = f; }
    void setMargin(int margin);

    // Starts the window system's resize from `edges`; a seam for tests (the
    // default asks QWindow::startSystemResize).
    using ResizeStarter = std::function<void(Qt::Edges edges)>;
    void set_resize_starter(ResizeStarter starter) { resize_starter_ = std::move(starter); }

    CustomTitleBar* titleBar = nullptr;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

    // Sets the cursor, the side flags and _resizing for the point p.
    void _setCursorShapeForCurrentPoint(const QPoint& p);
    void _resize();
    void _initPosition();

    bool _resizing = false;
    bool _resizable = true;
    int _margin = 3;
    QCursor _cursor;
    bool _left = false;
    bool _right = false;
    bool _bottom = false;

private:
    void _initFrameless();
    void _initVal();
    void keep_paintable();

    ResizeStarter resize_starter_;
};

}  // namespace tarvix::ui
