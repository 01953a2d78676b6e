/*
 * Drives the custom widgets with hand-made Qt events and checks what they show, signal and store.
 * Many of them are never put on screen, so the helpers deliver wheel, key, focus, resize and drag
 * events directly instead of waiting for the window system. The multi-selection tests compare two
 * views of one state: the box's own list in click order and the check marks in its model. The
 * shortcut tests follow one course: bind a config map, focus in, press and release keys, focus
 * out, then read the config entry back. A QApplication has to exist before any widget here is
 * made.
 */
#include "ui/views/common_ui/self_widget_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include "core/common/config.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "ui/common/theme.h"
#include "ui/common/toast/toast.h"
#include "ui/common/user_translator.h"

namespace tarvix::ui {
namespace {

// One notch downwards (angle delta -120) at the widget's centre. sendEvent runs synchronously, and
// QApplication hands an ignored wheel event on to the parent widget, so a caller can check both
// the target and its parent as soon as this returns.
void send_wheel(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(0, 0), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// The event is sent with NoModifier even while a test holds Ctrl down, so a receiver can learn of
// held modifiers only from the earlier key presses. Shortcut tests must therefore press and
// release each modifier as a key of its own.
void send_key(QWidget* w, QEvent::Type type, int key, const QString& text = {}) {
    QKeyEvent event(type, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &event);
}

// Counts the wheel events that reach it (a parent under the pointer).
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    // Accepting ends the propagation here, so one wheel event raises the count by one at most.
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        event->accept();
    }
};

// ---- QBorderFrame ----------------------------------------------------------

TEST(QBorderFrame, MaskFollowsEveryResize) {
    QBorderFrame frame(nullptr, 8);
    EXPECT_TRUE(frame.mask().isEmpty());
    frame.resize(100, 60);
    // Qt holds back the resize event of a hidden widget until it is shown; resize() alone stores
    // the size and leaves the mask as it was. The event is sent by hand for that reason, after
    // resize(), so that size() and the event agree.
    QResizeEvent first(QSize(100, 60), QSize());
    QApplication::sendEvent(&frame, &first);
    EXPECT_EQ(frame.mask(), QRegion(frame.gen_polygon(100, 60)));
    // The corner pixel falls to the rounding while the centre stays inside, which shows that the
    // mask is neither empty nor the full rectangle.
    EXPECT_FALSE(frame.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(frame.mask().contains(QPoint(50, 30)));

    frame.resize(40, 300);
    QResizeEvent second(QSize(40, 300), QSize(100, 60));
    QApplication::sendEvent(&frame, &second);
    // Comparing with the 40x300 outline catches a mask left over from the 100x60 size, which would
    // cut off everything below row 59.
    EXPECT_EQ(frame.mask(), QRegion(frame.gen_polygon(40, 300)));
    EXPECT_FALSE(frame.mask().contains(QPoint(39, 299)));
}

// Forms set the radius through the property after making the frame.
TEST(QBorderFrame, RadiusPropertyRebuildsCornersAndOutline) {
    QBorderFrame frame;
    frame.resize(100, 60);
    QResizeEvent resized(QSize(100, 60), QSize());
    QApplication::sendEvent(&frame, &resized);
    // A frame made without arguments has radius 20, so the mask must match the outline of a
    // separate RoundedOutline(20) before the property is touched.
    ASSERT_EQ(frame.mask(), QRegion(RoundedOutline(20).gen_polygon(100, 60)));
    // setProperty returns true only for a property declared in the class; an undeclared name would
    // become a dynamic property and give false. No resize event follows, so setting the radius has
    // to rebuild the mask by itself.
    ASSERT_TRUE(frame.setProperty("radius", 8));
    EXPECT_EQ(frame.radius, 8);
    EXPECT_EQ(frame.property("radius").toInt(), 8);
    EXPECT_EQ(frame.mask(), QRegion(RoundedOutline(8).gen_polygon(100, 60)));
}

// ---- wheel blocking --------------------------------------------------------

TEST(WheelBlocking, WheelChangesNoValueAndReachesNoParent) {
    WheelCounter page;
    // The page owns the three controls as their parent, so the plain pointers stay valid until the
    // page goes out of scope at the end of the test.
    auto* combo = new NoWheelQComboBox(&page);
    combo->addItems({"0.5x", "1x", "2x"});
    // The starting values lie away from the ends of their ranges (row 1 of 0 to 2, 12, 40), so a
    // wheel step in either direction would show. They are set before the spy is made, which keeps
    // them out of its count.
    combo->setCurrentIndex(1);
    auto* spin = new NoWheelQSpinBox(&page);
    spin->setValue(12);
    auto* slider = new QSlider(Qt::Horizontal, &page);
    slider->setRange(0, 100);
    slider->setValue(40);
    // A plain QSlider is guarded by the event filter, where the other two controls have classes of
    // their own. installEventFilter takes no ownership, so the filter must live on independently
    // of the slider.
    slider->installEventFilter(no_wheel_filter());
    page.resize(300, 200);
    combo->setGeometry(0, 0, 100, 30);
    spin->setGeometry(0, 40, 100, 30);
    slider->setGeometry(0, 80, 200, 30);
    QSignalSpy combo_changes(combo, &QComboBox::currentIndexChanged);

    for (QWidget* w : {static_cast<QWidget*>(combo), static_cast<QWidget*>(spin), static_cast<QWidget*>(slider)}) {
        send_wheel(w);
    }
    EXPECT_EQ(combo->currentText(), "1x");
    EXPECT_EQ(combo_changes.count(), 0);
    EXPECT_EQ(spin->value(), 12);
    EXPECT_EQ(slider->value(), 40);
    // Unchanged values alone would not prove enough: an ignored wheel event would still travel up
    // to the page. Zero here means that each control, or its filter, consumed the event.
    EXPECT_EQ(page.wheels, 0);

    // Keys still work as in the base classes; the filter lets other events through.
    send_key(spin, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 13);
    send_key(combo, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "2x");
    send_key(slider, QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 41);
    // Two calls give the same pointer, so one filter object can be shared by many widgets.
    EXPECT_EQ(no_wheel_filter(), no_wheel_filter());
}

// ---- drop-downs' hover -------------------------------------------------------

// The box's list closes (a row chosen, a click elsewhere) with the pointer
// off the box, or on it: the box is drawn in its hover colour only in the
// second case. The window system gives a box no Leave once its list has
// closed; the box is told itself.
TEST(DropDownHover, AListClosingAwayFromThePointerEndsTheBoxsHover) {
    // These two colours must stay equal to the ones in the style sheet below, since the test tells
    // the hover state from a painted pixel.
    const QColor ground(0xfc, 0xfc, 0xfc);
    const QColor hover(0xde, 0xde, 0xde);
    struct Case {
        const char* name;
        bool pointer_on_box;
    } cases[] = {{"the pointer away", false}, {"the pointer on the box", true}};
    for (const Case& c : cases) {
        for (const bool multi : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (multi ? ", multiple selection" : ", one choice"));
            QWidget window;
            window.setStyleSheet(QStringLiteral("QComboBox { background-color: #fcfcfc; border: none; min-height: 26px; }"
                                                "QComboBox:hover { background-color: #dedede; }"));
            window.resize(300, 200);
            QComboBox* box = multi ? static_cast<QComboBox*>(new MultiSelectionComboBox(QStringLiteral("pick"), &window))
                                   : new NoWheelQComboBox(&window);
            box->addItems({QStringLiteral("dark"), QStringLiteral("light")});
            box->setGeometry(10, 10, 150, 30);
            window.show();
            const QPoint far_off = window.mapToGlobal(QPoint(280, 180));
            // The cursor is moved before the list opens, so when it closes the real pointer
            // position already answers whether the box should keep its hover. The Enter event sent
            // next sets the hover flag in both cases, even with the cursor far off.
            QCursor::setPos(c.pointer_on_box ? box->mapToGlobal(box->rect().center()) : far_off);
            // The pointer came over the box before it opened the list.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(box->mapToGlobal(QPoint(5, 5))));
            QApplication::sendEvent(box, &enter);
            ASSERT_TRUE(box->underMouse());
            box->showPopup();
            ASSERT_TRUE(box->view()->isVisible());
            box->hidePopup();
            EXPECT_EQ(box->underMouse(), c.pointer_on_box);
            // grab() paints the box afresh under its style sheet, so the pixel near the left edge
            // shows which rule applies: #dedede with the pointer on the box, #fcfcfc without. This
            // checks the drawing as well as the flag.
            const QImage drawn = box->grab().toImage();
            EXPECT_EQ(drawn.pixelColor(3, drawn.height() / 2), c.pointer_on_box ? hover : ground);
            // A second opening is watched as the first.
            if (c.pointer_on_box) continue;
            QApplication::sendEvent(box, &enter);
            box->showPopup();
            box->hidePopup();
            EXPECT_FALSE(box->underMouse());
        }
    }
}

// ---- MultiSelectionComboBox -------------------------------------------------

// A box filled with 15 rows, as the binding set-up fills it.
struct FilledBox {
    FilledBox() : box("点击展开查看") {
        QStringList names;
        for (int i = 0; i < 15; ++i) names.append(QStringLiteral("node %1").arg(i));
        box.addItems(names);
    }
    // Reads the check marks from the model, top row first, so the result is ascending whatever the
    // click order. It can therefore differ from checked_indexes(): after clicks on 3 and then 1
    // this gives {1, 3}, the other {3, 1}.
    QList<int> ticked_rows() {
        QList<int> rows;
        auto* model = qobject_cast<QStandardItemModel*>(box.model());
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r)->checkState() == Qt::Checked) rows.append(r);
        }
        return rows;
    }
    // Calls the handler directly, which toggles a row without opening the list.
    void press(int row) { box.handleItemPressed(box.model()->index(row, 0)); }

    MultiSelectionComboBox box;
};

// FilledBox is kept apart from the gtest base so that a table test can also make boxes of its own,
// one for each case.
class MultiSelection : public ::testing::Test, public FilledBox {};

TEST_F(MultiSelection, PressesToggleInClickOrder) {
    QSignalSpy spy(&box, &MultiSelectionComboBox::valueChanged);
    press(3);
    press(1);
    press(3);
    ASSERT_EQ(spy.count(), 3);
    // Each signal carries the whole selection and not just the row pressed. Row 3 gives {3}, row 1
    // is appended for {3, 1}, and the second press on 3 takes it out and leaves {1}.
    EXPECT_EQ(spy[0][0].value<QList<int>>(), QList<int>({3}));
    EXPECT_EQ(spy[1][0].value<QList<int>>(), QList<int>({3, 1}));
    EXPECT_EQ(spy[2][0].value<QList<int>>(), QList<int>({1}));
    EXPECT_EQ(ticked_rows(), QList<int>({1}));
    // The current index stays at -1 through all presses; a combo box that is not editable shows
    // its placeholder only while no row is current.
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.placeholderText(), "点击展开查看");
}

// The request is compared with the present ticks as a set. If they agree, nothing is emitted and
// the click order is kept: clicks 3, 1 followed by a request for {3, 1} leave {3, 1}. If they
// differ, the selection is rebuilt in ascending order, so {3, 1} on an unticked box becomes {1,
// 3}. Row 20 does not exist among rows 0 to 14, so asking for it alone clears the box.
TEST_F(MultiSelection, SetSelectedIndexes) {
    struct Case {
        const char* name;
        QList<int> clicks;
        QList<int> idx;
        bool emits;
        QList<int> after;
    } cases[] = {
        {"ticks in ascending order", {}, {3, 1}, true, {1, 3}},
        {"unticks the others", {0, 1, 2}, {0}, true, {0}},
        {"empty list unticks all", {4, 5}, {}, true, {}},
        {"empty list on no ticks returns", {}, {}, false, {}},
        {"repeats do not count", {0}, {0, 0}, false, {0}},
        {"order does not count", {3, 1}, {3, 1}, false, {3, 1}},
        {"a number naming no row is dropped", {2}, {20}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilledBox fresh;
        for (int row : c.clicks) fresh.press(row);
        // Made after the clicks, because each press emits valueChanged as well and would spoil the
        // count.
        QSignalSpy spy(&fresh.box, &MultiSelectionComboBox::valueChanged);
        fresh.box.setSelectedIndexes(c.idx);
        EXPECT_EQ(spy.count(), c.emits ? 1 : 0);
        if (c.emits) {
            EXPECT_EQ(spy[0][0].value<QList<int>>(), c.after);
        }
        EXPECT_EQ(fresh.box.checked_indexes(), c.after);
        // ticked_rows() lists rows from the top, so the expected click order has to be sorted
        // before the two can be compared.
        QList<int> sorted = c.after;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(fresh.ticked_rows(), sorted);
    }
}

TEST_F(MultiSelection, PopupStaysOpenWhileRowsAreTicked) {
    box.resize(200, 30);
    box.show();
    // Has to come before any call of view(), which would itself create the popup and its list.
    EXPECT_EQ(box.findChild<QAbstractItemView*>(), nullptr) << "the popup is made when it first opens";
    box.showPopup();
    auto* view = qobject_cast<QListView*>(box.view());
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::NoSelection);
    const QPoint at = view->visualRect(box.model()->index(2, 0)).center();
    // Press and release go to the viewport, since that is the widget in an item view that receives
    // mouse events. The release matters most: in an ordinary combo box it chooses the row and
    // closes the list, while here it must do neither.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(ticked_rows(), QList<int>({2}));
    EXPECT_EQ(box.currentIndex(), -1);
    box.hidePopup();

    send_wheel(&box);
    EXPECT_EQ(ticked_rows(), QList<int>({2}));
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(MultiSelection, ReTranslateNeedsOneTextARow) {
    press(4);
    QStringList english;
    for (int i = 0; i < 15; ++i) english.append(QStringLiteral("place %1").arg(i));
    // Fourteen texts for fifteen rows are refused as a whole: the placeholder and the rows keep
    // their old texts, so a failed call leaves no half-translated box.
    EXPECT_FALSE(box.reTranslateUi("Click to Expand", english.mid(1)));
    EXPECT_EQ(box.placeholderText(), "点击展开查看");
    EXPECT_EQ(box.itemText(0), "node 0");

    EXPECT_TRUE(box.reTranslateUi("Click to Expand", english));
    EXPECT_EQ(box.placeholderText(), "Click to Expand");
    EXPECT_EQ(box.itemText(14), "place 14");
    // Ticks belong to rows and not to their texts, so row 4 stays selected after every text has
    // changed.
    EXPECT_EQ(box.checked_indexes(), QList<int>({4}));
    EXPECT_EQ(ticked_rows(), QList<int>({4}));
}

// ---- QShortCutWidget -------------------------------------------------------

class ShortcutField : public ::testing::Test {
protected:
    ShortcutField() {
        bind(ConfigMap{});
    }
    // Starts again with a new field on the given map. The old field is destroyed while its button
    // is still alive, and the new one is set up only once both objects exist. ASSERT_TRUE needs a
    // function returning void, so it could not stand in the constructor itself; on failure it
    // leaves only this function.
    void bind(ConfigMap map) {
        ASSERT_TRUE(config.set(config.shortcut_config, ConfigValue(std::move(map))));
        field = std::make_unique<QShortCutWidget>();
        reset = std::make_unique<QToolButton>();
        field->setup_shortcut(reset.get(), &config.shortcut_config, "pose_cal", &config);
    }
    static ConfigValue names(std::initializer_list<const char*> list) {
        ConfigValue::List out;
        for (const char* n : list) out.emplace_back(n);
        return out;
    }
    // Gives the same text form as entry(), so an expected combination can be written as a list of
    // stored names.
    static std::string repr(std::initializer_list<const char*> list) { return names(list).repr(); }
    // The field is never shown and so gets no focus from the window system; sending the event
    // starts a recording, and focus_out() ends it.
    void focus_in() {
        QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(field.get(), &e);
    }
    void focus_out() {
        QFocusEvent e(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(field.get(), &e);
    }
    void press(int key, const QString& text = {}) { send_key(field.get(), QEvent::KeyPress, key, text); }
    void release(int key) { send_key(field.get(), QEvent::KeyRelease, key); }
    // The entry's repr ("['control', 'A']"), nullopt when absent.
    std::optional<std::string> entry() const {
        // The local value has to outlive e, which points into its map; the text is built before
        // both go away.
        const ConfigValue map = config.get(config.shortcut_config);
        const ConfigValue* e = map.map().find("pose_cal");
        if (e == nullptr) return std::nullopt;
        return e->repr();
    }

    // Declared first, so the fake is in place before the config and the field are made and is
    // removed only after they are gone.
    testing::ScopedFakeHotkeys hotkeys;
    Config config;
    std::unique_ptr<QShortCutWidget> field;
    std::unique_ptr<QToolButton> reset;
};

// Each case replays key steps on a freshly bound field. Modifiers come out in a fixed order
// however they were pressed (Shift, Ctrl, S gives Ctrl+Shift+S), at most two are taken, and a main
// key counts only if it has text and follows a modifier. In Ctrl, A, B the B replaces the A,
// giving Ctrl+B. A recording without a main key falls back to the idle prompt and stores nothing.
TEST_F(ShortcutField, RecordingRules) {
    struct Step {
        bool down;
        int key;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* shown_after_release;
        std::optional<std::string> written;  // after focus out; nullopt: nothing written
    } cases[] = {
        {"Ctrl then A", {{true, Qt::Key_Control, ""}, {true, Qt::Key_A, "a"}, {false, Qt::Key_A, ""},
                         {false, Qt::Key_Control, ""}},
         "Ctrl+A", repr({"control", "A"})},
        {"modifiers in fixed order", {{true, Qt::Key_Shift, ""}, {true, Qt::Key_Control, ""}, {true, Qt::Key_S, "s"},
                                      {false, Qt::Key_S, ""}, {false, Qt::Key_Shift, ""}, {false, Qt::Key_Control, ""}},
         "Ctrl+Shift+S", repr({"control", "shift", "S"})},
        {"a third modifier is not taken",
         {{true, Qt::Key_Control, ""}, {true, Qt::Key_Shift, ""}, {true, Qt::Key_Alt, ""}, {true, Qt::Key_Q, "q"},
          {false, Qt::Key_Q, ""}, {false, Qt::Key_Alt, ""}, {false, Qt::Key_Shift, ""}, {false, Qt::Key_Control, ""}},
         "Ctrl+Shift+Q", repr({"control", "shift", "Q"})},
        {"Win first", {{true, Qt::Key_Alt, ""}, {true, Qt::Key_Meta, ""}, {true, Qt::Key_5, "5"}, {false, Qt::Key_5, ""},
                       {false, Qt::Key_Meta, ""}, {false, Qt::Key_Alt, ""}},
         "Win+Alt+5", repr({"window", "alt", "5"})},
        {"a later main key replaces the earlier",
         {{true, Qt::Key_Control, ""}, {true, Qt::Key_A, "a"}, {true, Qt::Key_B, "b"}, {false, Qt::Key_A, ""},
          {false, Qt::Key_B, ""}, {false, Qt::Key_Control, ""}},
         "Ctrl+B", repr({"control", "B"})},
        {"a main key needs a modifier first", {{true, Qt::Key_A, "a"}, {false, Qt::Key_A, ""}},
         "点击设置快捷键", std::nullopt},
        {"a key without text is not a main key", {{true, Qt::Key_Control, ""}, {true, Qt::Key_F5, ""},
                                                  {false, Qt::Key_F5, ""}, {false, Qt::Key_Control, ""}},
         "点击设置快捷键", std::nullopt},
        {"modifiers alone", {{true, Qt::Key_Control, ""}, {false, Qt::Key_Control, ""}}, "点击设置快捷键", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field and an empty map for each case; otherwise the combination stored by the
        // previous one would be shown in place of the recording prompt.
        bind(ConfigMap{});
        focus_in();
        EXPECT_EQ(field->text(), "按键盘设置快捷键");
        for (const Step& s : c.steps) {
            if (s.down) {
                press(s.key, QString::fromLatin1(s.text));
            } else {
                release(s.key);
            }
        }
        // Decoded as UTF-8 because some expected texts are Chinese, whereas the key texts above
        // are plain Latin-1.
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown_after_release));
        focus_out();
        if (c.written) {
            EXPECT_EQ(entry(), c.written);
        } else {
            EXPECT_EQ(entry(), std::nullopt);
            EXPECT_EQ(field->text(), "点击设置快捷键");
        }
    }
}

// The text is refreshed at each key press, before any release, so the user sees a combination
// grow.
TEST_F(ShortcutField, TextFollowsTheKeysWhileRecording) {
    focus_in();
    press(Qt::Key_Control);
    EXPECT_EQ(field->text(), "Ctrl");
    press(Qt::Key_Shift);
    EXPECT_EQ(field->text(), "Ctrl+Shift");
    press(Qt::Key_A, "A");
    EXPECT_EQ(field->text(), "Ctrl+Shift+A");
    press(Qt::Key_Alt);  // a third modifier changes nothing, not even the text
    EXPECT_EQ(field->text(), "Ctrl+Shift+A");
}

// A new combination is taken when all its keys occur in another entry: Ctrl+A lies within
// Ctrl+Shift+A. The test does not run the other way, so Ctrl+Shift+A stays free beside a stored
// Ctrl+A.
TEST_F(ShortcutField, DuplicatesAreFoundByContainment) {
    ConfigMap map;
    map.set("fbx_record", names({"control", "shift", "A"}));
    map.set("pose_cal", names({"alt", "P"}));
    bind(map);
    EXPECT_EQ(field->text(), "Alt+P");

    // Ctrl+A is contained in Ctrl+Shift+A: taken; the old combination stays.
    focus_in();
    press(Qt::Key_Control);
    press(Qt::Key_A, "a");
    release(Qt::Key_A);
    release(Qt::Key_Control);
    // The refused keys are dropped on release, while the field still has focus; the stored Alt+P
    // comes back only with the focus out below.
    EXPECT_EQ(field->text(), "点击设置快捷键");
    const auto toasts = field->findChildren<Toast*>();
    ASSERT_EQ(toasts.size(), 1);  // one warning per check
    EXPECT_EQ(toasts[0]->getTitle(), "Tarvix:[shortcut]");
    focus_out();
    EXPECT_EQ(field->text(), "Alt+P");
    EXPECT_EQ(entry(), repr({"alt", "P"}));

    // check_repeat takes display names ("Ctrl") although the map holds stored ones ("control").
    // Ctrl+Alt+A is free because Alt is missing from Ctrl+Shift+A.
    EXPECT_TRUE(field->check_repeat({"Ctrl", "A"}));
    EXPECT_FALSE(field->check_repeat({"Ctrl", "Alt", "A"}));
    EXPECT_FALSE(field->check_repeat({"Alt", "P"}));  // its own entry does not count

    // Ctrl+Shift+A is free when another holds only Ctrl+A.
    ConfigMap other;
    other.set("fbx_record", names({"control", "A"}));
    bind(other);
    EXPECT_FALSE(field->check_repeat({"Ctrl", "Shift", "A"}));
}

TEST_F(ShortcutField, WritesOnlyAChange) {
    ConfigMap map;
    map.set("pose_cal", names({"control", "shift", "A"}));
    bind(map);
    // Created after bind(), which writes the config itself, so only writes made by the field are
    // counted.
    QSignalSpy writes(&config.shortcut_config, &ConfigItem::valueChanged);

    focus_in();
    EXPECT_EQ(field->text(), "Ctrl+Shift+A");
    focus_out();
    EXPECT_EQ(field->text(), "Ctrl+Shift+A");
    EXPECT_EQ(writes.count(), 0);

    focus_in();
    press(Qt::Key_Control);
    press(Qt::Key_A, "a");
    // Ctrl is let go before A here, unlike in the next round; the order of release has no effect
    // on the result.
    release(Qt::Key_Control);
    release(Qt::Key_A);
    focus_out();
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(entry(), repr({"control", "A"}));

    focus_in();
    press(Qt::Key_Control);
    press(Qt::Key_A, "a");
    release(Qt::Key_A);
    release(Qt::Key_Control);
    focus_out();
    // Recording the combination that is already stored counts as no change, so the total stays at
    // one.
    EXPECT_EQ(writes.count(), 1);
}

TEST_F(ShortcutField, FocusPausesTheHotKeys) {
    hotkeys.fake.start_checking();
    ASSERT_TRUE(hotkeys.fake.add_hotkey({"control", "A"}, [] {}));
    focus_in();
    EXPECT_FALSE(hotkeys.fake.is_checking());
    // The hot key remains registered while the field has focus but does not fire, so typing a
    // combination cannot set off its action. After focus out it fires again without being added
    // anew.
    EXPECT_FALSE(hotkeys.fake.fire({"control", "A"}));
    focus_out();
    EXPECT_TRUE(hotkeys.fake.is_checking());
    EXPECT_TRUE(hotkeys.fake.fire({"control", "A"}));
}

TEST_F(ShortcutField, ResetRemovesTheEntry) {
    ConfigMap map;
    map.set("pose_cal", names({"control", "A"}));
    map.set("fbx_record", names({"alt", "R"}));
    bind(map);
    QSignalSpy writes(&config.shortcut_config, &ConfigItem::valueChanged);
    EXPECT_FALSE(reset->icon().isNull());
    reset->click();
    EXPECT_EQ(field->text(), "点击设置快捷键");
    EXPECT_EQ(entry(), std::nullopt);
    // Only the field's own key is taken out of the shared map; the other shortcut must survive the
    // single write.
    EXPECT_NE(config.get(config.shortcut_config).map().find("fbx_record"), nullptr);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_TRUE(field->current_combination().isEmpty());

    reset->click();  // no entry: nothing written
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(field->text(), "点击设置快捷键");
}

// Only the modifiers have two spellings; a main key such as Space passes through unchanged. The
// two conversions undo each other, with the order of the names kept.
TEST(ShortcutNames, StoredAndDisplayForms) {
    const QStringList stored{"window", "control", "shift", "alt", "Space"};
    const QStringList shown{"Win", "Ctrl", "Shift", "Alt", "Space"};
    EXPECT_EQ(QShortCutWidget::to_display_form(stored), shown);
    EXPECT_EQ(QShortCutWidget::to_stored_form(shown), stored);
}

// ---- FileDropFrame ---------------------------------------------------------

std::unique_ptr<QMimeData> urls(const QStringList& list) {
    // The caller keeps ownership: drag and drop events hold only a bare pointer to the data, so it
    // must outlive every event made from it.
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> u;
    for (const QString& s : list) u.append(QUrl(s));
    data->setUrls(u);
    return data;
}

// The browse dialog is made above the themed form, as the program's other
// file dialogs are: no rule of the form's sheet reaches it (half a dark
// dialog in a light frame before), and Qt's own texts are in the language.
TEST(FileDropFrame, TheBrowseDialogIsThePlainOneInTheUsersLanguage) {
    for (const char* language : {"fr_FR", "ru_RU", "en_US"}) {
        // Made before the dialog, because the dialog takes its texts from the translators
        // installed when it is built.
        UserTranslator trans(*qApp, TranslatorOptions{.language = QString::fromLatin1(language)});
        ASSERT_NE(trans.qt_translator(), nullptr) << language << ": Qt's catalogue " << UserTranslator::qt_catalogue_name(language).toStdString();
        QWidget window;
        auto* form = new QWidget(&window);
        form->setStyleSheet(theme::read_text(QString::fromLatin1(theme::base_sheet_path)));
        auto* frame = new FileDropFrame({"vrm"}, form);
        QString look_in;
        bool plain = false;
        bool found = false;
        // browseFile() blocks in the dialog's own event loop, so the check is queued beforehand
        // and runs once that loop turns. The captured locals are still alive then, because the
        // call has not returned.
        QTimer::singleShot(0, frame, [&] {
            auto* dialog = window.findChild<QFileDialog*>();
            if (dialog == nullptr) return;
            found = true;
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
            // Two signs that the form's sheet does not apply: the dialog's parent is the window
            // above the form, and the combo box uses the application's style object. A widget
            // reached by a style sheet gets a wrapping style of its own instead.
            plain = dialog->parentWidget() == &window && combo != nullptr && combo->style() == QApplication::style();
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))) look_in = label->text();
            // Ends the dialog's loop; without it browseFile() would wait for a user and the test
            // would hang.
            dialog->reject();
        });
        frame->browseFile();
        ASSERT_TRUE(found) << language;
        EXPECT_TRUE(plain) << language << ": the form's sheet reaches the dialog";
        const QString expected = QCoreApplication::translate("QFileDialog", "Look in:");
        EXPECT_EQ(look_in, expected) << language;
        // Without a working translation both sides of the check above would be the English source
        // text and still match, so the other languages must also differ from it.
        if (QLatin1String(language) != QLatin1String("en_US")) {
            EXPECT_NE(look_in, QStringLiteral("Look in:")) << language;
        }
    }
}

TEST(FileDropFrame, AcceptsOneLocalFileWithAListedEnding) {
    FileDropFrame frame({"pmx", "vrm", "tarv_skeleton"});
    EXPECT_EQ(frame.label_suffix->text(), "*.pmx *.vrm *.tarv_skeleton");
    EXPECT_EQ(frame.name_filter, "select file(*.pmx *.vrm *.tarv_skeleton)");
    EXPECT_EQ(frame.label->text(), "Drag and Drop File Here");
    EXPECT_EQ(frame.browseLabel->text(), "Browse File");

    // The ending is taken from the file name and compared exactly: avatar.body.vrm passes by its
    // last part, model.PMX fails on case, and the dot in my.files does not count for the file
    // named model. The URL must be local and the only one.
    struct Case {
        const char* name;
        QStringList urls;
        bool accepted;
    } cases[] = {
        {"one pmx", {"file:///home/u/model.pmx"}, true},
        {"two dots", {"file:///home/u/avatar.body.vrm"}, true},
        {"own skeleton", {"file:///tmp/a.tarv_skeleton"}, true},
        {"two files", {"file:///a.pmx", "file:///b.pmx"}, false},
        {"letter case counts", {"file:///home/u/model.PMX"}, false},
        {"dot only in a folder", {"file:///C:/my.files/model"}, false},
        {"web link", {"https://example.com/model.pmx"}, false},
        {"other ending", {"file:///a.fbx"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = urls(c.urls);
        EXPECT_EQ(frame.accepts(data.get()), c.accepted);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that an accepted state afterwards can come only from the frame's
        // handler.
        enter.setAccepted(false);
        QApplication::sendEvent(&frame, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);

        QSignalSpy dropped(&frame, &FileDropFrame::fileDropped);
        // Straight to the handler: Qt delivers drops only after an accepted
        // drag enter, and the handler itself looks only at the first file.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        // QWidget makes event() protected while QObject has it public, hence the cast; the call is
        // virtual and still reaches the frame's own handling.
        static_cast<QObject&>(frame).event(&drop);
        const bool announced = c.accepted || c.urls.size() > 1;
        ASSERT_EQ(dropped.count(), announced ? 1 : 0);
        EXPECT_EQ(drop.isAccepted(), announced) << "a file taken is a drop accepted";
        if (announced) {
            EXPECT_EQ(dropped[0][0].toString(), QUrl(c.urls.front()).toLocalFile());
        }
    }

    QMimeData text;
    // Plain text carries no URL, so it is refused even though it reads like a file name with a
    // listed ending.
    text.setText("model.pmx");
    EXPECT_FALSE(frame.accepts(&text));
}

}  // namespace
}  // namespace tarvix::ui
