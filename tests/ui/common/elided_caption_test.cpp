// A caption too long for its button: drawn cut at its end with an ellipsis
// (never centred and cut at both ends), the whole caption as the tool tip
// while it is cut, and the text-fit check of the tours seeing what is drawn.
// The row gives a button its caption's width, up to a limit, before it
// squeezes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/common/elided_caption.h"
#include "ui/text_fit_test_util.h"

namespace tarvix::ui {
namespace {

const QString sheet = QStringLiteral(
    "QPushButton { padding-left: 13px; padding-right: 13px; min-height: 26px; font-size: 14px; border: none; }");

struct Row {
    Row() {
        root.setStyleSheet(sheet);
        auto* layout = new QHBoxLayout(&root);
        layout->addWidget(caption = new QLabel(QStringLiteral("Current Version"), &root));
        layout->addWidget(button = new QPushButton(QStringLiteral("Update Firmware"), &root));
        button->setObjectName(QStringLiteral("pushButton_6"));
        button->setMinimumSize(50, 26);
        root.show();
    }
    void lay_out(int width) {
        root.resize(width, 40);
        QCoreApplication::sendPostedEvents();
        root.layout()->activate();
        QCoreApplication::sendPostedEvents();
        button->repaint();  // the caption is measured as it is drawn
    }
    QWidget root;
    QLabel* caption;
    QPushButton* button;
};

TEST(ElidedCaption, ACutCaptionEndsInAnEllipsisWithTheWholeCaptionAsToolTip) {
    Row row;
    elide_caption_at_end(row.button);
    struct Case {
        const char* name;
        int window;
        bool cut;
    } cases[] = {
        {"wide enough", 600, false},
        {"squeezed", 180, true},
        {"wide again", 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row.lay_out(c.window);
        const QString shown = shown_caption(row.button);
        EXPECT_EQ(row.button->text(), "Update Firmware") << "the button keeps its text";
        EXPECT_EQ(caption_elided(row.button), c.cut) << row.button->width();
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(QStringLiteral("Update Firmware").startsWith(shown.chopped(1))) << "cut at its end only";
            EXPECT_GT(shown.size(), 1);
            EXPECT_LE(row.button->fontMetrics().horizontalAdvance(shown), row.button->width() - 26);
            EXPECT_EQ(row.button->toolTip(), "Update Firmware");
        } else {
            EXPECT_EQ(shown, "Update Firmware");
            EXPECT_TRUE(row.button->toolTip().isEmpty());
        }
    }

    // A tool tip of the program's own is never replaced or taken away.
    row.button->setToolTip(QStringLiteral("starts the update"));
    for (const int width : {180, 600}) {
        row.lay_out(width);
        EXPECT_EQ(row.button->toolTip(), "starts the update") << width;
    }
    // A new caption is measured afresh.
    row.button->setToolTip(QString());
    row.button->setText(QStringLiteral("Go"));
    row.lay_out(180);
    EXPECT_FALSE(caption_elided(row.button));
    EXPECT_TRUE(row.button->toolTip().isEmpty());
}

TEST(ElidedCaption, TheTextFitCheckSeesTheCutCaptionNotAClippedOne) {
    Row row;
    row.lay_out(180);
    const auto faults_of = [&] {
        QStringList out;
        for (const QString& f : testing::text_fit_faults(&row.root))
            if (f.contains(QLatin1String("pushButton_6"))) out << f.section(u':', 0, 0);
        return out;
    };
    // Without the helper the centred caption is cut at both ends.
    EXPECT_EQ(faults_of(), QStringList{"clipped pushButton_6 \"Update Firmware\""});
    elide_caption_at_end(row.button);
    row.lay_out(180);
    EXPECT_EQ(faults_of(), QStringList{"elided pushButton_6 \"Update Firmware\""});
    row.lay_out(600);
    EXPECT_TRUE(faults_of().isEmpty());
}

TEST(ElidedCaption, TheRowGivesTheCaptionItsWidthUpToTheLimitFirst) {
    Row row;
    const int natural = row.button->sizeHint().width();
    ASSERT_GT(natural, 100);
    struct Case {
        int up_to;
        int least;
    } cases[] = {{100, 100}, {400, natural}, {20, 50}};
    for (const Case& c : cases) {
        give_caption_width(row.button, c.up_to);
        EXPECT_EQ(row.button->minimumWidth(), c.least) << c.up_to;
        row.lay_out(120);  // narrower than the row needs: the button keeps its least width
        EXPECT_GE(row.button->width(), c.least) << c.up_to;
    }
    // A shorter caption asks for less.
    row.button->setText(QStringLiteral("Go"));
    give_caption_width(row.button, 100);
    EXPECT_EQ(row.button->minimumWidth(), std::max(50, row.button->sizeHint().width()));
    EXPECT_LT(row.button->minimumWidth(), 100);
}

// A row made outside the window (a page held until after the first expose)
// has its button's width worked out before the window's sheet reaches it:
// once the row is in the window and styled, the width is the sheet's.
TEST(ElidedCaption, TheWidthFollowsTheSheetTheButtonTakesInTheWindow) {
    QWidget window;
    window.setStyleSheet(sheet);
    auto* place = new QHBoxLayout(&window);
    window.resize(600, 60);
    window.show();
    auto* held = new QWidget;  // no parent yet: the application style's sizes
    auto* layout = new QHBoxLayout(held);
    auto* button = new QPushButton(QStringLiteral("Aktualisieren"), held);
    layout->addWidget(button);
    button->setMinimumSize(50, 26);
    give_caption_width(button, 400);
    const int outside = button->minimumWidth();
    place->addWidget(held);  // in, under the window's sheet
    held->show();
    button->ensurePolished();
    QCoreApplication::sendPostedEvents();
    const int inside = button->sizeHint().width();
    ASSERT_NE(inside, outside) << "the sheet's padding and font change the caption's width";
    EXPECT_EQ(button->minimumWidth(), inside);
    // A theme's sheet later: measured again.
    window.setStyleSheet(sheet + QStringLiteral(" QPushButton { padding-left: 30px; padding-right: 30px; }"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(button->minimumWidth(), button->sizeHint().width());
    EXPECT_GT(button->minimumWidth(), inside);
}

}  // namespace
}  // namespace tarvix::ui
