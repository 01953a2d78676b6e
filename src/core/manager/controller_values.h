// Small values the main-window controller shows and reads: the head-offset
// fields' texts, the LED swatch's style, the websocket log lines, the restart
// notices and the rows that follow the advanced-settings switch.
// Plain functions; any thread.
#pragma once

#include <QString>

#include <array>
#include <optional>

#include "core/manager/form_names.h"
#include "formats/config_value.h"

namespace tarvix {

class Config;
class ConfigItem;

// ---- head offsets: mode 0 x, 1 y, 2 z (metres), 3 heading (degrees) ----
inline constexpr std::array<const char*, 4> pc_offset_fields = {form::pc_offset_x, form::pc_offset_y, form::pc_offset_z,
                                                                form::pc_offset_heading};
ConfigItem& pc_offset_item(Config& settings, int mode);
// Two decimals for x, y, z ("1.50"); the heading in decimal ("359").
QString pc_offset_text(const ConfigValue& value, int mode);
// A field's text as its setting takes it: a number for x, y, z, the heading
// cut toward zero to a whole number; none for a text that is not a number.
// Reads the C form the fields' validators let through, whatever the system
// locale: "0,5" is no number.
std::optional<ConfigValue> parse_pc_offset(const QString& text, int mode);

// "background:rgb(R, G, B);border-radius:3px;" of frame_67.
QString rgb_swatch_style(int r, int g, int b);

// "websocket " M ":[" port "]", M translated in context "log".
QString ws_log_text(const char* message, int port);

// The restart notice of a change of global_render_3d (title "3D") or
// use_system_titlebar (title "title bar"), translated in context "log".
QString render_3d_notice(bool on);
QString titlebar_notice(bool on);

// The frames of the form that advanced_setting shows and hides, in order
// (the capture-parameter page's second switch row follows them).
inline constexpr std::array<const char*, 13> advanced_setting_frames = {
    form::ground_ik_nodes_tile, form::vr_output_row,        form::tap_gestures_row,     form::radio_strength_group,
    form::channel_group,        form::playback_gestures_row, form::settings_files_tile, form::virtual_ground_tile,
    form::six_axis_nodes_tile,  form::follow_headset_tile,   form::wip_replace_row,     form::wip_and_replace_tile,
    form::replace_controllers_row};

}  // namespace tarvix
