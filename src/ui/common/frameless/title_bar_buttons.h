// The caption buttons of the frameless window's title bar: minimise,
// maximise/restore (painted) and close (an SVG cross recoloured per state).
//
// A button is NORMAL, HOVER or PRESSED and paints with that state's glyph and
// background colours, which are Qt properties (normalColor, hoverColor, ...)
// so a style sheet rule "TitleBarButton { qproperty-hoverColor: white; }"
// reaches them. A release returns a pressed button to HOVER (pointer still
// over it) or NORMAL, so no button stays pressed after a click.
//
// The classes stand outside any namespace: a style-sheet type selector
// matches the meta-object's class name, which must read "TitleBarButton".
//
// GUI thread only.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QDomDocument>
#include <QPointF>
#include <QRect>

#include <utility>
#include <vector>

enum class TitleBarButtonState { NORMAL = 0, HOVER = 1, PRESSED = 2 };

class TitleBarButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor normalColor READ getNormalColor WRITE setNormalColor)
    Q_PROPERTY(QColor hoverColor READ getHoverColor WRITE setHoverColor)
    Q_PROPERTY(QColor pressedColor READ getPressedColor WRITE setPressedColor)
    Q_PROPERTY(QColor normalBackgroundColor READ getNormalBackgroundColor WRITE setNormalBackgroundColor)
    Q_PROPERTY(QColor hoverBackgroundColor READ getHoverBackgroundColor WRITE setHoverBackgroundColor)
    Q_PROPERTY(QColor pressedBackgroundColor READ getPressedBackgroundColor WRITE setPressedBackgroundColor)

public:
    explicit TitleBarButton(QWidget* parent = nullptr);

    void setState(TitleBarButtonState state);
    TitleBarButtonState state() const { return _state; }
    bool isPressed() const { return _state == TitleBarButtonState::PRESSED; }

    QColor getNormalColor() const { return _normalColor; }
    QColor getHoverColor() const { return _hoverColor; }
    QColor getPressedColor() const { return _pressedColor; }
    QColor getNormalBackgroundColor() const { return _normalBgColor; }
    QColor getHoverBackgroundColor() const { return _hoverBgColor; }
    QColor getPressedBackgroundColor() const { return _pressedBgColor; }
    void setNormalColor(const QColor& color);
    void setHoverColor(const QColor& color);
    void setPressedColor(const QColor& color);
    void setNormalBackgroundColor(const QColor& color);
    void setHoverBackgroundColor(const QColor& color);
    void setPressedBackgroundColor(const QColor& color);

    // (glyph colour, background colour) of the current state.
    std::pair<QColor, QColor> _getColors() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    TitleBarButtonState _state = TitleBarButtonState::NORMAL;
    QColor _normalColor;
    QColor _hoverColor;
    QColor _pressedColor;
    QColor _normalBgColor;
    QColor _hoverBgColor;
    QColor _pressedBgColor;
};

class MinimizeButton : public TitleBarButton {
    Q_OBJECT

public:
    using TitleBarButton::TitleBarButton;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The maximise glyph in device pixels at ratio r: the square, or (maximised)
// the front square and the open path of the square behind it.
struct MaximizeGlyph {
    QRect rect;
    std::vector<QPointF> path;  // empty for the square
};
MaximizeGlyph maximize_glyph(double r, bool isMax);

class MaximizeButton : public TitleBarButton {
    Q_OBJECT

public:
    explicit MaximizeButton(QWidget* parent = nullptr);
    // Follows the window: on a change the glyph switches and the button returns to NORMAL.
    void setMaxState(bool isMax);
    bool isMax() const { return _isMax; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _isMax = false;
};

// A button whose glyph is an SVG document; every path element's stroke is
// set to the state's glyph colour before each paint.
class SvgTitleBarButton : public TitleBarButton {
    Q_OBJECT

public:
    explicit SvgTitleBarButton(const QString& iconPath, QWidget* parent = nullptr);
    // Replaces the glyph (shown at the next repaint; an unreadable file leaves it empty).
    void setIcon(const QString& iconPath);
    const QDomDocument& svg() const { return _svgDom; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QDomDocument _svgDom;
};

class CloseButton : public SvgTitleBarButton {
    Q_OBJECT

public:
    explicit CloseButton(QWidget* parent = nullptr);
};
