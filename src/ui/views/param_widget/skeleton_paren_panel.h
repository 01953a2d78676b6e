// SkeletonParenPanel: the parameter panel. It fills two pages of the main
// window's form with setting rows built in code, and is never shown itself:
//
//   page_1, the capture parameters: the 33 settings of the groups capP_u,
//   capP_d and capP_o in 27 rows (numeric and switch rows) in three columns;
//   page_2, the manual skeleton: the height scale, thirteen bone lengths with
//   the node heights beside the seven that stack from the floor to the eyes,
//   the scaled and unscaled body heights, and the VR auto-height switch.
//
// It also gives the panel heads of the form's four control pages their help
// and reset glyphs, puts a help link at the foot of each of its five columns,
// and, at every translation refresh, points every help label and help button
// of the form at its documentation page in the interface language.
//
//   params_panel = std::make_unique<SkeletonParenPanel>(*main_frame, ParamsPanelOptions{.config = &cfg});
//   params_panel->reTranslateUi();       // texts, caption widths, help links
//
// The rows belong to the form's widgets; the panel keeps plain pointers to
// them in the lists named after the column groups. The main window binds
// vr_auto_scale_btn to cal_vr_auto_height and shows auto_height_f in VR mode
// only; the controller wires the reset buttons.
//
// GUI thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "ui/common/icon_font.h"
#include "ui/common/theme.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLayout;
class QToolButton;
class Ui_MainFrame;

namespace tarvix {
class Config;
struct DynamicSettingResult;
}  // namespace tarvix

namespace tarvix::ui {

class SwitchSettingWidget;
class ValueSettingWidget;

struct ParamsPanelOptions {
    // The settings the rows bind; null: the process-wide setting().
    Config* config = nullptr;
    // The body measurements the skeleton page writes; null: dy_setting().
    DynamicSettingResult* dy = nullptr;
    // The language that stands in for the setting value "auto" in help
    // links; unset: the system's (UserTranslator::get_default_lang).
    std::function<QString()> default_lang = {};
};

class SkeletonParenPanel : public QWidget {
    Q_OBJECT

public:
    // Builds both pages into `main_frame` (set up, its four page columns
    // empty), then the glyphs and the help labels.
    explicit SkeletonParenPanel(Ui_MainFrame& main_frame, ParamsPanelOptions options = {}, QWidget* parent = nullptr);
    ~SkeletonParenPanel() override;

    // Recomputes the node heights, the body heights, dy_setting and
    // final_height from the skeleton settings; with `calculate_all_height`
    // false only the six widths and lengths outside the vertical chain.
    void recalculate_height(bool calculate_all_height = true);
    // The texts of the current language, the common caption widths of the
    // aligned groups, and the help links of the form and of help_labels.
    void reTranslateUi();
    // The common caption widths of the aligned groups, measured in each
    // caption's font (the window's sheet).
    void align_captions();
    // The help links in the colour that reads on the theme's panels.
    void change_them(bool light_theme);

    // Shows `glyph` on `l` in its icon font at `font_size` pixels, through a
    // style sheet that replaces the widget's own.
    static void set_button_font_ico(QToolButton* l, icon_font::Glyph glyph, int font_size);
    // A help-link label appended to `parent_layout`, child of `parent_w`.
    static QLabel* createHelpText(QLayout* parent_layout, QWidget* parent_w);

    // The address a help button (or the update button pushButton_10) opens,
    // as the latest refresh set it; empty before the first refresh.
    QString help_target(const QAbstractButton* button) const { return help_targets_.value(button); }

    Ui_MainFrame& main_frame;
    QList<QLabel*> help_labels;

    // Capture-parameter page.
    std::vector<ValueSettingWidget*> up_leg_param;
    std::vector<SwitchSettingWidget*> up_leg_switch;
    std::vector<ValueSettingWidget*> up_leg_angle_dis_param;
    std::vector<ValueSettingWidget*> lower_leg_param;
    std::vector<SwitchSettingWidget*> lower_leg_switch;
    std::vector<ValueSettingWidget*> down_leg_angle_dis_param;
    std::vector<SwitchSettingWidget*> ik_switch;
    std::vector<ValueSettingWidget*> ik_params;
    std::vector<SwitchSettingWidget*> arm_switch;
    std::vector<ValueSettingWidget*> arm_params;
    std::vector<ValueSettingWidget*> shoulder_param;
    std::vector<SwitchSettingWidget*> shoulder_switch;
    std::vector<ValueSettingWidget*> shoulder_sensitive;
    std::vector<SwitchSettingWidget*> other_switch;

    // Manual skeleton page.
    QFrame* auto_height_f = nullptr;
    QCheckBox* vr_auto_scale_btn = nullptr;
    QLabel* vr_auto_scale_label = nullptr;
    QToolButton* reset_scale_btn = nullptr;
    ValueSettingWidget* height_scale_p = nullptr;
    QLabel* l_height_scaled_name = nullptr;
    QLabel* l_height_origin_name = nullptr;
    QLabel* l_height_scaled = nullptr;
    QLabel* l_height_origin = nullptr;
    QLabel* l_right_bone_height_name = nullptr;
    std::vector<ValueSettingWidget*> bones;
    QLabel* node_eye_name = nullptr;
    QLabel* node_eye_v = nullptr;
    QLabel* node_shoulder_name = nullptr;
    QLabel* node_shoulder_v = nullptr;
    QLabel* node_up_chest_name = nullptr;
    QLabel* node_up_chest_v = nullptr;
    QLabel* node_hip_name = nullptr;
    QLabel* node_hip_v = nullptr;
    QLabel* node_upper_leg_name = nullptr;
    QLabel* node_upper_leg_v = nullptr;
    QLabel* node_lower_leg_name = nullptr;
    QLabel* node_lower_leg_v = nullptr;
    QLabel* node_ankle_name = nullptr;
    QLabel* node_ankle_v = nullptr;
    // (name, value) ending each bone row, in the order of bones.
    std::vector<std::array<QLabel*, 2>> extra_infos;

private:
    void build_capture_page();
    void init_skeleton_panel();
    void init_setting_panel();
    void init_panel_help_and_reset();
    void set_help_links();

    Config& cfg_;
    DynamicSettingResult& dy_;
    std::function<QString()> default_lang_;
    QHash<const QAbstractButton*, QString> help_targets_;
    QString link_colour_ = theme::help_link_colour(false);
};

}  // namespace tarvix::ui
