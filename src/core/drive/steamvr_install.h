// One run of the SteamVR driver installation the refresh loop starts once per
// program run (and again on the user's request): unregister a tarvix_driver
// folder from SteamVR's external driver list, check what is installed, and
// install, update or leave the driver as the check says. Every outcome is
// reported through `report`; nothing escapes.
//
// Runs on the calling thread (the refresh thread); the file work goes through
// the link-safe folder operations of steam_vr_helper.h.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

#include "core/drive/steam_vr_helper.h"

namespace tarvix {

struct SteamVrInstallReport {
    enum class Level { info, warn, error, success };
    // A toast with its log line (title "vr_driver"); `text` is translated.
    std::function<void(const QString& text, Level level, int duration_ms)> toast;
    // A log line for the window's console; `help_link` may be empty.
    std::function<void(const QString& text, const QString& help_link)> log_info;
};

struct SteamVrInstallSeams {
    std::function<Result<void>()> uninstall = [] { return uninstall_openvr_in_path(); };
    std::function<Result<DriverCheck>(bool force)> check = [](bool force) { return check_driver_exist(force); };
    std::function<FolderResult(const fs::path& src, const fs::path& dst, const fs::path& drivers)> copy =
        [](const fs::path& s, const fs::path& d, const fs::path& r) { return copy_directory(s, d, r); };
    std::function<FolderResult(const fs::path& src, const fs::path& dst, const fs::path& drivers)> replace =
        [](const fs::path& s, const fs::path& d, const fs::path& r) { return replace_driver_directory(s, d, r); };
    fs::path shipped_folder = kShippedDriverFolder;
};

// The log line of a check's code, in the interface language now ("log" context).
QString steamvr_driver_code_line(int code);

// One run with the user's forced flag. Codes 4 and 6 replace the installed
// folder through a copy made beside it, so a failed copy leaves the old
// driver working; code 3 copies into a fresh folder.
void run_steamvr_driver_install(bool force_reinstall, const SteamVrInstallReport& report,
                                const SteamVrInstallSeams& seams = {});

}  // namespace tarvix
