// The window as a keyboard user goes through it: Tab reaches the form's
// widgets in the form's order on every page, the pages the program puts into
// the window after its first expose included.
#include <QStackedWidget>
#include <QWidget>

#include "journeys/inproc_journey_util.h"
#include "ui/manager/ui_manager.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/tab_order_test_util.h"

namespace tarvix::journey {
namespace {

TEST_F(InProcJourney, TabGoesThroughEveryPageInTheFormsOrder) {
    const int code = run_program([&] {
        const ui::FormObjects& form = controller().mw.form_objects;
        // The form's widgets that Tab reaches.
        const auto tabbed = [&](const QWidget* w) {
            return (w->focusPolicy() & Qt::TabFocus) != 0 && form.contains(w->objectName());
        };
        auto* pages = find<QStackedWidget>(QStringLiteral("all_control_pages"));
        ASSERT_NE(pages, nullptr);
        // The pages as the user opens them, each going in when asked for if
        // its pass has not come yet.
        for (const char* button : {"pushButton_3", "pushButton_4", "pushButton_5", "pushButton"})
            ASSERT_TRUE(click(QString::fromLatin1(button)));
        ASSERT_EQ(pages->count(), 4);
        QStringList in_order;
        testing::form_order(*window(), tabbed, in_order);
        ASSERT_GT(in_order.size(), 100);
        EXPECT_EQ(testing::tab_order(*window(), tabbed), in_order);
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarvix::journey
