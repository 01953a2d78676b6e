// The main window's form names (src/ui/views/ui/main_frame.form) of the
// widgets that more than one file reaches: the jobs name them in what they
// report to the window, the controllers wire them. A widget renamed in the
// form is then one change here; names that one file alone uses stay there.
#pragma once

namespace tarvix::form {

inline constexpr char log_window_switch[] = "SwitchButton_14";   // the log window's switch
inline constexpr char vr_status_dot[] = "connect_status_icon_2";  // the VR link's state dot
inline constexpr char wip_replace_row[] = "frame_261";            // the walk-in-place replacement's row
inline constexpr char vmc_scale_slider[] = "horizontalSlider_5";  // the VMC output's scale
inline constexpr char playback_button[] = "pushButton_37";        // play or stop the loaded take
inline constexpr char record_button[] = "pushButton_32";          // the motion recording
inline constexpr char export_button[] = "pushButton_33";          // the motion export
inline constexpr char data_recording_button[] = "pushButton_11";  // the raw data recording
inline constexpr char tracker_version[] = "label_15";             // the trackers' firmware version
inline constexpr char receiver_version[] = "label_133";           // the receiver's firmware version
inline constexpr char firmware_refresh[] = "toolButton_6";        // look for firmware again

}  // namespace tarvix::form
