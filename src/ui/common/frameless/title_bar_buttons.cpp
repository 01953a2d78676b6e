/*
 * Turns mouse events into a button state and paints the caption buttons from it. The press,
 * release, enter and leave handlers go through setState, which schedules a repaint, and the paint
 * then asks _getColors for that state's two colours. The minimise and maximise glyphs are drawn
 * with a pen once begin_glyph has laid the background, the latter from coordinates worked out by
 * maximize_glyph. The close cross is an SVG kept as a DOM whose strokes are rewritten at paint
 * time.
 */
#include "ui/common/frameless/title_bar_buttons.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

// ---- TitleBarButton --------------------------------------------------------

TitleBarButton::TitleBarButton(QWidget* parent) : QAbstractButton(parent) {
    // Set explicitly, since a widget without a cursor of its own shows its parent's.
    setCursor(Qt::ArrowCursor);
    setFixedSize(46, 32);
    _state = TitleBarButtonState::NORMAL;
    _normalColor = QColor(0, 0, 0);
    _hoverColor = QColor(0, 0, 0);
    _pressedColor = QColor(0, 0, 0);
    // The fourth number is alpha out of 255: 0 lets the title bar show through, 26 is about 10%
    // black and 51 is 20%. As the three glyph colours start out black, the background alone tells
    // the states apart until other colours are set.
    _normalBgColor = QColor(0, 0, 0, 0);
    _hoverBgColor = QColor(0, 0, 0, 26);
    _pressedBgColor = QColor(0, 0, 0, 51);
}

void TitleBarButton::setState(TitleBarButtonState state) {
    _state = state;
    update();
}

void TitleBarButton::setNormalColor(const QColor& color) {
    _normalColor = color;
    update();
}
void TitleBarButton::setHoverColor(const QColor& color) {
    _hoverColor = color;
    update();
}
void TitleBarButton::setPressedColor(const QColor& color) {
    _pressedColor = color;
    update();
}
void TitleBarButton::setNormalBackgroundColor(const QColor& color) {
    _normalBgColor = color;
    update();
}
void TitleBarButton::setHoverBackgroundColor(const QColor& color) {
    _hoverBgColor = color;
    update();
}
void TitleBarButton::setPressedBackgroundColor(const QColor& color) {
    _pressedBgColor = color;
    update();
}

std::pair<QColor, QColor> TitleBarButton::_getColors() const {
    switch (_state) {
        case TitleBarButtonState::NORMAL:
            return {_normalColor, _normalBgColor};
        case TitleBarButtonState::HOVER:
            return {_hoverColor, _hoverBgColor};
        default:
            return {_pressedColor, _pressedBgColor};
    }
}

void TitleBarButton::mousePressEvent(QMouseEvent* e) {
    // Other mouse buttons return before the base handler, so they neither change the state nor
    // begin a click.
    if (e->button() != Qt::LeftButton) return;
    setState(TitleBarButtonState::PRESSED);
    QAbstractButton::mousePressEvent(e);
}

void TitleBarButton::mouseReleaseEvent(QMouseEvent* e) {
    // Back to hover or normal before the click runs: a button left pressed
    // (no leave event follows a minimise and restore) would block dragging.
    if (isPressed()) {
        // The position is in the button's own coordinates: a release at (50, 10) lies outside the
        // 46 x 32 area and gives NORMAL.
        setState(rect().contains(e->position().toPoint()) ? TitleBarButtonState::HOVER : TitleBarButtonState::NORMAL);
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void TitleBarButton::enterEvent(QEnterEvent* e) {
    setState(TitleBarButtonState::HOVER);
    QAbstractButton::enterEvent(e);
}

void TitleBarButton::leaveEvent(QEvent* e) {
    setState(TitleBarButtonState::NORMAL);
    QAbstractButton::leaveEvent(e);
}

// ---- painted buttons -------------------------------------------------------

namespace {
// Background over the whole button, then a one-device-pixel pen for the glyph.
void begin_glyph(QPainter& painter, const TitleBarButton& button) {
    const auto [color, bgColor] = button._getColors();
    painter.setBrush(bgColor);
    painter.setPen(Qt::NoPen);
    painter.drawRect(button.rect());
    // Without this the glyph's drawRect would fill its square with the background colour a second
    // time, which shows when that colour is translucent.
    painter.setBrush(Qt::NoBrush);
    QPen pen(color, 1);
    // A cosmetic pen keeps its width under any painter transform, so the scaling MaximizeButton
    // applies afterwards does not thin the line.
    pen.setCosmetic(true);
    painter.setPen(pen);
}
}  // namespace

void MinimizeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    begin_glyph(painter, *this);
    painter.drawLine(18, 16, 28, 16);
}

// Truncating puts the squares on whole device pixels. At r = 1.5 the normal square is (27, 16)
// with side 15; maximised, the front square is (27, 19) with side 12, and the path runs (30,
// 19.5), (30, 16.5), (42, 16.5), (42, 28.5), (39, 28.5).
MaximizeGlyph maximize_glyph(double r, bool isMax) {
    const auto trunc = [](double v) { return static_cast<int>(v); };
    MaximizeGlyph g;
    if (!isMax) {
        g.rect = QRect(trunc(18 * r), trunc(11 * r), trunc(10 * r), trunc(10 * r));
        return g;
    }
    g.rect = QRect(trunc(18 * r), trunc(13 * r), trunc(8 * r), trunc(8 * r));
    // Truncated in two parts so that the shift from the front square is exactly dw: at r = 1.25
    // this is 22 + 2 = 24, where truncating 20 * r would give 25.
    const double x0 = trunc(18 * r) + trunc(2 * r);
    const double y0 = 13 * r;
    const double dw = trunc(2 * r);
    g.path = {
        {x0, y0},
        {x0, y0 - dw},
        {x0 + 8 * r, y0 - dw},
        {x0 + 8 * r, y0 - dw + 8 * r},
        {x0 + 8 * r - dw, y0 - dw + 8 * r},
    };
    return g;
}

MaximizeButton::MaximizeButton(QWidget* parent) : TitleBarButton(parent) {}

void MaximizeButton::setMaxState(bool isMax) {
    // Repeating the current value must not reset the state, or a hovered button would lose its
    // highlight.
    if (_isMax == isMax) return;
    _isMax = isMax;
    setState(TitleBarButtonState::NORMAL);
}

void MaximizeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    begin_glyph(painter, *this);
    // From here one painter unit is one device pixel.
    const double r = devicePixelRatioF();
    // This has to follow begin_glyph, which fills rect() in unscaled widget units.
    painter.scale(1 / r, 1 / r);
    const MaximizeGlyph g = maximize_glyph(r, _isMax);
    painter.drawRect(g.rect);
    if (!g.path.empty()) {
        QPainterPath path(g.path.front());
        for (std::size_t i = 1; i < g.path.size(); ++i) path.lineTo(g.path[i]);
        painter.drawPath(path);
    }
}

// ---- SVG buttons -----------------------------------------------------------

SvgTitleBarButton::SvgTitleBarButton(const QString& iconPath, QWidget* parent) : TitleBarButton(parent) {
    setIcon(iconPath);
}

void SvgTitleBarButton::setIcon(const QString& iconPath) {
    QFile file(iconPath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // A failed open leaves bytes empty, which does not parse either, so both failures end in an
    // empty document and the previous glyph is not kept.
    if (!_svgDom.setContent(bytes)) _svgDom = QDomDocument();
}

void SvgTitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const auto [color, bgColor] = _getColors();
    painter.setBrush(bgColor);
    painter.setPen(Qt::NoPen);
    painter.drawRect(rect());
    // The name drops the alpha: the glyph is always drawn opaque.
    const QString stroke = color.name();
    const QDomNodeList paths = _svgDom.elementsByTagName(QStringLiteral("path"));
    // Overwrites the stroke left by the previous paint in the kept DOM; shapes other than path
    // elements keep their own colours.
    for (int i = 0; i < paths.count(); ++i) paths.item(i).toElement().setAttribute(QStringLiteral("stroke"), stroke);
    QSvgRenderer renderer(_svgDom.toByteArray());
    renderer.render(&painter, QRectF(rect()));
}

CloseButton::CloseButton(QWidget* parent)
    : SvgTitleBarButton(QStringLiteral(":/qframelesswindow/close.svg"), parent) {
    setHoverColor(Qt::white);
    setPressedColor(Qt::white);
    setHoverBackgroundColor(QColor(232, 17, 35));
    // The palest red of the press's hue on which the white cross still reads.
    setPressedBackgroundColor(QColor(187, 87, 95));
}
