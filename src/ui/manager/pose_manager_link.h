// The pose manager as the program's controller makes it: the factory start-up
// hands to UiManager (UiManagerDeps::make_pose_manager). It builds the real
// PoseManager over the main window's calibration guide (the view panel's
// cali_info), the hardware panel's tracker names (get_node_name), one voice
// player that the controller's magnetometer calibration shares, and the
// working folder, and returns the services the controller uses of it.
//
//   deps.make_pose_manager = program_pose_manager();
//
// The returned link owns the pose manager, its guide and its voice player;
// the controller keeps it for its own life. GUI thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "ui/manager/ui_manager.h"

namespace tarvix::ui {

class PoseManager;

struct PoseManagerLinkOptions {
    std::filesystem::path work_dir{"."};
    // Null: Qt Multimedia's player.
    std::function<std::unique_ptr<VoicePlayer>()> make_voice;
    // Called with the pose manager once it is made (tests).
    std::function<void(PoseManager&)> made;
    // The pose manager's clock (unset: the system's) and the export's
    // save-file dialog (empty: QFileDialog's); tests.
    std::optional<DriverClock> clock;
    std::function<std::optional<QString>(const QString& start_folder, const QString& filter)> save_dialog;
};

PoseManagerFactory program_pose_manager(PoseManagerLinkOptions options = {});

}  // namespace tarvix::ui
