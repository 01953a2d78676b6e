/*
 * Builds the parameter panel and fills its capture-parameter page from a table. The table names
 * settings, form layouts and the panel's row lists through pointers to members, so it holds no
 * object of its own. build_capture_page walks it column by column, creates a widget for each row
 * under the form's own widgets, and records it in the list its group names. The constructor first
 * settles which settings object to use, because every row binds to it by reference, and then runs
 * the four building steps in turn.
 */
#include "ui/views/param_widget/skeleton_paren_panel.h"

#include <QVBoxLayout>

#include "core/common/config.h"
#include "ui/common/user_translator.h"
#include "ui/views/param_widget/frames.h"
#include "ui/views/param_widget/switch_setting_widget.h"
#include "ui/views/param_widget/value_setting_widget.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {

namespace {

using Panel = SkeletonParenPanel;
using NumericList = std::vector<ValueSettingWidget*> Panel::*;
using SwitchList = std::vector<SwitchSettingWidget*> Panel::*;

struct NumericRow {
    RangeConfigItem Config::*item;
    // Handed to the row as its decimals; a row whose item has a whole step shows none, whatever
    // stands here.
    int dp;
    int label_len;
};

struct SwitchRow {
    // Must be set: build_capture_page dereferences it without a test.
    ConfigItem Config::*left;
    ConfigItem Config::*right;  // null: the right half stays empty
};

// One setting group (a VLayout): its switch rows first, then its numeric rows.
struct Group {
    // A null list means the group has no rows of this kind, and the matching row vector is then
    // not read. The same holds for `numbers`.
    SwitchList switches;
    std::vector<SwitchRow> switch_rows;
    NumericList numbers;
    std::vector<NumericRow> number_rows;
    // The group's share of the column's spare height relative to its neighbours: 5 beside 1 gives
    // the first group five sixths of it.
    int stretch;
};

struct Column {
    // A pointer to the form's layout pointer, resolved against main_frame when the page is built.
    QVBoxLayout* Ui_MainFrame::*layout;
    std::vector<Group> groups;
};

// The capture-parameter page, column by column, group by group, row by row.
// Captions, ranges, steps and defaults are the items' own.
const std::vector<Column>& capture_page() {
    // Built on the first call and shared by all panels afterwards, which works because the entries
    // are bound to no particular panel, form or settings object.
    static const std::vector<Column> page = {
        {&Ui_MainFrame::verticalLayout_16,
         {{&Panel::up_leg_switch,
           {{&Config::up_leg_use_compensate, &Config::up_leg_auto_calculate}},
           &Panel::up_leg_param,
           {{&Config::up_leg_compensate_slide, 1, 3},
            {&Config::up_leg_compensate_updown, 1, 3},
            {&Config::up_leg_compensate_angle, 1, 3},
            {&Config::up_leg_thresh, 1, 3}},
           5},
          {nullptr, {}, &Panel::up_leg_angle_dis_param, {{&Config::up_leg_distance_angle, 1, 3}}, 1}}},
        {&Ui_MainFrame::verticalLayout_20,
         {{&Panel::lower_leg_switch,
           {{&Config::down_leg_use_compensate, &Config::down_leg_auto_calculate}},
           &Panel::lower_leg_param,
           {{&Config::down_leg_compensate_slide, 1, 3},
            {&Config::down_leg_compensate_updown, 1, 3},
            {&Config::down_leg_compensate_angle, 1, 3},
            {&Config::down_leg_thresh, 1, 3}},
           5},
          {nullptr, {}, &Panel::down_leg_angle_dis_param, {{&Config::down_leg_distance_angle, 1, 3}}, 1}}},
        {&Ui_MainFrame::verticalLayout_18,
         {{&Panel::ik_switch,
           {{&Config::ik_vertical, &Config::ik_horizon}},
           &Panel::ik_params,
           {{&Config::ik_weight, 1, 4}, {&Config::ik_leg_min_angle, 1, 4}, {&Config::hip_ratio_weight, 1, 4}},
           2},
          {&Panel::arm_switch,
           {{&Config::arm_ik_side, &Config::arm_ik_center}},
           &Panel::arm_params,
           {{&Config::arm_ik_side_max, 2, 4}, {&Config::arm_ik_center_max, 2, 4}},
           2},
          {&Panel::shoulder_switch,
           {{&Config::use_shoulder_link, nullptr}},
           &Panel::shoulder_param,
           {{&Config::shoulder_updown_link, 1, 3}, {&Config::shoulder_front_link, 1, 3}, {&Config::shoulder_thresh, 1, 3}},
           2},
          {nullptr,
           {},
           &Panel::shoulder_sensitive,
           {{&Config::shoulder_front_sensitive, 2, 4}, {&Config::shoulder_updown_sensitive, 2, 4}},
           1},
          {&Panel::other_switch,
           {{&Config::auto_root_chest_slant_calibrate, &Config::auto_head_slant_calibrate},
            {&Config::use_human_constraint, &Config::auto_chest_rotate_v0}},
           nullptr,
           {},
           1}}},
    };
    return page;
}

}  // namespace

// Null options fall back to the process-wide settings. cfg_ and dy_ are references, so objects
// passed in the options must outlive the panel and its rows.
SkeletonParenPanel::SkeletonParenPanel(Ui_MainFrame& form, ParamsPanelOptions options, QWidget* parent)
    : QWidget(parent),
      main_frame(form),
      cfg_(options.config != nullptr ? *options.config : setting()),
      dy_(options.dy != nullptr ? *options.dy : dy_setting()),
      default_lang_(options.default_lang ? std::move(options.default_lang) : [] { return UserTranslator::get_default_lang(); }) {
    build_capture_page();
    init_skeleton_panel();
    init_setting_panel();
    init_panel_help_and_reset();
}

SkeletonParenPanel::~SkeletonParenPanel() = default;

// Appends to the row lists and to the form's layouts, so a second call would duplicate every row.
void SkeletonParenPanel::build_capture_page() {
    for (const Column& column : capture_page()) {
        QVBoxLayout* layout = main_frame.*column.layout;
        // The widget the layout is installed on; the wrappers are created as its children from the
        // start.
        QWidget* contents = layout->parentWidget();
        std::vector<VLayout*> wrappers;
        for (const Group& g : column.groups) {
            auto* wrapper = new VLayout({}, 6, contents);
            QList<QWidget*> rows;
            if (g.switches != nullptr) {
                for (const SwitchRow& r : g.switch_rows) {
                    // The member pointer is tested before it is applied to cfg_, since applying a
                    // null one is undefined. The row receives a null pointer and leaves its right
                    // half empty.
                    auto* row = new SwitchSettingWidget(cfg_.*r.left, r.right ? &(cfg_.*r.right) : nullptr, cfg_, wrapper);
                    (this->*g.switches).push_back(row);
                    rows << row;
                }
            }
            if (g.numbers != nullptr) {
                for (const NumericRow& r : g.number_rows) {
                    auto* row = new ValueSettingWidget(cfg_.*r.item, cfg_, r.dp, wrapper, r.label_len);
                    (this->*g.numbers).push_back(row);
                    rows << row;
                }
            }
            // Added in one call once both loops are done, which puts the switch rows above the
            // numeric ones.
            wrapper->add_widgets(rows);
            wrappers.push_back(wrapper);
        }
        for (std::size_t i = 0; i < wrappers.size(); ++i) {
            layout->addWidget(wrappers[i]);
            // wrappers[i] was made from groups[i], so the same index finds its stretch. It is also
            // the position in the layout only if the column was empty before: in the third column
            // the positions 0 to 4 get 2, 2, 2, 1 and 1.
            layout->setStretch(static_cast<int>(i), column.groups[i].stretch);
        }
    }
}

}  // namespace tarvix::ui
