// Integer codes the engine takes: sample-history kinds, on/off switches,
// setting codes and floating-point setting codes. The worker hands the
// engine a member's integer value, never its name.
#pragma once

namespace tarvix {

// Rows of 3 values, except Quat (4: w, x, y, z).
enum class HistType : int {
    // get_hist passes these numbers to the engine as they are, so a member must keep its value
    // whatever its place in the list.
    Acc = 0,
    Mag = 1,
    Gyro = 2,
    Quat = 3,
    OriginMag = 4,
    OriginACC = 5,
    OriginGyro = 6,
    EarthAcc = 7,
};

// get_hist uses this to check and shape an answer: 8 floats make 2 rows for Quat, but are refused
// for Acc because 8 is not a multiple of 3.
inline constexpr int hist_row_length(HistType type) { return type == HistType::Quat ? 4 : 3; }

// set_switch sends the number with 1 for on and 0 for off. Renumbering a member would still
// compile and would then throw a different switch in the engine.
enum class ControlSwitch : int {
    SWITCH_FILTER = 0,
    SWITCH_VMC = 1,
    SWITCH_VR_SIT_MODE = 2,
    SWITCH_START_FBX = 3,
    SWITCH_VR_EDIT_MODE = 4,
    SWITCH_START_RECORD_DATA = 5,
    SWITCH_WEBSOCKET = 6,
    SWITCH_VR_MIRROR = 7,
    SWITCH_NO_VR_CACHE = 8,
    SWITCH_CHEST_FOLLOW_HEAD = 9,
    SWITCH_VMC_USE_UNITY_SPACE = 10,
    SWITCH_VMC_HIP_AS_ROOT = 11,
    SWITCH_CLOSE_EULER_NODE = 12,
    SWITCH_VMC_RESET = 13,
    RECORD_FBX = 14,
    SWITCH_AUTO_CALIBRATE_SIDE = 15,
    SWITCH_AUTO_CALIBRATE_SIDE_HEAD = 16,
    SWITCH_SET_VRC_MODE = 17,
    SWITCH_PC_MIRROR_MODE = 18,
    SWITCH_PC_FIX_POSITION = 19,
    SWITCH_PC_USE_AI_ENGINE = 20,
    SWITCH_PC_FIX_HEIGHT = 21,
    SWITCH_VR_USE_AI_ENGINE = 22,
    SWITCH_PC_FBX_ROOT_MOTION = 23,
    SWITCH_PC_FBX_ADD_T_POSE = 24,
    SWITCH_GROUND_IK = 25,
    SWITCH_FOOT_REPLACE_SHOULDER = 26,
    SWITCH_OFFLINE_PLAYING = 27,
    SWITCH_OFFLINE_PLAYING_AUTO_RESTART = 28,
    SWITCH_PC_OUTPUT_VR = 29,
    SWITCH_VR_AUTO_CHEST_ROTATE = 30,
    SWITCH_VR_AUTO_RESET = 31,
    SWITCH_VR_CHEST_DOUBLE_CLICK = 32,
    SWITCH_VR_ROOT_DOUBLE_CLICK = 33,
    SWITCH_PC_CHEST_DOUBLE_CLICK = 34,
    SWITCH_PC_ROOT_DOUBLE_CLICK = 35,
    SWITCH_PC_FREEZE_POSE = 36,
    SWITCH_PC_FREEZE_VR = 37,
    SWITCH_AUTO_HIDE_SHUTDOWN = 38,
    SWITCH_VR_WIP_OPEN = 39,
    SWITCH_VR_WIP_OUTPUT_AS_TREADMILL = 40,
    SWITCH_VR_WIP_USE_LEFT_HAND = 41,
    SWITCH_VR_WIP_CONSTANT_SPEED = 42,
    SWITCH_VR_WIP_JOYSTICK_CONTROL = 43,
    SWITCH_VR_REPLACE_HAND = 44,
    SWITCH_VR_WIP_REPLACE_ENABLE = 45,
};

// One more than the last member (45 + 1). It is written by hand, so a switch added at the end
// needs it raised too.
inline constexpr int kControlSwitchCount = 46;

enum class ConfigValue : int {
    CONFIG_V_WEBSOCKET_PORT = 0,
    CONFIG_V_VMC_PORT = 1,
    CONFIG_V_VR_MIRROR_DIS = 2,
    CONFIG_V_VR_SHOW_TRACKERS = 3,
};

// Sent by set_double_value together with a double; numbered separately from ConfigValue, so 0
// means something else in each.
enum class ConfigDoubleValue : int {
    CONFIG_AUTO_RESET_DETECT_THRESH = 0,
    CONFIG_WIP_SPEED_RATE = 1,
    // A caller holding degrees converts first: 90 degrees goes in as about 1.571.
    CONFIG_REPLACE_HAND_ANGLE = 2,  // radians
};

}  // namespace tarvix
