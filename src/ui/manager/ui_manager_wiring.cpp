// The controller's three panel wirings: the Configuration page (and two
// controls of the Connect page), the main panel, and the switches with the
// head offsets, offline playback, the skeleton drop frame and the settings
// buttons. Each runs once, in the constructor, on the GUI thread.
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <utility>
#include <vector>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/manager/controller_values.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "ui/common/icon_font.h"
#include "ui/common/number_field.h"
#include "ui/common/user_translator.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_manager.h"
#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/info_frame.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/main_window.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {

namespace {

// The icon-font glyph of a tool button: its text, and a sheet naming the font.
void set_button_font_ico(QToolButton* button, const icon_font::Glyph& glyph, int size) {
    // The text is a bare code point that only draws as an icon in the font of its own set, so the
    // family comes from the same glyph. The size is in pixels, and the call replaces any sheet the
    // button already had.
    button->setText(glyph.text());
    button->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: 10;")
                              .arg(icon_font::family(glyph.set()))
                              .arg(size));
}

}  // namespace

// ---- Configuration page -----------------------------------------------------------------

void UiManager::init_setting_panel_ui() {
    Ui_MainFrame& f = mf;
    f.label_51->setText(QString::fromLatin1(SOFT_VERSION));
    bind_check_box(f.SwitchButton_16, cfg_.global_render_3d, cfg_);
    bind_check_box(f.SwitchButton_18, cfg_.use_system_titlebar, cfg_);

    // The channel, LED, sensor-setting, calibration and firmware controls get
    // their handlers with device maintenance; here they take their start states.
    f.pushButton_12->setEnabled(false);
    f.pushButton_14->setEnabled(false);
    f.frame_33->hide();
    f.frame_243->hide();
    f.pushButton_10->setEnabled(true);
    f.pushButton_6->setEnabled(false);
    // Painted once from the three stored colour parts; nothing in this method repaints the swatch
    // when they change later.
    f.frame_67->setStyleSheet(rgb_swatch_style(static_cast<int>(cfg_.get(cfg_.rgb_r).to_int()),
                                               static_cast<int>(cfg_.get(cfg_.rgb_g).to_int()),
                                               static_cast<int>(cfg_.get(cfg_.rgb_b).to_int())));
    f.SwitchButton_4->setEnabled(false);
    f.CompactSpinBox->setEnabled(false);
    f.CompactSpinBox_2->setEnabled(false);

    // Virtual ground height: the spin box takes the setting's whole range so
    // it can show what is stored; the stored height is shown and sent at once.
    const RangeValidator& ground = cfg_.vr_ground_height.range();
    // The range has to come before the value. A spin box clamps to its range, 0 to 99 by default,
    // so a stored height of -20 would otherwise show as 0.
    f.CompactSpinBox_3->setRange(static_cast<int>(ground.min().to_int()), static_cast<int>(ground.max().to_int()));
    const ConfigValue stored_ground = cfg_.get(cfg_.vr_ground_height);
    // Set before the handler below is connected, so showing the stored height does not write it
    // back to the setting.
    f.CompactSpinBox_3->setValue(static_cast<int>(stored_ground.to_int()));
    (void)worker_->set_vr_ground_height(stored_ground.to_double() / 100.0);
    // The setting is the hub: typing only writes it, and the two handlers below carry the change
    // on to the worker and back to the box. A height changed elsewhere, such as by a reset,
    // therefore takes the same path.
    connect(f.CompactSpinBox_3, &QSpinBox::valueChanged, this,
            [this](int v) { (void)cfg_.set(cfg_.vr_ground_height, ConfigValue(v)); });
    // The setting holds whole numbers and the worker takes a hundredth of them: 25 is sent as
    // 0.25. Dividing by 100.0 keeps the fraction.
    connect(&cfg_.vr_ground_height, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { (void)worker_->set_vr_ground_height(v.to_double() / 100.0); });
    // This does not loop with the handler that writes the setting, because a spin box stays silent
    // when it is given the value it already shows.
    connect(&cfg_.vr_ground_height, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { mf.CompactSpinBox_3->setValue(static_cast<int>(v.to_int())); });

    // The marker file of the simple magnetometer calibration, in the working folder.
    if (!QFileInfo::exists(QStringLiteral("_simple_cal_.txt"))) {
        // The path is relative, so the result depends on the folder the process was started in.
        // The check runs once here; a marker that appears later does not bring the button back by
        // itself.
        f.pushButton_15->hide();
        f.verticalLayout_29->setSpacing(9);
    }
    f.toolButton_6->hide();
    // Takes the same route as the connect button but with a different trigger, so on_click_connect
    // can tell an automatic attempt from a click. With this object as context, an emit from
    // another thread is queued to the controller's thread.
    connect(this, &UiManager::sig_auto_connect, this, [this] { on_click_connect(ConnectTrigger::automatic); });
    f.pushButton_13->setEnabled(false);
    f.pushButton_17->setEnabled(false);
    // Equal minimum and maximum widths pin the frame at zero. It is collapsed rather than hidden,
    // so showing it again means raising the maximum, not calling show().
    f.frame_38->setMinimumWidth(0);
    f.frame_38->setMaximumWidth(0);
    connect(f.pushButton_18, &QPushButton::clicked, this, [this] { force_reinstall_steamvr(); });
    connect(&cfg_.global_render_3d, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { show_3d_render_toast(v.to_bool()); });
    connect(&cfg_.use_system_titlebar, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { show_use_system_titlebar_toast(v.to_bool()); });
    init_maintenance_ui();
}

// ---- main panel ----------------------------------------------------------------------------

void UiManager::init_main_panel_ui() {
    Ui_MainFrame& f = mf;
    // The shutdown is handed to submit instead of running inside the click handler. The detail
    // view's button does the same but passes true.
    connect(f.pushButton_26, &QPushButton::clicked, this, [this] { submit([this] { send_shutdown(false); }); });
    connect(f.pushButton_25, &QPushButton::clicked, this, [this] { on_click_connect(ConnectTrigger::click); });
    set_dynamic_label_by_status();
    if (panels_.view_panel != nullptr && panels_.view_panel->info_panel != nullptr) {
        InfoFrame* console = panels_.view_panel->info_panel;
        // The console is the context object as well as the captured pointer, so the connection
        // ends with it and the lambda cannot run on a deleted console.
        connect(f.SwitchButton_14, &QCheckBox::stateChanged, console, [console](int state) { console->set_show(state); });
    }
    // Looks only at the setting's value at start; switching 3D rendering off later does not
    // schedule this. The timer is tied to this object and does not fire once the controller is
    // gone.
    if (!cfg_.get(cfg_.global_render_3d).to_bool()) QTimer::singleShot(2000, this, [this] { reset_log_window(); });
    set_button_font_ico(f.toolButton_22, icon_font::Glyph(icon_font::IconSet::mdi, 0xF01B4), 18);
    if (panels_.hardware_panel != nullptr && panels_.hardware_panel->info_panel() != nullptr) {
        InfoFrame* console = panels_.hardware_panel->info_panel();
        connect(f.toolButton_22, &QToolButton::clicked, console, [console] { console->clear(); });
    }
    // Each button is paired with the tag of the settings group it resets. The tags are passed to
    // reset_setting as they stand, so they must match the groups it knows.
    const std::pair<QToolButton*, const char*> resets[] = {
        {f.toolButton_11, "com"},    {f.toolButton_14, "pc"},     {f.toolButton_12, "vr"}, {f.toolButton_16, "capP_u"},
        {f.toolButton_18, "capP_d"}, {f.toolButton_20, "capP_o"}, {f.toolButton_3, "sk"},  {f.toolButton_4, "usk"}};
    for (const auto& [button, tag] : resets) {
        // The handler outlives the loop, so it captures its own string by value rather than the
        // loop's variables.
        const QString group = QLatin1String(tag);
        connect(button, &QToolButton::clicked, this, [this, group] { reset_setting(cfg_, group); });
    }
    // Both texts are set from code and have to be built again after a language change. playback_
    // is used without a check, so it must exist before the first such signal.
    connect(&trans, &UserTranslator::sig_translate, this, [this] {
        set_dynamic_label_by_status();
        playback_->retranslate();
    });
    // An explicit developer_run_ wins over detection: when it holds false, the buttons stay away
    // even under a debugger. The debugger check supplies the answer only when nothing was set.
    if (developer_run_.value_or(debugger_attached())) {
        debug_btn = new QPushButton(QStringLiteral("Load Style"));
        debug_save = new QPushButton(QStringLiteral("save data"));
        connect(debug_btn, &QPushButton::clicked, this, [this] { _load_qss(); });
        // The hook is tested at each click, not here, so it may be filled in after this method has
        // run.
        connect(debug_save, &QPushButton::clicked, this, [this] {
            if (pose_manager_.save_data) pose_manager_.save_data();
        });
        // Both buttons were created without a parent; adding them to the layout hands them to the
        // widget that the layout belongs to.
        f.horizontalLayout_19->addWidget(debug_btn);
        f.horizontalLayout_19->addWidget(debug_save);
    }
}

// ---- switches, offsets, playback, skeleton drop, settings buttons ------------------------------

void UiManager::init_other_panel_ui() {
    Ui_MainFrame& f = mf;
    Config& s = cfg_;
    f.SwitchButton_19->setEnabled(true);
    f.label_11->setText(QString::fromStdString(s.get(s.import_skeleton_info).text()));

    // The engine switches that stand for settings: each saved value reaches
    // the engine once, before its handler exists; `follows` ones are sent
    // again on every change (the AI engines only raise a notice, below).
    struct EngineSwitch {
        ControlSwitch sw;
        ConfigItem* item;
        bool follows;
    };
    const EngineSwitch engine_switches[] = {
        {ControlSwitch::SWITCH_PC_FIX_POSITION, &s.pc_fix_position, true},
        {ControlSwitch::SWITCH_PC_FIX_HEIGHT, &s.pc_fix_height, true},
        {ControlSwitch::SWITCH_PC_USE_AI_ENGINE, &s.pc_use_ai_engine, false},
        {ControlSwitch::SWITCH_VR_USE_AI_ENGINE, &s.vr_use_ai_engine, false},
        {ControlSwitch::SWITCH_PC_FBX_ROOT_MOTION, &s.pc_fbx_root_motion, true},
        {ControlSwitch::SWITCH_PC_FBX_ADD_T_POSE, &s.pc_fbx_t_pose_first, true},
        {ControlSwitch::SWITCH_GROUND_IK, &s.use_ground_ik, true},
        {ControlSwitch::SWITCH_PC_OUTPUT_VR, &s.pc_for_vr_output, true},
        {ControlSwitch::SWITCH_AUTO_HIDE_SHUTDOWN, &s.auto_hide_shutdown_node, true}};
    for (const EngineSwitch& e : engine_switches) set_switch(e.sw, e.item->value().to_bool());

    // The setting can hold something other than text. Such a value clears the label instead of
    // being read as a string.
    connect(&s.import_skeleton_info, &ConfigItem::valueChanged, f.label_11,
            [label = f.label_11](const ConfigValue& v) { label->setText(v.is_text() ? QString::fromStdString(v.text()) : QString()); });

    // use_ground_ik is listed twice on purpose: boxes 20 and 13 both stand for that one setting.
    const std::pair<QCheckBox*, ConfigItem*> bound[] = {
        {f.SwitchButton_8, &s.switch_use_skeleton_data}, {f.SwitchButton_22, &s.switch_show_skeleton_pop},
        {f.SwitchButton_21, &s.pc_fix_position},         {f.SwitchButton_23, &s.pc_fix_height},
        {f.SwitchButton_24, &s.pc_use_ai_engine},        {f.SwitchButton_19, &s.vr_use_ai_engine},
        {f.SwitchButton_25, &s.pc_fbx_root_motion},      {f.SwitchButton_26, &s.pc_fbx_t_pose_first},
        {f.SwitchButton_27, &s.replace_foot_as_shoulder}, {f.SwitchButton_30, &s.pc_for_vr_output},
        {f.SwitchButton_20, &s.use_ground_ik},           {f.SwitchButton_13, &s.use_ground_ik},
        {f.SwitchButton_35, &s.advanced_setting},        {f.SwitchButton_37, &s.auto_hide_shutdown_node}};
    for (const auto& [box, item] : bound) bind_check_box(box, *item, s);

    // The new value is ignored here because the hook takes no argument; it is only told that
    // something changed.
    connect(&s.switch_use_skeleton_data, &ConfigItem::valueChanged, this, [this](const ConfigValue&) {
        if (pose_manager_.update_worker_setting) pose_manager_.update_worker_setting();
    });
    for (const EngineSwitch& e : engine_switches) {
        if (!e.follows) continue;
        // The table is local and gone by the time a handler runs, so the switch id is copied out
        // and captured by value. The setting itself belongs to the configuration and stays.
        const ControlSwitch which = e.sw;
        connect(e.item, &ConfigItem::valueChanged, this, [this, which](const ConfigValue& v) { set_switch(which, v.to_bool()); });
    }
    connect(&s.pc_use_ai_engine, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { show_alert_for_ai(v.to_bool()); });
    connect(&s.vr_use_ai_engine, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { show_alert_for_ai(v.to_bool()); });

    // Connecting does not replay the current value, so the start state is applied by hand. The
    // second argument is true only for this call, which separates the start from a later change.
    change_advanced_setting(s.get(s.advanced_setting).to_bool(), true);
    connect(&s.advanced_setting, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { change_advanced_setting(v.to_bool(), false); });

    // Head offsets: indexes 3 (heading), 0, 1, 2 (position).
    ui::set_number_validator(f.lineEdit_7, new QIntValidator(0, 359, f.lineEdit_7));
    // One validator serves the three position fields. It belongs to the controller rather than to
    // one of the edits, so no field can take it away from the others.
    offset_validator = new ui::DecimalValidator(-99.99, 99.99, 2, this);
    for (QLineEdit* e : {f.lineEdit_9, f.lineEdit_10, f.lineEdit_11}) ui::set_number_validator(e, offset_validator);
    for (const int mode : {3, 0, 1, 2}) {
        // The index travels with the handler, so a single method can update the right one of the
        // four fields.
        connect(&pc_offset_item(s, mode), &ConfigItem::valueChanged, this,
                [this, mode](const ConfigValue& v) { update_pc_offset_text(v, mode); });
    }
    // Fills the fields from the stored offsets, since the connections above report only later
    // changes.
    for (const int mode : {3, 0, 1, 2}) update_pc_offset_text(pc_offset_item(s, mode).value(), mode);
    const std::pair<QLineEdit*, int> fields[] = {{f.lineEdit_7, 3}, {f.lineEdit_9, 0}, {f.lineEdit_10, 1}, {f.lineEdit_11, 2}};
    for (const auto& [edit, mode] : fields) {
        const int m = mode;
        // This signal comes on Enter or loss of focus, and only when the validator accepts the
        // text, so a half-typed number does not reach update_pc_offset_value.
        connect(edit, &QLineEdit::editingFinished, this, [this, m] { update_pc_offset_value(m); });
    }

    init_offline_playback();
    set_switch(ControlSwitch::SWITCH_CHEST_FOLLOW_HEAD, s.get(s.chest_follow_hmd).to_bool());
    connect(&s.chest_follow_hmd, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& v) { set_switch(ControlSwitch::SWITCH_CHEST_FOLLOW_HEAD, v.to_bool()); });
    init_skeleton_drop();

    connect(f.pushButton_30, &QPushButton::clicked, this, [this] { load_setting(); });
    connect(f.pushButton_34, &QPushButton::clicked, this, [this] { save_setting(); });
    connect(f.pushButton_35, &QPushButton::clicked, this, [this] { restore_default_setting(); });

    if (panels_.hardware_panel != nullptr && panels_.hardware_panel->detail_view() != nullptr) {
        connect(panels_.hardware_panel->detail_view()->l_shutdown, &QPushButton::clicked, this,
                [this] { submit([this] { send_shutdown(true); }); });
    }

    std::vector<std::pair<int, int>> replaced;
    const ConfigValue map = s.get(s.node_replace_config);
    // A value that is not a map leaves the list empty, and the empty list is still sent. A map
    // entry 3 to 7 becomes the pair (3, 7).
    if (map.is_map()) {
        for (std::size_t i = 0; i < map.map().size(); ++i)
            replaced.emplace_back(static_cast<int>(map.map().key_at(i).to_int()), static_cast<int>(map.map().value_at(i).to_int()));
    }
    worker_->set_replace_nodes(replaced);

    // Start values for the copies that the refresh pass compares against, until
    // update_sensor_ui_state first runs.
    SwitchButton_4_checked.store(false);
    CompactSpinBox_value.store(0);
    CompactSpinBox_2_value.store(0);
    // Lets another thread ask for the copies to be refreshed: the signal is queued and the widgets
    // are read on the controller's own thread.
    connect(this, &UiManager::sig_update_sensor_ui_state, this, &UiManager::update_sensor_ui_state);
}

// Expects frame_validator to exist already. The play button and the frame field start disabled;
// only loading is open to the user from the start.
void UiManager::init_offline_playback() {
    Ui_MainFrame& f = mf;
    // The combo box reports changes only, so the starting rate is sent explicitly.
    worker_->set_offline_frame_rate("1x");
    // The entry's text itself is what the worker receives, so relabelling or translating the
    // entries changes the value sent.
    connect(f.ComboBox_8, &QComboBox::currentTextChanged, this,
            [this](const QString& rate) { worker_->set_offline_frame_rate(rate.toStdString()); });
    connect(f.pushButton_36, &QPushButton::clicked, this, [this] { load_offline_data(); });
    f.pushButton_37->setEnabled(false);
    connect(f.pushButton_37, &QPushButton::clicked, this, [this] { play_state_change(); });
    f.lineEdit_8->setEnabled(false);
    f.lineEdit_8->setText(QStringLiteral("0"));
    ui::set_number_validator(f.lineEdit_8, frame_validator);
    connect(f.lineEdit_8, &QLineEdit::editingFinished, this, [this] { update_offline_frame_num(); });
    set_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING_AUTO_RESTART, false);
    // The state is 0 for unchecked and 2 for checked, so any non-zero state counts as on.
    connect(f.SwitchButton_32, &QCheckBox::stateChanged, this,
            [this](int state) { set_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING_AUTO_RESTART, state != 0); });
}

void UiManager::init_skeleton_drop() {
    Ui_MainFrame& f = mf;
    // The scroll area's contents are the parent and so own the frame; file_drop is only a pointer
    // to it.
    file_drop = new FileDropFrame(
        {QStringLiteral("tarv_skeleton"), QStringLiteral("vrm"), QStringLiteral("pmx")}, f.scrollAreaWidgetContents_5);
    file_drop->setObjectName(QStringLiteral("DropSingleFileWidget"));
    // Registered under the same string as the object name above; the two should change together.
    signals.register_object(QStringLiteral("DropSingleFileWidget"), file_drop);
    connect(file_drop, &FileDropFrame::fileDropped, this, &UiManager::upload_skeleton);
    // Index 0 puts the drop area above whatever the layout already holds.
    f.verticalLayout_24->insertWidget(0, file_drop);
    connect(&trans, &UserTranslator::sig_translate, file_drop, [drop = file_drop] { drop->reTranslateUi(); });
}

}  // namespace tarvix::ui
