// The settings catalogue `Config` and the process-wide `setting`.
//
// Every setting of the program is one member of Config, named by its
// attribute (setting().ws_port), declared once in TARVIX_CONFIG_ITEMS below
// with its group, stored key, kind, default, limits, panel label and, where it
// differs, its factory default. A panel label is written marked for
// translation in its group's context (QT_TRANSLATE_NOOP), so that lupdate
// puts it into the .ts files. Read a value with get() (or item.value()),
// change it only with set():
//
//   Config& s = setting();
//   double ratio = s.get(s.skeleton_ratio).to_double();
//   bool vr = s.get(s.mode).text() == "VR";
//   s.set(s.final_height, 180.0);                 // corrected, stored, marked
//   s.register_callback([](const QString& kind) { /* "skeleton", "param", "pc_vr" */ });
//   connect(&s.language, &ConfigItem::valueChanged, ...);
//   const RangeValidator& r = s.ws_port.range();  // r.min(), r.max(), r.step()
//
// The imported skeleton: s.get(s.import_skeleton_data) is no value or a
// SkeletonData (value.is_skeleton(), value.skeleton()). Body measurements in
// centimetres live in dy_setting(), written by the skeleton page and read by
// the body model.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "core/common/config_source.h"

namespace tarvix {

// Builders of the catalogue's declarations.
namespace catalogue {
ItemSpec on_off(bool default_value);
// Range items and clamped plain items; min, max and step keep their declared kind.
ItemSpec range(ConfigValue default_value, ConfigValue min, ConfigValue max, ConfigValue step);
ItemSpec option(ConfigValue default_value, ConfigValue::List options);
ItemSpec plain(ConfigValue default_value);  // no validator: texts, final_height
ItemSpec structured(ConfigValue default_value);
// Checks of values read from settings files: node lists hold node ids 0..14,
// the replacement map takes a node id 0..14 to the place it stands in for, a
// node 0..14 or a shoulder 15 (left) or 16 (right); other entries are dropped
// with a log line.
Result<ConfigValue> node_list_check(const ConfigItem& item, ConfigValue value);
Result<ConfigValue> node_map_check(const ConfigItem& item, ConfigValue value);
}  // namespace catalogue

// X(item class, attribute, group, stored key, declaration)
// clang-format off
#define TARVIX_CONFIG_ITEMS(X) \
    /* MainWindow */ \
    X(OptionsConfigItem, dpiScale, "MainWindow", "DpiScale", option("Auto", {"Auto", 1, 1.25, 1.5, 1.75, 2}).restart()) \
    X(OptionsConfigItem, language, "MainWindow", "Language", option("auto", {"auto", "en_US", "zh_CN", "zh_TW", "ja_JP", "es_ES", "fr_FR", "de_DE", "ko_KR", "ru_RU", "pt_BR", "it_IT", "ar_SA"})) \
    X(OptionsConfigItem, mode, "MainWindow", "mode", option("PC", {"PC", "VR"})) \
    /* Update */ \
    X(ConfigItem, checkUpdateAtStartUp, "Update", "CheckUpdateAtStartUp", on_off(true)) \
    /* com */ \
    X(ConfigItem, advanced_setting, "com", "advanced_setting", on_off(false)) \
    X(ConfigItem, cal_six_axis_mode, "com", "cal_six_axis_mode", on_off(false)) \
    X(ConfigItem, cal_equal_mode, "com", "cal_equal_mode", on_off(true)) \
    X(ConfigItem, cal_use_filter, "com", "cal_use_filter", on_off(true)) \
    X(ConfigItem, use_ground_ik, "com", "use_ground_ik1", on_off(true)) \
    X(ConfigItem, replace_foot_as_shoulder, "com", "replace_foot_as_shoulder", on_off(false)) \
    X(RangeConfigItem, rgb_r, "com", "rgb_r", range(0, 0, 255, 1)) \
    X(RangeConfigItem, rgb_g, "com", "rgb_g", range(40, 0, 255, 1)) \
    X(RangeConfigItem, rgb_b, "com", "rgb_b", range(0, 0, 255, 1)) \
    X(CommonConfigItem, six_axis_output_nodes, "com", "six_axis_output_nodes", structured(ConfigValue::List{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}).factory_default(ConfigValue::List{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14}).checked(catalogue::node_list_check)) \
    X(OptionsConfigItem, user_them, "com", "user_them0", option("dark", {"dark", "dark_bluegreen", "light", "light_pink"})) \
    X(ConfigItem, global_render_3d, "com", "global_render_3d1", on_off(true)) \
    X(ConfigItem, use_system_titlebar, "com", "use_system_titlebar", on_off(true)) \
    X(ConfigItem, export_path, "com", "export_path", plain("")) \
    X(ConfigItem, import_offline_path, "com", "import_offline_path", plain("")) \
    X(ConfigItem, import_setting_path, "com", "import_setting_path", plain("")) \
    /* ws */ \
    X(RangeConfigItem, ws_port, "ws", "ws_port", range(7690, 1000, 65535, 1)) \
    /* common */ \
    X(CommonConfigItem, node_replace_config, "common", "node_replace_config", structured(ConfigMap{}).checked(catalogue::node_map_check)) \
    X(CommonConfigItem, shortcut_config, "common", "shortcut_config", structured(ConfigMap{})) \
    /* vr */ \
    X(ConfigItem, cal_vr_auto_height, "vr", "cal_vr_auto_height", on_off(true)) \
    X(ConfigItem, cal_vr_anti_slip, "vr", "cal_vr_anti_slip", on_off(false)) \
    X(ConfigItem, cal_vr_debug_tracker, "vr", "cal_vr_debug_tracker", on_off(false)) \
    X(ConfigItem, cal_vr_fast_align, "vr", "cal_vr_fast_align", on_off(false)) \
    X(ConfigItem, cal_vr_output_clear_vrc, "vr", "cal_vr_output_clear_vrc", on_off(false)) \
    X(RangeConfigItem, cal_vr_debug_position, "vr", "cal_vr_debug_position", range(100, 10, 300, 1)) \
    X(CommonConfigItem, vr_output_nodes, "vr", "vr_output_nodes", structured(ConfigValue::List{0, 1, 2, 3, 4, 5, 6, 7, 9, 10}).checked(catalogue::node_list_check)) \
    X(RangeConfigItem, vr_auto_reset_detect_threshold, "vr", "vr_auto_reset_detect_threshold", range(40, 15, 65, 1)) \
    X(ConfigItem, use_vr_auto_reset, "vr", "use_vr_auto_reset", on_off(true)) \
    X(ConfigItem, vr_use_ai_engine, "vr", "vr_use_ai_engine", on_off(true)) \
    X(ConfigItem, vr_head_calibrate_with_arm, "vr", "vr_head_calibrate_with_arm", on_off(false)) \
    X(ConfigItem, vr_chest_double_click_function, "vr", "vr_chest_double_click_function", on_off(false)) \
    X(ConfigItem, vr_root_double_click_function, "vr", "vr_root_double_click_function", on_off(false)) \
    X(RangeConfigItem, vr_ground_height, "vr", "vr_ground_height", range(0, -300, 300, 1)) \
    X(ConfigItem, auto_hide_shutdown_node, "vr", "auto_hide_shutdown_node", on_off(false)) \
    X(ConfigItem, chest_follow_hmd, "vr", "chest_follow_hmd", on_off(false)) \
    X(ConfigItem, wip_switch, "vr", "wip_switch", on_off(false)) \
    X(ConfigItem, wip_output_as_treadmill, "vr", "wip_output_as_treadmill", on_off(false)) \
    X(ConfigItem, wip_use_left_hand, "vr", "wip_use_left_hand", on_off(true)) \
    X(ConfigItem, wip_constant_speed, "vr", "wip_constant_speed", on_off(false)) \
    X(ConfigItem, wip_joystick_control, "vr", "wip_joystick_control", on_off(false)) \
    X(RangeConfigItem, wip_speed_ratio, "vr", "wip_speed_ratio", range(1.0, 0.3, 3.0, 0.01)) \
    X(ConfigItem, vr_replace_hand, "vr", "vr_replace_hand", on_off(false)) \
    X(ConfigItem, vr_function_enable_wip_replace, "vr", "vr_function_enable_wip_replace", on_off(false)) \
    /* pc */ \
    X(ConfigItem, cal_pc_use_cache, "pc", "cal_pc_use_cache", on_off(true)) \
    X(ConfigItem, cal_pc_use_mirror, "pc", "cal_pc_use_mirror", on_off(true)) \
    X(ConfigItem, cal_pc_vmc_output, "pc", "cal_pc_vmc_output", on_off(true)) \
    X(RangeConfigItem, cal_pc_auto_reset_interval, "pc", "cal_pc_auto_reset_interval", range(0, 0, 99, 1)) \
    X(ConfigItem, vmc_output, "pc", "vmc_output", on_off(true)) \
    X(RangeConfigItem, vmc_port, "pc", "vmc_port", range(39539, 1000, 65535, 1)) \
    X(RangeConfigItem, vmc_scale, "pc", "vmc_scale", range(1.0, 0.1, 3.0, 0.001)) \
    X(OptionsConfigItem, export_format, "pc", "export_format", option("fbx", {"fbx", "fbx6", "bvh", "dae", "vmd", "tarv_anim"})) \
    X(OptionsConfigItem, pc_ai_engine_mode, "pc", "pc_ai_engine_mode", option("with_foot", {"with_foot", "no_foot"})) \
    X(ConfigItem, pc_fix_position, "pc", "pc_fix_position", on_off(false)) \
    X(ConfigItem, pc_fix_height, "pc", "pc_fix_height", on_off(false)) \
    X(ConfigItem, pc_use_ai_engine, "pc", "pc_use_ai_engine", on_off(true)) \
    X(ConfigItem, pc_fbx_root_motion, "pc", "pc_fbx_root_motion", on_off(false)) \
    X(ConfigItem, pc_fbx_t_pose_first, "pc", "pc_fbx_t_pose_first", on_off(false)) \
    X(ConfigItem, pc_for_vr_output, "pc", "pc_for_vr_output", on_off(false)) \
    X(ConfigItem, pc_offset_head_angle, "pc", "pc_offset_head_angle", range(0, 0, 359, 1)) \
    X(ConfigItem, pc_offset_head_off_x, "pc", "pc_offset_head_off_x", range(0.0, -100.0, 100.0, 0.01)) \
    X(ConfigItem, pc_offset_head_off_y, "pc", "pc_offset_head_off_y", range(0.0, -100.0, 100.0, 0.01)) \
    X(ConfigItem, pc_offset_head_off_z, "pc", "pc_offset_head_off_z", range(0.0, -100.0, 100.0, 0.01)) \
    X(ConfigItem, pc_chest_double_click_function, "pc", "pc_chest_double_click_function", on_off(false)) \
    X(ConfigItem, pc_root_double_click_function, "pc", "pc_root_double_click_function", on_off(false)) \
    /* usk */ \
    X(CommonConfigItem, import_skeleton_data, "usk", "import_skeleton_data", structured(ConfigValue())) \
    X(CommonConfigItem, import_skeleton_info, "usk", "import_skeleton_info", structured("")) \
    X(ConfigItem, switch_use_skeleton_data, "usk", "switch_use_skeleton_data", on_off(false)) \
    X(ConfigItem, switch_show_skeleton_pop, "usk", "switch_show_skeleton_pop", on_off(true)) \
    /* capP_u */ \
    X(RangeConfigItem, up_leg_compensate_slide, "capP_u", "up_leg_compensate_slide", range(0, -35, 35, 1).labelled(QT_TRANSLATE_NOOP("capP_u", "侧偏补偿"))) \
    X(RangeConfigItem, up_leg_compensate_updown, "capP_u", "up_leg_compensate_updown", range(0, -15, 15, 1).labelled(QT_TRANSLATE_NOOP("capP_u", "高低补偿"))) \
    X(RangeConfigItem, up_leg_compensate_angle, "capP_u", "up_leg_compensate_angle", range(0, -15, 15, 1).labelled(QT_TRANSLATE_NOOP("capP_u", "旋转补偿"))) \
    X(RangeConfigItem, up_leg_thresh, "capP_u", "up_leg_thresh", range(25, 15, 180, 1).labelled(QT_TRANSLATE_NOOP("capP_u", "线性区间"))) \
    X(ConfigItem, up_leg_auto_calculate, "capP_u", "up_leg_auto_calculate", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_u", "校准时自动计算"))) \
    X(ConfigItem, up_leg_use_compensate, "capP_u", "up_leg_use_compensate", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_u", "应用补偿"))) \
    X(RangeConfigItem, up_leg_distance_angle, "capP_u", "up_leg_distance_angle", range(0, -25, 25, 1).labelled(QT_TRANSLATE_NOOP("capP_u", "上腿默认夹角"))) \
    /* capP_d */ \
    X(RangeConfigItem, down_leg_compensate_slide, "capP_d", "down_leg_compensate_slide", range(0, -35, 35, 1).labelled(QT_TRANSLATE_NOOP("capP_d", "侧偏补偿"))) \
    X(RangeConfigItem, down_leg_compensate_updown, "capP_d", "down_leg_compensate_updown", range(0, -15, 15, 1).labelled(QT_TRANSLATE_NOOP("capP_d", "高低补偿"))) \
    X(RangeConfigItem, down_leg_compensate_angle, "capP_d", "down_leg_compensate_angle", range(0, -15, 15, 1).labelled(QT_TRANSLATE_NOOP("capP_d", "旋转补偿"))) \
    X(RangeConfigItem, down_leg_thresh, "capP_d", "down_leg_thresh", range(25, 15, 180, 1).labelled(QT_TRANSLATE_NOOP("capP_d", "线性区间"))) \
    X(ConfigItem, down_leg_auto_calculate, "capP_d", "down_leg_auto_calculate", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_d", "校准时自动计算"))) \
    X(ConfigItem, down_leg_use_compensate, "capP_d", "down_leg_use_compensate", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_d", "应用补偿"))) \
    X(RangeConfigItem, down_leg_distance_angle, "capP_d", "down_leg_distance_angle", range(0, -25, 25, 1).labelled(QT_TRANSLATE_NOOP("capP_d", "下腿默认夹角"))) \
    /* capP_o */ \
    X(ConfigItem, ik_vertical, "capP_o", "ik_vertical", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_o", "纵向 IK"))) \
    X(ConfigItem, ik_horizon, "capP_o", "ik_horizon", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_o", "横向 IK"))) \
    X(RangeConfigItem, ik_leg_min_angle, "capP_o", "ik_leg_min_angle", range(2.0, 0.3, 8.0, 0.1).labelled(QT_TRANSLATE_NOOP("capP_o", "腿部弯曲角度"))) \
    X(RangeConfigItem, ik_weight, "capP_o", "ik_weight", range(1.0, 0.1, 5.0, 0.1).labelled(QT_TRANSLATE_NOOP("capP_o", "IK 权重"))) \
    X(RangeConfigItem, hip_ratio_weight, "capP_o", "hip_ratio_weight", range(1.0, 0.5, 2.0, 0.1).labelled(QT_TRANSLATE_NOOP("capP_o", "腰部灵活性"))) \
    X(RangeConfigItem, shoulder_updown_link, "capP_o", "shoulder_updown_link1", range(20, 0, 45, 1).labelled(QT_TRANSLATE_NOOP("capP_o", "上下联动"))) \
    X(RangeConfigItem, shoulder_front_link, "capP_o", "shoulder_front_link1", range(25, 0, 40, 1).labelled(QT_TRANSLATE_NOOP("capP_o", "前后联动"))) \
    X(RangeConfigItem, shoulder_thresh, "capP_o", "shoulder_thresh1", range(66, 30, 120, 1).labelled(QT_TRANSLATE_NOOP("capP_o", "线性区间"))) \
    X(ConfigItem, use_shoulder_link, "capP_o", "use_shoulder_link1", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_o", "肩部联动"))) \
    X(RangeConfigItem, shoulder_front_sensitive, "capP_o", "shoulder_front_sensitive", range(2.0, 0.5, 3.5, 0.1).labelled(QT_TRANSLATE_NOOP("capP_o", "肩部前后敏感度"))) \
    X(RangeConfigItem, shoulder_updown_sensitive, "capP_o", "shoulder_updown_sensitive", range(1.5, 0.5, 3.5, 0.1).labelled(QT_TRANSLATE_NOOP("capP_o", "肩部上下敏感度"))) \
    X(ConfigItem, auto_root_chest_slant_calibrate, "capP_o", "auto_root_chest_slant_calibrate", on_off(false).labelled(QT_TRANSLATE_NOOP("capP_o", "胸腰斜歪约束"))) \
    X(ConfigItem, auto_head_slant_calibrate, "capP_o", "auto_head_slant_calibrate", on_off(false).labelled(QT_TRANSLATE_NOOP("capP_o", "头部斜歪约束"))) \
    X(ConfigItem, use_human_constraint, "capP_o", "use_human_constraint", on_off(true).labelled(QT_TRANSLATE_NOOP("capP_o", "脚踝约束"))) \
    X(ConfigItem, auto_chest_rotate_v0, "capP_o", "auto_chest_rotate_v0", on_off(false).labelled(QT_TRANSLATE_NOOP("capP_o", "VR胸部纠偏"))) \
    X(ConfigItem, arm_ik_side, "capP_o", "arm_ik_side", on_off(false).labelled(QT_TRANSLATE_NOOP("capP_o", "A-Pose 约束"))) \
    X(ConfigItem, arm_ik_center, "capP_o", "arm_ik_center", on_off(false).labelled(QT_TRANSLATE_NOOP("capP_o", "合掌约束"))) \
    X(RangeConfigItem, arm_ik_side_max, "capP_o", "arm_ik_side_max", range(0.1, 0, 0.4, 0.01).labelled(QT_TRANSLATE_NOOP("capP_o", "A-Pose 约束幅度"))) \
    X(RangeConfigItem, arm_ik_center_max, "capP_o", "arm_ik_center_max", range(0.2, 0, 0.5, 0.01).labelled(QT_TRANSLATE_NOOP("capP_o", "合掌约束幅度"))) \
    /* sk (centimetres) */ \
    X(ConfigItem, final_height, "sk", "final_height", plain(175.7).factory_default(175.61925794700002)) \
    X(RangeConfigItem, skeleton_ratio, "sk", "skeleton_ratio", range(1.0, 0.1, 10.0, 0.001).labelled(QT_TRANSLATE_NOOP("sk", "身高缩放比例"))) \
    X(RangeConfigItem, skeleton_eye_to_height_ratio, "sk", "skeleton_eye_to_height_ratio", range(1.054770318, 0.1, 10.0, 0.001)) \
    X(RangeConfigItem, skeleton_neck_and_head_len, "sk", "skeleton_neck_and_head_len", range(15.0, 1.0, 40.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "头颈部高度"))) \
    X(RangeConfigItem, skeleton_vr_head_depth, "sk", "skeleton_vr_head_depth", range(13.0, 1.0, 30.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "VR头显纵深"))) \
    X(RangeConfigItem, skeleton_shoulder_width, "sk", "skeleton_shoulder_width", range(28.0, 1.0, 60.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "肩膀宽度"))) \
    X(RangeConfigItem, skeleton_chest_len, "sk", "skeleton_chest_len", range(19.0, 1.0, 60.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "胸骨长度"))) \
    X(RangeConfigItem, skeleton_spine_len, "sk", "skeleton_spine_len", range(22.5, 1.0, 65.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "脊柱长度"))) \
    X(RangeConfigItem, skeleton_hip_height, "sk", "skeleton_hip_height", range(11.0, 1.0, 20.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "盆骨高度"))) \
    X(RangeConfigItem, skeleton_hip_width, "sk", "skeleton_hip_width", range(20.1, 1.0, 40.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "双腿间距"))) \
    X(RangeConfigItem, skeleton_upper_leg_len, "sk", "skeleton_upper_leg_len", range(45.0, 1.0, 80.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "上腿长度"))) \
    X(RangeConfigItem, skeleton_lower_leg_len, "sk", "skeleton_lower_leg_len", range(45.0, 1.0, 80.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "下腿长度"))) \
    X(RangeConfigItem, skeleton_ankle_len, "sk", "skeleton_ankle_len", range(9.0, 1.0, 25.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "脚踝高度"))) \
    X(RangeConfigItem, skeleton_foot_len, "sk", "skeleton_foot_len", range(27.0, 1.0, 45.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "脚长"))) \
    X(RangeConfigItem, skeleton_upper_arm, "sk", "skeleton_upper_arm", range(24.1, 1.0, 50.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "上臂长度"))) \
    X(RangeConfigItem, skeleton_lower_arm, "sk", "skeleton_lower_arm", range(24.0, 1.0, 50.0, 0.1).labelled(QT_TRANSLATE_NOOP("sk", "下臂长度")))
// clang-format on

inline constexpr const char* SOFT_VERSION = "Release V01";
inline constexpr int MIN_BIN_VERSION = 4;    // lowest firmware version accepted
inline constexpr int MAX_BIN_VERSION = 256;  // firmware image files from this version on are not offered

class Config : public TarvConfig {
    Q_OBJECT

public:
    explicit Config(SettingsClock& clock = system_settings_clock());
    ~Config() override;

#define TARVIX_DECLARE_CONFIG_ITEM(Type, attribute, group, key, ...) Type attribute{group, key, catalogue::__VA_ARGS__};
    TARVIX_CONFIG_ITEMS(TARVIX_DECLARE_CONFIG_ITEM)
#undef TARVIX_DECLARE_CONFIG_ITEM

    // The 98-byte capture-parameter block for the engine (little-endian,
    // packed "<iiiiBBiiiiBBiiiBiBBBBBffBBfffffBBff"), from the current values.
    // Fails when a value does not fit its field.
    Result<QByteArray> encode_params() const;

    // The factory-default settings map: every item's default stored form under
    // its group and stored key, except the items whose factory default differs.
    Result<ConfigValue> factory_map() const;
};

// Body measurements in centimetres derived from the skeleton settings. Every
// field is one atomic number: the skeleton page writes on the GUI thread, the
// body model reads on whichever thread rebuilds its bones.
struct DynamicSettingResult {
    std::atomic<double> head_height{17.0};
    std::atomic<double> ankle_height{7.2};
    std::atomic<double> knee_height{44.2};
    std::atomic<double> big_leg_height{88.6};
    std::atomic<double> root_height{96.8};
    std::atomic<double> chest_height{128.6};
    std::atomic<double> neck_height{152.8};
    std::atomic<double> eye_height{169.8};
    std::atomic<double> hip_width{14};
    std::atomic<double> shoulder_width{35};
    std::atomic<double> head_deep{13.0};
    std::atomic<double> foot_len{26.95};
    std::atomic<double> upper_arm_width{25.7};
    std::atomic<double> lower_arm_width{26.6};
};

// The process-wide settings object: created on first use with its settings
// thread running (it ends when app_status.app_running clears, saving a change
// still waiting) and loaded from "data/config.data" of the working folder.
Config& setting();
// The process-wide body measurements (starting values on every run).
DynamicSettingResult& dy_setting();

// ---- settings export and import files (".tarv_setting") --------------------
// 16 bytes of MD5 over P, then P (the pickled settings map, as get_config
// gives it) in reverse byte order.

QByteArray calculate_md5(const QByteArray& data);
// Writes the export file of `config`'s current settings (through a temporary
// file, so an existing file is replaced whole or not at all).
Result<void> export_tarv_setting(const QString& export_path, const TarvConfig& config = setting());
// The settings map an export file holds; fails with "not valid tarvix config
// setting" when the digest does not match, or with the reader's error.
Result<ConfigValue> read_tarv_setting(const QByteArray& file_bytes);
// Applies `config_map` when given (restoring the defaults passes
// default_tarv_config()), else the export file at `path`, checked first:
// "file not exist", "filesize not satisfied, supposed: 30Byte < filesize <
// 10MB", the digest, the reader. Nothing changes unless every check passed.
// Afterwards every group counts as changed, so the values are saved and every
// change kind reaches the callback.
Result<void> load_tarv_setting(const std::optional<QString>& path, const ConfigValue* config_map = nullptr,
                               TarvConfig& target = setting());

// The panel labels marked for translation: (context, source text) pairs, the
// labels of the capture-parameter and skeleton groups and "胸|腰 跟随头显",
// as the catalogue marks them.
std::vector<std::pair<QString, QString>> translation_marks();

}  // namespace tarvix
