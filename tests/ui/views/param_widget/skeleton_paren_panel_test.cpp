// The parameter panel on the real form: both pages as the tables give them,
// their texts and caption widths in Chinese and English, the node heights,
// the glyphs and the help links.
#include "ui/views/param_widget/skeleton_paren_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <variant>

#include "core/common/config.h"
#include "ui/common/theme.h"
#include "core/common/config_test_util.h"
#include "core/common/languages.h"
#include "core/common/my_logger.h"
#include "ui/common/switch_check_box.h"
#include "ui/qstring_printer_test_util.h"
#include "ui/views/param_widget/english_test_util.h"
#include "ui/views/param_widget/frames.h"
#include "ui/views/param_widget/switch_setting_widget.h"
#include "ui/views/param_widget/url_recorder_test_util.h"
#include "ui/views/param_widget/value_setting_widget.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

using Panel = SkeletonParenPanel;
using NumericList = std::vector<ValueSettingWidget*> Panel::*;
using SwitchList = std::vector<SwitchSettingWidget*> Panel::*;
using AnyList = std::variant<NumericList, SwitchList>;

// Builds the real form on a plain root widget and the panel on top of it, bound to a fresh Config.
// The panel is declared last and so destroyed first, while the form, the settings and the result
// object it refers to still exist. Keep that order when adding members.
class PanelTest : public ::testing::Test {
protected:
    // The constructor does not call reTranslateUi, so captions, help links and help targets start
    // out empty. A test that reads them has to call it first. The language callback captures the
    // fixture and reads system_locale at each call, which lets a test change the locale after the
    // panel is built.
    PanelTest() {
        form.setupUi(&root);
        panel = std::make_unique<Panel>(form, ParamsPanelOptions{.config = &cfg, .dy = &dy, .default_lang = [this] {
                                                                     return default_lang_for_locale(system_locale);
                                                                 }});
    }

    // Turns a numeric or a switch list into one list of plain widgets, in the panel's order, so
    // that the layout tests can compare both kinds of row with what a frame holds.
    QList<QWidget*> rows(AnyList list) const {
        QList<QWidget*> out;
        std::visit([&](auto member) {
            for (auto* r : (*panel).*member) out << r;
        },
                   list);
        return out;
    }
    static QString zh(const char* s) { return QString::fromUtf8(s); }

    QWidget root;
    Ui_MainFrame form;
    Config cfg;
    DynamicSettingResult dy;
    // Matters when the language setting is "auto"; an explicit language is used whatever stands
    // here.
    QString system_locale = QStringLiteral("en_GB");
    std::unique_ptr<Panel> panel;
};

// ---- the capture-parameter page ---------------------------------------------

struct NumericExpect {
    // A pointer to a member rather than to a list, so the table can be constant and shared while
    // each test has its own panel.
    NumericList list;
    const char* attribute;
    const char* zh;
    const char* en;
    // Whether the step is an integer or a floating value counts as well as its size: 1 gives a
    // slider with one position for each whole step, 0.1 one with 500 positions.
    ConfigValue min, max, step, def;
    int dp;  // as shown: 0 for the whole steps of 1
    // The least number of characters of the value text, filled up with spaces on the right: 0 at
    // length 3 reads "0  ", 1.0 at length 4 reads "1.0 ".
    int label_len;
    const char* text;
};

// Rows of the same list must stand here in the panel's order, since the test pairs them by a
// running index: the second up_leg_param entry is compared with up_leg_param[1]. Rows of different
// lists may be mixed freely.
const NumericExpect numeric_rows[] = {
    {&Panel::up_leg_param, "up_leg_compensate_slide", "侧偏补偿", "Side Tilt Compensation", -35, 35, 1, 0, 0, 3, "0  "},
    {&Panel::up_leg_param, "up_leg_compensate_updown", "高低补偿", "Height Compensation", -15, 15, 1, 0, 0, 3, "0  "},
    {&Panel::up_leg_param, "up_leg_compensate_angle", "旋转补偿", "Rotation Compensation", -15, 15, 1, 0, 0, 3, "0  "},
    {&Panel::up_leg_param, "up_leg_thresh", "线性区间", "Linear Interval", 15, 180, 1, 25, 0, 3, "25 "},
    {&Panel::up_leg_angle_dis_param, "up_leg_distance_angle", "上腿默认夹角", "Upper Leg Default Angle", -25, 25, 1, 0, 0, 3, "0  "},
    {&Panel::lower_leg_param, "down_leg_compensate_slide", "侧偏补偿", "Side Tilt Compensation", -35, 35, 1, 0, 0, 3, "0  "},
    {&Panel::lower_leg_param, "down_leg_compensate_updown", "高低补偿", "Height Compensation", -15, 15, 1, 0, 0, 3, "0  "},
    {&Panel::lower_leg_param, "down_leg_compensate_angle", "旋转补偿", "Rotation Compensation", -15, 15, 1, 0, 0, 3, "0  "},
    {&Panel::lower_leg_param, "down_leg_thresh", "线性区间", "Linear Interval", 15, 180, 1, 25, 0, 3, "25 "},
    {&Panel::down_leg_angle_dis_param, "down_leg_distance_angle", "下腿默认夹角", "Lower Leg Default Angle", -25, 25, 1, 0, 0, 3, "0  "},
    {&Panel::ik_params, "ik_weight", "IK 权重", "IK Weight", 0.1, 5.0, 0.1, 1.0, 1, 4, "1.0 "},
    {&Panel::ik_params, "ik_leg_min_angle", "腿部弯曲角度", "Leg Bend Angle", 0.3, 8.0, 0.1, 2.0, 1, 4, "2.0 "},
    {&Panel::ik_params, "hip_ratio_weight", "腰部灵活性", "Waist Flex", 0.5, 2.0, 0.1, 1.0, 1, 4, "1.0 "},
    {&Panel::arm_params, "arm_ik_side_max", "A-Pose 约束幅度", "A-Pose Constr Amt", 0, 0.4, 0.01, 0.1, 2, 4, "0.10"},
    {&Panel::arm_params, "arm_ik_center_max", "合掌约束幅度", "Palms Constr Amt", 0, 0.5, 0.01, 0.2, 2, 4, "0.20"},
    {&Panel::shoulder_param, "shoulder_updown_link", "上下联动", "Up-Down Linkage", 0, 45, 1, 20, 0, 3, "20 "},
    {&Panel::shoulder_param, "shoulder_front_link", "前后联动", "Front-Back Linkage", 0, 40, 1, 25, 0, 3, "25 "},
    {&Panel::shoulder_param, "shoulder_thresh", "线性区间", "Linear Interval", 30, 120, 1, 66, 0, 3, "66 "},
    {&Panel::shoulder_sensitive, "shoulder_front_sensitive", "肩部前后敏感度", "Shoulder Front-Back Sensitivity", 0.5, 3.5, 0.1, 2.0, 2, 4, "2.00"},
    {&Panel::shoulder_sensitive, "shoulder_updown_sensitive", "肩部上下敏感度", "Shoulder Up-Down Sensitivity", 0.5, 3.5, 0.1, 1.5, 2, 4, "1.50"},
};

// One row with one or two switches. The left half is always filled in; a null right attribute
// means that the row has no second switch, and the other right fields are then not read.
struct SwitchExpect {
    SwitchList list;
    const char* left;
    const char* left_zh;
    const char* left_en;
    bool left_on;
    const char* right;  // null: none
    const char* right_zh;
    const char* right_en;
    bool right_on;
};

// As with the numeric rows, entries of one list follow the panel's order: the two other_switch
// entries are its rows 0 and 1.
const SwitchExpect switch_rows[] = {
    {&Panel::up_leg_switch, "up_leg_use_compensate", "应用补偿", "Apply Compensation", true, "up_leg_auto_calculate", "校准时自动计算", "Auto calculate during calibration", true},
    {&Panel::lower_leg_switch, "down_leg_use_compensate", "应用补偿", "Apply Compensation", true, "down_leg_auto_calculate", "校准时自动计算", "Auto calculate during calibration", true},
    {&Panel::ik_switch, "ik_vertical", "纵向 IK", "Vertical IK", true, "ik_horizon", "横向 IK", "Horizontal IK", true},
    {&Panel::arm_switch, "arm_ik_side", "A-Pose 约束", "A-Pose Constr", false, "arm_ik_center", "合掌约束", "Palms Constr", false},
    {&Panel::shoulder_switch, "use_shoulder_link", "肩部联动", "Shoulder Linkage", true, nullptr, nullptr, nullptr, false},
    {&Panel::other_switch, "auto_root_chest_slant_calibrate", "胸腰斜歪约束", "Chest-Waist Tilt Constraint", false, "auto_head_slant_calibrate", "头部斜歪约束", "Head Tilt Constraint", false},
    {&Panel::other_switch, "use_human_constraint", "脚踝约束", "Ankle Constraint", true, "auto_chest_rotate_v0", "VR胸部纠偏", "VR Chest Fix", false},
};

// Walks the table once for ranges, defaults and value texts, then once in each language for the
// captions. Since every entry is matched by position, a row that moved within its list shows up as
// a wrong config item.
TEST_F(PanelTest, NumericRowsAsTheTableGivesThem) {
    // Counts the rows already seen of each list, keyed by the address of the panel's vector,
    // because a pointer to a member has no ordering that a map could use.
    std::map<const void*, std::size_t> next;
    for (const NumericExpect& e : numeric_rows) {
        SCOPED_TRACE(e.attribute);
        const std::size_t i = next[&((*panel).*e.list)]++;
        // Stops before the index is used: a list with too few rows would otherwise be read past
        // its end.
        ASSERT_LT(i, ((*panel).*e.list).size());
        ValueSettingWidget* r = ((*panel).*e.list)[i];
        EXPECT_EQ(&r->config, cfg.find_item(e.attribute));
        const RangeValidator& range = r->config.range();
        EXPECT_EQ(range.min(), e.min);
        EXPECT_EQ(range.max(), e.max);
        EXPECT_EQ(range.step_value(), e.step);
        // Checks the kind of the number apart from its value, as the slider's range below is
        // chosen by it.
        EXPECT_EQ(range.step_value().is_int(), e.step.is_int());
        EXPECT_EQ(r->config.defaultValue(), e.def);
        EXPECT_EQ(r->dp, e.dp);
        EXPECT_EQ(r->label_len, e.label_len);
        EXPECT_EQ(r->label->text(), e.text);
        // With an integer step the slider has one position per unit, counted from the minimum: -35
        // to 35 gives a maximum of 70, and 15 to 180 gives 165. Every other row uses 500 positions
        // whatever its range.
        EXPECT_EQ(r->slider->maximum(), e.step.is_int() ? static_cast<int>(e.max.to_int() - e.min.to_int()) : 500);
    }
    // The loop above finds missing rows; comparing the sizes with the final counts finds extra
    // ones that the table does not know.
    for (const auto& e : numeric_rows) EXPECT_EQ(((*panel).*e.list).size(), next[&((*panel).*e.list)]);

    panel->reTranslateUi();
    // A fresh set of counters, since those in next now stand at the end of each list.
    std::map<const void*, std::size_t> at;
    for (const NumericExpect& e : numeric_rows) EXPECT_EQ(((*panel).*e.list)[at[&((*panel).*e.list)]++]->display_label->text(), zh(e.zh));
    // Stays installed until the end of the test. The captions are set by reTranslateUi, so it has
    // to run again after the catalogue is in place.
    testing::ScopedEnglish english;
    ASSERT_TRUE(english.loaded());
    panel->reTranslateUi();
    at.clear();
    for (const NumericExpect& e : numeric_rows) EXPECT_EQ(((*panel).*e.list)[at[&((*panel).*e.list)]++]->display_label->text(), e.en);
}

// Runs the same check in Chinese and in English. States, defaults and bindings are compared in
// both passes, so a language refresh that disturbed a switch would show in the second one.
TEST_F(PanelTest, SwitchRowsAsTheTableGivesThem) {
    const auto check = [&](bool english) {
        std::map<const void*, std::size_t> next;
        for (const SwitchExpect& e : switch_rows) {
            SCOPED_TRACE(e.left);
            const std::size_t i = next[&((*panel).*e.list)]++;
            ASSERT_LT(i, ((*panel).*e.list).size());
            SwitchSettingWidget* r = ((*panel).*e.list)[i];
            EXPECT_EQ(&r->config_left, cfg.find_item(e.left));
            EXPECT_EQ(r->switch_left->isChecked(), e.left_on);
            // The switch above shows the current value and this is the default; on a fresh Config
            // the two must agree.
            EXPECT_EQ(r->config_left.defaultValue(), ConfigValue(e.left_on));
            EXPECT_EQ(r->label_left->text(), english ? QString(e.left_en) : zh(e.left_zh));
            // A row with one switch has null pointers on its right side. The continue keeps the
            // checks below from dereferencing them.
            if (e.right == nullptr) {
                EXPECT_EQ(r->config_right, nullptr);
                EXPECT_EQ(r->switch_right, nullptr);
                continue;
            }
            EXPECT_EQ(r->config_right, cfg.find_item(e.right));
            EXPECT_EQ(r->switch_right->isChecked(), e.right_on);
            EXPECT_EQ(r->label_right->text(), english ? QString(e.right_en) : zh(e.right_zh));
        }
        // Also proves that no list has more rows than the table names.
        for (const auto& e : switch_rows) EXPECT_EQ(((*panel).*e.list).size(), next[&((*panel).*e.list)]);
    };
    panel->reTranslateUi();
    check(false);
    testing::ScopedEnglish english;
    ASSERT_TRUE(english.loaded());
    panel->reTranslateUi();
    check(true);
}

// Compares the settings bound to controls with the settings of the capture groups. Multisets keep
// duplicates, so a setting with two controls fails just as one with none does.
TEST_F(PanelTest, OneControlForEachCaptureSetting) {
    std::multiset<const ConfigItem*> bound;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        // Leaves out the numeric rows of the skeleton page. The height scale row is a direct child
        // of that page's contents and the bones sit one frame deeper, hence the two parent tests.
        if (auto* r = qobject_cast<ValueSettingWidget*>(w); r && r->parentWidget() != form.scrollAreaWidgetContents_4 &&
                                                            r->parentWidget()->parentWidget() != form.scrollAreaWidgetContents_4)
            bound.insert(&r->config);
        if (auto* r = qobject_cast<SwitchSettingWidget*>(w)) {
            bound.insert(&r->config_left);
            // The right side may be absent, and a null entry would make the sets differ.
            if (r->config_right) bound.insert(r->config_right);
        }
    }
    std::multiset<const ConfigItem*> expected;
    for (const auto& [attribute, item] : cfg.items()) {
        // The capture settings are recognised by the prefix of their group name, so a new setting
        // in such a group makes this test fail until it gets a control.
        if (item->group().startsWith(QLatin1String("capP_"))) expected.insert(item);
    }
    // 20 numeric rows and 13 switches: seven switch rows with two each, less the one that has only
    // a left switch. The fixed count also guards against both sets being empty and therefore
    // equal.
    EXPECT_EQ(expected.size(), 33u);
    EXPECT_EQ(bound, expected);
}

// Describes each column of the capture page as wrapper frames with their row lists and stretch,
// then compares that with the real layouts, including the order and the parent of each row.
TEST_F(PanelTest, ColumnsHoldTheirGroupsThenTheHelpLabel) {
    struct Wrapper {
        std::vector<AnyList> lists;  // switch rows first
        int stretch;
    };
    struct Column {
        QVBoxLayout* layout;
        QWidget* contents;
        std::vector<Wrapper> wrappers;
        // Index into help_labels of the label that closes this column.
        int help;
    } columns[] = {
        {form.verticalLayout_16, form.scrollAreaWidgetContents, {{{&Panel::up_leg_switch, &Panel::up_leg_param}, 5}, {{&Panel::up_leg_angle_dis_param}, 1}}, 0},
        {form.verticalLayout_20, form.scrollAreaWidgetContents_3, {{{&Panel::lower_leg_switch, &Panel::lower_leg_param}, 5}, {{&Panel::down_leg_angle_dis_param}, 1}}, 1},
        {form.verticalLayout_18,
         form.scrollAreaWidgetContents_2,
         {{{&Panel::ik_switch, &Panel::ik_params}, 2},
          {{&Panel::arm_switch, &Panel::arm_params}, 2},
          {{&Panel::shoulder_switch, &Panel::shoulder_param}, 2},
          {{&Panel::shoulder_sensitive}, 1},
          {{&Panel::other_switch}, 1}},
         2},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.layout->objectName().toStdString());
        // One item for each wrapper frame plus the help label. The assertion also keeps the itemAt
        // calls below within the layout.
        ASSERT_EQ(c.layout->count(), static_cast<int>(c.wrappers.size()) + 1);
        for (std::size_t w = 0; w < c.wrappers.size(); ++w) {
            auto* frame = qobject_cast<VLayout*>(c.layout->itemAt(static_cast<int>(w))->widget());
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->parentWidget(), c.contents);
            EXPECT_EQ(frame->accessibleName(), "setting_frame");
            EXPECT_EQ(c.layout->stretch(static_cast<int>(w)), c.wrappers[w].stretch);
            QList<QWidget*> expected;
            // Appends the lists in the order given, so a frame with both kinds must show its
            // switch rows above its numeric ones.
            for (const AnyList& l : c.wrappers[w].lists) expected << rows(l);
            QList<QWidget*> got;
            for (int i = 0; i < frame->lay->count(); ++i) got << frame->lay->itemAt(i)->widget();
            EXPECT_EQ(got, expected);
            for (QWidget* r : got) EXPECT_EQ(r->parentWidget(), frame);
        }
        // The help label comes last and has no stretch, so spare height goes to the wrapper frames
        // and not to the label.
        const int last = c.layout->count() - 1;
        EXPECT_EQ(c.layout->itemAt(last)->widget(), panel->help_labels[c.help]);
        EXPECT_EQ(c.layout->stretch(last), 0);
    }
    // The panel object is itself never placed in the form or shown. The widgets it makes live in
    // the form's own columns.
    EXPECT_EQ(panel->parentWidget(), nullptr);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PanelTest, AResetOrAnImportReachesEveryRow) {
    // Rows changed through their own controls, then the group put back.
    for (ValueSettingWidget* r : panel->up_leg_param) r->btn_reduce_rl->click();
    panel->up_leg_switch[0]->switch_left->setChecked(false);
    // One click on this button moved the value up by ten steps of 1, from 25 to 35. Checking it
    // first proves that the reset has something to undo.
    ASSERT_EQ(cfg.get(cfg.up_leg_thresh), ConfigValue(35));
    // Resets through the config and not through the rows, so the texts below can change only if
    // each row follows its setting.
    ASSERT_TRUE(cfg.reset_setting(QStringLiteral("capP_u")));
    const char* defaults[] = {"0  ", "0  ", "0  ", "25 "};
    // The loop covers the four rows of the reset group, in the order of the defaults above.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->up_leg_param[i]->label->text(), defaults[i]);
    EXPECT_TRUE(panel->up_leg_switch[0]->switch_left->isChecked());

    // An import of another machine's settings.
    Config other;
    // A few settings of different kinds are moved away from their defaults: two numeric capture
    // rows, a switch and a bone. Between them they reach both pages.
    ASSERT_TRUE(other.set(other.ik_weight, 2.5));
    ASSERT_TRUE(other.set(other.shoulder_thresh, 100));
    ASSERT_TRUE(other.set(other.arm_ik_center, true));
    ASSERT_TRUE(other.set(other.skeleton_ankle_len, 10.0));
    const auto map = other.toDict();
    ASSERT_TRUE(map);
    // Loads from the dictionary instead of a path. The rows are bound to the items of cfg, so
    // these must be updated in place for the panel to follow.
    cfg.load(std::nullopt, &*map);
    EXPECT_EQ(panel->ik_params[0]->label->text(), "2.5 ");
    // The value's share of the range, scaled to 500 positions and cut to a whole number: (2.5 -
    // 0.1) / 4.9 * 500 is 244.9, so the slider stands at 244.
    EXPECT_EQ(panel->ik_params[0]->slider->value(), 244);
    // Three digits fill the length of 3, so no space is added.
    EXPECT_EQ(panel->shoulder_param[2]->label->text(), "100");
    EXPECT_TRUE(panel->arm_switch[0]->switch_right->isChecked());
    EXPECT_EQ(panel->bones[9]->label->text(), "10.0");
    // Bone 9 is the ankle. Its node text is five characters wide where the row's own label has
    // four, hence the extra space.
    EXPECT_EQ(panel->node_ankle_v->text(), "10.0 ");
    // The eye height is a sum that starts at the ankle, so raising the ankle from 9.0 to 10.0
    // lifts it from 166.5 to 167.5.
    EXPECT_EQ(panel->node_eye_v->text(), "167.5");
}

// ---- caption widths --------------------------------------------------------

int measured(const QLabel* l) { return l->text().isEmpty() ? 0 : l->fontMetrics().boundingRect(l->text()).width(); }

// A fixed width in Qt is an equal minimum and maximum, so both are checked. The caption is printed
// on failure because callers run this over whole lists.
void expect_fixed(const QLabel* l, int width) {
    EXPECT_EQ(l->minimumWidth(), width) << l->text().toStdString();
    EXPECT_EQ(l->maximumWidth(), width) << l->text().toStdString();
}

// An Arabic node name keeps its column's fixed width and ends clear of its
// value: Qt would set right-to-left text against the label's right edge,
// two pixels from the figure beside it.
TEST_F(PanelTest, ArabicNodeNamesEndClearOfTheirValues) {
    // Loaded by hand because the shared helper serves the English catalogue alone. The load is
    // asserted so that a missing catalogue is not mistaken for a drawing fault.
    QTranslator arabic;
    ASSERT_TRUE(arabic.load(QStringLiteral(":/tarvix/i18n/qm_files/ar_SA.qm")));
    QCoreApplication::installTranslator(&arabic);
    panel->reTranslateUi();
    // The captions keep the Arabic text already set, so the translator can go before the
    // assertions, which may leave the test early.
    QCoreApplication::removeTranslator(&arabic);
    QLabel* name = panel->node_eye_name;
    ASSERT_EQ(name->text(), QString::fromUtf8("ارتفاع العينين"));
    const int width = name->minimumWidth();
    EXPECT_EQ(name->maximumWidth(), width) << "the column's width stays fixed";
    // The root is never shown and no layout has sized the label, so it gets its fixed width and
    // the height that its wrapped text needs at that width.
    name->resize(width, name->heightForWidth(width));
    const QImage picture = name->grab().toImage();
    // The corner pixel is taken as the background, so the test does not depend on the palette in
    // use.
    const QColor ground = picture.pixelColor(0, 0);
    int rightmost_ink = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            // Lightness runs from 0 to 255. A difference above 60 counts as ink, which leaves the
            // faint edges of smoothed letters out of the measurement.
            if (std::abs(c.lightness() - ground.lightness()) > 60) rightmost_ink = std::max(rightmost_ink, x);
        }
    ASSERT_GE(rightmost_ink, 0) << "the name is drawn";
    // Counts the blank pixel columns to the right of the text: in a picture 90 wide, ink ending at
    // column 85 leaves 90 - 1 - 85 = 4, which just passes.
    EXPECT_GE(picture.width() - 1 - rightmost_ink, 4) << "the name's end touches its value";
    panel->reTranslateUi();
}

// Rows of one group share a caption width so that their sliders line up. The test computes this
// width from the captions themselves instead of fixing numbers, since these depend on the font,
// and repeats it after each change of language.
TEST_F(PanelTest, CaptionWidthsFollowTheWidestCaptionOfEachGroup) {
    const auto check = [&] {
        for (NumericList list : {&Panel::up_leg_param, &Panel::lower_leg_param, &Panel::shoulder_param, &Panel::ik_params,
                                 &Panel::shoulder_sensitive}) {
            // Starts again for each list: a long caption in one group must not widen the others.
            int widest = 0;
            for (ValueSettingWidget* r : (*panel).*list) widest = std::max(widest, measured(r->display_label));
            ASSERT_GT(widest, 0);
            // The widest caption plus 6 pixels, at most 120: a widest caption of 60 gives 66, one
            // of 130 is held at 120. Every row of the group gets the result, including those with
            // shorter texts.
            for (ValueSettingWidget* r : (*panel).*list) expect_fixed(r->display_label, std::min(widest + 6, 120));
        }
        // These groups keep Qt's default limits, 0 and QWIDGETSIZE_MAX, so their captions take the
        // width the layout gives them.
        for (NumericList list : {&Panel::arm_params, &Panel::up_leg_angle_dis_param, &Panel::down_leg_angle_dis_param}) {
            for (ValueSettingWidget* r : (*panel).*list) {
                EXPECT_EQ(r->display_label->minimumWidth(), 0);
                EXPECT_EQ(r->display_label->maximumWidth(), QWIDGETSIZE_MAX);
            }
        }
        EXPECT_EQ(panel->height_scale_p->display_label->maximumWidth(), QWIDGETSIZE_MAX);
        int widest_bone = 0;
        for (ValueSettingWidget* r : panel->bones) widest_bone = std::max(widest_bone, measured(r->display_label));
        // The bones follow the same rule with a lower cap of 90.
        for (ValueSettingWidget* r : panel->bones) expect_fixed(r->display_label, std::min(widest_bone + 6, 90));
        int widest_node = 0;
        // The first label of each pair is the node's name. Rows without a node have an empty one,
        // which measures 0, but it still gets the common width so that the column stays aligned.
        for (const auto& pair : panel->extra_infos) widest_node = std::max(widest_node, measured(pair[0]));
        ASSERT_GT(widest_node, 0);
        for (const auto& pair : panel->extra_infos) expect_fixed(pair[0], std::min(widest_node + 6, 90));
    };
    panel->reTranslateUi();
    check();
    // Kept to prove later that the width goes back to the same number after the English captions
    // have come and gone.
    const int chinese_ik = panel->ik_params[0]->display_label->minimumWidth();
    {
        // The inner scope removes the English catalogue at its closing brace, before the panel is
        // refreshed for the last time.
        testing::ScopedEnglish english;
        ASSERT_TRUE(english.loaded());
        panel->reTranslateUi();
        check();
        // "Shoulder Front-Back Sensitivity" is wider than the cap.
        EXPECT_EQ(panel->shoulder_sensitive[0]->display_label->minimumWidth(), 120);
        // Proves that the widths were computed again for the new texts and not kept from the first
        // refresh.
        EXPECT_NE(panel->ik_params[0]->display_label->minimumWidth(), chinese_ik);
    }
    // Back to the source texts: the widths come from them again.
    panel->reTranslateUi();
    check();
    EXPECT_EQ(panel->ik_params[0]->display_label->minimumWidth(), chinese_ik);
}

// ---- the manual skeleton page ----------------------------------------------

struct BoneExpect {
    // One bone row together with the node beside it. The range and default belong to the bone; the
    // node fields describe the height shown next to it and are all null for widths, depths and
    // lengths that add nothing to the standing height.
    const char* attribute;
    const char* zh;
    const char* en;
    double def, min, max;
    int frame;  // upper body, lower body, other, arm
    // Null where the bone has no named node; the tests use this to decide what to expect of the
    // pair.
    QLabel* Panel::*node_name;
    QLabel* Panel::*node_value;
    const char* node_zh;
    const char* node_en;
    const char* node_text;  // at the defaults
};

// The order is that of panel->bones, and the tests use indices such as 1 and 9, so it must not be
// changed on one side only. The node texts are running sums from the ground up: ankle 9.0, plus
// lower leg 45.0 gives 54.0, plus upper leg 45.0 gives 99.0, plus pelvis 11.0 gives 110.0, and so
// on through spine and sternum to 166.5 at the eyes.
const BoneExpect bone_rows[] = {
    {"skeleton_neck_and_head_len", "头颈部高度", "Head-Neck Height", 15.0, 1.0, 40.0, 0, &Panel::node_eye_name, &Panel::node_eye_v, "眼睛高度", "Eye Height", "166.5"},
    {"skeleton_vr_head_depth", "VR头显纵深", "VR HMD Depth", 13.0, 1.0, 30.0, 2, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"skeleton_shoulder_width", "肩膀宽度", "Shoulder Width", 28.0, 1.0, 60.0, 2, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"skeleton_chest_len", "胸骨长度", "Sternum Length", 19.0, 1.0, 60.0, 0, &Panel::node_shoulder_name, &Panel::node_shoulder_v, "肩膀高度", "Shoulder Height", "151.5"},
    {"skeleton_spine_len", "脊柱长度", "Spine Length", 22.5, 1.0, 65.0, 0, &Panel::node_up_chest_name, &Panel::node_up_chest_v, "鸠尾高度", "Xiphoid Height", "132.5"},
    {"skeleton_hip_height", "盆骨高度", "Pelvis Height", 11.0, 1.0, 20.0, 1, &Panel::node_hip_name, &Panel::node_hip_v, "胯部高度", "Hip Height", "110.0"},
    {"skeleton_hip_width", "双腿间距", "Leg Distance", 20.1, 1.0, 40.0, 2, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"skeleton_upper_leg_len", "上腿长度", "Upper Leg Length", 45.0, 1.0, 80.0, 1, &Panel::node_upper_leg_name, &Panel::node_upper_leg_v, "尾骨高度", "Tailbone Height", "99.0 "},
    {"skeleton_lower_leg_len", "下腿长度", "Lower Leg Length", 45.0, 1.0, 80.0, 1, &Panel::node_lower_leg_name, &Panel::node_lower_leg_v, "膝盖高度", "Knee Height", "54.0 "},
    {"skeleton_ankle_len", "脚踝高度", "Ankle Height", 9.0, 1.0, 25.0, 1, &Panel::node_ankle_name, &Panel::node_ankle_v, "脚踝高度", "Ankle Height", "9.0  "},
    {"skeleton_foot_len", "脚长", "Foot Length", 27.0, 1.0, 45.0, 2, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"skeleton_upper_arm", "上臂长度", "Upper Arm Length", 24.1, 1.0, 50.0, 3, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"skeleton_lower_arm", "下臂长度", "Lower Arm Length", 24.0, 1.0, 50.0, 3, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Fixes the order of the eight items in the skeleton column: auto-height switch, height scale, a
// heading row, four bone frames and the help label.
TEST_F(PanelTest, SkeletonColumnLayout) {
    QVBoxLayout* lay = form.verticalLayout_22;
    ASSERT_EQ(lay->count(), 8);
    EXPECT_EQ(lay->itemAt(0)->widget(), panel->auto_height_f);
    EXPECT_EQ(lay->itemAt(1)->widget(), panel->height_scale_p);
    EXPECT_NE(qobject_cast<HLayout*>(lay->itemAt(2)->widget()), nullptr);
    EXPECT_EQ(lay->itemAt(7)->widget(), panel->help_labels[3]);
    // The four bone frames share the spare height in the ratio 28 : 38 : 38 : 16. The zeros keep
    // the other items at their own height.
    const int stretch[] = {0, 0, 28, 38, 38, 16, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lay->stretch(i), stretch[i]) << i;

    // The frames hold the bones in their order.
    QList<QWidget*> frames[4];
    // The bone frames stand at positions 3 to 6 of the column, so frame f is item 3 + f.
    for (int f = 0; f < 4; ++f) {
        auto* frame = qobject_cast<VLayout*>(lay->itemAt(3 + f)->widget());
        ASSERT_NE(frame, nullptr);
        for (int i = 0; i < frame->lay->count(); ++i) frames[f] << frame->lay->itemAt(i)->widget();
    }
    QList<QWidget*> expected[4];
    // Sorts the bones into their frames while keeping the table's order: frame 0 expects bones 0,
    // 3 and 4.
    for (std::size_t i = 0; i < std::size(bone_rows); ++i) expected[bone_rows[i].frame] << panel->bones[i];
    for (int f = 0; f < 4; ++f) EXPECT_EQ(frames[f], expected[f]) << f;

    // The height scale row and its reset button at the right end.
    ValueSettingWidget* scale = panel->height_scale_p;
    // Addresses are compared, so the row must be bound to this very item and not to one with an
    // equal value.
    EXPECT_EQ(&scale->config, &cfg.skeleton_ratio);
    EXPECT_EQ(scale->dp, 3);
    EXPECT_EQ(scale->label->text(), "1.000");
    // The reset button is added to the row's own layout, after everything the row made for itself.
    EXPECT_EQ(scale->lay->itemAt(scale->lay->count() - 1)->widget(), panel->reset_scale_btn);
    EXPECT_FALSE(panel->reset_scale_btn->icon().isNull());

    // The auto-height switch: caption first, a plain check box styled as a switch.
    EXPECT_EQ(panel->vr_auto_scale_btn->objectName(), "SwitchButton_13_3");
    EXPECT_EQ(panel->vr_auto_scale_btn->accessibleName(), "r_swticth");
    // Equal minimum and maximum sizes fix the switch at 40 x 22, whatever space the layout offers.
    EXPECT_EQ(panel->vr_auto_scale_btn->minimumSize(), QSize(40, 22));
    EXPECT_EQ(panel->vr_auto_scale_btn->maximumSize(), QSize(40, 22));
    EXPECT_EQ(panel->vr_auto_scale_btn->parentWidget(), panel->auto_height_f);
    auto* auto_lay = panel->auto_height_f->layout();
    EXPECT_EQ(auto_lay->itemAt(0)->widget(), panel->vr_auto_scale_label);
    EXPECT_EQ(auto_lay->itemAt(1)->widget(), panel->vr_auto_scale_btn);
}

// Checks each bone row at its defaults with the name and value labels at its end, and then the
// totals that the panel works out when it is built, before any setting has changed.
TEST_F(PanelTest, BoneRowsAndTheirNodes) {
    ASSERT_EQ(panel->bones.size(), std::size(bone_rows));
    // There is a pair for every bone, even for those without a node, so the two lists can be read
    // with the same index.
    ASSERT_EQ(panel->extra_infos.size(), std::size(bone_rows));
    for (std::size_t i = 0; i < std::size(bone_rows); ++i) {
        const BoneExpect& e = bone_rows[i];
        SCOPED_TRACE(e.attribute);
        ValueSettingWidget* r = panel->bones[i];
        EXPECT_EQ(&r->config, cfg.find_item(e.attribute));
        EXPECT_EQ(r->config.range().min(), ConfigValue(e.min));
        EXPECT_EQ(r->config.range().max(), ConfigValue(e.max));
        EXPECT_EQ(r->config.range().step_value(), ConfigValue(0.1));
        EXPECT_EQ(r->config.defaultValue(), ConfigValue(e.def));
        EXPECT_EQ(r->dp, 1);
        // Formats the default with one decimal and at least four characters, so 9.0 is expected as
        // "9.0 ".
        EXPECT_EQ(r->label->text(), QString::fromStdString(value_text(e.def, 1, 4)));
        const auto& [name, value] = panel->extra_infos[i];
        EXPECT_TRUE(name->wordWrap());
        // The pair frame stands last in the row.
        QWidget* last = r->lay->itemAt(r->lay->count() - 1)->widget();
        // Both labels must share the frame at the end of the row, so that name and value stay
        // together.
        EXPECT_EQ(name->parentWidget(), last);
        EXPECT_EQ(value->parentWidget(), last);
        if (e.node_name == nullptr) {
            EXPECT_TRUE(name->text().isEmpty());
            // Five spaces, as wide as a real node value, stand in for the missing height.
            EXPECT_EQ(value->text(), "     ");
            continue;
        }
        // The named members and the pairs must be the same labels, since other tests reach them by
        // either way.
        EXPECT_EQ(name, (*panel).*e.node_name);
        EXPECT_EQ(value, (*panel).*e.node_value);
        EXPECT_EQ(name->accessibleName(), "height");
        EXPECT_EQ(value->accessibleName(), "height");
        EXPECT_EQ(value->text(), e.node_text);
    }
    // The eye height times 1.054770318: 166.5 * 1.054770318 is 175.619..., shown as 175.6. The
    // ratio is 1.0 at the start, so the scaled height is the same.
    EXPECT_EQ(panel->l_height_origin->text(), "175.6");
    EXPECT_EQ(panel->l_height_scaled->text(), "175.6");
    // The setting holds the full product; only the labels are rounded.
    EXPECT_EQ(cfg.get(cfg.final_height), ConfigValue(175.61925794700002));
    // The result object gets the eye height itself, without the factor that turns it into a body
    // height.
    EXPECT_EQ(dy.eye_height.load(), 166.5);
    EXPECT_EQ(dy.lower_arm_width.load(), 24.0);
}

// Compares all texts of the skeleton page in both languages, including headings and captions that
// belong to no table row.
TEST_F(PanelTest, SkeletonTexts) {
    const auto check = [&](bool english) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        for (std::size_t i = 0; i < std::size(bone_rows); ++i) {
            const BoneExpect& e = bone_rows[i];
            EXPECT_EQ(panel->bones[i]->display_label->text(), english ? QString(e.en) : zh(e.zh));
            // Bones without a node have a null member pointer, which must not be followed.
            if (e.node_name) {
                EXPECT_EQ(((*panel).*e.node_name)->text(), english ? QString(e.node_en) : zh(e.node_zh));
            }
        }
        EXPECT_EQ(panel->height_scale_p->display_label->text(), english ? QString("Height Scale Ratio") : zh("身高缩放比例"));
        EXPECT_EQ(panel->l_height_scaled_name->text(), english ? QString("Scaled Height") : zh("缩放后身高"));
        EXPECT_EQ(panel->l_height_origin_name->text(), english ? QString("Skeleton Original Height") : zh("骨架原始身高"));
        EXPECT_EQ(panel->l_right_bone_height_name->text(),
                  english ? QString("Skeleton Original Node Height (cm)") : zh("骨骼原始节点高度(cm)"));
        EXPECT_EQ(panel->vr_auto_scale_label->text(), english ? QString("VR Auto Height") : zh("VR自动身高"));
    };
    // Nothing is written before the first refresh, so the texts checked below can come only from
    // reTranslateUi.
    EXPECT_TRUE(panel->node_eye_name->text().isEmpty());
    panel->reTranslateUi();
    check(false);
    testing::ScopedEnglish english;
    ASSERT_TRUE(english.loaded());
    panel->reTranslateUi();
    check(true);
}

// Separates the settings that make up the standing height from those that do not, and then the
// ratio from both. The steps build on each other: the ankle stays at 8.9 to the end of the test,
// which is why 166.4 is expected after the reset.
TEST_F(PanelTest, NodeHeightsFollowTheChainRowsOnly) {
    // Records changes of final_height, so the test can tell a write from a value that merely
    // stayed the same.
    ChangeLog final_changes(cfg.final_height);
    // A width row: nothing of the chain moves, final_height is not written.
    panel->bones[1]->btn_reduce_rs->click();
    // One click adds one step of 0.1 to the head depth. It reaches the result object although no
    // node moves.
    EXPECT_DOUBLE_EQ(dy.head_deep.load(), 13.1);
    EXPECT_EQ(panel->node_eye_v->text(), "166.5");
    EXPECT_EQ(final_changes.count(), 0);

    // The ankle: every node above it and both heights move.
    panel->bones[9]->btn_reduce_ls->click();
    // The ankle went down one step, from 9.0 to 8.9. It is the lowest link, so each node above it
    // loses the same 0.1.
    const std::pair<QLabel*, const char*> after[] = {
        {panel->node_ankle_v, "8.9  "},     {panel->node_lower_leg_v, "53.9 "}, {panel->node_upper_leg_v, "98.9 "},
        {panel->node_hip_v, "109.9"},       {panel->node_up_chest_v, "132.4"},  {panel->node_shoulder_v, "151.4"},
        {panel->node_eye_v, "166.4"},       {panel->l_height_origin, "175.5"},  {panel->l_height_scaled, "175.5"},
    };
    for (const auto& [label, text] : after) EXPECT_EQ(label->text(), text);
    // One click must give one write, not one for each node that was recomputed.
    EXPECT_EQ(final_changes.count(), 1);
    EXPECT_DOUBLE_EQ(cfg.get(cfg.final_height).to_double(), (166.5 - 0.1) * 1.054770318);

    // A ratio from elsewhere (the VR auto-height) scales the scaled height only.
    ASSERT_TRUE(cfg.set(cfg.skeleton_ratio, 2.5));
    EXPECT_EQ(panel->height_scale_p->label->text(), "2.500");
    EXPECT_EQ(panel->l_height_origin->text(), "175.5");
    // The unrounded height is scaled and then rounded: 166.4 * 1.054770318 * 2.5 is 438.78, shown
    // as 438.8.
    EXPECT_EQ(panel->l_height_scaled->text(), "438.8");
    // The eye height in the result object does follow the ratio: 166.4 * 2.5 is 416.
    EXPECT_DOUBLE_EQ(dy.eye_height.load(), 166.4 * 2.5);

    // The reset button puts the ratio back to 1.0.
    panel->reset_scale_btn->click();
    EXPECT_EQ(cfg.get(cfg.skeleton_ratio), ConfigValue(1.0));
    EXPECT_EQ(panel->height_scale_p->label->text(), "1.000");
    // At a ratio of 1.0 the scaled and the original height read the same again, at the lowered
    // ankle's value.
    EXPECT_EQ(panel->l_height_scaled->text(), panel->l_height_origin->text());
    EXPECT_DOUBLE_EQ(dy.eye_height.load(), 166.4);
}

// ---- glyphs ----------------------------------------------------------------

QString glyph_sheet(icon_font::IconSet set, int px) {
    // The exact style sheet expected on a glyph's widget. The tests compare it as text, so spacing
    // and order must match what the panel writes.
    return QStringLiteral("font-family:\"%1\";font-size: %2px;font-weight:10;").arg(icon_font::family(set)).arg(px);
}

// Looks at the text, the style sheet and the font of every decorated widget. A code point missing
// from its font would still pass the text check, so the font is asked as well.
TEST_F(PanelTest, HeadButtonsAndGroupLabelsCarryTheirGlyphs) {
    using icon_font::IconSet;
    // Two code points are used for all of these buttons, and both come from the same icon set at
    // 22 pixels.
    const std::pair<QWidget*, char32_t> heads[] = {
        {form.toolButton_8, 0xF0625},  {form.toolButton_10, 0xF0625}, {form.toolButton_13, 0xF0625}, {form.toolButton_15, 0xF0625},
        {form.toolButton_17, 0xF0625}, {form.toolButton_19, 0xF0625}, {form.toolButton_21, 0xF0625}, {form.toolButton_2, 0xF0625},
        {form.toolButton_5, 0xF0625},  {form.toolButton_7, 0xF0625},  {form.toolButton_9, 0xF0625},  {form.toolButton_11, 0xF0450},
        {form.toolButton_12, 0xF0450}, {form.toolButton_14, 0xF0450}, {form.toolButton_16, 0xF0450}, {form.toolButton_18, 0xF0450},
        {form.toolButton_20, 0xF0450}, {form.toolButton_3, 0xF0450},  {form.toolButton_4, 0xF0450},
    };
    for (const auto& [w, code] : heads) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(qobject_cast<QToolButton*>(w)->text(), QString::fromUcs4(&code, 1));
        EXPECT_EQ(w->styleSheet(), glyph_sheet(IconSet::mdi, 22));  // the form's own sheet is gone
        EXPECT_TRUE(QFontMetrics(icon_font::font(IconSet::mdi, 22)).inFontUcs4(code));
    }
    // The group labels draw from three icon sets, so the set is part of each entry; their size is
    // 18 pixels.
    const std::tuple<QLabel*, IconSet, char32_t> groups[] = {
        {form.label_52, IconSet::msc, 0xEBA8}, {form.label_7, IconSet::msc, 0xEB01}, {form.label_35, IconSet::msc, 0xEAC6},
        {form.label_38, IconSet::mdi6, 0xF06B0}, {form.label_39, IconSet::fa5, 0xF11C},
    };
    for (const auto& [label, set, code] : groups) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->text(), QString::fromUcs4(&code, 1));
        EXPECT_EQ(label->styleSheet(), glyph_sheet(set, 18));
        EXPECT_TRUE(QFontMetrics(icon_font::font(set, 18)).inFontUcs4(code));
    }

    // A second glyph replaces the first whole.
    Panel::set_button_font_ico(form.toolButton_22, icon_font::Glyph(IconSet::mdi, 0xF0450), 22);
    // The second call changes size as well as code point. Comparing the whole sheet below shows
    // that the old rules were replaced and not added to.
    Panel::set_button_font_ico(form.toolButton_22, icon_font::Glyph(IconSet::mdi, 0xF01B4), 18);
    EXPECT_EQ(form.toolButton_22->text(), QString::fromUcs4(U"\U000F01B4", 1));
    EXPECT_EQ(form.toolButton_22->styleSheet(), glyph_sheet(IconSet::mdi, 18));
}

// The glyph is drawn: a button showing it differs from the same button empty.
TEST_F(PanelTest, GlyphsAreDrawn) {
    // One button for each of the two glyphs used on the head buttons.
    for (QToolButton* b : {form.toolButton_8, form.toolButton_11}) {
        SCOPED_TRACE(b->objectName().toStdString());
        QToolButton shown;
        shown.setText(b->text());
        // Fixed colours make the dark pixels countable whatever the theme, and removing the border
        // leaves the glyph as the one dark thing in the picture.
        shown.setStyleSheet(b->styleSheet() + QStringLiteral("color: black; background: white; border: none;"));
        shown.resize(32, 32);
        QToolButton empty;
        // Same sheet and size as the other button, so the text is the one difference between the
        // two pictures.
        empty.setStyleSheet(shown.styleSheet());
        empty.resize(32, 32);
        const QImage with = shown.grab().toImage();
        const QImage without = empty.grab().toImage();
        // Counts the pixels darker than middle grey. More than 20 of the 1024 are asked for, so a
        // few stray edge pixels do not pass as a glyph.
        int dark = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) dark += qGray(with.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20);
        EXPECT_NE(with, without);
    }
}

// ---- help links ------------------------------------------------------------

TEST_F(PanelTest, HelpLabelsAreMadeOnceAtTheFootOfEachColumn) {
    // Asserted because the loops below index the labels from 0 to 4. The order of the columns here
    // is also that of column_pages.
    ASSERT_EQ(panel->help_labels.size(), 5);
    const std::pair<QVBoxLayout*, QWidget*> columns[] = {
        {form.verticalLayout_16, form.scrollAreaWidgetContents},   {form.verticalLayout_20, form.scrollAreaWidgetContents_3},
        {form.verticalLayout_18, form.scrollAreaWidgetContents_2}, {form.verticalLayout_22, form.scrollAreaWidgetContents_4},
        {form.verticalLayout_24, form.scrollAreaWidgetContents_5},
    };
    for (int i = 0; i < 5; ++i) {
        QLabel* l = panel->help_labels[i];
        EXPECT_EQ(l->parentWidget(), columns[i].second);
        // The label must be the last item of its column, after the rows the panel put there.
        EXPECT_EQ(columns[i].first->itemAt(columns[i].first->count() - 1)->widget(), l);
        EXPECT_EQ(l->accessibleName(), "helpLink");
        EXPECT_EQ(l->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        EXPECT_TRUE(l->openExternalLinks());
        // The labels are made with the panel, but their links are written by reTranslateUi, which
        // depends on the language. The same holds for the button targets checked after the loop.
        EXPECT_TRUE(l->text().isEmpty());
    }
    EXPECT_TRUE(panel->help_target(form.toolButton_8).isEmpty());
}

// Labels that the form itself owns and the panel turns into links. They are held as pointers to
// members so that the table does not need a form.
const std::pair<QLabel* Ui_MainFrame::*, const char*> form_labels[] = {
    {&Ui_MainFrame::label_102, "/ui_help_doc/control/connect.html#status"},
    {&Ui_MainFrame::label_103, "/ui_help_doc/control/connect.html#calibrate"},
    {&Ui_MainFrame::label_104, "/ui_help_doc/control/connect.html#vr_pannel"},
    {&Ui_MainFrame::label_106, "/ui_help_doc/control/connect.html#cal_pc_panel"},
    {&Ui_MainFrame::label_105, "/ui_help_doc/control/config.html#hardware_config"},
    {&Ui_MainFrame::label_107, "/ui_help_doc/control/config.html#system_config"},
};
// Indexed like help_labels: entry i is the page that the label at the foot of column i opens. Some
// head buttons lead to the same pages.
const char* const column_pages[] = {
    "/ui_help_doc/control/cap_param.html#up_leg_com", "/ui_help_doc/control/cap_param.html#lower_leg_com",
    "/ui_help_doc/control/cap_param.html#other_com", "/ui_help_doc/control/skeleton_setting.html#manual_skeleton",
    "/ui_help_doc/control/skeleton_setting.html#skeleton_import",
};

// Goes through the language setting and, for "auto", the system's locale, and checks every link
// and button target for the folder that results.
TEST_F(PanelTest, HelpLinksInTheDocumentationLanguage) {
    // An explicit language ignores the locale, as en_US on a zh_CN system shows. Languages without
    // a folder of their own, such as de_DE, fall back to en_US, and "auto" on zh_HK leads to
    // zh_TW. Simplified Chinese has its folder in small letters.
    struct Case {
        const char* language;
        const char* locale;  // the system's, for "auto"
        const char* folder;
    } cases[] = {
        {"zh_CN", "en_GB", "zh_cn"}, {"zh_TW", "en_GB", "zh_TW"}, {"ja_JP", "en_GB", "ja_JP"}, {"en_US", "zh_CN", "en_US"},
        {"de_DE", "zh_CN", "en_US"}, {"ar_SA", "ja_JP", "en_US"}, {"auto", "zh_HK", "zh_TW"}, {"auto", "zh_CN", "zh_cn"},
        {"auto", "en_GB", "en_US"},  {"auto", "pt_PT", "en_US"},  {"auto", "ja_JP", "ja_JP"},
    };
    const QString base = documentation_base_url();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " on " + c.locale);
        ASSERT_TRUE(cfg.set(cfg.language, c.language));
        // Must be set before the refresh below, which asks for the locale through the fixture's
        // callback.
        system_locale = QString::fromLatin1(c.locale);
        panel->reTranslateUi();
        // Builds the whole expected link. No catalogue is installed, so its text stays Chinese in
        // each case, while the folder changes with the setting. All arguments go into one arg
        // call, so a percent sign in an address cannot be taken for a placeholder.
        const auto anchor = [&](const char* page) {
            return QStringLiteral("<a href=\"%1%2%3\" style=\"color: %5;\">%4</a>")
                .arg(base, c.folder, page, zh("帮助文档"), theme::help_link_colour(false));
        };
        for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->help_labels[i]->text(), anchor(column_pages[i])) << i;
        for (const auto& [label, page] : form_labels) EXPECT_EQ((form.*label)->text(), anchor(page));
        // The buttons have no link text to compare, so their targets are asked for by button. The
        // last one leads to a tutorial page outside ui_help_doc.
        const std::pair<QAbstractButton*, const char*> targets[] = {
            {form.toolButton_8, "/ui_help_doc/control/connect.html#status"},
            {form.toolButton_10, "/ui_help_doc/control/connect.html#calibrate"},
            {form.toolButton_13, "/ui_help_doc/control/connect.html#vr_pannel"},
            {form.toolButton_15, "/ui_help_doc/control/connect.html#cal_pc_panel"},
            {form.toolButton_17, column_pages[0]}, {form.toolButton_19, column_pages[1]}, {form.toolButton_21, column_pages[2]},
            {form.toolButton_2, column_pages[3]},  {form.toolButton_5, column_pages[4]},
            {form.toolButton_7, "/ui_help_doc/control/config.html#system_config"},
            {form.toolButton_9, "/ui_help_doc/control/config.html#hardware_config"},
            {form.pushButton_10, "/tutorial/software_install.html"},
        };
        for (const auto& [button, page] : targets)
            EXPECT_EQ(panel->help_target(button), base + c.folder + page) << button->objectName().toStdString();
    }
}

TEST_F(PanelTest, OneClickOpensOnePageOfTheLatestLanguage) {
    // Collects the addresses that would be opened, so the clicks can be counted.
    testing::UrlRecorder browser;
    // Five refreshes before one click: a handler connected again at each refresh would open five
    // pages, and one that kept its first address would miss a change of language. Ending on zh_CN
    // after ja_JP makes a target left over from the refresh before show up.
    for (const char* lang : {"zh_CN", "en_US", "zh_CN", "ja_JP", "zh_CN"}) {
        ASSERT_TRUE(cfg.set(cfg.language, lang));
        panel->reTranslateUi();
    }
    form.toolButton_8->click();
    // Asserted before the first entry is read, as an empty list has none.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].toString(), documentation_base_url() + "zh_cn/ui_help_doc/control/connect.html#status");
    form.pushButton_10->click();
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[1].toString(), documentation_base_url() + "zh_cn/tutorial/software_install.html");

    // The link text is the interface language's; the form's own refresh put plain text back first.
    testing::ScopedEnglish english;
    ASSERT_TRUE(english.loaded());
    // The form writes its own plain texts and so wipes out the links. The panel's refresh has to
    // come after the form's; in the other order the links would be lost.
    form.retranslateUi(&root);
    EXPECT_FALSE(form.label_102->text().contains("href"));
    panel->reTranslateUi();
    // Text and target come from different sources: the words are English because of the installed
    // catalogue, while the folder is still zh_cn because the language setting has not changed.
    EXPECT_EQ(form.label_102->text(),
              QStringLiteral("<a href=\"%1zh_cn/ui_help_doc/control/connect.html#status\" style=\"color: %2;\">Help documentation</a>")
                  .arg(documentation_base_url(), theme::help_link_colour(false)));
}

}  // namespace
}  // namespace tarvix::ui
