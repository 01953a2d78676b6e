// The main window's form names (src/ui/views/ui/main_frame.form) that the
// core reaches, and those that more than one file reaches: the jobs name
// them in what they report to the window, the controllers wire them. A
// widget renamed in the form is then one change here; names that one file
// of the window alone uses stay there. Each name is a constant here, and
// form::all lists them all, so that a test checks each against the form.
#pragma once

#include <array>

namespace tarvix::form {

// constant, form object, what it is
#define TARVIX_FORM_NAMES(X)                                                                       \
    X(log_window_switch, "SwitchButton_14", "the log window's switch")                             \
    X(vr_status_dot, "connect_status_icon_2", "the VR link's state dot")                           \
    X(wip_replace_row, "frame_261", "the walk-in-place replacement's row")                         \
    X(vmc_scale_slider, "horizontalSlider_5", "the VMC output's scale")                            \
    X(vmc_scale_text, "label_76", "the VMC output's scale as a number")                            \
    X(vmc_port_field, "lineEdit_2", "the VMC output's port")                                       \
    X(playback_button, "pushButton_37", "play or stop the loaded take")                            \
    X(playback_frame_count, "label_126", "the loaded take's number of frames")                     \
    X(playback_jump_field, "lineEdit_8", "the frame the playback jumps to")                        \
    X(offline_load_button, "pushButton_36", "load a take")                                         \
    X(record_button, "pushButton_32", "the motion recording")                                      \
    X(export_button, "pushButton_33", "the motion export")                                         \
    X(export_format_box, "ComboBox_4", "the motion export's format")                               \
    X(data_recording_button, "pushButton_11", "the raw data recording")                            \
    X(receiver_status_text, "label_20", "the receiver link's state")                               \
    X(receiver_status_dot, "connect_status_icon", "the receiver link's state dot")                 \
    X(connect_button, "pushButton_25", "connect to the receiver")                                  \
    X(shutdown_button, "pushButton_26", "shut the trackers down")                                  \
    X(channel_reset_button, "pushButton_12", "reset the radio channel")                            \
    X(channel_one_button, "pushButton_14", "radio channel 1")                                      \
    X(anti_magnetic_switch, "SwitchButton_4", "the anti-magnetic mode")                            \
    X(anti_magnetic_strength_box, "CompactSpinBox", "the anti-magnetic strength")                  \
    X(radio_power_box, "CompactSpinBox_2", "the radio's transmit power")                           \
    X(imported_skeleton_switch, "SwitchButton_8", "use the imported skeleton")                     \
    X(replace_hand_switch, "SwitchButton_43", "the controllers' place replaced")                   \
    X(treadmill_row, "frame_265", "the virtual treadmill's row")                                   \
    X(ground_ik_vr_switch, "SwitchButton_13", "ground IK, on the VR page")                         \
    X(vr_auto_reset_switch, "SwitchButton_6", "the VR auto reset")                                 \
    X(vr_auto_reset_slider, "horizontalSlider_3", "the VR auto reset's threshold")                 \
    X(chest_follow_switch, "SwitchButton_39", "the chest follows the headset")                     \
    X(pc_offset_x, "lineEdit_9", "the head offset's x (m)")                                        \
    X(pc_offset_y, "lineEdit_10", "the head offset's y (m)")                                       \
    X(pc_offset_z, "lineEdit_11", "the head offset's z (m)")                                       \
    X(pc_offset_heading, "lineEdit_7", "the head offset's heading (degrees)")                      \
    X(hmd_text_0, "label_86", "the headset's first value")                                         \
    X(hmd_text_1, "label_87", "the headset's second value")                                        \
    X(hmd_text_2, "label_85", "the headset's third value")                                         \
    X(hmd_text_3, "label_93", "the headset's angle")                                               \
    X(head_angle_cal_keys, "label_12", "the VR heading calibration's hot key")                     \
    X(head_angle_cal_keys_reset, "toolButton_23", "its reset")                                     \
    X(pose_cal_keys, "label_32", "the pose calibration's hot key")                                 \
    X(pose_cal_keys_reset, "toolButton_24", "its reset")                                           \
    X(advanced_pose_cal_keys, "label_33", "the advanced pose calibration's hot key")               \
    X(advanced_pose_cal_keys_reset, "toolButton_25", "its reset")                                  \
    X(reset_position_keys, "label_115", "the origin reset's hot key")                              \
    X(reset_position_keys_reset, "toolButton_26", "its reset")                                     \
    X(fbx_record_keys, "label_119", "the motion recording's hot key")                              \
    X(fbx_record_keys_reset, "toolButton_28", "its reset")                                         \
    X(wip_switch_keys, "label_155", "the walk in place's hot key")                                 \
    X(wip_switch_keys_reset, "toolButton_29", "its reset")                                         \
    X(ground_ik_nodes_tile, "frame_200", "an advanced setting: ground IK's nodes")                 \
    X(vr_output_row, "frame_210", "an advanced setting: the VR output")                            \
    X(tap_gestures_row, "frame_140", "an advanced setting: the taps on waist and chest")           \
    X(radio_strength_group, "frame_152", "an advanced setting: anti-magnetic strength, power")     \
    X(channel_group, "frame_132", "an advanced setting: the radio channel")                        \
    X(playback_gestures_row, "frame_231", "an advanced setting: the playback's taps")              \
    X(settings_files_tile, "frame_229", "an advanced setting: load, export, reset the settings")   \
    X(virtual_ground_tile, "frame_258", "an advanced setting: the virtual ground's height")        \
    X(six_axis_nodes_tile, "frame_259", "an advanced setting: the six-axis nodes")                 \
    X(follow_headset_tile, "frame_260", "an advanced setting: chest or waist follow the headset")  \
    X(wip_and_replace_tile, "frame_279", "an advanced setting: walk in place and replacement")     \
    X(replace_controllers_row, "frame_277", "an advanced setting: the controllers' place")         \
    X(tracker_version, "label_15", "the trackers' firmware version")                               \
    X(receiver_version, "label_133", "the receiver's firmware version")                            \
    X(firmware_refresh, "toolButton_6", "look for firmware again")                                 \
    X(tracker_firmware_group, "frame_31", "the trackers' firmware update")                         \
    X(tracker_firmware_list, "ComboBox", "the trackers' firmware images")                          \
    X(tracker_update_button, "pushButton_6", "update the trackers")                                \
    X(tracker_update_cancel, "pushButton_13", "cancel it")                                         \
    X(tracker_update_row, "frame_33", "the trackers' progress row")                                \
    X(tracker_update_track, "frame_34", "its bar")                                                 \
    X(tracker_update_fill, "frame_38", "its bar's filled part")                                    \
    X(tracker_update_percent, "label_10", "its percentage")                                        \
    X(receiver_firmware_group, "frame_239", "the receiver's firmware update")                      \
    X(receiver_firmware_list, "ComboBox_7", "the receiver's firmware images")                      \
    X(receiver_update_button, "pushButton_16", "update the receiver")                              \
    X(receiver_update_cancel, "pushButton_17", "cancel it")                                        \
    X(receiver_update_row, "frame_243", "the receiver's progress row")                             \
    X(receiver_update_track, "frame_245", "its bar")                                               \
    X(receiver_update_fill, "frame_246", "its bar's filled part")                                  \
    X(receiver_update_percent, "label_136", "its percentage")

// Turns one row of the list into one constant: X(connect_button, "pushButton_25", ...) becomes
// inline constexpr char connect_button[] = "pushButton_25"; with its own semicolon. The third
// argument is dropped, so it serves the reader of the list alone; a comma inside its quotes does
// not split the arguments. inline lets every source file that includes this header share one
// definition, and constexpr lets the constants stand in compile-time tables, such as the Widgets
// tables of the firmware update, which keep plain pointers to them.
#define TARVIX_FORM_CONSTANT(constant, object, what) inline constexpr char constant[] = object;
// The list is expanded here first, because the array below names these constants and they must be
// declared by then. Both expansions read the same rows, so a row added to the list gets its
// constant and its entry in the array together, in list order. Two rows with the same constant
// fail to compile as a redefinition, but two rows with the same object string compile and give two
// constants for one widget. In the list, every row but the last needs its trailing backslash, or
// the macro ends at that row.
TARVIX_FORM_NAMES(TARVIX_FORM_CONSTANT)
#undef TARVIX_FORM_CONSTANT

#define TARVIX_FORM_ENTRY(constant, object, what) constant,
inline constexpr std::array all = {TARVIX_FORM_NAMES(TARVIX_FORM_ENTRY)};
#undef TARVIX_FORM_ENTRY

}  // namespace tarvix::form
