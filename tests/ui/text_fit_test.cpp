// The text-fit check the language tour relies on, around a scroll area: what
// its viewport hides is a scroll away and looked at too, what its own
// ancestors cut off is clipped, and a text scrolled out of view stands over
// nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/text_fit_test_util.h"

namespace tarvix::testing {
namespace {

struct ScrollCase {
    const char* name;
    int frame_height;  // the frame's height below its head row: less than the scroll area's 100 px cuts its bottom
    QSize contents;
    Qt::ScrollBarPolicy horizontal;
    Qt::ScrollBarPolicy vertical;
    int scroll_to;    // the vertical scroll bar's value
    QRect row;        // the label "Row" in the contents, its text at the right
    bool head;        // a label "Head" in the frame's head row, above the scroll area, its text at the right
    const char* fault;  // the fault's start, or empty
};

const ScrollCase scroll_cases[] = {
    {"a row over the viewport's right edge, a scroll away", 100, {400, 80}, Qt::ScrollBarAsNeeded,
     Qt::ScrollBarAlwaysOff, 0, {150, 10, 100, 20}, false, ""},
    {"the same row where the contents cannot move sideways", 100, {400, 80}, Qt::ScrollBarAlwaysOff,
     Qt::ScrollBarAlwaysOff, 0, {150, 10, 100, 20}, false, "clipped Row"},
    {"a last row that only the viewport's cut-off bottom could show", 60, {180, 300}, Qt::ScrollBarAlwaysOff,
     Qt::ScrollBarAsNeeded, 200, {0, 250, 100, 20}, false, "clipped Row"},
    {"a row above the viewport's top, a scroll away", 100, {180, 300}, Qt::ScrollBarAlwaysOff,
     Qt::ScrollBarAsNeeded, 30, {0, 0, 100, 40}, false, ""},
    {"the same row's hidden text below the head over the scroll area", 100, {180, 300}, Qt::ScrollBarAlwaysOff,
     Qt::ScrollBarAsNeeded, 30, {0, 0, 100, 40}, true, ""},
    {"a row too narrow for its text, a scroll below the viewport", 100, {180, 300}, Qt::ScrollBarAlwaysOff,
     Qt::ScrollBarAsNeeded, 0, {0, 250, 8, 20}, false, "clipped Row"},
    {"a row too narrow for its text", 100, {180, 300}, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded, 0,
     {0, 0, 8, 20}, false, "clipped Row"},
};

TEST(TextFit, AScrollAreaHidesNoTextItsScrollCanShow) {
    for (const ScrollCase& c : scroll_cases) {
        QWidget root;
        root.resize(300, 200);
        auto* frame = new QWidget(&root);
        frame->setGeometry(0, 20, 200, 20 + c.frame_height);
        if (c.head) {
            auto* head = new QLabel(QStringLiteral("Head"), frame);
            head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            head->setGeometry(0, 0, 100, 20);
        }
        auto* area = new QScrollArea(frame);
        area->setGeometry(0, 20, 200, 100);
        area->setHorizontalScrollBarPolicy(c.horizontal);
        area->setVerticalScrollBarPolicy(c.vertical);
        auto* contents = new QWidget;
        contents->resize(c.contents);
        auto* row = new QLabel(QStringLiteral("Row"), contents);
        row->setObjectName(QStringLiteral("Row"));
        row->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->setGeometry(c.row);
        area->setWidget(contents);
        root.show();
        QApplication::processEvents();
        area->verticalScrollBar()->setValue(c.scroll_to);
        QApplication::processEvents();
        ASSERT_EQ(area->verticalScrollBar()->value(), c.scroll_to) << c.name;

        const QStringList faults = text_fit_faults(&root);
        if (*c.fault == '\0') {
            EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(faults.size(), 1) << c.name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(faults[0].startsWith(QLatin1String(c.fault))) << c.name << ": " << faults[0].toStdString();
        }
    }
}

}  // namespace
}  // namespace tarvix::testing
