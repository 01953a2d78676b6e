/*
 * Tests a settings row (caption, four step buttons, slider and read-out) against a config store
 * and a range item. Input enters through a button click, a slider move, set_value or a write to
 * the store from elsewhere, and the checks then compare the stored value, the knob, the text and
 * the number of announcements and callbacks. RowFixture ties store, item, change log and row
 * together for most of the tests. Its callback is installed after the row is built, so its count
 * starts at zero.
 */
#include "ui/views/param_widget/value_setting_widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/common/config_item.h"
#include "core/common/config_source.h"
#include "core/common/config_test_util.h"
#include "ui/common/icon_font.h"
#include "ui/qstring_printer_test_util.h"
#include "ui/views/param_widget/frames.h"

namespace tarvix::ui {
namespace {

// A row over an item of its own, counting the item's announcements and the
// row's extra callbacks.
struct RowFixture {
    // Members are built in the order they are declared below, not as listed here: store and item
    // must come before the log and the row that are given them. Destruction runs the other way, so
    // the row goes before both.
    RowFixture(ConfigValue def, ConfigValue min, ConfigValue max, ConfigValue step, int dp = 1, int label_len = 4)
        : item("capP_o", "n", std::move(def), std::make_unique<RangeValidator>(std::move(min), std::move(max), std::move(step)),
               nullptr, false, QString::fromUtf8("IK 权重")),
          changes(item),
          row(item, store, dp, nullptr, label_len) {
        // The row's constructor sets a value of its own, which would be counted if the callback
        // were passed to it; set_extra does not run the callback. Reading the store inside the
        // callback shows whether the value was already stored by then.
        row.set_extra({}, [this] {
            ++callbacks;
            seen_by_callback = store.get(item);
        });
    }
    QString text() const { return row.label->text(); }
    int knob() const { return row.slider->value(); }

    TarvConfig store;
    RangeConfigItem item;
    ChangeLog changes;
    ValueSettingWidget row;
    int callbacks = 0;
    ConfigValue seen_by_callback;
};

TEST(ValueSettingWidget, BuildsItsPartsAndWritesNothing) {
    RowFixture f(1.0, 0.5, 2.0, 0.1, 2);
    ValueSettingWidget& r = f.row;
    EXPECT_EQ(r.slider->maximum(), 500);
    EXPECT_EQ(r.slider->minimum(), 0);
    // The knob's place is cut, not rounded: (1.0 - 0.5) / (2.0 - 0.5) * 500 = 166.67 gives 166.
    EXPECT_EQ(f.knob(), 166);
    EXPECT_EQ(f.text(), "1.00");
    EXPECT_EQ(r.value(), ConfigValue(1.0));
    EXPECT_EQ(f.changes.count(), 0);
    EXPECT_EQ(r.slider->singleStep(), 1);
    EXPECT_EQ(r.slider->pageStep(), 5);
    EXPECT_EQ(r.slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(r.slider->minimumWidth(), 60);
    EXPECT_EQ(r.slider->minimumHeight(), 20);
    EXPECT_EQ(r.slider->accessibleName(), "nosub");
    EXPECT_EQ(r.label->accessibleName(), "w_number");
    EXPECT_TRUE(r.display_label->text().isEmpty());
    EXPECT_TRUE(r.display_label->wordWrap());
    EXPECT_EQ(r.display_label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);

    const std::pair<QToolButton*, char32_t> buttons[] = {
        {r.btn_reduce_ll, 0xF100}, {r.btn_reduce_ls, 0xF104}, {r.btn_reduce_rs, 0xF105}, {r.btn_reduce_rl, 0xF101}};
    for (const auto& [b, code] : buttons) {
        EXPECT_EQ(b->text(), QString::fromUcs4(&code, 1));
        EXPECT_EQ(b->accessibleName(), "icon_fa5s");
        EXPECT_EQ(b->minimumWidth(), 16);
        EXPECT_EQ(b->maximumWidth(), 16);
        // QFontInfo reports the font really used, so a missing icon font that Qt replaces with
        // another family fails here, even though the requested family is right.
        EXPECT_EQ(QFontInfo(b->font()).family(), icon_font::family(icon_font::IconSet::fa5s));
        EXPECT_TRUE(QFontMetrics(b->font()).inFontUcs4(code));
    }

    // Caption, gap, two buttons, gap, slider, gap, two buttons, gap, read-out.
    QHBoxLayout* lay = r.lay;
    // Stops the test on a wrong count, because the checks below dereference itemAt() at fixed
    // indexes and it returns null past the end.
    ASSERT_EQ(lay->count(), 11);
    // Pairs of layout index and gap width. Together with the seven places listed further down they
    // cover indexes 0 to 10, so a part added to the row moves both tables.
    const int spans[][2] = {{1, 5}, {4, 6}, {6, 6}, {9, 5}};
    for (const auto& [index, width] : spans) {
        auto* span = qobject_cast<Span*>(lay->itemAt(index)->widget());
        ASSERT_NE(span, nullptr) << index;
        EXPECT_EQ(span->maximumWidth(), width);
    }
    const QWidget* order[] = {r.display_label, r.btn_reduce_ll, r.btn_reduce_ls, r.slider, r.btn_reduce_rs, r.btn_reduce_rl, r.label};
    const int places[] = {0, 2, 3, 5, 7, 8, 10};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(lay->itemAt(places[i])->widget(), order[i]) << i;
    EXPECT_EQ(r.label->parentWidget(), &r);
}

// An integer step of 1 gives the slider one position per whole number: -35 to 35 has 70 positions
// and 0 stands at 35. The same step as a real 1.0 keeps 500 positions, where 170 of 10 to 300
// stands at 160 / 290 * 500 = 275.86, cut to 275. Short texts are filled with blanks up to
// label_len.
TEST(ValueSettingWidget, WholeStepsOfOneHaveNoDecimals) {
    struct Case {
        const char* name;
        ConfigValue def, min, max, step;
        int dp, label_len;
        int positions, knob;
        const char* text;
    } cases[] = {
        {"side tilt", 0, -35, 35, 1, 1, 3, 70, 35, "0  "},
        {"threshold", 170, 10, 300, 1, 1, 4, 290, 160, "170 "},
        {"real step 1.0 keeps 500 and dp", 170, 10, 300, 1.0, 1, 4, 500, 275, "170.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowFixture f(c.def, c.min, c.max, c.step, c.dp, c.label_len);
        EXPECT_EQ(f.row.slider->maximum(), c.positions);
        EXPECT_EQ(f.knob(), c.knob);
        EXPECT_EQ(f.text(), c.text);
    }
}

// What one action leaves: the stored value (which is also the row's), the
// knob, the read-out, and how often the item announced a change.
TEST(ValueSettingWidget, ValuesFromButtonsSliderAndSetValue) {
    using Act = std::function<void(ValueSettingWidget&)>;
    // The table is built before a row exists, so a button is named by a pointer to member and
    // looked up on the row when the action runs.
    const auto click = [](QToolButton* ValueSettingWidget::*b) { return Act([b](ValueSettingWidget& r) { (r.*b)->click(); }); };
    const auto key = [](Qt::Key k) { return Act([k](ValueSettingWidget& r) { QTest::keyClick(r.slider, k); }); };
    const auto set = [](ConfigValue v) { return Act([v](ValueSettingWidget& r) { r.set_value(v); }); };
    struct Case {
        const char* name;
        ConfigValue def, min, max, step;
        int dp, label_len;
        Act act;
        ConfigValue stored;
        int knob;
        const char* text;
        int announced;
    } cases[] = {
        {"ten up within", 0, -35, 35, 1, 1, 3, click(&ValueSettingWidget::btn_reduce_rl), 10, 45, "10 ", 1},
        {"ten up beyond the maximum", 30, -35, 35, 1, 1, 3, click(&ValueSettingWidget::btn_reduce_rl), 35, 70, "35 ", 1},
        {"one down at the minimum", -35, -35, 35, 1, 1, 3, click(&ValueSettingWidget::btn_reduce_ls), -35, 0, "-35", 0},
        {"double right on a unit row", 170, 10, 300, 1, 1, 4, click(&ValueSettingWidget::btn_reduce_rl), 180, 170, "180 ", 1},
        {"real step up", 2.0, 0.3, 8.0, 0.1, 1, 4, click(&ValueSettingWidget::btn_reduce_rs), 2.1, 116, "2.1 ", 1},
        {"real ten steps up", 2.0, 0.3, 8.0, 0.1, 1, 4, click(&ValueSettingWidget::btn_reduce_rl), 3.0, 175, "3.0 ", 1},
        {"ten down below the minimum", 0.5, 0.5, 2.0, 0.1, 2, 4, click(&ValueSettingWidget::btn_reduce_ll), 0.5, 0, "0.50", 0},
        // The row shows what the store kept, not the value asked for.
        {"one step past the minimum", 0.1, 0.1, 10.0, 0.001, 3, 4, click(&ValueSettingWidget::btn_reduce_ls), 0.1, 0, "0.100", 0},
        {"one step past the maximum", 10.0, 0.1, 10.0, 0.001, 3, 4, click(&ValueSettingWidget::btn_reduce_rs), 10.0, 500, "10.000", 0},
        {"set_value just under the minimum", 1.0, 0.5, 2.0, 0.1, 2, 4, set(0.499), 0.5, 0, "0.50", 1},
        {"set_value far above", 1.0, 0.5, 2.0, 0.1, 2, 4, set(99.0), 2.0, 500, "2.00", 1},
        {"a value off the grid stays", 1.0, 0.5, 2.0, 0.1, 2, 4, set(1.2345), 1.2345, 244, "1.23", 1},
        {"the knob of 13 of 0..45 stands at 13", 20, 0, 45, 1, 1, 3, set(13), 13, 13, "13 ", 1},
        {"read-out rounds like Python", 0.1, 0.0, 0.4, 0.01, 2, 4, set(0.125), 0.125, 156, "0.12", 1},
        {"slider key right", 1.0, 0.5, 2.0, 0.1, 2, 4, key(Qt::Key_Right), 0.5 + 1.5 * 167 / 500.0, 167, "1.00", 1},
        {"slider page up", 0, -35, 35, 1, 1, 3, key(Qt::Key_PageUp), 5.0, 40, "5  ", 1},
        {"slider end", 1.0, 0.5, 2.0, 0.1, 2, 4, key(Qt::Key_End), 2.0, 500, "2.00", 1},
        {"slider home", 1.0, 0.5, 2.0, 0.1, 2, 4, key(Qt::Key_Home), 0.5, 0, "0.50", 1},
        {"slider left at its minimum", -35, -35, 35, 1, 1, 3, key(Qt::Key_Left), -35, 0, "-35", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row for each case, so no stored value or count carries over from the case
        // before.
        RowFixture f(c.def, c.min, c.max, c.step, c.dp, c.label_len);
        c.act(f.row);
        EXPECT_EQ(f.store.get(f.item), c.stored);
        EXPECT_EQ(f.row.value(), c.stored);
        EXPECT_EQ(f.knob(), c.knob);
        EXPECT_EQ(f.text(), c.text);
        EXPECT_EQ(f.changes.count(), c.announced);
        // The row's own store never comes back as a second callback.
        EXPECT_EQ(f.callbacks, c.announced > 0 || std::string_view(c.name).find("slider") == std::string_view::npos ? 1 : 0);
    }
}

TEST(ValueSettingWidget, WholeNumbersStayWholeThroughTheButtons) {
    RowFixture f(25, 15, 180, 1, 1, 3);
    f.row.btn_reduce_ls->click();
    // Comparing with 24 alone might not tell an integer from a real number, so the stored type is
    // checked as well.
    EXPECT_TRUE(f.store.get(f.item).is_int());
    EXPECT_EQ(f.store.get(f.item), ConfigValue(24));
}

TEST(ValueSettingWidget, AStoredChangeReachesOtherListenersOnce) {
    RowFixture f(1.0, 0.5, 2.0, 0.1, 2);
    f.row.btn_reduce_rs->click();
    ASSERT_EQ(f.changes.count(), 1);
    EXPECT_DOUBLE_EQ(f.changes.values[0].to_double(), 1.1);
    EXPECT_EQ(f.callbacks, 1);
    EXPECT_EQ(f.seen_by_callback, f.store.get(f.item));  // the callback runs after the store

    // Position 400 of 500 stands for 0.5 + 1.5 * 400 / 500 = 1.7. Storing that must not push the
    // knob to another position, which the check for 400 below confirms.
    f.row.slider->setValue(400);
    EXPECT_EQ(f.changes.count(), 2);
    EXPECT_DOUBLE_EQ(f.store.get(f.item).to_double(), 1.7);
    EXPECT_EQ(f.callbacks, 2);
    EXPECT_EQ(f.knob(), 400);

    // The knob's value already held: no store, no callback.
    f.row.on_slide_value_update();
    EXPECT_EQ(f.changes.count(), 2);
    EXPECT_EQ(f.callbacks, 2);
}

// A write from the row's own thread shows at once, without an event loop, and runs the callback
// once. The knob lands on (1.5 - 0.5) / 1.5 * 500 = 333.3, cut to 333.
TEST(ValueSettingWidget, AChangeMadeElsewhereMovesTheRow) {
    RowFixture f(1.0, 0.5, 2.0, 0.1, 2);
    ASSERT_TRUE(f.store.set(f.item, 1.5));
    EXPECT_EQ(f.knob(), 333);
    EXPECT_EQ(f.text(), "1.50");
    EXPECT_EQ(f.row.value(), ConfigValue(1.5));
    EXPECT_EQ(f.callbacks, 1);
    EXPECT_EQ(f.changes.count(), 1);

    // From another thread: queued to the row's thread.
    Qt::HANDLE callback_thread = nullptr;
    // Replaces the fixture's counting callback, so f.callbacks no longer changes from here on.
    f.row.set_extra({}, [&] { callback_thread = QThread::currentThreadId(); });
    std::thread other([&] { ASSERT_TRUE(f.store.set(f.item, 0.8)); });
    // After the join the store holds 0.8, but the row still shows 1.50: its update waits in this
    // thread's event queue until processEvents() delivers it.
    other.join();
    EXPECT_EQ(f.text(), "1.50");
    QCoreApplication::processEvents();
    EXPECT_EQ(f.text(), "0.80");
    EXPECT_EQ(f.knob(), 100);
    EXPECT_EQ(callback_thread, QThread::currentThreadId());
}

// With the second argument true, set_value emits update_value and the row is already up to date
// when the call returns, with no event processing needed on the same thread. Without it the signal
// stays silent.
TEST(ValueSettingWidget, AsyncUpdateGoesThroughItsSignal) {
    RowFixture f(1.0, 0.5, 2.0, 0.1, 2);
    QSignalSpy spy(&f.row, &ValueSettingWidget::update_value);
    f.row.set_value(1.5, true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(f.text(), "1.50");
    f.row.set_value(1.2);
    EXPECT_EQ(spy.count(), 1);
}

TEST(ValueSettingWidget, ExtrasAndCallbacks) {
    TarvConfig store;
    RangeConfigItem item("g", "n", 1.0, std::make_unique<RangeValidator>(0.5, 2.0, 0.1));
    int calls = 0;
    // An empty list that is really passed still adds the gap, making 12 items; the bare {} used
    // further down adds nothing and leaves 11.
    ValueSettingWidget with_empty_list(item, store, 1, nullptr, 4, QList<QWidget*>{}, [&] { ++calls; });
    EXPECT_EQ(with_empty_list.lay->count(), 12);  // the gap only
    EXPECT_EQ(calls, 1);                          // the constructor's own value

    ValueSettingWidget r(item, store);
    EXPECT_EQ(r.lay->count(), 11);
    r.set_extra({});
    EXPECT_EQ(r.lay->count(), 11);
    auto* reset = new QToolButton;
    int mine = 0;
    r.set_extra({reset}, [&] { ++mine; });
    ASSERT_EQ(r.lay->count(), 13);
    EXPECT_EQ(qobject_cast<Span*>(r.lay->itemAt(11)->widget())->maximumWidth(), 5);
    EXPECT_EQ(r.lay->itemAt(12)->widget(), reset);
    r.set_value(1.3);
    EXPECT_EQ(mine, 1);
    // The bare {} also drops the earlier callback, so the value set next leaves mine at 1.
    r.set_extra({});
    r.set_value(1.4);
    EXPECT_EQ(mine, 1);
}

TEST(ValueSettingWidget, CaptionAndWidth) {
    RowFixture f(1.0, 0.1, 5.0, 0.1);
    f.row.reTranslateUi();
    EXPECT_EQ(f.row.display_label->text(), QString::fromUtf8("IK 权重"));
    struct English : QTranslator {
        // A QTranslator counts as empty until it has loaded a catalogue; this one answers from
        // code, so it has to say that it is not empty. The null string returned for other texts
        // lets the lookup fall back to the source text.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override {
            return QByteArray(context) == "capP_o" && QString::fromUtf8(source) == QString::fromUtf8("IK 权重")
                       ? QStringLiteral("IK Weight")
                       : QString();
        }
    } english;
    QCoreApplication::installTranslator(&english);
    f.row.reTranslateUi();
    // Removed before the checks so that the local translator is not left installed for later
    // tests. The caption keeps its English text until reTranslateUi runs again.
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(f.row.display_label->text(), "IK Weight");
    f.row.set_width(77);
    EXPECT_EQ(f.row.display_label->minimumWidth(), 77);
    EXPECT_EQ(f.row.display_label->maximumWidth(), 77);
}

}  // namespace
}  // namespace tarvix::ui
