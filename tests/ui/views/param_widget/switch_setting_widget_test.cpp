/*
 * Tests a settings row that shows one or two boolean config items as captioned switches, each
 * bound to its item's value in a shared store. Control runs both ways: toggling a switch writes to
 * the store, and a write to the store moves the switch, through the event queue when it comes from
 * another thread. Captions take a separate path and appear only once reTranslateUi() has run. Each
 * test declares the store and items before the row, so they outlive the row that refers to them.
 */
#include "ui/views/param_widget/switch_setting_widget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTranslator>

#include <gtest/gtest.h>

#include <thread>

#include "core/common/config_item.h"
#include "core/common/config_source.h"
#include "core/common/config_test_util.h"
#include "ui/common/switch_check_box.h"
#include "ui/qstring_printer_test_util.h"

namespace tarvix::ui {
namespace {

// The value given here is what a switch shows while the store holds nothing for the item. The
// caption is source text, looked up for translation under the context "capP_o".
std::unique_ptr<ConfigItem> on_off(const char* name, bool value, const char* caption) {
    return std::make_unique<ConfigItem>("capP_o", name, value, std::make_unique<BoolValidator>(), nullptr, false,
                                        QString::fromUtf8(caption));
}

TEST(SwitchSettingWidget, OneSettingKeepsThePlaceOfTheRightPair) {
    TarvConfig store;
    auto left = on_off("use_shoulder_link1", true, "肩部联动");
    SwitchSettingWidget row(*left, nullptr, store);
    ASSERT_EQ(row.lay->count(), 7);
    const int stretch[] = {1, 0, 1, 2, 0, 1, 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(row.lay->stretch(i), stretch[i]) << i;
    EXPECT_EQ(row.lay->itemAt(1)->widget(), row.label_left);
    EXPECT_EQ(row.lay->itemAt(2)->widget(), row.switch_left);
    // QLabel derives from QFrame, so comparing the meta-object exactly proves these cells are
    // plain frames. Cells 4 and 5 are where the right label and switch go when there is a second
    // item.
    for (int i : {0, 3, 4, 5, 6}) {
        QWidget* w = row.lay->itemAt(i)->widget();
        EXPECT_EQ(w->metaObject(), &QFrame::staticMetaObject) << i;
    }
    EXPECT_EQ(row.lay->spacing(), 5);
    EXPECT_EQ(row.label_right, nullptr);
    EXPECT_EQ(row.switch_right, nullptr);
    EXPECT_TRUE(row.label_left->text().isEmpty());
    row.reTranslateUi();
    EXPECT_EQ(row.label_left->text(), QString::fromUtf8("肩部联动"));
    EXPECT_TRUE(row.label_left->wordWrap());
}

TEST(SwitchSettingWidget, SwitchesAndItemsFollowEachOther) {
    TarvConfig store;
    auto left = on_off("ik_vertical", true, "纵向 IK");
    auto right = on_off("ik_horizon", false, "横向 IK");
    // The logs must exist before the row, or a write made during construction would go uncounted.
    ChangeLog left_changes(*left);
    ChangeLog right_changes(*right);
    SwitchSettingWidget row(*left, right.get(), store);
    EXPECT_TRUE(row.switch_left->isChecked());
    EXPECT_FALSE(row.switch_right->isChecked());
    EXPECT_EQ(left_changes.count(), 0);  // building only reads
    EXPECT_EQ(row.lay->itemAt(4)->widget(), row.label_right);
    EXPECT_EQ(row.lay->itemAt(5)->widget(), row.switch_right);

    // Unchecking stores the check state 0, which the store holds as false.
    row.switch_left->setChecked(false);
    EXPECT_EQ(store.get(*left), ConfigValue(false));
    // Equality with false also accepts an integer 0, so the held type needs its own check.
    EXPECT_TRUE(store.get(*left).is_int());
    EXPECT_EQ(left_changes.count(), 1);
    row.switch_left->setChecked(true);
    EXPECT_EQ(store.get(*left), ConfigValue(true));
    EXPECT_TRUE(store.get(*left).is_bool());
    EXPECT_EQ(left_changes.count(), 2);
    EXPECT_EQ(right_changes.count(), 0);  // the right switch's item is its own

    row.switch_right->setChecked(true);
    EXPECT_EQ(store.get(*right), ConfigValue(true));
    EXPECT_EQ(store.get(*left), ConfigValue(true));

    // A reset elsewhere moves the switch, announced once.
    ASSERT_TRUE(store.set(*right, false));
    EXPECT_FALSE(row.switch_right->isChecked());
    // The first change came from checking the switch, the second from this set. A switch that
    // wrote back when moved would make it 3.
    EXPECT_EQ(right_changes.count(), 2);
    EXPECT_EQ(store.get(*right), ConfigValue(false));

    // From another thread, queued to the switch.
    std::thread other([&] { ASSERT_TRUE(store.set(*left, false)); });
    other.join();
    // The join proves the write is done, yet the switch stays checked until this thread processes
    // its events.
    EXPECT_TRUE(row.switch_left->isChecked());
    QCoreApplication::processEvents();
    EXPECT_FALSE(row.switch_left->isChecked());
}

TEST(SwitchSettingWidget, CaptionsFollowTheLanguage) {
    TarvConfig store;
    auto left = on_off("arm_ik_side", false, "A-Pose 约束");
    auto right = on_off("arm_ik_center", false, "合掌约束");
    SwitchSettingWidget row(*left, right.get(), store);
    row.reTranslateUi();
    EXPECT_EQ(row.label_left->text(), QString::fromUtf8("A-Pose 约束"));
    EXPECT_EQ(row.label_right->text(), QString::fromUtf8("合掌约束"));
    struct English : QTranslator {
        // A QTranslator with no file loaded counts as empty, and installTranslator() returns false
        // for an empty one.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override {
            // A null string means no translation, so Qt falls back to the source text.
            if (QByteArray(context) != "capP_o") return {};
            const QString s = QString::fromUtf8(source);
            if (s == QString::fromUtf8("A-Pose 约束")) return QStringLiteral("A-Pose Constr");
            if (s == QString::fromUtf8("合掌约束")) return QStringLiteral("Palms Constr");
            return {};
        }
    } english;
    QCoreApplication::installTranslator(&english);
    row.reTranslateUi();
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(row.label_left->text(), "A-Pose Constr");
    EXPECT_EQ(row.label_right->text(), "Palms Constr");
}

}  // namespace
}  // namespace tarvix::ui
