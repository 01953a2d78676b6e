/*
 * A title bar built in layers: the base class makes the three buttons, wires them to the top-level
 * window and turns mouse moves into a window move, and the derived classes add the layout, a left
 * gap and the colours. The maximise button's look follows the window's state through an event
 * filter, not the click itself.
 */
#include "ui/common/frameless/title_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "ui/common/frameless/utils.h"

namespace tarvix::ui {

TitleBarBase::TitleBarBase(QWidget* parent) : QWidget(parent) {
    minBtn = new MinimizeButton(this);
    closeBtn = new CloseButton(this);
    maxBtn = new MaximizeButton(this);
    _isDoubleClickEnabled = true;
    resize(300, 32);
    setFixedHeight(32);
    // Taken once: the clicks and the filter stay with the window that holds the bar at
    // construction, so the parent must already be in its final window.
    QWidget* w = window();
    connect(minBtn, &QAbstractButton::clicked, w, &QWidget::showMinimized);
    connect(maxBtn, &QAbstractButton::clicked, this, &TitleBarBase::toggleMaxState);
    connect(closeBtn, &QAbstractButton::clicked, w, &QWidget::close);
    w->installEventFilter(this);
}

bool TitleBarBase::eventFilter(QObject* obj, QEvent* e) {
    if (obj == window() && e->type() == QEvent::WindowStateChange) {
        // Read from the window, so maximising by a shortcut or the window manager updates the
        // button too.
        maxBtn->setMaxState(window()->isMaximized());
        return false;
    }
    return QWidget::eventFilter(obj, e);
}

void TitleBarBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (_isDoubleClickEnabled) toggleMaxState();
}

void TitleBarBase::mouseMoveEvent(QMouseEvent* e) {
    // No held button is tested here: without mouse tracking, Qt sends moves only while one is
    // down.
    if (!canDrag(e->position().toPoint())) return;
    if (move_starter_) {
        move_starter_(window(), e->globalPosition().toPoint());
    } else {
        startSystemMove(window(), e->globalPosition().toPoint());
    }
}

// Kept here: the window's own press handling (edge resizing) never sees a
// press on the title bar.
void TitleBarBase::mousePressEvent(QMouseEvent*) {}

void TitleBarBase::toggleMaxState() {
    QWidget* w = window();
    if (w->isMaximized()) {
        w->showNormal();
    } else {
        w->showMaximized();
    }
}

bool TitleBarBase::_isDragRegion(const QPoint& pos) const {
    int buttons = 0;
    for (const TitleBarButton* b : findChildren<TitleBarButton*>()) {
        if (b->isVisible()) buttons += b->width();
    }
    // With 138 of 300 pixels taken by visible buttons, x from 1 to 161 drags; x = 0 does not.
    // Hidden buttons give their width back to the drag area, and the height is not looked at.
    return 0 < pos.x() && pos.x() < width() - buttons;
}

bool TitleBarBase::_hasButtonPressed() const {
    const auto buttons = findChildren<TitleBarButton*>();
    // While a button reports itself pressed, a move over the free part does not drag the window.
    return std::any_of(buttons.begin(), buttons.end(), [](const TitleBarButton* b) { return b->isPressed(); });
}

bool TitleBarBase::canDrag(const QPoint& pos) const { return _isDragRegion(pos) && !_hasButtonPressed(); }

TitleBar::TitleBar(QWidget* parent) : TitleBarBase(parent) {
    hBoxLayout = new QHBoxLayout(this);
    hBoxLayout->setSpacing(0);
    hBoxLayout->setContentsMargins(0, 0, 0, 0);
    hBoxLayout->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The stretch takes all the spare width and so pushes the buttons to the right end.
    hBoxLayout->addStretch(1);
    hBoxLayout->addWidget(minBtn, 0, Qt::AlignRight);
    hBoxLayout->addWidget(maxBtn, 0, Qt::AlignRight);
    hBoxLayout->addWidget(closeBtn, 0, Qt::AlignRight);
}

// Index 0 lies before the stretch, which puts the 10 pixels at the left edge.
StandardTitleBar::StandardTitleBar(QWidget* parent) : TitleBar(parent) { hBoxLayout->insertSpacing(0, 10); }

CustomTitleBar::CustomTitleBar(QWidget* parent) : StandardTitleBar(parent) { changeTheme(); }

QColor CustomTitleBar::normal_glyph(const QString& theme) {
    // The nearest grey to the dark themes' one that reads on the light
    // themes' title bar.
    return theme.startsWith(QLatin1String("light")) ? QColor(97, 97, 97) : QColor(150, 150, 150);
}

void CustomTitleBar::changeTheme(const QString& theme) {
    const QColor grey = normal_glyph(theme);
    minBtn->setNormalColor(grey);
    // The close button takes only the grey; its hover and pressed colours are not touched here.
    closeBtn->setNormalColor(grey);
    minBtn->setHoverColor(Qt::white);
    minBtn->setHoverBackgroundColor(QColor(0, 100, 182));
    minBtn->setPressedColor(Qt::white);
    minBtn->setPressedBackgroundColor(QColor(54, 57, 65));
    // This button gets its colours as Qt properties through a style sheet; %1 to %3 are the grey's
    // channels, 97 each for a light theme.
    maxBtn->setStyleSheet(QStringLiteral(R"(
            TitleBarButton {
                qproperty-normalColor: rgb(%1, %2, %3);
                qproperty-hoverColor: white;
                qproperty-hoverBackgroundColor: rgb(0, 100, 182);
                qproperty-pressedColor: white;
                qproperty-pressedBackgroundColor: rgb(54, 57, 65);
            }
        )")
                              .arg(grey.red())
                              .arg(grey.green())
                              .arg(grey.blue()));
}

}  // namespace tarvix::ui
