// The tracker list as a user resizes the window on a 1920 x 1080 screen:
// maximised, a row clicked, restored, the language chosen again. Each row's
// widgets fill the list's width whatever the window did last, and nothing of
// a row lies under the list's scroll bar (the row once kept the width of the
// maximised window after a restore, its Magnet values under the bar, and was
// narrower than the list after a language switch).
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "journeys/inproc_journey_util.h"

namespace tarvix::journey {
namespace {

class TrackerList : public InProcJourney {
protected:
    TrackerList() { screen = QStringLiteral("1920x1080"); }

    // The rows shown whose widgets do not span the list's viewport (inside
    // it, at most the item's 1 px frame short of either edge), as
    // "row: x, width / viewport width (its item's width)"; empty when all do.
    static QStringList rows_off(const QListWidget* list) {
        QStringList out;
        const int view = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            const QWidget* row = list->itemWidget(list->item(i));
            if (row == nullptr || !row->isVisible()) continue;
            const int right_gap = view - (row->x() + row->width());
            if (row->x() < 0 || row->x() > 1 || right_gap < 0 || right_gap > 1)
                out << QStringLiteral("%1: %2, %3 / %4 (its item %5)")
                           .arg(i)
                           .arg(row->x())
                           .arg(row->width())
                           .arg(view)
                           .arg(list->visualItemRect(list->item(i)).width());
        }
        return out;
    }
    // Gives the rows a moment to follow the list (the list lays its items
    // out again from a timer of its own), then reports what is off.
    void expect_rows_fill(const QListWidget* list, const char* after) {
        lay_out_posted();
        const bool filled = poll_for([&] { return rows_off(list).isEmpty(); }, 1s);
        EXPECT_TRUE(filled) << "after " << after << ", rows not spanning the list's width (bar "
                            << list->verticalScrollBar()->width() << " px): "
                            << rows_off(list).join(QStringLiteral("; ")).toStdString();
    }
};

TEST_F(TrackerList, RowsFillTheListAfterEveryResizeAndLanguageSwitch) {
    options.settings = ConfigMap{{"MainWindow", ConfigValue(ConfigMap{{"Language", "en_US"}})}};
    const int code = run_program([&] {
        ASSERT_TRUE(wait_connected(15));
        auto* list = find<QListWidget>(QStringLiteral("hardware_list"));
        ASSERT_NE(list, nullptr);
        QWidget* top = window();
        const QSize start = top->size();
        expect_rows_fill(list, "start");

        top->showMaximized();
        ASSERT_TRUE(wait_for([&] { return top->isMaximized() && top->width() > start.width(); }, 5s)) << "maximised";
        expect_rows_fill(list, "maximise");

        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
        expect_rows_fill(list, "a click on a row of the maximised window");

        top->showNormal();
        ASSERT_TRUE(wait_for([&] { return !top->isMaximized() && top->size() == start; }, 5s)) << "restored";
        expect_rows_fill(list, "restore");

        for (const char* language : {"zh_CN", "en_US"}) {
            switch_language(QString::fromLatin1(language));
            expect_rows_fill(list, language);
        }

        top->resize(start.width() + 200, start.height());
        ASSERT_TRUE(wait_for([&] { return top->width() == start.width() + 200; }, 5s)) << "resized";
        expect_rows_fill(list, "a wider window");
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarvix::journey
