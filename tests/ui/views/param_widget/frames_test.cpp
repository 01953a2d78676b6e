/*
 * Checks the building blocks of the parameter pages: row and column frames that adopt the widgets
 * handed to them, fixed-size spacers and lines, and a slider that leaves the mouse wheel alone.
 * Most tests build frames on the stack and read the public layout directly. The spacer test needs
 * a shown host and a pass of the event loop, because widths are settled by a real layout. The
 * slider test sends a wheel event and runs the same turn on a plain slider for comparison.
 */
#include "ui/views/param_widget/frames.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ui/qstring_printer_test_util.h"

namespace tarvix::ui {
namespace {

TEST(LayoutFrames, HLayoutWithAndWithoutBorder) {
    HLayout plain({}, 6);
    EXPECT_EQ(plain.lay->count(), 0);
    EXPECT_EQ(plain.lay->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(plain.lay->spacing(), 6);
    EXPECT_TRUE(plain.accessibleName().isEmpty());
    EXPECT_TRUE(plain.styleSheet().isEmpty());

    auto* a = new QLabel;
    auto* b = new QLabel;
    // The last argument turns the border on, and with it the accessible name that the style sheet
    // selects by. The labels become children of the frame, which deletes them.
    HLayout bordered({a, b}, 2, nullptr, true);
    EXPECT_EQ(bordered.lay->spacing(), 2);
    EXPECT_EQ(a->parentWidget(), &bordered);
    EXPECT_EQ(bordered.lay->indexOf(b), 1);
    EXPECT_EQ(bordered.accessibleName(), "hlay_container");
    EXPECT_EQ(bordered.styleSheet(),
              "QFrame[accessibleName=\"hlay_container\"] {border: 1px solid rgb(73,233,255); border-radius:4px;}");
}

// Factors are matched to positions in the whole layout, not to the widgets just added: {0, 2}
// gives 2 to the second of the older labels and leaves both new ones at 0.
TEST(LayoutFrames, HLayoutStretchCountsFromTheFirstItem) {
    struct Case {
        const char* name;
        QList<int> stretch;
        std::vector<int> factors;
    } cases[] = {
        {"older items get the factors", {0, 2}, {0, 2, 0, 0}},
        {"no list changes nothing", {}, {0, 0, 0, 0}},
        {"entries beyond the items change nothing", {1, 0, 3, 0, 7, 9}, {1, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HLayout row({new QLabel, new QLabel});
        row.add_widgets({new QLabel, new QLabel}, c.stretch);
        ASSERT_EQ(row.lay->count(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(row.lay->stretch(i), c.factors[i]) << i;
    }
}

TEST(LayoutFrames, VLayoutIsASettingFrameEvenWhenEmpty) {
    VLayout empty({});
    EXPECT_EQ(empty.accessibleName(), "setting_frame");
    EXPECT_EQ(empty.lay->contentsMargins(), QMargins(3, 3, 3, 3));
    EXPECT_EQ(empty.lay->spacing(), 6);
    auto* first = new QLabel;
    auto* second = new QLabel;
    VLayout group({first}, 4);
    group.add_widgets({second});
    EXPECT_EQ(group.lay->spacing(), 4);
    EXPECT_EQ(group.lay->indexOf(first), 0);
    EXPECT_EQ(group.lay->indexOf(second), 1);
    EXPECT_EQ(second->parentWidget(), &group);
}

// All four widgets get the same stretch in a 600 pixel row, so one without a fixed width would be
// widened far past 3 or 5 pixels.
TEST(LayoutFrames, SpanAndMarginKeepTheirSizeInALayout) {
    QWidget host;
    auto* lay = new QHBoxLayout(&host);
    auto* narrow = new Span;
    auto* five = new Span(5);
    auto* line = new Margin;
    auto* thick = new Margin(4);
    for (QWidget* w : {static_cast<QWidget*>(narrow), static_cast<QWidget*>(five), static_cast<QWidget*>(line),
                       static_cast<QWidget*>(thick)})
        lay->addWidget(w, 1);
    host.resize(600, 80);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(narrow->width(), 3);
    EXPECT_EQ(five->width(), 5);
    EXPECT_EQ(line->margin_line->height(), 1);
    EXPECT_EQ(thick->margin_line->height(), 4);
    EXPECT_EQ(line->lay->contentsMargins(), QMargins(15, 3, 15, 3));
    EXPECT_EQ(line->margin_line->accessibleName(), "margin_frame");
    EXPECT_TRUE(line->accessibleName().isEmpty());
}

// The slider leaves the wheel event unaccepted, which is what makes Qt offer
// a real wheel turn to the page around it.
TEST(LayoutFrames, TheWheelNeverMovesTheSlider) {
    // Sends one wheel notch down (-120, in eighths of a degree) at the slider's centre and returns
    // whether the slider kept it.
    const auto turn = [](QSlider& s) {
        const QPoint at = s.rect().center();
        QWheelEvent wheel(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.accept();
        QApplication::sendEvent(&s, &wheel);
        return wheel.isAccepted();
    };
    MySlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(50);
    QSignalSpy moved(&slider, &QSlider::valueChanged);
    EXPECT_FALSE(turn(slider));
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(moved.count(), 0);

    // A plain slider takes the turn: the test can tell the two apart.
    QSlider plain(Qt::Horizontal);
    // Starting at 50 of 100 leaves room on both sides, so a notch that is taken must change the
    // value.
    plain.setRange(0, 100);
    plain.setValue(50);
    EXPECT_TRUE(turn(plain));
    EXPECT_NE(plain.value(), 50);
}

}  // namespace
}  // namespace tarvix::ui
