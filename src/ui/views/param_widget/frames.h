// The small frames the parameter pages are built from: HLayout and VLayout
// line widgets up in one box layout each (a VLayout is drawn as a setting
// group by the style sheet's "setting_frame" rule), Span is a gap of fixed
// width, Margin a thin separator line, and MySlider a slider that leaves the
// mouse wheel to the page it stands on. GUI thread only.
#pragma once

#include <QFrame>
#include <QList>
#include <QSlider>

class QHBoxLayout;
class QVBoxLayout;
class QWheelEvent;

namespace tarvix::ui {

// A slider the wheel never moves: the wheel event goes on to the parent, so
// scrolling over a row scrolls its page. Drag, clicks and keys work as usual.
class MySlider : public QSlider {
    Q_OBJECT

public:
    explicit MySlider(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// An empty frame exactly `width` pixels wide.
class Span : public QFrame {
    Q_OBJECT

public:
    explicit Span(int width = 3, QWidget* parent = nullptr);
};

// A horizontal line `height` pixels thick, inset 15, 3, 15, 3; its colour is
// the style sheet's "margin_frame" rule.
class Margin : public QFrame {
    Q_OBJECT

public:
    explicit Margin(int height = 1, QWidget* parent = nullptr);

    QHBoxLayout* lay;
    QFrame* margin_line;
};

// Widgets side by side: margins 0, spacing `space`. With `border` it has a
// 1-pixel #49E9FF outline of its own, the same in every theme.
class HLayout : public QFrame {
    Q_OBJECT

public:
    explicit HLayout(const QList<QWidget*>& widgets, int space = 6, QWidget* parent = nullptr, bool border = false);

    // Appends the widgets, then sets stretch factor stretch[i] on layout item
    // i, counted from the layout's first item (also those added earlier);
    // entries without an item change nothing.
    void add_widgets(const QList<QWidget*>& widgets, const QList<int>& stretch = {});

    QHBoxLayout* lay;
};

// Widgets one under the other: margins 3, spacing `space`, accessible name
// "setting_frame".
class VLayout : public QFrame {
    Q_OBJECT

public:
    explicit VLayout(const QList<QWidget*>& widgets, int space = 6, QWidget* parent = nullptr);

    void add_widgets(const QList<QWidget*>& widgets);

    QVBoxLayout* lay;
};

}  // namespace tarvix::ui
