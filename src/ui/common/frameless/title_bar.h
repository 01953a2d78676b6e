// The frameless window's own title bar: 32 pixels high, the minimise,
// maximise/restore and close buttons against its right edge, a left double
// click toggling maximised and normal, and a drag on its free area handed to
// the system's move loop.
//
// TitleBarBase holds the behaviour, TitleBar the button layout,
// StandardTitleBar a 10-pixel leading space, CustomTitleBar the fixed "black"
// colour set (the user's colour theme never reaches the title bar).
//
// GUI thread only.
#pragma once

#include <QWidget>

#include <functional>

#include "ui/common/frameless/title_bar_buttons.h"

class QHBoxLayout;

namespace tarvix::ui {

class TitleBarBase : public QWidget {
    Q_OBJECT

public:
    // `parent` is the window (or a widget already in it): the buttons are
    // wired to the window found now.
    explicit TitleBarBase(QWidget* parent);

    bool eventFilter(QObject* obj, QEvent* e) override;

    // Whether pos (title-bar coordinates) lies left of the visible buttons.
    bool _isDragRegion(const QPoint& pos) const;
    bool _hasButtonPressed() const;
    bool canDrag(const QPoint& pos) const;
    void setDoubleClickEnabled(bool isEnabled) { _isDoubleClickEnabled = isEnabled; }

    // Starts the system move of the window; a seam for tests (the default
    // hands the move to the window system).
    using MoveStarter = std::function<void(QWidget* window, const QPoint& globalPos)>;
    void set_move_starter(MoveStarter starter) { move_starter_ = std::move(starter); }

    MinimizeButton* minBtn;
    CloseButton* closeBtn;
    MaximizeButton* maxBtn;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void toggleMaxState();

    bool _isDoubleClickEnabled = true;
    MoveStarter move_starter_;
};

class TitleBar : public TitleBarBase {
    Q_OBJECT

public:
    explicit TitleBar(QWidget* parent);

    QHBoxLayout* hBoxLayout;
};

class StandardTitleBar : public TitleBar {
    Q_OBJECT

public:
    explicit StandardTitleBar(QWidget* parent);
};

class CustomTitleBar : public StandardTitleBar {
    Q_OBJECT

public:
    explicit CustomTitleBar(QWidget* parent);
    // "black" and the dark themes keep the grey glyphs; on the light themes'
    // pale title bar that grey cannot be read, so they get a darker one.
    // Every call sets the colours anew.
    void changeTheme(const QString& theme = QStringLiteral("black"));
    // The glyph colour of the buttons at rest under `theme`.
    static QColor normal_glyph(const QString& theme);
};

}  // namespace tarvix::ui
