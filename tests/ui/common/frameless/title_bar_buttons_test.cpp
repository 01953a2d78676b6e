/*
 * Drives the frameless title bar's buttons with synthetic mouse, enter and leave events, then
 * checks the state each leads to, the colours that state selects and the pixels painted from them.
 * The events go straight to the widget through sendEvent(), which returns after delivery, so an
 * expectation can follow at once without an event loop. Painting is checked through grab(), which
 * renders a button that was never shown. The glyph geometry is tested apart from painting, as a
 * plain function of pixel ratio and maximised state.
 */
#include "ui/common/frameless/title_bar_buttons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QResource>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include "ui/common/frameless/_rc/resource.h"

namespace tarvix::ui {
namespace {

// On a release the held set is empty, because Qt no longer counts the released button among those
// held; on a press it contains the button itself. The default point lies inside a 46 by 32 button,
// so a release there counts as a click unless the caller passes another position.
void send_mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at = QPoint(10, 10)) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
// The event is built by hand because no real pointer crosses the widget in a test.
void send_enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}
void send_leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

TEST(TitleBarButton, StatesFollowThePointerAndReturnFromPressedOnRelease) {
    MinimizeButton b;
    EXPECT_EQ(b.size(), QSize(46, 32));
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(b._getColors(), std::make_pair(QColor(0, 0, 0), QColor(0, 0, 0, 0)));
    QSignalSpy clicks(&b, &QAbstractButton::clicked);

    send_enter(&b);
    EXPECT_EQ(b.state(), TitleBarButtonState::HOVER);
    // Hover lays black over the bar at alpha 26, about 10% of 255, and pressed at alpha 51,
    // exactly 20%, so a press reads as a darker hover.
    EXPECT_EQ(b._getColors().second, QColor(0, 0, 0, 26));
    // Only the left button may press: a right press leaves the hover state as it was.
    send_mouse(&b, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(b.state(), TitleBarButtonState::HOVER);
    send_mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(b._getColors().second, QColor(0, 0, 0, 51));
    send_mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // A release over the button hovers again; no button stays pressed.
    EXPECT_EQ(b.state(), TitleBarButtonState::HOVER);

    // The point (200, 200) is outside the 46 by 32 button, so the release ends the press without a
    // click and the state falls to NORMAL instead of HOVER.
    send_mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton);
    send_mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(200, 200));
    EXPECT_EQ(b.state(), TitleBarButtonState::NORMAL);
    EXPECT_EQ(clicks.count(), 1);  // released outside: no click
    send_enter(&b);
    send_leave(&b);
    EXPECT_EQ(b.state(), TitleBarButtonState::NORMAL);
}

TEST(TitleBarButton, StyleSheetPropertiesReachTheSetters) {
    MaximizeButton b;
    // The rule names the base class yet has to reach a MaximizeButton: a Qt type selector also
    // matches subclasses, by comparing meta-object class names. That is why the name is checked at
    // the end to be the bare "TitleBarButton", without its namespace; otherwise the selector would
    // match nothing.
    b.setStyleSheet(R"(TitleBarButton {
        qproperty-normalColor: rgb(1, 2, 3);
        qproperty-hoverColor: white;
        qproperty-pressedColor: rgb(4, 5, 6);
        qproperty-normalBackgroundColor: rgb(7, 8, 9);
        qproperty-hoverBackgroundColor: rgb(0, 100, 182);
        qproperty-pressedBackgroundColor: rgb(54, 57, 65);
    })");
    // Qt assigns qproperty values while polishing a widget, which normally waits until it is
    // shown. This button stays hidden, so the polish has to be forced before the getters are read.
    b.ensurePolished();
    EXPECT_EQ(b.getNormalColor(), QColor(1, 2, 3));
    EXPECT_EQ(b.getHoverColor(), QColor(Qt::white));
    EXPECT_EQ(b.getPressedColor(), QColor(4, 5, 6));
    EXPECT_EQ(b.getNormalBackgroundColor(), QColor(7, 8, 9));
    EXPECT_EQ(b.getHoverBackgroundColor(), QColor(0, 100, 182));
    EXPECT_EQ(b.getPressedBackgroundColor(), QColor(54, 57, 65));
    EXPECT_STREQ(TitleBarButton::staticMetaObject.className(), "TitleBarButton");
}

TEST(MaximizeButton, GlyphAtEveryPixelRatio) {
    using Points = std::vector<QPointF>;
    // The rectangles are 18, 11 and 10 (front: 18, 13 and 8) times the ratio, cut to whole pixels:
    // at 1.25 the square is 22.5, 13.75, 12.5, giving 22, 13, 12. The path outlines the window
    // behind the front one, shifted by twice the ratio, also cut: at 1.25 that is 2, so it starts
    // at x 22 + 2 = 24 and y 13 * 1.25 = 16.25, rises 2 to 14.25, runs 10 right and 10 down, then
    // 2 back. Its y keeps the fraction.
    struct Case {
        double r;
        QRect square;
        QRect front;
        Points path;
    } cases[] = {
        {1, {18, 11, 10, 10}, {18, 13, 8, 8}, {{20, 13}, {20, 11}, {28, 11}, {28, 19}, {26, 19}}},
        {1.25, {22, 13, 12, 12}, {22, 16, 10, 10},
         {{24, 16.25}, {24, 14.25}, {34, 14.25}, {34, 24.25}, {32, 24.25}}},
        {1.5, {27, 16, 15, 15}, {27, 19, 12, 12}, {{30, 19.5}, {30, 16.5}, {42, 16.5}, {42, 28.5}, {39, 28.5}}},
        {1.75, {31, 19, 17, 17}, {31, 22, 14, 14},
         {{34, 22.75}, {34, 19.75}, {48, 19.75}, {48, 33.75}, {45, 33.75}}},
        {2, {36, 22, 20, 20}, {36, 26, 16, 16}, {{40, 26}, {40, 22}, {56, 22}, {56, 38}, {52, 38}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        // The plain glyph is one square with no path; the restore glyph uses the smaller front
        // square and adds the path.
        const MaximizeGlyph normal = maximize_glyph(c.r, false);
        EXPECT_EQ(normal.rect, c.square);
        EXPECT_TRUE(normal.path.empty());
        const MaximizeGlyph restore = maximize_glyph(c.r, true);
        EXPECT_EQ(restore.rect, c.front);
        EXPECT_EQ(restore.path, c.path);
    }
}

TEST(MaximizeButton, MaxStateChangesResetToNormal) {
    MaximizeButton b;
    b.setMaxState(false);
    EXPECT_FALSE(b.isMax());
    b.setState(TitleBarButtonState::HOVER);
    b.setMaxState(true);
    EXPECT_TRUE(b.isMax());
    EXPECT_EQ(b.state(), TitleBarButtonState::NORMAL);
    b.setState(TitleBarButtonState::HOVER);
    // Setting the value it already has is no change, so the hover survives; only a real switch
    // resets the state.
    b.setMaxState(true);
    EXPECT_EQ(b.state(), TitleBarButtonState::HOVER);
}

// The painted glyphs land where the geometry says, in the state's colours.
TEST(TitleBarButtons, PaintBackgroundAndGlyph) {
    MaximizeButton max;
    max.setNormalBackgroundColor(QColor(10, 20, 30));
    max.setNormalColor(QColor(250, 0, 0));
    // The sampled points are image pixels and fit a device pixel ratio of 1, where the square's
    // left side is at x = 18.
    const QImage square = max.grab().toImage();
    EXPECT_EQ(square.pixelColor(2, 2), QColor(10, 20, 30));
    EXPECT_EQ(square.pixelColor(18, 15), QColor(250, 0, 0));   // left side of the square
    EXPECT_EQ(square.pixelColor(23, 16), QColor(10, 20, 30));  // inside: not filled

    MinimizeButton min;
    min.setNormalColor(QColor(0, 250, 0));
    min.setNormalBackgroundColor(QColor(10, 20, 30));
    const QImage bar = min.grab().toImage();
    // The minimise bar is a single pixel thick at y = 16, so the rows directly above and below
    // must still show the background.
    EXPECT_EQ(bar.pixelColor(23, 16), QColor(0, 250, 0));
    EXPECT_EQ(bar.pixelColor(23, 15), QColor(10, 20, 30));
    EXPECT_EQ(bar.pixelColor(23, 17), QColor(10, 20, 30));
}

TEST(CloseButton, CrossFromTheFrameResourceInTheStateColour) {
    // Registration has to come first, since the ":/" paths below resolve only once the resource is
    // known to Qt.
    register_frame_resources();
    QFile file(":/qframelesswindow/close.svg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The exact size and the CRLF ending pin the embedded bytes, so a line-ending conversion of
    // the icon would show up here.
    EXPECT_EQ(bytes.size(), 270);
    EXPECT_TRUE(bytes.startsWith("<svg "));
    EXPECT_TRUE(bytes.endsWith("</svg>\r\n"));
    EXPECT_EQ(QDir(":/qframelesswindow").entryList(), QStringList{"close.svg"});
    EXPECT_EQ(QResource(":/qframelesswindow/close.svg").compressionAlgorithm(), QResource::NoCompression);

    CloseButton b;
    b.resize(46, 32);
    EXPECT_EQ(b.getHoverBackgroundColor(), QColor(232, 17, 35));
    EXPECT_EQ(b.getPressedBackgroundColor(), QColor(187, 87, 95));
    b.setState(TitleBarButtonState::HOVER);
    const QImage hover = b.grab().toImage();
    EXPECT_EQ(hover.pixelColor(3, 3), QColor(232, 17, 35));
    // Near the crossing point the strokes are drawn in white.
    const QColor centre = hover.pixelColor(22, 16);
    // Antialiasing may mix the white stroke with the hover background (232, 17, 35), so the limits
    // ask for a clear share of white and not pure white. An even mix gives red about 243 and green
    // 136, which passes; bare background fails both.
    EXPECT_GT(centre.red(), 240);
    EXPECT_GT(centre.green(), 120);
    // The state's colour is written into the SVG document itself, so after painting in HOVER the
    // second path carries the white stroke.
    const QDomNodeList paths = b.svg().elementsByTagName("path");
    ASSERT_EQ(paths.count(), 2);
    EXPECT_EQ(paths.item(1).toElement().attribute("stroke"), "#ffffff");
}

TEST(SvgTitleBarButton, UnreadableIconPaintsOnlyTheBackground) {
    // An icon that can't be read leaves an empty document, and painting must still fill the
    // background. The sampled pixel is near the middle, where a glyph would otherwise be.
    SvgTitleBarButton b(":/no/such.svg");
    EXPECT_TRUE(b.svg().documentElement().isNull());
    b.setNormalBackgroundColor(QColor(9, 9, 9));
    const QImage image = b.grab().toImage();
    EXPECT_EQ(image.pixelColor(22, 16), QColor(9, 9, 9));
}

}  // namespace
}  // namespace tarvix::ui
