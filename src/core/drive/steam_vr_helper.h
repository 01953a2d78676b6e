// Where Steam, SteamVR and this program's SteamVR driver live, and the file
// operations of the driver installation.
//
// Free functions with no state: every call reads the registry (through
// platform/registry.h) and the file system afresh. Absent things are values
// (no value, empty lists, codes); registry errors other than "not found",
// unreadable or broken Steam files come back as errors for the caller.
// Diagnostic lines go to the log (file only). Safe on any thread; nothing here
// coordinates with a running SteamVR.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/result.h"

namespace tarvix {

namespace fs = std::filesystem;

inline constexpr char kDriverFolderName[] = "tarvix_driver";
inline constexpr char kShippedDriverFolder[] = "data/tarvix_driver";
inline constexpr char kShippedDriverLibrary[] = "data/tarvix_driver/bin/win64/driver_tarvix.dll";

// The Steam folder: InstallPath of HKCU\Software\Valve\Steam, then of
// HKLM\Software\Valve\Steam, then of HKLM\Software\Wow6432Node\Valve\Steam;
// no value when none has it. An access error ends the search as an error.
Result<std::optional<std::string>> get_steam_install_path();

// The content folders (LIB/steamapps/common) of the libraries that
// steamapps/libraryfolders.vdf lists and that exist, in the file's order;
// just STEAM/steamapps/common when there is no such file.
Result<std::vector<fs::path>> get_steam_libraries(const fs::path& steam_path);

// LIB/steamapps/common/SteamVR of the first library that has it.
Result<std::optional<fs::path>> find_steamvr_paths(const fs::path& steam_path);

struct DriverListing {
    std::optional<fs::path> drivers;  // STEAMVR/drivers, when it is a folder
    std::vector<std::string> entries;  // its entries' names, in listing order
};
DriverListing get_driver_path(const fs::path& steamvr_path);

// MD5 of the file's bytes, 32 lower-case hexadecimal characters, read in
// blocks of 4096 bytes.
Result<std::string> calculate_md5(const fs::path& file_path);

// Outcome codes of check_driver_exist.
enum DriverCode : int {
    kNoSteam = 1,
    kNoSteamVr = 2,
    kDriverMissing = 3,
    kReinstallForced = 4,
    kDriverCurrent = 5,
    kDriverOutdated = 6,
};

struct DriverCheck {
    std::optional<fs::path> install_folder;  // the drivers folder to install into, when there is one
    int code = kNoSteam;
    friend bool operator==(const DriverCheck&, const DriverCheck&) = default;
};

// Whether DRIVERS/tarvix_driver holds a driver and whether its library equals
// `shipped_library` (the program's copy, relative to the working folder).
Result<DriverCheck> check_driver_exist(bool force_reinstall = false,
                                       const fs::path& shipped_library = kShippedDriverLibrary);

// DRIVERS/tarvix_driver/bin/win64/switch_func_wip_and_replace when the
// drivers folder has a tarvix_driver entry (the file itself is not tested).
Result<std::optional<fs::path>> get_driver_wip_replace_file_path();

struct FolderResult {
    bool ok = false;
    std::string message;
};

// The folder operations work only below `drivers_folder` (the install folder
// check_driver_exist gave) and never follow a symbolic link: a link in the
// tree is removed or skipped as a link, and a target that is a link, or lies
// outside `drivers_folder`, is refused.

// Removes `directory` and everything in it: (true, "suc"), or (false, why).
FolderResult delete_files_in_directory(const fs::path& directory, const fs::path& drivers_folder);
// Copies the tree of `src` into `dst` (created when missing), overwriting
// files of the same name and leaving other files of `dst`; hidden entries
// (names beginning with '.') are skipped and copies are left writable.
// (true, "") or (false, why); what was copied before a failure stays.
FolderResult copy_directory(const fs::path& src, const fs::path& dst, const fs::path& drivers_folder);
// Replaces the installed driver `dst` with a copy of `src`: the copy is made
// beside it first and swapped in only when it succeeded, so a failed copy
// leaves the installed driver working. The walk-in-place marker survives.
FolderResult replace_driver_directory(const fs::path& src, const fs::path& dst, const fs::path& drivers_folder);

// Removes the last entry of "external_drivers" in
// LOCALAPPDATA/openvr/openvrpaths.vrpath that names tarvix_driver (one per
// call) and rewrites the file: through a temporary file renamed over it, or,
// where its folder is read-only (its owner's write bit clear counts, for root
// too), in place with the whole new content. A read-only file is refused
// with the log line "write to file:... failed!!! please use as administrator
// open！！！". A missing file or entry does nothing; a file over 1 MiB or
// nested deeper than 16 levels is left untouched with a log line; what is no
// regular file, and a read, decode or parse failure, is an error; a failed
// write is only logged.
Result<void> uninstall_openvr_in_path();

// The paths file's new text (UTF-8 JSON) without the last "external_drivers"
// entry that contains "tarvix_driver", or no value when there is nothing to
// remove (key missing or null, no such entry). Written as Python's json.dumps
// with indent 4 writes it: keys in the order read, ", " and ": " separators,
// non-ASCII as \u escapes with lower-case digits, no final newline. A text
// nested deeper than 16 levels fails with ErrorKind::limit_exceeded.
Result<std::optional<std::string>> remove_driver_entry(std::string_view json_text);

}  // namespace tarvix
